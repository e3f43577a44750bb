// The sale through the command exchange: the stand-in PDV answers every command
// as it is sent, and the checkout handles the answers.
#include "core/textfile.h"
#include "checkout/checkout.h"
#include "pdv/exchange.h"
#include "pdv/journal.h"
#include "pdv/salerecords.h"
#include "pdv/waitform.h"
#include "till/supervisor.h"
#include "tests/support/terminalfixture.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace quorbit;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstSaleFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void okWithChange();
    void twoCardsRealizada();
    void erroThenRetry();
    void erroThenCancel();
    void saleQueuedBehindAWait_data();
    void saleQueuedBehindAWait();
    void unknownAnswer_data();
    void unknownAnswer();
    void doubleTapSendsOneSale();
    void deliveryAndPrintQuestions();
    void reprint();
    void lateAnswer_data();
    void lateAnswer();
    void countedThenAnswered_data();
    void countedThenAnswered();
    void endedSaleLeavesNothing_data();
    void endedSaleLeavesNothing();
    void historyUnwritable_data();
    void historyUnwritable();
    void restartWithPendingSale_data();
    void restartWithPendingSale();
    void pendingSalesDecided_data();
    void pendingSalesDecided();
    void lateAnswerWithoutOutcome_data();
    void lateAnswerWithoutOutcome();
    void madeTwiceTold();
    void lateCashOperation_data();
    void lateCashOperation();

private:
    QString recordFile(int id) const { return f->t->exchange().saleRecords().fileName(id); }
    QString answerFile(int id) const { return f->t->exchange().answerFile(id); }
    // The PDV: "OK" to every command, with the counters unchanged, unless a
    // test queues other answers.
    PdvStandIn &pdv() { return f->pdv(); }

    std::unique_ptr<TerminalFixture> f;
};

void TstSaleFlow::init()
{
    f = std::make_unique<TerminalFixture>(QStringList{"timeOut=4000"});
    f->pdv();  // on duty from the start
}

void TstSaleFlow::cleanup()
{
    f.reset();
}

void TstSaleFlow::okWithChange()
{
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->sale().iCodCliente = 1;
    f->t->counters().NumeroPedido = 20;
    f->t->counters().QtdBatidos = 3;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->op.confirmations, QStringList{QStringLiteral("Confirma finalização da nota?\r\nTotal: R$30,00")});
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00")});
    QCOMPARE(f->t->history().count(), 1);
    QCOMPARE(f->t->history().panel(0).title, QStringLiteral("Pedido Nº 20"));
    QCOMPARE(f->t->counters().NumeroPedido, 21);
    QCOMPARE(f->t->counters().QtdBatidos, 5);
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    QVERIFY(f->t->sale().ListaPagamentos.isEmpty());
    QCOMPARE(f->t->sale().iCodCliente, -1);
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
    QCOMPARE(f->op.orderPages.last(), OrderPage::PedidoWait);
    QVERIFY(QFile::exists(f->t->paths().dataDir + QStringLiteral("Peds.txt")));
}

void TstSaleFlow::twoCardsRealizada()
{
    pdv().queue(99, "REALIZAR", PdvReply::with("REALIZADA"));
    f->venda({30});
    f->pagar(pagamentos("20:2,10:1"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), QStringList{"99 REALIZAR"});
    QVERIFY(f->op.notices.isEmpty());
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
}

void TstSaleFlow::erroThenRetry()
{
    pdv().queue(99, "REALIZAR", PdvReply::erro("SEFAZ fora do ar"));
    f->op.confirmAnswers = {mrYes, mrYes};
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), (QStringList{"99 REALIZAR", "99 CONTINUA"}));
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("Erro ao realizar venda: \r\nSEFAZ fora do ar")});
    QCOMPARE(f->op.confirmations.value(1), QStringLiteral("Deseja tentar novamente?"));
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
}

void TstSaleFlow::erroThenCancel()
{
    pdv().queue(99, "REALIZAR", PdvReply::erro("Rejeição 999"));
    pdv().queue(99, "CANCELA", PdvReply::with("CANCELA"));
    f->op.confirmAnswers = {mrYes, mrNo};
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->sale().iCodCliente = 2;
    f->t->counters().NumeroPedido = 8;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), (QStringList{"99 REALIZAR", "99 CANCELA"}));
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    QCOMPARE(f->t->history().count(), 0);
    QCOMPARE(f->t->counters().NumeroPedido, 8);
    QCOMPARE(f->t->sale().iCodCliente, -1);  // a given-up sale leaves no customer behind
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
}

// A sale sent while another command's wait is open has nobody waiting for
// its answer: it is settled as it is read, the same way (made, or refused
// and then cancelled at the PDV with its "CANCELA" queued).
void TstSaleFlow::saleQueuedBehindAWait_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("made") << false;
    QTest::newRow("refused, then cancelled") << true;
}

void TstSaleFlow::saleQueuedBehindAWait()
{
    QFETCH(bool, refused);
    if (refused) {
        pdv().queue(99, "REALIZAR", PdvReply::erro("Rejeição 999"));
        pdv().queue(99, "CANCELA", PdvReply::with("CANCELA"));
        f->op.confirmAnswers = {mrYes, mrNo};
    }
    f->venda({30});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 8;
    bool closed = false;
    f->op.onWait = [&](WaitForm &d) {
        if (!closed) {
            closed = true;
            f->t->checkout().btnFinalizarNotaClick();  // the status is still pending: the sale only queues
            QCOMPARE(f->t->exchange().ListaComandos().size(), 2);
        }
        f->op.waitUntilClosed(d);
    };
    f->t->exchange().EnviarComando(Command::ServiceStatus, QString());
    QTRY_VERIFY(f->t->exchange().ListaComandos().isEmpty());
    QCOMPARE(f->op.waitDialogsOpened, 1);
    if (refused) {
        QCOMPARE(pdv().log(), (QStringList{"1 ", "99 REALIZAR", "99 CANCELA"}));
        QCOMPARE(f->op.notices, QStringList{QStringLiteral("Erro ao realizar venda: \r\nRejeição 999")});
        QCOMPARE(f->t->history().count(), 0);
        QCOMPARE(f->t->counters().NumeroPedido, 8);
    } else {
        QCOMPARE(pdv().log(), (QStringList{"1 ", "99 REALIZAR"}));
        QCOMPARE(f->op.notices, QStringList{QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00")});
        QCOMPARE(f->t->history().count(), 1);
        QCOMPARE(f->t->counters().NumeroPedido, 9);
    }
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
}

void TstSaleFlow::unknownAnswer_data()
{
    QTest::addColumn<int>("numberStep");
    QTest::addColumn<int>("drinksStep");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("counters unchanged") << 0 << 0 << false;
    QTest::newRow("order number moved") << 1 << 0 << true;
    QTest::newRow("drinks moved") << 0 << 2 << true;
}

void TstSaleFlow::unknownAnswer()
{
    QFETCH(int, numberStep);
    QFETCH(int, drinksStep);
    QFETCH(bool, cleared);
    f->t->counters().NumeroPedido = 30;
    f->t->counters().QtdBatidos = 100;
    // The terminal's counters are the PDV's, read as start-up reads them.
    f->t->exchange().EnviarComando(Command::OrderNumber, QString());
    f->t->exchange().EnviarComando(Command::DrinkCount, QString());
    pdv().received.clear();
    pdv().queue(99, "REALIZAR", PdvReply::with("PROCESSANDO"));
    pdv().queue(2, PdvReply::ok(QString::number(30 + numberStep)));
    pdv().queue(3, PdvReply::ok(QString::number(100 + drinksStep)));
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->sale().iCodCliente = 1;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), (QStringList{"99 REALIZAR", "2 ", "3 "}));
    QCOMPARE(f->t->sale().ListaPedidos.isEmpty(), cleared);
    // A sale the PDV counted is a made sale: in the history, under the
    // number it was sent with; the counters are the PDV's.
    QCOMPARE(f->t->history().count(), cleared ? 1 : 0);
    if (cleared)
        QCOMPARE(f->t->history().vendas()[0].numero, 30);
    // The PDV's counters, and never a number the recorded sale already has.
    QCOMPARE(f->t->counters().NumeroPedido, cleared ? qMax(30 + numberStep, 31) : 30 + numberStep);
    QCOMPARE(f->t->counters().QtdBatidos, 100 + drinksStep);
    QVERIFY(f->op.notices.isEmpty());
    QCOMPARE(f->t->sale().iCodCliente, cleared ? -1 : 1);
    // Settled either way: no answer is to come.
    QVERIFY(f->t->exchange().saleRecords().all().isEmpty());
    if (cleared)
        QCOMPARE(f->op.orderPages.last(), OrderPage::PedidoWait);
}

void TstSaleFlow::doubleTapSendsOneSale()
{
    int taps = 0;
    pdv().onCommand = [this, &taps](const PdvCommand &c) {
        // Taps on "Finalizar Nota" while the PDV has the sale.
        if (c.tipo == 99 && taps++ == 0) {
            f->t->checkout().btnFinalizarNotaClick();
            f->t->checkout().btnFinalizarNotaClick();
        }
    };
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    int sales = 0;
    for (const PdvCommand &c : pdv().commandFiles())
        sales += c.tipo == 99 ? 1 : 0;
    QCOMPARE(sales, 1);
    QCOMPARE(pdv().log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->op.confirmations.size(), 1);
    QCOMPARE(f->t->history().count(), 1);
    // Once the sale is made, a new tap has nothing to pay for.
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv().log(), QStringList{"99 REALIZAR"});
}

void TstSaleFlow::deliveryAndPrintQuestions()
{
    f = std::make_unique<TerminalFixture>(
        QStringList{"timeOut=4000", "usaDelivery=1", "valorDelivery=5,00", "perguntaImpressao=1"});
    f->pdv();
    f->op.confirmAnswers = {mrYes, mrNo, mrNo};  // confirm, not a delivery, no print
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f->op.confirmations.value(1), QStringLiteral("É delivery?"));
    QCOMPARE(f->op.confirmations.value(2), QStringLiteral("Deseja Imprimir o cupom?"));
    const QByteArray env = fileBytes(
        f->t->paths().command(QStringLiteral("ENV%1.xml").arg(f->t->exchange().lastSaleId())));
    QVERIFY2(env.contains("<ImprimirCupom>0</ImprimirCupom>"), env.constData());
    QVERIFY(env.contains("<EDelivery>0</EDelivery>"));
    QVERIFY(!f->t->sale().EDelivery);
    QCOMPARE(pdv().log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->t->history().count(), 1);
    QCOMPARE(f->t->history().vendas()[0].total, 30.0);
}

void TstSaleFlow::reprint()
{
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->history().AdicionaNaListagemdeUltimosBatidos(false);
    f->t->history().AdicionaNaListagemdeUltimosBatidos(false);
    f->t->history().reimprimircupomclick(1);
    QCOMPARE(pdv().log(), QStringList{"12 1"});
}

// The PDV answers the sale at every point of the wait: in time, while the
// time-out choice is shown, when the operator gives up with the answer
// already there, and after the give-up with the sale on screen untouched,
// changed, or sent again. Every made sale is in the history once, from what
// was sent.
void TstSaleFlow::lateAnswer_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("linesOnScreen");
    QTest::addColumn<QList<int>>("numbers");
    const QString troco = QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00");
    const QString tarde = QStringLiteral("O PDV realizou o pedido Nº %1 depois que a espera foi abandonada.");
    QTest::newRow("in time") << "in time" << QStringList{troco} << 0 << QList<int>{20};
    QTest::newRow("during the choice") << "during the choice" << QStringList{troco} << 0 << QList<int>{20};
    QTest::newRow("there at the give-up") << "there at the give-up" << QStringList{troco} << 0 << QList<int>{20};
    QTest::newRow("after give-up, untouched")
        << "untouched" << QStringList{tarde.arg(20) + QStringLiteral("\r\n") + troco} << 0 << QList<int>{20};
    QTest::newRow("after give-up, changed") << "changed" << QStringList{tarde.arg(20)} << 1 << QList<int>{20};
    // The answer comes while the same sale is being closed again: the
    // closing stops, nothing is sent a second time, the screen is cleared.
    QTest::newRow("after give-up, while the counters are asked")
        << "during the counters" << QStringList{tarde.arg(20) + QStringLiteral("\r\n") + troco} << 0 << QList<int>{20};
    QTest::newRow("after give-up, while the closing asks again")
        << "during the question" << QStringList{tarde.arg(20) + QStringLiteral("\r\n") + troco} << 0 << QList<int>{20};
    // The closing read the PDV's counters (which had moved: the PDV made
    // the sale) before the answer came: the next number stays the PDV's.
    QTest::newRow("after give-up, while the closing asks again, counters read")
        << "during the question, counters read" << QStringList{tarde.arg(20) + QStringLiteral("\r\n") + troco} << 0
        << QList<int>{20};
    QTest::newRow("after give-up, sent again")
        << "sent again"
        << QStringList{troco, tarde.arg(21)
                                  + QStringLiteral("\r\nO PDV fez a mesma venda duas vezes: pedidos Nº 20 e Nº 21. "
                                                   "Cancele um dos cupons no PDV.")}
        << 0 << QList<int>{20, 21};
}

void TstSaleFlow::lateAnswer()
{
    QFETCH(QString, when);
    QFETCH(QStringList, notices);
    QFETCH(int, linesOnScreen);
    QFETCH(QList<int>, numbers);
    f->t->config().timeOut = 300;
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 20;
    f->t->counters().QtdBatidos = 3;
    const bool late = when != QLatin1String("in time") && when != QLatin1String("during the choice")
        && when != QLatin1String("there at the give-up") && when != QLatin1String("during the counters");
    if (when != QLatin1String("in time"))
        pdv().queue(99, "REALIZAR", PdvReply::silent());
    int id = 0;
    if (when == QLatin1String("during the counters")) {
        // The PDV made it: its counters say so, and its answer comes as the
        // closing asks for them.
        pdv().queue(2, PdvReply::ok(QStringLiteral("21")));
        pdv().queue(3, PdvReply::ok(QStringLiteral("5")));
        pdv().onCommand = [&](const PdvCommand &c) {
            if (c.tipo == 2)
                pdv().answer(id, 99, PdvReply::ok());
        };
    }
    const bool countersRead = when == QLatin1String("during the question, counters read");
    if (countersRead) {
        when = QStringLiteral("during the question");
        pdv().queue(2, PdvReply::ok(QStringLiteral("21")));
        pdv().queue(3, PdvReply::ok(QStringLiteral("5")));
    }
    f->op.onWaitTimedOut = [&](WaitForm &) {
        id = f->t->exchange().lastSaleId();
        if (when == QLatin1String("during the choice")) {
            pdv().answer(id, PdvReply::ok());
            return ScriptedOperator::WaitChoice::LeaveOpen;  // no choice made: the answer closes the wait
        }
        if (when == QLatin1String("there at the give-up"))
            pdv().answer(id, PdvReply::ok());
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    f->t->checkout().btnFinalizarNotaClick();
    if (late) {
        // Given up: the sale is on screen and on record, nothing in the history.
        QCOMPARE(f->t->history().count(), 0);
        QCOMPARE(f->t->sale().ListaPedidos.size(), 2);
        QVERIFY(QFile::exists(recordFile(id)));
        if (when == QLatin1String("changed")) {
            // Every row taken away ends that sale; a new one is composed.
            while (!f->t->sale().ListaPedidos.isEmpty())
                f->t->order().removeLineAll(0);
            f->venda({12});
            f->pagar(pagamentos("12:0"));
        } else if (when == QLatin1String("during the question")) {
            // Sent again after the give-up: the operator is told first; the
            // PDV's answer to the first sending comes while the closing asks.
            f->op.onConfirm = [&](const QString &q) {
                if (!q.startsWith(QStringLiteral("Confirma finalização")))
                    return;
                pdv().answer(id, PdvReply::ok());
                QTRY_COMPARE(f->t->history().count(), 1);
            };
            f->t->checkout().btnFinalizarNotaClick();
            f->op.onConfirm = nullptr;
            QVERIFY(f->op.confirmations.contains(QStringLiteral(
                "Esta venda já foi enviada ao PDV e a resposta não veio. Confira no PDV se o cupom foi emitido. "
                "Enviar a venda de novo?")));
        } else if (when == QLatin1String("sent again")) {
            f->t->checkout().btnFinalizarNotaClick();
            QCOMPARE(f->t->history().count(), 1);
        }
        if (f->t->history().count() < numbers.size())
            pdv().answer(id, PdvReply::ok());
        QTRY_COMPARE(f->t->history().count(), int(numbers.size()));
    }
    // The PDV received each sale as often as the operator sent it.
    int sent = 0;
    for (const PdvCommand &c : pdv().commandFiles())
        sent += c.tipo == 99 ? 1 : 0;
    QCOMPARE(sent, int(numbers.size()));
    QCOMPARE(f->op.notices, notices);
    QCOMPARE(int(f->t->sale().ListaPedidos.size()), linesOnScreen);
    QCOMPARE(f->t->history().count(), int(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i) {
        const HistorySale &v = f->t->history().vendas()[i];
        QCOMPARE(v.numero, numbers[i]);
        QCOMPARE(v.total, 30.0);
        QCOMPARE(v.pago, 50.0);
        QCOMPARE(f->t->history().ListaHistorico[i].size(), 2);
    }
    QCOMPARE(History::readHistory(fileBytes(f->t->history().fileName())).vendas.size(), numbers.size());
    QCOMPARE(f->t->counters().NumeroPedido, numbers.last() + 1);
    if (!countersRead)
        QCOMPARE(f->t->counters().QtdBatidos, 3 + 2 * int(numbers.size()));
    QVERIFY(f->t->exchange().saleRecords().all().isEmpty());
    QVERIFY(f->t->exchange().givenUp().isEmpty());
    QVERIFY(QDir(f->t->paths().dataDir).entryList({QStringLiteral("VendaPendente*")}).isEmpty());
    QVERIFY(QDir(f->t->paths().commandsDir).entryList({QStringLiteral("RESPOSTA*")}).isEmpty());
}

// A given-up sale that the PDV's counters showed made is recorded at once;
// the PDV's own answer, when it comes, has the last word: "OK" keeps it
// once, "ERRO" or "CANCELA" takes it out of the history and the journal
// again and tells the operator.
void TstSaleFlow::countedThenAnswered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("kept");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("ERRO") << "ERRO" << false;
    QTest::newRow("CANCELA") << "CANCELA" << false;
}

void TstSaleFlow::countedThenAnswered()
{
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    f->t->config().timeOut = 300;
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 20;
    f->t->counters().QtdBatidos = 3;
    // The terminal's counters are the PDV's, read as start-up reads them.
    f->t->exchange().EnviarComando(Command::OrderNumber, QString());
    f->t->exchange().EnviarComando(Command::DrinkCount, QString());
    pdv().queue(99, "REALIZAR", PdvReply::silent());
    pdv().queue(2, PdvReply::ok(QStringLiteral("21")));
    pdv().queue(3, PdvReply::ok(QStringLiteral("5")));
    int id = 0;
    f->op.onWaitTimedOut = [&](WaitForm &) {
        id = f->t->exchange().lastSaleId();
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    const QDate today = f->t->clock().date();
    QCOMPARE(f->t->journal().summary(today).sales, 1);

    pdv().answer(id, answer == QLatin1String("ERRO") ? PdvReply::erro(QStringLiteral("Rejeição 204"))
                                                    : PdvReply::with(answer));
    QTRY_VERIFY(f->t->exchange().givenUp().isEmpty());
    QCOMPARE(f->t->history().count(), kept ? 1 : 0);
    QCOMPARE(History::readHistory(fileBytes(f->t->history().fileName())).vendas.size(), kept ? 1 : 0);
    QCOMPARE(f->t->journal().summary(today).sales, kept ? 1 : 0);
    QStringList avisos{QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00")};
    if (answer == QLatin1String("ERRO"))
        avisos << QStringLiteral("O PDV não realizou o pedido Nº 20, que foi retirado do histórico: confira o PDV."
                                 "\r\nRejeição 204");
    else if (!kept)
        avisos << QStringLiteral("O PDV não realizou o pedido Nº 20, que foi retirado do histórico: confira o PDV.");
    QCOMPARE(f->op.notices, avisos);
    QVERIFY(f->t->exchange().saleRecords().all().isEmpty());
    QVERIFY(QDir(f->t->paths().dataDir).entryList({QStringLiteral("VendaPendente*")}).isEmpty());
}

// However a sale ends, nothing of it reaches the next one: the next walk-in
// sale goes out without the customer, the delivery fee or the payments.
void TstSaleFlow::endedSaleLeavesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("X of the last row") << "X";
    QTest::newRow("- of the last unit") << "-";
    QTest::newRow("Voltar with no lines") << "Voltar";
    QTest::newRow("given-up delivery, then X") << "given up";
}

void TstSaleFlow::endedSaleLeavesNothing()
{
    QFETCH(QString, how);
    f = std::make_unique<TerminalFixture>(QStringList{"timeOut=300", "usaDelivery=1", "valorDelivery=5,00"});
    f->pdv();
    f->venda({16.5});
    f->pagar(pagamentos("21.5:4"));
    SaleState &s = f->t->sale();
    s.iCodCliente = 101;
    s.bCliSomenteCPF = true;
    s.sCliCPF = QStringLiteral("12345678909");
    if (how == QLatin1String("given up")) {
        pdv().queue(99, "REALIZAR", PdvReply::silent());
        f->op.confirmAnswers = {mrYes, mrYes};  // confirm, a delivery
        f->op.onWaitTimedOut = [](WaitForm &) { return ScriptedOperator::WaitChoice::GiveUp; };
        f->t->checkout().btnFinalizarNotaClick();
        QCOMPARE(f->t->sale().phase, SalePhase::GivenUp);
        QVERIFY(f->t->sale().EDelivery);
        f->op.onWaitTimedOut = nullptr;
    } else {
        s.EDelivery = true;
        f->t->refreshTotals();
    }
    const quint64 serial = f->t->sale().serial;
    if (how == QLatin1String("-"))
        f->t->order().decreaseLine(0);
    else
        f->t->order().removeLineAll(0);
    if (how == QLatin1String("Voltar"))
        f->t->checkout().btnNotaVoltarClick();
    QVERIFY(f->t->sale().serial > serial);
    QCOMPARE(f->t->sale().iCodCliente, -1);
    QVERIFY(f->t->sale().sCliCPF.isEmpty());
    QVERIFY(!f->t->sale().EDelivery);
    QVERIFY(f->t->sale().ListaPagamentos.isEmpty());

    // The next sale: a walk-in drink paid by card, not a delivery.
    f->op.confirmAnswers = {mrYes, mrNo};
    f->venda({16.5});
    f->pagar(pagamentos("16.5:4"));
    f->t->checkout().btnFinalizarNotaClick();
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    const QString env = QString::fromUtf8(
        fileBytes(f->t->paths().command(QStringLiteral("ENV%1.xml").arg(f->t->exchange().lastSaleId()))));
    QVERIFY2(env.contains(QLatin1String("<CodCliente>-1</CodCliente>")), qPrintable(env));
    QVERIFY(env.contains(QLatin1String("<CPFCliente>SEMCPF</CPFCliente>")));
    QVERIFY(env.contains(QLatin1String("<EDelivery>0</EDelivery>")));
    QCOMPARE(env.count(QLatin1String("<pagamento>")), 1);
    QCOMPARE(f->t->history().vendas().last().total, 16.5);
    QCOMPARE(f->t->history().vendas().last().pago, 16.5);
    QVERIFY(!f->t->checkout().lastNotice().change);
}

// The history file cannot be written while a sale is made: the operator is
// told, the sale's record stays, and the sale reaches the file at the next
// sale or at the next start-up; the journal has it once throughout.
void TstSaleFlow::historyUnwritable_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("written at the next sale") << false;
    QTest::newRow("written at the next start-up") << true;
}

void TstSaleFlow::historyUnwritable()
{
    QFETCH(bool, restart);
    const QString peds = f->t->paths().dataDir + QStringLiteral("Peds.txt");
    QVERIFY(QDir().mkpath(peds));  // a folder stands where the file goes
    f->venda({12, 18});
    f->pagar(pagamentos("30:0"));
    f->t->counters().NumeroPedido = 20;
    f->t->checkout().btnFinalizarNotaClick();
    const int id = f->t->exchange().lastSaleId();
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("O pedido Nº 20 não pôde ser gravado no arquivo de pedidos; "
                                                       "ele fica guardado e será gravado na próxima venda.")});
    QVERIFY(f->t->sale().ListaPedidos.isEmpty());
    QVERIFY(QFile::exists(recordFile(id)));
    const QDate today = f->t->clock().date();
    QCOMPARE(f->t->journal().summary(today).sales, 1);

    QVERIFY(QDir(peds).removeRecursively());
    int esperadas = 1;
    if (restart) {
        f->restart();
        QVERIFY(f->t->FormCreate());
    } else {
        f->venda({10});
        f->pagar(pagamentos("10:0"));
        f->t->checkout().btnFinalizarNotaClick();
        esperadas = 2;
    }
    const HistoryRead lido = History::readHistory(fileBytes(peds));
    QCOMPARE(lido.vendas.size(), esperadas);
    // Oldest first: the sale written late keeps its place before the newer one.
    QCOMPARE(lido.vendas[0].numero, 20);
    bool tem20 = false;
    for (const HistorySale &v : lido.vendas)
        tem20 = tem20 || (v.numero == 20 && v.total == 30.0);
    QVERIFY(tem20);
    QVERIFY(!QFile::exists(recordFile(id)));
    QCOMPARE(f->t->journal().summary(today).sales, esperadas);
}

// The terminal stops while the PDV has the sale and starts again: an answer
// already in the folder settles the sale at start-up; without one the
// operator is told and the answer is settled when it comes.
void TstSaleFlow::restartWithPendingSale_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("answer in the folder") << true;
    QTest::newRow("no answer yet") << false;
}

void TstSaleFlow::restartWithPendingSale()
{
    QFETCH(bool, answered);
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 20;
    f->op.onWait = [](WaitForm &) {};  // the terminal stops while it waits
    pdv().queue(99, "REALIZAR", PdvReply::silent());  // the stand-in answers it here or not at all
    f->t->checkout().btnFinalizarNotaClick();
    const int id = f->t->exchange().lastSaleId();
    QVERIFY(QFile::exists(recordFile(id)));
    QVERIFY(QFile::exists(f->t->paths().command(QStringLiteral("ENV%1.xml").arg(id))));
    f->t.reset();
    if (answered)
        pdv().answer(id, 99, PdvReply::with("REALIZADA"));

    f->op.onWait = nullptr;
    f->restart();
    QVERIFY(f->t->FormCreate());
    const QString linha = QStringLiteral("Venda do pedido Nº 20 (comando %1) da execução anterior %2")
                              .arg(id)
                              .arg(answered ? QStringLiteral("realizada pelo PDV: registrada no histórico.")
                                            : QStringLiteral("ainda aguarda o PDV."));
    QVERIFY(QString::fromLatin1(fileBytes(f->t->paths().logFile)).contains(QString::fromLatin1(textfile::encodeCp1252(linha))));
    if (answered) {
        QVERIFY(f->op.notices.isEmpty());
        QCOMPARE(f->t->history().count(), 1);
    } else {
        QCOMPARE(f->op.notices, QStringList{QStringLiteral("Uma venda da última execução ainda aguarda o PDV (pedido Nº 20).\r\n"
                                                    "Confira no PDV e resolva em Funções, \"Vendas pendentes\".")});
        QCOMPARE(f->t->history().count(), 0);
        QCOMPARE(f->t->exchange().givenUp().size(), 1);
        pdv().answer(id, PdvReply::ok());
        QTRY_COMPARE(f->t->history().count(), 1);
        QCOMPARE(f->op.notices.last(), QStringLiteral("O PDV realizou o pedido Nº 20 depois que a espera foi abandonada."));
    }
    QCOMPARE(f->t->history().vendas()[0].numero, 20);
    QCOMPARE(f->t->history().vendas()[0].total, 30.0);
    QCOMPARE(f->t->counters().NumeroPedido, 21);
    QVERIFY(!QFile::exists(recordFile(id)));
    QVERIFY(!QFile::exists(answerFile(id)));

    // A third start finds nothing to settle and the sale once in the history
    // and once in the journal, at the moment it was sent.
    f->restart();
    QVERIFY(f->t->FormCreate());
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->exchange().givenUp().isEmpty());
    const QDate today = QDate::currentDate();
    QCOMPARE(f->t->journal().summary(today).sales + f->t->journal().summary(today.addDays(-1)).sales, 1);
}

// Two sales whose terminal stopped while each waited, and a record file that
// cannot be read: the next start names both sales in one notice and sets the
// damaged file aside; the supervisor settles each sale on "Vendas pendentes",
// once, with an event in the journal, unless the PDV's answer came first.
void TstSaleFlow::pendingSalesDecided_data()
{
    QTest::addColumn<QString>("first");  // what settles order 20: made, not made, or the PDV's late OK
    QTest::newRow("made") << QStringLiteral("made");
    QTest::newRow("not made") << QStringLiteral("not made");
    QTest::newRow("the answer comes first") << QStringLiteral("answer");
}

void TstSaleFlow::pendingSalesDecided()
{
    QFETCH(QString, first);
    QList<int> ids;
    for (int n : {20, 21}) {
        f->venda({double(n) - 8, 18});
        f->pagar(pagamentos("50:0"));
        f->t->counters().NumeroPedido = n;
        f->op.onWait = [](WaitForm &) {};
        pdv().queue(99, "REALIZAR", PdvReply::silent());
        f->t->checkout().btnFinalizarNotaClick();
        ids.append(f->t->exchange().lastSaleId());
        f->t.reset();
        f->op.onWait = nullptr;
        f->restart();
        QVERIFY(f->t->FormCreate());
    }
    f->t.reset();
    {
        QFile lixo(f->data.paths().data(QStringLiteral("VendaPendente77.txt")));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("VENDA;77;lixo\r\n");
    }
    f->op.notices.clear();
    f->restart();
    QVERIFY(f->t->FormCreate());
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("2 vendas da última execução ainda aguardam o PDV (pedidos Nº 20 "
                                                       "e 21).\r\nConfira no PDV e resolva em Funções, \"Vendas "
                                                       "pendentes\".")});
    QVERIFY(!QFile::exists(f->t->paths().data(QStringLiteral("VendaPendente77.txt"))));
    const QStringList separados = f->t->checkout().damagedPendingFiles();
    QCOMPARE(separados.size(), 1);
    QVERIFY(separados[0].startsWith(QStringLiteral("VendaDanificada-VendaPendente77-")));
    QCOMPARE(fileBytes(f->t->paths().data(separados[0])), QByteArray("VENDA;77;lixo\r\n"));

    // The guard: the supervisor's password, always.
    f->op.notices.clear();
    QVERIFY(!f->t->till().authorizePendingSales());
    f->op.on<SupervisorForm>() = [](SupervisorForm &d) {
        d.sSenha = QStringLiteral("1234");
        return int(mrOk);
    };
    QVERIFY(f->t->till().authorizePendingSales());

    QList<PendingSale> lista = f->t->checkout().pendingSales();
    QCOMPARE(lista.size(), 2);
    QCOMPARE(lista[0].numero, 20);
    QCOMPARE(lista[0].id, ids[0]);
    QCOMPARE(lista[0].total, Money::fromCents(3000));
    QCOMPARE(lista[0].linhas.size(), 2);
    QCOMPARE(lista[1].numero, 21);

    f->op.notices.clear();
    if (first == QLatin1String("answer")) {
        // Answered while the page was open: the answer wins over the decision.
        pdv().answer(ids[0], 99, PdvReply::ok());
        QVERIFY(!f->t->checkout().decidePendingSale(ids[0], false));
        QCOMPARE(f->op.notices, (QStringList{QStringLiteral("O PDV realizou o pedido Nº 20 depois que a espera foi abandonada."),
                                             QStringLiteral("Esta venda já foi resolvida pela resposta do PDV.")}));
    } else {
        QVERIFY(f->t->checkout().decidePendingSale(ids[0], first == QLatin1String("made")));
        QVERIFY(f->op.notices.isEmpty());
        // Decided once: a second tap on a stale row changes nothing.
        QVERIFY(!f->t->checkout().decidePendingSale(ids[0], true));
    }
    QVERIFY(f->t->checkout().decidePendingSale(ids[1], false));
    QVERIFY(f->t->checkout().pendingSales().isEmpty());
    QVERIFY(f->t->exchange().givenUp().isEmpty());
    QVERIFY(!QFile::exists(recordFile(ids[0])));
    QVERIFY(!QFile::exists(recordFile(ids[1])));

    const bool feita = first != QLatin1String("not made");
    QCOMPARE(f->t->history().count(), feita ? 1 : 0);
    if (feita) {
        QCOMPARE(f->t->history().vendas()[0].numero, 20);
        QCOMPARE(f->t->history().vendas()[0].total, 30.0);
        QCOMPARE(f->t->counters().NumeroPedido, 21);
    }
    // The journal: the sale made once; each decision an event.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pendentes"));
    {
        db.setDatabaseName(f->t->journal().path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM vendas")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), feita ? 1 : 0);
        QVERIFY(q.exec(QStringLiteral("SELECT tipo, cupom, valor, razao FROM eventos ORDER BY id")));
        QStringList eventos;
        while (q.next())
            eventos.append(QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                             q.value(2).toString(), q.value(3).toString()));
        QStringList esperados;
        if (first != QLatin1String("answer"))
            esperados.append(QStringLiteral("%1 20 3000 comando %2")
                                 .arg(feita ? QStringLiteral("pendente_realizada") : QStringLiteral("pendente_nao_realizada"))
                                 .arg(ids[0]));
        esperados.append(QStringLiteral("pendente_nao_realizada 21 3100 comando %1").arg(ids[1]));
        QCOMPARE(eventos, esperados);
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pendentes"));
    // Each decision is in the log.
    QVERIFY(f->logText().contains(QStringLiteral("marcada como não realizada pelo supervisor")));

    // The next start has nothing to settle; the damaged file is still named.
    f->op.notices.clear();
    f->restart();
    QVERIFY(f->t->FormCreate());
    QVERIFY(f->op.notices.isEmpty());
    QCOMPARE(f->t->history().count(), feita ? 1 : 0);
    QCOMPARE(f->t->checkout().damagedPendingFiles(), separados);
}

// A late answer that says neither made nor refused, read in the same run or
// at the next start-up: the sale is not made and not dropped; it stays
// pending for the supervisor, and sending it again asks first.
void TstSaleFlow::lateAnswerWithoutOutcome_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("same run") << false;
    QTest::newRow("read at the next start-up") << true;
}

void TstSaleFlow::lateAnswerWithoutOutcome()
{
    QFETCH(bool, restart);
    f->t->config().timeOut = 300;
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 20;
    pdv().queue(99, "REALIZAR", PdvReply::silent());
    f->op.onWaitTimedOut = [](WaitForm &) { return ScriptedOperator::WaitChoice::GiveUp; };
    f->t->checkout().btnFinalizarNotaClick();
    const int id = f->t->exchange().lastSaleId();
    f->op.onWaitTimedOut = nullptr;
    f->op.notices.clear();
    const PdvReply processing = PdvReply::with(QStringLiteral("PROCESSANDO"), QStringLiteral("Aguardando SEFAZ"));
    if (restart) {
        f->t.reset();
        pdv().answer(id, 99, processing);
        f->restart();
        QVERIFY(f->t->FormCreate());
        QCOMPARE(f->op.notices, QStringList{QStringLiteral("Uma venda da última execução ainda aguarda o PDV (pedido Nº "
                                                           "20).\r\nConfira no PDV e resolva em Funções, \"Vendas "
                                                           "pendentes\".")});
    } else {
        pdv().answer(id, processing);
        QTRY_VERIFY(f->t->exchange().givenUp().isEmpty());
        QCOMPARE(f->op.notices, QStringList{QStringLiteral("O PDV respondeu o pedido Nº 20 sem dizer se foi realizado.\r\n"
                                                           "Confira no PDV e resolva em Funções, \"Vendas pendentes\".")});
        // Still on screen as sent: sending it again asks first.
        QCOMPARE(f->t->sale().phase, SalePhase::GivenUp);
        f->op.confirmAnswers = {mrNo};
        f->t->checkout().btnFinalizarNotaClick();
        QVERIFY(f->op.confirmations.last().startsWith(QStringLiteral("Esta venda já foi enviada ao PDV")));
    }
    QCOMPARE(f->t->history().count(), 0);
    QVERIFY(QFile::exists(recordFile(id)));
    QVERIFY(!QFile::exists(answerFile(id)));
    const QList<PendingSale> pending = f->t->checkout().pendingSales();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending[0].id, id);
    QCOMPARE(pending[0].numero, 20);
    QVERIFY(f->t->checkout().decidePendingSale(id, true));
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(!QFile::exists(recordFile(id)));
    int sent = 0;
    for (const PdvCommand &c : pdv().commandFiles())
        sent += c.tipo == 99 ? 1 : 0;
    QCOMPARE(sent, 1);
}

// The earlier sending's late "OK" ends the sale while its sending again
// waits; the second one's own "OK" follows: the operator is told the PDV
// made the one order twice, with both numbers.
void TstSaleFlow::madeTwiceTold()
{
    f->t->config().timeOut = 300;
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->counters().NumeroPedido = 20;
    pdv().queue(99, "REALIZAR", PdvReply::silent());
    pdv().queue(99, "REALIZAR", PdvReply::ok().later(300));
    int first = 0;
    f->op.onWaitTimedOut = [&](WaitForm &) {
        first = f->t->exchange().lastSaleId();
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    f->t->checkout().btnFinalizarNotaClick();
    f->op.onWaitTimedOut = nullptr;
    pdv().onCommand = [&](const PdvCommand &c) {
        if (c.tipo == 99 && c.id != first)
            pdv().answer(first, PdvReply::ok());
    };
    f->t->checkout().btnFinalizarNotaClick();  // asked, and sent again
    QTRY_COMPARE(f->t->history().count(), 2);
    QCOMPARE(f->op.notices,
             (QStringList{QStringLiteral("O PDV realizou o pedido Nº 20 depois que a espera foi abandonada.\r\n"
                                         "A mesma venda foi enviada de novo: confira o segundo cupom no PDV.\r\n"
                                         "Valor total: R$30,00\r\nTroco: R$ 20,00"),
                          QStringLiteral("O PDV fez a mesma venda duas vezes: pedidos Nº 20 e Nº 21. Cancele um dos "
                                         "cupons no PDV.")}));
    QCOMPARE(f->t->history().vendas()[0].numero, 20);
    QCOMPARE(f->t->history().vendas()[1].numero, 21);
    QVERIFY(f->t->exchange().saleRecords().all().isEmpty());
}

// A withdrawal, a supply or a receipt cancellation given up: its record
// stays until the outcome. A late answer settles it in the same run or at the
// next start-up; without one, the start-up names it and the supervisor
// settles it on "Vendas pendentes". The day counts it once, with the amount
// it had when it went: the last receipt is the sale of 30,00 made before it,
// not the one of 12,00 made while it waited.
void TstSaleFlow::lateCashOperation_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("when");     // "late", "at start-up", "supervisor"
    QTest::addColumn<QString>("outcome");  // the PDV's answer, or the supervisor's "made" / "not made"
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<qint64>("amount");    // in the day; -1: not there
    const QString resolve = QStringLiteral("\r\nConfira no PDV e resolva em Funções, \"Vendas pendentes\".");
    QTest::newRow("withdrawal, late OK")
        << 9 << "50;Troco;" << "late" << "OK"
        << QStringList{QStringLiteral("O PDV realizou a sangria de R$ 50,00 depois que a espera foi abandonada.")}
        << qint64(5000);
    QTest::newRow("supply, late ERRO")
        << 10 << "80;Fundo;" << "late" << "ERRO"
        << QStringList{QStringLiteral("O PDV recusou o suprimento de R$ 80,00 depois que a espera foi abandonada:\r\n"
                                      "Caixa fechado")}
        << qint64(-1);
    QTest::newRow("last receipt, late OK after a newer sale")
        << 4 << "" << "late" << "OK"
        << QStringList{QStringLiteral("O PDV realizou o cancelamento do último cupom depois que a espera foi abandonada.")}
        << qint64(3000);
    QTest::newRow("withdrawal, OK read at start-up") << 9 << "50;Troco;" << "at start-up" << "OK"
                                                     << QStringList{QStringLiteral("O PDV realizou a sangria de R$ 50,00 "
                                                                                   "na execução anterior.")}
                                                     << qint64(5000);
    QTest::newRow("receipt by number, ERRO read at start-up")
        << 11 << "123" << "at start-up" << "ERRO"
        << QStringList{QStringLiteral("O PDV recusou o cancelamento do cupom 123 na execução anterior:\r\nCaixa fechado")}
        << qint64(-1);
    QTest::newRow("last receipt, no answer, made")
        << 4 << "" << "supervisor" << "made"
        << QStringList{QStringLiteral("Uma operação de caixa da última execução ainda aguarda o PDV (Cancelamento do "
                                      "último cupom de R$ 30,00).")
                       + resolve}
        << qint64(3000);
    QTest::newRow("supply, no answer, not made")
        << 10 << "80;Fundo;" << "supervisor" << "not made"
        << QStringList{QStringLiteral("Uma operação de caixa da última execução ainda aguarda o PDV (Suprimento de "
                                      "R$ 80,00).")
                       + resolve}
        << qint64(-1);
}

void TstSaleFlow::lateCashOperation()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, when);
    QFETCH(QString, outcome);
    QFETCH(QStringList, notices);
    QFETCH(qint64, amount);
    f->t->config().timeOut = 300;
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f->t->history().count(), 1);

    pdv().queue(type, PdvReply::silent());
    f->op.onWaitTimedOut = [](WaitForm &) { return ScriptedOperator::WaitChoice::GiveUp; };
    f->t->exchange().EnviarComando(type, text);
    f->op.onWaitTimedOut = nullptr;
    QCOMPARE(f->t->exchange().givenUp().size(), 1);
    const int id = f->t->exchange().givenUp().at(0).id;
    const QString record = f->t->exchange().cashRecords().fileName(id);
    QVERIFY(QFile::exists(record));
    // A newer sale while the PDV has it.
    f->venda({12});
    f->pagar(pagamentos("12:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f->t->history().count(), 2);
    f->op.notices.clear();

    const PdvReply reply = outcome == QLatin1String("ERRO") ? PdvReply::erro(QStringLiteral("Caixa fechado")) : PdvReply::ok();
    if (when == QLatin1String("late")) {
        pdv().answer(id, reply);
        QTRY_VERIFY(f->t->exchange().givenUp().isEmpty());
    } else {
        f->t.reset();
        if (when == QLatin1String("at start-up"))
            pdv().answer(id, type, reply);
        f->restart();
        QVERIFY(f->t->FormCreate());
    }
    QCOMPARE(f->op.notices, notices);
    if (when == QLatin1String("supervisor")) {
        QVERIFY(QFile::exists(record));
        const QList<PendingSale> pending = f->t->checkout().pendingSales();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending[0].id, id);
        QCOMPARE(pending[0].comando, type);
        QVERIFY(f->t->checkout().decidePendingSale(id, outcome == QLatin1String("made")));
        QVERIFY(!f->t->checkout().decidePendingSale(id, true));  // once
    }
    QVERIFY(!QFile::exists(record));
    QVERIFY(f->t->checkout().pendingSales().isEmpty());

    const DaySummary d = f->t->journal().summary(f->t->clock().date());
    const int count = amount >= 0 ? 1 : 0;
    switch (type) {
    case 9:
        QCOMPARE(d.withdrawals, count);
        QCOMPARE(d.withdrawnAmount, Money::fromCents(qMax<qint64>(0, amount)));
        break;
    case 10:
        QCOMPARE(d.supplies, count);
        QCOMPARE(d.suppliedAmount, Money::fromCents(qMax<qint64>(0, amount)));
        break;
    default:
        QCOMPARE(d.cancellations, count);
        QCOMPARE(d.cancelledAmount, Money::fromCents(qMax<qint64>(0, amount)));
        break;
    }
    // The next start finds nothing left.
    f->op.notices.clear();
    f->restart();
    QVERIFY(f->t->FormCreate());
    QVERIFY(f->op.notices.isEmpty());
    QVERIFY(f->t->exchange().givenUp().isEmpty());
}

QTEST_GUILESS_MAIN(TstSaleFlow)
#include "tst_saleflow.moc"
