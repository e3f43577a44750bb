/*
 * Draws the past sales as a column of panels, newest on top, and builds them as late as it can.
 * render compares the number of sales with the number last drawn and either adds the new ones on
 * top or starts over. Resizing and scrolling lead to fillView, which asks buildMore for one panel
 * at a time until the visible part is covered. buildMore stops at the page limit and puts a key
 * there, and showMoreHistory raises that limit. The counters of sales and shown panels must move
 * together, since the next sale to build is worked out from them.
 */
#include "ui/order/historybox.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include "core/context.h"
#include "pdv/history.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorbit {

using ui::label;

namespace {
// Used twice: as the number of sales one page holds, and as the most new sales render adds on top
// before it prefers a rebuild.
constexpr int kHistoryPage = 40;
constexpr int kBatch = 6;  // panels the "more" key builds at once: about one screenful
}

// Builds an empty box. Until the first render the count is -1 and the page limit 0, so a scroll or
// resize signal that reaches fillView early finds nothing to build.
HistoryBox::HistoryBox(Context &context, History &history, QWidget *parent)
    : QFrame(parent), m_context(context), m_history(history)
{
    auto *bg = this;
    bg->setObjectName(QStringLiteral("pUltimosPedidosBackground"));
    auto *bv = new QVBoxLayout(bg);
    bv->setContentsMargins(8, 8, 8, 8);
    historyBox = new QWidget;
    auto *hv = new QVBoxLayout(historyBox);
    hv->setContentsMargins(0, 0, 4, 0);
    hv->setSpacing(8);
    // This stretch stays the last item of the column: it pushes the panels up, and buildMore
    // inserts just before it.
    hv->addStretch(1);
    m_scroll = ui::scrollBox(this, QStringLiteral("sbUltimosPedidos"), historyBox);
    bv->addWidget(m_scroll, 1);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &HistoryBox::fillView);
    connect(bar, &QScrollBar::valueChanged, this, &HistoryBox::fillView);
    // A box that grows (the window shown, the page laid out) may show more.
    m_scroll->viewport()->installEventFilter(this);
}

// Only listens: the event goes on to the base class, so the viewport still handles its own resize.
bool HistoryBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fillView();
    return QFrame::eventFilter(watched, event);
}

void HistoryBox::fillView()
{
    // The panels built reach the bottom of what the box shows; once the
    // operator scrolls, a screenful below it as well. Each panel is built
    // (and its sale's lines read) only when it comes that close.
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int shown = m_scroll->viewport()->height();
    // With panels of 150 and a view of 600, an unscrolled box wants 600, or four panels; scrolled
    // to 300 it wants 300 + 600 + 600 = 1500, or ten. A result of 0 from buildMore ends the loop
    // when the page is full or the sales run out.
    const int wanted = bar->value() + shown + (bar->value() > 0 ? shown : 0);
    while (m_builtHeight < wanted)
        if (buildMore(1) == 0)
            break;
}

// Makes one panel as a child of historyBox; the caller puts it in the layout and adds its height.
QWidget *HistoryBox::historyPanel(const HistoryPanelView &hp)
{
    const bool details = m_context.isLunabela();
    auto *panel = new QFrame(historyBox);
    panel->setObjectName(QStringLiteral("panelhist_%1").arg(hp.position));
    panel->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    auto *reprint = ui::key(panel, QStringLiteral("btnreimprimir_%1").arg(hp.position), QStringLiteral("🖨"),
                            ui::pageKey(14, QStringLiteral("Quorbit_Btn_Rounded1"), QSize(44, 44)));
    reprint->setMaximumSize(44, 44);
    // Copied, because the handlers run long after hp is gone.
    const int position = hp.position;
    connect(reprint, &QPushButton::clicked, this,
            [this, position] { m_context.guarded([this, position] { m_history.reimprimircupomclick(position); }); });
    top->addWidget(reprint);
    auto *title = label(panel, QString(), hp.title, 15);
    ui::paintText(title, ui::themeColours(m_context.TemaAtual()).accentText);
    top->addWidget(title, 1);
    v->addLayout(top);
    for (int i = 0; i < hp.lines.size(); ++i) {
        if (details) {
            auto *b = ui::key(panel, QStringLiteral("btnverhistorico_%1").arg(i), hp.lines[i],
                              ui::pageKey(12, QStringLiteral("QuorbitLink"), QSize(60, 44)));
            connect(b, &QPushButton::clicked, this,
                    [this, position, i] { m_context.guarded([this, position, i] { m_history.verhistoricoClick(position, i); }); });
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

void HistoryBox::render()
{
    const History &h = m_history;
    const int n = h.count();
    auto *l = static_cast<QVBoxLayout *>(historyBox->layout());
    // The number of sales is the whole test; an equal count leaves the panels as they are.
    if (n == m_historyCount)
        return;
    // The first render has -1 and goes to the rebuild below, as does a shrunken history. Going
    // from 10 sales to 12 inserts 10 and then 11 at the top, so 11 ends up first.
    if (m_historyCount >= 0 && n > m_historyCount && n - m_historyCount <= kHistoryPage) {
        // New sales go on top; the panels already built stay.
        for (int p = m_historyCount; p < n; ++p) {
            QWidget *panel = historyPanel(h.panel(p));
            m_builtHeight += panel->sizeHint().height() + l->spacing();
            l->insertWidget(0, panel);
        }
        // Shown, limit and count grow by the same amount, so the next older sale stays the same.
        // With 100 sales and 10 shown it is 89; after two new ones, 102 - 1 - 12 is 89 again. The
        // new panels also use up nothing of the page.
        m_historyShown += n - m_historyCount;
        m_pageLimit += n - m_historyCount;
        m_historyCount = n;
        return;
    }
    // Clearing removes the "more" key and the stretch too, so the pointer is dropped and the
    // stretch put back before fillView builds anything.
    ui::clearLayout(l);
    m_historyMore = nullptr;
    m_historyCount = n;
    m_historyShown = 0;
    m_pageLimit = kHistoryPage;
    m_builtHeight = 0;
    l->addStretch(1);
    fillView();
}

void HistoryBox::showMoreHistory()
{
    auto *l = static_cast<QVBoxLayout *>(historyBox->layout());
    if (m_historyMore) {
        l->removeWidget(m_historyMore);
        // This runs inside the key's own click, so the key is deleted later, not at once. Dropping
        // the pointer is what lets buildMore work again.
        m_historyMore->deleteLater();
        m_historyMore = nullptr;
    }
    m_pageLimit = m_historyShown + kHistoryPage;
    buildMore(kBatch);
}

int HistoryBox::buildMore(int count)
{
    if (m_historyMore)
        return 0;  // the page is whole: the next waits for the key
    const History &h = m_history;
    auto *l = static_cast<QVBoxLayout *>(historyBox->layout());
    // Panels run from the newest sale downwards. With 100 sales, 10 shown, a limit of 40 and count
    // 6, newest is 89 and oldest 84. With 3 sales and none shown, oldest is held at 0. When all
    // are shown, newest falls below 0 and the loop does nothing.
    const int newest = m_historyCount - 1 - m_historyShown;
    const int oldest = qMax(0, newest - qMin(count, m_pageLimit - m_historyShown) + 1);
    int at = l->count() - 1;  // before the stretch
    for (int p = newest; p >= oldest; --p) {
        QWidget *panel = historyPanel(h.panel(p));
        // A panel not shown yet counts nothing in the layout: its own size does.
        m_builtHeight += panel->sizeHint().height() + l->spacing();
        l->insertWidget(at++, panel);
    }
    m_historyShown += qMax(0, newest - oldest + 1);
    // The key appears only when the page is full and older sales remain: after 40 panels it comes
    // with 41 sales, but not with 40.
    if (m_historyShown >= m_pageLimit && m_historyShown < m_historyCount) {
        m_historyMore = ui::key(historyBox, QStringLiteral("btnMaisPedidos"), QStringLiteral("Mostrar mais pedidos"),
                                ui::pageKey(13, QStringLiteral("Quorbit_Btn_Light2"), QSize(120, 48)));
        connect(m_historyMore, &QPushButton::clicked, this, [this] { showMoreHistory(); });
        l->insertWidget(at, m_historyMore);
    }
    return qMax(0, newest - oldest + 1);
}

}  // namespace quorbit
