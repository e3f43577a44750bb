/*
 * Builds the sales page in one of two layouts and passes its taps on to the order and the main
 * keys. The full layout stacks the menu, a bar of class prices and the bottom bar; the reduced one
 * replaces the prices with an idle area that shares the menu's place. The constructor creates all
 * the widgets, and the setters later write clock, status and prices into them. Prices find their
 * labels by object name, so the names given while building and those looked up in setPrices must
 * agree.
 */
#include "ui/order/productpage.h"
#include "ui/order/menuview.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include "core/numbers.h"
#include "core/context.h"
#include "terminal/classprices.h"
#include "terminal/mainkeys.h"
#include "order/order.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorbit {

using ui::card;
using ui::label;

// The layout is fixed here for the life of the page. It decides the object names, whether the
// price bar or the idle area is built, and when the menu is filled.
ProductPage::ProductPage(Context &context, Order &order, MainKeys &keys, Layout layout, QWidget *parent)
    : QWidget(parent), m_context(context), m_order(order), m_keys(keys)
{
    const bool reduced = layout == Layout::Reduced;
    auto *page = this;
    page->setObjectName(reduced ? QStringLiteral("tabProdutos") : QStringLiteral("tabPrincipal"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    // With a Cardapio.txt the bar's menu stands on the reduced page; without
    // one the area only says that the till is ready.
    m_menuView = reduced ? new MenuView(MenuView::compactMetrics(), QStringLiteral("sbProdutos"),
                                        QStringLiteral("pProdutosGrupos"), page)
                         : new MenuView(MenuView::fullMetrics(), QStringLiteral("sbPrincipal"),
                                        QStringLiteral("pMenuGrupos"), page);
    connect(m_menuView, &MenuView::buttonClicked, this, [this](const QString &code, const QString &caption) {
        // Code and caption are copied into both lambdas, since the signal's references need not
        // outlive the emission.
        m_context.guarded([this, code, caption] { m_order.menuButtonClicked(code, caption); });
    });
    // The reduced page starts with the menu hidden and the idle area showing, until showMenuOrIdle
    // chooses between them. The full page loads its menu at once.
    if (reduced)
        m_menuView->hide();
    else
        m_menuView->setMenu(m_context.screenMenu());
    // The menu keeps a key's distance from the order panel at its right,
    // whose rows start with the delete key.
    auto *menuRow = new QHBoxLayout;
    menuRow->setContentsMargins(0, 0, 16, 0);
    menuRow->addWidget(m_menuView);
    // The menu row and the idle area both have stretch 1, but showMenuOrIdle leaves only one of
    // them visible, so that one gets all the spare height.
    v->addLayout(menuRow, 1);
    if (reduced) {
        auto *area = card(page, QStringLiteral("pProdutos"));
        m_reducedIdle = area;
        auto *av = new QVBoxLayout(area);
        av->addStretch(1);
        auto *pic = new QLabel(area);
        pic->setObjectName(QStringLiteral("Image1"));
        pic->setPixmap(ui::glyphPicture(QStringLiteral("🥤"), 120));
        pic->setAlignment(Qt::AlignCenter);
        av->addWidget(pic);
        auto *hint = label(area, QStringLiteral("Label34"), QStringLiteral("Caixa pronto para vender"), 20);
        hint->setAlignment(Qt::AlignCenter);
        hint->setProperty("quorbitStyle", QStringLiteral("Muted"));
        av->addWidget(hint);
        av->addStretch(1);
        v->addWidget(area, 1);
    } else {
        QScrollArea *info = ui::scrollBox(this, QStringLiteral("sbInfo"), buildInfoBar(), Qt::Horizontal);
        // The bar can still be wider than the page; it scrolls without showing a scroll bar, which
        // would take height from the fixed 52.
        info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        info->setFixedHeight(52);
        // Without this the contents of the bar could hold the page wider than the space left
        // beside the order panel.
        info->setMinimumWidth(0);
        v->addWidget(info);
    }
    v->addWidget(buildBottomBar(reduced));
}

// Builds the price bar from a table with one entry per class, in the order of the class numbers
// that setPrices uses. The m and g names are the keys by which setPrices finds the labels again,
// so a rename has to be made in both tables.
QWidget *ProductPage::buildInfoBar()
{
    auto *bar = card(this, QStringLiteral("pCInfo"), QStringLiteral("QuorbitBar"));
    bar->setFixedHeight(52);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(14, 2, 14, 2);
    h->setSpacing(12);
    struct Info {
        const char *panel, *title, *m, *g;
    };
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
        // The titles need fromUtf8 because "Da Manhã" has a letter outside ASCII; the object names
        // are plain ASCII, so QLatin1String is enough for them.
        auto *title = label(p, QString(), QString::fromUtf8(i.title), 11);
        title->setProperty("quorbitStyle", QStringLiteral("Heading"));
        pv->addWidget(title);
        auto *ph = new QHBoxLayout;
        ph->setSpacing(5);
        // Pairs each size letter with its label's name, so "Funcionais" gets M with "Label5" and G
        // with "Label1". The prices read "R$ --" until setPrices writes them.
        for (const auto &[size, name] : {std::pair{"M", i.m}, std::pair{"G", i.g}}) {
            auto *s = label(p, QString(), QLatin1String(size), 10);
            s->setProperty("quorbitStyle", QStringLiteral("Muted"));
            ph->addWidget(s);
            ph->addWidget(label(p, QLatin1String(name), QStringLiteral("R$ --"), 12));
        }
        ph->addStretch(1);
        pv->addLayout(ph);
        // Equal stretch shares the spare width evenly between the classes.
        h->addWidget(p, 1);
    }
    return bar;
}

// Both layouts use this bar with the same keys and handlers; only the object names differ. It also
// sets m_clock and m_status, so it must run before setClock or setStatus is called.
QWidget *ProductPage::buildBottomBar(bool reduced)
{
    auto *bar = card(this, reduced ? QStringLiteral("pBottomProdutos") : QStringLiteral("pBottom"),
                     QStringLiteral("QuorbitBar"));
    bar->setFixedHeight(68);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 6, 14, 6);
    h->setSpacing(12);
    auto *menu = ui::key(bar, reduced ? QStringLiteral("Button3") : QStringLiteral("btnMenu"), QStringLiteral("MENU"),
                         ui::pageKey(18, QStringLiteral("QuorbitButton1"), QSize(170, 56)));
    connect(menu, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_keys.btnMenuClick(); }); });
    h->addWidget(menu);
    auto *clock = new ui::FittingLabel(reduced ? QStringLiteral("Label32") : QStringLiteral("lbl_hora"), 16, bar);
    clock->setAlignment(Qt::AlignCenter);
    // With the Ignored policy the text's own width has no say in the layout: the clock takes what
    // the menu key and the status leave, and a longer text can't push them aside.
    clock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    clock->setMinimumWidth(0);
    h->addWidget(clock, 1);
    auto *status = new ui::ClickableLabel(QStringLiteral("STATUS SERVIÇO"), bar);
    status->setObjectName(reduced ? QStringLiteral("Label33") : QStringLiteral("lblStatusSefaz"));
    status->setFont(ui::antipasto(13));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the tap area taller than the line of text, within the 56 that the bar's margins leave.
    status->setMinimumHeight(48);
    status->setCursor(Qt::PointingHandCursor);
    connect(status, &ui::ClickableLabel::clicked, this, [this] { m_context.guarded([this] { m_keys.lblStatusSefazClick(); }); });
    h->addWidget(status);
    m_clock = clock;
    m_status = status;
    return bar;
}

// Call this after the reduced page's menu has been filled or emptied, as nothing here reacts to
// such a change by itself. Exactly one of the two areas is then shown. On the full page there is
// no idle area, so the call does nothing and the menu stays visible even when empty.
void ProductPage::showMenuOrIdle()
{
    if (!m_reducedIdle)
        return;
    m_menuView->setVisible(!m_menuView->isEmpty());
    m_reducedIdle->setVisible(m_menuView->isEmpty());
}

void ProductPage::setClock(const QString &text)
{
    m_clock->setFittedText(text);
}

// The text is stored even when the label is hidden.
void ProductPage::setStatus(const QString &text, bool visible)
{
    m_status->setText(text);
    m_status->setVisible(visible);
}

// Writes only the classes in the list; the others keep the text they had. On the reduced page none
// of these labels exist, so each lookup gives null and nothing is written.
void ProductPage::setPrices(const QList<ClassPrices> &prices)
{
    // The medium and large price labels of classes 1 to 4 on the information bar.
    static const char *const priceLabels[5][2] = {{nullptr, nullptr},
                                                  {"lblMixdeFrutasValor1", "Label2"},
                                                  {"Label5", "Label1"},
                                                  {"Label13", "Label11"},
                                                  {"Label17", "Label15"}};
    // The class number is the row index, with row 0 only filling the place before class 1, so
    // classes must lie between 1 and 4. For class 3 the medium price goes to "Label13" and the
    // large one to "Label11".
    for (const ClassPrices &p : prices) {
        // findChild also searches nested widgets, which it must, as the labels sit deep inside the
        // scroll box. It returns a single match, so these names have to stay unique within the
        // page.
        if (auto *l = findChild<QLabel *>(QLatin1String(priceLabels[p.classe][0])))
            l->setText(QStringLiteral("R$ ") + FormatMoney(p.precoM));
        if (auto *l = findChild<QLabel *>(QLatin1String(priceLabels[p.classe][1])))
            l->setText(QStringLiteral("R$ ") + FormatMoney(p.precoG));
    }
}

}  // namespace quorbit
