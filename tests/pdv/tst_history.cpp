// The sales history: the file written sale by sale, read back at start-up,
// the panels of the last-orders box and the details of a line.
#include "core/numbers.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/salerecords.h"
#include "tests/support/terminalfixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace quorbit;

// Drives the sales history through complete terminals working on a temporary data directory: a
// sale is put together, added to the history, and the file's bytes are compared or a second
// Terminal reads them. The expected texts fix a layout that is read from the bottom up: a sale's
// header is its lowest line, with the product records above it, and above a record its fruits and
// then its extras. Sales are stacked the same way, so position 0 in memory is the lowest sale in
// the file. The later tests feed the same bytes to the full reader and to the start-up index,
// which must agree on figures, lines and the line named in an error. The helpers that build sample
// sales are shared, so changing one moves expected texts, counts and line numbers in several
// tests.
class TstHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workedExampleRoundTrip();
    void twoSalesNewestOnTop();
    void lineWithoutFruitsOrExtras();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there, so the two names must change together.
    void damagedFileSetAside_data();
    void damagedFileSetAside();
    void caseVariantOfTheFile();
    void panelsAndDetails();
    void awkwardAmountsReadBack_data();
    void awkwardAmountsReadBack();
    void zeroPricedLineReadsBack();
    void saleRecordReadsBack();
    void indexAgreesWithReader_data();
    void indexAgreesWithReader();
    void startupReadsLinesOnDemand();
    void fileSavedByAnEditorKeepsItsNames();
};

static PedidoPtr workedLine()
{
    auto p = std::make_shared<TPedido>();
    // The record of this line has fields for the first two amounts, 14 and 17, and none for the
    // third, which is why the round trip below leaves the third one unchecked.
    p->FProduto = TProduto{QStringLiteral("CSB006"), 2, Money::fromCents(1400), Money::fromCents(1700), Money::fromCents(0), QStringLiteral("Funcional Açaí")};
    p->FCodigo = QStringLiteral("CSB006");
    p->Ftamanho = QStringLiteral("G");
    p->Ftotal = Money::fromReais(1234.5);
    // Eight slots with three of them filled. The empty slots must survive as ";;" lines, because
    // the record states the count 8 and the position of a fruit in the list is compared after
    // reading.
    p->Ffrutas = {{QStringLiteral("FRUTA008"), QStringLiteral("Limão")}, {}, {QStringLiteral("FRUTA004"), QStringLiteral("Caju")},
                  {}, {}, {QStringLiteral("FRUTA017"), QStringLiteral("Açaí")}, {}, {}};
    // One extra has the flag set and one has it cleared, so both written forms are covered: true
    // becomes -1 and false becomes 0.
    p->Fextras = {{QStringLiteral("CSE001"), 0, QStringLiteral("Granola"), R(2), true},
                  {QStringLiteral("CSE004"), 0, QStringLiteral("Fruta extra"), R(3.5), false}};
    return p;
}

static QByteArray crlf(const QStringList &lines)
{
    // Joining puts a break between lines only, so the last one is added by hand. The bytes are
    // Windows-1252, where a letter such as ç takes one byte, and a comparison with UTF-8 text
    // would fail.
    return textfile::encodeCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

static QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file. Tests that
    // care about the difference ask QFile::exists as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstHistory::workedExampleRoundTrip()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.ListaPedidos = {workedLine()};
    s.figures.total = Money::fromReais(1234.5);
    // The header stores the change and not the amount paid: 1300 - 1234.5 gives the 65,50 expected
    // below.
    s.figures.paid = Money::fromReais(1300);
    f.t->counters().NumeroPedido = 152;
    // The spy has to exist before the sale is added, since it counts just the signals sent after
    // it was connected.
    QSignalSpy changed(f.t.get(), &Terminal::historyChanged);
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    QCOMPARE(changed.count(), 1);
    const QString path = f.t->paths().dataDir + QStringLiteral("Peds.txt");
    QCOMPARE(f.t->history().fileName(), path);
    // Fruits and extras stand in reverse order, so the last extra, CSE004, is the top line. The
    // header writes 1.234,50 with a thousands dot and two decimals, while the record writes the
    // same amount as 1234,5. The record ends with its counts, 8 fruits and 2 extras, and the
    // header ends with the number of records.
    QCOMPARE(fileBytes(path), crlf({"CSE004;Fruta extra;3,5;0;", "CSE001;Granola;2;-1;", ";;", ";;",
                                    "FRUTA017;Açaí;", ";;", ";;", "FRUTA004;Caju;", ";;", "FRUTA008;Limão;",
                                    "CSB006;2;14;17;Funcional Açaí;CSB006;G;1234,5;8;2;",
                                    "152;1.234,50;65,50;0,00;0,00;1;"}));

    // A new terminal reads it back: the same entries in the same order.
    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    t2.history().CarregarHistorico();
    QCOMPARE(t2.history().count(), 1);
    // The next order number is the one read plus one: 152 gives 153.
    QCOMPARE(t2.counters().NumeroPedido, 153);
    QCOMPARE(t2.counters().QtdBatidos, 1);
    const HistorySale &v = t2.history().vendas()[0];
    QCOMPARE(v.numero, 152);
    QCOMPARE(v.total, 1234.5);
    // The amount paid is not in the file. It is rebuilt from the total and the change, 1234.50 +
    // 65.50 = 1300.
    QCOMPARE(v.pago, 1300.0);
    QCOMPARE(v.desconto, 0.0);
    const TPedido &a = *t2.history().ListaHistorico[0][0];
    const PedidoPtr expected = workedLine();
    const TPedido &b = *expected;
    QCOMPARE(a.FProduto.codigo, b.FProduto.codigo);
    QCOMPARE(a.FProduto.classe, 2);
    QCOMPARE(a.FProduto.precoM, 14.0);
    QCOMPARE(a.FProduto.precoG, 17.0);
    QCOMPARE(a.FProduto.nome, b.FProduto.nome);
    QCOMPARE(a.FCodigo, b.FCodigo);
    QCOMPARE(a.Ftamanho, b.Ftamanho);
    QCOMPARE(a.Ftotal, 1234.5);
    QCOMPARE(a.Ffrutas.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(a.Ffrutas[i].codigo, b.Ffrutas[i].codigo);
        QCOMPARE(a.Ffrutas[i].nome, b.Ffrutas[i].nome);
    }
    QCOMPARE(a.Fextras.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(a.Fextras[i].codigo, b.Fextras[i].codigo);
        QCOMPARE(a.Fextras[i].extra, b.Fextras[i].extra);
        QCOMPARE(a.Fextras[i].preco, b.Fextras[i].preco);
        QCOMPARE(a.Fextras[i].showbtn, b.Fextras[i].showbtn);
    }
    QCOMPARE(t2.history().panel(0).title, QStringLiteral("Pedido Nº 152"));
    QCOMPARE(t2.history().panel(0).footer, QStringLiteral("Total: R$1.234,50  Troco: R$65,50"));
}

void TstHistory::twoSalesNewestOnTop()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    f.t->counters().NumeroPedido = 41;
    // Three lines make 12 + 12 + 8.5 = 32.50, and the payment of 40 leaves the change of 7,50
    // checked in the footer.
    f.venda({12, 12, 8.5});
    f.pagar(pagamentos("40:0"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    const QByteArray first = fileBytes(f.t->history().fileName());
    f.t->counters().NumeroPedido = 42;
    f.venda({20});
    // The discount is set after the line is in the sale, so the totals are worked out again before
    // paying: 20 - 1.5 = 18.50, which the payment matches exactly.
    s.DescontoNota = Money::fromReais(1.5);
    f.totais();
    f.pagar(pagamentos("18.5:4"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    const QByteArray both = fileBytes(f.t->history().fileName());
    // The new sale goes in front and the older bytes must stay as they were. This also lets the
    // next step cut the new sale out by length alone.
    QVERIFY(both.endsWith(first));
    const QStringList newer = textfile::splitLines(textfile::decode(both.left(both.size() - first.size())));
    // The four lines are an empty one for no extras, an empty one for no fruits, the record and
    // the header.
    QCOMPARE(newer.size(), 4);
    QCOMPARE(newer.last(), QStringLiteral("42;18,50;0,00;1,50;0,00;1;"));  // its header is its lowest line

    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    t2.history().CarregarHistorico();
    QCOMPARE(t2.history().count(), 2);
    // Position 0 is the older sale although it stands lower in the file, because reading starts at
    // the bottom.
    QCOMPARE(t2.history().panel(0).title, QStringLiteral("Pedido Nº 41"));
    QCOMPARE(t2.history().panel(1).title, QStringLiteral("Pedido Nº 42"));
    QCOMPARE(t2.history().panel(0).footer, QStringLiteral("Total: R$32,50  Troco: R$7,50"));
    QCOMPARE(t2.history().panel(1).footer2, QStringLiteral("Desconto: R$ -1,50"));
    QCOMPARE(t2.history().ListaHistorico[0].size(), 3);
    QCOMPARE(t2.counters().NumeroPedido, 43);
    // The counter adds up product lines and not sales: 3 from the first sale and 1 from the
    // second.
    QCOMPARE(t2.counters().QtdBatidos, 4);
}

void TstHistory::lineWithoutFruitsOrExtras()
{
    TerminalFixture f;
    f.t->counters().NumeroPedido = 7;
    f.venda({10});
    f.pagar(pagamentos("10:0"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    // An empty list still takes one empty line in the file, so a record with the counts 0 and 0
    // has two lines above it. A reader that skipped them by count alone would lose its place.
    QCOMPARE(fileBytes(f.t->history().fileName()),
             crlf({"", "", "CSB001;1;12;15;Mix Tropical;CSB001;M;10;0;0;", "7;10,00;0,00;0,00;0,00;1;"}));
    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    t2.history().CarregarHistorico();
    QCOMPARE(t2.history().count(), 1);
    QCOMPARE(t2.history().ListaHistorico[0][0]->Ffrutas.size(), 0);
    QCOMPARE(t2.history().ListaHistorico[0][0]->Fextras.size(), 0);
    // Reading an undamaged file must leave it under its own name; renaming is kept for files with
    // an error.
    QVERIFY(QFile::exists(f.t->history().fileName()));
}

void TstHistory::damagedFileSetAside_data()
{
    QTest::addColumn<QStringList>("top");  // lines put above a good sale (number 7)
    QTest::addColumn<int>("line");
    // The line column counts from 0 at the top of the file. Here the unreadable header is the
    // fourth line, so 3 is expected.
    QTest::newRow("header not a number") << QStringList{"", "", "CSB001;1;12;15;Mix;CSB001;M;10;0;0;", "x8;10,00;0,00;0,00;0,00;1;"} << 3;
    QTest::newRow("short record") << QStringList{"", "", "CSB001;1;12;", "8;10,00;0,00;0,00;0,00;1;"} << 2;
    // Dots are accepted as thousands separators in header amounts, but in a record the decimal
    // sign is a comma, so 12.5 makes the record unreadable.
    QTest::newRow("amount with a dot") << QStringList{"", "", "CSB001;1;12.5;15;Mix;CSB001;M;10;0;0;", "8;10,00;0,00;0,00;0,00;1;"} << 2;
    QTest::newRow("fewer lines than counted") << QStringList{"CSB001;1;12;15;Mix;CSB001;M;10;3;0;", "8;10,00;0,00;0,00;0,00;1;"} << 0;
}

void TstHistory::damagedFileSetAside()
{
    QFETCH(QStringList, top);
    QFETCH(int, line);
    TerminalFixture f;
    // The name given to the damaged file contains the date and time, so the clock is fixed to make
    // it predictable: 14:03:12 on 5 January 2026 becomes 20260105-140312.
    f.t->setClock([] { return QDateTime(QDate(2026, 1, 5), QTime(14, 3, 12)); });
    const QStringList good{"", "", "CSB001;1;12;15;Mix;CSB001;M;10;0;0;", "7;10,00;0,00;0,00;0,00;1;"};
    // The damage stands above the good sale. Reading from the bottom meets sale 7 first, which is
    // why one sale is kept and the next number is 8.
    f.data.write(QStringLiteral("Peds.txt"), top + good);
    const QByteArray original = fileBytes(f.t->history().fileName());
    f.t->history().CarregarHistorico();

    // The sale read before the error keeps its panel; the file is kept aside.
    QCOMPARE(f.t->history().count(), 1);
    QCOMPARE(f.t->counters().NumeroPedido, 8);
    const QString aside = f.t->paths().dataDir + QStringLiteral("Peds-danificado-20260105-140312.txt");
    QVERIFY(!QFile::exists(f.t->paths().dataDir + QStringLiteral("Peds.txt")));
    QCOMPARE(fileBytes(aside), original);
    QStringList log;
    textfile::readLines(f.t->paths().logFile, &log);
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.last().endsWith(QStringLiteral("] : Erro ao ler linha %1 do arquivo de pedidos. Arquivo renomeado para ")
                                     .arg(line)
                                 + QDir::toNativeSeparators(aside) + QStringLiteral(".")),
             qPrintable(log.last()));

    // The next sale starts a new file.
    f.venda({5});
    f.pagar(pagamentos("5:0"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    QCOMPARE(f.t->history().fileName(), f.t->paths().dataDir + QStringLiteral("Peds.txt"));
    QCOMPARE(textfile::splitLines(textfile::decode(fileBytes(f.t->history().fileName()))).size(), 4);
    QCOMPARE(fileBytes(aside), original);
}

void TstHistory::caseVariantOfTheFile()
{
    TerminalFixture f;
    f.data.write(QStringLiteral("PEDs.txt"), {"", "", "CSB001;1;12;15;Mix;CSB001;M;10;0;0;", "7;10,00;0,00;0,00;0,00;1;"});
    const QString variant = f.t->paths().dataDir + QStringLiteral("PEDs.txt");
    if (QFile::exists(f.t->paths().dataDir + QStringLiteral("Peds.txt")) && QFileInfo(variant).fileName() != QStringLiteral("PEDs.txt"))
        QSKIP("case-insensitive file system");
    QCOMPARE(f.t->history().fileName(), variant);
    f.t->history().CarregarHistorico();
    QCOMPARE(f.t->history().count(), 1);
    f.venda({5});
    f.pagar(pagamentos("5:0"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    const QStringList files = QDir(f.t->paths().dataDir).entryList({QStringLiteral("*eds.txt"), QStringLiteral("*EDs.txt")}, QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("PEDs.txt")});
    // Four lines were there and the new sale adds four, which shows that the sale went into the
    // existing file and did not start a second one under the usual spelling.
    QCOMPARE(textfile::splitLines(textfile::decode(fileBytes(variant))).size(), 8);

    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    t2.history().CarregarHistorico();
    QCOMPARE(t2.history().count(), 2);
}

void TstHistory::panelsAndDetails()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    auto line = saleLine(12);
    // The stored names are "x" and empty, yet the details must say Banana and Morango, so the text
    // takes fruit names from the codes and not from the line.
    line->Ffrutas = {{QString(), QString()}, {QStringLiteral("FRUTA003"), QStringLiteral("x")}, {QString(), QString()},
                     {QStringLiteral("FRUTA015"), QString()}};
    line->Fextras = {{QStringLiteral("CSE001"), 0, QStringLiteral("Granola"), R(2), true},
                     {QStringLiteral("CSE003"), 0, QStringLiteral("Mel extra"), R(1.5), true}};
    s.ListaPedidos = {line, saleLine(1234.5, QStringLiteral("G"))};
    s.AcrescimoNota = Money::fromReais(2);
    f.totais();
    // The payment equals the total, 12 + 1234.5 + 2 = 1248.5, so the footer is expected without
    // its change part.
    f.pagar(pagamentos("1248.5:0"));
    f.t->counters().NumeroPedido = 99;
    f.t->history().AdicionaNaListagemdeUltimosBatidos(false);
    QVERIFY(!QFile::exists(f.t->history().fileName()));  // without generate, nothing is written

    const HistoryPanelView p = f.t->history().panels().value(0);
    QCOMPARE(p.position, 0);
    QCOMPARE(p.title, QStringLiteral("Pedido Nº 99"));
    QCOMPARE(p.lines, (QStringList{QStringLiteral("Mix Tropical(M)   R$12,00"), QStringLiteral("Mix Tropical(G)   R$1.234,50")}));
    QCOMPARE(p.footer, QStringLiteral("Total: R$1.248,50"));
    QCOMPARE(p.footer2, QStringLiteral("Acrescimo: R$ +2,00"));

    QCOMPARE(f.t->history().detalhes(0, 0),
             QStringLiteral("Informações do Pedido: Mix Tropical\r\nTamanho: M\r\nTotal Individual: R$12,00\r\n\r\n"
                            "Insumos: , Banana, Morango\r\n\r\nAdicionais: Granola, Mel extra"));
    // A line with neither fruits nor extras ends after its total; the Insumos and Adicionais parts
    // are left out and not shown empty.
    QCOMPARE(f.t->history().detalhes(0, 1),
             QStringLiteral("Informações do Pedido: Mix Tropical\r\nTamanho: G\r\nTotal Individual: R$1.234,50\r\n"));
    f.t->history().verhistoricoClick(0, 1);
    QCOMPARE(f.op.notices.size(), 1);
    f.t->history().verhistoricoClick(3, 0);  // no such sale: nothing
    QCOMPARE(f.op.notices.size(), 1);
}




// Whatever amount the writer is given, the reader takes what it wrote and
// reads back the same text; binary noise is written as nothing.
void TstHistory::awkwardAmountsReadBack_data()
{
    QTest::addColumn<double>("amount");
    QTest::newRow("noise of a removed extra") << 2.77555756156289e-17;
    QTest::newRow("negative noise") << -5.55111512312578e-17;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
    QTest::newRow("12.5") << 12.5;
    QTest::newRow("thousands") << 1234.5;
    QTest::newRow("a millionth of a real below noise") << 12.3400000001;
    QTest::newRow("three decimals") << 10.004;
    QTest::newRow("negative") << -3.25;
    QTest::newRow("huge, exponent form") << 1.2345678901234e17;
    QTest::newRow("largest double") << 1.7976931348623157e308;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TstHistory::awkwardAmountsReadBack()
{
    QFETCH(double, amount);
    auto p = saleLine(amount);
    p->FProduto.precoM = R(amount);
    p->FProduto.precoG = R(amount);
    p->Fextras = {{QStringLiteral("CSE001"), 0, QStringLiteral("Granola"), R(amount), true}};
    // The same amount serves as total, paid, discount and surcharge, so a row passes through all
    // the header's amounts as well as those of the record and the extra.
    const HistorySale venda{3, R(amount), R(amount), R(amount), R(amount)};
    const QString text = History::TextoVenda(venda, {p});
    // A negative exponent in the text would mean that a tiny remainder was written out as a number
    // and not as nothing.
    QVERIFY2(!text.contains(QLatin1String("E-")), qPrintable(text));
    const HistoryRead r = History::readHistory(textfile::encodeCp1252(text));
    // -1 means that no line failed. It cannot be 0, which is the top line of the file.
    QCOMPARE(r.linhaErro, -1);
    QCOMPARE(r.vendas.size(), 1);
    const TPedido &lido = *r.pedidos[0][0];
    // The catalogue's prices and the amounts of the sale, in cents.
    for (Money v : {lido.FProduto.precoM, lido.FProduto.precoG, lido.Fextras[0].preco})
        QCOMPARE(v, R(amount));
    QCOMPARE(lido.Ftotal, R(amount));
    QCOMPARE(r.vendas[0].total, R(amount));
    // Read and written again, the text is the same.
    QCOMPARE(History::TextoVenda(r.vendas[0], r.pedidos[0]), text);
}

// A zero-priced line whose extras were added and removed is zero again, and
// the sale is read back at the next start; so is a file another writer left
// with binary noise in the exponent form.
void TstHistory::zeroPricedLineReadsBack()
{
    TerminalFixture f;
    auto p = saleLine(0);
    p->Ftotal = Money();
    // In cents the additions are 10, 20 and 350, making 380, and the subtractions take the same
    // amounts off again, so the result is exactly zero.
    for (double preco : {0.1, 0.2, 3.5})
        p->Ftotal += Money::fromReais(preco);
    for (double preco : {0.1, 0.2, 3.5})
        p->Ftotal -= Money::fromReais(preco);
    QCOMPARE(p->Ftotal, Money());  // in cents there is no noise to leave
    f.t->sale().ListaPedidos = {p};
    f.t->counters().NumeroPedido = 9;
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    QVERIFY(!f.historyText().contains(QLatin1Char('E')));
    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    t2.history().CarregarHistorico();
    QCOMPARE(t2.history().count(), 1);
    QCOMPARE(t2.history().ListaHistorico[0][0]->Ftotal, 0.0);
    QCOMPARE(t2.counters().NumeroPedido, 10);
    // And a file another writer left with the exponent form reads too.
    const QByteArray antigo = crlf({"", "", "CSB001;1;0;0;Agua;CSB001;M;2,77555756156289E-17;0;0;",
                                    "4;0,00;0,00;0,00;0,00;1;"});
    const HistoryRead r = History::readHistory(antigo);
    QCOMPARE(r.linhaErro, -1);
    QCOMPARE(r.pedidos[0][0]->Ftotal, Money());
}

// The write-ahead record of a sale reads back as the sale that was sent.
void TstHistory::saleRecordReadsBack()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.ListaPedidos = {workedLine(), saleLine(10)};
    s.ListaPagamentos = pagamentos("1200:0,100.5:2");
    s.figures.total = Money::fromReais(1244.5);
    s.figures.paid = Money::fromReais(1300.5);
    // As doubles, 0.1 + 0.2 is slightly more than 0.3. The record must still give back the same
    // discount, which the comparisons of the whole sale check.
    s.DescontoNota = Money::fromReais(0.1 + 0.2);
    s.iCodCliente = -1;
    s.bCliSomenteCPF = true;
    s.bENome = true;
    // The name holds a semicolon, a percent sign and a line break on purpose: free text must come
    // back unchanged even when it contains characters that could be taken for part of the record's
    // own format.
    s.sCliNome = QStringLiteral("Zé; 100%\r\nda Silva");
    s.EDelivery = true;
    f.t->counters().NumeroPedido = 41;
    SaleRecords &registros = f.t->exchange().saleRecords();
    const SaleRecord gravado = registros.write(777, QStringLiteral("REALIZAR"));
    QByteArray bytes;
    QVERIFY(textfile::readBytes(registros.fileName(777), &bytes));
    SaleRecord lido;
    QString erro;
    QVERIFY2(SaleRecords::fromBytes(bytes, &lido, &erro), qPrintable(erro));
    QCOMPARE(lido.id, 777);
    QCOMPARE(lido.texto, QStringLiteral("REALIZAR"));
    QCOMPARE(lido.sale.venda.numero, 41);
    QCOMPARE(lido.sale.sCliNome, s.sCliNome);
    QCOMPARE(lido.sale.pagamentos.size(), 2);
    QCOMPARE(lido.sale.quando, gravado.sale.quando);
    QVERIFY(SaleRecords::sameSale(lido.sale, gravado.sale));
    // Writing the sale that was read must give the same bytes, which also covers fields that are
    // not compared one by one above.
    QCOMPARE(SaleRecords::toBytes(lido), bytes);
    // A record cut short is not taken for a sale.
    QVERIFY(!SaleRecords::fromBytes(bytes.left(bytes.size() / 2), &lido, &erro));
    QVERIFY(erro.startsWith(QLatin1String("linha ")));
}

// Three sales as the terminal writes them (numbers 7, 8, 9; the newest on
// top), with accented names and both empty and full fruit and extra blocks.
static QString threeSales()
{
    auto accented = saleLine(12.5);
    accented->FProduto.nome = QStringLiteral("Batido da Manhã");
    accented->Ffrutas = {{QStringLiteral("FRUTA017"), QStringLiteral("Açaí")}, {}, {QStringLiteral("FRUTA008"), QStringLiteral("Limão")}};
    accented->Fextras = {{QStringLiteral("CSE001"), 0, QStringLiteral("Granola"), Money::fromReais(2), true}};
    // The figures are number, total, paid, discount and surcharge. The text has 25 lines: 15 for
    // sale 9, 6 for sale 8 and 4 for sale 7. Within sale 9 the plain line stands above the worked
    // one, because the last product is written on top. The line numbers expected in the damage
    // rows rest on this layout.
    return History::TextoVenda({9, R(1234.5), R(1300), R(1.5), Money()}, {workedLine(), saleLine(10)})
        + History::TextoVenda({8, R(12.5), R(12.5), Money(), R(2)}, {accented})
        + History::TextoVenda({7, R(10), R(10), Money(), Money()}, {saleLine(10)});
}

// The start-up pass and the reader that builds every line take the same
// sales with the same figures and lines, and name the same line when one
// cannot be read, whatever the breaks, the encoding or the damage.
void TstHistory::indexAgreesWithReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sales");
    QTest::addColumn<int>("line");  // the line named, or -1

    const QString text = threeSales();
    const QByteArray cp1252 = textfile::encodeCp1252(text);
    QByteArray lf = cp1252, cr = cp1252, mixed;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    const QList<QByteArray> rows = cp1252.split('\n');
    // Rows were split at LF and still end in CR, so the first kind needs just its LF back and the
    // other two drop the CR first. The order matters: a row ended by CR is followed by one ended
    // by CR LF. If an empty row ended by LF came next, the two breaks would merge into one.
    for (qsizetype i = 0; i < rows.size(); ++i)  // CR LF, LF and CR in turn
        mixed += i % 3 == 0 ? rows[i] + '\n' : i % 3 == 1 ? rows[i].chopped(rows[i].endsWith('\r') ? 1 : 0) + '\n'
                                                        : rows[i].chopped(rows[i].endsWith('\r') ? 1 : 0) + '\r';
    QTest::newRow("CR LF as written") << cp1252 << 3 << -1;
    QTest::newRow("LF only") << lf << 3 << -1;
    QTest::newRow("CR only") << cr << 3 << -1;
    QTest::newRow("CR LF, LF and CR mixed") << mixed << 3 << -1;
    QTest::newRow("no break after the last line") << cp1252.chopped(2) << 3 << -1;
    QByteArray blanks = cp1252;
    // The search text must match the header exactly, change included (1300 - 1234.5 = 65,50). If
    // the sample sales change and it no longer matches, replace does nothing and the row stops
    // testing blank lines between sales.
    blanks.replace("9;1.234,50;65,50;1,50;0,00;2;\r\n", "9;1.234,50;65,50;1,50;0,00;2;\r\n\r\n\r\n");
    blanks.replace("8;12,50;0,00;0,00;2,00;1;\r\n", "8;12,50;0,00;0,00;2,00;1;\r\n\r\n");
    QTest::newRow("blank lines between and around the sales") << "\r\n" + blanks + "\r\n\r\n" << 3 << -1;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << 3 << -1;
    QTest::newRow("UTF-8 without a mark, as an editor saves it") << text.toUtf8() << 3 << -1;
    // The size of the string counts 16-bit units, so it is doubled to get the number of bytes.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2) << 3 << -1;
    QTest::newRow("empty file") << QByteArray() << 0 << -1;
    // A sale written late stands above a newer number; the file keeps the order.
    QTest::newRow("a sale written late")
        << textfile::encodeCp1252(History::TextoVenda({8, R(5), R(5), Money(), Money()}, {saleLine(5)}) + text) << 4 << -1;

    // Damage: the bottom (oldest) sales before it are kept.
    const int total = int(rows.size()) - 1;  // lines of the text
    // The oldest sale's header and the end of its record are gone: that
    // record is taken for a header.
    QTest::newRow("cut in the middle of a line") << cp1252.left(cp1252.size() - 30) << 0 << total - 2;
    // The text is encoded before the search because the offsets are bytes in Windows-1252. The
    // first match is returned, which for codes found in two sales is the one in sale 9, nearer the
    // top.
    const auto at = [&](const char *s) { return cp1252.indexOf(textfile::encodeCp1252(QString::fromUtf8(s))); };
    // The newest sale's first line counts eight fruits; seven are left.
    QTest::newRow("cut inside the newest sale's fruit block") << cp1252.mid(at("FRUTA017;Açaí;") - 4) << 2 << 0;
    QTest::newRow("cut at a line break above a record") << cp1252.mid(at("CSB006;2;14;17;")) << 2 << 0;
    QByteArray noSeparator = cp1252;
    // The new text has the same 15 bytes as the old one, so just the separators and the accent
    // change. The line is number 12: three lines of the plain product, two extras and seven fruits
    // stand above it.
    noSeparator.replace(at("FRUTA008;Limão;"), 15, "FRUTA008 Limao ");
    QTest::newRow("a fruit line without a separator") << noSeparator << 2 << 12;
    QByteArray badExtra = cp1252;
    badExtra.replace("CSE004;Fruta extra;3,5;0;", "CSE004;Fruta extra;3.5;0;");
    QTest::newRow("an extra's price with a dot") << badExtra << 2 << 3;
    QByteArray badHeader = cp1252;
    badHeader.replace("8;12,50;", "8;12,5O;");
    QTest::newRow("a header amount that does not convert") << badHeader << 1 << total - 5;
    QByteArray shortRecord = cp1252;
    // The search runs on into the header of sale 7 because sale 9 holds an identical record;
    // without that tail both would be shortened.
    shortRecord.replace("CSB001;1;12;15;Mix Tropical;CSB001;M;10;0;0;\r\n7;", "CSB001;1;12;15;Mix Tropical;CSB001;M;10;0;\r\n7;");
    QTest::newRow("a record one field short") << shortRecord << 0 << total - 2;
    // Amounts in other forms go through the reader's own conversion.
    QTest::newRow("header amounts in other forms")
        << crlf({"", "", "CSB001;1;12;15;Mix;CSB001;M;1E+2;0;0;", "5;99.999.999.999,99;-0,01;1,5;2,77555756156289E-17;1;"}) << 1 << -1;
    QTest::newRow("the largest order number leaves no next")
        << crlf({"", "", "CSB001;1;12;15;Mix;CSB001;M;10;0;0;", "2147483647;10,00;0,00;0,00;0,00;1;"}) << 0 << 3;
}

void TstHistory::indexAgreesWithReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sales);
    QFETCH(int, line);
    const HistoryRead read = History::readHistory(bytes);
    const HistoryIndex index = HistoryIndex::of(bytes);
    QCOMPARE(read.vendas.size(), sales);
    QCOMPARE(read.linhaErro, line);
    QCOMPARE(index.vendas.size(), sales);
    QCOMPARE(index.linhaErro, line);
    for (int n = 0; n < sales; ++n) {
        const HistoryIndex::Sale &s = index.vendas[n];
        const HistorySale &r = read.vendas[n];
        QCOMPARE(s.venda.numero, r.numero);
        QCOMPARE(s.venda.total, r.total);
        QCOMPARE(s.venda.pago, r.pago);
        QCOMPARE(s.venda.desconto, r.desconto);
        QCOMPARE(s.venda.acrescimo, r.acrescimo);
        QCOMPARE(s.pedidos, read.pedidos[n].size());
        // The index keeps where a sale begins and ends, and its source builds the products from
        // that range. The result is compared as written text, which covers the fields of a line in
        // one step.
        ListaDePedidos lines;
        QVERIFY(index.source->readSale(s.top, s.end, &lines));
        QCOMPARE(History::TextoVenda(s.venda, lines), History::TextoVenda(r, read.pedidos[n]));
        for (qsizetype l = 0; l < lines.size(); ++l)
            QCOMPARE(lines[l]->FProduto.nome, read.pedidos[n][l]->FProduto.nome);
    }
    // The accented names read back whatever the encoding.
    if (sales >= 2 && line < 0 && bytes.contains("Mix Tropical")) {
        ListaDePedidos lines;
        // Sales are counted from the bottom, so with three of them this is sale 8. In the row with
        // a late sale on top it is sale 9, which the test of the number below leaves out. The
        // UTF-16 row does not get here, since its bytes do not contain the plain product name.
        const HistoryIndex::Sale &accented = index.vendas[sales - 2];
        QVERIFY(index.source->readSale(accented.top, accented.end, &lines));
        if (accented.venda.numero == 8 && lines.size() == 1 && lines[0]->Ffrutas.size() == 3) {
            QCOMPARE(lines[0]->FProduto.nome, QStringLiteral("Batido da Manhã"));
            QCOMPARE(lines[0]->Ffrutas[2].nome, QStringLiteral("Limão"));
        }
    }
}

// Start-up takes the figures of every sale and reads a sale's lines only when
// they are asked for; the next order number follows the highest, also when a
// sale was written late.
void TstHistory::startupReadsLinesOnDemand()
{
    TerminalFixture f;
    const QString late = History::TextoVenda({8, R(5), R(5), Money(), Money()}, {saleLine(5)});
    // From the top the file holds 8 (late), 9, 8 and 7, so the positions from 0 on are 7, 8, 9 and
    // 8. The next number must be 10, from the highest and not from the topmost sale.
    QVERIFY(textfile::writeAtomic(f.t->history().fileName(), textfile::encodeCp1252(late + threeSales())));
    f.t->history().CarregarHistorico();
    const History &h = f.t->history();
    QCOMPARE(h.count(), 4);
    QCOMPARE(f.t->counters().NumeroPedido, 10);
    // Product lines can be counted without building them: 1 + 1 + 2 + 1 = 5, while the loop below
    // finds no sale read yet.
    QCOMPARE(f.t->counters().QtdBatidos, 5);
    for (int p = 0; p < 4; ++p)
        QVERIFY(!h.ListaHistorico.isRead(p));
    QCOMPARE(h.panel(2).lines, (QStringList{QStringLiteral("Funcional Açaí(G)   R$1.234,50"),
                                            QStringLiteral("Mix Tropical(M)   R$10,00")}));
    QVERIFY(h.ListaHistorico.isRead(2));
    QVERIFY(!h.ListaHistorico.isRead(1) && !h.ListaHistorico.isRead(3));
    QCOMPARE(h.panel(3).title, QStringLiteral("Pedido Nº 8"));
    QCOMPARE(h.detalhes(1, 0).left(38), QStringLiteral("Informações do Pedido: Batido da Manhã"));

    // A new sale goes in front of the file; the sales read before keep their lines.
    f.venda({5});
    f.pagar(pagamentos("5:0"));
    f.t->counters().NumeroPedido = 10;
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    QCOMPARE(h.count(), 5);
    // Position 0 had not been asked for before the new sale was written in front of it. Its lines
    // must still be found although the sale now begins further into the file.
    QCOMPARE(h.ListaHistorico[0][0]->Ftotal, 10.0);
    QCOMPARE(h.ListaHistorico[3].size(), 1);
    // Four lines of the new sale, the 25 of the three sample sales and four of the late one.
    QCOMPARE(textfile::splitLines(textfile::decode(fileBytes(h.fileName()))).size(), 4 + 25 + 4);
}

// A history opened and saved in an editor as UTF-8 without a mark (Notepad's
// way): its accented names read back as they were, and the next sale leaves
// the whole file in one encoding, the old names whole.
void TstHistory::fileSavedByAnEditorKeepsItsNames()
{
    TerminalFixture f;
    QVERIFY(textfile::writeAtomic(f.t->history().fileName(), threeSales().toUtf8()));
    f.t->history().CarregarHistorico();
    const History &h = f.t->history();
    QCOMPARE(h.count(), 3);
    QCOMPARE(h.detalhes(1, 0).left(38), QStringLiteral("Informações do Pedido: Batido da Manhã"));

    f.venda({5});
    f.pagar(pagamentos("5:0"));
    f.t->history().AdicionaNaListagemdeUltimosBatidos(true);
    const QByteArray bytes = fileBytes(h.fileName());
    // The length of the string can be used as a length in bytes because Windows-1252 takes one
    // byte for a character. The tail must be in that encoding although the file was UTF-8 before,
    // so adding a sale converts the older part too.
    QCOMPARE(bytes.mid(bytes.size() - threeSales().size()), textfile::encodeCp1252(threeSales()));
    const HistoryRead again = History::readHistory(bytes);
    QCOMPARE(again.vendas.size(), 4);
    QStringList names;
    for (const ListaDePedidos &lines : again.pedidos)
        for (const PedidoPtr &p : lines)
            names << p->FProduto.nome;
    QVERIFY2(names.contains(QStringLiteral("Batido da Manhã")) && names.contains(QStringLiteral("Funcional Açaí")),
             qPrintable(names.join(QLatin1Char('|'))));
}

// Runs the tests with a core application and no windows. The moc file is included after it because
// a class with Q_OBJECT declared in a source file needs its generated code in that same file.
QTEST_GUILESS_MAIN(TstHistory)
#include "tst_history.moc"
