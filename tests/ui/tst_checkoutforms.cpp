// The checkout's forms, offscreen: "Selecione a Forma" and the discount dialog.
#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "terminal/terminal.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"
#include "ui/checkout/forms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quorbit;

// Opens the real payment method and discount windows, works them with simulated taps and keys, and
// checks both the controls and the form objects behind them. The calls that show a window block
// until it closes, so a test first hands its actions to whenShown, which runs them from inside
// that wait. The actions must end by pressing a button that closes the window, or the test never
// gets past the call. The data folder, operator and terminal are made anew for each test and each
// table row.
class TstCheckoutForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void chooseMethod_data();
    void chooseMethod();
    void discountDialogTaps();
    void discountDialogKeyboard();

private:
    // Runs `action` on the modal form named `formName` once it is shown.
    void whenShown(const QString &formName, std::function<void(QWidget *)> action);

    TestDataDir *dir = nullptr;
    ScriptedOperator *op = nullptr;
    Terminal *t = nullptr;
};

void TstCheckoutForms::init()
{
    dir = new TestDataDir;
    op = new ScriptedOperator;
    t = new Terminal(dir->paths(), *op);
}

// Goes backwards through init: the terminal was built on the operator and the folder's paths, so
// it is deleted before them.
void TstCheckoutForms::cleanup()
{
    delete t;
    delete op;
    delete dir;
}

// Looks for the form every 20 ms, since it doesn't exist yet when this is called. The action may
// capture the test's locals by reference, because it runs while the test is still waiting in the
// exec call.
void TstCheckoutForms::whenShown(const QString &formName, std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer(this);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, [timer, formName, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == formName && w->isVisible()) {
                // Stopped before the action, whose clicks may let events run: another timeout
                // would start the action twice. deleteLater is used because the timer is still
                // emitting its signal.
                timer->stop();
                timer->deleteLater();
                action(w);
                return;
            }
        }
    });
    timer->start();
}

// The button's name carries the method's id plus 1, so "btnforma_4" chooses id 3. The X leaves -1.
void TstCheckoutForms::chooseMethod_data()
{
    QTest::addColumn<QString>("tap");
    QTest::addColumn<int>("result");
    QTest::newRow("second method") << "btnforma_4" << 3;
    QTest::newRow("X") << "btncancela" << -1;
}

void TstCheckoutForms::chooseMethod()
{
    QFETCH(QString, tap);
    QFETCH(int, result);
    const QList<TForma> metodos{{QStringLiteral("Visa Crédito"), 2, 2}, {QStringLiteral("Master Crédito"), 3, 2}};
    QStringList captions;
    whenShown(QStringLiteral("TfrmQuorbitSelecionarForma"), [&](QWidget *w) {
        // The captions are read before the tap, which closes the window.
        for (const TForma &m : metodos)
            captions << w->findChild<QPushButton *>(QStringLiteral("btnforma_") + QString::number(m.id + 1))->text();
        QTest::mouseClick(w->findChild<QPushButton *>(tap), Qt::LeftButton);
    });
    PaymentMethodForm form(metodos);
    ui::execPaymentMethodForm(nullptr, *t, form);
    QCOMPARE(form.chosen(), result);
    QCOMPARE(captions, (QStringList{QStringLiteral("Visa Crédito"), QStringLiteral("Master Crédito")}));
}

// The limit depends on the unit: as an amount, 6 stays and the 0 is dropped, as 60 passes 50. The
// switch to percent keeps the 6, and the next 0 makes 60, returned as 6000.
void TstCheckoutForms::discountDialogTaps()
{
    DiscountForm d(Money::fromCents(5000), 0);
    QString shown, unit, title;
    bool readOnly = false;
    whenShown(QStringLiteral("TfrmQuorbitDescAcres"), [&](QWidget *w) {
        title = w->findChild<QLabel *>(QStringLiteral("lblTitulo"))->text();
        auto tap = [w](const char *name) { QTest::mouseClick(w->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); };
        tap("btncalc6");
        tap("btncalc0");  // 60 is above the base of 50: refused
        tap("btnalterna");
        tap("btncalc0");  // 60 % is fine
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("edt_valorpag"));
        shown = edit->text();
        readOnly = edit->isReadOnly();
        unit = w->findChild<QLabel *>(QStringLiteral("Label10"))->text();
        tap("btnSim");
    });
    QCOMPARE(ui::execDiscountForm(nullptr, *t, d), int(mrOk));
    QCOMPARE(title, QStringLiteral("Digite o Valor a ser Aplicado"));
    QCOMPARE(shown, QStringLiteral("60"));
    QCOMPARE(unit, QStringLiteral("%"));
    QVERIFY(readOnly);
    QCOMPARE(d.iTipo, 1);
    QCOMPARE(d.retorno, qint64(6000));  // hundredths
}

// Starts in percent. Delete takes away the 5 and the 7 stands in its place, giving 12,70, which is
// 1270 in hundredths.
void TstCheckoutForms::discountDialogKeyboard()
{
    DiscountForm d(Money::fromCents(5000), 1);
    QString shown;
    QString focusAfterEnter, focusAfterEscape;
    whenShown(QStringLiteral("TfrmQuorbitDescAcres"), [&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("edt_valorpag"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12,5"));
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_7);
        shown = edit->text();
        QTest::keyClick(edit, Qt::Key_Return);
        // Return only moves the focus, so the window is still open here. With no focused widget
        // the name is empty, and the comparison fails instead of a null pointer being used.
        focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        focusAfterEscape = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btnNao")), Qt::LeftButton);
    });
    QCOMPARE(ui::execDiscountForm(nullptr, *t, d), int(mrCancel));
    QCOMPARE(shown, QStringLiteral("12,70"));
    // retorno holds the typed value even after a cancel, so only the modal result tells whether to
    // apply it.
    QCOMPARE(d.retorno, qint64(1270));
    QCOMPARE(focusAfterEnter, QStringLiteral("btnSim"));
    QCOMPARE(focusAfterEscape, QStringLiteral("btnNao"));
}

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(TstCheckoutForms)
#include "tst_checkoutforms.moc"
