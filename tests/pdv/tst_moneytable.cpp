// One table of amounts through every writer of money: the sale document
// (ENV), the order document (PED), the history file, the record of a sale
// awaiting its answer, the cash commands' text, the journal's and the
// central server's CSV, and the screen. The expected strings are the bytes
// the PDV and the spreadsheets have always read; none of them may change.
#include "tests/support/controlnames.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/xmlflatten.h"

#include "central/summary.h"
#include "checkout/discountform.h"
#include "core/numbers.h"
#include "pdv/documents.h"
#include "pdv/history.h"
#include "pdv/journal.h"
#include "pdv/salerecords.h"
#include "pdv/cashrecords.h"
#include "till/cashops.h"
#include "till/till.h"

#include <QTest>

#include <random>
#include <QLocale>
#include <QXmlStreamReader>

using namespace quorbit;

namespace {

// The text of every leaf element, by path ("QUORBIT/Config/Desconto").
QMultiHash<QString, QString> leaves(const QByteArray &bytes)
{
    QMultiHash<QString, QString> out;
    for (const QString &e : flatten(bytes))
        if (const qsizetype eq = e.indexOf(QLatin1Char('=')); eq >= 0)
            out.insert(e.left(eq), e.mid(eq + 1));
    return out;
}

// The field of a ';' line of a CSV: the line starting with `label`.
QString csvField(const QByteArray &csv, const QString &label, int field)
{
    const QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    for (const QString &l : lines)
        if (l.startsWith(label + QLatin1Char(';')))
            return l.split(QLatin1Char(';')).value(field);
    return QStringLiteral("<no line %1>").arg(label);
}

PedidoPtr lineOf(Money amount)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto.codigo = QStringLiteral("CSB001");
    p->FProduto.classe = 1;
    p->FProduto.precoM = amount;
    p->FProduto.precoG = amount;
    p->FProduto.nome = QStringLiteral("Mix");
    p->FCodigo = QStringLiteral("1");
    p->Ftamanho = QStringLiteral("M");
    p->Ftotal = amount;
    TExtra e;
    e.codigo = QStringLiteral("CSE001");
    e.extra = QStringLiteral("Granola");
    e.preco = amount;
    p->Fextras.append(e);
    return p;
}

}  // namespace

class TstMoneyTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWriter_data();
    void everyWriter();
    void percentages_data();
    void percentages();
    void roundingAsBefore();
};

void TstMoneyTable::everyWriter_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("screen");    // "#,##0.00"
    QTest::addColumn<QString>("document");  // the general number format of the documents and the history
    QTest::addColumn<QString>("csv");       // the spreadsheets' cells
    QTest::addColumn<QString>("box");       // the cash form's amount box

    QTest::newRow("zero") << qint64(0) << "0,00" << "0" << "0,00" << "0,00";
    QTest::newRow("one cent") << qint64(1) << "0,01" << "0,01" << "0,01" << "0,01";
    QTest::newRow("ten cents") << qint64(10) << "0,10" << "0,1" << "0,10" << "0,10";
    QTest::newRow("five cents") << qint64(5) << "0,05" << "0,05" << "0,05" << "0,05";
    QTest::newRow("7,05") << qint64(705) << "7,05" << "7,05" << "7,05" << "7,05";
    QTest::newRow("whole") << qint64(1000) << "10,00" << "10" << "10,00" << "10,00";
    QTest::newRow("12,5") << qint64(1250) << "12,50" << "12,5" << "12,50" << "12,50";
    QTest::newRow("thousands") << qint64(123456) << "1.234,56" << "1234,56" << "1234,56" << "1234,56";
    QTest::newRow("largest of the box") << qint64(999900) << "9.999,00" << "9999" << "9999,00" << "9999,00";
    QTest::newRow("99999,99") << qint64(9999999) << "99.999,99" << "99999,99" << "99999,99" << "99999,99";
    QTest::newRow("a million") << qint64(100000000) << "1.000.000,00" << "1000000" << "1000000,00"
                               << "1000000,00";
    QTest::newRow("minus one cent") << qint64(-1) << "-0,01" << "-0,01" << "-0,01" << "-0,01";
    QTest::newRow("negative thousands") << qint64(-123456) << "-1.234,56" << "-1234,56" << "-1234,56"
                                        << "-1234,56";
}

void TstMoneyTable::everyWriter()
{
    QFETCH(qint64, cents);
    QFETCH(QString, screen);
    QFETCH(QString, document);
    QFETCH(QString, csv);
    QFETCH(QString, box);
    const Money amount = Money::fromCents(cents);

    // The screen and the cash form's box.
    QCOMPARE(FormatMoney(amount), screen);
    QCOMPARE(CashForm::FormatValor(amount), box);

    // The sale document and the order document.
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.DescontoNota = amount;
    s.AcrescimoNota = amount;
    f.t->config().valorDelivery = amount;
    s.ListaPagamentos = {TPagamento{amount, 0}};
    s.ListaPedidos = {lineOf(amount)};
    const auto env = leaves(XMLVenda(*f.t));
    QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Desconto")), document);
    QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Acrescimo")), document);
    QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/ValorDelivery")), document);
    QCOMPARE(env.value(QStringLiteral("QUORBIT/pagamentos/pagamento/valor")), document);
    QCOMPARE(env.value(QStringLiteral("QUORBIT/Pedido/valortotal")), document);
    s.PedidoAtual = s.ListaPedidos.first();
    QCOMPARE(leaves(XMLPedido(*f.t)).value(QStringLiteral("QUORBIT/Pedido/valortotal")), document);

    // The history file: the header in "#,##0.00", the record and the extra
    // in the general format.
    HistorySale h;
    h.numero = 7;
    h.total = amount;
    h.pago = amount + amount;
    h.desconto = amount;
    h.acrescimo = amount;
    const QStringList text = History::TextoVenda(h, {lineOf(amount)}).split(QStringLiteral("\r\n"));
    QCOMPARE(text.at(0), QStringLiteral("CSE001;Granola;%1;0;").arg(document));
    QCOMPARE(text.at(2), QStringLiteral("CSB001;1;%1;%1;Mix;1;M;%1;0;1;").arg(document));
    QCOMPARE(text.at(3), QStringLiteral("7;%1;%1;%1;%1;1;").arg(screen));

    // The record of a sale awaiting its answer.
    SaleRecord r;
    r.id = 3;
    r.sale.venda = h;
    r.sale.promocional = amount;
    r.sale.entrega = amount;
    r.sale.pagamentos = {TPagamento{amount, 1}};
    const QStringList record = QString::fromLatin1(SaleRecords::toBytes(r)).split(QStringLiteral("\r\n"));
    QCOMPARE(record.at(1), QStringLiteral("TOTAIS;7;%1;%2;%1;%1;%1;").arg(document, FormatAmount(amount + amount)));
    QCOMPARE(record.at(3), QStringLiteral("CONFIG;0;-1;%1;").arg(document));
    QCOMPARE(record.at(4), QStringLiteral("PAGAMENTO;1;%1;").arg(document));

    // The cash commands' text, in the general format the number of a double
    // had; the record of a cash operation keeps the cents.
    QCOMPARE(Till::cashCommandText(amount, QStringLiteral("Fundo")), document + QStringLiteral(";Fundo;"));
    QCOMPARE(FormatGeneral(amount.reais()), document);
    CashRecord cash;
    cash.id = 9;
    cash.comando = Command::Supply;
    cash.valor = amount;
    QVERIFY(CashRecords::toBytes(cash).endsWith(QStringLiteral(";%1;\r\n").arg(cents).toLatin1()));

    // The day's CSV of the journal and the central server's CSV of a range.
    DaySummary d;
    d.day = QDate(2026, 1, 5);
    d.sales = 1;
    d.gross = amount;
    d.withdrawnAmount = amount;
    d.methods = {DaySummary::Method{QStringLiteral("Dinheiro"), amount, 1}};
    const QByteArray day = summaryCsv(d);
    QCOMPARE(csvField(day, QStringLiteral("Bruto"), 1), csv);
    QCOMPARE(csvField(day, QStringLiteral("Valor das sangrias"), 1), csv);
    QCOMPARE(csvField(day, QStringLiteral("Dinheiro"), 2), csv);
    const QByteArray range = hub::rangeCsv({d}, QString());
    QCOMPARE(csvField(range, QStringLiteral("05/01/2026"), 2), csv);
    QCOMPARE(csvField(range, QStringLiteral("Total"), 14), csv);
}

// Percentages that round, typed in the discount dialog, through the sale
// document: the discount (with a promotional part) and the surcharge.
void TstMoneyTable::percentages_data()
{
    QTest::addColumn<qint64>("base");
    QTest::addColumn<QString>("keys");  // the dialog's keys, "v" the comma
    QTest::addColumn<qint64>("promotional");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("surcharge");

    QTest::newRow("25 % of 7,90: the half up to the even cent") << qint64(790) << "2 5" << qint64(0) << "1,98" << "1,98";
    QTest::newRow("12,5 % of 10,10") << qint64(1010) << "1 2 v 5" << qint64(0) << "1,26" << "1,26";
    QTest::newRow("5 % of 0,10: half down to 0") << qint64(10) << "5" << qint64(0) << "0" << "0";
    QTest::newRow("5 % of 0,30: half up to 0,02") << qint64(30) << "5" << qint64(0) << "0,02" << "0,02";
    QTest::newRow("5 % of 0,50: half stays at 0,02") << qint64(50) << "5" << qint64(0) << "0,02" << "0,02";
    QTest::newRow("33,33 % of 1.234,56") << qint64(123456) << "3 3 v 3 3" << qint64(0) << "411,48" << "411,48";
    QTest::newRow("99,99 % of 99.999,99") << qint64(9999999) << "9 9 v 9 9" << qint64(0) << "99989,99" << "99989,99";
    QTest::newRow("0,01 % of 12,50") << qint64(1250) << "0 v 0 1" << qint64(0) << "0" << "0";
    QTest::newRow("3,33 % of 45,00") << qint64(4500) << "3 v 3 3" << qint64(0) << "1,5" << "1,5";
    QTest::newRow("100 % of 2,50") << qint64(250) << "1 0 0" << qint64(0) << "2,5" << "2,5";
    QTest::newRow("12,555 % typed: 12,56 %") << qint64(10000) << "1 2 v 5 5 5" << qint64(0) << "12,56" << "12,56";
    QTest::newRow("10 % of 52,00 and 2,00 of promotions") << qint64(5200) << "1 0" << qint64(200) << "7,2"
                                                          << "5,2";
}

void TstMoneyTable::percentages()
{
    QFETCH(qint64, base);
    QFETCH(QString, keys);
    QFETCH(qint64, promotional);
    QFETCH(QString, discount);
    QFETCH(QString, surcharge);

    for (int kind = 0; kind < 2; ++kind) {
        TerminalFixture f;
        SaleState &s = f.t->sale();
        PedidoPtr line = saleLine(Money::fromCents(base).reais(), QStringLiteral("M"),
                                  Money::fromCents(promotional).reais());
        s.ListaPedidos = {line};
        f.totais();
        s.DescontoNota = s.DescontoPromocional();
        f.totais();
        f.op.on<DiscountForm>() = [&](DiscountForm &d) {
            d.btnalternaClick();
            for (const QString &k : keys.split(QLatin1Char(' ')))
                d.pressKey(keypadKeyOf(k));
            return int(mrOk);
        };
        if (kind == 0)
            f.t->checkout().btnDarDescontoNotaClick();
        else
            f.t->checkout().btnAcresDescontoNotaClick();
        QVERIFY2(f.op.notices.isEmpty(), qPrintable(f.op.notices.join(QLatin1Char('|'))));
        const auto env = leaves(XMLVenda(*f.t));
        if (kind == 0) {
            QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Desconto")), discount);
            QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Acrescimo")), QStringLiteral("0"));
        } else {
            QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Desconto")), QStringLiteral("0"));
            QCOMPARE(env.value(QStringLiteral("QUORBIT/Config/Acrescimo")), surcharge);
        }
    }
}

// The whole-number roundings give what the system's money rounding of
// doubles (RoundABNT) gave, over every amount a bar meets and far beyond:
// percentages of a base, the promotions' hundredths of a cent, typed text.
void TstMoneyTable::roundingAsBefore()
{
    // Today's percentage: the typed number rounded, then base x p / 100.
    auto percentBefore = [](Money base, qint64 hundredths) {
        double p = 0;
        const QString text = QString::number(hundredths / 100) + QLatin1Char(',')
            + QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        if (!ParseAmount(text, &p))
            return Money::fromCents(-999);
        return Money::fromReais(base.reais() * RoundABNT(p, 2, 0.00001) / 100.0);
    };
    for (qint64 base = 0; base <= 1000; ++base)
        for (qint64 p = 0; p <= 10000; ++p)
            if (Money::percentOf(Money::fromCents(base), p) != percentBefore(Money::fromCents(base), p))
                QFAIL(qPrintable(QStringLiteral("%1 %% of %2 cents").arg(p).arg(base)));
    // Up to 10.000,00: beyond it the product of doubles strays from the
    // exact half by more than RoundABNT's cleaning of binary noise, and the
    // rounding of doubles goes wrong now and then (78.804,635 to ,63); the
    // whole numbers stay exact.
    std::mt19937_64 random(20260105);
    std::uniform_int_distribution<qint64> bases(0, 1000000), percents(0, 10000);
    for (int i = 0; i < 1000000; ++i) {
        const Money base = Money::fromCents(bases(random));
        const qint64 p = percents(random);
        QCOMPARE(Money::percentOf(base, p), percentBefore(base, p));
    }

    // A percentage shown whole, as the locale showed the double before.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (qint64 h = -20000; h <= 2000000; ++h)
        if (FormatWholeHundredths(h) != br.toString(double(h) / 100.0, 'f', 0))
            QFAIL(qPrintable(QStringLiteral("%1 hundredths shown whole").arg(h)));
    for (qint64 h : {qint64(99999999999999), qint64(123456789012349), qint64(123456789012350), qint64(999999999999999)})
        QCOMPARE(FormatWholeHundredths(h), br.toString(double(h) / 100.0, 'f', 0));

    // A percentage typed as long as the keypad allows (13 whole digits):
    // exact where the product of cents and hundredths passes 64 bits, and
    // stopped at the largest amount, both ways, where the result would.
    const qint64 longest = 999999999999999;
    const Money largest = Money::fromReais(1e13 + 1);
    QCOMPARE(Money::percentOf(Money::fromCents(10000), longest), Money::fromCents(longest));
    QCOMPARE(Money::percentOf(Money::fromCents(1000000), longest), largest);
    QCOMPARE(Money::percentOf(Money::fromCents(-1000000), longest), -largest);
    QCOMPARE(Money::percentOf(largest, 10000), largest);

    // The promotions: a sum of quarters of prices and whole amounts.
    for (qint64 n = -1000000; n <= 1000000; ++n)
        if (Money::roundedHundredths(n) != Money::fromReais(double(n) / 10000.0))
            QFAIL(qPrintable(QStringLiteral("%1 hundredths of a cent").arg(n)));

    // Typed text: every amount with three decimals up to 99,999, and random
    // ones below 10.000 with up to 8 decimals (from some 32.768 reais on, a
    // double no longer holds a typed half cent closely enough for RoundABNT
    // to see it: 177721,775 became 177721,77).
    auto parsedBefore = [](const QString &text) {
        double v = 0;
        return ParseAmount(text, &v) ? Money::fromReais(v) : Money::fromCents(-999);
    };
    for (int n = 0; n <= 99999; ++n) {
        const QString text = QString::number(n / 1000) + QLatin1Char(',')
            + QStringLiteral("%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
        Money m;
        QVERIFY(ParseMoney(text, &m));
        QCOMPARE(m, parsedBefore(text));
    }
    std::uniform_int_distribution<int> wholeDigits(0, 4), decimals(0, 8), digit(0, 9);
    for (int i = 0; i < 300000; ++i) {
        QString text;
        for (int k = wholeDigits(random); k > 0; --k)
            text += QChar(u'0' + digit(random));
        const int d = decimals(random);
        if (d > 0 || text.isEmpty())
            text += QLatin1Char(',');
        for (int k = 0; k < d; ++k)
            text += QChar(u'0' + digit(random));
        if (text == QLatin1String(","))
            continue;
        Money m;
        QVERIFY2(ParseMoney(text, &m), qPrintable(text));
        QVERIFY2(m == parsedBefore(text), qPrintable(text));
    }
    // What does not convert today does not convert either.
    for (const char *bad : {"", ",", "1.5", " 1", "1 ", "1,2,3", "a", "-", "1e5"}) {
        Money m;
        double v = 0;
        QCOMPARE(ParseMoney(QLatin1String(bad), &m), ParseAmount(QLatin1String(bad), &v));
    }
}

QTEST_GUILESS_MAIN(TstMoneyTable)
#include "tst_moneytable.moc"
