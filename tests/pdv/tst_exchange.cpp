// The command exchange: command table, poller, waiting dialog, time-out,
// test mode, start-up.
#include "tests/support/heldfile.h"
#include "tests/support/terminalfixture.h"

#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/journal.h"
#include "pdv/waitform.h"

#include "core/config.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

using namespace quorbit;

namespace {

// Counts the poller's ticks (the timer's own firings).
struct TickCounter {
    // The slot keeps a pointer to this counter while the connection belongs to the Exchange, so
    // the counter must stay in place, uncopied, for as long as events are processed.
    explicit TickCounter(Exchange &ex)
    {
        QObject::connect(&ex.tmrResposta, &QTimer::timeout, &ex, [this] { ++ticks; });
    }
    int ticks = 0;
};

// Gives the root's name followed by one "name=text" entry for each child. An unreadable file gives
// an empty list, and a wrong XML declaration adds an entry in front, so either one fails the
// caller's comparison.
QStringList readCommandFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringList out;
    if (!bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"))
        out << QStringLiteral("bad declaration");
    QXmlStreamReader x(bytes);
    // The first call only enters the root element; the calls in the loop then step through its
    // children.
    x.readNextStartElement();
    out << x.name().toString();
    while (x.readNextStartElement())
        out << x.name().toString() + QLatin1Char('=') + x.readElementText();
    return out;
}

}  // namespace

class TstExchange : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandTable_data();
    void commandTable();
    void commandFileAndQueueOrder();
    void handlerConsumesAndResends();
    void answerForCommandNotAtHead();
    void answersThatStay_data();
    void answersThatStay();
    void answerHeldOpenByThePdv();
    void notAnIntegerRepeatsNotice_data();
    void notAnIntegerRepeatsNotice();
    void testModeKeepsCounters();
    void timeOutGivesUp_data();
    void timeOutGivesUp();
    void lateTillAnswerKept_data();
    void lateTillAnswerKept();
    void timeOutKeepWaiting();
    void timeOutConditions_data();
    void timeOutConditions();
    void documentCarriesOwnId();
    void documentNotWrittenCommandNotSent_data();
    void documentNotWrittenCommandNotSent();
    void idRedrawnWhileInUse_data();
    void idRedrawnWhileInUse();
    void watcherWakesPoller();
    void startupInTestMode();
    void startupFailedCollection();
};

// Each row gives one answer and the full state expected after it. The test starts the order number
// at 7 and the drinks count at 5, so 7 and 5 in a row mean "not touched".
void TstExchange::commandTable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("qtd");
    QTest::addColumn<int>("quits");

    // The status text expected as long as no answer to command 1 has changed it.
    const QString idle = QStringLiteral("STATUS SERVIÇO");
    const QString m = QStringLiteral("sem papel");
    // Adds two rows for a command whose refusal is only reported: ERRO gives one notice made of
    // the prefix, a line break and the PDV's message; OK gives none. Neither moves a counter or
    // ends the program.
    auto fail = [&](int type, const char *prefix) {
        QTest::addRow("%d ERRO", type) << type << "ERRO" << m << false << false
                                       << QStringList{QString::fromUtf8(prefix) + "\r\n" + m} << idle << 7 << 5 << 0;
        QTest::addRow("%d OK", type) << type << "OK" << "" << false << false << QStringList{} << idle << 7 << 5 << 0;
    };
    fail(0, "Erro na abertura de Gaveta: ");
    fail(4, "Erro ao cancelar ultimo cupom: ");
    fail(5, "Erro ao imprimir o pedido: ");
    fail(6, "Erro ao cadastrar cliente: ");
    fail(7, "Erro ao imprimir cliente: ");
    fail(9, "Erro ao fazer Sangria: ");
    fail(10, "Erro ao fazer Suprimento: ");
    fail(11, "Erro ao cancelar cupom: ");
    fail(12, "Erro ao reimprimir cupom: ");
    fail(15, "Erro ao consolidar alteração: ");

    // Only command 1 sets the status text. Its ERRO raises no notice and just means offline, and
    // with forcaOffline set either answer leaves the text empty.
    QTest::newRow("1 OK") << 1 << "OK" << "" << false << false << QStringList{} << "SEFAZ ONLINE" << 7 << 5 << 0;
    QTest::newRow("1 ERRO") << 1 << "ERRO" << m << false << false << QStringList{} << "SEFAZ OFFLINE" << 7 << 5 << 0;
    QTest::newRow("1 OK offline") << 1 << "OK" << "" << true << false << QStringList{} << "" << 7 << 5 << 0;
    QTest::newRow("1 ERRO offline") << 1 << "ERRO" << "" << true << false << QStringList{} << "" << 7 << 5 << 0;
    QTest::newRow("2 OK") << 2 << "OK" << "123" << false << false << QStringList{} << idle << 123 << 5 << 0;
    // Under local numbering the PDV's 123 is ignored and the order number stays 7. The drinks
    // count below is taken from the PDV in both modes.
    QTest::newRow("2 OK local") << 2 << "OK" << "123" << false << true << QStringList{} << idle << 7 << 5 << 0;
    QTest::newRow("2 ERRO") << 2 << "ERRO" << m << false << false
                            << QStringList{"Erro ao puxar numero do pedido: \r\n" + m} << idle << 7 << 5 << 0;
    QTest::newRow("3 OK") << 3 << "OK" << "42" << false << false << QStringList{} << idle << 7 << 42 << 0;
    QTest::newRow("3 OK local") << 3 << "OK" << "42" << false << true << QStringList{} << idle << 7 << 42 << 0;
    QTest::newRow("3 ERRO") << 3 << "ERRO" << m << false << false
                            << QStringList{"Erro ao puxar numero de batidos: \r\n" + m} << idle << 7 << 5 << 0;
    // For these types even a refusal passes without a notice, while the command still leaves the
    // queue.
    for (int type : {8, 13, 14, 101, 50})
        QTest::addRow("%d ERRO", type) << type << "ERRO" << m << false << false << QStringList{} << idle << 7 << 5
                                       << 0;
    // A sale's answer is only read and kept for its sender, who settles it
    // once the wait is over (the checkout's closing): nothing moves here.
    QTest::newRow("99 OK") << 99 << "OK" << "" << false << false << QStringList{} << idle << 7 << 5 << 0;
    QTest::newRow("99 ERRO") << 99 << "ERRO" << m << false << false << QStringList{} << idle << 7 << 5 << 0;
    QTest::newRow("100 OK") << 100 << "OK" << "" << false << false << QStringList{} << idle << 7 << 5 << 0;
    // The one refusal that ends the program: the reason first, then the announcement, then a
    // single quit request.
    QTest::newRow("100 ERRO") << 100 << "ERRO" << m << false << false
                              << QStringList{"Erro na coleta de dados Majoritários: \r\n" + m,
                                             QStringLiteral("A aplicação será encerrada.")}
                              << idle << 7 << 5 << 1;
}

// Runs one command through the whole exchange and checks all its effects, including the files it
// leaves behind. Checking them for every type shows that a command touches nothing beyond its own
// row.
void TstExchange::commandTable()
{
    QFETCH(int, type);
    QFETCH(QString, resposta);
    QFETCH(QString, mensagem);
    QFETCH(bool, offline);
    QFETCH(bool, local);

    TerminalFixture f;
    f.t->counters().NumeroPedido = 7;
    f.t->counters().QtdBatidos = 5;
    f.t->config().forcaOffline = offline;
    f.t->setLocalNumbering(local);
    QSignalSpy status(f.t.get(), &Terminal::statusChanged);
    QSignalSpy quit(f.t.get(), &Terminal::quitRequested);
    int answeredId = -1;
    f.pdv().rule = [&](const PdvCommand &c) {
        answeredId = c.id;
        return PdvReply::with(resposta, mensagem);
    };

    f.ex().EnviarComando(type, QString());
    // Types 8 and 13 return before their answer is in, so the queue has to be waited for. For the
    // other types it is already empty here.
    QTRY_VERIFY(f.ex().ListaComandos().isEmpty());

    QTEST(f.op.notices, "notices");
    QTEST(f.t->screen().statusSefaz, "status");
    QTEST(f.t->counters().NumeroPedido, "numero");
    QTEST(f.t->counters().QtdBatidos, "qtd");
    QTEST(f.op.quits, "quits");
    QCOMPARE(quit.size(), f.op.quits);
    // Command 1 signals the status exactly once, also when forced offline; no other type signals
    // it.
    QCOMPARE(status.size(), type == 1 ? 1 : 0);
    QCOMPARE(f.op.waitDialogsOpened, (type == 8 || type == 13) ? 0 : 1);
    QVERIFY(!f.ex().waitForm());
    // The last processed type is recorded for every command, even one without any handling of its
    // own, such as 50.
    QCOMPARE(f.t->exchange().UltimoProcesso(), type);
    // The answer file is removed once it has been processed.
    QVERIFY(!QFile::exists(f.answerPath(answeredId)));
    // The command file stays; a document goes with 5 and 99 only.
    QVERIFY(QFile::exists(f.ex().commandFile(answeredId)));
    QCOMPARE(QFile::exists(f.t->paths().command(QStringLiteral("PED%1.xml").arg(answeredId))), type == 5);
    QCOMPARE(QFile::exists(f.t->paths().command(QStringLiteral("ENV%1.xml").arg(answeredId))), type == 99);
    // The answer to a sale outlives its command in the queue until the sender fetches it by id. A
    // refusal is kept in the same way, with its message.
    if (type == Command::Sale) {
        const std::optional<RespostaPDV> kept = f.ex().takeSaleAnswer(answeredId);
        QVERIFY(kept);
        QCOMPARE(kept->resposta, resposta);
        QCOMPARE(kept->mensagem, mensagem);
        QVERIFY(!f.ex().takeSaleAnswer(answeredId));  // taken once
    }
}

// A send while the dialog is open only queues; answers are taken in sending
// order, each closing nothing until the queue is empty.
void TstExchange::commandFileAndQueueOrder()
{
    // Commands 9 and 2 are sent from inside the wait of command 1, so the queue reads 1, 9, 2 and
    // one dialog serves all three.
    TerminalFixture f;
    QList<int> ids;
    f.op.onWait = [&](WaitForm &d) {
        f.ex().EnviarComando(9, QStringLiteral("10,5;Troco;"));  // returns at once
        f.ex().EnviarComando(2, QString());
        QCOMPARE(f.ex().ListaComandos().size(), 3);
        for (const auto &c : f.ex().ListaComandos())
            ids << c.id;
        f.op.waitUntilClosed(d);
    };
    f.pdv().on(9, PdvReply::erro(QStringLiteral("caixa fechado")));
    f.pdv().on(2, PdvReply::ok(QStringLiteral("77")));
    // This OK carries a message too, yet only the notice for command 9 is expected: the message of
    // an accepted command is not shown.
    f.pdv().on(1, PdvReply::ok(QStringLiteral("caixa fechado")));
    f.ex().EnviarComando(1, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.op.waitDialogsOpened, 1);
    // The refusal of 9 does not hold up the queue; command 2 behind it still brings the number 77.
    QCOMPARE(f.op.notices, QStringList{"Erro ao fazer Sangria: \r\ncaixa fechado"});
    QCOMPARE(f.t->counters().NumeroPedido, 77);
    QCOMPARE(f.t->exchange().UltimoProcesso(), 2);
    // The text goes into the file unchanged, semicolons and decimal comma included. ids.at(1) is
    // command 9, the second in the queue.
    QCOMPARE(readCommandFile(f.ex().commandFile(ids.at(1))),
             (QStringList{"QUORBIT", "tipo=9", "texto=10,5;Troco;"}));
    QCOMPARE(readCommandFile(f.ex().commandFile(ids.at(0))), (QStringList{"QUORBIT", "tipo=1", "texto="}));
}

// A handler that consumes its answer and sends anew from inside the tick
// (here hooked on the status answer): the new command
// runs its own wait, and the tick removes nothing more afterwards.
void TstExchange::handlerConsumesAndResends()
{
    // The status signal is raised while the poller is still working on the answer to command 1, so
    // everything in this slot runs inside that tick.
    TerminalFixture f;
    int resent = 0;
    QObject::connect(f.t.get(), &Terminal::statusChanged, [&] {
        // Acts on the first status signal only; a further one would be counted and fail the last
        // check.
        if (resent++)
            return;
        // Removing the head empties the queue, which also has to close the first dialog. Otherwise
        // the next send would merely queue behind it and not wait on its own.
        f.ex().consumeHead();
        QVERIFY(f.ex().ListaComandos().isEmpty());
        QVERIFY(!f.ex().waitForm());
        // This send blocks inside the running tick until 81 has arrived, so the poller has to be
        // able to run again from within itself.
        f.ex().EnviarComando(2, QString());  // a dialog of its own, nested
        QVERIFY(f.ex().ListaComandos().isEmpty());
    });
    f.pdv().on(2, PdvReply::ok(QStringLiteral("81")));
    f.ex().EnviarComando(1, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.op.waitDialogsOpened, 2);
    QCOMPARE(f.t->counters().NumeroPedido, 81);
    // Stays at 2 after the outer tick resumes: it must not put back command 1 as the last one
    // processed.
    QCOMPARE(f.t->exchange().UltimoProcesso(), 2);
    QVERIFY(!f.ex().waitForm());
    QVERIFY(f.op.notices.isEmpty());
    QCOMPARE(resent, 1);
}

// An answer to the second pending command waits until the first is answered.
void TstExchange::answerForCommandNotAtHead()
{
    // The answer to the second command is laid down first. It must neither be processed nor
    // removed while the head is open, and must still be found afterwards.
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    TickCounter ticks(f.ex());
    f.t->counters().NumeroPedido = 7;
    f.op.onWait = [&](WaitForm &d) {
        f.ex().EnviarComando(2, QString());
        const TComandoQuorbit head = f.ex().ListaComandos().at(0);
        const TComandoQuorbit second = f.ex().ListaComandos().at(1);
        f.pdv().answer(second.id, PdvReply::ok("55"));
        // Three ticks give the poller ample chance to take the wrong answer before the checks that
        // it did not.
        QTRY_VERIFY(ticks.ticks >= 3);
        QCOMPARE(f.ex().ListaComandos().size(), 2);
        QCOMPARE(f.t->counters().NumeroPedido, 7);
        QVERIFY(QFile::exists(f.answerPath(second.id)));
        // Once the head is answered, the waiting file is picked up without the PDV writing it
        // again, which gives 55.
        f.pdv().answer(head.id, PdvReply::ok());
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(1, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->screen().statusSefaz, QStringLiteral("SEFAZ ONLINE"));
    QCOMPARE(f.t->counters().NumeroPedido, 55);
    QVERIFY(f.op.notices.isEmpty());
}

// Answers the head cannot take: they stay, silently, and are read again at
// every tick until corrected.
void TstExchange::answersThatStay_data()
{
    // None of these four is an answer to command 1: one names another type, one breaks off in the
    // middle of a tag, one lacks an element although it says OK, and one has no content yet.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("wrong tipo") << PdvStandIn::answerXml("2", "OK", "");
    QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?>\n<QUORBIT><tipo>1</tipo><resposta>OK</res");
    QTest::newRow("no mensagem") << QByteArray("<QUORBIT><tipo>1</tipo><resposta>OK</resposta></QUORBIT>");
    QTest::newRow("empty") << QByteArray();
}

void TstExchange::answersThatStay()
{
    QFETCH(QByteArray, content);
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    TickCounter ticks(f.ex());
    f.op.onWait = [&](WaitForm &d) {
        const int id = f.ex().ListaComandos().at(0).id;
        textfile::writeAtomic(f.answerPath(id), content);
        QTRY_VERIFY(ticks.ticks >= 4);
        QCOMPARE(f.ex().ListaComandos().size(), 1);
        QVERIFY(QFile::exists(f.answerPath(id)));
        QVERIFY(f.op.notices.isEmpty());
        QVERIFY(!d.isClosed());
        // A proper answer under the same file name replaces the bad one and is taken at a later
        // tick, so nothing needs to be sent again.
        f.pdv().answer(id, PdvReply::ok());
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(1, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->screen().statusSefaz, QStringLiteral("SEFAZ ONLINE"));
}

// On Windows the PDV may still hold its answer open, unshared, when the
// poller finds it: the answer is read once the PDV lets go, never skipped,
// removed or taken twice.
void TstExchange::answerHeldOpenByThePdv()
{
#ifndef Q_OS_WIN
    QSKIP("files are held open without sharing on Windows only");
#else
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    TickCounter ticks(f.ex());
    f.t->counters().NumeroPedido = 7;
    int answered = -1;
    f.op.onWait = [&](WaitForm &d) {
        const int id = answered = f.ex().ListaComandos().at(0).id;
        // The contents are complete and correct from the start, so the exclusive hold is the only
        // thing that keeps the poller from taking the answer.
        HeldFile pdv(f.answerPath(id), PdvStandIn::answerXml(QStringLiteral("2"), QStringLiteral("OK"), QStringLiteral("42")));
        QVERIFY(pdv.held());
        QTRY_VERIFY_WITH_TIMEOUT(ticks.ticks >= 4, 15000);
        QCOMPARE(f.ex().ListaComandos().size(), 1);
        QVERIFY(f.op.notices.isEmpty());
        QVERIFY(!d.isClosed());
        pdv.release();
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(Command::OrderNumber, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->counters().NumeroPedido, 42);
    QVERIFY(!QFile::exists(f.answerPath(answered)));
    QVERIFY(f.op.notices.isEmpty());
#endif
}

// A value that must be a number is not one: the answer's own type, the order number, or an empty
// drinks count. The expected text repeats the type as the answer gave it, "abc" included.
void TstExchange::notAnIntegerRepeatsNotice_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("tipo") << 1 << "abc" << "" << "Erro no processamento: iPassoAtual 4| Processo abc\r\n";
    QTest::newRow("order number") << 2 << "2" << "12a" << "Erro no processamento: iPassoAtual 4| Processo 2\r\n";
    QTest::newRow("drinks") << 3 << "3" << "" << "Erro no processamento: iPassoAtual 4| Processo 3\r\n";
}

void TstExchange::notAnIntegerRepeatsNotice()
{
    QFETCH(int, type);
    QFETCH(QString, tipo);
    QFETCH(QString, mensagem);
    QFETCH(QString, prefix);
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    f.t->counters().NumeroPedido = 7;
    f.t->counters().QtdBatidos = 5;
    f.op.onWait = [&](WaitForm &d) {
        const int id = f.ex().ListaComandos().at(0).id;
        f.pdv().answer(id, PdvReply::with("OK", mensagem).asTipo(tipo));
        // A second notice shows that the answer was neither removed nor counted as processed: the
        // next tick reads it again and fails again.
        QTRY_VERIFY(f.op.notices.size() >= 2);
        for (const QString &n : f.op.notices)
            QVERIFY2(n.startsWith(prefix), qPrintable(n));
        QVERIFY(!d.isClosed());
        QCOMPARE(f.ex().ListaComandos().size(), 1);
        // The prefix ends in a line break, which logEntries() does not return as "\r\n", so those
        // two characters are cut off before comparing.
        QVERIFY(f.logEntries().last().startsWith(prefix.chopped(2)));
        f.pdv().answer(id, PdvReply::ok("9"));
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(type, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    // Command 1 brings no number to check, so for that row the expression is simply 9 and the
    // empty queue is the proof.
    QCOMPARE(type == 2 ? f.t->counters().NumeroPedido : type == 3 ? f.t->counters().QtdBatidos : 9, 9);
}

// Test mode: every command is answered "OK" at the first tick, the counters
// keep their values and the log gets the type of each command.
void TstExchange::testModeKeepsCounters()
{
    TerminalFixture f;
    f.t->config().modoTeste = true;
    f.t->counters().NumeroPedido = 7;
    f.t->counters().QtdBatidos = 5;
    // Each send returns only after its own answer, so the four commands never share a queue and
    // four dialogs are opened.
    f.ex().EnviarComando(1, QString());
    f.ex().EnviarComando(2, QString());
    f.ex().EnviarComando(3, QString());
    f.ex().EnviarComando(0, QString());
    // A real OK without a number would raise a conversion notice for commands 2 and 3, as "drinks"
    // does above; here the counters keep 7 and 5 with no notice.
    QCOMPARE(f.t->counters().NumeroPedido, 7);
    QCOMPARE(f.t->counters().QtdBatidos, 5);
    QCOMPARE(f.t->screen().statusSefaz, QStringLiteral("SEFAZ ONLINE"));
    QCOMPARE(f.logEntries(), (QStringList{"1", "2", "3", "0"}));
    QCOMPARE(f.op.waitDialogsOpened, 4);
    QVERIFY(f.op.notices.isEmpty());
    QCOMPARE(f.t->exchange().UltimoProcesso(), 0);
}

// No answer: after the time-out the operator gives the command up; the
// dialog closes and the command leaves the queue. A sale stays on screen.
void TstExchange::timeOutGivesUp_data()
{
    // The sale row expects no time-out notice here, although its time-out is logged and offered to
    // the operator like the other.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("status") << 1 << QStringList{"Time Out! Favor verificar o PDV"};
    QTest::newRow("sale") << 99 << QStringList{};
}

void TstExchange::timeOutGivesUp()
{
    QFETCH(int, type);
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    f.t->config().timeOut = 700;  // after the first tick, which found no answer
    auto line = std::make_shared<TPedido>();
    line->FProduto.codigo = QStringLiteral("CSB001");
    line->FProduto.classe = 1;
    f.t->sale().ListaPedidos = {line, line};
    bool timedOutSeen = false;
    f.op.onWaitTimedOut = [&](WaitForm &d) {
        timedOutSeen = d.isTimedOut();
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    f.ex().EnviarComando(type, QString());
    QVERIFY(timedOutSeen);
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QVERIFY(!f.ex().waitForm());
    QTEST(f.op.notices, "notices");
    // Giving up takes the command off the queue but leaves the sale's lines as they were.
    QCOMPARE(f.t->sale().ListaPedidos.size(), 2);
    const QStringList log = f.logEntries();
    // The last processed type is 0 because nothing has been answered yet in this terminal.
    QVERIFY2(log.contains(QStringLiteral("Time out\nProcessamento na fila: %1\nUltimo Processo: 0\nPasso: 1").arg(type)),
             qPrintable(log.join(QLatin1Char('|'))));
    // Its answer is still looked for; when it comes it is read and removed,
    // and the poller rests.
    QCOMPARE(f.ex().givenUp().size(), 1);
    QVERIFY(f.ex().tmrResposta.isActive());
    const int id = f.ex().givenUp().at(0).id;
    f.pdv().answer(id, PdvReply::erro("tarde"));
    QTRY_VERIFY(f.ex().givenUp().isEmpty());
    QVERIFY(!QFile::exists(f.answerPath(id)));
    // With the queue and the given-up list both empty there is nothing left to look for, so the
    // timer must stop.
    QVERIFY(!f.ex().tmrResposta.isActive());
    if (type == 99)
        QVERIFY(f.t->exchange().saleRecords().all().isEmpty());
    else
        QVERIFY(f.logEntries().contains(QStringLiteral("Resposta tardia do comando 1 (id %1) descartada: ERRO tarde").arg(id)));
}

// A withdrawal, a supply or a receipt cancellation given up after the
// time-out and carried out by the PDV later is in the day as if answered in
// time, and the operator is told so it is not done twice; a late refusal is
// told too.
void TstExchange::lateTillAnswerKept_data()
{
    // The amount or receipt number in the notice comes from the command's own text: "50,00;Troco;"
    // gives "R$ 50,00", and "123" gives "cupom 123". A refusal adds the PDV's message and counts
    // nothing in the day.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("withdrawals");
    QTest::addColumn<int>("supplies");
    QTest::addColumn<int>("cancellations");
    const QString feito = QStringLiteral("O PDV realizou %1 depois que a espera foi abandonada.");
    QTest::newRow("withdrawal, OK") << 9 << "50,00;Troco;" << "OK" << feito.arg("a sangria de R$ 50,00") << 1 << 0 << 0;
    QTest::newRow("supply, OK") << 10 << "80,00;Fundo;" << "OK" << feito.arg("o suprimento de R$ 80,00") << 0 << 1 << 0;
    QTest::newRow("receipt cancellation, OK") << 11 << "123" << "OK" << feito.arg("o cancelamento do cupom 123") << 0 << 0
                                              << 1;
    QTest::newRow("withdrawal, ERRO")
        << 9 << "50,00;Troco;" << "ERRO"
        << QStringLiteral("O PDV recusou a sangria de R$ 50,00 depois que a espera foi abandonada:\r\nCaixa fechado") << 0 << 0 << 0;
}

void TstExchange::lateTillAnswerKept()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    QFETCH(QString, notice);
    QFETCH(int, withdrawals);
    QFETCH(int, supplies);
    QFETCH(int, cancellations);
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    f.t->config().timeOut = 300;
    f.op.onWaitTimedOut = [](WaitForm &) { return ScriptedOperator::WaitChoice::GiveUp; };
    f.ex().EnviarComando(type, text);
    QCOMPARE(f.ex().givenUp().size(), 1);
    const int id = f.ex().givenUp().at(0).id;
    // The time-out has already left its own notice. Clearing it lets the comparison below demand
    // exactly one notice for the late answer.
    f.op.notices.clear();
    f.pdv().answer(id, answer == QLatin1String("OK") ? PdvReply::ok() : PdvReply::erro(QStringLiteral("Caixa fechado")));
    QTRY_VERIFY(f.ex().givenUp().isEmpty());
    QCOMPARE(f.op.notices, QStringList{notice});
    // The summary is asked for by the terminal's own clock, so the day is the one the terminal
    // works with.
    const DaySummary d = f.t->journal().summary(f.t->clock().date());
    QCOMPARE(d.withdrawals, withdrawals);
    QCOMPARE(d.supplies, supplies);
    QCOMPARE(d.cancellations, cancellations);
}

// Choosing to wait on starts the time-out again. The first round passes without an answer, the
// second supplies 31, and each round shows its notice once.
void TstExchange::timeOutKeepWaiting()
{
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    f.t->config().timeOut = 100;
    int timeOuts = 0;
    f.op.onWaitTimedOut = [&](WaitForm &) {
        ++timeOuts;
        if (timeOuts == 2)  // the answer comes after the second time-out
            f.pdv().answer(f.ex().ListaComandos().at(0).id, PdvReply::ok("31"));
        return ScriptedOperator::WaitChoice::KeepWaiting;
    };
    f.ex().EnviarComando(2, QString());
    QCOMPARE(timeOuts, 2);
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->counters().NumeroPedido, 31);
    QCOMPARE(f.op.notices.count(QStringLiteral("Time Out! Favor verificar o PDV")), 2);
}

// The time-out reports only when the command the dialog was opened for is
// still the head and the order number is unchanged.
void TstExchange::timeOutConditions_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("reported");
    QTest::newRow("unchanged") << "none" << true;
    QTest::newRow("head changed") << "head" << false;
    QTest::newRow("order number changed") << "numero" << false;
}

void TstExchange::timeOutConditions()
{
    QFETCH(QString, change);
    QFETCH(bool, reported);
    TerminalFixture f;  // time-out 10 s: it is fired by hand below
    f.pdv().silence();  // answered by hand below
    f.op.onWaitTimedOut = [](WaitForm &) { return ScriptedOperator::WaitChoice::KeepWaiting; };
    f.op.onWait = [&](WaitForm &d) {
        // Command 3 is queued behind command 1, so the wait goes on after the head has been
        // answered and the time-out can fire with a different head.
        f.ex().EnviarComando(3, QString());
        const TComandoQuorbit first = f.ex().ListaComandos().at(0);
        const TComandoQuorbit second = f.ex().ListaComandos().at(1);
        if (change == QLatin1String("head")) {
            f.pdv().answer(first.id, PdvReply::ok());
            QTRY_COMPARE(f.ex().ListaComandos().size(), 1);
        } else if (change == QLatin1String("numero")) {
            // Changed by hand, with the head left alone, to separate this condition from the other
            // one.
            ++f.t->counters().NumeroPedido;
        }
        f.ex().tTimeOutTimer();
        QCOMPARE(f.op.notices.size(), reported ? 1 : 0);
        QCOMPARE(f.logEntries().size(), reported ? 1 : 0);
        QCOMPARE(d.isTimedOut(), reported);
        if (reported)
            d.keepWaiting();
        QVERIFY(!d.isTimedOut());
        // The timer has to be running after every outcome, reported or not; otherwise a command
        // still pending would never time out again.
        QCOMPARE(d.tTimeOut.isActive(), true);
        // In the "head" row the first command was answered above and is already gone.
        if (change != QLatin1String("head"))
            f.pdv().answer(first.id, PdvReply::ok());
        f.pdv().answer(second.id, PdvReply::ok("4"));
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(1, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->counters().QtdBatidos, 4);
}

// The document of a command is named after that command, even when an older
// command (here a till closing, which does not wait) is still pending.
void TstExchange::documentCarriesOwnId()
{
    TerminalFixture f;
    f.pdv().silence();  // answered by hand below
    QList<int> ids{111, 222};
    f.t->setRandom([&](int bound) {
        Q_ASSERT(bound == 99998);
        return ids.takeFirst();
    });
    // Command 8 takes id 111 and stays unanswered at the head, so the order print that follows
    // gets 222 while it is second in the queue.
    f.ex().EnviarComando(8, QString());
    f.op.onWait = [&](WaitForm &d) {
        QCOMPARE(f.ex().ListaComandos().at(0).id, 111);
        QVERIFY(QFile::exists(f.t->paths().command(QStringLiteral("PED222.xml"))));
        QVERIFY(!QFile::exists(f.t->paths().command(QStringLiteral("PED111.xml"))));
        f.pdv().answer(111, PdvReply::ok());
        f.pdv().answer(222, PdvReply::ok());
        f.op.waitUntilClosed(d);
    };
    f.ex().EnviarComando(5, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
}

// A sale or order print whose document cannot be written is not sent: the PDV
// would find no document, or an older one, under the command's id.
void TstExchange::documentNotWrittenCommandNotSent_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("what");
    QTest::newRow("sale") << int(Command::Sale) << "ENV" << "da venda";
    QTest::newRow("order print") << int(Command::PrintOrder) << "PED" << "do pedido";
}

void TstExchange::documentNotWrittenCommandNotSent()
{
    QFETCH(int, type);
    QFETCH(QString, prefix);
    QFETCH(QString, what);
    TerminalFixture f;
    // A fixed id makes every file name known in advance, so the test can show that none of them
    // exists afterwards.
    f.t->setRandom([](int) { return 4242; });
    auto line = std::make_shared<TPedido>();
    line->FProduto.codigo = QStringLiteral("CSB001");
    line->FProduto.classe = 1;
    line->Ftamanho = QStringLiteral("M");
    f.t->sale().ListaPedidos = {line};
    f.t->sale().PedidoAtual = line;
    // A class code that is not a number: building the document fails.
    f.t->catalogue().ListaClasses.append(TClasse{QStringLiteral("x1"), QStringLiteral("Quebrada")});
    bool waited = false;
    f.op.onWait = [&](WaitForm &) { waited = true; };
    QString error;
    // The failure reaches the sender as an exception, before any dialog opens and before the
    // command joins the queue.
    try {
        f.ex().EnviarComando(type, type == Command::Sale ? QStringLiteral("REALIZAR") : QString());
    } catch (const QuorbitError &e) {
        error = e.message();
    }
    const QString document = QDir::toNativeSeparators(f.t->paths().command(prefix + QStringLiteral("4242.xml")));
    QCOMPARE(error, QStringLiteral("Erro ao gravar o documento %1 em %2: o comando %3 não foi enviado.")
                        .arg(what, document, QString::number(type)));
    QVERIFY(!waited);
    QVERIFY(f.ex().ListaComandos().isEmpty());
    // Neither the command file, nor the document, nor the sale's record may remain: any of them
    // would suggest a command that was never sent.
    QVERIFY(!QFile::exists(f.ex().commandFile(4242)));
    QVERIFY(!QFile::exists(document));
    QVERIFY(!QFile::exists(f.ex().saleRecords().fileName(4242)));
    QVERIFY(f.logEntries().last().endsWith(error));
    QCOMPARE(f.t->sale().ListaPedidos.size(), 1);
}

// An id is drawn again while a pending command or any exchange file uses it.
void TstExchange::idRedrawnWhileInUse_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("pending") << "";
    QTest::newRow("COMANDO") << "COMANDO";
    QTest::newRow("RESPOSTA") << "RESPOSTA";
    QTest::newRow("ENV") << "ENV";
    QTest::newRow("PED") << "PED";
    // Still watched after a give-up, or named by a sale's write-ahead record.
    QTest::newRow("given up") << "given up";
    QTest::newRow("sale record") << "VendaPendente";
}

void TstExchange::idRedrawnWhileInUse()
{
    QFETCH(QString, existing);
    TerminalFixture f;
    // With 40 in use, both draws of 40 are refused, 0 is refused as an id, and 41 is taken. In the
    // "pending" row command 13 uses up the first 40.
    QList<int> draws{40, 40, 0, 41};
    // Drawing past the end gives 99, so one refusal too many shows up as a wrong id.
    f.t->setRandom([&](int) { return draws.isEmpty() ? 99 : draws.takeFirst(); });
    if (existing.isEmpty()) {
        f.ex().EnviarComando(13, QString());  // pending under 40
    } else if (existing == QLatin1String("given up")) {
        f.ex().watch(TComandoQuorbit{Command::Withdrawal, 40, QString()});
    } else if (existing == QLatin1String("VendaPendente")) {
        textfile::writeAtomic(f.ex().saleRecords().fileName(40), "VENDA;");
    } else {
        textfile::writeAtomic(f.t->paths().command(existing + QStringLiteral("40.xml")), "<QUORBIT/>");
    }
    f.ex().EnviarComando(8, QString());
    // The last entry is checked because in the "pending" row command 13 is still ahead of it.
    QCOMPARE(f.ex().ListaComandos().last().id, 41);
    QCOMPARE(f.ex().ListaComandos().last().nr, 8);
}

// The watcher finds the answer with the periodic poll out of the way.
void TstExchange::watcherWakesPoller()
{
    TerminalFixture f;
    // With an hour between periodic ticks, an answer that the watcher missed would run into the
    // time-out instead of giving 64.
    f.ex().tmrResposta.setInterval(3600 * 1000);
    f.pdv().on(3, PdvReply::ok(QStringLiteral("64")));
    f.ex().EnviarComando(3, QString());
    QVERIFY(f.ex().ListaComandos().isEmpty());
    QCOMPARE(f.t->counters().QtdBatidos, 64);
}

// Start-up with test mode: 100 before the catalogue, then 1, 2, 3.
void TstExchange::startupInTestMode()
{
    // The fixture runs the whole start-up itself, so the test only reads back the log and the
    // resulting state.
    TerminalFixture f({{"modoTeste=1"}}, TerminalFixture::Started);
    QVERIFY(f.started);
    Terminal &t = *f.t;
    ScriptedOperator &op = f.op;
    QByteArray bytes;
    textfile::readBytes(t.paths().logFile, &bytes);
    QStringList entries;
    // Cuts off the time stamp, leaving the text of each entry.
    for (const QString &line : textfile::splitLines(textfile::decode(bytes)))
        entries << line.section(QStringLiteral("] : "), 1);
    const QStringList expected{"Setup iniciado", "100", "Comando concluído", "Classes inicializadas.",
                               "Batidos inicializados.", "Waffles inicializados.", "Produtos inicializados.",
                               "Frutas inicializadas.", "Extras inicializados.", "Extras Base inicializados.",
                               "Batidos Frutas inicializados.", "Formas inicializadas.", "Senha SUP inicializados.",
                               "Historico inicializados.", "Clientes inicializados.", "1", "2", "3"};
    QCOMPARE(entries, expected);
    // One dialog each for 100, 1, 2 and 3: every start-up command is finished before the next is
    // sent.
    QCOMPARE(op.waitDialogsOpened, 4);
    QVERIFY(t.exchange().ListaComandos().isEmpty());
    QVERIFY(!t.catalogue().ListaClasses.isEmpty());
    QCOMPARE(t.screen().statusSefaz, QStringLiteral("SEFAZ ONLINE"));
}

// A failed collection: two notices, the application is told to end with a
// non-zero code, and nothing is loaded from the data the PDV did not collect.
void TstExchange::startupFailedCollection()
{
    // The fixture leaves the start-up to the test, so the signal spy and the PDV's rule are in
    // place before FormCreate() sends command 100.
    TerminalFixture f(TerminalFixture::Bare);
    Terminal &t = *f.t;
    ScriptedOperator &op = f.op;
    QSignalSpy quit(&t, &Terminal::quitRequested);
    f.pdv().rule = [](const PdvCommand &c) {
        return PdvReply::with(c.tipo == 100 ? "ERRO" : "OK", "PDV sem banco de dados");
    };
    QVERIFY(!t.FormCreate());
    QCOMPARE(op.notices, (QStringList{"Erro na coleta de dados Majoritários: \r\nPDV sem banco de dados",
                                      "A aplicação será encerrada."}));
    QCOMPARE(op.quits, 1);
    QCOMPARE(quit.size(), 1);
    QVERIFY(t.quitting());
    QCOMPARE(t.exitCode(), 1);
    // An empty class list shows that the start-up stopped before loading, since classes are the
    // first part of the catalogue to be read.
    QVERIFY(t.catalogue().ListaClasses.isEmpty());
}

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
