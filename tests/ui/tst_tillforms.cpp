// The till and customer forms on the offscreen platform: keypads, the
// letter keyboard in both modes, the search list and the files they lead to.
#include "tests/support/modalscript.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "till/till.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/terminalfixture.h"
#include "tests/support/testdata.h"
#include "till/backup.h"
#include "ui/customers/forms.h"
#include "ui/till/forms.h"
#include "ui/till/functionspage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

using namespace quorbit;


namespace {

using Fixture = RecordingFixture;

// Looks the control up by object name at any depth below root and clicks its centre. QVERIFY2
// returns from this function alone, so after a missing control the caller runs on with the test
// already marked as failed.
void tap(QWidget *root, const QString &name)
{
    auto *b = root->findChild<QWidget *>(name);
    QVERIFY2(b, qPrintable("no control " + name));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Clicks in list order. Each name is looked up only when its turn comes, so a control that an
// earlier click creates can still be found by a later one.
void taps(QWidget *root, const QStringList &names)
{
    for (const QString &n : names)
        tap(root, n);
}

// Counts the customer rows that exist and are shown. isVisible() stays true for a row scrolled out
// of the viewport, so the number tells how many rows were built and shown, not how many the eye
// can see.
int visibleRows(QWidget *root)
{
    int n = 0;
    for (auto *w : root->findChildren<QWidget *>())
        if (w->objectName().startsWith("clipanel_") && w->isVisible())
            ++n;
    return n;
}

}  // namespace

// QtTest runs the private slots in the order declared. Each one builds its own fixture, so nothing
// carries over from one to the next.
class TstTillForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void supervisorForm();
    void cancelReceiptForm();
    void cashForm();
    void stockForm();
    void identifyForm();
    void registerForm();
    void backupKeyWaits();
};

void TstTillForms::supervisorForm()
{
    Fixture f;
    SupervisorForm d;
    // The script is registered before execSupervisorForm, because that call returns only with the
    // dialog's result. What must be checked while the dialog is open belongs inside the lambda,
    // and a failed QVERIFY there leaves the lambda, not the test function.
    onDialog("TfrmQuorbitSenhaSup", [&](QDialog *w) {
        auto *edit = w->findChild<QLineEdit *>("lbl_senha");
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->placeholderText(), QStringLiteral("-"));
        // Traced: 1 gives "1", 2 gives "12", the delete key leaves "1", and 9 gives "19".
        taps(w, {"btncalc1", "btncalc2", "btncalcdel", "btncalc9"});
        QCOMPARE(edit->text(), QStringLiteral("19"));
        QTest::keyClicks(edit, "x3");  // only digits reach the field
        QCOMPARE(edit->text(), QStringLiteral("193"));
        // The form object follows the field while the dialog is still open, not just once it is
        // accepted.
        QCOMPARE(d.sSenha, QStringLiteral("193"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(ui::execSupervisorForm(nullptr, *f.t, d), int(mrOk));
    QCOMPARE(d.sSenha, QStringLiteral("193"));

    SupervisorForm d2;
    // The clear key has already emptied the field when btnNao is tapped, so sSenha would be empty
    // here even if btnNao left it alone. The third case of cancelReceiptForm covers refusing with
    // a digit still typed.
    onDialog("TfrmQuorbitSenhaSup", [&](QDialog *w) { taps(w, {"btncalc1", "btncalccl", "btnNao"}); });
    QCOMPARE(ui::execSupervisorForm(nullptr, *f.t, d2), int(mrNo));
    QCOMPARE(d2.sSenha, QString());
}

void TstTillForms::cancelReceiptForm()
{
    Fixture f;
    // One answer for each tap on btnSim below: 7 declines the first question, 6 accepts the
    // second.
    f.op.confirmAnswers = {7, 6};
    CancelReceiptForm d(*f.t);
    onDialog("TfrmQuorbitCancelaCupom", [&](QDialog *w) {
        taps(w, {"btncalc1", "btncalc2", "btncalc3", "btnSim"});
        QVERIFY(w->isVisible());  // "Não" keeps the dialog
        QCOMPARE(w->findChild<QLineEdit *>("lbl_codigo")->text(), QStringLiteral("123"));
        // The typed code outlives the declined question, so this second tap asks about 123 again
        // without any retyping.
        tap(w, "btnSim");
    });
    QCOMPARE(ui::execCancelReceiptForm(nullptr, *f.t, d), int(mrOk));
    QCOMPARE(d.lbl_codigo, QStringLiteral("123"));
    // The fill constructor makes two equal entries, so the question must have been asked exactly
    // twice, with the same text.
    QCOMPARE(f.op.confirmations, QStringList(2, "Deseja cancelar o cupom 123?"));

    CancelReceiptForm d2(*f.t);
    // This button takes no notice of the 4 already typed: the code becomes ULTIMO.
    onDialog("TfrmQuorbitCancelaCupom", [&](QDialog *w) { taps(w, {"btncalc4", "btnAbrirGaveta"}); });
    ui::execCancelReceiptForm(nullptr, *f.t, d2);
    QCOMPARE(d2.lbl_codigo, QStringLiteral("ULTIMO"));

    CancelReceiptForm d3(*f.t);
    // Here the 4 is still in the field when btnNao is tapped, and the code must come back empty
    // all the same.
    onDialog("TfrmQuorbitCancelaCupom", [&](QDialog *w) { taps(w, {"btncalc4", "btnNao"}); });
    QCOMPARE(ui::execCancelReceiptForm(nullptr, *f.t, d3), int(mrNo));
    QCOMPARE(d3.lbl_codigo, QString());
}

void TstTillForms::cashForm()
{
    Fixture f;
    f.op.confirmAnswers = {6};
    CashForm d(*f.t);
    onDialog("Tfrmquorbit_SangriaSuprimento", [&](QDialog *w) {
        auto *valor = w->findChild<QDoubleSpinBox *>("edtvalor");
        auto *razao = w->findChild<QLineEdit *>("edtrazao");
        QVERIFY(valor && razao);
        QCOMPARE(razao->placeholderText(), QStringLiteral("Ex: Almoço funcionário X, Fundo de Troco, e etc"));
        // The amount box has the keys first; digits extend the whole part.
        taps(w, {"btntecla_9", "btntecla_9", "btntecla_9", "btntecla_9", "btntecla_9"});
        // Four nines make 9999. The fifth would make 99999, which is past the limit, so the key
        // has no effect and the value is not cut or wrapped.
        QCOMPARE(valor->value(), 9999.0);
        taps(w, {"btntecla_1"});
        QCOMPARE(valor->value(), 9999.0);  // at most 9999
        // Back to 0 so that the next digits start a new number: 5 gives 5, then 0 gives 50.
        valor->setValue(0);
        taps(w, {"btntecla_5", "btntecla_0"});
        QCOMPARE(valor->value(), 50.0);
        QCOMPARE(d.valor(), 50.0);
        // The choice shows in iSangSup at once, and later as the word "Suprimento" in the question
        // put to the operator.
        tap(w, "rSuprimento");
        QCOMPARE(d.iSangSup, 1);
        // The reason field, once it had the focus, takes the keys as typed.
        razao->setFocus();
        // The letter keys go to the field that has the focus, and the focus may arrive only after
        // some events have run. Without the wait, the taps below could still land in the amount
        // box.
        QTRY_VERIFY(razao->hasFocus());
        // Traced: the captions are capitals but arrive as small letters, giving "fundo", then a
        // blank, "ç", a comma and a full stop. The 2 is typed only for btndel to remove it, which
        // leaves "fundo ç,.".
        taps(w, {"btntecla_F", "btntecla_U", "btntecla_N", "btntecla_D", "btntecla_O", "btnespaco",
                 "btntecla_Ç", "btntecla_,", "btntecla_.", "btntecla_2", "btndel"});
        QCOMPARE(razao->text(), QStringLiteral("fundo ç,."));
        QCOMPARE(d.edtrazao, QStringLiteral("fundo ç,."));
        tap(w, "btnkOK");
    });
    QCOMPARE(ui::execCashForm(nullptr, *f.t, d), int(mrOk));
    // The question shows the amount with a decimal comma and two places, so 50.0 reads "50,00".
    QCOMPARE(f.op.confirmations, QStringList{"Confirma Suprimento no valor de R$ 50,00?"});
    QCOMPARE(d.valor(), 50.0);

    // "X" and "Sim": the amount becomes 0.
    f.op.confirmAnswers = {6};
    CashForm d2(*f.t);
    // The 7 makes sure there is an amount to lose, so the 0 checked afterwards comes from
    // cancelling and not from an untouched box.
    onDialog("Tfrmquorbit_SangriaSuprimento", [&](QDialog *w) { taps(w, {"btntecla_7", "btncancela"}); });
    QCOMPARE(ui::execCashForm(nullptr, *f.t, d2), int(mrCancel));
    QCOMPARE(d2.valor(), 0.0);
}

void TstTillForms::stockForm()
{
    Fixture f;
    // Both %1 marks in the pattern take the same number, padded to three digits: i = 10 gives
    // "P010;Produto 010". Thirty rows are enough to make the list scroll.
    QStringList produtos;
    for (int i = 0; i < 30; ++i)
        produtos << QStringLiteral("P%1;Produto %1").arg(i, 3, 10, QLatin1Char('0'));
    f.data.write("Produtos.txt", produtos);
    // Loading starts from an empty list so that the positions count from this file's first line:
    // the 10 in btnsomaprodut_10 has to mean P010, and the 29 in PanelBatido_29 the last product.
    f.t->catalogue().ListaProdutos.clear();
    f.t->catalogue().CarregarProdutos(f.t->paths().dataDir);
    StockForm d(f.t->till());
    onDialog("TfrmQuorbitAlteraEstoque", [&](QDialog *w) {
        auto *sb = w->findChild<QScrollArea *>("sbListaProdutos");
        QVERIFY(sb);
        QVERIFY(w->findChild<QWidget *>("PanelBatido_29"));
        // The scroll range is known only after the layout has run. setValue() clamps to the
        // maximum, so setting 300 too early would leave a smaller position and spoil the
        // comparisons below.
        QTRY_VERIFY(sb->verticalScrollBar()->maximum() > 300);
        sb->verticalScrollBar()->setValue(300);
        // The clicks are sent straight to the buttons, so rows scrolled out of sight can be tapped
        // too. One plus gives 1, and three minuses give -3: a change may go below zero.
        taps(w, {"btnsomaprodut_10", "btndimiprodut_3", "btndimiprodut_3", "btndimiprodut_3"});
        QCOMPARE(sb->verticalScrollBar()->value(), 300);
        QTRY_COMPARE(w->findChild<QLabel *>("lblqtdprodut_10")->text(), QStringLiteral("1"));
        QCOMPARE(w->findChild<QLabel *>("lblqtdprodut_3")->text(), QStringLiteral("-3"));
        // Compared again because QTRY_COMPARE has let events run in between. A jump of the list
        // that was merely queued by the taps would show up here.
        QCOMPARE(sb->verticalScrollBar()->value(), 300);
        tap(w, "btnSim");
    });
    QCOMPARE(ui::execStockForm(nullptr, *f.t, d), int(mrOk));
    // Only the two changed products are named, 010 ahead of 003: the order in which they were
    // tapped, not that of the catalogue.
    QCOMPARE(f.op.confirmations,
             QStringList{"Confirma a alteração desses estoques? \r\n(1) Produto 010\r\n(-3) Produto 003\r\n"});
    QByteArray xml;
    QVERIFY(textfile::readBytes(f.t->paths().data("MOVESTQ.xml"), &xml));
    // The line break and the eight blanks belong to the text searched for, so the file's
    // indentation is checked along with its values.
    QVERIFY(xml.contains("<codigo>P010</codigo>\n        <quantidade>1</quantidade>"));
    QVERIFY(xml.contains("<codigo>P003</codigo>\n        <quantidade>-3</quantidade>"));
    // The whole list of sent messages is compared, so an extra one fails as surely as a missing
    // one.
    QCOMPARE(f.sent, (Sent{{15, ""}}));
}

void TstTillForms::identifyForm()
{
    Fixture f;
    QStringList lines = {"1;JOÃO DA SILVA;12345678901;;;;;;;;;", "2;MARIA SOUZA;;;;;;;;;;"};
    // Adds codes 100 to 20099, each with an eleven-digit number from 10000000000 up. The LL suffix
    // keeps the sum in 64 bits, and none of these numbers equals the 12345678901 of customer 1.
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("%1;CLIENTE %1;%2;;;;;;;;;").arg(100 + i).arg(10000000000LL + i);
    f.data.write("Clientes.txt", lines);
    f.t->catalogue().CarregaClientes(f.t->paths().dataDir);
    // A customer left over from before. Building the form must already drop it to -1, before any
    // dialog opens.
    f.t->sale().iCodCliente = 7;
    IdentifyForm d(f.t->customers());
    QCOMPARE(f.t->sale().iCodCliente, -1);
    onDialog("Tfrmquorbit_identificarcliente", [&](QDialog *w) {
        auto *edit = w->findChild<QLineEdit *>("edtcliente");
        auto *sem = w->findChild<QLabel *>("lbl_semresultado");
        QVERIFY(edit && sem && w->findChild<QScrollArea *>("sb_clientes"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Nome, Apelido, CNPJ/CPF ou Número de Telefone"));
        QVERIFY(!sem->isVisible());
        // 20,000 matches: only the rows in sight are built.
        QTest::keyClicks(edit, "cliente");
        // Typed in small letters, the word still finds the names stored in capitals. The two
        // customers of the first lines do not contain it, so the count is exactly the 20,000
        // generated ones.
        QCOMPARE(d.linhas().size(), 20000);
        QVERIFY(visibleRows(w) > 0);
        QVERIFY(visibleRows(w) <= 30);
        QVERIFY(!sem->isVisible());
        tap(w, "btnclear");
        QCOMPARE(edit->text(), QString());
        // An emptied search says that there is no result, whereas the freshly opened form checked
        // above does not show the label.
        QVERIFY(sem->isVisible());
        QCOMPARE(visibleRows(w), 0);
        // Append mode: captions arrive as capitals, the space bar a blank.
        taps(w, {"btntecla_J", "btntecla_O", "btntecla_A", "btntecla_O", "btnespaco", "btntecla_D", "btndel"});
        // The blank stays at the end once btndel has taken the D. "JOAO " still finds "JOÃO DA
        // SILVA", so the search ignores the accent but counts the blank.
        QCOMPARE(edit->text(), QStringLiteral("JOAO "));
        QCOMPARE(visibleRows(w), 1);
        QVERIFY(w->findChild<QWidget *>("clipanel_1"));
        tap(w, "btnver_1");
        QCOMPARE(f.op.notices.size(), 1);
        QVERIFY(f.op.notices[0].startsWith("Nome: JOÃO DA SILVA\r\nCPF/CNPJ: 12345678901\r\n"));
        tap(w, "btnimp_1");
        QCOMPARE(f.sent, (Sent{{7, "1"}}));
        // A customer without CPF cannot be chosen.
        tap(w, "btnclear");
        QTest::keyClicks(edit, "maria");
        // The suffix is the customer's code and not the row's position: Maria is the only match,
        // yet her button ends in 2.
        tap(w, "btnsel_2");
        QVERIFY(w->isVisible());
        QCOMPARE(f.op.notices.last(), QStringLiteral("Impossível identificar cliente sem CPF/CNPJ"));
        tap(w, "btnclear");
        // The text is set by code this time, accent included. The search has to follow that as it
        // follows typing, or there would be no row to choose.
        edit->setText(QStringLiteral("joão"));
        tap(w, "btnsel_1");
    });
    QCOMPARE(ui::execIdentifyForm(nullptr, *f.t, d), int(mrOk));
    QCOMPARE(f.t->sale().iCodCliente, 1);

    // "Apenas CPF/Nome" with a CPF typed with its dots.
    IdentifyForm d2(f.t->customers());
    onDialog("Tfrmquorbit_identificarcliente", [&](QDialog *w) {
        // The dots and the dash are typed as well, and sCliCPF must come back as the eleven digits
        // alone.
        QTest::keyClicks(w->findChild<QLineEdit *>("edtcliente"), "123.456.789-01");
        tap(w, "btnApenasCPF");
    });
    QCOMPARE(ui::execIdentifyForm(nullptr, *f.t, d2), int(mrOk));
    QVERIFY(f.t->sale().bCliSomenteCPF);
    QCOMPARE(f.t->sale().sCliCPF, QStringLiteral("12345678901"));
}

void TstTillForms::registerForm()
{
    Fixture f;
    RegisterForm d(f.t->customers());
    onDialog("Tfrmquorbit_cadastrarcliente", [&](QDialog *w) {
        auto *nome = w->findChild<QLineEdit *>("edtnome");
        auto *uf = w->findChild<QComboBox *>("edtuf");
        QVERIFY(nome && uf);
        QCOMPARE(w->findChild<QLineEdit *>("edtcpf")->placeholderText(), QStringLiteral("000.000.000-00"));
        QCOMPARE(w->findChild<QLineEdit *>("telefone2")->placeholderText(), QStringLiteral("(099)99999-9999"));
        QCOMPARE(uf->count(), 27);
        QCOMPARE(uf->currentText(), QStringLiteral("RJ"));
        // Keystroke mode: small letters, "-" types a blank, "Ç" a "ç".
        taps(w, {"btntecla_A", "btntecla_N", "btntecla_A", "btnespaco", "btntecla_Q", "btntecla_Ç", "btndel"});
        // No field was given the focus first, so the name field has the keys when the form opens.
        // Traced: "ana", a blank, "q", then "ç", which btndel removes.
        QCOMPARE(nome->text(), QStringLiteral("ana q"));
        // keyClicks sends its keys straight to the field named, whatever has the focus. The
        // on-screen keys do not, which is why the state box is given the focus before they are
        // used on it.
        QTest::keyClicks(w->findChild<QLineEdit *>("edtcpf"), "123.456.789-01");
        QTest::keyClicks(w->findChild<QLineEdit *>("telefone1"), "(021) 99999-8888");
        uf->setFocus();
        // An editable combo box hands the focus to its inner line edit, so either of the two may
        // report it.
        QTRY_VERIFY(uf->hasFocus() || uf->lineEdit()->hasFocus());
        // Puts the cursor behind "RJ" with nothing selected, so each btndel takes one letter:
        // "RJ", "R", empty, then "s" and "sp".
        uf->lineEdit()->end(false);
        taps(w, {"btndel", "btndel", "btntecla_S", "btntecla_P"});
        QCOMPARE(uf->currentText(), QStringLiteral("sp"));
        tap(w, "btnkOK");
    });
    QCOMPARE(ui::execRegisterForm(nullptr, *f.t, d), int(mrOk));
    QCOMPARE(f.op.confirmations, QStringList{"Confirma o cadastro do cliente ana q?"});
    QByteArray xml;
    QVERIFY(textfile::readBytes(f.t->paths().data("CLI.xml"), &xml));
    QXmlStreamReader r(xml);
    QStringList got;
    // The root element is passed over because readElementText() would fail on its child elements.
    // For the others it reads up to the end tag, so each field gives one "name=text" entry.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() != u"QUORBIT")
            got << r.name().toString() + "=" + r.readElementText();
    // The list fixes the order of the fields as well as their values. Fields left empty are still
    // written, the number and the telephone lose their punctuation, and "sp" stays as typed.
    QCOMPARE(got, (QStringList{"nome=ana q", "cpf=12345678901", "endereco=", "complemento=", "numero=", "bairro=",
                               "cidade=", "uf=sp", "cep=", "telefone1=021999998888", "telefone2=", "telefone3="}));
    QCOMPARE(f.sent, (Sent{{6, ""}}));
}

// "Cópia de Segurança" copies aside: its key waits while the copy runs and
// the page stays alive; the end is a notice.
void TstTillForms::backupKeyWaits()
{
    // Declared ahead of the fixture so that it is destroyed after it: the backup folder outlasts
    // the terminal that writes to it.
    QTemporaryDir raiz;
    TerminalFixture f({QStringLiteral("pastaBackup=") + raiz.path()});
    // The supervisor form is filled in and accepted by this function instead of a dialog, so that
    // the tap below can go on to the copy.
    f.op.on<SupervisorForm>() = [](SupervisorForm &d) {
        d.sSenha = QStringLiteral("1234");
        return int(mrOk);
    };
    // Starts with no permits, so the first acquire() blocks until the test releases one.
    QSemaphore liberada;
    backup::MenuBackup &b = f.till().backup();
    // Wraps the real copy so that it waits for the semaphore first. The init-capture takes a copy
    // of b.work before the assignment replaces it; a reference would make the wrapper call itself.
    // The wait must happen off the GUI thread, or the tap would never return to reach release().
    b.work = [&, real = b.work](const QString &d, const QString &r, const QDateTime &now, const std::atomic_bool &stop) {
        liberada.acquire();
        return real(d, r, now, stop);
    };
    FunctionsPage page(*f.t, f.t->checkout(), f.t->customers(), f.t->till(), *f.t, *f.t);
    page.resize(1280, 800);
    page.show();
    auto *key = page.findChild<QPushButton *>(QStringLiteral("btnCopiaSeguranca"));
    QVERIFY(key);
    tap(&page, QStringLiteral("btnCopiaSeguranca"));
    // Checked without waiting: the key has to be off by the time the click returns, before the
    // copy has done anything.
    QVERIFY(!key->isEnabled());
    // simplified() turns line breaks and runs of blanks into single blanks, so the way the caption
    // is wrapped on the key does not matter.
    QCOMPARE(key->text().simplified(), QStringLiteral("Copiando..."));
    liberada.release();
    // Waiting here runs the event loop, through which the end of the copy can reach the page.
    QTRY_VERIFY(key->isEnabled());
    QCOMPARE(key->text().simplified(), QStringLiteral("Cópia de Segurança"));
    // This has no wait of its own, so the notice must be there no later than the moment the key
    // comes back on.
    QVERIFY2(f.op.notices.last().startsWith(QStringLiteral("Cópia de segurança feita em")), qPrintable(f.op.notices.last()));
}

// Creates the QApplication that widgets need. The .moc include below is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstTillForms)
#include "tst_tillforms.moc"
