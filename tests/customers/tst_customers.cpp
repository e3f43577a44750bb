// Customer search, identification and registration.
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

using namespace quorbit;

// Qt requires this macro outside any namespace, so it stands before the anonymous one. It makes
// the type known to QVariant.
Q_DECLARE_METATYPE(Sent)

namespace {

using Fixture = RecordingFixture;

// The codes come in the order the form lists its rows, so a comparison with this list checks the
// order as well as who was found.
QStringList codes(const IdentifyForm &d)
{
    QStringList out;
    for (const auto &l : d.linhas())
        out << l.codigo;
    return out;
}

// The elements under the root of an XML document, in order, as name=text.
QStringList elements(const QByteArray &xml, QString *root = nullptr)
{
    QXmlStreamReader r(xml);
    QStringList out;
    int depth = 0;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            // The root raises depth to 1 and is only named, not listed. A child such as nome
            // raises it to 2 and is read whole below.
            if (++depth == 1) {
                if (root)
                    *root = r.name().toString();
                continue;
            }
            const QString name = r.name().toString();
            out << name + '=' + r.readElementText();
            // readElementText has already consumed the child's end tag, so the branch below never
            // sees it and depth is lowered here, from 2 back to 1.
            --depth;
        } else if (tok == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Broken XML, or a child that itself holds elements, stops the reader with an error. The extra
    // entry makes the caller's comparison fail and shows the reason, where a shortened list would
    // not.
    if (r.hasError())
        out << "ERROR " + r.errorString();
    return out;
}

}  // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each row. Every test builds its own fixture, so no sale, catalogue or file passes from one to
// the next. The fixture's op plays the operator: confirmAnswers holds the replies to questions (6
// is yes, 7 is no), a handler set with on<Form>() acts inside a dialog, and what was asked or
// shown is kept for checking.
class TstCustomers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizar_data();
    void normalizar();
    void search_data();
    void search();
    void apenasCpf_data();
    void apenasCpf();
    void selectAndCancel();
    void viewAndPrint();
    void identifyFlow();
    void reloadErrorKeepsList();
    void registerFile();
    void registerOnlyNameAndRefused();
    void registerSaveError();
    void registerFromIdentify();
};

void TstCustomers::normalizar_data()
{
    // QFETCH finds a column by its name and type, so these names and the ones fetched in
    // normalizar() must change together.
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<QString>("out");
    QTest::newRow("accents") << "Açaí JOÃO Ñandu Müller Évora" << false << "Acai JOAO Nandu Muller Evora";
    QTest::newRow("all vowels") << "áàâãä éê í óôõö úü ÁÀÂÃÄ ÉÊ Í ÓÔÕÖ ÚÜ çÇ ñÑ" << false
                                << "aaaaa ee i oooo uu AAAAA EE I OOOO UU cC nN";
    // With symbols false only the accents go; punctuation is left as typed.
    QTest::newRow("symbols kept") << "(21) 3333-4444" << false << "(21) 3333-4444";
    // The brackets and the dash go but the blank stays, so the result is "21 33334444" and not
    // "2133334444".
    QTest::newRow("symbols removed") << "(21) 3333-4444" << true << "21 33334444";
    // The final x shows that ordinary text survives when every symbol around it is dropped.
    QTest::newRow("every symbol") << "<>!@#$%&*()_+={}[]?;:,|\"~^`.-/\\x" << true << "x";
    // Neither the apostrophe nor a blank counts as a symbol, and the two blanks are not joined
    // into one.
    QTest::newRow("apostrophe and blank stay") << "D'Ávila  Sá" << true << "D'Avila  Sa";
}

void TstCustomers::normalizar()
{
    QFETCH(QString, in);
    QFETCH(bool, symbols);
    QFETCH(QString, out);
    QCOMPARE(NormalizarTexto(in, symbols), out);
}

void TstCustomers::search_data()
{
    // Customers: 1 JOÃO DA SILVA (CPF 12345678901, CEP 20000000, telephones
    // 21999990000 and "(21) 3333-4444"), 2 MARIA SOUZA (no CPF),
    // 3 Açaí Comércio Ltda (CNPJ 12345678000199).
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("name") << "MARIA" << QStringList{"2"};
    QTest::newRow("lower case") << "silva" << QStringList{"1"};
    QTest::newRow("joao without accent") << "joao" << QStringList{"1"};
    QTest::newRow("acai without accents") << "acai" << QStringList{"3"};
    QTest::newRow("with accents too") << "AÇAÍ" << QStringList{"3"};
    QTest::newRow("CPF with dots and dash") << "123.456.789-01" << QStringList{"1"};
    QTest::newRow("CNPJ with dots, slash, dash") << "12.345.678/0001-99" << QStringList{"3"};
    // 1234 begins both the CPF 12345678901 and the CNPJ 12345678000199, so a part of a document is
    // enough and both kinds are searched.
    QTest::newRow("both documents") << "1234" << QStringList{"1", "3"};
    QTest::newRow("CEP") << "20000000" << QStringList{"1"};
    // The blank counts: "(21) 3" begins the stored "(21) 3333-4444", while "(21)3" in the next row
    // finds nobody.
    QTest::newRow("telephone with brackets and blank") << "(21) 3" << QStringList{"1"};
    QTest::newRow("telephone without the blank") << "(21)3" << QStringList{};
    // Every text contains the empty text, so a plain substring match would list all customers
    // here. Nothing to look for must give no rows, also when only symbols were typed, as in the
    // next row.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only symbols") << "-./" << QStringList{};
    QTest::newRow("nobody") << "zzz" << QStringList{};
}

void TstCustomers::search()
{
    QFETCH(QString, search);
    QFETCH(QStringList, found);
    Fixture f;
    IdentifyForm d(f.t->customers());
    // Before anything is typed the form already reports no result, just as it does for a search
    // that finds nobody.
    QVERIFY(d.semResultado());
    d.setTexto(search);
    QCOMPARE(codes(d), found);
    QCOMPARE(d.semResultado(), found.isEmpty());
}

void TstCustomers::apenasCpf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("eNome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("notices");
    // The answer 6 is not used in this row, because 11 digits left after the symbols are dropped
    // raise no question; 14 digits in the next row do not either. The casts give the values the
    // int type of their column.
    QTest::newRow("CPF typed with dots") << "123.456.789-01" << 6 << int(mrOk) << "12345678901" << false << ""
                                         << QStringList{} << QStringList{};
    QTest::newRow("CNPJ typed with symbols") << "12.345.678/0001-99" << 6 << int(mrOk) << "12345678000199" << false
                                             << "" << QStringList{} << QStringList{};
    // Only the number of digits decides: eleven equal digits are accepted without a question.
    QTest::newRow("invalid CPF still 11 digits") << "11111111111" << 6 << int(mrOk) << "11111111111" << false << ""
                                                 << QStringList{} << QStringList{};
    QTest::newRow("name, yes") << "Fulano de tal" << 6 << int(mrOk) << "" << true << "Fulano de tal"
                               << QStringList{"CPF/CNPJ Invalido, usar somente o nome Fulano de tal?"} << QStringList{};
    // Nine digits are neither a CPF nor a CNPJ, so the text is offered as a name, exactly like
    // letters.
    QTest::newRow("9 digits, yes") << "123456789" << 6 << int(mrOk) << "" << true << "123456789"
                                   << QStringList{"CPF/CNPJ Invalido, usar somente o nome 123456789?"} << QStringList{};
    // Answering no leaves the form open with mrNone, shows a notice and puts neither a document
    // nor a name into the sale.
    QTest::newRow("name, no") << "Fulano" << 7 << int(mrNone) << "" << false << ""
                              << QStringList{"CPF/CNPJ Invalido, usar somente o nome Fulano?"}
                              << QStringList{"CPF/CNPJ inválido, favor conferir."};
}

void TstCustomers::apenasCpf()
{
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, cpf);
    QFETCH(bool, eNome);
    QFETCH(QString, nome);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notices);
    Fixture f;
    f.op.confirmAnswers = {answer};
    IdentifyForm d(f.t->customers());
    d.setTexto(text);
    QCOMPARE(d.btnApenasCPFClick(), result);
    // The flag is set for every accepted answer, also when only a name was taken and sCliCPF is
    // empty; bENome tells the two cases apart.
    QCOMPARE(f.t->sale().bCliSomenteCPF, result == mrOk);
    QCOMPARE(f.t->sale().sCliCPF, cpf);
    QCOMPARE(f.t->sale().bENome, eNome);
    QCOMPARE(f.t->sale().sCliNome, nome);
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QCOMPARE(f.op.confirmations, questions);
    QCOMPARE(f.op.notices, notices);
}

void TstCustomers::selectAndCancel()
{
    Fixture f;
    IdentifyForm d(f.t->customers());
    // Customer 2 has no CPF, so the choice is refused and the sale keeps -1.
    QCOMPARE(d.confirmaclick("2"), int(mrNone));
    QCOMPARE(f.op.notices, QStringList{"Impossível identificar cliente sem CPF/CNPJ"});
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QCOMPARE(d.confirmaclick("1"), int(mrOk));
    QCOMPARE(f.t->sale().iCodCliente, 1);

    // A code that is not a number is refused with a message, not a crash.
    TCliente a7;
    a7.codigo = "A7";
    a7.nome = "X";
    // The CPF is filled in so that the refusal below can only come from the code, not from a
    // missing document.
    a7.cpf = "12345678901";
    f.t->catalogue().ListaClientes.append(a7);
    // The accepted choice above left 1 in the sale; without this reset the check for -1 below
    // would fail.
    f.t->sale().iCodCliente = -1;
    QCOMPARE(d.confirmaclick("A7"), int(mrNone));
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QVERIFY(f.op.notices.last().contains("A7"));

    // The replies are used in order: the first cancel is declined and changes nothing, the second
    // is confirmed.
    f.op.confirmAnswers = {7, 6};
    QCOMPARE(d.btncancelaClick(), int(mrNone));
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QCOMPARE(d.btncancelaClick(), int(mrCancel));
    // A confirmed cancel writes 99999999, which differs from the -1 of a sale with no customer
    // chosen.
    QCOMPARE(f.t->sale().iCodCliente, 99999999);
    QCOMPARE(f.op.confirmations, (QStringList{"Deseja cancelar e retornar?", "Deseja cancelar e retornar?"}));
}

void TstCustomers::viewAndPrint()
{
    Fixture f;
    IdentifyForm d(f.t->customers());
    d.verclick("1");
    QCOMPARE(f.op.notices.size(), 1);
    // The whole record is one notice with its lines parted by CR LF. Empty fields keep their
    // label, as Complemento and Telefone 3 show.
    const QStringList lines = f.op.notices[0].split("\r\n");
    QCOMPARE(lines, (QStringList{"Nome: JOÃO DA SILVA", "CPF/CNPJ: 12345678901", "Endereço: Rua das Flores",
                                 "Num: 10", "Complemento: ", "Bairro: Centro", "Cidade: Rio de Janeiro",
                                 "CEP: 20000000", "Telefone 1: 21999990000", "Telefone 2: (21) 3333-4444",
                                 "Telefone 3: "}));
    d.imprimeclick("3");
    QCOMPARE(f.sent, (Sent{{7, "3"}}));
}

void TstCustomers::identifyFlow()
{
    Fixture f;
    // Leftovers of an earlier identification, set so that the handler can see them cleared before
    // the dialog opens.
    f.t->sale().iCodCliente = 5;
    f.t->sale().bCliSomenteCPF = true;
    f.t->sale().sCliCPF = "999";
    f.t->sale().bENome = true;
    f.t->catalogue().ListaClientes.clear();  // the dialog sees the reloaded list
    // This runs when IdentificarCliente() below opens the dialog, and its return value is the
    // dialog's result.
    f.op.on<IdentifyForm>() = [&](IdentifyForm &d) {
        // QCOMPARE and QVERIFY leave a function with a plain return, which does not fit a handler
        // that returns an int, so they sit in a lambda of their own. A failed check ends only that
        // inner lambda; the handler goes on.
        [&] {
            QCOMPARE(f.t->sale().iCodCliente, -1);
            QVERIFY(!f.t->sale().bCliSomenteCPF);
            QVERIFY(f.t->sale().sCliCPF.isEmpty());
            QVERIFY(!f.t->sale().bENome);
        }();
        for (QChar c : QString("JOAO"))
            d.digitarletra(c);
        [&] {
            QCOMPARE(d.edtcliente, QStringLiteral("JOAO"));
            QCOMPARE(codes(d), QStringList{"1"});
            d.btndelClick();
            QCOMPARE(d.edtcliente, QStringLiteral("JOA"));
            d.btnclearClick();
            QVERIFY(d.semResultado());
            // Deleting from an empty text is harmless and leaves it empty.
            d.btndelClick();
            QCOMPARE(d.edtcliente, QString());
            // The S stays typed through the reload. It also fits MARIA SOUZA of the old list, so
            // getting just 1 and 4 afterwards proves that the rows were filtered again from the
            // new file.
            d.digitarletra("S");
        }();
        // "O": 101 and a reload; the rows follow the new list.
        f.data.write("Clientes.txt", {"1;JOÃO DA SILVA;12345678901;;;;;;;;;", "4;SÉRGIO;98765432100;;;;;;;;;"});
        d.btnatualizalistaClick();
        [&] { QCOMPARE(codes(d), (QStringList{"1", "4"})); }();
        return d.confirmaclick("4");
    };
    f.t->customers().IdentificarCliente();
    // One 101 goes out when the dialog opens and one when its update button is pressed.
    QCOMPARE(f.sent, (Sent{{101, ""}, {101, ""}}));
    QCOMPARE(f.t->sale().iCodCliente, 4);
    QVERIFY(f.op.notices.isEmpty());
}

void TstCustomers::reloadErrorKeepsList()
{
    Fixture f;
    const int before = f.t->catalogue().ListaClientes.size();
    // With the file gone, the load made on opening fails; the customers read earlier must stay
    // searchable.
    QFile::remove(f.t->paths().data("Clientes.txt"));
    f.op.on<IdentifyForm>() = [&](IdentifyForm &d) {
        d.setTexto("maria");
        [&] { QCOMPARE(codes(d), QStringList{"2"}); }();
        // No reply is scripted, and the question then counts as answered yes, as the 99999999
        // checked at the end shows.
        return d.btncancelaClick();
    };
    f.t->customers().IdentificarCliente();
    QCOMPARE(f.t->catalogue().ListaClientes.size(), before);
    QCOMPARE(f.op.notices.size(), 1);
    QVERIFY(f.op.notices[0].startsWith("Erro ao carregar clientes: "));
    QVERIFY(f.op.notices[0].contains("Clientes.txt"));
    QStringList log;
    QVERIFY(textfile::readLines(f.t->paths().logFile, &log));
    QVERIFY(log.join('\n').contains("Erro ao carregar clientes"));
    QCOMPARE(f.t->sale().iCodCliente, 99999999);
}

void TstCustomers::registerFile()
{
    Fixture f;
    RegisterForm d(f.t->customers());
    // The blanks around the name are kept, both in the question and in the file.
    d.edtnome = "  josé da silva ";
    d.edtcpf = "123.456.789-01";
    d.edtendereco = "Rua A & B <fundos>";
    d.edtcomplemento = "apto 3";
    // Only digits of the number are written, so "12-A" becomes 12; the CPF, CEP and telephones are
    // reduced in the same way.
    d.edtnumero = "12-A";
    d.edtbairro = "Centro";
    d.edtcidade = "Niterói";
    d.edtuf = "SP";
    d.edtcep = "24.000-000";
    d.telefone1 = "(021) 99999-8888";
    d.telefone2 = "21 3333 4444";
    d.telefone3 = "";
    QCOMPARE(d.btnkOKClick(), int(mrOk));
    QCOMPARE(f.op.confirmations, QStringList{"Confirma o cadastro do cliente   josé da silva ?"});
    QByteArray xml;
    QVERIFY(textfile::readBytes(f.t->paths().data("CLI.xml"), &xml));
    // Checked on the raw bytes, because the XML reader used below hides the declaration's exact
    // form, the line breaks and the indent.
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT>\n    <nome>"));
    QString root;
    // The reader turns escapes back into text, so "A & B <fundos>" comes out whole only if the
    // file escaped it. The order of the elements is checked too.
    QCOMPARE(elements(xml, &root),
             (QStringList{"nome=  josé da silva ", "cpf=12345678901", "endereco=Rua A & B <fundos>",
                          "complemento=apto 3", "numero=12", "bairro=Centro", "cidade=Niterói", "uf=SP",
                          "cep=24000000", "telefone1=021999998888", "telefone2=2133334444", "telefone3="}));
    QCOMPARE(root, QStringLiteral("QUORBIT"));
    QCOMPARE(f.sent, (Sent{{6, ""}}));
}

void TstCustomers::registerOnlyNameAndRefused()
{
    Fixture f;
    RegisterForm d(f.t->customers());
    QCOMPARE(RegisterForm::UFs().size(), 27);
    QCOMPARE(RegisterForm::UFs().first(), QStringLiteral("AC"));
    QCOMPARE(RegisterForm::UFs().last(), QStringLiteral("TO"));
    d.edtnome = "Ana";
    f.op.confirmAnswers = {7};
    QCOMPARE(d.btnkOKClick(), int(mrNone));
    // Declining the question must leave no trace: no file is written and nothing is sent.
    QVERIFY(!QFile::exists(f.t->paths().data("CLI.xml")));
    QVERIFY(f.sent.isEmpty());

    // The single 7 has been used up, so this second click is confirmed.
    QCOMPARE(d.btnkOKClick(), int(mrOk));
    QByteArray xml;
    QVERIFY(textfile::readBytes(f.t->paths().data("CLI.xml"), &xml));
    // Fields left blank are still written as empty elements, and uf is RJ when nobody chose
    // another.
    QCOMPARE(elements(xml), (QStringList{"nome=Ana", "cpf=", "endereco=", "complemento=", "numero=", "bairro=",
                                         "cidade=", "uf=RJ", "cep=", "telefone1=", "telefone2=", "telefone3="}));

    f.op.confirmAnswers = {7, 6};
    QCOMPARE(d.btncancelaClick(), int(mrNone));
    QCOMPARE(d.btncancelaClick(), int(mrCancel));
}

void TstCustomers::registerSaveError()
{
    Fixture f;
    // A folder with the file's name makes the write fail, whatever rights the test runs with.
    QDir().mkpath(f.t->paths().data("CLI.xml"));
    RegisterForm d(f.t->customers());
    d.edtnome = "Ana";
    QCOMPARE(d.btnkOKClick(), int(mrOk));
    QCOMPARE(f.op.notices.size(), 1);
    QVERIFY(f.op.notices[0].contains("CLI.xml"));
    QCOMPARE(f.sent, (Sent{{6, ""}}));
}

void TstCustomers::registerFromIdentify()
{
    Fixture f;
    // Both handlers are set before the flow starts, because the registration dialog opens from
    // inside the identification one.
    f.op.on<RegisterForm>() = [](RegisterForm &d) {
        d.edtnome = "NOVO CLIENTE";
        d.edtcpf = "98765432100";
        return d.btnkOKClick();
    };
    f.op.on<IdentifyForm>() = [&](IdentifyForm &d) {
        // The PDV takes the registration in and hands the file back.
        f.data.write("Clientes.txt", {"1;JOÃO DA SILVA;12345678901;;;;;;;;;", "9;NOVO CLIENTE;98765432100;;;;;;;;;"});
        d.setTexto("novo");
        // The file already holds customer 9, but the list was loaded when the dialog opened, so
        // "novo" finds nobody until the registration brings a reload.
        [&] { QVERIFY(d.semResultado()); }();
        d.btncadastrarclienteClick();
        // The typed text was kept, and the rows follow the new list without another search.
        [&] { QCOMPARE(codes(d), QStringList{"9"}); }();
        return d.confirmaclick("9");
    };
    f.t->customers().IdentificarCliente();
    // The 6 must come before the last 101, so that the list asked for last can include the
    // customer just registered.
    QCOMPARE(f.sent, (Sent{{101, ""}, {101, ""}, {6, ""}, {101, ""}}));
    QCOMPARE(f.t->sale().iCodCliente, 9);
}

// The tests drive the forms' logic without a window, so a core application is enough and no
// display is needed. The moc include after it is required because the Q_OBJECT class is declared
// in a .cpp.
QTEST_GUILESS_MAIN(TstCustomers)
#include "tst_customers.moc"
