/*
 * Shows a menu as cards of product keys, laid out in columns that fill the height and scroll
 * sideways when they are too wide. setMenu() creates the widgets once; relayout() then works out
 * spans, columns and key height from the current size and places everything by hand, and runs
 * again on a resize or when a group appears or goes. It leaves behind the column stride and page
 * length, which scrollPage() needs to stop at column edges. The hidden horizontal scroll bar holds
 * the position, and its signals keep the two arrow keys up to date.
 */
#include "ui/order/menuview.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariantAnimation>
#include <algorithm>
#include <climits>

namespace quorbit {

namespace {

// Keeps a key's caption readable at any width: on every resize the caption
// breaks into two lines when it no longer fits the key's room on one.
class KeyCaption : public QObject {
public:
    // Being a child of the key, the filter is deleted with it and needs no other owner.
    KeyCaption(QPushButton *b, const QString &caption) : QObject(b), m_caption(caption)
    {
        b->installEventFilter(this);
    }
    static int room(const QPushButton *b)
    {
        // Asks the style for the contents rectangle, so that borders and padding set by the style
        // are taken off the width.
        QStyleOptionButton opt;
        opt.initFrom(b);
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Polish || e->type() == QEvent::StyleChange
            || e->type() == QEvent::FontChange) {
            auto *b = static_cast<QPushButton *>(o);
            // A little short of the room: the key's size hint must never
            // ask for more than the key has.
            QString text = MenuView::wrapCaption(m_caption, b->fontMetrics(), room(b) - 4);
            text.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a caption's "&" is no shortcut
            // Setting the text only on a change spares the key needless updates of its size hint
            // and painting.
            if (text != b->text())
                b->setText(text);
        }
        // The event is only watched; the key must still handle it itself.
        return false;
    }

private:
    QString m_caption;
};

// A group's size in the plan: how many columns it spans, how many rows of
// keys it has and the height of everything but its keys.
struct Item {
    int span = 1;
    int rows = 0;
    int fixed = 0;  // padding and heading
    // One spacing per row: those between the rows plus the one between heading and keys. Three
    // rows of 46 with spacing 4 take 150 beside the fixed part. relayout() must give the frame
    // this same height.
    int height(int keyHeight, int spacing) const { return fixed + rows * (keyHeight + spacing); }
};

}  // namespace

MenuView::Metrics MenuView::fullMetrics()
{
    return Metrics{};
}

MenuView::Metrics MenuView::compactMetrics()
{
    // Starts from the defaults, so a field that is not set below has the same value as in
    // fullMetrics().
    Metrics c;
    c.keyPt = 11;
    c.headingPt = 11;
    c.keyMinHeight = 46;
    c.keyPrefHeight = 50;
    c.keyMaxHeight = 84;
    c.keyMinWidth = 104;
    c.padding = 6;
    c.spacing = 4;
    c.gap = 6;
    c.cueWidth = 44;
    return c;
}

MenuView::MenuView(const Metrics &metrics, const QString &scrollName, const QString &contentName, QWidget *parent)
    : QWidget(parent), m(metrics)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m.gap);
    auto cue = [&](const QString &name, const QString &arrow) {
        auto *b = ui::key(this, name, arrow, {.style = QStringLiteral("QuorbitButton1")});
        b->setFont(ui::antipasto(26));
        b->setFixedWidth(m.cueWidth);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    m_prev = cue(QStringLiteral("btnAnterior_") + scrollName, QStringLiteral("‹"));
    m_next = cue(QStringLiteral("btnProxima_") + scrollName, QStringLiteral("›"));
    m_prev->setToolTip(QStringLiteral("Voltar"));
    m_next->setToolTip(QStringLiteral("Mais"));

    m_area = new QScrollArea(this);
    m_area->setObjectName(scrollName);
    m_area->setFrameShape(QFrame::NoFrame);
    // relayout() sizes the content itself; a resizable area would stretch it to the view.
    m_area->setWidgetResizable(false);
    // The bars are only hidden: the horizontal one still holds the range and value that paging and
    // the arrows work with.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setMinimumWidth(0);
    m_content = new QWidget;
    m_content->setObjectName(contentName);
    m_area->setWidget(m_content);
    ui::enableTouchScrolling(m_area);

    h->addWidget(m_prev);
    h->addWidget(m_area, 1);
    h->addWidget(m_next);

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(400);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_area->horizontalScrollBar()->setValue(v.toInt()); });
    connect(m_prev, &QPushButton::clicked, this, [this] { scrollPage(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { scrollPage(1); });
    QScrollBar *bar = m_area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &MenuView::updateCues);
    connect(bar, &QScrollBar::rangeChanged, this, &MenuView::updateCues);
}

QPair<QString, QString> MenuView::groupNames(const QString &key, int index)
{
    static const QHash<QString, QPair<QString, QString>> names = {
        {QStringLiteral("breakfast"), {QStringLiteral("pCMenuManha"), QStringLiteral("sbMenu1")}},
        {QStringLiteral("premium"), {QStringLiteral("pCMenuPremium"), QStringLiteral("sbMenu2")}},
        {QStringLiteral("milkshakes"), {QStringLiteral("pCMenuMilkshake"), QStringLiteral("sbMenu3")}},
        {QStringLiteral("chocolate"), {QStringLiteral("pCMenuChocolate"), QStringLiteral("sbMenu3Chocolate")}},
        {QStringLiteral("singleFruit"), {QStringLiteral("pCMenuFrutaUnica"), QStringLiteral("sbMenu3FrutaUnica")}},
        {QStringLiteral("fruitMixes"), {QStringLiteral("pCMenuMix"), QStringLiteral("sbMenu4")}},
        {QStringLiteral("salads"), {QStringLiteral("pCMenuSalada"), QStringLiteral("sbMenu5")}},
        {QStringLiteral("functional"), {QStringLiteral("pCMenuFuncional"), QStringLiteral("sbMenu7")}},
        {QStringLiteral("others"), {QStringLiteral("pCMenuOutros"), QStringLiteral("sbMenu8")}},
        {QStringLiteral("coconut"), {QStringLiteral("pCMenuCoco"), QStringLiteral("sbMenu9")}},
        {QStringLiteral("middayPromotion"), {QStringLiteral("pCMenu1Promo1"), QStringLiteral("pCMenu1Promo1con")}},
        {QStringLiteral("waffles"), {QStringLiteral("pCMenu101"), QStringLiteral("ScrollBox1")}},
        {QStringLiteral("seasonal"), {QStringLiteral("pCMenuEstacao"), QStringLiteral("ScrollBox2")}},
        {QStringLiteral("coffees"), {QStringLiteral("pCMenuCafe"), QStringLiteral("ScrollBox3")}},
        {QStringLiteral("daySpecials"), {QStringLiteral("pCMenuEspeciais"), QStringLiteral("ScrollBox4")}},
        {QStringLiteral("seasonal2"), {QStringLiteral("pCMenuEstacao2"), QStringLiteral("ScrollBox5")}},
    };
    const auto it = names.constFind(key);
    if (it != names.constEnd())
        return *it;
    // An unlisted key is named by its place in the menu: index 2 gives "pCMenuGrupo3" and
    // "sbMenuGrupo3".
    return {QStringLiteral("pCMenuGrupo%1").arg(index + 1), QStringLiteral("sbMenuGrupo%1").arg(index + 1)};
}

// Shared by KeyCaption and keyNeededWidth(), so that the width is reckoned with the same line
// breaks the key will show.
QString MenuView::wrapCaption(const QString &text, const QFontMetrics &fm, int width)
{
    return ui::fitCaption(text, fm, width);
}

void MenuView::clear()
{
    // Stopped first, or a running animation would go on moving the bar over the emptied content.
    m_scroll->stop();
    for (Card &c : m_cards)
        delete c.frame;
    m_cards.clear();
    m_menu = Menu();
    m_built = false;
    m_content->resize(0, 0);
    m_prev->hide();
    m_next->hide();
}

void MenuView::setMenu(const Menu &menu)
{
    // An equal menu keeps its widgets and the groups' visibility. m_built lets the first menu
    // through even if it equals the empty default.
    if (m_built && menu == m_menu)
        return;
    clear();
    m_menu = menu;
    m_built = true;
    for (int i = 0; i < menu.groups.size(); ++i) {
        const MenuGroup &g = menu.groups[i];
        const auto [panel, scroll] = groupNames(g.key, i);
        Card c;
        c.key = g.key;
        c.frame = new QFrame(m_content);
        c.frame->setObjectName(panel);
        c.frame->setProperty("quorbitStyle", QStringLiteral("QuorbitCard"));
        c.heading = new QLabel(g.heading, c.frame);
        c.heading->setFont(ui::antipasto(m.headingPt));
        c.heading->setProperty("quorbitStyle", QStringLiteral("Heading"));
        c.heading->setWordWrap(true);
        c.box = new QScrollArea(c.frame);
        c.box->setObjectName(scroll);
        c.box->setFrameShape(QFrame::NoFrame);
        c.box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c.box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        c.box->setWidgetResizable(false);
        c.inner = new QWidget;
        c.inner->setObjectName(scroll + QStringLiteral("_conteudo"));
        c.box->setWidget(c.inner);
        for (const MenuButton &mb : g.buttons) {
            auto *b = new QPushButton(c.inner);
            b->setObjectName(mb.code);
            b->setProperty("quorbitStyle", QStringLiteral("QuorbitProduct"));
            b->setProperty("caption", mb.caption);
            b->setFont(ui::antipasto(m.keyPt));
            b->setText(QString(mb.caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
            b->setToolTip(mb.caption);
            b->setFocusPolicy(Qt::NoFocus);
            new KeyCaption(b, mb.caption);
            // An explicit hide is needed: without it the key would appear along with its parent.
            // Hidden keys exist under their code but stay out of c.keys, so they take no room and
            // relayout() never shows them.
            b->setVisible(!mb.hidden);
            if (!mb.hidden)
                c.keys.append(b);
            connect(b, &QPushButton::clicked, this,
                    [this, code = mb.code, caption = mb.caption] { Q_EMIT buttonClicked(code, caption); });
        }
        // A new menu starts with every group that has keys shown, so earlier setGroupVisible()
        // choices must be made again after it.
        c.shown = !c.keys.isEmpty();
        m_cards.append(c);
    }
    relayout();
}

void MenuView::setGroupVisible(const QString &key, bool visible)
{
    bool changed = false;
    for (Card &c : m_cards) {
        if (c.key != key)
            continue;
        // A group without visible keys stays hidden whatever is asked: relayout() divides by its
        // rows of keys and needs at least one.
        const bool shown = visible && !c.keys.isEmpty();
        changed |= shown != c.shown;
        c.shown = shown;
    }
    if (changed)
        relayout();
}

void MenuView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

int MenuView::keyNeededWidth() const
{
    const QFontMetrics fm(ui::antipasto(m.keyPt));
    int widest = 0;
    for (const Card &c : m_cards) {
        if (!c.shown)
            continue;
        for (const QPushButton *b : c.keys) {
            const QString caption = b->property("caption").toString();
            // The caption as the key will show it once broken in two lines.
            const QString wrapped = wrapCaption(caption, fm, 0);
            int w = 0;
            for (const QString &line : wrapped.split(QLatin1Char('\n')))
                w = std::max(w, fm.horizontalAdvance(line));
            widest = std::max(widest, w);
        }
    }
    // The key's border and padding (18), and a little air.
    return std::max(m.keyMinWidth, widest + 20);
}

void MenuView::relayout()
{
    // Holds indices into m_cards. Items and runs below count within this list, so a card is
    // reached through vis[i], not through i.
    QList<int> vis;
    for (int i = 0; i < m_cards.size(); ++i) {
        m_cards[i].frame->setVisible(m_cards[i].shown);
        if (m_cards[i].shown)
            vis << i;
    }
    // Measured on the whole widget, not on the scroll area, so showing or hiding the arrows does
    // not feed back into the plan.
    const int W = width(), H = height();
    if (vis.isEmpty() || W < 100 || H < 100) {
        m_content->resize(0, 0);
        m_prev->hide();
        m_next->hide();
        return;
    }

    const QFontMetrics hfm(ui::antipasto(m.headingPt));
    const QFontMetrics kfm(ui::antipasto(m.keyPt));
    // Room for two caption lines and 16 more: a line spacing of 16 gives 48, which overrides a
    // minimum of 46. The next two lines keep hmin <= hpref <= hmax.
    const int hmin = std::max(m.keyMinHeight, 2 * kfm.lineSpacing() + 16);
    const int hpref = std::max(m.keyPrefHeight, hmin);
    const int hmax = std::max(m.keyMaxHeight, hpref);
    const int pad = m.padding, s = m.spacing, gap = m.gap;
    const int colMin = keyNeededWidth() + 2 * pad;

    auto headingHeight = [&](const Card &c, int cardWidth) {
        return hfm.boundingRect(QRect(0, 0, std::max(10, cardWidth - 2 * pad), 10000), Qt::TextWordWrap,
                                c.heading->text())
            .height();
    };
    // Each group's plan at a column width: its span is the fewest columns
    // that hold its keys within the height at the least key height.
    auto items = [&](int colWidth) {
        const int keyHeight = hmin;
        QList<Item> out;
        for (int i : vis) {
            const Card &c = m_cards[i];
            const int n = int(c.keys.size());
            Item it;
            // Rows are rounded up: 10 keys make 10, 5 and 4 rows at spans 1, 2 and 3. If no span
            // fits the height, the last one tried stays, with all keys in one row.
            for (int span = 1; span <= n; ++span) {
                it.span = span;
                it.rows = (n + span - 1) / span;
                // Measured anew for each span, since a wider card may need fewer heading lines.
                it.fixed = 2 * pad + headingHeight(c, span * colWidth + (span - 1) * gap);
                if (it.height(keyHeight, s) <= H)
                    break;
            }
            out << it;
        }
        return out;
    };
    auto heightOf = [&](const QList<Item> &its, int from, int to, int keyHeight) {  // a column of items [from, to)
        // Starts one gap below zero because the loop adds a gap before the first card too.
        int h = -gap;
        for (int i = from; i < to; ++i)
            h += gap + its[i].height(keyHeight, s);
        return h;
    };
    // The fewest columns for the groups in order.
    auto columnsNeeded = [&](const QList<Item> &its, int keyHeight) {
        int cols = 0, cur = -1;
        for (const Item &it : its) {
            const int h = it.height(keyHeight, s);
            if (it.span > 1) {
                cols += it.span;
                cur = -1;
            } else if (cur >= 0 && cur + gap + h <= H) {
                cur += gap + h;
            } else {
                ++cols;
                cur = h;
            }
        }
        return cols;
    };
    auto fitsWidth = [&](int n) { return n * colMin + (n - 1) * gap <= W; };

    // A plan for a count of columns of a width: the cut of the groups, in
    // order, into that many columns whose tallest column is the lowest, the
    // key height that fills that column and the share of the area left empty.
    struct Plan {
        QList<Item> items;
        QList<QPair<int, int>> runs;  // groups [from, to) of each column (a wide group alone)
        int columns = 0, colWidth = 0, keyHeight = 0;
        double waste = 1.0;
        bool ok = false;
    };
    auto plan = [&](int columns, int colWidth) {
        Plan p;
        p.colWidth = colWidth;
        p.items = items(colWidth);
        const QList<Item> &its = p.items;
        const int n = int(its.size());
        int spans = 0;
        for (const Item &it : its)
            spans += it.span;
        const int INF = INT_MAX / 2;
        // best[i][j] is the lowest possible tallest column when the first i groups fill exactly j
        // columns, and cut[i][j] is where the last of those columns begins. INF marks a split that
        // cannot be made.
        QList<QList<int>> best(n + 1, QList<int>(spans + 1, INF)), cut(n + 1, QList<int>(spans + 1, -1));
        best[0][0] = 0;
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= spans; ++j) {
                const Item &last = its[i - 1];
                if (last.span > 1) {
                    if (j >= last.span && best[i - 1][j - last.span] < INF) {
                        best[i][j] = std::max(best[i - 1][j - last.span], last.height(hmin, s));
                        cut[i][j] = i - 1;
                    }
                    continue;
                }
                // Tries every start k for the last column. With heights 300, 200 and 250, gap 6
                // and H 600, two columns cost 506 when cut before the third group and 456 when cut
                // before the second, so the cut is 1.
                for (int k = i - 1; k >= 0 && its[k].span == 1; --k) {
                    const int h = heightOf(its, k, i, hmin);
                    // Going further back only makes the column taller, so the search can stop. A
                    // single card is let through even when too tall, or its group could have no
                    // place at all.
                    if (h > H && k < i - 1)
                        break;
                    if (best[k][j - 1] >= INF)
                        continue;
                    const int v = std::max(best[k][j - 1], h);
                    if (v < best[i][j]) {
                        best[i][j] = v;
                        cut[i][j] = k;
                    }
                }
            }
        }
        columns = std::clamp(columns, 1, spans);
        // Some counts cannot be met, such as one column for a group of span 2, so the count rises
        // to the next that can. Callers must therefore read p.columns rather than the count they
        // asked for.
        while (columns < spans && best[n][columns] >= INF)
            ++columns;
        if (best[n][columns] >= INF)
            return p;
        p.columns = columns;
        // Follows the cuts back from the last group, so each run is put in front to restore the
        // order. The example above gives {1, 3}, then {0, 1}. A wide group uses up as many columns
        // as it spans.
        for (int i = n, j = columns; i > 0;) {
            const int k = cut[i][j];
            p.runs.prepend({k, i});
            j -= its[i - 1].span > 1 ? its[i - 1].span : 1;
            i = k;
        }
        p.keyHeight = hmax;
        for (const auto &[from, to] : p.runs) {
            int fixed = -gap, rows = 0;
            for (int i = from; i < to; ++i) {
                fixed += gap + its[i].fixed;
                rows += its[i].rows;
            }
            // Solves fixed + rows * (key + s) <= H for the key: with H 600, fixed 60, 9 rows and s
            // 4 it is 540 / 9 - 4 = 56. The tightest column decides for all, and rounding down
            // keeps it within H.
            p.keyHeight = std::min(p.keyHeight, (H - fixed) / rows - s);
        }
        double empty = 0;
        for (const auto &[from, to] : p.runs) {
            const int span = its[to - 1].span;
            empty += double(H - heightOf(its, from, to, p.keyHeight)) * span;
        }
        // Column widths are equal and cancel out. With H 600 and two columns filled to 600 and
        // 450, the waste is 150 / 1200 = 0.125.
        p.waste = empty / (double(H) * columns);
        p.ok = true;
        return p;
    };

    // The count of columns: the one that leaves the least of the area empty,
    // among those that fit the width; when none fits, the menu scrolls, and
    // the count that needs the fewest pages.
    const int nMin = columnsNeeded(items(colMin), hmin);
    const int nPref = std::max(nMin, columnsNeeded(items(colMin), hpref));
    const bool scrolling = !fitsWidth(nMin);
    int perPage = 0;
    Plan chosen;
    auto better = [&](const Plan &p, int pages, int bestPages) {
        if (!p.ok || p.keyHeight < hmin)
            return false;
        if (!chosen.ok)
            return true;
        if (pages != bestPages)
            return pages < bestPages;
        // The margin keeps the earlier plan on a near tie, and as the loops count upwards that is
        // the one asked for with fewer columns.
        return p.waste < chosen.waste - 0.01;
    };
    if (!scrolling) {
        for (int cols = nMin; fitsWidth(cols) && cols <= nMin + 4; ++cols) {
            // The columns share the whole width: 1000 with gap 6 and 4 columns gives (1000 - 18) /
            // 4 = 245 each.
            const Plan p = plan(cols, (W - (cols - 1) * gap) / cols);
            if (better(p, 1, 1))
                chosen = p;
        }
    } else {
        const int view = W - 2 * (m.cueWidth + gap);
        // Adding one gap to the view evens out the gap the last column lacks. A view of 700,
        // colMin 128 and gap 6 give 706 / 134 = 5 columns, widened on the next line to (700 - 24)
        // / 5 = 135.
        perPage = std::max(1, (view + gap) / (colMin + gap));
        const int colWidth = (view - (perPage - 1) * gap) / perPage;
        int bestPages = INT_MAX;
        for (int cols = nMin; cols <= nPref + 1; ++cols) {
            const Plan p = plan(cols, colWidth);
            // Rounded up: 7 columns at 5 per page are 2 pages.
            const int pages = (p.columns + perPage - 1) / std::max(1, perPage);
            if (better(p, pages, bestPages)) {
                chosen = p;
                bestPages = pages;
            }
        }
    }
    if (!chosen.ok)  // not even the least keys fit: the fewest columns, keys as they come
        chosen = plan(nMin, scrolling ? colMin : (W - (nMin - 1) * gap) / std::max(1, nMin));
    if (!scrolling)
        perPage = chosen.columns;
    const QList<Item> &its = chosen.items;
    const QList<QPair<int, int>> &runs = chosen.runs;
    const int colWidth = chosen.colWidth;
    // The fallback plan can yield a height of zero or less, which no key may be given.
    const int keyHeight = std::max(1, chosen.keyHeight);

    // Places the cards.
    int x = 0;
    for (const auto &[from, to] : runs) {
        int y = 0, advance = 1;
        for (int i = from; i < to; ++i) {
            Card &c = m_cards[vis[i]];
            const Item &it = its[i];
            advance = it.span;
            const int cardW = it.span * colWidth + (it.span - 1) * gap;
            // Undoes the sum in items(), so the heading gets just the height that was measured for
            // this span.
            const int headH = it.fixed - 2 * pad;
            const int keysH = it.rows * (keyHeight + s) - s;
            c.frame->setGeometry(x, y, cardW, it.fixed + s + keysH);
            c.heading->setGeometry(pad, pad, cardW - 2 * pad, headH);
            c.box->setGeometry(pad, pad + headH + s, cardW - 2 * pad, keysH);
            // The same size as the box around it, so the inner area has nothing to scroll.
            c.inner->resize(cardW - 2 * pad, keysH);
            const int keyW = (cardW - 2 * pad - (it.span - 1) * s) / it.span;
            // Keys run along the rows: at span 2, key 3 is in the second column of the second row.
            for (int k = 0; k < c.keys.size(); ++k)
                c.keys[k]->setGeometry((k % it.span) * (keyW + s), (k / it.span) * (keyHeight + s), keyW,
                                       keyHeight);
            // Widgets added to a parent that is already on screen stay hidden until they are
            // shown.
            c.heading->show();
            c.box->show();
            c.inner->show();
            for (QPushButton *b : c.keys)
                b->show();
            y += it.fixed + s + keysH + gap;
        }
        // Moves on by whole strides, so each run starts at a multiple of m_stride; scrollPage()
        // counts on this.
        x += advance * colWidth + advance * gap;
    }
    const int contentW = std::max(0, x - gap);
    m_content->resize(contentW, H);
    m_stride = colWidth + gap;
    m_page = perPage * m_stride;
    m_prev->setVisible(scrolling);
    m_next->setVisible(scrolling);
    updateCues();
}

void MenuView::updateCues()
{
    QScrollBar *bar = m_area->horizontalScrollBar();
    m_prev->setEnabled(bar->value() > bar->minimum());
    m_next->setEnabled(bar->value() < bar->maximum());
}

void MenuView::scrollPage(int direction)
{
    QScrollBar *bar = m_area->horizontalScrollBar();
    // No layout has been made yet, and the stride is a divisor below.
    if (m_stride <= 0)
        return;
    // Pages start at a column's left edge, so a page shows whole columns.
    const int from = m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt() : bar->value();
    // Rounds to the nearest column edge, as a drag or the clamp at the end can leave the bar
    // between two. At stride 141 a value of 300 gives column 2, that is 282.
    const int column = (from + m_stride / 2) / m_stride;
    const int target = std::clamp(column * m_stride + direction * m_page, bar->minimum(), bar->maximum());
    m_scroll->stop();
    if (!m_animations) {
        bar->setValue(target);
        return;
    }
    // Set again each time, because scrollToEdge() leaves a longer duration on the shared
    // animation.
    m_scroll->setDuration(400);
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void MenuView::scrollToEdge(bool toEnd, bool animated)
{
    QScrollBar *bar = m_area->horizontalScrollBar();
    // Taken from the range at the time of the call: a later relayout() does not move the goal, so
    // the cards should be laid out first.
    const int target = toEnd ? bar->maximum() : bar->minimum();
    m_scroll->stop();
    if (!animated || !m_animations) {
        bar->setValue(target);
        return;
    }
    m_scroll->setDuration(600);
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

}  // namespace quorbit
