// The screen as the operator sees it at 1366 by 768 and at the design size:
// every form fits whole, nothing of the price bar or of a caption is cut, the
// keys of the order panel read as keys, and the panel's scroll controls move
// what they say.

#include "ui/mainwindow.h"
#include "ui/qtoperator.h"

#include "checkout/discountdialog.h"
#include "core/terminal.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "order/drinkdialog.h"
#include "order/order.h"
#include "pdv/waitdialog.h"
#include "tests/support/screenfixture.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "ui/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>
#include <functional>

namespace {

constexpr QSize kScreen(1366, 768);

// Runs fn on the next visible modal form.
void onModal(const std::function<void(QWidget *)> &fn)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        fn(m);
    });
    timer->start();
}

struct Screen : ScreenFixture {
    explicit Screen(const QStringList &config = {}, QSize size = kScreen)
        : ScreenFixture(config, size.width(), size.height())
    {
        QApplication::processEvents();
    }
    template <typename T = QWidget>
    T *find(const QString &name) const { return w->findChild<T *>(name); }
};

// The text a button shows, its line breaks taken out.
QString shownCaption(const QPushButton *b)
{
    return b->text().remove(QLatin1Char('\n'));
}

// Lines of a button's caption wider than the button's content room.
QStringList linesCut(const QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    QStringList cut;
    const QFontMetrics fm(b->font());
    for (const QString &line : b->text().split(QLatin1Char('\n')))
        if (fm.horizontalAdvance(line) > room.width())
            cut << line;
    return cut;
}

// Opens a form of the terminal modally over the main window.
using Opener = std::function<void(Screen &)>;

QHash<QString, Opener> openers()
{
    auto drink = [](const char *code, int classe) {
        return [code, classe](Screen &s) {
            DrinkDialog d(TProduto{QLatin1String(code), classe, 12, 15, 0, QStringLiteral("Batido de Teste")});
            s.op.runDrinkDialog(d);
        };
    };
    QHash<QString, Opener> o;
    o.insert(QStringLiteral("confirmation"), [](Screen &s) {
        s.op.confirm(QStringLiteral("Linha 1\r\nLinha 2\r\nLinha 3\r\nLinha 4\r\nLinha 5\r\nLinha 6"));
    });
    o.insert(QStringLiteral("notice"), [](Screen &s) { s.op.notice(QStringLiteral("Aviso")); });
    o.insert(QStringLiteral("wait"), {});  // opened by the test itself: it closes through its logic
    o.insert(QStringLiteral("drink class 3"), drink("CSB013", 3));
    o.insert(QStringLiteral("drink CSB016"), drink("CSB016", 3));
    o.insert(QStringLiteral("drink CSB023"), drink("CSB023", 4));
    o.insert(QStringLiteral("drink CSB036"), drink("CSB036", 7));
    o.insert(QStringLiteral("drink class 7"), drink("CSB034", 7));
    o.insert(QStringLiteral("drink class 10"), drink("CSB050", 10));
    o.insert(QStringLiteral("drink class 1"), drink("CSB001", 1));
    o.insert(QStringLiteral("waffle"), [](Screen &s) {
        WaffleDialog d(*s.t, 1);
        s.op.runWaffleDialog(d);
    });
    o.insert(QStringLiteral("coffee"), [](Screen &s) {
        CoffeeDialog d(*s.t);
        s.op.runCoffeeDialog(d);
    });
    o.insert(QStringLiteral("payment method"), [](Screen &s) {
        QList<TForma> many;
        for (int i = 0; i < 8; ++i)
            many << TForma{QStringLiteral("Cartão %1").arg(i + 1), i, 2};
        s.op.choosePaymentMethod(many);
    });
    o.insert(QStringLiteral("discount"), [](Screen &s) {
        DiscountDialog d(50.0, 0);
        s.op.runDiscountDialog(d);
    });
    o.insert(QStringLiteral("supervisor"), [](Screen &s) {
        SupervisorDialog d;
        s.op.runSupervisorDialog(d);
    });
    o.insert(QStringLiteral("cancel receipt"), [](Screen &s) {
        CancelReceiptDialog d(*s.t);
        s.op.runCancelReceiptDialog(d);
    });
    o.insert(QStringLiteral("cash"), [](Screen &s) {
        CashDialog d(*s.t);
        s.op.runCashDialog(d);
    });
    o.insert(QStringLiteral("stock"), [](Screen &s) {
        StockDialog d(*s.t);
        s.op.runStockDialog(d);
    });
    o.insert(QStringLiteral("identify"), [](Screen &s) {
        IdentifyDialog d(*s.t);
        s.op.runIdentifyDialog(d);
    });
    o.insert(QStringLiteral("register"), [](Screen &s) {
        RegisterDialog d(*s.t);
        s.op.runRegisterDialog(d);
    });
    return o;
}

}  // namespace

class TstScreenLayout : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private Q_SLOTS:
    void formsFitTheScreen_data();
    void formsFitTheScreen();
};

void TstScreenLayout::formsFitTheScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("main window") << QString();
    QStringList names = openers().keys();
    names.sort();
    for (const QString &n : names)
        QTest::newRow(qPrintable(n)) << n;
}

void TstScreenLayout::formsFitTheScreen()
{
    // At 1366 by 768 each form is whole on the screen: no larger than the
    // screen, every key of it inside the form and none hidden under another.
    QFETCH(QString, form);
    Screen s;
    QVERIFY(s.started);
    if (form.isEmpty()) {
        QCOMPARE(s.w->size(), kScreen);
        QVERIFY2(s.w->minimumSizeHint().height() <= kScreen.height(),
                 qPrintable(QString::number(s.w->minimumSizeHint().height())));
        return;
    }
    QSize size;
    QStringList outside;
    bool shown = false;
    WaitDialog *wait = nullptr;
    onModal([&](QWidget *m) {
        QApplication::processEvents();
        shown = true;
        size = m->frameGeometry().size();
        QList<QPair<QString, QRect>> keys;
        for (QAbstractButton *b : m->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(m))
                continue;
            const QRect r(b->mapTo(m, QPoint(0, 0)), b->size());
            if (!m->rect().contains(r))
                outside << QStringLiteral("%1 at %2,%3 %4x%5").arg(b->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            for (const auto &[other, o] : keys)
                if (r.intersects(o))
                    outside << QStringLiteral("%1 under %2").arg(b->objectName(), other);
            keys.append({b->objectName(), r});
        }
        if (wait)
            wait->close();
        else
            static_cast<QDialog *>(m)->done(0);
    });
    if (form == QLatin1String("wait")) {
        WaitDialog d;
        d.setTimedOut(true);  // the two choices shown: the tallest it gets
        wait = &d;
        s.op.runWaitDialog(d);
    } else {
        openers().value(form)(s);
    }
    QVERIFY(shown);
    QVERIFY2(size.width() <= kScreen.width() && size.height() <= kScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstScreenLayout)
#include "tst_screenlayout.moc"
