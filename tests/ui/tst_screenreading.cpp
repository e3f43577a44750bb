// The screen read at a glance, at the four screen sizes of the bar's
// terminals and in both demo themes: every page and every form shows its
// texts whole, every style class keeps its text readable against its
// background, the cancelling key stands left of the confirming one,
// destructive keys keep their distance, and every symbol drawn exists in the
// installed fonts.

#include "checkout/checkout.h"
#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "core/numbers.h"
#include "terminal/terminal.h"
#include "core/theme.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "pdv/waitform.h"
#include "tests/support/controlnames.h"
#include "tests/support/modalscript.h"
#include "tests/support/screenfixture.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "checkout/customerdisplay.h"
#include "ui/customerscreen/customerwindow.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>
#include <functional>

using namespace quorbit;

namespace {

// The demo's themes: lunabela and the reduced layout's theme.
QStringList demoTheme(const QString &name)
{
    // QUORBIT_SOURCE_DIR is fixed at build time, so the themes are read from the source tree and
    // the folder the test starts in plays no part.
    QFile f(QStringLiteral(QUORBIT_SOURCE_DIR "/demo/quorbit_module/Temas/%1.fmt").arg(name));
    // A theme that cannot be opened gives an empty list, not a failure here. A misspelt name
    // therefore reaches the callers as a theme without lines.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Latin-1 turns each byte into one character, so no byte is refused. Trimming also takes off
    // the carriage return that a split at line feeds leaves on files with Windows line ends.
    for (const QString &l : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << l.trimmed();
    return lines;
}

// One whole terminal per theme and window size. The theme's name goes in twice, as the "tema"
// setting and as the key of its lines, and the two must be the same text. Check `started` before
// using the window.
struct Screen : ScreenFixture {
    Screen(const QString &theme, QSize size)
        : ScreenFixture({QStringLiteral("tema=") + theme, "att_waffle=1", "promo1=1", "bbtnFecharOperacoes=1"},
                        size.width(), size.height(), {{theme, demoTheme(theme)}})
    {
        // Lets the events still queued from construction run, so a test that measures at once does
        // not read sizes from before the first layout.
        QApplication::processEvents();
    }
};

// Runs fn on the next modal form once it is laid out, then closes the form.
void onModal(const std::function<void(QDialog *)> &fn)
{
    // The namespace must stay written out. An unqualified call would find this very function,
    // since a lambda taking a QWidget also accepts a QDialog, and it would call itself without
    // end. The callback is stored and runs later, so fn is captured by copy.
    quorbit::onModal([fn](QWidget *w) {
        auto *m = static_cast<QDialog *>(w);
        QApplication::processEvents();
        fn(m);
        // Closing comes after fn, so fn sees the form open and may read its widgets. It also ends
        // the form's modal loop, without which the call that opened the form would not return to
        // the test.
        m->done(0);
    });
}

// Stops the clock at the date of the year whose text is widest in the
// clock's full-size font (a Monday of November, at 23:59), so what is
// measured does not depend on the day the test runs.
void showWidestDate(Screen &s)
{
    // The label can be showing a smaller font than its full size, so the dates are measured in a
    // copy of its font set back to fullPointSize(). The label itself is not changed here.
    auto *clock = s.w->findChild<ui::FittingLabel *>(QStringLiteral("lbl_hora"));
    QFont full = clock->font();
    full.setPointSize(clock->fullPointSize());
    const QFontMetrics fm(full);
    QDateTime widest;
    // Tries each day of 2026, stopping when the date reaches 2027. The first day is taken because
    // nothing is held yet; later ones must be strictly wider, so of equally wide texts the
    // earliest day stays.
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
        const QDateTime at(d, QTime(23, 59));
        if (!widest.isValid()
            || fm.horizontalAdvance(Terminal::ClockText(at)) > fm.horizontalAdvance(Terminal::ClockText(widest)))
            widest = at;
    }
    // The date is captured by value because the clock function outlives this one. The tick that
    // follows makes the window take up the new time at once, before anything is measured.
    s.t->setClock([widest] { return widest; });
    s.w->tickClock();
}

// The forms of the terminal, each opened modally over the main window.
QList<QPair<QString, std::function<void(Screen &)>>> forms()
{
    auto drink = [](const char *code, int classe) {
        return [code, classe](Screen &s) {
            DrinkForm d(TProduto{QLatin1String(code), classe, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Batido Tropical da Casa")});
            s.op.run(d);
        };
    };
    return {
        {"confirmation", [](Screen &s) { s.op.confirm(QStringLiteral("Deseja adicionar um extra?")); }},
        {"notice", [](Screen &s) { s.op.notice(QStringLiteral("Forma de pagamento repetida.")); }},
        {"change notice", [](Screen &s) { s.op.notice(Notice(QStringLiteral("Valor total: R$30,00"), Money::fromCents(123450))); }},
        {"drink class 3", drink("CSB013", 3)},
        {"drink CSB023", drink("CSB023", 4)},
        {"drink CSB036", drink("CSB036", 7)},
        {"drink class 10", drink("CSB050", 10)},
        {"waffle", [](Screen &s) { WaffleForm d(s.t->order(), 1); s.op.run(d); }},
        {"coffee", [](Screen &s) { CoffeeForm d(s.t->order()); s.op.run(d); }},
        {"payment method", [](Screen &s) {
             PaymentMethodForm f({TForma{QStringLiteral("Cartão Crédito Visa"), 2, 2},
                                  TForma{QStringLiteral("Cartão Crédito Master"), 3, 2}});
             s.op.run(f);
         }},
        {"discount", [](Screen &s) { DiscountForm d(R(50.0), 0); s.op.run(d); }},
        {"supervisor", [](Screen &s) { SupervisorForm d; s.op.run(d); }},
        {"cancel receipt", [](Screen &s) { CancelReceiptForm d(*s.t); s.op.run(d); }},
        {"cash", [](Screen &s) { CashForm d(*s.t); s.op.run(d); }},
        {"stock", [](Screen &s) { StockForm d(s.t->till()); s.op.run(d); }},
        {"identify", [](Screen &s) { IdentifyForm d(s.t->customers()); s.op.run(d); }},
        {"register", [](Screen &s) { RegisterForm d(s.t->customers()); s.op.run(d); }},
        {"wait", [](Screen &s) {
             WaitForm d;
             d.setTimedOut(true);  // both choices shown
             s.op.run(d);
         }},
    };
}

// Deliberate exceptions to "nothing cut", each named: none today. (The
// product menu's keys, paged sideways, are measured page by page in
// tst_screenlayout::menuKeysWholeAtEverySize.)
bool exempt(const QWidget *w)
{
    // Climbs from the widget through its parents. Inside "sbPrincipal" a widget is left out only
    // while that area is not visible; when it is visible, its keys are measured like the others. A
    // widget with no such ancestor is not exempt.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("sbPrincipal"))
            return !p->isVisible();
    return false;
}

// Visibility is asked relative to root, so the answer does not depend on root itself being on
// screen. Widgets on a hidden page of root are left out, and so are those with no width or no
// height.
bool shown(const QWidget *w, const QWidget *root)
{
    return w->isVisibleTo(root) && w->width() > 0 && w->height() > 0;
}

// Keys whose size hint is wider than the key, labels whose text is wider or
// taller than their contents.
QStringList cutTexts(QWidget *root)
{
    // Findings are gathered as text and not asserted on the spot, so one run lists the cut texts
    // of all pages and forms together.
    QStringList cut;
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (!shown(b, root) || b->text().isEmpty() || exempt(b))
            continue;
        // The size hint holds the text plus the padding and borders of the style, so a key is
        // reported as soon as its text eats into its padding. Only the width is compared for keys.
        if (b->sizeHint().width() > b->width())
            cut << QStringLiteral("key %1 \"%2\": needs %3, has %4")
                       .arg(b->objectName(), b->text())
                       .arg(b->sizeHint().width())
                       .arg(b->width());
    }
    for (QLabel *l : root->findChildren<QLabel *>()) {
        // Labels set to rich text are skipped because plain font metrics would count their markup
        // as characters.
        if (!shown(l, root) || l->text().trimmed().isEmpty() || exempt(l) || l->textFormat() == Qt::RichText)
            continue;
        // A wrapped label can fold to its width, so only its height is tested. heightForWidth()
        // includes the margins, which are taken off again: a label 60 high with 50 inside and a
        // wanted height of 70 needs 70 - (60 - 50) = 60, more than 50, and is reported. Other
        // labels are laid out in a huge rectangle, where only their own line breaks count.
        const QRect room = l->contentsRect();
        QSize need;
        if (l->wordWrap())
            need = QSize(0, l->heightForWidth(l->width()) - (l->height() - room.height()));
        else
            need = l->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), int(l->alignment()), l->text()).size();
        // One pixel of rounding is allowed: with 100 pixels of room, a text of 101 passes and one
        // of 102 is reported.
        if (need.width() > room.width() + 1 || need.height() > room.height() + 1)
            cut << QStringLiteral("label %1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(l->objectName(), l->text())
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height());
    }
    return cut;
}

// The part of a key the operator can see: a key scrolled out of its view
// (the product menu pages sideways) has none.
QRect keyRect(const QWidget *w, const QWidget *root)
{
    // visibleRegion() is in the widget's own coordinates and leaves out what its ancestors clip.
    // Its corner is therefore mapped to root, so that keys with different parents can be compared.
    const QRect seen = w->visibleRegion().boundingRect();
    return QRect(w->mapTo(root, seen.topLeft()), seen.size());
}

// Gap between two rectangles (0 when they touch or overlap).
int gap(const QRect &a, const QRect &b)
{
    // QRect::right() is the last pixel inside, hence the extra 1: a key over x 0 to 99 and another
    // starting at 110 are 110 - 99 - 1 = 10 apart. Where the spans overlap both differences are
    // negative and the result is 0.
    const int dx = qMax(0, qMax(a.left() - b.right() - 1, b.left() - a.right() - 1));
    const int dy = qMax(0, qMax(a.top() - b.bottom() - 1, b.top() - a.bottom() - 1));
    // The larger of the two distances counts, so being clear on one axis is enough: keys 10 apart
    // across and 30 apart down have a gap of 30.
    return qMax(dx, dy);
}

// An entry with "@" names one key in one form and is compared whole. An entry without it is the
// beginning of a name and holds in any window, so "btnremovebatido_" covers the keys with whatever
// follows the underscore.
const QStringList kDestructive = {QStringLiteral("btnAbrirGaveta@TfrmQuorbitCancelaCupom"),
                                  QStringLiteral("btnCancelarUltimoCupom"), QStringLiteral("btnFecharCaixa"),
                                  QStringLiteral("btnFecharOperacoes"), QStringLiteral("btnremovebatido_")};

bool isDestructive(const QPushButton *b, const QWidget *root)
{
    for (const QString &d : kDestructive) {
        const QStringList parts = d.split(QLatin1Char('@'));
        // The form is recognised by root's object name, so the caller has to pass the form itself
        // and not a panel inside it. A "btnAbrirGaveta" under another root is not counted as
        // destructive.
        if (parts.size() == 2 ? (b->objectName() == parts[0] && root->objectName() == parts[1])
                              : b->objectName().startsWith(parts[0]))
            return true;
    }
    return false;
}

// Destructive keys nearer than the distance to another key, or not in their style.
QStringList destructiveTooClose(QWidget *root)
{
    QStringList wrong;
    const auto keys = root->findChildren<QPushButton *>();
    for (QPushButton *d : keys) {
        if (!shown(d, root) || !isDestructive(d, root))
            continue;
        // A wrong style does not end the examination of the key; its distances are measured too,
        // so both findings can appear together.
        if (d->property("quorbitStyle").toString() != QLatin1String(ui::kDestructiveStyle))
            wrong << d->objectName() + QStringLiteral(": style ") + d->property("quorbitStyle").toString();
        // Keys scrolled out of view are left out, as their empty rectangle would give a
        // meaningless distance. Two destructive keys too near each other are reported twice, once
        // from each side.
        for (QPushButton *o : keys)
            if (o != d && shown(o, root) && !exempt(o) && !o->visibleRegion().isEmpty()
                && gap(keyRect(d, root), keyRect(o, root)) < ui::kDestructiveGap)
                wrong << QStringLiteral("%1 %2 px from %3")
                             .arg(d->objectName())
                             .arg(gap(keyRect(d, root), keyRect(o, root)))
                             .arg(o->objectName());
    }
    return wrong;
}

}  // namespace

class TstScreenReading : public QObject {
    Q_OBJECT
public:
    // The offscreen platform's screen (800 x 600) and a second one beside it
    // for the customer's window, which never covers the operator's.
    static void initMain()
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen")
            return;
        const QString &path = screensFile();
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(R"({"screens": [
                {"name": "operador", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                {"name": "cliente", "x": 800, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
            ]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }
    static const QString &screensFile()
    {
        static const QString path =
            QDir::temp().filePath(QStringLiteral("quorbit-reading-screens-%1.json").arg(QCoreApplication::applicationPid()));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QFile::remove(screensFile()); }  // read once, when the platform started
    void nothingCut_data();
    void nothingCut();
    void styleClassesReadable_data();
    void styleClassesReadable();
    void cancelLeftOfConfirm_data();
    void cancelLeftOfConfirm();
    void checkoutShowsWhatIsMissingAndTheChange();
    void customerScreenNothingCut_data();
    void customerScreenNothingCut();
    void changeIsTheLargestText();
    void everySymbolExists();
};

void TstScreenReading::nothingCut_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QSize>("size");
    // Two themes by four sizes make eight rows, named like "lunabela 1280x800", so a failure tells
    // where to look.
    for (const char *theme : {"lunabela", "tropical"})
        for (QSize size : {QSize(1280, 800), QSize(1366, 768), QSize(1416, 788), QSize(1920, 1080)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(QLatin1String(theme)).arg(size.width()).arg(size.height())))
                << QString::fromLatin1(theme) << size;
}

void TstScreenReading::nothingCut()
{
    QFETCH(QString, theme);
    QFETCH(QSize, size);
    Screen s(theme, size);
    QVERIFY(s.started);
    showWidestDate(s);
    QStringList cut;
    auto look = [&](const QString &where) {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        for (const QString &c : cutTexts(s.w.get()))
            cut << where + QStringLiteral(": ") + c;
        for (const QString &c : destructiveTooClose(s.w.get()))
            cut << where + QStringLiteral(": ") + c;
    };
    // A sale of three lines, so the list and the checkout have rows.
    for (const char *code : {"CSB049", "CSB037", "CSB049"}) {
        onModal([](QDialog *) {});  // "Deseja adicionar um extra?"
        s.t->guarded([&] { s.t->order().AdicionarBatido(QLatin1String(code), QStringLiteral("Batido")); });
    }
    s.t->order().btnFinalizarPedidoClick();
    s.t->AtualizarTela();
    const QList<QPair<MainPage, OrderPage>> pages = {
        {MainPage::Principal, OrderPage::PedidoWait},   {MainPage::Principal, OrderPage::PedidoLista},
        {MainPage::Menu, OrderPage::PedidoLista},       {MainPage::Finalizacao, OrderPage::PedidoWait2},
        {MainPage::Produtos, OrderPage::PedidoExtras}, {MainPage::Principal, OrderPage::PedidoFrutas}};
    for (const auto &[main, order] : pages) {
        s.t->showMainPage(main);
        s.t->showOrderPage(order);
        s.t->AtualizarTela();
        look(QStringLiteral("page %1/%2").arg(int(main)).arg(int(order)));
    }
    // The checkout with an amount typed and a payment made.
    s.t->showMainPage(MainPage::Finalizacao);
    for (const char *k : {"btncalc5", "btncalcv", "btncalc5"})
        s.t->checkout().pressKey(keypadKeyOf(QLatin1String(k)));
    s.t->AtualizarTela();
    look(QStringLiteral("checkout typed"));

    for (const auto &[name, open] : forms()) {
        onModal([&, name = name](QDialog *m) {
            for (const QString &c : cutTexts(m))
                cut << name + QStringLiteral(": ") + c;
            for (const QString &c : destructiveTooClose(m))
                cut << name + QStringLiteral(": ") + c;
        });
        open(s);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TstScreenReading::styleClassesReadable_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("lunabela") << "lunabela";
    QTest::newRow("tropical") << "tropical";
}

void TstScreenReading::styleClassesReadable()
{
    // Every style class of the style sheet the theme resolves: its text
    // against its background (a transparent key against the surface it
    // stands on), normal and selected. Disabled keys are exempt.
    QFETCH(QString, theme);
    // The theme is resolved without a terminal: its lines fill `th`, and both the colours and the
    // style sheet come from it. Setting the sheet on the application makes it reach the host's
    // children created below.
    TTheme th;
    th.name = theme;
    ApplyThemeLines(theme, demoTheme(theme), theme, &th);
    const ui::ThemeColours tc = ui::themeColours(th);
    qApp->setStyleSheet(ui::builtinStyleSheet(th));
    QWidget host;
    const QStringList keyClasses = {"QuorbitButton1",     "QuorbitButtonOnAccent", "QuorbitProduct",
                                    "QuorbitOption",      "QuorbitCircle",         "QuorbitKey1",
                                    "QuorbitDestructive", "Quorbit_Btn_Light1",    "Quorbit_Btn_Light2",
                                    "Quorbit_Btn_Rounded1", "PedidoFrutasAddBtnStyle1", "QuorbitImageButton1",
                                    "QuorbitLink"};
    QStringList poor;
    // The background comes by value so it can be replaced. Only a fully transparent one (alpha 0)
    // is exchanged for the surface colour. A ratio exactly at the minimum passes.
    auto check = [&](const QString &what, const QColor &fg, QColor bg) {
        if (bg.alpha() == 0)
            bg = tc.surface;  // a transparent key stands on a card or a row
        const double r = ui::contrastRatio(fg, bg);
        if (r < ui::kMinContrast)
            poor << QStringLiteral("%1: %2 on %3 = %4").arg(what, fg.name(), bg.name()).arg(r, 0, 'f', 2);
    };
    for (const QString &cls : keyClasses) {
        for (bool checked : {false, true}) {
            // The order of these calls matters. The property is set before polishing because the
            // style sheet picks its rule by it, and a key must be checkable before it can be
            // checked. ensurePolished() applies the sheet although the host is never shown, and
            // the resulting colours are then read from the palette.
            auto *b = new QPushButton(QStringLiteral("Texto"), &host);
            b->setProperty("quorbitStyle", cls);
            b->setCheckable(checked);
            b->setChecked(checked);
            b->ensurePolished();
            check(cls + (checked ? QStringLiteral(":checked") : QString()), b->palette().color(QPalette::ButtonText),
                  b->palette().color(QPalette::Button));
        }
    }
    for (const QString &cls : {QStringLiteral("Heading"), QStringLiteral("Muted")}) {
        auto *l = new QLabel(QStringLiteral("Texto"), &host);
        l->setProperty("quorbitStyle", cls);
        l->ensurePolished();
        // Labels stand on the darker cards and on the lighter surfaces alike.
        for (const QColor &bg : {tc.medi, tc.surface, tc.surfaceHi, QColor(0x1C, 0x1C, 0x21)})
            check(cls, l->palette().color(QPalette::WindowText), bg);
    }
    // Texts the window paints itself: the accent as text, and the text on the accent panel.
    for (const QColor &bg : {tc.medi, tc.surface, tc.surfaceHi, ui::toQColor(th.backgroundColor)})
        check(QStringLiteral("accent text"), tc.accentText, bg);
    check(QStringLiteral("text on the accent panel"), tc.onAccent, tc.accent);
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join(QLatin1Char('\n'))));
}

void TstScreenReading::cancelLeftOfConfirm_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("confirm");
    // The form column must repeat a name from forms() letter by letter. Rows that name no
    // confirming key are tested only for the place and style of the cancelling one.
    QTest::newRow("confirmation") << "confirmation" << "btnNao" << "btnSim";
    QTest::newRow("drink") << "drink class 3" << "btnCancelar" << "btnConfirmar";
    QTest::newRow("discount") << "discount" << "btnNao" << "btnSim";
    QTest::newRow("supervisor") << "supervisor" << "btnNao" << "btnSim";
    QTest::newRow("cancel receipt") << "cancel receipt" << "btnNao" << "btnSim";
    QTest::newRow("stock") << "stock" << "btnNao" << "btnSim";
    QTest::newRow("wait") << "wait" << "btnDesistir" << "btnContinuarAguardando";
    QTest::newRow("cash") << "cash" << "btncancela" << "btnkOK";
    QTest::newRow("register") << "register" << "btncancela" << "btnkOK";
    QTest::newRow("identify") << "identify" << "btncancela" << "btnApenasCPF";
    QTest::newRow("payment method") << "payment method" << "btncancela" << "";  // each method key chooses
    QTest::newRow("waffle") << "waffle" << "btnCancelar" << "";
    QTest::newRow("coffee") << "coffee" << "btnCancelar" << "";
}

void TstScreenReading::cancelLeftOfConfirm()
{
    // One order and one look in every form: the cancelling key left of the
    // confirming one, cancel in the light style, confirm in the accent style.
    QFETCH(QString, form);
    QFETCH(QString, cancel);
    QFETCH(QString, confirm);
    Screen s(QStringLiteral("lunabela"), QSize(1366, 768));
    QStringList wrong;
    bool seen = false;
    // Runs while the form is open and writes its findings to the variables of the test, since an
    // assertion in here would leave only the lambda. Missing keys are noted first, and the early
    // return keeps the null pointers from being used.
    auto inspect = [&](QDialog *m) {
        seen = true;
        auto *c = m->findChild<QPushButton *>(cancel);
        auto *k = confirm.isEmpty() ? nullptr : m->findChild<QPushButton *>(confirm);
        if (!c || (!confirm.isEmpty() && !k)) {
            wrong << QStringLiteral("keys missing");
            return;
        }
        if (c->property("quorbitStyle").toString() != QLatin1String(ui::kCancelStyle))
            wrong << QStringLiteral("cancel style %1").arg(c->property("quorbitStyle").toString());
        // Both positions are mapped to the form, because the keys may have different parents and
        // their own x would be relative to those.
        const int cx = c->mapTo(m, QPoint(0, 0)).x();
        if (k) {
            // A confirming key that sits directly in "tecladoLetras" may have another style; its
            // position is still tested.
            if (k->property("quorbitStyle").toString() != QLatin1String(ui::kConfirmStyle)
                && k->parentWidget()->objectName() != QLatin1String("tecladoLetras"))
                wrong << QStringLiteral("confirm style %1").arg(k->property("quorbitStyle").toString());
            // Equal positions count as wrong too, so two keys stacked one above the other are
            // reported.
            if (cx >= k->mapTo(m, QPoint(0, 0)).x())
                wrong << QStringLiteral("cancel at x %1, confirm at x %2").arg(cx).arg(k->mapTo(m, QPoint(0, 0)).x());
        } else if (cx > m->width() / 2) {
            // With no confirming key to compare, the cancelling key must begin in the left half:
            // in a form 600 wide, x 300 passes and x 301 is reported.
            wrong << QStringLiteral("cancel at x %1 of %2").arg(cx).arg(m->width());
        }
    };
    for (const auto &[name, open] : forms()) {
        if (name != form)
            continue;
        // This form is built here and not through its opener because the handler needs the form
        // itself to call giveUp().
        if (form == QLatin1String("wait")) {
            WaitForm d;
            d.setTimedOut(true);
            onModal([&](QDialog *m) {
                inspect(m);
                d.giveUp();
            });
            s.op.run(d);
        } else {
            onModal(inspect);
            open(s);
        }
    }
    // Without this, a name that matches no form, or a form that never opened, would leave `wrong`
    // empty and pass.
    QVERIFY(seen);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TstScreenReading::customerScreenNothingCut_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QSize>("size");
    for (const char *theme : {"lunabela", "tropical"})
        for (QSize size : {QSize(1024, 600), QSize(1920, 1080)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(QLatin1String(theme)).arg(size.width()).arg(size.height())))
                << QString::fromLatin1(theme) << size;
}

// The customer's screen at the size of a small and of a large second
// screen: welcome, a sale of long lines in checkout, a Pix code of a large
// amount and the thanks, each whole.
void TstScreenReading::customerScreenNothingCut()
{
    QFETCH(QString, theme);
    QFETCH(QSize, size);
    ScreenFixture s({QStringLiteral("tema=") + theme, "telaCliente=1", "chavePix=pix@sucosdapraia.com.br",
                     "nomePix=Sucos da Praia", "cidadePix=Florianópolis"},
                    1366, 768, {{theme, demoTheme(theme)}}, true,
                    {{QStringLiteral("Formas.txt"), {"Dinheiro;0", "Pix;10"}}});
    QVERIFY(s.started);
    TfrmCliente *c = s.w->customerWindow();
    QVERIFY(c);
    c->resize(size);
    QStringList cut;
    auto look = [&](const QString &where) {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
        for (const QString &t : cutTexts(c))
            cut << where + QStringLiteral(": ") + t;
    };
    look(QStringLiteral("welcome"));
    for (const char *code : {"CSB049", "CSB037", "CSB049"}) {
        onModal([](QDialog *) {});  // "Deseja adicionar um extra?"
        s.t->guarded([&] {
            s.t->order().AdicionarBatido(QLatin1String(code), QStringLiteral("Batido Tropical de Maracujá com Gengibre"));
        });
    }
    s.t->sale().ListaPedidos.first()->Fextras.append(
        {QStringLiteral("CSE002"), 0, QStringLiteral("Leite em pó"), R(2.5), true});
    // A sale large enough for a Pix of 9.999,99 (never a code for more than it misses).
    s.t->sale().ListaPedidos.first()->Ftotal = Money::fromReais(9999);
    s.t->checkout().btnFinalizarNotaAuxClick();
    for (const char *k : {"btncalc9", "btncalc9", "btncalc9", "btncalc9", "btncalcv", "btncalc9", "btncalc9"})
        s.t->checkout().pressKey(keypadKeyOf(QLatin1String(k)));
    s.t->AtualizarTela();
    look(QStringLiteral("checkout"));
    s.t->checkout().choosePaymentKind(10);
    QTRY_VERIFY2(!s.t->customerDisplay().view().pixPayload.isEmpty(), qPrintable(s.t->customerDisplay().view().pixAviso));
    look(QStringLiteral("pix"));
    s.t->counters().NumeroPedido = 99999;
    s.t->sale() = SaleState{};
    Q_EMIT s.t->saleFinished(99999);
    s.t->AtualizarTela();
    look(QStringLiteral("thanks"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TstScreenReading::checkoutShowsWhatIsMissingAndTheChange()
{
    // Every key typed updates "Falta" and "Troco" against the sale's total.
    Screen s(QStringLiteral("lunabela"), QSize(1366, 768));
    onModal([](QDialog *) {});
    s.t->guarded([&] { s.t->order().AdicionarBatido(QStringLiteral("CSB049"), QStringLiteral("Batido")); });
    s.t->order().btnFinalizarPedidoClick();
    s.w->findChild<QPushButton *>(QStringLiteral("btnFinalizarNotaAux"))->click();
    const double total = s.t->sale().TotalNota().reais();
    QVERIFY(total > 1);
    auto *falta = s.w->findChild<QLabel *>(QStringLiteral("lbl_falta"));
    auto *troco = s.w->findChild<QLabel *>(QStringLiteral("lbl_troco"));
    QVERIFY(falta && troco && falta->isVisible());
    QCOMPARE(s.w->findChild<QLabel *>(QStringLiteral("lblTotalPagTitulo"))->text(), QStringLiteral("Pago"));
    QTRY_COMPARE(falta->text(), QStringLiteral("R$ ") + FormatMoney(R(total)));
    QCOMPARE(troco->text(), QStringLiteral("R$ 0,00"));
    s.w->findChild<QPushButton *>(QStringLiteral("btncalc1"))->click();
    QTRY_COMPARE(falta->text(), QStringLiteral("R$ ") + FormatMoney(R(total - 1)));
    for (const char *k : {"btncalc0", "btncalc0"})
        s.w->findChild<QPushButton *>(QLatin1String(k))->click();
    QTRY_COMPARE(troco->text(), QStringLiteral("R$ ") + FormatMoney(R(100 - total)));
    QCOMPARE(falta->text(), QStringLiteral("R$ 0,00"));
    s.w->findChild<QPushButton *>(QStringLiteral("btncalcdel"))->click();
    QTRY_COMPARE(falta->text(), QStringLiteral("R$ ") + FormatMoney(R(qMax(0.0, total - 10))));
}

void TstScreenReading::changeIsTheLargestText()
{
    Screen s(QStringLiteral("lunabela"), QSize(1366, 768));
    QString amount, caption;
    int amountPx = 0, largestOther = 0;
    // The sizes are noted while the notice is open and compared after it closes, when its labels
    // can no longer be reached.
    onModal([&](QDialog *m) {
        for (QLabel *l : m->findChildren<QLabel *>()) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            // QFontInfo gives the size really used. QFont::pixelSize() would be -1 for a font set
            // in points.
            const int px = QFontInfo(l->font()).pixelSize();
            if (l->objectName() == QLatin1String("lblTrocoValor")) {
                amount = l->text();
                amountPx = px;
            } else {
                largestOther = qMax(largestOther, px);
                if (l->objectName() == QLatin1String("lblTrocoTitulo"))
                    caption = l->text();
            }
        }
        // Keys count as well, hidden ones included, so the amount must be larger than their texts
        // too. An equal size fails, as the comparison below is strict.
        for (QPushButton *b : m->findChildren<QPushButton *>())
            largestOther = qMax(largestOther, QFontInfo(b->font()).pixelSize());
    });
    s.op.notice(Notice(QStringLiteral("Valor total: R$30,00"), Money::fromCents(500)));
    QCOMPARE(amount, QStringLiteral("R$ 5,00"));
    QCOMPARE(caption, QStringLiteral("Troco"));
    QVERIFY2(amountPx > largestOther, qPrintable(QStringLiteral("%1 px against %2 px").arg(amountPx).arg(largestOther)));
    // A notice of any other kind shows its message as it is.
    onModal([&](QDialog *m) {
        amount = m->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        // The amount label exists in this notice too but stays hidden, so it is tested for
        // visibility and not for absence.
        QVERIFY(!m->findChild<QLabel *>(QStringLiteral("lblTrocoValor"))->isVisible());
    });
    s.op.notice(QStringLiteral("Forma de pagamento repetida."));
    QCOMPARE(amount, QStringLiteral("Forma de pagamento repetida."));
}

void TstScreenReading::everySymbolExists()
{
    // Every symbol on a key or a label, and every picture drawn from a symbol,
    // is in the installed fonts: none shows as an empty box.
    Screen s(QStringLiteral("lunabela"), QSize(1366, 768));
    QStringList symbols;
    // Hidden widgets are collected too, so symbols on pages not now shown are covered.
    auto collect = [&](QWidget *root) {
        QStringList texts;
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            texts << b->text();
        for (QLabel *l : root->findChildren<QLabel *>())
            texts << l->text();
        for (const QString &t : texts)
            for (uint ucs : t.toUcs4())
                if (ucs >= 0x2190 && ucs != 0xFE0F)
                    symbols << QString::fromUcs4(reinterpret_cast<const char32_t *>(&ucs), 1);
    };
    collect(s.w.get());
    for (const auto &[name, open] : forms()) {
        onModal([&](QDialog *m) {
            if (auto *e = m->findChild<QLineEdit *>(QStringLiteral("edtcliente")))
                e->setText(QStringLiteral("A"));  // the customer rows with their icons
            QApplication::processEvents();
            collect(m);
        });
        open(s);
    }
    // Read after the forms have been opened, so that symbols drawn for them are in the list. The
    // check on the print key would fail if the customer rows had not been built.
    symbols += ui::glyphsDrawn();
    symbols.removeDuplicates();
    QVERIFY(ui::glyphsDrawn().contains(QStringLiteral("🖨")));  // the customer row's print key
    QStringList missing;
    for (const QString &g : symbols)
        if (!ui::glyphAvailable(g))
            missing << g + QStringLiteral(" U+") + QString::number(g.toUcs4().value(0), 16).toUpper();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    // The counter-proof: were glyphAvailable() to answer yes to everything, the test above could
    // not fail. It relies on the installed fonts lacking this symbol.
    QVERIFY(!ui::glyphAvailable(QStringLiteral("🖶")));  // the check sees a missing glyph
}

QTEST_MAIN(TstScreenReading)
#include "tst_screenreading.moc"
