// The sales journal: what a made sale and a confirmed till event leave in it,
// the figures of a day worked out by hand, the CSV export, and a journal that
// cannot be used never standing in the way of a sale.
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/journal.h"
#include "pdv/history.h"
#include "pdv/outbox.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/journalfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <thread>

using namespace quorbit;

namespace {

// A second connection to a journal file, as another program would open it.
struct Reader {
    // The object's address makes the connection name, so two Readers alive at the same time hold
    // separate connections in Qt's global list.
    QString name;
    explicit Reader(const QString &path) : name(QStringLiteral("leitor-%1").arg(quintptr(this)))
    {
        // The local handle goes away at the end of the constructor, but the connection stays
        // registered under its name and db() finds it again. SQLite creates a file that does not
        // exist yet, which the tests building an older or newer journal by hand rely on.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    // The handle used for closing is a temporary that is gone before removeDatabase runs; Qt warns
    // and breaks queries when a connection is removed while still in use. For the same reason a
    // QSqlQuery made on db() must be destroyed before its Reader, so declare it after the Reader
    // in the same or an inner scope.
    ~Reader()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // The false keeps Qt from trying to open a closed connection behind the caller's back.
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    // Rows come back as lists of values in column order. SQL that fails gives the same empty list
    // as a query without rows, so a typing error in a query shows up as a mismatch with the
    // expected rows, not as an SQL error.
    QList<QVariantList> rows(const QString &sql) const
    {
        QSqlQuery q(db());
        QList<QVariantList> out;
        if (!q.exec(sql))
            return out;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }
};

// The read's result is not checked here: a log that cannot be read fails the caller's search for
// its text.
QString logText(const Terminal &t)
{
    QByteArray bytes;
    textfile::readBytes(t.paths().logFile, &bytes);
    return textfile::decode(bytes);
}

// A notice counts once however often the text occurs in it, so the result is the number of times
// the operator was interrupted about it.
int noticesAbout(const ScriptedOperator &op, const QString &text)
{
    int n = 0;
    for (const QString &m : op.notices)
        n += m.contains(text) ? 1 : 0;
    return n;
}

// The expected export of the fixture day, compared byte by byte: UTF-8 mark first, CRLF line ends,
// semicolons, decimal commas. The blocks check one another. Methods (52,00 + 33,00 + 20,00 + 13,00
// + 10,50) and hours both add up to the net 128,50; products and sizes add up to the gross 124,00.
// The sales per method add up to 8, not 6, because two sales were split between two methods. Hours
// without a sale have no line.
const char kCsvDia[] =
    "\xEF\xBB\xBF"
    "Resumo do Dia;05/01/2026\r\n"
    "\r\n"
    "Indicador;Valor\r\n"
    "Vendas;6\r\n"
    "Bruto;124,00\r\n"
    "Descontos;3,50\r\n"
    "Acréscimos;3,00\r\n"
    "Taxas de entrega;5,00\r\n"
    "Líquido;128,50\r\n"
    "Ticket médio;21,42\r\n"
    "Batidos vendidos;9\r\n"
    "Troco dado;14,00\r\n"
    "Desconto promocional;1,50\r\n"
    "Cupons cancelados;1\r\n"
    "Valor cancelado;20,00\r\n"
    "Sangrias;1\r\n"
    "Valor das sangrias;30,00\r\n"
    "Suprimentos;1\r\n"
    "Valor dos suprimentos;50,00\r\n"
    "\r\n"
    "Forma de pagamento;Vendas;Valor\r\n"
    "Dinheiro;3;52,00\r\n"
    "Cartão Débito;2;33,00\r\n"
    "Master Crédito;1;20,00\r\n"
    "Cheque;1;13,00\r\n"
    "Visa Crédito;1;10,50\r\n"
    "\r\n"
    "Hora;Vendas;Valor\r\n"
    "00h;1;6,00\r\n"
    "08h;1;41,00\r\n"
    "09h;1;13,00\r\n"
    "12h;2;48,50\r\n"
    "19h;1;20,00\r\n"
    "\r\n"
    "Produto;Código;Unidades;Valor\r\n"
    "Mix Tropical;CSB001;4;51,00\r\n"
    "Funcional;CSB006;2;34,00\r\n"
    "Milkshake;CSB023;2;33,00\r\n"
    "Água de Coco;CSB049;1;6,00\r\n"
    "\r\n"
    "Tamanho;Unidades;Valor\r\n"
    "Médio;5;57,00\r\n"
    "Grande;4;67,00\r\n";

}  // namespace

// The slots share no members; each builds its own terminal or temporary folder, so they can run
// alone or in any order. Those with a TerminalFixture go through the terminal's checkout or
// commands, those with a QTemporaryDir drive Journal directly, and most then look at the file
// itself through a Reader, past the class under test.
class TstJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixtureDay();
    void fixtureDayCsvAndExport();
    void saleRecordedOnceWithItsPayments();
    void figuresAgreeToTheCent();
    void eventsOnlyWhenAnsweredOk();
    void unusableJournal_data();
    void unusableJournal();
    void schemaVersion();
    void deliveryColumnAdded();
    void lineWithoutTexts();
    void outboxNumbersEveryEvent();
    void outboxOfAnOlderJournal();
    void customerStaysOnTheTerminal_data();
    void customerStaysOnTheTerminal();
    void setAsideJournalRead_data();
    void setAsideJournalRead();
    void writesWhileTheUploaderWrites();
};

// Figures of 05/01/2026, by hand:
//  00:02 #100 Água de Coco M 6,00; Dinheiro 6,00
//  08:15 #101 Mix Tropical M 12,00 x2 + Funcional G 17,00 = 41,00; Dinheiro 50,00, change 9,00
//  09:40 #102 Milkshake M 15,00, discount 2,00 = 13,00; Cheque 13,00
//  12:05 #103 Mix Tropical M 12,00 with a promotional 1,50 = 10,50; Visa Crédito 10,50 (CPF only)
//  12:30 #104 Funcional G 17,00 + Milkshake G 18,00, surcharge 3,00 = 38,00; Master 20,00 + Débito 18,00
//  19:10 #105 Mix Tropical G 15,00 + delivery 5,00 = 20,00; Dinheiro 10,00 + Débito 15,00, change 5,00
//  07:55 supply 50,00; 19:20 last receipt cancelled (#105, 20,00); 20:00 withdrawal 30,00
//  06/01 00:05 #106 Milkshake M 15,00: the next day.
// Gross 124,00 - discounts 3,50 + surcharges 3,00 + delivery 5,00 = net 128,50 over 6 sales
// (ticket 21,42); cash 6 + (50 - 9) + (10 - 5) = 52,00.
void TstJournal::fixtureDay()
{
    TerminalFixture f;
    RecordFixtureDay(*f.t);
    // Six sales of the day plus the one after midnight: the history is not split by day, the
    // summary below is.
    QCOMPARE(f.t->history().count(), 7);  // the history got every sale as well

    const DaySummary s = f.t->journal().summary(FixtureDay());
    QVERIFY(s.available);
    QVERIFY(!s.beforeJournal);
    QCOMPARE(s.sales, 6);
    QCOMPARE(s.gross, Money::fromCents(12400));
    // The 2,00 given on #102 and the promotional 1,50 on #103. The promotional figure checked
    // further down is a part of this sum, not an amount on top of it.
    QCOMPARE(s.discounts, Money::fromCents(350));
    QCOMPARE(s.surcharges, Money::fromCents(300));
    QCOMPARE(s.deliveryFees, Money::fromCents(500));
    QCOMPARE(s.net, Money::fromCents(12850));
    QCOMPARE(s.averageTicket, Money::fromCents(2142));
    QCOMPARE(s.units, 9);
    // 9,00 on #101 and 5,00 on #105.
    QCOMPARE(s.change, Money::fromCents(1400));
    QCOMPARE(s.promotional, Money::fromCents(150));
    // A cancellation is counted beside the sales and not taken out of them: #105 is still among
    // the 6 sales and its 20,00 is still in the net.
    QCOMPARE(s.cancellations, 1);
    QCOMPARE(s.cancelledAmount, Money::fromCents(2000));
    QCOMPARE(s.withdrawals, 1);
    QCOMPARE(s.withdrawnAmount, Money::fromCents(3000));
    QCOMPARE(s.supplies, 1);
    QCOMPARE(s.suppliedAmount, Money::fromCents(5000));

    // Each row is folded into one string, so a failing comparison prints name, count and cents
    // together. Cash is counted after change: 600 + 4100 + 500 = 5200.
    QStringList formas;
    for (const auto &fm : s.methods)
        formas << QStringLiteral("%1 %2 %3").arg(fm.name).arg(fm.sales).arg(fm.amount.cents());
    QCOMPARE(formas, QStringList({"Dinheiro 3 5200", "Cartão Débito 2 3300", "Master Crédito 1 2000",
                                  "Cheque 1 1300", "Visa Crédito 1 1050"}));
    // The summary also holds hours without sales; they are filtered out here to keep the expected
    // list short. The position in s.hours is the hour itself, as hours[0] below relies on.
    QStringList horas;
    for (const auto &h : s.hours)
        if (h.sales)
            horas << QStringLiteral("%1h %2 %3").arg(h.hour).arg(h.sales).arg(h.amount.cents());
    QCOMPARE(horas, QStringList({"0h 1 600", "8h 1 4100", "9h 1 1300", "12h 2 4850", "19h 1 2000"}));
    QStringList top;
    for (const auto &p : s.top)
        top << QStringLiteral("%1 %2 %3").arg(p.code).arg(p.units).arg(p.amount.cents());
    // The order is part of the check: CSB006 and CSB023 both sold 2 units, and 34,00 stands before
    // 33,00.
    QCOMPARE(top, QStringList({"CSB001 4 5100", "CSB006 2 3400", "CSB023 2 3300", "CSB049 1 600"}));
    // Sizes count the lines at their own price, before discount, surcharge and delivery fee, so
    // 57,00 + 67,00 gives the gross 124,00 and not the net.
    QCOMPARE(s.mediumUnits, 5);
    QCOMPARE(s.mediumAmount, Money::fromCents(5700));
    QCOMPARE(s.largeUnits, 4);
    QCOMPARE(s.largeAmount, Money::fromCents(6700));

    // The sale just after midnight belongs to the next day, at hour 0.
    const DaySummary seguinte = f.t->journal().summary(FixtureDay().addDays(1));
    QCOMPARE(seguinte.sales, 1);
    QCOMPARE(seguinte.hours[0].sales, 1);
    QCOMPARE(seguinte.net, Money::fromCents(1500));
    // The cancellation made at 19:20 stays with the day it was made on.
    QCOMPARE(seguinte.cancellations, 0);

    // The day before the journal began says so.
    const DaySummary antes = f.t->journal().summary(FixtureDay().addDays(-1));
    // This flag tells a day without records from a day without sales, since sales is 0 in both.
    QVERIFY(antes.beforeJournal);
    QCOMPARE(antes.journalStart, FixtureDay());
    QCOMPARE(antes.sales, 0);
}

// The CSV is checked twice against the same text, once as summaryCsv returns it and once as read
// back from disk, so a change made by the file writing would show.
void TstJournal::fixtureDayCsvAndExport()
{
    TerminalFixture f;
    RecordFixtureDay(*f.t);
    const DaySummary s = f.t->journal().summary(FixtureDay());
    const QByteArray esperado(kCsvDia);
    QCOMPARE(summaryCsv(s), esperado);

    // Recording the day may have left notices of its own; after the clearing, the export's notice
    // must be the only one in the list.
    f.op.notices.clear();
    const QString path = exportDaySummary(*f.t, s);
    QCOMPARE(path, f.t->paths().dataDir + QStringLiteral("Relatorios/Resumo-2026-01-05.csv"));
    QFile file(path);
    // Opened without the Text flag, so CRLF is not turned into LF on Windows and the comparison
    // stays exact.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), esperado);
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Resumo do dia exportado para:\r\n") + QDir::toNativeSeparators(path)});
}

void TstJournal::saleRecordedOnceWithItsPayments()
{
    // The sale goes all the way through btnFinalizarNotaClick here, without the test handing an
    // answer to settleSaleAnswer as unusableJournal does.
    TerminalFixture f(QStringList{QStringLiteral("modoTeste=1")});
    // A fixed clock makes the stored day and time exact, and lets the repeated sale below carry
    // the very same moment.
    f.t->setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(15, 30, 12)); });
    f.venda({12, 18});
    // Each pair is an amount and the position of the payment method, not its kind: position 4 is
    // Cartão Débito, whose tipo in the rows below is 3. The sale is 12 + 18 = 30,00, the payments
    // 35,00, so 5,00 goes back as change.
    f.pagar(pagamentos("10:0,10:1,15:4"));
    f.t->sale().iCodCliente = 2;
    f.t->counters().NumeroPedido = 40;
    f.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f.t->history().count(), 1);
    QVERIFY(f.t->sale().ListaPedidos.isEmpty());

    Reader r(Journal::defaultFile(f.t->paths().dataDir));
    // Amounts are whole cents, 3500 paid less 500 change giving the total of 3000. The Reader can
    // look while the terminal still has the journal open.
    QCOMPARE(r.rows(QStringLiteral("SELECT dia, hora, numero, bruto, total, pago, troco, cliente_codigo FROM vendas")),
             (QList<QVariantList>{{QStringLiteral("2026-03-02"), QStringLiteral("15:30:12"), 40, 3000, 3000, 3500, 500, 2}}));
    // The change comes off the cash: valor keeps the 1000 handed over, liquido the 500 that
    // stayed. The liquido column then adds up to the sale's total, 500 + 1000 + 1500 = 3000.
    QCOMPARE(r.rows(QStringLiteral("SELECT forma, tipo, valor, liquido FROM pagamentos ORDER BY ordem")),
             (QList<QVariantList>{{QStringLiteral("Dinheiro"), 0, 1000, 500},
                                  {QStringLiteral("Cheque"), 1, 1000, 1000},
                                  {QStringLiteral("Cartão Débito"), 3, 1500, 1500}}));
    // Two lines of the same product are stored as two rows with their own prices; grouping is left
    // to the summary.
    QCOMPARE(r.rows(QStringLiteral("SELECT codigo, classe, nome, tamanho, valor FROM itens ORDER BY ordem")),
             (QList<QVariantList>{{QStringLiteral("CSB001"), 1, QStringLiteral("Mix Tropical"), QStringLiteral("M"), 1200},
                                  {QStringLiteral("CSB001"), 1, QStringLiteral("Mix Tropical"), QStringLiteral("M"), 1800}}));
    // The write-ahead mode is stored in the database file, so a second connection sees it too. It
    // is what lets others read while the terminal writes.
    QCOMPARE(r.rows(QStringLiteral("PRAGMA journal_mode")), (QList<QVariantList>{{QStringLiteral("wal")}}));

    // The same sale settled again (its write-ahead record outlived the
    // history write when the terminal stopped) stays one sale.
    SaleSnapshot again;
    // Only the sale's figures and its moment are filled in, no lines and no payments, so
    // recognising the repeat cannot depend on those.
    again.venda = HistorySale{40, R(30), R(35), Money(), Money()};
    again.quando = QDateTime(QDate(2026, 3, 2), QTime(15, 30, 12));
    // A repeat is answered with success: the caller's sale is in the journal, and nothing is left
    // for it to try again.
    QVERIFY(f.t->journal().recordSale(JournalSaleOf(*f.t, again)));
    QCOMPARE(r.rows(QStringLiteral("SELECT count(*) FROM vendas")), (QList<QVariantList>{{1}}));
}

// 25 % of a snack of 7,90 is 1,975: the discount is rounded once, to 1,98,
// and every figure follows from it. The screen, the sale document, the
// history and the journal all say total 16,92 (gross 18,90); the journal's
// net is its gross less the discount to the cent.
void TstJournal::figuresAgreeToTheCent()
{
    // The sale is 11,00 + 7,90 = 18,90. A quarter of the second line is 1,975, rounded to 1,98,
    // leaving 16,92; 20,00 in cash gives 3,08 back. Each check below meets one of these figures in
    // another place.
    TerminalFixture f(QStringList{QStringLiteral("modoTeste=1"), QStringLiteral("promo2=1")});
    f.t->setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    SaleState &s = f.t->sale();
    s.ListaPedidos = {orderLine(QStringLiteral("CSB001"), 1, QStringLiteral("G"), 11.0),
                      orderLine(QStringLiteral("CSB090"), 8, QStringLiteral("X"), 7.90)};
    // Opening the checkout comes before the discount is read and before the payment, so the amount
    // to pay is already the reduced one.
    f.t->checkout().btnFinalizarNotaAuxClick();
    QCOMPARE(s.DescontoNota, 1.98);
    QCOMPARE(s.TotalNota(), 16.92);
    // The panel shows reais and cents as two texts, so both halves are checked.
    QCOMPARE(f.t->order().view().valorReais, QStringLiteral("16"));
    QCOMPARE(f.t->order().view().valorCentavos, QStringLiteral("92"));
    f.pagar(pagamentos("20:0"));
    f.t->counters().NumeroPedido = 7;
    f.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f.t->history().count(), 1);
    QCOMPARE(f.t->checkout().lastNotice().change, std::optional<Money>(R(3.08)));

    QByteArray bytes;
    // The sale document is found by the id of the last sale sent, not by the sale's number 7.
    QVERIFY(textfile::readBytes(f.t->paths().command(QStringLiteral("ENV%1.xml").arg(f.t->exchange().lastSaleId())), &bytes));
    const QString env = QString::fromUtf8(bytes);
    QVERIFY2(env.contains(QLatin1String("<Desconto>1,98</Desconto>")), qPrintable(env));
    const HistorySale &h = f.t->history().vendas().first();
    QCOMPARE(h.total, 16.92);
    QCOMPARE(h.desconto, 1.98);
    // In this history line the total 16,92 is followed by the change 3,08 and the discount 1,98.
    QVERIFY(f.historyText().contains(QLatin1String("7;16,92;3,08;1,98;0,00;2;")));
    Reader r(Journal::defaultFile(f.t->paths().dataDir));
    // The same 198 stands in desconto and in promocional because the whole discount is
    // promotional. It is taken off once: 1890 - 198 = 1692.
    QCOMPARE(r.rows(QStringLiteral("SELECT bruto, desconto, promocional, acrescimo, entrega, total, troco FROM vendas")),
             (QList<QVariantList>{{1890, 198, 198, 0, 0, 1692, 308}}));
    const DaySummary d = f.t->journal().summary(QDate(2026, 3, 2));
    // The rule of every summary in whole cents, which rounding the discount separately in two
    // places would break by a cent.
    QCOMPARE(d.net, d.gross - d.discounts + d.surcharges + d.deliveryFees);
    QCOMPARE(d.net, Money::fromCents(1692));
}

void TstJournal::eventsOnlyWhenAnsweredOk()
{
    TerminalFixture f;
    f.t->setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(18, 0)); });
    // Refusal depends on the text alone, so the refused withdrawal has the same command number as
    // the accepted one and differs from it only by the answer.
    f.pdv().rule = [](const PdvCommand &c) {
        if (c.texto.startsWith(QLatin1String("99,9")))
            return PdvReply::erro(QStringLiteral("Caixa fechado"));
        return PdvReply::ok();
    };
    f.ex().EnviarComando(10, QStringLiteral("100;Fundo de troco;"));
    // The reason itself holds a semicolon. The text is cut at the first one for the amount, and
    // the closing one is dropped, leaving "Almoço; funcionário". The amount with one decimal,
    // 25,5, becomes 2550 cents.
    f.ex().EnviarComando(9, QStringLiteral("25,5;Almoço; funcionário;"));
    f.ex().EnviarComando(9, QStringLiteral("99,9;recusada;"));
    f.ex().EnviarComando(11, QStringLiteral("3456"));
    // Answered OK like the others, but command 0 is no supply, withdrawal or cancellation, so it
    // must leave nothing.
    f.ex().EnviarComando(0, QString());
    Reader r(Journal::defaultFile(f.t->paths().dataDir));
    // A cancellation has no amount and stores NULL; IFNULL turns it into -1 so it cannot be
    // mistaken for an event of 0 cents.
    QCOMPARE(r.rows(QStringLiteral("SELECT tipo, comando, cupom, IFNULL(valor, -1), razao FROM eventos ORDER BY id")),
             (QList<QVariantList>{
                 {QStringLiteral("suprimento"), 10, QString(), 10000, QStringLiteral("Fundo de troco")},
                 {QStringLiteral("sangria"), 9, QString(), 2550, QStringLiteral("Almoço; funcionário")},
                 {QStringLiteral("cancelamento"), 11, QStringLiteral("3456"), -1, QString()}}));
}

// Each row puts a different obstacle in the way of Diario.db; unusableJournal picks the set-up by
// the short name in caso.
void TstJournal::unusableJournal_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");  // the notice's last line: the operator's sentence, never the driver's text
    QTest::newRow("uma pasta no lugar do arquivo")
        << "pasta" << "O arquivo Diario.db não pôde ser usado: há uma pasta com o nome do arquivo.";
    QTest::newRow("pasta somente leitura")
        << "somente-leitura" << "O arquivo Diario.db não pôde ser usado: a pasta de dados não permite gravação.";
    // The reason stays empty because this case ends before notices are compared: the journal
    // recovers by itself and the operator is told nothing.
    QTest::newRow("arquivo danificado") << "danificado" << "";
    // The notice names sale 70, the first of the two made; sale 71 meets the same lock and goes to
    // the log without a second notice.
    QTest::newRow("bloqueado por outro programa")
        << "bloqueado" << "A venda 70 não foi registrada no diário: o arquivo está em uso por outro programa.";
    QTest::newRow("gravado por uma versão mais nova, sem WAL")
        << "mais-nova"
        << "O arquivo Diario.db não pôde ser usado: foi gravado por uma versão mais nova do programa e fica como está.";
}

// The obstacle is set up first, then two sales are made and checked alike for all cases, and only
// then do the cases part. A damaged file is replaced, a newer one is left alone, and the other
// obstacles are removed so that a third sale can show the journal coming back.
void TstJournal::unusableJournal()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    TerminalFixture f;
    const QString path = Journal::defaultFile(f.t->paths().dataDir);
    // 6000 bytes, far more than the 100-byte header SQLite reads first, so the file is refused for
    // its content and not for being short or empty.
    const QByteArray lixo = QByteArray("isto não é um banco de dados").repeated(200);
    // Declared out here so that the other program's connection, and with it the lock, lasts
    // through both sales.
    std::unique_ptr<Reader> outro;
    QByteArray novo;  // the bytes of the newer program's journal
    if (caso == QLatin1String("pasta")) {
        // mkpath makes Diario.db itself a folder, so no file of that name can be opened or
        // created.
        QVERIFY(QDir().mkpath(path));
    } else if (caso == QLatin1String("somente-leitura")) {
        QFile::setPermissions(f.t->paths().dataDir, QFile::ReadOwner | QFile::ExeOwner);
        // Permissions do not stop the root user, so a trial file shows whether the folder really
        // refuses writing. dataDir ends in a separator, which puts the trial file "x" inside it.
        if (QFileInfo(f.t->paths().dataDir).isWritable() && QFile(f.t->paths().dataDir + "x").open(QIODevice::WriteOnly)) {
            QFile::remove(f.t->paths().dataDir + "x");
            // QSKIP leaves the function at once, so the permission must be given back first or the
            // temporary folder could not be emptied.
            QFile::setPermissions(f.t->paths().dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders (root)");
        }
    } else if (caso == QLatin1String("danificado")) {
        QVERIFY(textfile::writeAtomic(path, lixo));
    } else if (caso == QLatin1String("mais-nova")) {
        {
            // The inner block closes the connection before the bytes are taken below; what is
            // compared later is a finished file that nobody holds open.
            Reader r(path);  // a rollback journal, SQLite's default
            QSqlQuery q(r.db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE esquema(versao INTEGER NOT NULL)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO esquema(versao) VALUES(99)")));
            // The table has the known name but other columns, so any attempt to use this file as a
            // present-day journal would fail or alter it.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE vendas(id INTEGER PRIMARY KEY, outra_coluna TEXT)")));
        }
        QVERIFY(textfile::readBytes(path, &novo));
    } else {
        // Another program holds the journal with a write transaction open.
        QVERIFY(f.t->journal().open());
        outro = std::make_unique<Reader>(path);
        QSqlQuery q(outro->db());
        // The transaction belongs to the connection, not to the query, so it outlives q and holds
        // until the ROLLBACK further down. In write-ahead mode it keeps other writers out but not
        // readers.
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    // Two sales: both made, in the history, the sale cleared each time.
    f.t->counters().NumeroPedido = 70;
    for (int i = 0; i < 2; ++i) {
        f.venda({12});
        f.pagar(pagamentos("12:0"));
        // The accepted answer is handed straight to the checkout, so the step that records the
        // sale runs without an exchange with the PDV.
        f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("OK"), QString()});
        QVERIFY(f.t->sale().ListaPedidos.isEmpty());
    }
    QCOMPARE(f.t->history().count(), 2);
    // 70 + 2: the number moves on even when the journal could not take the sale, so no two sales
    // share one.
    QCOMPARE(f.t->counters().NumeroPedido, 72);
    if (caso != QLatin1String("somente-leitura"))  // there the history file cannot be written either
        QVERIFY(f.historyText().contains(QLatin1String("\r\n71;12,00;")));
    // Given back before the checks, because the third sale needs a folder it can write to, and so
    // does the clean-up of the temporary one.
    QFile::setPermissions(f.t->paths().dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (caso == QLatin1String("danificado")) {
        // Kept aside whole, a new journal started, nothing for the operator to do.
        const QStringList aside = QDir(f.t->paths().dataDir).entryList({QStringLiteral("Diario-danificado-*.db")});
        // Exactly one: the second sale finds the new journal in good order and sets nothing aside.
        QCOMPARE(aside.size(), 1);
        QFile old(f.t->paths().dataDir + aside.first());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), lixo);
        QVERIFY(logText(*f.t).contains(QStringLiteral("renomeado para")));
        QCOMPARE(noticesAbout(f.op, QStringLiteral("Diário de vendas")), 0);
        // Both sales are there, so the one that ran into the damage was written to the new journal
        // as well and not lost in the change.
        QCOMPARE(f.t->journal().summary(f.t->clock().date()).sales, 2);
        return;
    }
    // Reported once, in the operator's words, logged for each sale.
    const QStringList avisos = f.op.notices.filter(QStringLiteral("Diário de vendas indisponível"));
    QCOMPARE(avisos.size(), 1);
    // The notice has several lines parted by CRLF, and the reason is the last of them.
    QCOMPARE(avisos.first().split(QStringLiteral("\r\n")).last(), motivo);
    // At least one log line for each of the two sales, although the operator saw a single notice.
    QCOMPARE(logText(*f.t).count(QStringLiteral("Diário de vendas: ")) >= 2, true);
    if (caso == QLatin1String("mais-nova")) {
        // Left alone: the same bytes, still a rollback journal.
        QByteArray agora;
        QVERIFY(textfile::readBytes(path, &agora));
        QCOMPARE(agora, novo);
        // A -wal file would mean that the journal had been switched to write-ahead mode, which
        // changes the file's header even if no table is touched.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(logText(*f.t).contains(QStringLiteral("versão mais nova do programa (esquema 99)")));
        return;
    }
    if (outro) {
        // The query is a temporary, so it is gone before reset() closes and removes the
        // connection.
        QSqlQuery(outro->db()).exec(QStringLiteral("ROLLBACK"));
        outro.reset();
    }
    // Once the journal can be used again, the next sale goes in.
    if (caso == QLatin1String("pasta"))
        QVERIFY(QDir(path).removeRecursively());
    // A failure is not final: the next sale tries the journal again. The summary counts 1 and not
    // 3, as sales 70 and 71 stay in the history only and are not added afterwards.
    f.venda({9});
    f.pagar(pagamentos("9:0"));
    f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("OK"), QString()});
    QCOMPARE(f.t->journal().summary(f.t->clock().date()).sales, 1);
    // Still the one notice from before; the recovery brings no further one.
    QCOMPARE(noticesAbout(f.op, QStringLiteral("Diário de vendas indisponível")), 1);
}

// One file is taken through three states: version table without a row, the current schema, and
// version 99. Each connection sits in its own block so that it is closed before the next one opens
// the file.
void TstJournal::schemaVersion()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    {
        // A journal of version 0: only the version table, no row.
        Reader r(path);
        QSqlQuery(r.db()).exec(QStringLiteral("CREATE TABLE esquema(versao INTEGER NOT NULL)"));
    }
    {
        Journal j(path, {}, {});
        // The moment given to open() becomes the first day of a journal that has none yet; the
        // summaries use that day to tell whether a date lies before the journal.
        QVERIFY(j.open(QDateTime(QDate(2026, 2, 1), QTime(9, 0))));
        QCOMPARE(j.schemaVersion(), Journal::SchemaVersion);
        QCOMPARE(j.firstDay(), QDate(2026, 2, 1));
    }
    {
        // Written by a newer program: left alone and reported.
        Reader r(path);
        QSqlQuery(r.db()).exec(QStringLiteral("UPDATE esquema SET versao = 99"));
    }
    QStringList notices;
    // The last argument receives what the operator is told; the tests that do not watch it pass an
    // empty one.
    Journal j(path, {}, [&](const QString &m) { notices << m; });
    QVERIFY(!j.open());
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains(QStringLiteral("versão mais nova")));
    QVERIFY(QFile::exists(path));
    // A newer file must not be taken for a damaged one. Setting it aside would hide the newer
    // program's sales from it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*danificado*")}).size(), 0);
}

// A journal of schema 1 (before the delivery flag) keeps its sales and
// takes the flag; a free delivery is recorded as a delivery.
void TstJournal::deliveryColumnAdded()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    {
        // The old schema is written out by hand because Journal brings whatever it opens to the
        // current one. Keep these statements as they are when the schema moves on: they stand for
        // files already on disk.
        Reader r(path);
        QSqlQuery q(r.db());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE esquema(versao INTEGER NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO esquema(versao) VALUES(1)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral(
            "CREATE TABLE vendas(id INTEGER PRIMARY KEY, dia TEXT NOT NULL, hora TEXT NOT NULL,"
            " numero INTEGER NOT NULL, bruto INTEGER NOT NULL, total INTEGER NOT NULL, pago INTEGER NOT NULL,"
            " troco INTEGER NOT NULL, desconto INTEGER NOT NULL, acrescimo INTEGER NOT NULL, entrega INTEGER NOT NULL,"
            " promocional INTEGER NOT NULL, cliente_codigo INTEGER, cliente_cpf TEXT, cliente_nome TEXT)")));
        // The values follow the column order of the table above. Sale 7 carries a delivery fee of
        // 500, which matters below: the upgrade does not work the flag out from the fee.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO vendas VALUES(1, '2026-02-01', '09:00:00', 7, 500, 1000, 1000, 0,"
                                      " 0, 0, 500, 0, 3, '', 'Ana')")));
        QVERIFY(q.exec(QStringLiteral(
            "CREATE TABLE pagamentos(venda INTEGER NOT NULL REFERENCES vendas(id), ordem INTEGER NOT NULL,"
            " forma TEXT NOT NULL, forma_id INTEGER NOT NULL, tipo INTEGER NOT NULL, valor INTEGER NOT NULL,"
            " liquido INTEGER NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral(
            "CREATE TABLE itens(venda INTEGER NOT NULL REFERENCES vendas(id), ordem INTEGER NOT NULL,"
            " codigo TEXT NOT NULL, classe INTEGER NOT NULL, nome TEXT NOT NULL, tamanho TEXT NOT NULL,"
            " valor INTEGER NOT NULL, desconto INTEGER NOT NULL, frutas TEXT NOT NULL, extras TEXT NOT NULL)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE eventos(id INTEGER PRIMARY KEY, dia TEXT NOT NULL, hora TEXT NOT NULL,"
                                      " tipo TEXT NOT NULL, comando INTEGER NOT NULL, cupom TEXT, valor INTEGER, razao TEXT)")));
    }
    Journal j(path, {}, {});
    QVERIFY(j.open(QDateTime(QDate(2026, 2, 1), QTime(10, 0))));
    QCOMPARE(j.schemaVersion(), Journal::SchemaVersion);
    JournalSale v;
    v.quando = QDateTime(QDate(2026, 2, 1), QTime(10, 5));
    v.numero = 8;
    v.delivery = true;  // no fee
    QVERIFY(j.recordSale(v));
    // Another number and another minute make this a second sale and not a repeat of the first.
    v.quando = v.quando.addSecs(60);
    v.numero = 9;
    v.delivery = false;
    QVERIFY(j.recordSale(v));
    j.close();
    Reader r(path);
    // Flag and fee are independent: 7 has a fee but the flag's starting value 0, 8 has the flag
    // without a fee, 9 has neither.
    QCOMPARE(r.rows(QStringLiteral("SELECT numero, entrega, delivery FROM vendas ORDER BY id")),
             (QList<QVariantList>{{7, 500, 0}, {8, 0, 1}, {9, 0, 0}}));
    // The sale recorded before the outbox went into it first.
    QCOMPARE(r.rows(QStringLiteral("SELECT s.seq, v.numero FROM saida s JOIN vendas v ON v.uid = s.uid ORDER BY s.seq")),
             (QList<QVariantList>{{1, 7}, {2, 8}, {3, 9}}));
}

// Every event recorded is in the outbox, numbered 1, 2, 3 ... in the order
// recorded, each with an id of its own, whatever the clock said; a sale
// taken out stays there and is followed by its removal. A journal of
// schema 2 with sales and till events takes them into the outbox in the
// order they happened.
void TstJournal::outboxNumbersEveryEvent()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    {
        Journal j(path, {}, {});
        const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0));
        QVERIFY(j.recordSale(SampleJournalSale(1, t0)));
        // An hour earlier than sale 1, yet it must get number 2: the order of recording counts,
        // not the time on the sale.
        QVERIFY(j.recordSale(SampleJournalSale(2, t0.addSecs(-3600))));  // the clock set back
        JournalEvent e;
        QVERIFY(eventOfCommand(9, QStringLiteral("12,50;troco;"), t0.addSecs(60), &e));
        QVERIFY(j.recordEvent(e));
        const JournalSale terceira = SampleJournalSale(3, t0.addSecs(120));
        // Two sales handed over in one call still get a number each, 4 and 5.
        QVERIFY(j.recordSales({terceira, SampleJournalSale(4, t0.addSecs(180))}));
        QVERIFY(j.recordSale(terceira));  // the same sale again: no event
        // The sale leaves the table vendas, but its event 4 stays in the outbox and event 6 says
        // that it was taken out. Numbers already given out are neither reused nor left as gaps.
        QVERIFY(j.removeSale(terceira));
        QVERIFY(j.recordMenuChange(t0.addSecs(240), QStringLiteral("Cardapio.txt"), QByteArray("[Batidos]\r\n")));
    }
    Reader r(path);
    QCOMPARE(r.rows(QStringLiteral("SELECT seq, tipo FROM saida ORDER BY seq")),
             (QList<QVariantList>{{1, QStringLiteral("venda")}, {2, QStringLiteral("venda")},
                                  {3, QStringLiteral("sangria")}, {4, QStringLiteral("venda")},
                                  {5, QStringLiteral("venda")}, {6, QStringLiteral("venda_retirada")},
                                  {7, QStringLiteral("cardapio")}}));
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(DISTINCT uid) FROM saida")).value(0).value(0).toInt(), 7);
    // Four sales were recorded and one removed, so 3 of the 4 sale events still find their row in
    // vendas.
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(*) FROM saida s JOIN vendas v ON v.uid = s.uid")).value(0).value(0).toInt(), 3);
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(*) FROM saida s JOIN eventos e ON e.uid = s.uid")).value(0).value(0).toInt(), 1);
    // The removal names the sale's event; amounts travel in cents.
    const QList<QVariantList> retirada = r.rows(QStringLiteral(
        "SELECT json_extract(s.dados, '$.venda'), json_extract(s.dados, '$.total') FROM saida s WHERE seq = 6"));
    // The removal points to event 4 by its uid, so the receiver can find the sale without relying
    // on its number or time.
    QCOMPARE(retirada.value(0).value(0).toString(),
             r.rows(QStringLiteral("SELECT uid FROM saida WHERE seq = 4")).value(0).value(0).toString());
    QCOMPARE(retirada.value(0).value(1).toLongLong(), SampleJournalSale(3, {}).total.cents());
    QCOMPARE(r.rows(QStringLiteral("SELECT json_extract(dados, '$.valor') FROM saida WHERE seq = 3")).value(0).value(0).toLongLong(),
             1250);
    // One row, at 0: nothing has been confirmed yet, and recording does not move this mark.
    QCOMPARE(r.rows(QStringLiteral("SELECT confirmado FROM envio")), (QList<QVariantList>{{0}}));
}

// The uploader's connection writes (its confirmation) at the moment the
// terminal records: every kind of record waits for it and is written, none
// fails because another connection wrote after it began.
void TstJournal::writesWhileTheUploaderWrites()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    QStringList problemas;
    // The second argument receives the journal's log messages, so a record that failed and was
    // reported there shows up in the check after the loop.
    Journal j(path, [&](const QString &m) { problemas << m; }, {});
    const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0));
    // Creates the file and its tables before any thread updates envio.
    QVERIFY(j.recordSale(SampleJournalSale(1, t0)));
    for (int vez = 0; vez < 4; ++vez) {
        // The recording must begin while the lock is held, so the main thread waits on this until
        // the uploader has it.
        QSemaphore segurando;
        // Holds the write lock for a moment, as the uploader does when it confirms.
        std::thread uploader([&] {
            // A Qt database connection may be used only in the thread that made it, so the thread
            // opens its own, under a name of its own for each round.
            const QString nome = QStringLiteral("uploader-%1").arg(vez);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
                db.setDatabaseName(path);
                QSqlQuery q(db);
                // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
                // first write. The update sets the value to itself: a real write that changes no
                // figure.
                if (db.open() && q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    q.exec(QStringLiteral("UPDATE envio SET confirmado = confirmado"));
                // Released whether or not the lock was obtained; otherwise a failure here would
                // leave the main thread waiting for ever.
                segurando.release();
                // The lock is kept 20 ms after the main thread is let go, time enough for its
                // write to run into it.
                QThread::msleep(20);
                q.exec(QStringLiteral("COMMIT"));
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        });
        // A failing QVERIFY returns from the middle of the round, and destroying a thread that was
        // not joined ends the whole program. Declared last, the guard runs first, while the
        // semaphore and vez that the thread refers to still exist.
        auto juntar = qScopeGuard([&] { uploader.join(); });
        segurando.acquire();
        const QDateTime t = t0.addSecs(60 * (vez + 1));
        switch (vez) {
        case 0:
            QVERIFY(j.recordSale(SampleJournalSale(2, t)));
            break;
        case 1: {
            JournalEvent e;
            QVERIFY(eventOfCommand(9, QStringLiteral("12,50;troco;"), t, &e));
            QVERIFY(j.recordEvent(e));
            break;
        }
        case 2:
            // The sale of round 0, rebuilt with the same number and moment: t0 + 60 * (0 + 1)
            // seconds.
            QVERIFY(j.removeSale(SampleJournalSale(2, t0.addSecs(60))));
            break;
        case 3:
            QVERIFY(j.recordMenuChange(t, QStringLiteral("Cardapio.txt"), QByteArray("[Batidos]\r\n")));
            break;
        }
    }
    QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    Reader r(path);
    // Sale 1 and one event from each of the four rounds; a record written twice after a wait would
    // make it more.
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(*) FROM saida")).value(0).value(0).toInt(), 5);
}

// The records go in out of order on purpose: noon of 1 March, 08:00 of the same day, then the
// evening before. An upgrade that followed the row ids would give another order than the one
// expected below.
void TstJournal::outboxOfAnOlderJournal()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    {
        Journal j(path, {}, {});
        QVERIFY(j.recordSale(SampleJournalSale(1, QDateTime(QDate(2026, 3, 1), QTime(12, 0)))));
        JournalEvent e;
        QVERIFY(eventOfCommand(10, QStringLiteral("50,00;abertura;"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)), &e));
        QVERIFY(j.recordEvent(e));
        QVERIFY(j.recordSale(SampleJournalSale(2, QDateTime(QDate(2026, 2, 28), QTime(18, 0)))));
    }
    {
        // Back to schema 2: no outbox, no ids.
        Reader r(path);
        QSqlQuery q(r.db());
        // The current journal is stripped of what came after schema 2. The version is lowered
        // last; without that, the next open would take the file as up to date and add nothing
        // back.
        for (const char *sql : {"DROP TABLE saida", "DROP TABLE envio", "ALTER TABLE vendas DROP COLUMN uid",
                                "ALTER TABLE eventos DROP COLUMN uid", "DELETE FROM meta WHERE chave = 'diario'",
                                "UPDATE esquema SET versao = 2"})
            QVERIFY2(q.exec(QLatin1String(sql)), sql);
    }
    {
        Journal j(path, {}, {});
        QVERIFY(j.open());
        QCOMPARE(j.schemaVersion(), Journal::SchemaVersion);
        QCOMPARE(j.summary(QDate(2026, 3, 1)).sales, 1);
    }
    Reader r(path);
    QCOMPARE(r.rows(QStringLiteral("SELECT seq, tipo, json_extract(dados, '$.dia') FROM saida ORDER BY seq")),
             (QList<QVariantList>{{1, QStringLiteral("venda"), QStringLiteral("2026-02-28")},
                                  {2, QStringLiteral("suprimento"), QStringLiteral("2026-03-01")},
                                  {3, QStringLiteral("venda"), QStringLiteral("2026-03-01")}}));
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(*) FROM vendas WHERE uid IS NULL")), (QList<QVariantList>{{0}}));
    // The event built by the upgrade carries the sale's lines too: the length of its itens list
    // equals the number of rows in itens, and SQLite gives 1 for true.
    QCOMPARE(r.rows(QStringLiteral("SELECT json_array_length(dados, '$.itens') = (SELECT COUNT(*) FROM itens i"
                                   " JOIN vendas v ON v.id = i.venda WHERE v.uid = saida.uid) FROM saida WHERE seq = 3")),
             (QList<QVariantList>{{1}}));
    // The journal's own id was deleted above and must be made again, once.
    QCOMPARE(r.rows(QStringLiteral("SELECT COUNT(*) FROM meta WHERE chave = 'diario'")), (QList<QVariantList>{{1}}));
}

// A line whose product has no name, no size, no fruits (texts never set)
// and a payment of a method the catalogue does not have.
void TstJournal::lineWithoutTexts()
{
    QTemporaryDir dir;
    QStringList notices;
    Journal j(dir.path() + QStringLiteral("/Diario.db"), {}, [&](const QString &m) { notices << m; });
    JournalSale v;
    v.quando = QDateTime(QDate(2026, 4, 1), QTime(10, 0));
    // Texts never set are null in Qt, and Qt binds a null QString as SQL NULL, which the NOT NULL
    // text columns would refuse. The journal has to turn them into empty texts for the sale to go
    // in.
    v.linhas << JournalLine{};
    v.pagamentos << JournalPayment{};
    QVERIFY(j.recordSale(v));
    QVERIFY(notices.isEmpty());
    // Without a name or a size the line still counts as a unit sold.
    QCOMPARE(j.summary(QDate(2026, 4, 1)).units, 1);
}

// The journal keeps the sale's customer as the PDV got it; the outbox, what
// the central server receives, the first name at most, whether the journal
// wrote it so or an older program put the CPF in.
void TstJournal::customerStaysOnTheTerminal_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("primeiro");
    QTest::newRow("CPF e nome completo") << QStringLiteral("Maria Aparecida da Silva") << QStringLiteral("12345678901") << 42
                                         << QStringLiteral("Maria");
    QTest::newRow("espaços em volta") << QStringLiteral("  José   Pereira ") << QString() << -1 << QString::fromUtf8("José");
    // Digits typed into the name field would give the CPF away as a "first name", so nothing of it
    // may be sent.
    QTest::newRow("CPF digitado como nome") << QStringLiteral("123.456.789-0") << QString() << -1 << QString();
    QTest::newRow("sem cliente") << QString() << QString() << -1 << QString();
}

void TstJournal::customerStaysOnTheTerminal()
{
    QFETCH(QString, nome);
    QFETCH(QString, cpf);
    QFETCH(int, codigo);
    QFETCH(QString, primeiro);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    JournalSale v = SampleJournalSale(7, QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    v.clienteNome = nome;
    v.clienteCpf = cpf;
    v.clienteCodigo = codigo;
    {
        Journal j(path, {}, {});
        QVERIFY(j.recordSale(v));
    }
    Reader r(path);
    // On the terminal the name stays exactly as typed, surrounding spaces included; shortening
    // happens only on the way to the outbox.
    QCOMPARE(r.rows(QStringLiteral("SELECT cliente_cpf, cliente_nome FROM vendas")), (QList<QVariantList>{{cpf, nome}}));
    const QByteArray dados = r.rows(QStringLiteral("SELECT dados FROM saida")).value(0).value(0).toString().toUtf8();
    // The same event with the customer's fields put back, as an older program would have queued
    // it. serverData must take them out again when the event is read for sending.
    QJsonObject older = QJsonDocument::fromJson(dados).object();
    older.insert(QStringLiteral("clienteCpf"), cpf);
    older.insert(QStringLiteral("clienteNome"), nome);
    older.insert(QStringLiteral("clienteCodigo"), codigo);
    // The first is the event as this journal wrote it, the second the old one after serverData;
    // both must meet the same checks.
    for (const QByteArray &d : {dados, serverData(QJsonDocument(older).toJson())}) {
        const QJsonObject o = QJsonDocument::fromJson(d).object();
        QVERIFY(!o.contains(QStringLiteral("clienteCpf")));
        QVERIFY(!o.contains(QStringLiteral("clienteCodigo")));
        QCOMPARE(o.value(QStringLiteral("clienteNome")).toString(), primeiro);
        QCOMPARE(o.value(QStringLiteral("total")).toInteger(), v.total.cents());
        // Looks for the other words of the name anywhere in the bytes, not just in the name's
        // field. Words of up to 3 letters, such as "da", are passed over because they turn up
        // inside other words.
        for (const QString &w : nome.simplified().split(QLatin1Char(' ')).mid(1))
            if (w.size() > 3)
                QVERIFY2(!QString::fromUtf8(d).contains(w), qPrintable(w));
        // The guard is needed because an empty text is found in any text, which would fail the
        // rows without a CPF.
        if (!cpf.isEmpty())
            QVERIFY(!d.contains(cpf.toUtf8()));
    }
    // Text that is no JSON comes back unchanged.
    QCOMPARE(serverData("{nao é json"), QByteArray("{nao é json"));
}

// What is spoiled before the journal is read: the page of vendas with the last sale, that page and
// the outbox page with the menu event, or the whole content of the file.
enum class Damage { SalesPage, SalesAndOutboxPages, NotADatabase };

// A journal set aside as damaged is read for the server from a copy: its
// own id, how far the server had confirmed it, and every event after that
// which can still be read; the file itself is left as it was.
void TstJournal::setAsideJournalRead_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::newRow("página de vendas danificada") << Damage::SalesPage;
    QTest::newRow("página da fila de envio danificada") << Damage::SalesAndOutboxPages;
    QTest::newRow("não é um banco de dados") << Damage::NotADatabase;
}

void TstJournal::setAsideJournalRead()
{
    QFETCH(Damage, damage);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Diario.db");
    const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0));
    // A text long and odd enough to be found in the raw file. The outbox holds it in base64, so
    // the damage below looks for that form.
    const QByteArray menu = QByteArray("MARCA-DA-FILA-").repeated(8);
    {
        Journal j(path, {}, {});
        // 30 sales, the menu change, 30 more sales and the last one below make events 1 to 62,
        // with the menu at 31, in the middle of the queue and well away from both ends.
        for (int i = 0; i < 60; ++i) {
            QVERIFY(j.recordSale(SampleJournalSale(100 + unsigned(i), t0.addSecs(60 * i))));
            if (i == 29)
                QVERIFY(j.recordMenuChange(t0.addSecs(1800), QStringLiteral("Cardapio.txt"), menu));
        }
        JournalSale last = SampleJournalSale(200, t0.addSecs(4000));
        // The outbox keeps the first name at most, so the surname stands in vendas alone. Looking
        // for it finds a page of the sales table and leaves the outbox whole.
        last.clienteNome = QStringLiteral("Zuleica Sobrenomeunico");
        QVERIFY(j.recordSale(last));
    }
    // Read while the file is still good; these are the values the reading of the damaged file has
    // to give back.
    QString diario;
    qint64 total = 0, menuSeq = 0;
    {
        Reader r(path);
        diario = r.rows(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")).value(0).value(0).toString();
        total = r.rows(QStringLiteral("SELECT MAX(seq) FROM saida")).value(0).value(0).toLongLong();
        menuSeq = r.rows(QStringLiteral("SELECT seq FROM saida WHERE tipo = 'cardapio'")).value(0).value(0).toLongLong();
        // The server has the first 10 events, so the reading must begin at 11. This and the
        // earlier connection are closed before the damage, and SQLite then folds the write-ahead
        // file into Diario.db, where the bytes are searched.
        QVERIFY(QSqlQuery(r.db()).exec(QStringLiteral("UPDATE envio SET confirmado = 10")));
    }
    switch (damage) {
    case Damage::SalesAndOutboxPages:
        // Only the outbox page is spoiled here; the case goes on into the next one for the sales
        // page.
        QVERIFY(DamagePageHolding(path, menu.toBase64()));
        Q_FALLTHROUGH();
    case Damage::SalesPage:
        QVERIFY(DamagePageHolding(path, "Sobrenomeunico"));
        break;
    case Damage::NotADatabase: {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("isto não é um banco de dados\n").repeated(200));
        break;
    }
    }
    Journal j(path, {}, {});
    // Recording is what finds the damage: the old file is renamed, a new journal begun, and the
    // sale still recorded.
    QVERIFY(j.recordSale(SampleJournalSale(300, t0.addSecs(5000))));
    QVERIFY(!j.renamedTo().isEmpty());
    QCOMPARE(setAsideJournals(path), QStringList{j.renamedTo()});
    QFile aside(j.renamedTo());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The content after the renaming is the reference; reading for the server must leave these
    // same bytes.
    const QByteArray before = aside.readAll();
    SetAsideJournal s;
    QString error;
    const bool read = readSetAside(j.renamedTo(), &s, &error);
    aside.seek(0);
    QCOMPARE(aside.readAll(), before);
    if (damage == Damage::NotADatabase) {
        QVERIFY(!read);
        // The message names the file, since several may have been set aside.
        QVERIFY2(error.contains(QFileInfo(j.renamedTo()).fileName()), qPrintable(error));
        return;
    }
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(s.journalId, diario);
    QCOMPARE(s.confirmed, 10);
    QList<qint64> seqs;
    for (const OutboxEvent &e : s.events) {
        // Strictly rising numbers also rule out an event given twice, as could happen when reading
        // is resumed around a bad page.
        QVERIFY(seqs.isEmpty() || e.seq > seqs.constLast());
        QVERIFY(!e.uid.isEmpty() && !e.data.isEmpty());
        seqs << e.seq;
    }
    // Checked before constLast(), which must not be called on an empty list; value(0) gives 0
    // there and fails cleanly.
    QCOMPARE(seqs.value(0), 11);
    // The last event is whole although its sale's row was on the spoiled page, because the outbox
    // keeps its own copy of the sale.
    QCOMPARE(seqs.constLast(), total);
    if (damage == Damage::SalesPage) {
        // Events 11 to 62, 52 in all, and no problem to report: damage to vendas alone costs the
        // server nothing.
        QCOMPARE(seqs.size(), total - 10);
        QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(QLatin1Char('\n'))));
    } else {
        // The events of the damaged page are lost; those around it are not.
        QVERIFY(!seqs.contains(menuSeq));
        // Neighbours on the same page may be lost with the menu event, so the check looks 10
        // events away on either side, at 21 and 41.
        QVERIFY(seqs.contains(menuSeq - 10) && seqs.contains(menuSeq + 10));
        // The loss must be told: the reading succeeds, but problems says that some events could
        // not be read.
        QVERIFY2(s.problems.join(QLatin1Char(' ')).contains(QStringLiteral("ilegíveis")),
                 qPrintable(s.problems.join(QLatin1Char('\n'))));
    }
}

// Runs with a core application and no window system, which is enough for Qt to load the SQLite
// driver.
QTEST_GUILESS_MAIN(TstJournal)
#include "tst_journal.moc"
