// The screen as the operator sees it at 1366 by 768 and at the design size:
// every form fits whole, nothing of the price bar or of a caption is cut, the
// keys of the order panel read as keys, and the panel's scroll controls move
// what they say.

#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"

#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "core/menu.h"
#include "terminal/terminal.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "pdv/waitform.h"
#include "core/textfile.h"
#include "tests/support/modalscript.h"
#include "tests/support/screenfixture.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <QtTest>
#include <functional>

using namespace quorbit;

namespace {

constexpr QSize kScreen(1366, 768);


struct Screen : ScreenFixture {
    explicit Screen(const QStringList &config = {}, QSize size = kScreen)
        : ScreenFixture(config, size.width(), size.height())
    {
        QApplication::processEvents();
    }
    template <typename T = QWidget>
    T *find(const QString &name) const { return w->findChild<T *>(name); }
};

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
            DrinkForm d(TProduto{QLatin1String(code), classe, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Batido de Teste")});
            s.op.run(d);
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
        WaffleForm d(s.t->order(), 1);
        s.op.run(d);
    });
    o.insert(QStringLiteral("coffee"), [](Screen &s) {
        CoffeeForm d(s.t->order());
        s.op.run(d);
    });
    for (int count : {8, 13, 24}) {
        o.insert(QStringLiteral("payment method, %1 of a kind").arg(count), [count](Screen &s) {
            QList<TForma> many;
            for (int i = 0; i < count; ++i)
                many << TForma{QStringLiteral("Cartão %1").arg(i + 1), i, 2};
            PaymentMethodForm f(many);
            s.op.run(f);
        });
    }
    o.insert(QStringLiteral("discount"), [](Screen &s) {
        DiscountForm d(R(50.0), 0);
        s.op.run(d);
    });
    o.insert(QStringLiteral("supervisor"), [](Screen &s) {
        SupervisorForm d;
        s.op.run(d);
    });
    o.insert(QStringLiteral("cancel receipt"), [](Screen &s) {
        CancelReceiptForm d(*s.t);
        s.op.run(d);
    });
    o.insert(QStringLiteral("cash"), [](Screen &s) {
        CashForm d(*s.t);
        s.op.run(d);
    });
    o.insert(QStringLiteral("stock"), [](Screen &s) {
        StockForm d(s.t->till());
        s.op.run(d);
    });
    o.insert(QStringLiteral("identify"), [](Screen &s) {
        IdentifyForm d(s.t->customers());
        s.op.run(d);
    });
    o.insert(QStringLiteral("register"), [](Screen &s) {
        RegisterForm d(s.t->customers());
        s.op.run(d);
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
    void pagesFitTheScreen_data();
    void pagesFitTheScreen();
    void priceBarShowsWholePrices_data();
    void priceBarShowsWholePrices();
    void menuCaptionsWholeAndAsSpecified_data();
    void menuCaptionsWholeAndAsSpecified();
    void drinkFormCaptions();
    void keysStandOutOnTheOrderPanel_data();
    void keysStandOutOnTheOrderPanel();
    void paymentFormsDimTheScreen_data();
    void paymentFormsDimTheScreen();
    void veilDimsWhatIsOnTheScreenLive();
    void blurStartsFromWhatIsOnTheScreen();
    void extrasPageButtonScrollsTheList();
    void arrowScrollsTheMenuSideways();
    void menuKeysWholeAtEverySize_data();
    void menuKeysWholeAtEverySize();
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
    WaitForm *wait = nullptr;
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
        WaitForm d;
        d.setTimedOut(true);  // the two choices shown: the tallest it gets
        wait = &d;
        s.op.run(d);
    } else {
        openers().value(form)(s);
    }
    QVERIFY(shown);
    QVERIFY2(size.width() <= kScreen.width() && size.height() <= kScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

void TstScreenLayout::pagesFitTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("key");  // the functions page's key that opens the page; none: that page itself
    for (const QSize size : {kScreen, QSize(1280, 800), QSize(1416, 788)}) {
        const QString name = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + QStringLiteral("functions"))) << size << QString();
        QTest::newRow(qPrintable(name + QStringLiteral("checkout"))) << size << QStringLiteral("checkout");
        QTest::newRow(qPrintable(name + QStringLiteral("checkout, panel open"))) << size << QStringLiteral("checkout open");
        QTest::newRow(qPrintable(name + QStringLiteral("order, panel open, after the functions"))) << size << QStringLiteral("order open");
        for (const char *key : {"btnResumoDia", "btnEditarCardapio", "btnVendasPendentes"})
            QTest::newRow(qPrintable(name + QLatin1String(key))) << size << QString::fromLatin1(key);
    }
}

void TstScreenLayout::pagesFitTheScreen()
{
    // Every page of the window fits the screen: the window keeps the screen's
    // size and each key of the page shown stands whole inside the window. The
    // functions page with "Fechar Operador" shown is the tallest it gets.
    QFETCH(QSize, screen);
    QFETCH(QString, key);
    Screen s({QStringLiteral("bbtnFecharOperacoes=1")}, screen);
    QVERIFY(s.started);
    auto *pages = s.find<QStackedWidget>(QStringLiteral("TabControl"));
    QVERIFY(pages);
    if (key.endsWith(QLatin1String("open"))) {
        // Every page of the stack counts, shown or not: the window is as
        // wide as the widest of them beside the open panel.
        if (key.startsWith(QLatin1String("order"))) {
            s.t->btnMenuClick();
            QApplication::processEvents();
            s.t->btnMenuVoltarClick();
        } else {
            s.t->showMainPage(MainPage::Finalizacao);
        }
        s.t->expandPanel();
    } else if (key == QLatin1String("checkout")) {
        s.t->showMainPage(MainPage::Finalizacao);
    } else {
        s.t->btnMenuClick();
        if (!key.isEmpty()) {
            onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) {
                for (const char *k : {"btncalc1", "btncalc2", "btncalc3", "btncalc4", "btnSim"})
                    d->findChild<QPushButton *>(QLatin1String(k))->click();
            });
            auto *opener = s.find<QPushButton>(key);
            QVERIFY(opener && opener->isVisible());
            opener->click();
        }
    }
    QWidget *page = pages->currentWidget();
    QTRY_VERIFY(page->isVisible());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QVERIFY2(s.w->minimumSizeHint().height() <= screen.height() && s.w->minimumSizeHint().width() <= screen.width(),
             qPrintable(QStringLiteral("%1 needs %2x%3").arg(page->objectName()).arg(s.w->minimumSizeHint().width())
                            .arg(s.w->minimumSizeHint().height())));
    QCOMPARE(s.w->size(), screen);
    QStringList outside;
    const QRect window = s.w->rect();
    for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
        // Keys of a scrolled list stand outside their view by design.
        bool scrolled = false;
        for (QWidget *p = b->parentWidget(); p && p != page && !scrolled; p = p->parentWidget())
            scrolled = p->objectName() == QLatin1String("qt_scrollarea_viewport");
        if (!b->isVisibleTo(page) || scrolled)
            continue;
        const QRect r(b->mapTo(s.w.get(), QPoint(0, 0)), b->size());
        if (!window.contains(r))
            outside << QStringLiteral("%1 at %2,%3 %4x%5").arg(b->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
}

void TstScreenLayout::priceBarShowsWholePrices_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << kScreen;
    QTest::newRow("1416x788") << QSize(1416, 788);
    QTest::newRow("1280x800, panel collapsed") << QSize(1280, 800);
}

void TstScreenLayout::priceBarShowsWholePrices()
{
    // Every price of the four classes is whole in sight: inside the bar's
    // visible width and not narrower than its text.
    QFETCH(QSize, screen);
    Screen s({}, screen);
    auto *bar = s.find<QScrollArea>(QStringLiteral("sbInfo"));
    QVERIFY(bar && bar->isVisible());
    QWidget *view = bar->viewport();
    for (const char *name : {"lblMixdeFrutasValor1", "Label2", "Label5", "Label1", "Label13", "Label11", "Label17",
                             "Label15"}) {
        auto *l = s.find<QLabel>(QLatin1String(name));
        QVERIFY(l->text().startsWith(QLatin1String("R$ ")));
        const QRect r(l->mapTo(view, QPoint(0, 0)), l->size());
        QVERIFY2(view->rect().contains(r), qPrintable(QStringLiteral("%1 at x %2..%3 of %4")
                                                          .arg(QLatin1String(name)).arg(r.left()).arg(r.right())
                                                          .arg(view->width())));
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), name);
    }
}

void TstScreenLayout::menuCaptionsWholeAndAsSpecified_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366x768") << kScreen;
    QTest::newRow("1416x788") << QSize(1416, 788);
}

void TstScreenLayout::menuCaptionsWholeAndAsSpecified()
{
    QFETCH(QSize, screen);
    Screen s({QStringLiteral("att_waffle=1")}, screen);
    const QList<QPair<QString, QString>> captions = {
        {"BOA001", "Segunda-feira"}, {"BOA002", "Terça-feira"}, {"BOA003", "Quarta-feira"},
        {"BOA004", "Quinta-feira"},  {"BOA005", "Sexta-feira"}, {"BOA006", "Sábado"},
        {"BOA007", "Domingo"},       {"btn_coffee", "Coffee"},  {"btn_wa_trad", "Waffle Tradicional"},
        {"btn_wa_mix1", "Waffle Mix 1"}, {"btn_wa_mix2", "Waffle Mix 2"}};
    for (const auto &[name, caption] : captions) {
        auto *b = s.find<QPushButton>(name);
        QVERIFY2(b, qPrintable(name));
        // A caption may break after its hyphen or at a blank; its text stays the same.
        QString shown = b->text();
        shown.replace(QStringLiteral("-\n"), QStringLiteral("-")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(shown, caption);
    }
    // No caption of the menu is cut.
    QStringList cut;
    for (QPushButton *b : s.find(QStringLiteral("sbPrincipal"))->findChildren<QPushButton *>())
        if (b->isVisible() && !linesCut(b).isEmpty())
            cut << b->objectName() + QStringLiteral(": ") + linesCut(b).join(QLatin1Char('|'));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // Where the whole caption does not fit on one line it breaks after the hyphen.
    auto *monday = s.find<QPushButton>(QStringLiteral("BOA001"));
    monday->setFixedWidth(monday->fontMetrics().horizontalAdvance(QStringLiteral("Segunda-feira")));
    QTRY_COMPARE(monday->text(), QStringLiteral("Segunda-\nfeira"));
    QVERIFY(linesCut(monday).isEmpty());
}

void TstScreenLayout::drinkFormCaptions()
{
    // The captions are the texts themselves; a picture may stand beside one.
    Screen s;
    const QList<QPair<QString, QString>> captions = {
        {"CMedio", "M"},          {"CGrande", "G"},        {"rLeite", "Leite"},
        {"rAgua", "Água"},        {"rLaranja", "Laranja"}, {"rSorvete", "Sorvete"},
        {"rYogurte", "Yogurte"},  {"rNenhum", "Nenhum"},   {"rAcucar", "Açúcar"},
        {"rAdocante", "Adoçante"}, {"rSemAcucar", "Sem Açúcar"}, {"rMaisAcucar", "+"},
        {"rMenosAcucar", "-"},    {"rBaunilha", "Baunilha"}, {"rCanela", "Canela"},
        {"rMel", "Mel"},          {"rProva", "Prova"},     {"btnConfirmar", "Confirmar"},
        {"btnCancelar", "Cancelar"}};
    const QStringList headings = {"Escolha o Tamanho", "Escolha a Base", "Escolha o Complemento", "MilkShake",
                                  "Com ou sem Mel", "Forma de adoçar"};
    QStringList wrong;
    bool shown = false;
    onModal([&](QWidget *m) {
        shown = true;
        for (const auto &[name, caption] : captions) {
            auto *b = m->findChild<QPushButton *>(name);
            if (!b || b->text() != caption)
                wrong << QStringLiteral("%1: %2").arg(name, b ? b->text() : QStringLiteral("missing"));
        }
        QStringList texts;
        for (QLabel *l : m->findChildren<QLabel *>())
            texts << l->text();
        for (const QString &h : headings)
            if (!texts.contains(h))
                wrong << QStringLiteral("heading %1").arg(h);
        if (!texts.contains(QString::fromUtf8("Configuração de Pedido - Açaí na Tigela")))
            wrong << QStringLiteral("title");
        static_cast<QDialog *>(m)->done(0);
    });
    DrinkForm d(TProduto{QStringLiteral("CSB013"), 3, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QString::fromUtf8("Açaí na Tigela")});
    s.op.run(d);
    QVERIFY(shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TstScreenLayout::keysStandOutOnTheOrderPanel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("page");
    QTest::newRow("Finalizar Nota") << "btnFinalizarNotaAux" << int(OrderPage::PedidoLista);
    QTest::newRow("print") << "btnImprimirPedido" << int(OrderPage::PedidoPrincipal);
    QTest::newRow("Pagina") << "btnAvancarPaginaExtra" << int(OrderPage::PedidoExtras);
}

void TstScreenLayout::keysStandOutOnTheOrderPanel()
{
    // The order panel is painted in the theme's accent colour: a key on it
    // must not be painted in the same colour, or it reads as plain text.
    QFETCH(QString, key);
    QFETCH(int, page);
    Screen s;
    s.t->showOrderPage(OrderPage(page));
    QApplication::processEvents();
    QWidget *panel = s.find(QStringLiteral("pDireitoFundo"));
    auto *b = s.find<QPushButton>(key);
    QTRY_VERIFY(b->isVisible());
    const QImage shot = panel->grab().toImage();
    const QPoint inKey = b->mapTo(panel, QPoint(6, b->height() / 2));
    const QColor keyColour = shot.pixelColor(inKey);
    const QColor panelColour = shot.pixelColor(panel->width() / 2, 4);
    const int distance = qAbs(keyColour.red() - panelColour.red()) + qAbs(keyColour.green() - panelColour.green())
                         + qAbs(keyColour.blue() - panelColour.blue());
    QVERIFY2(distance > 120, qPrintable(QStringLiteral("key %1, panel %2").arg(keyColour.name(), panelColour.name())));
}

void TstScreenLayout::paymentFormsDimTheScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("Selecione a Forma") << "payment method, 8 of a kind";
    QTest::newRow("discount and surcharge") << "discount";
}

void TstScreenLayout::paymentFormsDimTheScreen()
{
    // Like every other form, these dim the main screen while they are open.
    QFETCH(QString, form);
    Screen s;
    QWidget *veil = s.find(QStringLiteral("FadeGeral"));
    QVERIFY(!veil->isVisible());
    bool dimmed = false;
    onModal([&](QWidget *m) {
        dimmed = veil->isVisible();
        static_cast<QDialog *>(m)->done(0);
    });
    openers().value(form)(s);
    QVERIFY(dimmed);
    QVERIFY(!veil->isVisible());
}

// What the window shows, as the screen has it (not painted again for the test).
static QImage onScreen(QWidget *w)
{
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Points of a grid over the image where a and b differ by more than `slack`
// in a colour channel, after b's channels are multiplied by `scale`.
static int pointsApart(const QImage &a, const QImage &b, double scale, int slack, const QRect &skip = {})
{
    int apart = 0;
    for (int y = 5; y < a.height(); y += 23)
        for (int x = 5; x < a.width(); x += 23) {
            if (skip.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q) * scale) > slack || qAbs(qGreen(p) - qGreen(q) * scale) > slack
                || qAbs(qBlue(p) - qBlue(q) * scale) > slack)
                ++apart;
        }
    return apart;
}

void TstScreenLayout::veilDimsWhatIsOnTheScreenLive()
{
    // Behind a question the screen is itself at half its brightness; what
    // changes beneath the veil while the question is open shows through it,
    // dimmed; and once answered the screen is bright again.
    Screen s;
    QWidget *veil = s.find(QStringLiteral("FadeGeral"));
    QTRY_VERIFY(s.w->windowHandle()->isExposed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QImage clean = onScreen(s.w.get());
    const int points = (clean.width() / 23 + 1) * (clean.height() / 23 + 1);
    QImage dimmed, live;
    QRect probeArea;
    onModal([&](QWidget *m) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        dimmed = onScreen(s.w.get());
        // Faded in, the veil lets the screen beneath show through.
        QTRY_VERIFY(!veil->testAttribute(Qt::WA_OpaquePaintEvent));
        auto *probe = new QWidget(veil->parentWidget());
        probe->setAttribute(Qt::WA_StyledBackground, true);
        probe->setStyleSheet(QStringLiteral("background: white;"));
        probe->setGeometry(40, 200, 120, 120);
        probe->stackUnder(veil);
        probe->show();
        probeArea = QRect(probe->mapTo(s.w.get(), QPoint(0, 0)), probe->size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        live = onScreen(s.w.get());
        probe->hide();
        probe->deleteLater();
        static_cast<QDialog *>(m)->done(mrNo);
    });
    s.op.confirm(QStringLiteral("Deseja adicionar um extra?"));
    QVERIFY(!dimmed.isNull());
    QCOMPARE(pointsApart(dimmed, clean, 0.5, 2), 0);
    const QRgb shown = live.pixel(probeArea.center());
    QVERIFY2(qAbs(qRed(shown) - 128) <= 2 && qAbs(qBlue(shown) - 128) <= 2, qPrintable(QString::number(shown, 16)));
    QCOMPARE(pointsApart(live, clean, 0.5, 2, probeArea), 0);
    QVERIFY(!veil->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // The clock may have turned a minute meanwhile.
    QVERIFY(pointsApart(onScreen(s.w.get()), clean, 1.0, 0) < points / 50);
}

void TstScreenLayout::blurStartsFromWhatIsOnTheScreen()
{
    // The blurred still picture behind a question is the screen as shown.
    Screen s;
    s.t->config().ativaBlur = true;
    QTRY_VERIFY(s.w->windowHandle()->isExposed());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QImage clean = onScreen(s.w.get());
    QImage still;
    onModal([&](QWidget *m) {
        if (auto *cover = s.find<QLabel>(QStringLiteral("BlurGeral")))
            still = cover->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        static_cast<QDialog *>(m)->done(mrNo);
    });
    s.op.confirm(QStringLiteral("Deseja adicionar um extra?"));
    QCOMPARE(still.size(), clean.size());
    QCOMPARE(pointsApart(still, clean, 1.0, 0), 0);
}

void TstScreenLayout::extrasPageButtonScrollsTheList()
{
    Screen s;
    for (int i = 0; i < 30; ++i)
        s.t->catalogue().ListaExtras.append(TExtra{QStringLiteral("CSX%1").arg(i, 3, 10, QLatin1Char('0')), 0,
                                                 QStringLiteral("Extra %1").arg(i), R(1.0)});
    s.t->showOrderPage(OrderPage::PedidoExtras);
    auto *list = s.find<QScrollArea>(QStringLiteral("sbExtrasM"));
    auto *page = s.find<QPushButton>(QStringLiteral("btnAvancarPaginaExtra"));
    QScrollBar *bar = list->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(page->text(), QStringLiteral("Pagina 1"));
    // "Pagina 1" shows the end of the list and reads "Pagina 2"; pressed again, the start.
    QTest::mouseClick(page, Qt::LeftButton);
    QCOMPARE(page->text(), QStringLiteral("Pagina 2"));
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    // Reopening the picker rebuilds it on the page its button names.
    s.t->showOrderPage(OrderPage::PedidoLista);
    s.t->showOrderPage(OrderPage::PedidoExtras);
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    QTest::mouseClick(page, Qt::LeftButton);
    QCOMPARE(page->text(), QStringLiteral("Pagina 1"));
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == 0);

    // A tapped row is marked; the next opening of the picker starts unmarked.
    auto *row = s.find<QPushButton>(QStringLiteral("CSX000"));
    QVERIFY(row);
    row->click();
    QTRY_COMPARE(s.w->findChild<QStackedWidget *>(QStringLiteral("TabPedido"))->currentWidget()->objectName(),
                 QStringLiteral("tabPedidoPrincipal"));
    QCOMPARE(row->property("quorbitStyle").toString(), QStringLiteral("QuorbitButton1"));
    s.t->showOrderPage(OrderPage::PedidoExtras);
    QTRY_VERIFY(s.find<QPushButton>(QStringLiteral("CSX000")));
    QVERIFY(s.find<QPushButton>(QStringLiteral("CSX000"))->property("quorbitStyle").toString()
            != QLatin1String("QuorbitButton1"));
}

void TstScreenLayout::arrowScrollsTheMenuSideways()
{
    // With olddash off the arrow leaves the panel's width alone and moves the
    // menu: the first tap to its left end, the next to its right end.
    Screen s({QStringLiteral("olddash=0")});
    QScrollBar *bar = s.find<QScrollArea>(QStringLiteral("sbPrincipal"))->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int width = s.w->panelWidth();
    bar->setValue(bar->maximum() / 2);  // dragged part of the way by touch
    QWidget *arrow = s.find(QStringLiteral("pOcultarMenuLateral"));
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTRY_COMPARE(bar->value(), bar->minimum());
    QCOMPARE(s.find<QLabel>(QStringLiteral("locultarmenulateral"))->text(), QStringLiteral(">"));
    QTest::mouseClick(arrow, Qt::LeftButton);
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    QCOMPARE(s.find<QLabel>(QStringLiteral("locultarmenulateral"))->text(), QStringLiteral("<"));
    QCOMPARE(s.w->panelWidth(), width);
}

void TstScreenLayout::menuKeysWholeAtEverySize_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("reduced");  // the reduced layout's page with a Cardapio.txt
    QTest::addColumn<bool>("expanded");  // the order panel open on a small screen
    for (const QSize size : {QSize(1280, 800), QSize(1366, 768), QSize(1416, 788), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable(name + QStringLiteral(" lunabela"))) << size << false << false;
        QTest::newRow(qPrintable(name + QStringLiteral(" reduced"))) << size << true << false;
    }
    QTest::newRow("1280x800 lunabela, panel open") << QSize(1280, 800) << false << true;
    QTest::newRow("1280x800 reduced, panel open") << QSize(1280, 800) << true << true;
}

void TstScreenLayout::menuKeysWholeAtEverySize()
{
    // Every group of the menu shown. Each key's caption fits the key, and each
    // key stands either whole in sight or wholly past an edge whose arrow says
    // that more is there; paging with the arrows shows every key whole.
    QFETCH(QSize, screen);
    QFETCH(bool, reduced);
    QFETCH(bool, expanded);
    QStringList batidos;
    for (const MenuGroup &g : menu::builtin().groups)
        for (const MenuButton &b : g.buttons)
            if (menu::kindOf(b.code) == MenuButtonKind::Product)
                batidos << b.code + QStringLiteral(";1;12,00;15,00");
    QList<QPair<QString, QStringList>> files{{QStringLiteral("Batidos.txt"), batidos}};
    if (reduced)
        files.append({menu::kFileName, textfile::splitLines(textfile::decode(menu::write(menu::builtin())))});
    QStringList config{QStringLiteral("att_waffle=1"), QStringLiteral("promo1=1")};
    if (reduced)
        config << QStringLiteral("tema=claro");
    ScreenFixture s(config, screen.width(), screen.height(),
                    {{QStringLiteral("claro"), {"lightColor=#FF2EC4B6", "backgroundColor=#FF0E1417"}}}, true, files);
    QVERIFY(s.started);
    if (expanded)
        s.t->expandPanel();
    QApplication::processEvents();
    const QString areaName = reduced ? QStringLiteral("sbProdutos") : QStringLiteral("sbPrincipal");
    auto *area = s.w->findChild<QScrollArea *>(areaName);
    QVERIFY(area && area->isVisible());
    auto *next = s.w->findChild<QPushButton *>(QStringLiteral("btnProxima_") + areaName);
    auto *prev = s.w->findChild<QPushButton *>(QStringLiteral("btnAnterior_") + areaName);
    QWidget *view = area->viewport();
    QList<QPushButton *> keys;
    for (QPushButton *b : area->widget()->findChildren<QPushButton *>())
        if (b->isVisibleTo(area->widget()))
            keys << b;
    QCOMPARE(keys.size(), menu::builtin().buttonCount() - 2);  // all but the two hidden ones

    QSet<QString> seenWhole;
    QStringList faults;
    for (int page = 0; page < 20; ++page) {
        QApplication::processEvents();
        for (QPushButton *b : keys) {
            const QRect r(b->mapTo(view, QPoint(0, 0)), b->size());
            if (!linesCut(b).isEmpty())
                faults << QStringLiteral("%1 cut: %2").arg(b->objectName(), linesCut(b).join(QLatin1Char('|')));
            const int lines = int(b->text().count(QLatin1Char('\n'))) + 1;
            if (lines * b->fontMetrics().lineSpacing() > b->height() - 10)
                faults << QStringLiteral("%1: %2 lines in %3 px").arg(b->objectName()).arg(lines).arg(b->height());
            if (r.top() < 0 || r.bottom() > view->height() - 1)
                faults << QStringLiteral("%1 cut at the bottom or top").arg(b->objectName());
            if (view->rect().contains(r)) {
                seenWhole.insert(b->objectName());
            } else if (r.intersects(view->rect())) {
                faults << QStringLiteral("%1 cut by the edge at x %2..%3 of %4").arg(b->objectName()).arg(r.left())
                              .arg(r.right()).arg(view->width());
            } else {
                QPushButton *cue = r.left() > 0 ? next : prev;
                if (!cue || !cue->isVisible() || !cue->isEnabled() || cue->width() < 44)
                    faults << QStringLiteral("%1 out of sight with no arrow").arg(b->objectName());
            }
        }
        if (!next->isVisible() || !next->isEnabled())
            break;
        next->click();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(seenWhole.size(), keys.size());
    // The arrows take the menu back to its start.
    if (prev->isVisible()) {
        while (prev->isEnabled())
            prev->click();
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
    }
}

QTEST_MAIN(TstScreenLayout)
#include "tst_screenlayout.moc"
