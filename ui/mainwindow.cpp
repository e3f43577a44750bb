/*
 * Builds the terminal's main window and keeps it in step with the Terminal object it refers to.
 * The constructor builds the pages first, then connects the clock and the terminal's signals,
 * whose slots write to those widgets. tap() passes the work of a key to the terminal; results come
 * back through panelUpdated, historyChanged and statusChanged, which the render methods turn into
 * widget changes. renderPanel compares each new view with the last one drawn, so that lists are
 * rebuilt or updated when they differ. Object names tie building, theming and page switching
 * together, since widgets and pages are looked up by them.
 */
#include "ui/mainwindow.h"
#include "ui/dialogbase.h"
#include "ui/fruitpictures.h"
#include "ui/menueditorpage.h"
#include "ui/menuview.h"
#include "ui/style.h"
#include "ui/summarypage.h"
#include "ui/widgets.h"

#include "checkout/checkout.h"
#include "core/numbers.h"
#include "terminal/terminal.h"
#include "core/theme.h"
#include "customers/customers.h"
#include "order/order.h"
#include "till/till.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEasingCurve>
#include <QFile>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Widths of the order panel in pixels. The collapsed 70 leaves room for the 56 wide toggle strip
// of buildOrderPanel, so the panel can be opened again.
constexpr int kPanelExpanded = 462;
constexpr int kPanelCollapsed = 70;

// The object name is more than a tag: applyTheme, firstShow and applyNarrowSizes look labels up by
// it and skip a name they do not find, so a renamed label quietly drops out of those steps.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int pt, bool bold = true)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(ui::antipasto(pt, bold));
    return l;
}

QLabel *heading(QWidget *parent, const QString &name, const QString &text, int pt = 15)
{
    auto *l = label(parent, name, text, pt);
    l->setProperty("quorbitStyle", QStringLiteral("Heading"));
    return l;
}

QFrame *card(QWidget *parent, const QString &name, const QString &style = QStringLiteral("QuorbitCard"))
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("quorbitStyle", style);
    return f;
}

// NoFocus leaves the keyboard focus where it was when a key is tapped. min is a lower bound, so
// layouts may stretch the key; callers that need a fixed size set a maximum as well.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int pt = 16,
                    const QString &style = QStringLiteral("QuorbitButton1"), QSize min = QSize(120, 56))
{
    auto *b = ui::makeButton(parent, name, caption, style);
    b->setFont(ui::antipasto(pt));
    b->setMinimumSize(min);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Keeps a button's caption readable at any width: on every resize the
// caption breaks into two lines when it no longer fits on one.
class FitText : public QObject {
public:
    explicit FitText(QPushButton *b) : QObject(b), m_text(b->text()) { b->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize) {
            auto *b = static_cast<QPushButton *>(o);
            const QString text = ui::fitCaption(m_text, QFontMetrics(b->font()), b->width() - 16);
            if (text != b->text())
                b->setText(text);
        }
        return false;
    }

private:
    QString m_text;
};


// The built-in logo: a round fruit mark and the name.
QPixmap builtinLogo(const QColor &accent, int height)
{
    // The measures scale with height: 56 gives a 224 by 56 picture with a 48 pixel disc at (4, 4),
    // and the name starts at x 62 with 162 pixels left for it.
    const int w = height * 4;
    QPixmap pm(w, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, height - 8, height - 8));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QRectF(height * 0.32, height * 0.32, height * 0.36, height * 0.36));
    p.setBrush(QColor(0x5B, 0xC2, 0x36));
    QPainterPath leaf;
    leaf.moveTo(height * 0.62, height * 0.16);
    leaf.quadTo(height * 0.9, height * 0.02, height * 0.95, height * 0.2);
    leaf.quadTo(height * 0.75, height * 0.3, height * 0.62, height * 0.16);
    p.drawPath(leaf);
    QFont f = ui::antipasto(10, true);
    // The pixel size replaces the point size asked for above, so the name follows the picture's
    // height and not the screen's resolution: height 56 gives int(30.8), that is 30 pixels.
    f.setPixelSize(int(height * 0.55));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(height + 6, 0, w - height - 6, height), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("quorbit"));
    return pm;
}

QPixmap emojiPicture(const QString &emoji, int px)
{
    return ui::glyphPicture(emoji, px);
}

void clearLayout(QLayout *layout)
{
    // Item 0 is taken until takeAt returns null. Stretches go with the widgets, which is why the
    // fill and render methods add theirs again. Widgets are deleted at once, so a pointer kept to
    // one must be reset by the caller, as renderHistory does with m_historyMore.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            clearLayout(l), delete l;
        delete item;
    }
}

}  // namespace

// t is kept as a reference, so the terminal must outlive the window. buildUi runs before the timer
// and the signals are connected, because tickClock and the render slots write to labels it
// creates. Prices, pictures and picker lists are filled later by firstShow.
TfrmQuorbit::TfrmQuorbit(Terminal &term, QWidget *parent) : QMainWindow(parent), t(term)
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

    connect(&t, &Terminal::panelUpdated, this, &TfrmQuorbit::renderPanel);
    connect(&t, &Terminal::historyChanged, this, &TfrmQuorbit::renderHistory);
    connect(&t, &Terminal::statusChanged, this, &TfrmQuorbit::renderStatus);
    // With m_keepFullScreen set, each tick of the terminal's timer puts the window back to full
    // screen if it has left it. A minimised window is left alone, otherwise it would spring back
    // at the next tick.
    connect(&t.tmrAtualizaTela(), &QTimer::timeout, this, [this] {
        if (m_keepFullScreen && !isMinimized() && !isFullScreen())
            showFullScreen();
    });
}

TfrmQuorbit::~TfrmQuorbit() = default;

void TfrmQuorbit::tap(const std::function<void()> &action)
{
    // Keys reach the terminal through Terminal::guarded instead of calling its methods directly.
    t.guarded(action);
}

// ---------------------------------------------------------------- building

void TfrmQuorbit::buildUi()
{
    // central is made first because the header, the page stack and the order panel take it as
    // parent. The veil and the blurred picture are its children too, and so can cover all of them.
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    auto *root = new QVBoxLayout(central);
    root->setContentsMargins(12, 8, 12, 12);
    root->setSpacing(8);
    root->addWidget(buildHeader());

    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    TabControl = new QStackedWidget(central);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    // The braced list builds its pages from left to right, and the first widget added to a
    // QStackedWidget becomes the current one, so the window starts on tabPrincipal. pages is keyed
    // by object name, which is how showMainPage finds them.
    for (QWidget *page : {buildProductPage(), buildFunctionsPage(), buildCheckoutPage(), buildReducedPage()}) {
        TabControl->addWidget(page);
        pages.insert(page->objectName(), page);
    }
    // The summary and the menu editor have no entry in showMainPage's table; showSummary and
    // showMenuEditor switch to them directly, and their back signal returns to tabMenu, where
    // their keys stand.
    m_summary = new SummaryPage(t);
    TabControl->addWidget(m_summary);
    pages.insert(m_summary->objectName(), m_summary);
    connect(m_summary, &SummaryPage::backRequested, this,
            [this] { TabControl->setCurrentWidget(pages.value(QStringLiteral("tabMenu"))); });
    m_menuEditor = new MenuEditorPage(t);
    TabControl->addWidget(m_menuEditor);
    pages.insert(m_menuEditor->objectName(), m_menuEditor);
    connect(m_menuEditor, &MenuEditorPage::backRequested, this,
            [this] { TabControl->setCurrentWidget(pages.value(QStringLiteral("tabMenu"))); });
    connect(&t, &Terminal::menuChanged, this, &TfrmQuorbit::buildMenus);
    middle->addWidget(TabControl, 1);
    middle->addWidget(buildOrderPanel());
    root->addLayout(middle, 1);

    // The veil is in no layout, so it takes no space and must be given its geometry by hand:
    // setBackgroundEffect does so on opening, resizeEvent while it is visible. The opacity starts
    // at 0 so that the first fade begins from clear.
    FadeGeral = new QWidget(central);
    FadeGeral->setObjectName(QStringLiteral("FadeGeral"));
    FadeGeral->setAttribute(Qt::WA_StyledBackground, true);
    FadeGeral->setStyleSheet(QStringLiteral("#FadeGeral { background-color: black; }"));
    m_veilOpacity = new QGraphicsOpacityEffect(FadeGeral);
    m_veilOpacity->setOpacity(0.0);
    FadeGeral->setGraphicsEffect(m_veilOpacity);
    FadeGeral->hide();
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
    quorbit_logo->setPixmap(builtinLogo(QColor(0xE3, 0x21, 0x55), 56));
    h->addWidget(quorbit_logo);
    h->addStretch(1);

    // The amount is split over labels so that its parts can have different sizes: for 12,50
    // lblvalor shows 12, lblvalor3 the comma and lblvalordecimal 50. renderPanel rewrites the two
    // number labels; the others keep their text.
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
    auto *btnminimizar = button(pCTop, QStringLiteral("btnminimizar"), QStringLiteral("-"), 20,
                                QStringLiteral("Quorbit_Btn_Rounded1"), QSize(48, 48));
    btnminimizar->setMaximumSize(48, 48);
    connect(btnminimizar, &QPushButton::clicked, this, [this] { tap([this] { t.btnminimizarClick(); }); });
    h->addWidget(btnminimizar);
    return pCTop;
}

QScrollArea *TfrmQuorbit::scrollBox(const QString &name, QWidget *content, Qt::Orientations dirs)
{
    // With resizable content the child fills the viewport. The scroll area takes ownership of
    // content, so boxes kept as members, such as formasBox and rowsBox, must not be deleted
    // separately.
    auto *sa = new QScrollArea(this);
    sa->setObjectName(name);
    sa->setWidgetResizable(true);
    sa->setFrameShape(QFrame::NoFrame);
    sa->setHorizontalScrollBarPolicy(dirs & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    sa->setVerticalScrollBarPolicy(dirs & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    sa->setWidget(content);
    ui::enableTouchScrolling(sa);
    return sa;
}

QWidget *TfrmQuorbit::buildInfoBar()
{
    auto *bar = card(this, QStringLiteral("pCInfo"), QStringLiteral("QuorbitBar"));
    pCInfo = bar;
    bar->setFixedHeight(52);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(14, 2, 14, 2);
    h->setSpacing(12);
    struct Info {
        const char *panel, *title, *m, *g;
    };
    // m and g are the object names of the two price labels. firstShow has the same names in its
    // own table, so a name changed here must be changed there; until then the labels show a
    // placeholder.
    const Info infos[] = {{"pCInfoMixDeFrutas", "Mix de Frutas", "lblMixdeFrutasValor1", "Label2"},
                          {"pCInfoFuncional", "Funcionais", "Label5", "Label1"},
                          {"pCInfoQuorbitdaManha", "Da Manhã", "Label13", "Label11"},
                          {"pCInfoMilkshakes", "Milkshakes", "Label17", "Label15"}};
    // Each class shows its name over its two prices, so the four classes
    // fit side by side beside the expanded order panel.
    for (const Info &i : infos) {
        auto *p = new QWidget(bar);
        p->setObjectName(QLatin1String(i.panel));
        auto *pv = new QVBoxLayout(p);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->setSpacing(0);
        auto *title = label(p, QString(), QString::fromUtf8(i.title), 11);
        title->setProperty("quorbitStyle", QStringLiteral("Heading"));
        pv->addWidget(title);
        auto *ph = new QHBoxLayout;
        ph->setSpacing(5);
        for (const auto &[size, name] : {std::pair{"M", i.m}, std::pair{"G", i.g}}) {
            auto *s = label(p, QString(), QLatin1String(size), 10);
            s->setProperty("quorbitStyle", QStringLiteral("Muted"));
            ph->addWidget(s);
            ph->addWidget(label(p, QLatin1String(name), QStringLiteral("R$ --"), 12));
        }
        ph->addStretch(1);
        pv->addLayout(ph);
        h->addWidget(p, 1);
    }
    return bar;
}

QWidget *TfrmQuorbit::buildBottomBar(bool reduced)
{
    // The same code builds one bar for tabPrincipal and one for tabProdutos, since a widget can
    // stand on one page only. Each has its own names and members, and tickClock and renderStatus
    // write to both.
    auto *bar = card(this, reduced ? QStringLiteral("pBottomProdutos") : QStringLiteral("pBottom"),
                     QStringLiteral("QuorbitBar"));
    bar->setFixedHeight(68);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 6, 14, 6);
    h->setSpacing(12);
    auto *menu = button(bar, reduced ? QStringLiteral("Button3") : QStringLiteral("btnMenu"), QStringLiteral("MENU"), 18,
                        QStringLiteral("QuorbitButton1"), QSize(170, 56));
    connect(menu, &QPushButton::clicked, this, [this] { tap([this] { t.btnMenuClick(); }); });
    h->addWidget(menu);
    auto *clock = label(bar, reduced ? QStringLiteral("Label32") : QStringLiteral("lbl_hora"), QString(), 16);
    clock->setAlignment(Qt::AlignCenter);
    // Ignored with a minimum of 0 lets the clock give way: its text, which applyNarrowSizes can
    // enlarge to 22 points, does not widen the bar or push the menu key and the status out.
    clock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clock->setMinimumWidth(0);
    h->addWidget(clock, 1);
    auto *status = new ui::ClickableLabel(QStringLiteral("STATUS SERVIÇO"), bar);
    status->setObjectName(reduced ? QStringLiteral("Label33") : QStringLiteral("lblStatusSefaz"));
    status->setFont(ui::antipasto(13));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->setMinimumHeight(48);
    status->setCursor(Qt::PointingHandCursor);
    connect(status, &ui::ClickableLabel::clicked, this, [this] { tap([this] { t.lblStatusSefazClick(); }); });
    // The members are picked by the same flag: lbl_hora and lblStatusSefaz belong to the full
    // layout, Label32 and Label33 to the reduced one.
    h->addWidget(status);
    (reduced ? Label32 : lbl_hora) = clock;
    (reduced ? Label33 : lblStatusSefaz) = status;
    return bar;
}

QWidget *TfrmQuorbit::buildProductPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPrincipal"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    m_menuView = new MenuView(MenuView::fullMetrics(), QStringLiteral("sbPrincipal"), QStringLiteral("pMenuGrupos"), page);
    connect(m_menuView, &MenuView::buttonClicked, this, &TfrmQuorbit::menuButtonClicked);
    // Gives the view a menu from the start; buildMenus sets or clears it again according to the
    // theme and the source of the menu.
    m_menuView->setMenu(t.menu());
    // The menu keeps a key's distance from the order panel at its right,
    // whose rows start with the delete key.
    auto *menuRow = new QHBoxLayout;
    menuRow->setContentsMargins(0, 0, 16, 0);
    menuRow->addWidget(m_menuView);
    v->addLayout(menuRow, 1);
    QScrollArea *info = scrollBox(QStringLiteral("sbInfo"), buildInfoBar(), Qt::Horizontal);
    // Takes back the bar that scrollBox allowed, because it would eat into the fixed height of 52,
    // all of which pCInfo uses. Dragging still scrolls the prices.
    info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    info->setFixedHeight(52);
    info->setMinimumWidth(0);
    v->addWidget(info);
    v->addWidget(buildBottomBar(false));
    return page;
}

QWidget *TfrmQuorbit::buildFunctionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabMenu"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto *sections = new QHBoxLayout;
    sections->setSpacing(12);
    // Keys that end the sale, the operator's session or the till.
    const QStringList destructiveKeys = {QStringLiteral("btnCancelarUltimoCupom"), QStringLiteral("btnFecharOperacoes"),
                                         QStringLiteral("btnFecharCaixa")};
    // Builds one titled card with a two-column grid of keys. i is the running cell, counted left
    // to right and then down: cell 5 is row 2, column 1.
    auto section = [&](const QString &title, const QString &lbl, const QString &rect,
                       const QList<QPair<QString, QString>> &buttons) {
        auto *c = card(page, QString());
        auto *cv = new QVBoxLayout(c);
        cv->setContentsMargins(18, 14, 18, 18);
        cv->setSpacing(10);
        cv->addWidget(label(c, lbl, title, 20));
        auto *underline = new QFrame(c);
        underline->setObjectName(rect);
        underline->setFixedHeight(3);
        cv->addWidget(underline);
        // Keys stand at least the destructive distance apart.
        auto *g = new QGridLayout;
        g->setSpacing(ui::kDestructiveGap + 4);
        int i = 0;
        for (const auto &[name, caption] : buttons) {
            if (name.isEmpty()) {  // the destructive keys follow on a row of their own
                // Rounds i up to the next even cell, the start of a row. In Funções Caixa five
                // keys leave i at 5, so it becomes 6 and Cancelar Cupom opens row 3; an even i
                // stays as it is.
                i = (i + 1) / 2 * 2;
                continue;
            }
            const bool destructive = destructiveKeys.contains(name);
            auto *b = button(c, name, caption, 17,
                             destructive ? QLatin1String(ui::kDestructiveStyle) : QStringLiteral("QuorbitButton1"),
                             QSize(120, 64));
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            g->addWidget(b, i / 2, i % 2);
            ++i;
        }
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
        cv->addLayout(g, 1);
        sections->addWidget(c, 1);
    };
    section(QString::fromUtf8("Funções Cupom"), QStringLiteral("Label22"), QStringLiteral("Rectangle2"),
            {{QStringLiteral("btnDarDescontoNota"), QStringLiteral("Desconto")},
             {QStringLiteral("btnAcresDescontoNota"), QStringLiteral("Acrescimo")},
             {QStringLiteral("btnIdentificarCliente"), QStringLiteral("Identificar Cliente")}});
    section(QString::fromUtf8("Funções Caixa"), QStringLiteral("Label23"), QStringLiteral("Rectangle3"),
            {{QStringLiteral("btnAbrirGaveta"), QStringLiteral("Abrir Gaveta")},
             {QStringLiteral("btnopemcaixa"), QStringLiteral("Sangria / Suprimento")},
             {QStringLiteral("bnEstoque"), QStringLiteral("Estoque")},
             {QStringLiteral("btnResumoDia"), QStringLiteral("Resumo do Dia")},
             {QStringLiteral("btnEditarCardapio"), QString::fromUtf8("Editar Cardápio")},
             {QString(), QString()},
             {QStringLiteral("btnCancelarUltimoCupom"), QStringLiteral("Cancelar Cupom")},
             {QStringLiteral("btnFecharCaixa"), QStringLiteral("Fechar Caixa")},
             {QStringLiteral("btnFecharOperacoes"), QStringLiteral("Fechar Operador")}});
    v->addLayout(sections, 1);
    auto *bottom = new QHBoxLayout;
    auto *sair = button(page, QStringLiteral("btnSair"), QStringLiteral("SAIR"), 18, QStringLiteral("Quorbit_Btn_Light1"),
                        QSize(200, 64));
    // The column's own spacing of 12 counts towards the distance, so the bottom row stands
    // kDestructiveGap + 4 below the cards, the same as between the keys of a grid.
    v->addSpacing(ui::kDestructiveGap - 12 + 4);
    auto *voltar = button(page, QStringLiteral("btnMenuVoltar"), QStringLiteral("Voltar"), 18,
                          QStringLiteral("QuorbitButton1"), QSize(200, 64));
    bottom->addWidget(sair);
    bottom->addStretch(1);
    bottom->addWidget(voltar);
    v->addLayout(bottom);

    // Kept as a member because renderPanel shows or hides it with fecharOperacoesVisible; hidden
    // until a view asks for it. The lookup must follow section(), which creates the key.
    btnFecharOperacoes = page->findChild<QPushButton *>(QStringLiteral("btnFecharOperacoes"));
    btnFecharOperacoes->setVisible(false);
    const QList<QPair<QString, std::function<void()>>> handlers = {
        {QStringLiteral("btnDarDescontoNota"), [this] { t.checkout().btnDarDescontoNotaClick(); }},
        {QStringLiteral("btnAcresDescontoNota"), [this] { t.checkout().btnAcresDescontoNotaClick(); }},
        {QStringLiteral("btnIdentificarCliente"), [this] { t.customers().IdentificarCliente(); }},
        {QStringLiteral("btnAbrirGaveta"), [this] { t.till().btnAbrirGavetaClick(); }},
        {QStringLiteral("btnCancelarUltimoCupom"), [this] { t.till().btnCancelarUltimoCupomClick(); }},
        {QStringLiteral("btnopemcaixa"), [this] { t.till().btnopemcaixaClick(); }},
        {QStringLiteral("bnEstoque"), [this] { t.till().bnEstoqueClick(); }},
        {QStringLiteral("btnFecharOperacoes"), [this] { t.till().btnFecharOperacoesClick(); }},
        {QStringLiteral("btnFecharCaixa"), [this] { t.till().btnFecharCaixaClick(); }},
        {QStringLiteral("btnResumoDia"), [this] { showSummary(); }},
        {QStringLiteral("btnEditarCardapio"), [this] { showMenuEditor(); }},
        {QStringLiteral("btnSair"), [this] { t.till().btnSairClick(); }},
        {QStringLiteral("btnMenuVoltar"), [this] { t.btnMenuVoltarClick(); }},
    };
    // findChild returns null for a name without a key and the connect would then fail, so each
    // entry of handlers needs a button of that name on this page.
    for (const auto &[name, fn] : handlers) {
        auto *b = page->findChild<QPushButton *>(name);
        // fn = fn copies the function into the connection: handlers is a local list, gone by the
        // time the key is tapped.
        connect(b, &QPushButton::clicked, this, [this, fn = fn] { tap(fn); });
    }
    return page;
}

QWidget *TfrmQuorbit::buildCheckoutPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabFinalizacao"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto *cols = new QHBoxLayout;
    cols->setSpacing(10);

    // Payment kinds.
    auto *kinds = card(page, QStringLiteral("pFormas"));
    auto *kv = new QVBoxLayout(kinds);
    kv->setContentsMargins(12, 12, 12, 12);
    auto *kindsTitle = label(kinds, QStringLiteral("Label30"), QStringLiteral("Forma de Pagamento"), 15);
    kindsTitle->setWordWrap(true);
    kv->addWidget(kindsTitle);
    // The box stays empty until firstShow calls fillPaymentKinds. The stretch at its end keeps the
    // keys packed at the top.
    formasBox = new QWidget;
    auto *fv = new QVBoxLayout(formasBox);
    fv->setContentsMargins(0, 0, 4, 0);
    fv->setSpacing(8);
    fv->addStretch(1);
    kv->addWidget(scrollBox(QStringLiteral("sbFormas"), formasBox), 1);
    cols->addWidget(kinds, 3);

    // Amount and keypad.
    auto *pad = card(page, QStringLiteral("pTeclado"));
    auto *pv = new QVBoxLayout(pad);
    pv->setContentsMargins(12, 12, 12, 12);
    pv->setSpacing(8);
    lblforma_pgto = label(pad, QStringLiteral("lblforma_pgto"), QString(), 15);
    lblforma_pgto->setProperty("quorbitStyle", QStringLiteral("Heading"));
    pv->addWidget(lblforma_pgto);
    auto *amount = new QHBoxLayout;
    amount->addWidget(label(pad, QStringLiteral("Label31"), QStringLiteral("R$"), 20));
    lbl_valorpag = label(pad, QStringLiteral("lbl_valorpag"), QStringLiteral("0,00"), 30);
    lbl_valorpag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->addWidget(lbl_valorpag, 1);
    pv->addLayout(amount);
    // One callback serves the whole keypad: it receives the name of the key tapped and passes it
    // to AdicionarNumeroCalcFin, so the keys need no handlers of their own here.
    auto *grid = ui::makeKeypad(pad, ui::KeypadKeys{.comma = true, .complete = true, .delivery = true},
                                [this](const QString &name) {
                                    tap([this, name] { t.checkout().AdicionarNumeroCalcFin(name); });
                                });
    pv->addLayout(grid, 1);
    cols->addWidget(pad, 4);

    // Payments and totals.
    auto *pays = card(page, QStringLiteral("pPagamentos"));
    auto *yv = new QVBoxLayout(pays);
    yv->setContentsMargins(12, 12, 12, 12);
    yv->setSpacing(8);
    lbl_consumidor = label(pays, QStringLiteral("lbl_consumidor"), QStringLiteral("   "), 13);
    lbl_consumidor->setWordWrap(true);
    yv->addWidget(lbl_consumidor);
    yv->addWidget(label(pays, QStringLiteral("Label10"), QStringLiteral("Pagamentos"), 15));
    paymentsBox = new QWidget;
    auto *pbv = new QVBoxLayout(paymentsBox);
    // The top margin of 10 is a starting value; renderPanel replaces it with the view's
    // pagamentosTopMargin.
    pbv->setContentsMargins(0, 10, 4, 0);
    pbv->setSpacing(5);
    pbv->addStretch(1);
    sbFormasPgto = scrollBox(QStringLiteral("sbFormasPgto"), paymentsBox);
    yv->addWidget(sbFormasPgto, 1);
    // What was paid, what is still missing and the change, as the keys are typed.
    auto *sums = new QGridLayout;
    sums->setHorizontalSpacing(10);
    sums->setVerticalSpacing(4);
    auto *pagoTitulo = label(pays, QStringLiteral("lblTotalPagTitulo"), QStringLiteral("Pago"), 15, false);
    pagoTitulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sums->addWidget(pagoTitulo, 0, 0);
    lbl_totalpag = label(pays, QStringLiteral("lbl_totalpag"), QStringLiteral("R$ 0,00"), 17);
    lbl_totalpag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_totalpag->setMinimumHeight(40);
    sums->addWidget(lbl_totalpag, 0, 1);
    auto *faltaTitulo = label(pays, QStringLiteral("lblFaltaTitulo"), QStringLiteral("Falta"), 15, false);
    sums->addWidget(faltaTitulo, 1, 0);
    lbl_falta = label(pays, QStringLiteral("lbl_falta"), QStringLiteral("R$ 0,00"), 20);
    lbl_falta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sums->addWidget(lbl_falta, 1, 1);
    auto *trocoTitulo = label(pays, QStringLiteral("lblTrocoTitulo"), QStringLiteral("Troco"), 15, false);
    sums->addWidget(trocoTitulo, 2, 0);
    lbl_troco = label(pays, QStringLiteral("lbl_troco"), QStringLiteral("R$ 0,00"), 20);
    lbl_troco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sums->addWidget(lbl_troco, 2, 1);
    sums->setColumnStretch(1, 1);
    yv->addLayout(sums);
    cols->addWidget(pays, 4);
    v->addLayout(cols, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    auto *voltar = button(page, QStringLiteral("btnforma_voltar"), QStringLiteral("Voltar"), 16,
                          QStringLiteral("Quorbit_Btn_Light1"), QSize(110, 64));
    // Customer, discount and surcharge also stand on tabMenu. These copies call the same terminal
    // methods but need object names of their own, because applyTheme looks keys up by name in the
    // whole window and findChild returns a single match.
    auto *ident = button(page, QStringLiteral("btnIdentificarCliente2"), QStringLiteral("Identificar Cliente"), 15,
                         QStringLiteral("QuorbitButton1"), QSize(120, 64));
    auto *desc = button(page, QStringLiteral("Button1"), QStringLiteral("Desconto"), 15, QStringLiteral("QuorbitButton1"),
                        QSize(120, 64));
    auto *acres = button(page, QStringLiteral("Button2"), QStringLiteral("Acrescimo"), 15, QStringLiteral("QuorbitButton1"),
                         QSize(120, 64));
    auto *fin = button(page, QStringLiteral("btnFinalizarNota"), QStringLiteral("Finalizar Nota"), 18,
                       QStringLiteral("QuorbitButton1"), QSize(160, 64));
    bottom->addWidget(voltar);
    bottom->addWidget(ident);
    bottom->addWidget(desc);
    bottom->addWidget(acres);
    bottom->addStretch(1);
    bottom->addWidget(fin);
    v->addLayout(bottom);
    connect(voltar, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnforma_voltarClick(); }); });
    connect(ident, &QPushButton::clicked, this, [this] { tap([this] { t.customers().IdentificarCliente(); }); });
    connect(desc, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnDarDescontoNotaClick(); }); });
    connect(acres, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnAcresDescontoNotaClick(); }); });
    connect(fin, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnFinalizarNotaClick(); }); });
    return page;
}

QWidget *TfrmQuorbit::buildReducedPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabProdutos"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    // With a Cardapio.txt the bar's menu stands here (buildMenus); without
    // one the area only says that the till is ready.
    m_compactMenu = new MenuView(MenuView::compactMetrics(), QStringLiteral("sbProdutos"),
                                 QStringLiteral("pProdutosGrupos"), page);
    connect(m_compactMenu, &MenuView::buttonClicked, this, &TfrmQuorbit::menuButtonClicked);
    // Starts hidden with the idle card in its place. buildMenus then shows one of the two,
    // depending on whether this view holds a menu.
    m_compactMenu->hide();
    auto *menuRow = new QHBoxLayout;
    menuRow->setContentsMargins(0, 0, 16, 0);
    menuRow->addWidget(m_compactMenu);
    v->addLayout(menuRow, 1);
    auto *area = card(page, QStringLiteral("pProdutos"));
    m_reducedIdle = area;
    auto *av = new QVBoxLayout(area);
    av->addStretch(1);
    auto *pic = new QLabel(area);
    pic->setObjectName(QStringLiteral("Image1"));
    pic->setPixmap(emojiPicture(QStringLiteral("🥤"), 120));
    pic->setAlignment(Qt::AlignCenter);
    av->addWidget(pic);
    auto *hint = label(area, QStringLiteral("Label34"), QStringLiteral("Caixa pronto para vender"), 20);
    hint->setAlignment(Qt::AlignCenter);
    hint->setProperty("quorbitStyle", QStringLiteral("Muted"));
    av->addWidget(hint);
    av->addStretch(1);
    v->addWidget(area, 1);
    v->addWidget(buildBottomBar(true));
    return page;
}

QWidget *TfrmQuorbit::buildOrderPanel()
{
    // The panel has a fixed width, which the animation changes step by step; the page stack beside
    // it takes up what is released. Going from 462 to 70 gives it 392 pixels more.
    pDireito = new QFrame(central);
    pDireito->setObjectName(QStringLiteral("pDireito"));
    pDireito->setProperty("quorbitStyle", QStringLiteral("pdireitostyle1"));
    pDireito->setFixedWidth(kPanelExpanded);
    auto *h = new QHBoxLayout(pDireito);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    auto *toggle = new ui::ClickableFrame(pDireito);
    toggle->setObjectName(QStringLiteral("pOcultarMenuLateral"));
    toggle->setFixedWidth(56);
    toggle->setCursor(Qt::PointingHandCursor);
    auto *tv = new QVBoxLayout(toggle);
    tv->setContentsMargins(0, 0, 0, 0);
    locultarmenulateral = label(toggle, QStringLiteral("locultarmenulateral"), QStringLiteral("<"), 28);
    locultarmenulateral->setAlignment(Qt::AlignCenter);
    m_arrowOpacity = new QGraphicsOpacityEffect(locultarmenulateral);
    m_arrowOpacity->setOpacity(1.0);
    locultarmenulateral->setGraphicsEffect(m_arrowOpacity);
    tv->addWidget(locultarmenulateral);
    // The arrow is read back after the tap because the terminal holds the direction; if the action
    // changed nothing, the same sign is written again.
    connect(toggle, &ui::ClickableFrame::clicked, this, [this] {
        tap([this] { t.pOcultarMenuLateralClick(); });
        locultarmenulateral->setText(t.arrowDirection() == ArrowDirection::Left ? QStringLiteral("<")
                                                                                : QStringLiteral(">"));
    });
    h->addWidget(toggle);

    pDireitoFundo = new QFrame(pDireito);
    pDireitoFundo->setObjectName(QStringLiteral("pDireitoFundo"));
    auto *fv = new QVBoxLayout(pDireitoFundo);
    fv->setContentsMargins(10, 10, 10, 10);
    TabPedido = new QStackedWidget(pDireitoFundo);
    TabPedido->setObjectName(QStringLiteral("TabPedido"));
    // These pages go into the same table as the main ones, so object names must differ across both
    // stacks: a second insert under an equal name would replace the first entry.
    for (QWidget *page : {buildEditorPage(), buildFruitPickerPage(), buildWaitPage(), buildWait2Page(),
                          buildExtrasPage(), buildListPage()}) {
        TabPedido->addWidget(page);
        pages.insert(page->objectName(), page);
    }
    // Without this the editor page, added first, would be the one shown at the start.
    TabPedido->setCurrentWidget(pages.value(QStringLiteral("TabPedidoWait")));
    fv->addWidget(TabPedido);
    h->addWidget(pDireitoFundo, 1);

    m_widthAnim = new QVariantAnimation(this);
    m_widthAnim->setDuration(200);
    m_widthAnim->setEasingCurve(QEasingCurve::OutCirc);
    // The content is hidden at widths of 150 or less, so it is not squeezed into the narrow strip.
    // While opening from 70 to 462 it appears once a step passes 150; animatePanelWidth uses the
    // same limit when animations are off.
    connect(m_widthAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const int w = v.toInt();
        pDireito->setFixedWidth(w);
        pDireitoFundo->setVisible(w > 150);
    });
    return pDireito;
}

QWidget *TfrmQuorbit::buildEditorPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPedidoPrincipal"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto *top = card(page, QStringLiteral("pPedidoTopo"));
    auto *th = new QHBoxLayout(top);
    th->setContentsMargins(14, 8, 14, 8);
    lblPedidoNome = label(top, QStringLiteral("lblPedidoNome"), QString(), 18);
    lblPedidoNome->setWordWrap(true);
    lblPedidoTamanho = label(top, QStringLiteral("lblPedidoTamanho"), QString(), 20);
    lblPedidoTamanho->setAlignment(Qt::AlignCenter);
    lblPedidoTamanho->setMinimumSize(48, 48);
    lblPedidoTamanho->setProperty("quorbitStyle", QStringLiteral("Heading"));
    th->addWidget(lblPedidoNome, 1);
    th->addWidget(lblPedidoTamanho);
    v->addWidget(top);

    auto *fruits = card(page, QStringLiteral("pFrutas"));
    auto *fg = new QGridLayout(fruits);
    fg->setContentsMargins(8, 8, 8, 8);
    fg->setSpacing(6);
    // Makes one cell with a picture and its remove key and stores both in the members passed by
    // reference. The cell has no layout, so both are placed by coordinates. The key starts hidden;
    // renderEditor shows it.
    auto slot = [&](QLabel *&img, QPushButton *&del, const QString &imgName, const QString &delName) {
        auto *s = new QWidget(fruits);
        // The remove key stands beside the picture, not over it.
        s->setFixedSize(100, 82);
        img = new QLabel(s);
        img->setObjectName(imgName);
        img->setGeometry(0, 0, 76, 82);
        img->setAlignment(Qt::AlignCenter);
        del = button(s, delName, QStringLiteral("X"), 12, QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(44, 44));
        del->setGeometry(56, 0, 44, 44);
        del->setMaximumSize(44, 44);
        del->hide();
        return s;
    };
    // Eight cells fill two rows of four: k = 5 lands in row 1, column 1 and gets the names
    // ifruta_6 and excluirFruta6, since names count from 1 and the arrays from 0. DeletarFruta is
    // given the key's name, not k.
    for (int k = 0; k < 8; ++k) {
        QWidget *s = slot(ifruta[k], excluirFruta[k], QStringLiteral("ifruta_%1").arg(k + 1),
                          QStringLiteral("excluirFruta%1").arg(k + 1));
        fg->addWidget(s, k / 4, k % 4);
        const QString name = excluirFruta[k]->objectName();
        connect(excluirFruta[k], &QPushButton::clicked, this,
                [this, name] { tap([this, name] { t.order().DeletarFruta(name); }); });
    }
    QWidget *ts = slot(ifruta_topping, btnexcluirtopping, QStringLiteral("ifruta_topping"),
                       QStringLiteral("btnexcluirtopping"));
    fg->addWidget(ts, 2, 0);
    connect(btnexcluirtopping, &QPushButton::clicked, this,
            [this] { tap([this] { t.order().btnexcluirtoppingClick(); }); });
    lbltopping = label(fruits, QStringLiteral("lbltopping"), QStringLiteral("Topping"), 13);
    lbltopping->hide();
    fg->addWidget(lbltopping, 2, 1);
    PedidoFrutasAddBtn = button(fruits, QStringLiteral("PedidoFrutasAddBtn"), QString(), 24,
                                QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(82, 82));
    PedidoFrutasAddBtn->setMaximumSize(82, 82);
    // The key's own text stays empty and a label inside it carries the caption, which renderEditor
    // replaces with addCaption. The label ignores the mouse so that taps on it reach the key.
    auto *al = new QVBoxLayout(PedidoFrutasAddBtn);
    al->setContentsMargins(0, 0, 0, 0);
    lblPedidoFrutasAddBtn = label(PedidoFrutasAddBtn, QStringLiteral("lblPedidoFrutasAddBtn"), QStringLiteral("+"), 30);
    lblPedidoFrutasAddBtn->setAlignment(Qt::AlignCenter);
    lblPedidoFrutasAddBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    al->addWidget(lblPedidoFrutasAddBtn);
    fg->addWidget(PedidoFrutasAddBtn, 2, 3);
    connect(PedidoFrutasAddBtn, &QPushButton::clicked, this,
            [this] { tap([this] { t.order().PedidoFrutasAddBtnClick(); }); });
    v->addWidget(fruits);

    auto *extras = card(page, QStringLiteral("pExtras"));
    auto *ev = new QVBoxLayout(extras);
    ev->setContentsMargins(8, 8, 8, 8);
    ev->setSpacing(6);
    extrasBox = new QWidget;
    auto *xv = new QVBoxLayout(extrasBox);
    xv->setContentsMargins(0, 0, 4, 0);
    xv->setSpacing(5);
    xv->addStretch(1);
    sbExtras = scrollBox(QStringLiteral("sbExtras"), extrasBox);
    ev->addWidget(sbExtras, 1);
    auto *add = button(extras, QStringLiteral("btnAdicionarExtra"), QStringLiteral("+ Adicionar Extra"), 15,
                       QStringLiteral("QuorbitButton1"), QSize(120, 52));
    connect(add, &QPushButton::clicked, this, [this] { tap([this] { t.order().btnAdicionarExtraClick(); }); });
    ev->addWidget(add);
    v->addWidget(extras, 1);

    auto *bottom = new QHBoxLayout;
    auto *voltar = button(page, QStringLiteral("btnFinalizarPedido"), QStringLiteral("Voltar"), 16,
                          QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56));
    auto *print = button(page, QStringLiteral("btnImprimirPedido"), QStringLiteral("🖨 Imprimir"), 15,
                         QStringLiteral("QuorbitButtonOnAccent"), QSize(120, 56));
    bottom->addWidget(voltar, 1);
    bottom->addWidget(print, 1);
    v->addLayout(bottom);
    connect(voltar, &QPushButton::clicked, this, [this] { tap([this] { t.order().btnFinalizarPedidoClick(); }); });
    connect(print, &QPushButton::clicked, this, [this] { tap([this] { t.btnImprimirPedidoClick(); }); });
    return page;
}

QWidget *TfrmQuorbit::buildFruitPickerPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoFrutas"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *title = label(page, QStringLiteral("Label20"), QStringLiteral("Selecione a Fruta"), 20);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto *c = card(page, QStringLiteral("pFrutasM"));
    auto *cv = new QVBoxLayout(c);
    cv->setContentsMargins(8, 8, 8, 8);
    fruitsBox = new QWidget;
    // The grid is installed empty. fillFruitPicker casts this layout to QGridLayout, and
    // showOrderPage takes an empty grid as the sign that the fruits have still to be loaded.
    new QGridLayout(fruitsBox);
    cv->addWidget(scrollBox(QStringLiteral("sbFrutas"), fruitsBox), 1);
    v->addWidget(c, 1);
    auto *voltar = button(page, QStringLiteral("btnFrutasVoltar"), QStringLiteral("Voltar"), 16,
                          QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56));
    connect(voltar, &QPushButton::clicked, this, [this] { tap([this] { t.order().btnFrutasVoltarClick(); }); });
    v->addWidget(voltar);
    return page;
}

QWidget *TfrmQuorbit::buildWaitPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoWait"));
    waitLayout = new QVBoxLayout(page);
    waitLayout->setContentsMargins(0, 10, 0, 0);
    waitLayout->setSpacing(8);
    Label25 = label(page, QStringLiteral("Label25"), QString::fromUtf8("Aguardando seleção de produto 🥤 ..."), 18);
    Label25->setAlignment(Qt::AlignCenter);
    Label25->setWordWrap(true);
    waitLayout->addWidget(Label25);
    Image2 = new QLabel(page);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(emojiPicture(QStringLiteral("🍹"), 96));
    Image2->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(Image2);
    auto *ult = label(page, QStringLiteral("Label26"), QStringLiteral("Ultimos Pedidos:"), 15);
    waitLayout->addWidget(ult);
    auto *bg = new QFrame(page);
    bg->setObjectName(QStringLiteral("pUltimosPedidosBackground"));
    auto *bv = new QVBoxLayout(bg);
    bv->setContentsMargins(8, 8, 8, 8);
    historyBox = new QWidget;
    auto *hv = new QVBoxLayout(historyBox);
    hv->setContentsMargins(0, 0, 4, 0);
    hv->setSpacing(8);
    // Keeps the sales packed at the top. showMoreHistory relies on a stretch as the last item and
    // inserts older sales in front of it.
    hv->addStretch(1);
    bv->addWidget(scrollBox(QStringLiteral("sbUltimosPedidos"), historyBox), 1);
    waitLayout->addWidget(bg, 1);
    return page;
}

QWidget *TfrmQuorbit::buildWait2Page()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoWait2"));
    auto *v = new QVBoxLayout(page);
    auto *l = label(page, QStringLiteral("Label27"), QStringLiteral("..."), 48);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
    return page;
}

QWidget *TfrmQuorbit::buildExtrasPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoExtras"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *title = label(page, QStringLiteral("Label21"), QStringLiteral("Selecione o Extra"), 20);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto *c = card(page, QStringLiteral("pExtrasM"));
    auto *cv = new QVBoxLayout(c);
    cv->setContentsMargins(8, 8, 8, 8);
    extrasMBox = new QWidget;
    auto *xv = new QVBoxLayout(extrasMBox);
    xv->setContentsMargins(0, 0, 4, 0);
    xv->setSpacing(6);
    sbExtrasM = scrollBox(QStringLiteral("sbExtrasM"), extrasMBox);
    cv->addWidget(sbExtrasM, 1);
    // The list follows its page once its length is known (after a rebuild or a resize).
    connect(sbExtrasM->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showExtrasPage(); });
    v->addWidget(c, 1);
    auto *bottom = new QHBoxLayout;
    auto *voltar = button(page, QStringLiteral("btnExtrasVoltar"), QStringLiteral("Voltar"), 16,
                          QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56));
    btnAvancarPaginaExtra = button(page, QStringLiteral("btnAvancarPaginaExtra"), QStringLiteral("Pagina 1"), 15,
                                   QStringLiteral("QuorbitButtonOnAccent"), QSize(120, 56));
    bottom->addWidget(voltar, 1);
    bottom->addWidget(btnAvancarPaginaExtra, 1);
    v->addLayout(bottom);
    connect(voltar, &QPushButton::clicked, this, [this] { tap([this] { t.order().btnFrutasVoltarClick(); }); });
    // The tap changes the page in the order; caption and scroll position are then read back from
    // it. showExtrasPage reads paginaExtra, so running it before the tap would show the old page.
    connect(btnAvancarPaginaExtra, &QPushButton::clicked, this, [this] {
        tap([this] { t.order().btnAvancarPaginaExtraClick(); });
        btnAvancarPaginaExtra->setText(t.order().paginaExtra());
        showExtrasPage();
    });
    return page;
}

QWidget *TfrmQuorbit::buildListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPedidoLista"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *title = label(page, QStringLiteral("Label24"), QStringLiteral("Lista de Pedidos"), 20);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    auto *bg = new QFrame(page);
    bg->setObjectName(QStringLiteral("tabPedidoListaBackground"));
    auto *bv = new QVBoxLayout(bg);
    bv->setContentsMargins(8, 8, 8, 8);
    rowsBox = new QWidget;
    auto *rv = new QVBoxLayout(rowsBox);
    rv->setContentsMargins(0, 0, 4, 0);
    rv->setSpacing(4);
    // renderRows keeps this stretch and inserts rows by index in front of it, unlike the lists
    // that are cleared and refilled.
    rv->addStretch(1);
    sbListaPedidos = scrollBox(QStringLiteral("sbListaPedidos"), rowsBox);
    bv->addWidget(sbListaPedidos, 1);
    v->addWidget(bg, 1);
    auto *bottom = new QHBoxLayout;
    auto *voltar = button(page, QStringLiteral("btnNotaVoltar"), QStringLiteral("Voltar"), 16,
                          QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 60));
    auto *fin = button(page, QStringLiteral("btnFinalizarNotaAux"), QStringLiteral("Finalizar Nota"), 17,
                       QStringLiteral("QuorbitButtonOnAccent"), QSize(160, 60));
    bottom->addWidget(voltar, 1);
    bottom->addWidget(fin, 2);
    v->addLayout(bottom);
    connect(voltar, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnNotaVoltarClick(); }); });
    connect(fin, &QPushButton::clicked, this, [this] { tap([this] { t.checkout().btnFinalizarNotaAuxClick(); }); });
    return page;
}

// ---------------------------------------------------------------- theme

void TfrmQuorbit::applyTheme()
{
    // The application style sheet is set first; the colours painted on single widgets below go
    // over it. buildUi must have run, since widgets are found by name. Rows, extras and sales
    // created later paint their own text.
    const TTheme &th = t.TemaAtual();
    qApp->setStyleSheet(ui::styleSheetFor(t.paths().styleFile, th));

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
    pDireitoFundo->setAttribute(Qt::WA_StyledBackground, true);
    // Both rules are limited by id. The second uses child selectors, so it colours just the labels
    // that stand directly on an order page, such as the titles on the accent fill, and leaves
    // labels inside cards alone.
    pDireitoFundo->setStyleSheet(QStringLiteral("#pDireitoFundo { background-color: %1; border-radius: 18px; }"
                                                "QStackedWidget#TabPedido > QWidget > QLabel { color: %2; }")
                                     .arg(ui::cssColor(tc.accent), ui::cssColor(tc.onAccent)));
    ui::paintFill(central, th.backgroundColor);
    setStyleSheet(QStringLiteral("#TfrmQuorbit { background-color: %1; }").arg(ui::cssColor(th.backgroundColor)));
    for (const char *n : {"pUltimosPedidosBackground", "tabPedidoListaBackground"})
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            ui::paintFill(w, th.backgroundColor, 14);

    // Three cases: a logo file that loads is scaled to 64 pixels high, one that exists but does
    // not load leaves the picture as it is, and an empty or missing path falls to the built-in
    // mark.
    if (!th.logoImage.isEmpty() && QFile::exists(th.logoImage)) {
        QPixmap logo(th.logoImage);
        if (!logo.isNull())
            quorbit_logo->setPixmap(logo.scaledToHeight(64, Qt::SmoothTransformation));
    } else {
        // A fully transparent theme colour would draw an invisible disc, so it is replaced by the
        // colour buildHeader uses. The alpha is then forced to 255, which also makes a half
        // transparent colour solid.
        QColor accent = ui::toQColor(th.lightColor);
        if (accent.alpha() == 0)
            accent = QColor(0xE3, 0x21, 0x55);
        accent.setAlpha(255);
        quorbit_logo->setPixmap(builtinLogo(accent, 56));
    }

    // With a theme other than lunabela the keys listed take the light style, the order number and
    // the picture of the waiting page are hidden, and the waiting text becomes a larger CAIXA
    // LIVRE, moved down by a top margin of 50.
    if (!IsLunabela(th)) {
        ui::setStyleClass(findChild<QWidget *>(QStringLiteral("btnminimizar")), QStringLiteral("Quorbit_Btn_Rounded1"));
        static const char *const light[] = {
            "btnMenu", "btnFinalizarNotaAux", "btnNotaVoltar", "btnDarDescontoNota", "btnAcresDescontoNota",
            "btnIdentificarCliente", "btnAbrirGaveta", "btnopemcaixa", "btnMenuVoltar", "btnSair", "btnforma_voltar",
            "btnIdentificarCliente2", "Button2", "Button1", "btnFinalizarNota", "btncalc0", "btncalc1", "btncalc2",
            "btncalc3", "btncalc4", "btncalc5", "btncalc6", "btncalc7", "btncalc8", "btncalc9", "btncalcdel",
            "btncalccomp", "btncalcv", "btncalccl", "btncalctx", "Button3"};
        // Names without a widget are skipped. setStyleClass is needed because the keys are already
        // built, and a changed property alone would not restyle them.
        for (const char *n : light)
            if (auto *w = findChild<QWidget *>(QLatin1String(n)))
                ui::setStyleClass(w, QStringLiteral("Quorbit_Btn_Light1"));
        lblnumeropedido->hide();
        Image2->hide();
        Label25->setText(QStringLiteral("CAIXA LIVRE"));
        Label25->setFont(ui::antipasto(30));
        waitLayout->setContentsMargins(0, 50, 0, 0);
    }
}

void TfrmQuorbit::firstShow()
{
    // Fills what buildUi left open. m_fruits has to be loaded before renderPanel at the end, since
    // renderEditor takes its pictures from there and would draw blank cells from an empty list.
    m_firstShown = true;
    buildMenus();
    // The medium and large price labels of classes 1 to 4 on the information bar.
    static const char *const priceLabels[5][2] = {{nullptr, nullptr},
                                                  {"lblMixdeFrutasValor1", "Label2"},
                                                  {"Label5", "Label1"},
                                                  {"Label13", "Label11"},
                                                  {"Label17", "Label15"}};
    // classe indexes the table directly, so it must lie between 1 and 4; the empty row 0 saves
    // subtracting 1. For class 2 the prices go to Label5 and Label1.
    for (const ClassPrices &p : t.PriceLabels()) {
        if (auto *l = findChild<QLabel *>(QLatin1String(priceLabels[p.classe][0])))
            l->setText(QStringLiteral("R$ ") + FormatMoney(p.precoM));
        if (auto *l = findChild<QLabel *>(QLatin1String(priceLabels[p.classe][1])))
            l->setText(QStringLiteral("R$ ") + FormatMoney(p.precoG));
    }
    // 80 pixels for the cells of the editor; fillFruitPicker loads its own set at 96 for the
    // larger keys.
    m_fruits = ui::fruitPictures(t.catalogue().ListaFrutas, 80);
    fillPaymentKinds();
    fillFruitPicker();
    fillExtrasPicker();
    renderHistory();
    renderStatus();
    renderPanel();
}

void TfrmQuorbit::fillPaymentKinds()
{
    QLayout *l = formasBox->layout();
    clearLayout(l);
    // The checkout supplies name and caption of each kind. A tap sends back the name, which is
    // copied into the handler because k is gone by then.
    for (const PaymentKindButton &k : t.checkout().botoesFormas()) {
        auto *b = button(formasBox, k.name, k.caption, 16, QStringLiteral("QuorbitButton1"), QSize(120, 60));
        const QString name = k.name;
        connect(b, &QPushButton::clicked, this, [this, name] { tap([this, name] { t.checkout().MudaformaPagto(name); }); });
        l->addWidget(b);
    }
    static_cast<QVBoxLayout *>(l)->addStretch(1);
}

void TfrmQuorbit::fillFruitPicker()
{
    auto *grid = static_cast<QGridLayout *>(fruitsBox->layout());
    clearLayout(grid);
    grid->setSpacing(8);
    grid->setContentsMargins(0, 0, 4, 0);
    // The image list holds 19 fruit pictures, FRUTA001 to FRUTA019.
    const QList<QStringList> rows = t.order().CarregarListaFrutas(19);
    const QList<QPixmap> pictures = ui::fruitPictures(t.catalogue().ListaFrutas, 96);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString name = rows[r][c];
            if (name.isEmpty())
                continue;
            // The picture index comes from the digits after FRUTA: FRUTA007 gives 007, so 7 - 1 =
            // 6. For an index outside the list value() returns an empty picture, and the key shows
            // no icon.
            const int index = name.mid(5, 3).toInt() - 1;
            auto *b = new QPushButton(fruitsBox);
            b->setObjectName(name);
            b->setProperty("quorbitStyle", QStringLiteral("QuorbitImageButton1"));
            b->setIcon(QIcon(pictures.value(index)));
            b->setIconSize(QSize(96, 96));
            b->setFixedSize(108, 108);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, name] { tap([this, name] { t.order().FrutaClick(name); }); });
            grid->addWidget(b, r, c);
        }
    // A stretched row after the last one takes the spare height, so the fixed 108 pixel keys stay
    // together at the top.
    grid->setRowStretch(rows.size(), 1);
}

void TfrmQuorbit::fillExtrasPicker()
{
    auto *l = static_cast<QVBoxLayout *>(extrasMBox->layout());
    clearLayout(l);
    QList<TExtra> extras;
    try {
        extras = t.order().CarregarListaExtras(0);
    } catch (...) {
    }
    for (const TExtra &e : extras) {
        // The price is written the Brazilian way with two decimals, so 3.5 becomes 3,50. The
        // extra's code serves as object name.
        auto *b = button(extrasMBox, e.codigo, e.extra + QStringLiteral("   R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(e.preco, 'f', 2),
                         15, QStringLiteral("QuorbitProduct"), QSize(120, 56));
        const QString code = e.codigo;
        // The mark is set before the tap, because the action may lead to a rebuild that deletes b.
        connect(b, &QPushButton::clicked, this, [this, b, code] {
            ui::setStyleClass(b, QStringLiteral("QuorbitButton1"));  // the tapped row stays marked until the next rebuild
            tap([this, code] { t.order().AdicionarExtrabtn(code); });
        });
        l->addWidget(b);
    }
    l->addStretch(1);
    // The page is held by the order, so caption and scroll position follow it once the rows are in
    // place. The scroll range can still change when the layout settles; the rangeChanged
    // connection then repeats the positioning.
    btnAvancarPaginaExtra->setText(t.order().paginaExtra());
    showExtrasPage();
}

// The extras picker shows one long list as two pages: "Pagina 1" its start,
// "Pagina 2" its end. The page button's caption names the page shown.
void TfrmQuorbit::showExtrasPage()
{
    QScrollBar *bar = sbExtrasM->verticalScrollBar();
    // Any value other than Pagina 2 counts as the first page. A list that fits the box has maximum
    // equal to minimum, so both pages look the same.
    bar->setValue(t.order().paginaExtra() == QLatin1String("Pagina 2") ? bar->maximum() : bar->minimum());
}

// ---------------------------------------------------------------- screen operations

void TfrmQuorbit::slideTo(QStackedWidget *stack, QWidget *page)
{
    // A null page comes from a name missing in pages; it is ignored, as is a move to the page
    // already shown.
    if (!page || stack->currentWidget() == page)
        return;
    QWidget *old = stack->currentWidget();
    // Without animations, or while the stack is not visible, the page is switched directly.
    if (!m_animations || !stack->isVisible() || !old) {
        stack->setCurrentWidget(page);
        return;
    }
    const int w = stack->width();
    auto *shot = new QLabel(stack);
    // The old page is pictured before the switch, since it is hidden afterwards. The picture
    // slides out in its place while the new page, already current, slides in.
    shot->setPixmap(old->grab());
    shot->setGeometry(0, 0, w, stack->height());
    stack->setCurrentWidget(page);
    shot->show();
    // Comes after setCurrentWidget, so that the picture lies over the new page.
    shot->raise();
    auto *group = new QVariantAnimation(stack);
    group->setDuration(220);
    group->setEasingCurve(QEasingCurve::OutCubic);
    group->setStartValue(0.0);
    group->setEndValue(1.0);
    // dx is the distance covered: with w = 800 and the value at 0.25 it is 200, so the picture
    // stands at -200 and the new page at 600, edge to edge. The picture is the context object, so
    // the connection ends when it is deleted.
    connect(group, &QVariantAnimation::valueChanged, shot, [shot, page, w](const QVariant &v) {
        const int dx = int(w * v.toDouble());
        shot->move(-dx, 0);
        page->move(w - dx, 0);
    });
    // Puts the page back exactly at the stack's origin. The picture is the context of this running
    // slot, hence deleteLater instead of delete.
    connect(group, &QVariantAnimation::finished, shot, [shot, page] {
        page->move(0, 0);
        shot->deleteLater();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void TfrmQuorbit::showSummary()
{
    // A refusal by Autorizar leaves page and panel untouched. After it the day is loaded before
    // the switch, so the page does not show an earlier day first.
    if (!t.till().Autorizar(t.config().bSenhaResumo))
        return;
    m_summary->showDay(t.clock().date());
    t.collapsePanel();
    TabControl->setCurrentWidget(m_summary);
}

void TfrmQuorbit::showMenuEditor()
{
    // When open() returns false nothing changes on the screen; the panel is collapsed after it has
    // succeeded.
    if (!m_menuEditor->open())
        return;
    t.collapsePanel();
    TabControl->setCurrentWidget(m_menuEditor);
}

void TfrmQuorbit::showMainPage(MainPage page)
{
    // Indexed by the enum's value, so the names must stand in the order of MainPage. A new page
    // needs its entry here and a matching object name in pages.
    static const char *const names[] = {"tabPrincipal", "tabMenu", "tabFinalizacao", "tabProdutos"};
    slideTo(TabControl, pages.value(QLatin1String(names[int(page)])));
}

void TfrmQuorbit::showOrderPage(OrderPage page)
{
    static const char *const names[] = {"tabPedidoPrincipal", "TabPedidoFrutas", "TabPedidoWait",
                                        "TabPedidoWait2", "TabPedidoExtras", "tabPedidoLista"};
    // The extras are reloaded each time their page opens, which also clears the mark on rows
    // tapped earlier. The fruits are loaded just when their grid is empty, so existing keys are
    // reused. Both happen before the slide, so the page arrives filled.
    if (page == OrderPage::PedidoExtras)
        fillExtrasPicker();
    if (page == OrderPage::PedidoFrutas && fruitsBox->layout()->count() == 0)
        fillFruitPicker();
    slideTo(TabPedido, pages.value(QLatin1String(names[int(page)])));
}

// On a screen 1280 pixels wide or less the header and the information bar
// share the width with the order panel: with the panel collapsed the value
// display and the clock grow and the price bar shows; with it expanded they
// shrink and the price bar gives its height up.
void TfrmQuorbit::applyNarrowSizes(int panelWidth)
{
    if (!t.smallScreen())
        return;
    // panelWidth is the width being headed for, not the present one, so texts take their new size
    // before the animation starts.
    const bool collapsed = panelWidth <= kPanelCollapsed;
    struct Size {
        const char *name;
        int collapsedPt, expandedPt;
    };
    static const Size sizes[] = {{"lblvalor1", 21, 16}, {"lblvalor2", 25, 22}, {"lblvalor3", 25, 22},
                                 {"lblvalor", 40, 40},  {"lblvalordecimal", 30, 24}, {"lbl_hora", 22, 15}};
    // Just the point size changes; family and weight of the label's font stay. lbl_hora, for
    // example, has 22 points with the panel collapsed and 15 with it expanded, while lblvalor
    // stays at 40.
    for (const Size &sz : sizes) {
        if (auto *l = findChild<QLabel *>(QLatin1String(sz.name))) {
            QFont f = l->font();
            f.setPointSize(collapsed ? sz.collapsedPt : sz.expandedPt);
            l->setFont(f);
        }
    }
    if (auto *info = findChild<QWidget *>(QStringLiteral("pCInfo")))
        info->setVisible(collapsed);
}

void TfrmQuorbit::animatePanelWidth(int width)
{
    applyNarrowSizes(width);
    auto fade = [this](double to) {
        auto *a = new QPropertyAnimation(m_arrowOpacity, "opacity", this);
        a->setDuration(300);
        a->setEndValue(to);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    };
    // Without animations the end state is set directly. A running animation is stopped first, or
    // its next step would overwrite the new width.
    if (!m_animations) {
        m_widthAnim->stop();
        pDireito->setFixedWidth(width);
        pDireitoFundo->setVisible(width > 150);
        return;
    }
    fade(0.0);
    fade(1.0);
    // Starting from the present width and not from a constant lets the panel turn round without a
    // jump: if it is at 300 on the way to 70, expanding runs from 300 to 462.
    m_widthAnim->stop();
    m_widthAnim->setStartValue(pDireito->width());
    m_widthAnim->setEndValue(width);
    m_widthAnim->start();
}

void TfrmQuorbit::collapsePanel()
{
    animatePanelWidth(kPanelCollapsed);
}

void TfrmQuorbit::expandPanel()
{
    animatePanelWidth(kPanelExpanded);
}

int TfrmQuorbit::panelWidth() const
{
    // The width at this moment; during the animation it lies between the two constants and does
    // not tell which of them is being headed for.
    return pDireito->width();
}

void TfrmQuorbit::setBackgroundEffect(bool on)
{
    // The ativaBlur setting chooses between two effects: the blurred picture, which ends with the
    // return, and the black veil below. m_blurCover is made on first use and then kept.
    if (t.config().ativaBlur) {
        // The screen behind a dialog is blurred as a still picture laid over
        // it: the live widgets keep their own effects and are not re-blurred
        // at every repaint.
        if (on) {
            if (!m_blurCover) {
                m_blurCover = new QLabel(central);
                m_blurCover->setObjectName(QStringLiteral("BlurGeral"));
            }
            // The picture is taken once per opening. A second call while it is visible must not
            // grab again, because central then contains the cover itself and the blurred picture
            // would be blurred once more.
            if (!m_blurCover->isVisible()) {
                m_blurCover->setPixmap(central->grab());
                m_blurCover->setGeometry(central->rect());
                m_blur = new QGraphicsBlurEffect(m_blurCover);
                m_blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
                m_blur->setBlurRadius(0);
                m_blurCover->setGraphicsEffect(m_blur);
                m_blurCover->show();
                m_blurCover->raise();
            }
            // The animation is a child of the effect, so removing the effect on closing also ends
            // an unfinished blur. With no start value it runs from the current radius, 0 on a
            // fresh cover; a duration of 0 goes straight to 8.
            auto *a = new QPropertyAnimation(m_blur, "blurRadius", m_blur);
            a->setDuration(m_animations ? 1000 : 0);
            a->setEndValue(8.0);
            a->start(QAbstractAnimation::DeleteWhenStopped);
        } else if (m_blurCover) {
            m_blurCover->hide();
            m_blurCover->setGraphicsEffect(nullptr);  // deletes the effect
            m_blur = nullptr;
            // Frees the still picture, which is as large as the covered area; the label itself
            // stays for the next dialog.
            m_blurCover->clear();
        }
        return;
    }
    if (on) {
        FadeGeral->setGeometry(central->rect());
        FadeGeral->show();
        FadeGeral->raise();
        auto *a = new QPropertyAnimation(m_veilOpacity, "opacity", FadeGeral);
        a->setDuration(m_animations ? 300 : 0);
        a->setEasingCurve(QEasingCurve::InOutSine);
        a->setEndValue(0.5);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_veilOpacity->setOpacity(0.0);
        FadeGeral->hide();
    }
}

void TfrmQuorbit::scrollMenuSideways(int animation)
{
    // The first animation heads for (-1000, 0) and stops at the left end, the
    // second for (1400, 0), the right end of the menu.
    MenuView *view = TabControl->currentWidget() == pages.value(QStringLiteral("tabProdutos")) ? m_compactMenu : m_menuView;
    view->setAnimationsEnabled(m_animations);
    view->scrollToEdge(animation != 1, true);
}

// The menu stands on the main page of the layout in use: the product page of
// "lunabela", or the reduced layout's page when the bar has a Cardapio.txt.
void TfrmQuorbit::buildMenus()
{
    // Three cases follow. With lunabela the menu goes to m_menuView; in the reduced layout with a
    // menu file it goes to m_compactMenu; without a file it goes to m_menuView, and tabProdutos
    // shows the idle card.
    const bool reduced = !IsLunabela(t.TemaAtual());
    m_menuView->setAnimationsEnabled(m_animations);
    m_compactMenu->setAnimationsEnabled(m_animations);
    if (reduced && t.menuFromFile()) {
        m_menuView->clear();
        m_compactMenu->setMenu(t.menu());
    } else {
        m_compactMenu->clear();
        m_menuView->setMenu(t.menu());
    }
    // Both share one page layout and exclude each other: the menu shows if it holds anything,
    // otherwise the idle card does.
    m_compactMenu->setVisible(!m_compactMenu->isEmpty());
    m_reducedIdle->setVisible(m_compactMenu->isEmpty());
    // The view just filled gets the visibility of its groups from the current order.
    renderPanelMenus();
}

void TfrmQuorbit::renderPanelMenus()
{
    const OrderPanelView &v = t.order().view();
    for (MenuView *view : {m_menuView, m_compactMenu}) {
        view->setGroupVisible(QStringLiteral("middayPromotion"), v.promo1Visible);
        view->setGroupVisible(QStringLiteral("waffles"), v.waffleVisible);
    }
}

void TfrmQuorbit::menuButtonClicked(const QString &code, const QString &caption)
{
    tap([this, code, caption] { t.order().menuButtonClicked(code, caption); });
}

void TfrmQuorbit::closeEvent(QCloseEvent *event)
{
    // A close that does not come from the window system, such as close() called by the program,
    // goes through, and so does one while the terminal is quitting.
    if (!event->spontaneous() || t.quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    // A close asked for by the user is refused and turned into the same action as the SAIR key, so
    // leaving takes one route through the till.
    event->ignore();
    t.guarded([this] { t.till().btnSairClick(); });
}

void TfrmQuorbit::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The null test covers a resize that arrives before buildUi has made the veil. A hidden veil
    // is left out because setBackgroundEffect fits it when it opens.
    if (FadeGeral && FadeGeral->isVisible())
        FadeGeral->setGeometry(central->rect());
}

void TfrmQuorbit::tickClock()
{
    // While op() reports an open notice the clock stands still; the first tick after it catches
    // up, since the text is made afresh from the terminal's clock.
    if (t.op().noticeOpen())
        return;
    const QString text = Terminal::ClockText(t.clock());
    lbl_hora->setText(text);
    Label32->setText(text);
}

void TfrmQuorbit::renderStatus()
{
    // Both bars are kept current, so a switch between the layouts' pages needs no refresh.
    for (QLabel *l : {lblStatusSefaz, Label33}) {
        l->setText(t.screen().statusSefaz);
        l->setVisible(t.screen().statusSefazVisible);
    }
}

// ---------------------------------------------------------------- order panel

void TfrmQuorbit::renderPanel()
{
    // The view is compared with a copy of the last one drawn, so a panelUpdated without any change
    // costs no redraw. m_rendered is false until the first run, which therefore ignores what
    // m_last holds.
    const OrderPanelView &v = t.order().view();
    if (m_rendered && v == m_last)
        return;
    lblvalor->setText(v.valorReais);
    lblvalordecimal->setText(v.valorCentavos);
    // An empty number keeps the text shown before instead of blanking it.
    if (!v.numeroPedido.isEmpty())
        lblnumeropedido->setText(v.numeroPedido);
    lbl_consumidor->setText(v.consumidor);
    if (!m_rendered || v.pagamentosTopMargin != m_last.pagamentosTopMargin)
        paymentsBox->layout()->setContentsMargins(0, v.pagamentosTopMargin, 4, 0);
    if (v.paymentBlockDrawn) {
        if (!m_rendered || v.payments != m_last.payments || v.lunabela != m_last.lunabela)
            renderPayments(v);
        lbl_totalpag->setText(v.totalPag);
        // totalPagHeight is capped at 240 and halved: 100 gives a minimum of 50 pixels, 300 gives
        // 120.
        lbl_totalpag->setMinimumHeight(qMin(v.totalPagHeight, 240) / 2);
        lbl_falta->setText(v.falta);
        lbl_troco->setText(v.troco);
        lblforma_pgto->setText(v.formaPgto);
        lbl_valorpag->setText(v.valorPag);
    }
    renderEditor(v);
    if (!m_rendered || v.extras != m_last.extras)
        renderExtras(v);
    if (!m_rendered || v.rows != m_last.rows || v.lunabela != m_last.lunabela)
        renderRows(v);
    renderPanelMenus();
    btnFecharOperacoes->setVisible(v.fecharOperacoesVisible);
    // Stored last, because the methods above compare v with m_last; storing it earlier would hide
    // the differences from them.
    m_last = v;
    m_rendered = true;
}

void TfrmQuorbit::renderEditor(const OrderPanelView &v)
{
    lblPedidoNome->setText(v.pedidoNome);
    lblPedidoTamanho->setText(v.pedidoTamanho);
    for (int k = 0; k < 8; ++k) {
        const FruitSlotView &s = v.frutas[k];
        if (m_rendered && s == m_last.frutas[k])
            continue;
        // A negative index means an empty cell. m_fruits is filled by firstShow; for an index it
        // does not have, value() gives an empty picture.
        if (s.imageIndex >= 0)
            ifruta[k]->setPixmap(m_fruits.value(s.imageIndex));
        else
            ifruta[k]->clear();
        excluirFruta[k]->setVisible(s.removeVisible);
    }
    // Picture, remove key and label appear and vanish together. A visible topping with a negative
    // image index still shows the key and the label, just without a picture.
    if (!m_rendered || v.toppingVisible != m_last.toppingVisible || v.toppingImage != m_last.toppingImage) {
        if (v.toppingVisible && v.toppingImage >= 0)
            ifruta_topping->setPixmap(m_fruits.value(v.toppingImage));
        else
            ifruta_topping->clear();
        ifruta_topping->setVisible(v.toppingVisible);
        btnexcluirtopping->setVisible(v.toppingVisible);
        lbltopping->setVisible(v.toppingVisible);
    }
    lblPedidoFrutasAddBtn->setText(v.addCaption);
    PedidoFrutasAddBtn->setVisible(v.addVisible);
}

void TfrmQuorbit::renderExtras(const OrderPanelView &v)
{
    // Kept because clearing the list can shrink the scroll range and throw the position back to
    // the top.
    const int scroll = sbExtras->verticalScrollBar()->value();
    auto *l = static_cast<QVBoxLayout *>(extrasBox->layout());
    clearLayout(l);
    const QString style = v.lunabela ? QStringLiteral("PedidoFrutasAddBtnStyle1") : QStringLiteral("Quorbit_Btn_Light2");
    for (const ExtraRowView &e : v.extras) {
        auto *row = new QFrame(extrasBox);
        row->setObjectName(QStringLiteral("PanelExtra_%1").arg(e.index));
        row->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
        row->setFixedHeight(50);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(10, 3, 3, 3);
        auto *txt = label(row, QString(), e.text, 14);
        txt->setAlignment(Qt::AlignCenter);
        ui::paintText(txt, ui::themeColours(t.TemaAtual()).accentText);
        h->addWidget(txt, 1);
        // Rows that are not removable get no key. For the others BtnExtrasDeletarClick receives
        // the key's name, such as btnremoveextra_3.
        if (e.removable) {
            auto *x = button(row, QStringLiteral("btnremoveextra_%1").arg(e.index), QStringLiteral("X"), 14,
                             QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(56, 44));
            x->setMaximumWidth(60);
            const QString name = x->objectName();
            connect(x, &QPushButton::clicked, this,
                    [this, name] { tap([this, name] { t.order().BtnExtrasDeletarClick(name); }); });
            h->addWidget(x);
        }
        Q_UNUSED(style);
        l->addWidget(row);
    }
    l->addStretch(1);
    sbExtras->verticalScrollBar()->setValue(scroll);
}

void TfrmQuorbit::renderRows(const OrderPanelView &v)
{
    // Rows are kept and renamed in place: a tap changes one quantity, so only
    // texts change and nothing is created, the list does not flicker and the
    // scroll position stays put.
    const int scroll = sbListaPedidos->verticalScrollBar()->value();
    auto *l = static_cast<QVBoxLayout *>(rowsBox->layout());
    const QString style = v.lunabela ? QStringLiteral("PedidoFrutasAddBtnStyle1") : QStringLiteral("Quorbit_Btn_Light2");
    // Surplus rows are dropped from the end; which line was removed does not matter, because the
    // loop below writes the remaining lines into the remaining widgets. Deleting the frame deletes
    // its keys and labels too.
    while (m_rowWidgets.size() > v.rows.size()) {
        RowWidgets r = m_rowWidgets.takeLast();
        l->removeWidget(r.frame);
        delete r.frame;
    }
    for (int i = 0; i < v.rows.size(); ++i) {
        const OrderRowView &rv = v.rows[i];
        const QString p = QString::number(rv.position);
        // i equals the number of widgets just when a row is missing. The new one is appended to
        // m_rowWidgets and inserted at the same index in the layout, before the stretch, so both
        // keep the same order.
        if (i == m_rowWidgets.size()) {
            RowWidgets r;
            auto *cf = new ui::ClickableFrame(rowsBox);
            r.frame = cf;
            r.frame->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
            r.frame->setFixedHeight(70);
            auto *h = new QHBoxLayout(r.frame);
            h->setContentsMargins(6, 10, 6, 10);
            h->setSpacing(6);
            r.x = button(r.frame, QString(), QStringLiteral("X"), 16, QLatin1String(ui::kDestructiveStyle), QSize(50, 50));
            r.x->setMaximumWidth(50);
            r.name = label(r.frame, QString(), QString(), 14);
            r.name->setWordWrap(true);
            // Name and quantity let the mouse through to the frame, so a tap on either counts as a
            // tap on the row.
            r.name->setAttribute(Qt::WA_TransparentForMouseEvents);
            ui::paintText(r.name, ui::themeColours(t.TemaAtual()).accentText);
            r.plus = button(r.frame, QString(), QStringLiteral("+"), 20, style, QSize(46, 50));
            r.plus->setMaximumWidth(46);
            r.qty = label(r.frame, QString(), QString(), 18);
            r.qty->setAlignment(Qt::AlignCenter);
            r.qty->setMinimumWidth(36);
            r.qty->setAttribute(Qt::WA_TransparentForMouseEvents);
            ui::paintText(r.qty, ui::themeColours(t.TemaAtual()).accentText);
            r.minus = button(r.frame, QString(), QStringLiteral("-"), 20, style, QSize(46, 50));
            r.minus->setMaximumWidth(46);
            h->addWidget(r.x);
            // The layout's spacing of 6 is part of the distance, so the delete key stands
            // kDestructiveGap away from the name.
            h->addSpacing(ui::kDestructiveGap - 6);
            h->addWidget(r.name, 1);
            h->addWidget(r.plus);
            h->addWidget(r.qty);
            h->addWidget(r.minus);
            ui::ClickableFrame *frame = cf;
            QPushButton *x = r.x, *plus = r.plus, *minus = r.minus;
            // The handlers read the object name at the moment of the tap and not at creation, as a
            // row is renamed when it takes over another line. They read it before tap(), because
            // the action may lead back to renderRows and rename or delete the row.
            connect(frame, &ui::ClickableFrame::clicked, this, [this, frame] {
                const QString n = frame->objectName();
                tap([this, n] { t.order().CarregarBatido(n); });
            });
            connect(x, &QPushButton::clicked, this, [this, x] {
                const QString n = x->objectName();
                tap([this, n] { t.order().btnPedidoRemoveTudo(n); });
            });
            connect(plus, &QPushButton::clicked, this, [this, plus] {
                const QString n = plus->objectName();
                tap([this, n] { t.order().btnPedidoAumentaqtd(n); });
            });
            connect(minus, &QPushButton::clicked, this, [this, minus] {
                const QString n = minus->objectName();
                tap([this, n] { t.order().btnPedidoDiminuiqtd(n); });
            });
            l->insertWidget(i, r.frame);
            m_rowWidgets.append(r);
        }
        RowWidgets &r = m_rowWidgets[i];
        // The names carry the position, which the order's methods get back on a tap: for position
        // 3 the frame is PanelBatido_3. A row made just now has an empty name and so is named here
        // as well.
        if (r.frame->objectName() != QStringLiteral("PanelBatido_") + p) {
            r.frame->setObjectName(QStringLiteral("PanelBatido_") + p);
            r.x->setObjectName(QStringLiteral("btnremovebatido_") + p);
            r.plus->setObjectName(QStringLiteral("btnsomabatido_") + p);
            r.minus->setObjectName(QStringLiteral("btndimibatido_") + p);
        }
        r.name->setText(rv.name);
        r.qty->setText(QString::number(rv.quantity));
        ui::setStyleClass(r.x, QLatin1String(ui::kDestructiveStyle));  // removes the whole line
        // Applied on each run, since rows kept from before a change of layout still have the other
        // key style.
        for (QPushButton *b : {r.plus, r.minus})
            ui::setStyleClass(b, style);
    }
    sbListaPedidos->verticalScrollBar()->setValue(scroll);
}

void TfrmQuorbit::renderPayments(const OrderPanelView &v)
{
    auto *l = static_cast<QVBoxLayout *>(paymentsBox->layout());
    clearLayout(l);
    const QString style = v.lunabela ? QStringLiteral("PedidoFrutasAddBtnStyle1") : QStringLiteral("Quorbit_Btn_Light2");
    for (const PaymentRowView &p : v.payments) {
        auto *b = button(paymentsBox, QStringLiteral("btnformapgto_%1").arg(p.index), p.caption, 16, style,
                         QSize(120, 50));
        b->setToolTip(QStringLiteral("Toque para remover"));
        // DeletaformaPagto receives this name, which holds the payment's index, for example
        // btnformapgto_2.
        const QString name = b->objectName();
        connect(b, &QPushButton::clicked, this, [this, name] { tap([this, name] { t.checkout().DeletaformaPagto(name); }); });
        l->addWidget(b);
    }
    l->addStretch(1);
}

namespace {
// Number of sales panels built in one go, on a rebuild and for each tap on Mostrar mais pedidos;
// also the largest number of new sales added without a rebuild.
constexpr int kHistoryPage = 40;
}

QWidget *TfrmQuorbit::historyPanel(const HistoryPanelView &hp)
{
    // In lunabela each line of a sale is a key that calls verhistoricoClick, elsewhere it is plain
    // text.
    const bool details = t.isLunabela();
    auto *panel = new QFrame(historyBox);
    panel->setObjectName(QStringLiteral("panelhist_%1").arg(hp.position));
    panel->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *reprint = button(panel, QStringLiteral("btnreimprimir_%1").arg(hp.position), QStringLiteral("🖨"), 14,
                           QStringLiteral("Quorbit_Btn_Rounded1"), QSize(44, 44));
    reprint->setMaximumSize(44, 44);
    // Copied out of hp, which is a reference to the caller's data and may be gone when a key is
    // tapped.
    const int position = hp.position;
    connect(reprint, &QPushButton::clicked, this,
            [this, position] { tap([this, position] { t.history().reimprimircupomclick(position); }); });
    top->addWidget(reprint);
    auto *title = label(panel, QString(), hp.title, 15);
    ui::paintText(title, ui::themeColours(t.TemaAtual()).accentText);
    top->addWidget(title, 1);
    v->addLayout(top);
    for (int i = 0; i < hp.lines.size(); ++i) {
        if (details) {
            // These names repeat from one panel to the next, as they hold the line number alone;
            // the handler therefore works with the captured position and i.
            auto *b = button(panel, QStringLiteral("btnverhistorico_%1").arg(i), hp.lines[i], 12,
                             QStringLiteral("QuorbitLink"), QSize(60, 44));
            connect(b, &QPushButton::clicked, this,
                    [this, position, i] { tap([this, position, i] { t.history().verhistoricoClick(position, i); }); });
            v->addWidget(b);
        } else {
            v->addWidget(label(panel, QString(), hp.lines[i], 12, false));
        }
    }
    v->addWidget(label(panel, QString(), hp.footer, 13));
    if (!hp.footer2.isEmpty())
        v->addWidget(label(panel, QString(), hp.footer2, 12, false));
    return panel;
}

void TfrmQuorbit::renderHistory()
{
    const History &h = t.history();
    const int n = h.count();
    auto *l = static_cast<QVBoxLayout *>(historyBox->layout());
    // Just the number of sales is compared, so a change inside a sale already shown does not
    // redraw its panel.
    if (n == m_historyCount)
        return;
    // Up to 40 new sales are added without touching the rest: going from 100 to 103 inserts panels
    // 100, 101 and 102 at index 0 in turn, so 102 ends on top. A negative m_historyCount or a
    // smaller n leads to the full rebuild.
    if (m_historyCount >= 0 && n > m_historyCount && n - m_historyCount <= kHistoryPage) {
        // New sales go on top; the panels already built stay.
        for (int p = m_historyCount; p < n; ++p)
            l->insertWidget(0, historyPanel(h.panel(p)));
        // Both counters grow by the same amount, so the number of older sales not yet shown stays
        // the same and showMoreHistory continues at the right place.
        m_historyShown += n - m_historyCount;
        m_historyCount = n;
        return;
    }
    // This also deletes the key for more sales, hence the pointer is reset; showMoreHistory would
    // otherwise work on a deleted widget. The stretch has to be back before that call, because
    // panels are inserted in front of it.
    clearLayout(l);
    m_historyMore = nullptr;
    m_historyCount = n;
    m_historyShown = 0;
    l->addStretch(1);
    showMoreHistory();
}

void TfrmQuorbit::showMoreHistory()
{
    const History &h = t.history();
    auto *l = static_cast<QVBoxLayout *>(historyBox->layout());
    // The old key goes first so that the new panels follow those already shown. deleteLater is
    // needed because this method can run from that key's own clicked signal.
    if (m_historyMore) {
        l->removeWidget(m_historyMore);
        m_historyMore->deleteLater();
        m_historyMore = nullptr;
    }
    // The newest sale not yet shown comes first: with 100 sales and 40 shown, newest is 100 - 1 -
    // 40 = 59 and oldest is 20. With no sales newest is -1, the loop does not run and the sum
    // below adds 0.
    const int newest = m_historyCount - 1 - m_historyShown;
    const int oldest = qMax(0, newest - kHistoryPage + 1);
    int at = l->count() - 1;  // before the stretch
    for (int p = newest; p >= oldest; --p)
        l->insertWidget(at++, historyPanel(h.panel(p)));
    m_historyShown += newest - oldest + 1;
    // The key comes back while older sales remain. at has moved past the new panels, so the key
    // stands under the last of them and above the stretch.
    if (m_historyShown < m_historyCount) {
        m_historyMore = button(historyBox, QStringLiteral("btnMaisPedidos"), QStringLiteral("Mostrar mais pedidos"), 13,
                               QStringLiteral("Quorbit_Btn_Light2"), QSize(120, 48));
        connect(m_historyMore, &QPushButton::clicked, this, [this] { showMoreHistory(); });
        l->insertWidget(at, m_historyMore);
    }
}
