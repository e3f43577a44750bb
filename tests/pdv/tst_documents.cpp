// The sale and order documents, read back element by element.
#include "tests/support/terminalfixture.h"
#include "tests/support/xmlflatten.h"

#include "pdv/documents.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace quorbit;

namespace {

// A file that cannot be opened reads as empty bytes, so a missing document shows up as a failed
// check in the caller and not as an error here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one sale line. Size, discount and surcharge are the same for every line, so the expected
// lists vary only in what the caller passes. Empty fruit or extra codes are kept as slots of their
// own, because the documents treat position and emptiness differently.
PedidoPtr line(const QString &codigo, int classe, const QString &nome, const QString &seq, double total,
               const QStringList &frutas, const QList<QPair<QString, QString>> &extras)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto.codigo = codigo;
    p->FProduto.classe = classe;
    p->FProduto.nome = nome;
    p->FCodigo = seq;
    p->Ftamanho = QStringLiteral("G");
    p->Ftotal = Money::fromReais(total);
    // Discount and surcharge are not zero, so a document that wrote an element for one of them
    // would no longer match the expected lists, which have none.
    p->Fdesconto = Money::fromReais(1);
    p->Facrescimo = Money::fromReais(1);
    for (const QString &f : frutas)
        p->Ffrutas.append(TInsumo{f, QString()});
    for (const auto &e : extras) {
        TExtra x;
        x.codigo = e.first;
        x.extra = e.second;
        x.preco = R(2);
        p->Fextras.append(x);
    }
    return p;
}

// The seven entries that open each line in the flattened form: an element with children is its
// bare path, a leaf is path=text, and an empty element ends in "=". The size is fixed at G because
// line() sets nothing else. Order counts, since whole lists are compared.
QStringList pedidoHead(const QString &codigo, const QString &tipo, const QString &seq, const QString &total)
{
    return {"QUORBIT/Pedido",          "QUORBIT/Pedido/batido",
            "QUORBIT/Pedido/batido/codigo=" + codigo, "QUORBIT/Pedido/batido/tipo=" + tipo,
            "QUORBIT/Pedido/codigo=" + seq, "QUORBIT/Pedido/tamanho=G",
            "QUORBIT/Pedido/valortotal=" + total};
}

// A fruit that the catalogue does not know still gives all three entries, with nothing after
// "nome=".
QStringList fruta(const QString &codigo, const QString &nome)
{
    return {"QUORBIT/Pedido/Frutas/fruta", "QUORBIT/Pedido/Frutas/fruta/codigo=" + codigo,
            "QUORBIT/Pedido/Frutas/fruta/nome=" + nome};
}

QStringList extra(const QString &codigo, const QString &descricao)
{
    return {"QUORBIT/Pedido/extras/extra", "QUORBIT/Pedido/extras/extra/codigo=" + codigo,
            "QUORBIT/Pedido/extras/extra/descricao=" + descricao};
}

}  // namespace

// Each test builds its own TerminalFixture, sets the sale state by hand and reads the document
// back as a flat list. XMLVenda and XMLPedido give the bytes alone; GravarXMLVenda and
// GravarXMLPedido also save them in the commands folder under the id passed in.
class TstDocuments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saleDocument();
    void customerField_data();
    void customerField();
    void toppingAndEmptySlots();
    void orderDocument();
    void orderDocumentWithoutLine();
    void writeFailures();
};

// Compares the complete sale document in order, so an element that is added, dropped or moved
// fails the test even if its value is right.
void TstDocuments::saleDocument()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.ImprimirCupom = true;
    s.EDelivery = false;
    // As a double, 2.675 lies just below the half cent. The expected "2,68" therefore pins the
    // rounding to the cent, here and for the delivery fee.
    s.DescontoNota = Money::fromReais(2.675);
    s.AcrescimoNota = Money::fromReais(10);
    f.t->config().valorDelivery = Money::fromReais(2.675);
    // NFCe is the reverse of this flag: forced offline gives 0, and the second half of the test
    // clears it and expects -1.
    f.t->config().forcaOffline = true;
    // The document numbers payment types one higher than the sale does: 2 is written as 3, and 0
    // as 1.
    s.ListaPagamentos = {TPagamento{R(20.0), 2}, TPagamento{R(7.05), 0}};
    // Covers the odd slots in one line: the empty fruit is left out, the unknown FRUTA999 stays
    // with an empty name, the extra without a code is dropped although it has a description, and
    // "&" and "<" must survive the XML round trip.
    auto mix = line("CSB001", 1, "Mix Tropical", "1", 12.5, {"FRUTA003", "", "FRUTA999"},
                    {{"CSE001", "Granola"}, {"", "vazio"}, {"CSEB01", "Leite & <mel>"}});
    auto funcional = line("CSB006", 2, "Detox", "2", 14, {}, {});
    auto vitamina = line("CSB053", 19, "Vitamina de Banana", "3", 0, {}, {});
    // The same line object stands in the list twice and must be written twice; equal lines are not
    // merged.
    s.ListaPedidos = {mix, funcional, funcional, vitamina};

    QVERIFY(GravarXMLVenda(*f.t, 321));
    const QByteArray bytes = readFile(f.t->paths().command(QStringLiteral("ENV321.xml")));
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QString error;
    const QStringList got = flatten(bytes, &error);
    // Checked before the contents, so a document that is not well formed fails with the parser's
    // message and not with a long list difference.
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Flags are written as -1 for true and 0 for false. Amounts use a decimal comma and drop
    // trailing zeros, as in "20", "12,5" and "7,05".
    QStringList expected{"QUORBIT",
                         "QUORBIT/Config",
                         "QUORBIT/Config/ImprimirCupom=-1",
                         "QUORBIT/Config/EDelivery=0",
                         "QUORBIT/Config/NFCe=0",
                         "QUORBIT/Config/Desconto=2,68",
                         "QUORBIT/Config/Acrescimo=10",
                         "QUORBIT/Config/CodCliente=-1",
                         "QUORBIT/Config/CPFCliente=SEMCPF",
                         "QUORBIT/Config/ValorDelivery=2,68",  // the fee is money: read to the cent
                         "QUORBIT/Config/ENome=0",
                         "QUORBIT/pagamentos",
                         "QUORBIT/pagamentos/pagamento",
                         "QUORBIT/pagamentos/pagamento/tipo=3",
                         "QUORBIT/pagamentos/pagamento/valor=20",
                         "QUORBIT/pagamentos/pagamento",
                         "QUORBIT/pagamentos/pagamento/tipo=1",
                         "QUORBIT/pagamentos/pagamento/valor=7,05"};
    // For class 1 the type is "Mix de Frutas", not the product name "Mix Tropical". Class 2 below
    // gives the product name "Detox", and class 19 gives "Vitamina" without the rest of the name.
    expected << pedidoHead("CSB001", "Mix de Frutas", "1", "12,5") << "QUORBIT/Pedido/Frutas"
             << fruta("FRUTA003", "Banana") << fruta("FRUTA999", "") << "QUORBIT/Pedido/extras"
             << extra("CSE001", "Granola") << extra("CSEB01", "Leite & <mel>");
    for (int i = 0; i < 2; ++i)
        expected << pedidoHead("CSB006", "Detox", "2", "14") << "QUORBIT/Pedido/Frutas="
                 << "QUORBIT/Pedido/extras=";
    expected << pedidoHead("CSB053", "Vitamina", "3", "0") << "QUORBIT/Pedido/Frutas="
             << "QUORBIT/Pedido/extras=";
    QCOMPARE(got, expected);

    // Online, no payments, no lines.
    f.t->config().forcaOffline = false;
    s.ListaPagamentos.clear();
    s.ListaPedidos.clear();
    s.ImprimirCupom = false;
    s.EDelivery = true;
    // Saving under the same id again has to replace the first document, since the checks below
    // read the same file.
    QVERIFY(GravarXMLVenda(*f.t, 321));
    const QStringList again = flatten(readFile(f.t->paths().command(QStringLiteral("ENV321.xml"))));
    QVERIFY(again.contains(QStringLiteral("QUORBIT/Config/NFCe=-1")));
    QVERIFY(again.contains(QStringLiteral("QUORBIT/Config/ImprimirCupom=0")));
    QVERIFY(again.contains(QStringLiteral("QUORBIT/Config/EDelivery=-1")));
    // An empty payment list still gives its element. It is the last entry because no lines follow
    // it.
    QCOMPARE(again.last(), QStringLiteral("QUORBIT/pagamentos="));
}

// The customer code goes out unchanged in every row. The CPF field holds SEMCPF unless
// bCliSomenteCPF is set; then bENome decides between the CPF and the name.
void TstDocuments::customerField_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("somenteCpf");
    QTest::addColumn<bool>("eNome");
    QTest::addColumn<QString>("cpfCliente");
    QTest::newRow("none") << -1 << false << false << "SEMCPF";
    QTest::newRow("registered") << 12 << false << false << "SEMCPF";
    QTest::newRow("cancelled") << 99999999 << false << false << "SEMCPF";
    QTest::newRow("cpf only") << -1 << true << false << "12345678901";
    QTest::newRow("name only") << -1 << true << true << "Fulano de Tal";
}

// Entries are picked by position: 0 is the root, 1 is Config, and its children start at 2, which
// puts CodCliente at 7, CPFCliente at 8 and ENome at 10. A new Config element ahead of these
// shifts the numbers.
void TstDocuments::customerField()
{
    QFETCH(int, codigo);
    QFETCH(bool, somenteCpf);
    QFETCH(bool, eNome);
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.iCodCliente = codigo;
    s.bCliSomenteCPF = somenteCpf;
    s.bENome = eNome;
    // CPF and name are both filled in every row, so the flags alone decide which one appears, if
    // either does.
    s.sCliCPF = QStringLiteral("12345678901");
    s.sCliNome = QStringLiteral("Fulano de Tal");
    const QStringList got = flatten(XMLVenda(*f.t));
    QCOMPARE(got.at(7), QStringLiteral("QUORBIT/Config/CodCliente=%1").arg(codigo));
    QTEST(got.at(8).section(QLatin1Char('='), 1), "cpfCliente");
    QCOMPARE(got.at(10), eNome ? QStringLiteral("QUORBIT/Config/ENome=-1") : QStringLiteral("QUORBIT/Config/ENome=0"));
}

// A bowl's fourth slot is its topping, counted with empty slots.
void TstDocuments::toppingAndEmptySlots()
{
    // Three lines separate the two conditions for the mark, class and slot number: a full bowl, a
    // bowl with a gap, and a class 1 line with four fruits.
    TerminalFixture f;
    auto full = line("CSB050", 10, "Tigela", "1", 18, {"FRUTA001", "FRUTA002", "FRUTA003", "FRUTA004"}, {});
    // The first slot is empty, so FRUTA004 is the third fruit written but still sits in slot four
    // and gets the mark. FRUTA005 in slot five does not.
    auto gap = line("CSB050", 10, "Tigela", "2", 18, {"", "FRUTA002", "FRUTA003", "FRUTA004", "FRUTA005"}, {});
    auto other = line("CSB001", 1, "Mix", "3", 12, {"FRUTA001", "FRUTA002", "FRUTA003", "FRUTA004"}, {});
    f.t->sale().ListaPedidos = {full, gap, other};
    QStringList names;
    for (const QString &e : flatten(XMLVenda(*f.t)))
        if (e.startsWith(QLatin1String("QUORBIT/Pedido/Frutas/fruta/nome=")))
            names << e.section(QLatin1Char('='), 1);
    QCOMPARE(names, (QStringList{"Abacaxi", "Acerola", "Banana", "Caju(Topping)",        //
                                 "Acerola", "Banana", "Caju(Topping)", "Goiaba",         //
                                 "Abacaxi", "Acerola", "Banana", "Caju"}));
}

// The order slip: the open line only; product name for classes 2, 3 and 19;
// every extra, empty codes included; no topping mark; no Config, no payments.
void TstDocuments::orderDocument()
{
    TerminalFixture f;
    f.t->sale().ListaPagamentos = {TPagamento{R(20.0), 2}};
    auto vitamina = line("CSB053", 19, "Vitamina de Banana", "4", 13, {"FRUTA001", "", "FRUTA003", "FRUTA004"},
                         {{"", ""}, {"CSE003", "Mel extra"}});
    // With class 10 the fourth slot would be marked in the sale document, so the plain "Caju"
    // expected below shows that the order slip leaves the mark out.
    vitamina->FProduto.classe = 10;  // checked below with 19 as well
    f.t->sale().ListaPedidos = {vitamina};
    // The list and PedidoAtual share one object, so the class changes further down reach both
    // documents without setting either again.
    f.t->sale().PedidoAtual = vitamina;
    QVERIFY(GravarXMLPedido(*f.t, 77));
    const QByteArray bytes = readFile(f.t->paths().command(QStringLiteral("PED77.xml")));
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    QStringList expected{"QUORBIT"};
    expected << pedidoHead("CSB053", "Tigela", "4", "13") << "QUORBIT/Pedido/Frutas" << fruta("FRUTA001", "Abacaxi")
             << fruta("FRUTA003", "Banana") << fruta("FRUTA004", "Caju") << "QUORBIT/Pedido/extras"
             << extra("", "") << extra("CSE003", "Mel extra");
    QCOMPARE(flatten(bytes), expected);

    vitamina->FProduto.classe = 19;
    // Entry 4 is the type: root, Pedido, batido, codigo, tipo.
    QCOMPARE(flatten(XMLPedido(*f.t)).at(4), QStringLiteral("QUORBIT/Pedido/batido/tipo=Vitamina de Banana"));
    // In the sale document the same element is entry 18: root, Config and its nine children take 0
    // to 10, the payments 11 to 14, and Pedido, batido and codigo 15 to 17.
    QCOMPARE(flatten(XMLVenda(*f.t)).at(18), QStringLiteral("QUORBIT/Pedido/batido/tipo=Vitamina"));
    vitamina->FProduto.classe = 3;
    QCOMPARE(flatten(XMLPedido(*f.t)).at(4), QStringLiteral("QUORBIT/Pedido/batido/tipo=Vitamina de Banana"));
    // An unknown class is no failure: the element stays, with empty text.
    vitamina->FProduto.classe = 5;  // no such class
    QCOMPARE(flatten(XMLPedido(*f.t)).at(4), QStringLiteral("QUORBIT/Pedido/batido/tipo="));
}

// With no open line the slip is a bare root element and saving it still succeeds. The line waiting
// in ListaPedidos is not used in place of PedidoAtual.
void TstDocuments::orderDocumentWithoutLine()
{
    TerminalFixture f;
    f.t->sale().ListaPedidos = {line("CSB001", 1, "Mix", "1", 12, {}, {})};
    QVERIFY(GravarXMLPedido(*f.t, 5));
    QCOMPARE(flatten(readFile(f.t->paths().command(QStringLiteral("PED5.xml")))), QStringList{"QUORBIT="});
}

// A document that cannot be built or saved returns false and leaves no file.
void TstDocuments::writeFailures()
{
    TerminalFixture f;
    f.t->sale().ListaPedidos = {line("CSB001", 1, "Mix", "1", 12, {}, {})};
    f.t->sale().PedidoAtual = f.t->sale().ListaPedidos.first();
    // A class code that is not a number makes building fail, although the line sold is of class 1.
    f.t->catalogue().ListaClasses.append(TClasse{QStringLiteral("x1"), QStringLiteral("Quebrada")});
    QVERIFY(!GravarXMLVenda(*f.t, 1));
    QVERIFY(!GravarXMLPedido(*f.t, 1));
    QVERIFY(!QFile::exists(f.t->paths().command(QStringLiteral("ENV1.xml"))));

    // The catalogue is repaired first, so that saving is the one step left that can fail.
    f.t->catalogue().ListaClasses.removeLast();
    QDir(f.t->paths().commandsDir).removeRecursively();
    // A plain file takes the folder's place, so creating the missing folder cannot rescue the
    // save. cleanPath drops a trailing slash, which a file name must not have.
    QFile blocker(QDir::cleanPath(f.t->paths().commandsDir));
    QVERIFY(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    QVERIFY(!GravarXMLVenda(*f.t, 2));
    QVERIFY(!GravarXMLPedido(*f.t, 2));
}

QTEST_GUILESS_MAIN(TstDocuments)
#include "tst_documents.moc"
