// Supervisor authorisation, cash operations and stock movements.
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "till/till.h"
#include "tests/support/controlnames.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QTest>
#include <memory>

using namespace quorbit;

// Runs the till's operations and the password dialog without windows and checks what they leave
// behind. A test sets a handler for a form on the fixture's operator, then calls the till's click
// method. The handler receives the form the till opened, works it through its own methods, and its
// return value stands for the modal result. What follows is read from the operator's notices and
// confirmations, from the commands recorded in `sent` and from the files in the data folder. The
// macro stands at global scope because it specialises a Qt template, and it lets the tables carry
// Sent as a column.
Q_DECLARE_METATYPE(Sent)

namespace {

using Fixture = RecordingFixture;

// Goes through the same keypad keys an operator would tap, so the characters must be ones that
// have a "btncalc" key. An empty string presses nothing, which the ":1" and ":7" attempts use.
void type(SupervisorForm &d, const QString &digits)
{
    for (QChar c : digits)
        d.pressKey(keypadKeyOf(QStringLiteral("btncalc") + c));
}

}  // namespace

// Qt Test takes the private slots as tests. A slot ending in _data fills the table of the slot
// with the same name, which then runs once per row, so a new table test needs both.
class TstTill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digest();
    void textKeypad_data();
    void textKeypad();
    void supervisor_data();
    void supervisor();
    void supervisorEnterAndMixedTyping();
    void guard();
    void cancelReceipt_data();
    void cancelReceipt();
    void cash_data();
    void cash();
    void cashAmountBox();
    void caret_data();
    void caret();
    void closingAndExit_data();
    void closingAndExit();
    void stockMinusThree();
    void stockOrderAndZero();
    void stockEmptyConfirm();
    void stockRefusedAndSaveError();
};

// The digest comes out in upper-case hexadecimal and is compared as plain text. The supervisor
// rows with a lower-case line or a trailing blank depend on that.
void TstTill::digest()
{
    QCOMPARE(SupervisorDigest(QStringLiteral("1234")), QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055"));
    QCOMPARE(SupervisorDigest(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

void TstTill::textKeypad_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("del on empty") << QStringList{"del"} << "";
    QTest::newRow("cl then 5") << QStringList{"1", "2", "cl", "5"} << "5";
    QTest::newRow("del drops last") << QStringList{"1", "2", "3", "del"} << "12";
    // The second "del" finds the text already empty and must leave it so.
    QTest::newRow("del one char") << QStringList{"7", "del", "del"} << "";
    QTest::newRow("no limit") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}
                              << "123456789012";
}

void TstTill::textKeypad()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QString s;
    // The keypad keeps no state of its own: each press edits the string it is given, so the result
    // depends only on the text and the key.
    for (const QString &k : keys)
        pressTextKey(s, keypadKeyOf(QStringLiteral("btncalc") + k));
    QCOMPARE(s, text);
}

// The question comes back after each wrong password until a right one or a cancel, so rows that
// never match end with an attempt of result 7. "1234:1" types 1234 and confirms, while ":7" types
// nothing and gives up.
void TstTill::supervisor_data()
{
    // Each attempt: the digits typed and the dialog's modal result.
    QTest::addColumn<QStringList>("digestLines");
    QTest::addColumn<QStringList>("attempts");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("notices");
    const QString right = QStringLiteral("81DC9BDB52D04DC20036DBD8313ED055");
    const QString other = SupervisorDigest(QStringLiteral("9876"));
    QTest::newRow("right") << QStringList{right} << QStringList{"1234:1"} << true << QStringList{};
    QTest::newRow("wrong then right") << QStringList{right} << QStringList{"1111:1", "1234:1"} << true
                                      << QStringList{"Senha incorreta!"};
    QTest::newRow("cancel") << QStringList{right} << QStringList{"12:7"} << false
                            << QStringList{"Operação cancelada."};
    QTest::newRow("lower-case line never matches")
        << QStringList{right.toLower()} << QStringList{"1234:1", ":7"} << false
        << QStringList{"Senha incorreta!", "Operação cancelada."};
    QTest::newRow("trailing blank never matches") << QStringList{right + " "} << QStringList{"1234:1", ":7"} << false
                                                  << QStringList{"Senha incorreta!", "Operação cancelada."};
    // With no supervisor listed nobody gets in: neither an empty password nor 1234 is accepted,
    // and only the cancel ends it.
    QTest::newRow("empty list") << QStringList{} << QStringList{":1", "1234:1", ":7"} << false
                                << QStringList{"Senha incorreta!", "Senha incorreta!", "Operação cancelada."};
    // Every line of the list counts, whatever its position: 9876 matches the first here, and 1234
    // matches the second in the next row.
    QTest::newRow("two supervisors") << QStringList{other, right} << QStringList{"9876:1"} << true << QStringList{};
    QTest::newRow("second of two") << QStringList{other, right} << QStringList{"1234:1"} << true << QStringList{};
}

void TstTill::supervisor()
{
    QFETCH(QStringList, digestLines);
    QFETCH(QStringList, attempts);
    QFETCH(bool, accepted);
    QFETCH(QStringList, notices);
    Fixture f;
    // Replaces the list read from the test data, so only the row's digests can authorise.
    f.t->catalogue().ListaSenhasSup = digestLines;
    int n = 0;
    f.op.on<SupervisorForm>() = [&](SupervisorForm &d) {
        // A dialog beyond the scripted attempts is cancelled, so the loop ends instead of reading
        // past the list. Since n doesn't move then, an extra dialog shows in the notices, and the
        // later check of n tells that no attempt was left over.
        if (n >= attempts.size())
            return int(mrNo);
        const QStringList a = attempts[n++].split(':');
        // The check macros leave the enclosing function with a bare return, which a handler
        // returning int can't have. The inner lambda gives them a void function to leave; the
        // failure is still recorded and the handler goes on.
        [&] { QVERIFY2(d.sSenha.isEmpty(), "each attempt starts empty"); }();
        type(d, a[0]);
        return a[1].toInt();
    };
    QCOMPARE(f.till().ExibirSenhaSup(), accepted);
    QCOMPARE(n, attempts.size());
    QCOMPARE(f.op.notices, notices);
    // Neither the password nor its digest reaches the log.
    QString log;
    // When nothing was logged there is no file, and the empty text passes the check below.
    if (QFile::exists(f.t->paths().logFile)) {
        QStringList lines;
        textfile::readLines(f.t->paths().logFile, &lines);
        log = lines.join('\n');
    }
    QVERIFY(!log.contains("1234") && !log.contains("81DC9BDB"));
}

// The physical keyboard hands over the whole text of the field, not one character, and it replaces
// sSenha. Key 1, field "12" and key 3 therefore give "123", not "1123". The return value tells
// whether Enter confirmed.
void TstTill::supervisorEnterAndMixedTyping()
{
    SupervisorForm d;
    d.pressKey(keypadKeyOf("btncalc1"));
    QVERIFY(!d.lbl_senhaKeyUp("12", false));  // a physical "2"
    d.pressKey(keypadKeyOf("btncalc3"));
    QCOMPARE(d.sSenha, QStringLiteral("123"));
    QVERIFY(d.lbl_senhaKeyUp("1234", true));  // Enter confirms with what was typed
    QCOMPARE(d.sSenha, QStringLiteral("1234"));
}

void TstTill::guard()
{
    Fixture f;
    int dialogs = 0;
    f.op.on<SupervisorForm>() = [&](SupervisorForm &) { ++dialogs; return int(mrNo); };
    // Autorizar takes the switch of the operation: with false it agrees at once and opens no
    // dialog.
    QVERIFY(f.till().Autorizar(false));
    QCOMPARE(dialogs, 0);

    // Refused: the drawer stays shut.
    f.till().btnAbrirGavetaClick();
    QCOMPARE(dialogs, 1);
    // The first notice comes from the cancelled password dialog, the second from the refused
    // operation, in that order. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(f.op.notices, (QStringList{"Operação cancelada.", "Não autorizado."}));
    QVERIFY(f.sent.isEmpty());

    // Authorised.
    f.op.on<SupervisorForm>() = [&](SupervisorForm &d) { type(d, "1234"); return int(mrOk); };
    f.till().btnAbrirGavetaClick();
    // Each entry of `sent` is a command number and its text; the drawer is command 0 with no text.
    QCOMPARE(f.sent, (Sent{{0, ""}}));

    // Switch off: no question.
    f.t->config().bSenhaGaveta = false;
    f.op.on<SupervisorForm>() = nullptr;
    f.till().btnAbrirGavetaClick();
    // One command from the authorised click and one from this click, which went through with no
    // password handler set.
    QCOMPARE(f.sent.size(), 2);
}

// Command 3 goes last in every row, even when nothing was cancelled. Before it comes 4 for the
// last receipt or 11 with the typed number.
void TstTill::cancelReceipt_data()
{
    // Script: keypad keys ("k1"), physical field text ("e..."), or buttons
    // "sim", "nao", "ultimo". confirms: answers of the questions.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QList<int>>("confirms");
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("last receipt, no question") << QStringList{"ultimo"} << QList<int>{} << Sent{{4, ""}, {3, ""}}
                                               << QStringList{} << QStringList{};
    QTest::newRow("typed 123") << QStringList{"k1", "k2", "k3", "sim"} << QList<int>{6} << Sent{{11, "123"}, {3, ""}}
                               << QStringList{"Deseja cancelar o cupom 123?"} << QStringList{};
    // Answer 7 keeps the form open with its number: 12 loses its last digit, becomes 1, and the 5
    // makes it 15. Only the number confirmed with 6 is sent.
    QTest::newRow("no, then fix and yes")
        << QStringList{"k1", "k2", "sim", "kdel", "k5", "sim"} << QList<int>{7, 6} << Sent{{11, "15"}, {3, ""}}
        << QStringList{"Deseja cancelar o cupom 12?", "Deseja cancelar o cupom 15?"} << QStringList{};
    // The field text replaces what the keypad typed, so 4 followed by "42" is receipt 42, not 442.
    QTest::newRow("physical keyboard named in question")
        << QStringList{"k4", "e42", "sim"} << QList<int>{6} << Sent{{11, "42"}, {3, ""}}
        << QStringList{"Deseja cancelar o cupom 42?"} << QStringList{};
    QTest::newRow("given up") << QStringList{"k9", "nao"} << QList<int>{} << Sent{{3, ""}} << QStringList{}
                              << QStringList{"Operação Abortada."};
    // An empty number still raises the question, but even a yes ends as an abort, without command
    // 11.
    QTest::newRow("confirm empty") << QStringList{"sim"} << QList<int>{6} << Sent{{3, ""}}
                                   << QStringList{"Deseja cancelar o cupom ?"} << QStringList{"Operação Abortada."};
}

void TstTill::cancelReceipt()
{
    QFETCH(QStringList, script);
    QFETCH(QList<int>, confirms);
    QFETCH(Sent, sent);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notices);
    Fixture f;
    // With the password switched off, the receipt form is the only dialog this test has to script.
    f.t->config().bSenhaCancelaCupom = false;
    f.op.confirmAnswers = confirms;
    // Plays the script until a step closes the form. A step that is neither a key, field text,
    // "sim" nor "nao" goes to btnAbrirGavetaClick, which on this form is the last-receipt button
    // and not the drawer.
    f.op.on<CancelReceiptForm>() = [&](CancelReceiptForm &d) {
        for (const QString &s : script) {
            int r = mrNone;
            if (s.startsWith('k'))
                d.pressKey(keypadKeyOf("btncalc" + s.mid(1)));
            else if (s.startsWith('e'))
                d.lbl_codigoChange(s.mid(1));
            else if (s == "sim")
                r = d.btnSimClick();
            else if (s == "nao")
                r = d.btnNaoClick();
            else
                r = d.btnAbrirGavetaClick();
            // mrNone means the form stays open, as after a refused question, so the next step acts
            // on the same form.
            if (r != mrNone)
                return r;
        }
        return int(mrNone);
    };
    f.till().btnCancelarUltimoCupomClick();
    QCOMPARE(f.sent, sent);
    QCOMPARE(f.op.confirmations, questions);
    QCOMPARE(f.op.notices, notices);
}

// The command text is amount, reason and a closing semicolon, and the semicolons stay when the
// reason is empty. The amount drops trailing zeros there, so 12.5 is sent as "12,5" but asked as
// "12,50". Neither has a thousands separator.
void TstTill::cash_data()
{
    QTest::addColumn<bool>("supply");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<QString>("question");
    QTest::newRow("withdrawal 50 Fundo") << false << 50.0 << "Fundo" << Sent{{9, "50;Fundo;"}}
                                         << "Confirma Sangria no valor de R$ 50,00?";
    QTest::newRow("supply 12.5 no reason") << true << 12.5 << "" << Sent{{10, "12,5;;"}}
                                           << "Confirma Suprimento no valor de R$ 12,50?";
    // A semicolon inside the reason is sent as typed, so the text then holds one more than the
    // other rows.
    QTest::newRow("supply 1234.56") << true << 1234.56 << "Troco; caixa 2" << Sent{{10, "1234,56;Troco; caixa 2;"}}
                                    << "Confirma Suprimento no valor de R$ 1234,56?";
}

void TstTill::cash()
{
    QFETCH(bool, supply);
    QFETCH(double, amount);
    QFETCH(QString, reason);
    QFETCH(Sent, sent);
    QFETCH(QString, question);
    Fixture f;
    f.op.on<SupervisorForm>() = [](SupervisorForm &d) { type(d, "1234"); return int(mrOk); };
    f.op.on<CashForm>() = [&](CashForm &d) {
        // The form must open at zero with iSangSup 0. Otherwise it is left without an answer, and
        // the missing question fails the test.
        if (!d.valor().isZero() || d.iSangSup != 0)
            return int(mrNone);
        [&] {
            QCOMPARE(d.btnkOKClick(), int(mrNone));  // 0 does nothing
            if (supply) {
                // The click reports whether the choice changed: true the first time, false when
                // supply is already chosen.
                QVERIFY(d.rSuprimentoClick());
                QVERIFY(!d.rSuprimentoClick());
            }
        }();
        d.setValor(R(amount));
        d.edtrazao = reason;
        return d.btnkOKClick();
    };
    f.till().btnopemcaixaClick();
    QCOMPARE(f.op.confirmations, QStringList{question});
    QCOMPARE(f.sent, sent);
    QVERIFY(f.op.notices.isEmpty());
}

// The amount is held between 0 and 9999: 12345 becomes 9999 and -3 becomes 0. The text has two
// decimals and a comma, and 7.005 shows as 7,00.
void TstTill::cashAmountBox()
{
    Fixture f;
    CashForm d(*f.t);
    d.setValor(R(12345));
    QCOMPARE(d.valor(), 9999.0);
    QCOMPARE(d.valorTexto(), QStringLiteral("9999,00"));
    d.setValor(R(-3));
    QCOMPARE(d.valor(), 0.0);
    d.setValor(R(7.005));
    QCOMPARE(d.valorTexto(), QStringLiteral("7,00"));

    // "X" answered "Não" stays; "Sim" leaves with 0 and nothing is sent.
    f.t->config().bSenhaSangSup = false;
    f.op.confirmAnswers = {7, 6};
    f.op.on<CashForm>() = [](CashForm &d) {
        d.setValor(R(30));
        int r = d.btncancelaClick();
        // If the first X already closed the form, its result is returned at once and the count of
        // two questions fails.
        if (r != mrNone)
            return r;
        return d.btncancelaClick();
    };
    f.till().btnopemcaixaClick();
    QCOMPARE(f.op.confirmations.size(), 2);
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(f.op.notices, QStringList{"Operação Abortada."});
}

// Positions count from 0, before the first character. "12,50" gives 4, just behind the 5, while
// "1,05" gives 1, in front of the comma, as zero cents do. With nothing after the comma the caret
// goes to the end, and text without a comma gives -1.
void TstTill::caret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::newRow("0,00") << "0,00" << 1;
    QTest::newRow("50,00") << "50,00" << 2;
    QTest::newRow("12,50") << "12,50" << 4;
    QTest::newRow("1,05") << "1,05" << 1;
    QTest::newRow("3,") << "3," << 2;
    QTest::newRow("no comma") << "12" << -1;
}

void TstTill::caret()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QCOMPARE(CashForm::PosicaoCursor(text), pos);
}

// `which` picks the button: 0 closes the operator, 1 closes the till, 2 leaves. Both closings send
// a command and then quit, leaving only quits, and a no does neither.
void TstTill::closingAndExit_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<int>("quits");
    QTest::newRow("close operator") << 0 << 6 << "Deseja iniciar o fechamento de operações?" << Sent{{13, ""}} << 1;
    QTest::newRow("close operator no") << 0 << 7 << "Deseja iniciar o fechamento de operações?" << Sent{} << 0;
    QTest::newRow("close till") << 1 << 6 << "Deseja iniciar o fechamento de caixa?" << Sent{{8, ""}} << 1;
    QTest::newRow("close till no") << 1 << 7 << "Deseja iniciar o fechamento de caixa?" << Sent{} << 0;
    QTest::newRow("exit") << 2 << 6 << "Tem certeza que deseja sair?" << Sent{} << 1;
    QTest::newRow("exit no") << 2 << 7 << "Tem certeza que deseja sair?" << Sent{} << 0;
}

void TstTill::closingAndExit()
{
    QFETCH(int, which);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(Sent, sent);
    QFETCH(int, quits);
    Fixture f;
    f.op.confirmAnswers = {answer};
    auto line = std::make_shared<TPedido>();
    f.t->sale().ListaPedidos.append(line);  // an open sale is left alone
    if (which == 0)
        f.till().btnFecharOperacoesClick();
    else if (which == 1)
        f.till().btnFecharCaixaClick();
    else
        f.till().btnSairClick();
    QCOMPARE(f.op.confirmations, QStringList{question});
    QCOMPARE(f.sent, sent);
    // The operator counts the requests to quit instead of ending the program, so the test can go
    // on and look at the sale.
    QCOMPARE(f.op.quits, quits);
    QCOMPARE(f.t->sale().ListaPedidos.size(), 1);
}

// Reads as UTF-8, the encoding that the XML declaration of MOVESTQ.xml names.
static QString readData(Fixture &f, const QString &name)
{
    QByteArray b;
    textfile::readBytes(f.t->paths().data(name), &b);
    return QString::fromUtf8(b);
}

// Changes add up per product, so three times -1 is one entry of -3, and negative quantities are
// allowed. The list has a row for every product, touched or not, and its control names end in the
// row index from 0: P002 is the second row, hence "_1".
void TstTill::stockMinusThree()
{
    Fixture f;
    f.op.on<StockForm>() = [](StockForm &d) {
        for (int i = 0; i < 3; ++i)
            d.AlterarQuantidadeSelecionado("P002", -1);
        const auto rows = d.RenderizarLista();
        [&] {
            QCOMPARE(rows.size(), 3);
            QCOMPARE(rows[1].panelName, QStringLiteral("PanelBatido_1"));
            QCOMPARE(rows[1].plusName, QStringLiteral("btnsomaprodut_1"));
            QCOMPARE(rows[1].quantidade, -3);
            QCOMPARE(rows[0].quantidade, 0);
        }();
        return d.btnSimClick();
    };
    f.till().bnEstoqueClick();
    QCOMPARE(f.op.confirmations,
             QStringList{"Confirma a alteração desses estoques? \r\n(-3) Copo 500 ml\r\n"});
    // The whole text is compared, so indentation, line feeds and the final line break are part of
    // the expected format.
    QCOMPARE(readData(f, "MOVESTQ.xml"), QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                        "<QUORBIT>\n"
                                                        "    <produto>\n"
                                                        "        <codigo>P002</codigo>\n"
                                                        "        <quantidade>-3</quantidade>\n"
                                                        "    </produto>\n"
                                                        "</QUORBIT>\n"));
    // Command 15 carries no text: the quantities are in the file alone.
    QCOMPARE(f.sent, (Sent{{15, ""}}));
}

// Products keep the order in which they were first touched: P003 stays ahead of P001 although it
// is changed again later. An unknown code is accepted, with an empty name in the question and its
// code in the file.
void TstTill::stockOrderAndZero()
{
    Fixture f;
    f.op.on<StockForm>() = [](StockForm &d) {
        d.AlterarQuantidadeSelecionado("P003", +1);
        d.AlterarQuantidadeSelecionado("P001", +1);
        d.AlterarQuantidadeSelecionado("P003", +1);
        d.AlterarQuantidadeSelecionado("P002", +1);
        d.AlterarQuantidadeSelecionado("P002", -1);  // back to 0: kept, but left out
        d.AlterarQuantidadeSelecionado("X99", 4);   // unknown code: empty name
        [&] {
            QCOMPARE(d.selecionados.size(), 4);
            QCOMPARE(d.QuantidadeSelecionada("P003"), 2);
            // A product back at 0 and one never touched both give 0; only the size of selecionados
            // tells them apart.
            QCOMPARE(d.QuantidadeSelecionada("P002"), 0);
            QCOMPARE(d.QuantidadeSelecionada("nada"), 0);
        }();
        return d.btnSimClick();
    };
    f.till().bnEstoqueClick();
    QCOMPARE(f.op.confirmations, QStringList{"Confirma a alteração desses estoques? \r\n"
                                             "(2) Polpa de Açaí\r\n(1) Copo 300 ml\r\n(4) \r\n"});
    QXmlStreamReader r(readData(f, "MOVESTQ.xml"));
    QStringList seen;
    // readElementText also consumes the end tag, so the list alternates code and quantity in file
    // order. The loop ends on a parse error too, which is why hasError is checked after it.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && (r.name() == u"codigo" || r.name() == u"quantidade"))
            seen << r.readElementText();
    QVERIFY(!r.hasError());
    QCOMPARE(seen, (QStringList{"P003", "2", "P001", "1", "X99", "4"}));
}

// Confirming with nothing selected isn't refused: the question has only its heading, the file only
// an empty root element, and command 15 still goes out.
void TstTill::stockEmptyConfirm()
{
    Fixture f;
    f.op.on<StockForm>() = [](StockForm &d) { return d.btnSimClick(); };
    f.till().bnEstoqueClick();
    QCOMPARE(f.op.confirmations, QStringList{"Confirma a alteração desses estoques? \r\n"});
    QCOMPARE(readData(f, "MOVESTQ.xml"),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT/>\n"));
    QCOMPARE(f.sent, (Sent{{15, ""}}));
}

void TstTill::stockRefusedAndSaveError()
{
    Fixture f;
    // "Não" stays with the selections; "Cancelar" leaves without a file.
    f.op.confirmAnswers = {7};
    f.op.on<StockForm>() = [](StockForm &d) {
        d.AlterarQuantidadeSelecionado("P001", +1);
        // The refused question returns mrNone, so the form would stay open with P001 still at 1.
        [&] { QCOMPARE(d.btnSimClick(), int(mrNone)); QCOMPARE(d.QuantidadeSelecionada("P001"), 1); }();
        return int(mrNo);
    };
    f.till().bnEstoqueClick();
    QVERIFY(!QFile::exists(f.t->paths().data("MOVESTQ.xml")));
    QVERIFY(f.sent.isEmpty());

    // The file cannot be written: the error is shown and logged, 15 goes anyway.
    QDir().mkpath(f.t->paths().data("MOVESTQ.xml"));
    // The path of the file is now a directory, which makes the write fail. The one scripted answer
    // was used by the first dialog, so this question gets the operator's default and goes through.
    f.op.on<StockForm>() = [](StockForm &d) {
        d.AlterarQuantidadeSelecionado("P001", +1);
        return d.btnSimClick();
    };
    f.till().bnEstoqueClick();
    QCOMPARE(f.op.notices.size(), 1);
    QVERIFY(f.op.notices[0].contains("MOVESTQ.xml"));
    // Exactly one entry: the refused dialog sent nothing, and the failed write didn't hold the
    // command back.
    QCOMPARE(f.sent, (Sent{{15, ""}}));
    QStringList log;
    QVERIFY(textfile::readLines(f.t->paths().logFile, &log));
    QVERIFY(log.join('\n').contains("MOVESTQ.xml"));
}

// No GUI application is made, so nothing here may create a widget. The include below brings in the
// meta-object code, needed because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TstTill)
#include "tst_till.moc"
