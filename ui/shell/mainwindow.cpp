#include "ui/shell/mainwindow.h"
#include "ui/checkout/checkoutpage.h"
#include "ui/customerscreen/customerwindow.h"
#include "ui/kit/dialogbase.h"
#include "ui/order/fruitpictures.h"
#include "ui/kit/logo.h"
#include "ui/till/functionspage.h"
#include "ui/menu/menueditorpage.h"
#include "ui/order/menuview.h"
#include "ui/order/orderpanel.h"
#include "ui/customerscreen/pixoverlay.h"
#include "ui/order/productpage.h"
#include "ui/kit/slidingpages.h"
#include "ui/kit/style.h"
#include "ui/checkout/pendingsalespage.h"
#include "ui/summary/summarypage.h"
#include "ui/kit/veil.h"
#include "ui/kit/widgets.h"

#include "checkout/checkout.h"
#include "checkout/customerdisplay.h"
#include "ui/kit/logging.h"
#include "terminal/terminal.h"
#include "core/theme.h"
#include "order/order.h"
#include "till/till.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace quorbit {

using ui::card;
using ui::label;

TfrmQuorbit::TfrmQuorbit(Terminal &term, QWidget *parent) : QMainWindow(parent), m_terminal(term)
{
    setObjectName(QStringLiteral("TfrmQuorbit"));
    setWindowTitle(QStringLiteral("Principal - Quorbit Module"));
    resize(1416, 788);
    buildUi();

    tmrHora.setObjectName(QStringLiteral("tmrHora"));
    tmrHora.setInterval(1000);
    connect(&tmrHora, &QTimer::timeout, this, &TfrmQuorbit::tickClock);
    tmrHora.start();
    tickClock();

    connect(&m_terminal, &Terminal::panelUpdated, this, &TfrmQuorbit::renderPanel);
    connect(&m_terminal, &Terminal::historyChanged, this, &TfrmQuorbit::renderHistory);
    connect(&m_terminal, &Terminal::statusChanged, this, &TfrmQuorbit::renderStatus);
    connect(&m_terminal.tmrAtualizaTela(), &QTimer::timeout, this, [this] {
        if (m_keepFullScreen && !isMinimized() && !isFullScreen())
            showFullScreen();
    });
}

TfrmQuorbit::~TfrmQuorbit() = default;

void TfrmQuorbit::setAnimationsEnabled(bool on)
{
    m_animations = on;
    TabControl->setAnimationsEnabled(on);
    m_orderPanel->setAnimationsEnabled(on);
    m_veil->setAnimationsEnabled(on);
}

// ---------------------------------------------------------------- building

void TfrmQuorbit::buildUi()
{
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    auto *root = new QVBoxLayout(central);
    root->setContentsMargins(12, 8, 12, 12);
    root->setSpacing(8);
    root->addWidget(buildHeader());

    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    // The pages in the order of MainPage, then "Vendas pendentes". The
    // summary and the menu editor are built when first opened.
    TabControl = new SlidingPages(QStringLiteral("TabControl"), central);
    m_productPage = new ProductPage(m_terminal, m_terminal.order(), m_terminal, ProductPage::Layout::Full);
    // Each feature registers the pages it opens from the functions page, one
    // line each; their keys follow this order.
    registerSummaryPages(m_sidePages, m_terminal);
    registerMenuPages(m_sidePages, m_terminal);
    registerCheckoutPages(m_sidePages, m_terminal);
    m_functions = new FunctionsPage(m_terminal, m_terminal.checkout(), m_terminal.customers(), m_terminal.till(), m_terminal,
                                    m_terminal, &m_sidePages);
    m_checkout = new CheckoutPage(m_terminal, m_terminal.checkout(), m_terminal.customers(), m_terminal.customerDisplay());
    m_reducedPage = new ProductPage(m_terminal, m_terminal.order(), m_terminal, ProductPage::Layout::Reduced);
    for (QWidget *page : std::initializer_list<QWidget *>{m_productPage, m_functions, m_checkout, m_reducedPage})
        TabControl->addWidget(page);
    for (const ui::SidePages::Page &p : m_sidePages.pages())
        if (p.early)
            sidePage(p);
    connect(m_functions, &FunctionsPage::pageRequested, this, &TfrmQuorbit::showSidePage);
    connect(&m_terminal, &Terminal::menuChanged, this, &TfrmQuorbit::buildMenus);
    // Start-up reads the theme before it talks to the PDV and reads the data
    // files: every notice it may show already has the theme's colours.
    connect(&m_terminal, &Terminal::themeChanged, this, &TfrmQuorbit::applyTheme);
    middle->addWidget(TabControl, 1);
    m_orderPanel = new OrderPanel(m_terminal, m_terminal.order(), m_terminal.checkout(), m_terminal.history(), m_terminal,
                                  central);
    middle->addWidget(m_orderPanel);
    root->addLayout(middle, 1);

    m_veil = new Veil(central);
    m_pixOverlay = new PixOverlay(this);
    connect(m_checkout, &CheckoutPage::qrPixRequested, this, [this] {
        const CustomerView &v = m_terminal.customerDisplay().view();
        if (!v.pixPayload.isEmpty() || !v.pixAviso.isEmpty())
            m_pixOverlay->showCode(v.pixPayload, v.pixValor, v.pixAviso);
    });
    // The code shown goes with the payment it was made for.
    connect(&m_terminal.customerDisplay(), &CustomerDisplay::changed, this, [this] {
        const CustomerView &v = m_terminal.customerDisplay().view();
        if (m_pixOverlay->isVisible() && (m_pixOverlay->payload() != v.pixPayload || m_pixOverlay->warning() != v.pixAviso))
            m_pixOverlay->hide();
    });
}

QWidget *TfrmQuorbit::buildHeader()
{
    auto *pCTop = card(central, QStringLiteral("pCTop"), QStringLiteral("QuorbitBar"));
    pCTop->setFixedHeight(92);
    auto *h = new QHBoxLayout(pCTop);
    h->setContentsMargins(16, 6, 12, 6);
    h->setSpacing(12);
    quorbit_logo = new QLabel(pCTop);
    quorbit_logo->setObjectName(QStringLiteral("quorbit_logo"));
    quorbit_logo->setPixmap(ui::builtinLogo(QColor(0xE3, 0x21, 0x55), 56));
    h->addWidget(quorbit_logo);
    h->addStretch(1);

    auto *value = new QWidget(pCTop);
    value->setObjectName(QStringLiteral("sbValor"));
    auto *vv = new QVBoxLayout(value);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->setSpacing(2);
    auto *vh = new QHBoxLayout;
    vh->setSpacing(6);
    auto *lblvalor1 = label(value, QStringLiteral("lblvalor1"), QStringLiteral("Valor"), 16, false);
    auto *lblvalor2 = label(value, QStringLiteral("lblvalor2"), QStringLiteral("R$"), 22);
    lblvalor = label(value, QStringLiteral("lblvalor"), QStringLiteral("0"), 40);
    auto *lblvalor3 = label(value, QStringLiteral("lblvalor3"), QStringLiteral(","), 40);
    lblvalordecimal = label(value, QStringLiteral("lblvalordecimal"), QStringLiteral("00"), 24);
    lblvalor1->setAlignment(Qt::AlignBottom);
    lblvalor2->setAlignment(Qt::AlignBottom);
    lblvalordecimal->setAlignment(Qt::AlignTop);
    vh->addWidget(lblvalor1, 0, Qt::AlignBottom);
    vh->addSpacing(8);
    vh->addWidget(lblvalor2, 0, Qt::AlignBottom);
    vh->addWidget(lblvalor, 0, Qt::AlignBottom);
    vh->addWidget(lblvalor3, 0, Qt::AlignBottom);
    vh->addWidget(lblvalordecimal, 0, Qt::AlignTop);
    vv->addLayout(vh);
    auto *rctValor = new QFrame(value);
    rctValor->setObjectName(QStringLiteral("rctValor"));
    rctValor->setFixedHeight(4);
    vv->addWidget(rctValor);
    h->addWidget(value, 0, Qt::AlignVCenter);
    h->addSpacing(20);

    lblnumeropedido = label(pCTop, QStringLiteral("lblnumeropedido"), QString::fromUtf8("Nº 0\n0 bat."), 14);
    lblnumeropedido->setAlignment(Qt::AlignCenter);
    lblnumeropedido->setMinimumWidth(96);
    h->addWidget(lblnumeropedido);
    auto *btnminimizar = ui::key(pCTop, QStringLiteral("btnminimizar"), QStringLiteral("-"),
                                 ui::pageKey(20, QStringLiteral("Quorbit_Btn_Rounded1"), QSize(48, 48)));
    btnminimizar->setMaximumSize(48, 48);
    connect(btnminimizar, &QPushButton::clicked, this, [this] { m_terminal.guarded([this] { m_terminal.btnminimizarClick(); }); });
    h->addWidget(btnminimizar);
    return pCTop;
}

// ---------------------------------------------------------------- theme

void TfrmQuorbit::applyTheme()
{
    const TTheme &th = m_terminal.TemaAtual();
    // Setting the application's style sheet styles every widget again: not
    // when the application already has this one (set before the window was
    // built, see runApplication).
    const QString sheet = ui::styleSheetFor(m_terminal.paths().styleFile, th);
    if (qApp->styleSheet() != sheet)
        qApp->setStyleSheet(sheet);

    // The accent as text on the dark surfaces, and the accent panel, in the
    // shades that keep their texts readable.
    const ui::ThemeColours tc = ui::themeColours(th);
    static const char *const texts[] = {"lblnumeropedido", "lblvalor", "lblvalor1", "lblvalor2", "lblvalor3",
                                        "lblvalordecimal", "lblStatusSefaz", "lbl_hora", "locultarmenulateral",
                                        "Label22", "Label23", "Label10", "lbl_valorpag", "lbl_totalpag",
                                        "lbl_falta", "lbl_troco", "Label30", "Label31", "Label32", "Label33"};
    for (const char *n : texts)
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            ui::paintText(w, tc.accentText);
    for (const char *n : {"rctValor", "Rectangle2", "Rectangle3"})
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            ui::paintFill(w, th.lightColor, 2);
    m_orderPanel->paintAccent(tc.accent, tc.onAccent);
    ui::paintFill(central, th.backgroundColor);
    setStyleSheet(QStringLiteral("#TfrmQuorbit { background-color: %1; }").arg(ui::cssColor(th.backgroundColor)));
    for (const char *n : {"pUltimosPedidosBackground", "tabPedidoListaBackground"})
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            ui::paintFill(w, th.backgroundColor, 14);

    quorbit_logo->setPixmap(ui::shopLogo(th, 56));

    if (!IsLunabela(th)) {
        ui::setStyleClass(findChild<QWidget *>(QStringLiteral("btnminimizar")), QStringLiteral("Quorbit_Btn_Rounded1"));
        static const char *const light[] = {
            "btnMenu", "btnFinalizarNotaAux", "btnNotaVoltar", "btnDarDescontoNota", "btnAcresDescontoNota",
            "btnIdentificarCliente", "btnAbrirGaveta", "btnopemcaixa", "btnMenuVoltar", "btnSair", "btnforma_voltar",
            "btnIdentificarCliente2", "Button2", "Button1", "btnFinalizarNota", "btncalc0", "btncalc1", "btncalc2",
            "btncalc3", "btncalc4", "btncalc5", "btncalc6", "btncalc7", "btncalc8", "btncalc9", "btncalcdel",
            "btncalccomp", "btncalcv", "btncalccl", "btncalctx", "Button3"};
        for (const char *n : light)
            if (auto *w = findChild<QWidget *>(QLatin1String(n)))
                ui::setStyleClass(w, QStringLiteral("Quorbit_Btn_Light1"));
        lblnumeropedido->hide();
        m_orderPanel->useReducedWaitPage();
    }
}

void TfrmQuorbit::firstShow()
{
    m_firstShown = true;
    buildMenus();
    m_productPage->setPrices(m_terminal.PriceLabels());
    // The pickers of fruits and extras are filled when their pages open.
    m_checkout->fillPaymentKinds();
    renderHistory();
    renderStatus();
    renderPanel();
    // The customer's screen: any failure of it leaves the sale alone.
    if (m_terminal.config().telaCliente && !m_cliente) {
        try {
            m_cliente = std::make_unique<TfrmCliente>(m_terminal, m_terminal.customerDisplay(), this);
            m_cliente->applyTheme();
            m_cliente->place();
        } catch (const std::exception &e) {
            qCWarning(lcUi) << "customer screen not opened:" << e.what();
            m_cliente.reset();
        }
    }
}

// ---------------------------------------------------------------- screen operations

ui::SidePage *TfrmQuorbit::sidePage(const ui::SidePages::Page &p)
{
    ui::SidePage *&page = m_builtPages[p.name];
    if (!page) {
        page = p.make();
        TabControl->addWidget(page);
        connect(page, &ui::SidePage::backRequested, this, [this] { TabControl->setCurrentWidget(m_functions); });
    }
    return page;
}

void TfrmQuorbit::showSidePage(const QString &name)
{
    const ui::SidePages::Page *p = m_sidePages.find(name);
    if (!p) {
        qCWarning(lcUi) << "no page registered as" << name;
        return;
    }
    if (p->allowed && !p->allowed())
        return;
    ui::SidePage *page = sidePage(*p);
    if (!page->open())
        return;
    m_terminal.collapsePanel();
    TabControl->setCurrentWidget(page);
}

void TfrmQuorbit::showMainPage(MainPage page)
{
    TabControl->slideTo(TabControl->widget(int(page)));
}

void TfrmQuorbit::showOrderPage(OrderPage page)
{
    m_orderPanel->showPage(page);
}

// On a screen 1280 pixels wide or less the header and the information bar
// share the width with the order panel: with the panel collapsed the value
// display and the clock grow and the price bar shows; with it expanded they
// shrink and the price bar gives its height up.
void TfrmQuorbit::applyNarrowSizes(int panelWidth)
{
    if (!m_terminal.smallScreen())
        return;
    const bool collapsed = panelWidth <= OrderPanel::kCollapsed;
    struct Size {
        const char *name;
        int collapsedPt, expandedPt;
    };
    static const Size sizes[] = {{"lblvalor1", 21, 16}, {"lblvalor2", 25, 22}, {"lblvalor3", 25, 22},
                                 {"lblvalor", 40, 40},  {"lblvalordecimal", 30, 24}, {"lbl_hora", 22, 15}};
    for (const Size &sz : sizes) {
        const int pt = collapsed ? sz.collapsedPt : sz.expandedPt;
        if (auto *fl = findChild<ui::FittingLabel *>(QLatin1String(sz.name))) {
            fl->setFullPointSize(pt);
        } else if (auto *l = findChild<QLabel *>(QLatin1String(sz.name))) {
            QFont f = l->font();
            f.setPointSize(pt);
            l->setFont(f);
        }
    }
    if (auto *info = findChild<QWidget *>(QStringLiteral("pCInfo")))
        info->setVisible(collapsed);
}

void TfrmQuorbit::animatePanelWidth(int width)
{
    applyNarrowSizes(width);
    m_orderPanel->animateWidth(width);
}

void TfrmQuorbit::collapsePanel()
{
    animatePanelWidth(OrderPanel::kCollapsed);
}

void TfrmQuorbit::expandPanel()
{
    animatePanelWidth(OrderPanel::kExpanded);
}

int TfrmQuorbit::panelWidth() const
{
    return m_orderPanel->width();
}

QPixmap TfrmQuorbit::fruitImage(int index) const
{
    return m_orderPanel->fruitImage(index);
}

void TfrmQuorbit::setBackgroundEffect(bool on)
{
    m_veil->setOn(on, m_terminal.config().ativaBlur);
}

void TfrmQuorbit::scrollMenuSideways(int animation)
{
    // The first animation heads for (-1000, 0) and stops at the left end, the
    // second for (1400, 0), the right end of the menu.
    MenuView *view = TabControl->currentWidget() == m_reducedPage ? m_reducedPage->menuView()
                                                                  : m_productPage->menuView();
    view->setAnimationsEnabled(m_animations);
    view->scrollToEdge(animation != 1, true);
}

// The menu stands on the main page of the layout in use: the product page of
// "lunabela", or the reduced layout's page when the bar has a Cardapio.txt.
void TfrmQuorbit::buildMenus()
{
    const bool reduced = !IsLunabela(m_terminal.TemaAtual());
    MenuView *full = m_productPage->menuView();
    MenuView *compact = m_reducedPage->menuView();
    full->setAnimationsEnabled(m_animations);
    compact->setAnimationsEnabled(m_animations);
    if (reduced && m_terminal.menuFromFile()) {
        full->clear();
        compact->setMenu(m_terminal.screenMenu());
    } else {
        compact->clear();
        full->setMenu(m_terminal.screenMenu());
    }
    m_reducedPage->showMenuOrIdle();
    renderPanelMenus();
}

void TfrmQuorbit::renderPanelMenus()
{
    const OrderPanelView &v = m_terminal.order().view();
    for (MenuView *view : {m_productPage->menuView(), m_reducedPage->menuView()}) {
        view->setGroupVisible(QStringLiteral("middayPromotion"), v.promo1Visible);
        view->setGroupVisible(QStringLiteral("waffles"), v.waffleVisible);
    }
}

void TfrmQuorbit::closeEvent(QCloseEvent *event)
{
    if (!event->spontaneous() || m_terminal.quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_terminal.guarded([this] { m_terminal.till().btnSairClick(); });
}

// ---------------------------------------------------------------- full screen

void TfrmQuorbit::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (QWindow *w = windowHandle(); w && !m_screenChange)
        m_screenChange = connect(w, &QWindow::screenChanged, this, [this](QScreen *s) {
            followScreen(s);
            fillScreen();
        });
    followScreen(screen());
    fillScreen();
}

void TfrmQuorbit::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        fillScreen();
}

void TfrmQuorbit::followScreen(QScreen *s)
{
    disconnect(m_screenGeometry);
    if (s)
        m_screenGeometry = connect(s, &QScreen::geometryChanged, this, [this] { fillScreen(); });
}

void TfrmQuorbit::fillScreen()
{
    if (!isFullScreen() || !isVisible())
        return;
    if (QScreen *s = screen(); s && geometry() != s->geometry())
        setGeometry(s->geometry());
}

// ---------------------------------------------------------------- render

void TfrmQuorbit::tickClock()
{
    if (m_terminal.op().noticeOpen())
        return;
    const QString text = Terminal::ClockText(m_terminal.clock());
    m_productPage->setClock(text);
    m_reducedPage->setClock(text);
}

void TfrmQuorbit::renderStatus()
{
    for (ProductPage *p : {m_productPage, m_reducedPage})
        p->setStatus(m_terminal.screen().statusSefaz, m_terminal.screen().statusSefazVisible);
}

void TfrmQuorbit::renderHistory()
{
    m_orderPanel->renderHistory();
}

void TfrmQuorbit::renderPanel()
{
    const OrderPanelView &v = m_terminal.order().view();
    if (m_rendered && v == m_last)
        return;
    const OrderPanelView *last = m_rendered ? &m_last : nullptr;
    lblvalor->setText(v.valorReais);
    lblvalordecimal->setText(v.valorCentavos);
    if (!v.numeroPedido.isEmpty())
        lblnumeropedido->setText(v.numeroPedido);
    m_checkout->render(v, last);
    m_orderPanel->render(v, last);
    renderPanelMenus();
    m_functions->setFecharOperacoesVisible(v.fecharOperacoesVisible);
    m_last = v;
    m_rendered = true;
}

}  // namespace quorbit
