/*
 * Paints one series of bars against an axis that starts at zero and has round steps. The setters
 * store their value and ask for a repaint; nothing about the layout is cached, so paintEvent works
 * out axis, text widths and plot area each time. The axis comes from niceAxis, fed with the
 * largest value times the headroom, and both orientations scale their bars and grid lines by it.
 */
#include "ui/kit/barchart.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorbit::ui {

// Takes the smallest round step whose ticks - 1 intervals reach max, then drops the intervals not
// needed. For max 37 and 4 ticks, raw is 12.3 and magnitude 10; 10 * 3 falls short, 20 * 3
// suffices, and two steps give top 40 with 3 ticks. The tick count includes zero and can thus be
// lower than asked.
ValueAxis niceAxis(double max, int ticks, bool whole)
{
    ticks = std::max(ticks, 2);
    // Written as a negation so that NaN is caught too; log10 below needs a positive number.
    if (!(max > 0))
        max = 1;
    const double raw = max / (ticks - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double s = m * magnitude;
        // For max 7 and 4 ticks, 2.5 would do, but whole values skip it and take 5, which gives
        // top 10.
        if (whole && s != std::floor(s))
            continue;
        if (s * (ticks - 1) >= max * (1 - 1e-12)) {
            step = s;
            break;
        }
    }
    // Tiny maxima can leave a step below 1 when no candidate was whole.
    if (whole)
        step = std::max(1.0, step);
    ValueAxis a;
    a.step = step;
    // The small tolerance keeps a rounding error in the division from adding an empty step at the
    // top.
    const int steps = std::max(1, int(std::ceil(max / step - 1e-9)));
    a.top = steps * step;
    a.ticks = steps + 1;
    return a;
}

BarChart::BarChart(Qt::Orientation bars, QWidget *parent) : QWidget(parent), m_orientation(bars)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BarChart::setBars(const QStringList &categories, const QList<double> &values)
{
    m_categories = categories;
    // Cut or padded with zeros to the number of categories, because paintEvent indexes both lists
    // with the same counter.
    m_values = values.mid(0, categories.size());
    while (m_values.size() < m_categories.size())
        m_values << 0;
    update();
}

void BarChart::setBarColor(const QColor &c) { m_bar = c; update(); }
void BarChart::setTextColor(const QColor &c) { m_text = c; update(); }
void BarChart::setGridColor(const QColor &c) { m_grid = c; update(); }
void BarChart::setBarWidth(double share) { m_barWidth = std::clamp(share, 0.05, 1.0); update(); }
void BarChart::setCategoryLabelsVisible(bool on) { m_categoryLabels = on; update(); }
void BarChart::setValueLabelsVisible(bool on) { m_valueLabels = on; update(); }
// A factor below 1 could put the axis top under the largest bar, so it is raised to 1.
void BarChart::setHeadroom(double factor) { m_headroom = std::max(1.0, factor); update(); }
void BarChart::setWholeValues(bool on) { m_whole = on; update(); }
void BarChart::setTickCount(int ticks) { m_ticks = ticks; update(); }

ValueAxis BarChart::axis() const
{
    // Starting at zero means negative values never lower the axis; with no bars niceAxis gets 0
    // and falls back to a top of 1.
    double max = 0;
    for (double v : m_values)
        max = std::max(max, v);
    return niceAxis(max * m_headroom, m_ticks, m_whole);
}

QString BarChart::valueText(double v) const
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Whole values lose their decimals, others get one: 20 is "20" and 7.5 is "7,5".
    const bool round = std::abs(v - std::round(v)) < 1e-9;
    return brazil.toString(v, 'f', round ? 0 : 1);
}

void BarChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QFontMetrics fm(font());
    const ValueAxis ax = axis();
    const int n = int(m_categories.size());
    const QRect area = rect().adjusted(2, 2, -2, -2);

    // The widest tick text is measured first, since it decides where the vertical chart's plot
    // area begins.
    int tickWidth = 0;
    for (int i = 0; i < ax.ticks; ++i)
        tickWidth = std::max(tickWidth, fm.horizontalAdvance(valueText(i * ax.step)));
    int categoryWidth = 0;
    for (const QString &c : m_categories)
        categoryWidth = std::max(categoryWidth, fm.horizontalAdvance(c));
    // Clamped, so a negative value draws a bar of no length instead of one outside the plot.
    const auto share = [&](double v) { return std::clamp(v / ax.top, 0.0, 1.0); };

    if (m_orientation == Qt::Vertical) {
        // The top tick's text is centred on its grid line and needs half a line above it; value
        // labels need a full one.
        const int top = m_valueLabels ? fm.height() + 2 : fm.height() / 2;
        const int bottom = m_categoryLabels ? fm.height() + 4 : 2;
        const QRectF plot = QRectF(area).adjusted(tickWidth + 6, top, 0, -bottom);
        if (plot.width() <= 0 || plot.height() <= 0)
            return;
        for (int i = 0; i < ax.ticks; ++i) {
            const double y = plot.bottom() - share(i * ax.step) * plot.height();
            p.setPen(m_grid);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(m_text);
            p.drawText(QRectF(area.left(), y - fm.height() / 2.0, tickWidth, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, valueText(i * ax.step));
        }
        // The empty axis stays on screen, and the division by n below is avoided.
        if (n == 0)
            return;
        const double slot = plot.width() / n;
        // Names too wide for their slot are written every so many bars.
        const int every = std::max(1, int(std::ceil((categoryWidth + 4) / slot)));
        for (int i = 0; i < n; ++i) {
            const double x = plot.left() + i * slot;
            const double h = share(m_values[i]) * plot.height();
            // Centred in its slot: a width of 0.7 leaves 0.15 of the slot free on each side.
            const QRectF bar(x + slot * (1 - m_barWidth) / 2, plot.bottom() - h, slot * m_barWidth, h);
            p.fillRect(bar, m_bar);
            p.setPen(m_text);
            // With names up to 60 px and slots of 25 px, every is ceil(64 / 25) = 3, so bars 0, 3
            // and 6 are named. The text box spans three slots, centred on the bar.
            if (m_categoryLabels && i % every == 0)
                p.drawText(QRectF(x - slot, plot.bottom() + 2, 3 * slot, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                           m_categories[i]);
            if (m_valueLabels && m_values[i] != 0)
                p.drawText(QRectF(x - slot, bar.top() - fm.height() - 1, 3 * slot, fm.height()),
                           Qt::AlignHCenter | Qt::AlignBottom, valueText(m_values[i]));
        }
        return;
    }

    const int left = m_categoryLabels ? categoryWidth + 6 : 0;
    // The top value's text is centred on the right edge of the plot, so half its width is kept
    // free there.
    const int lastTick = fm.horizontalAdvance(valueText(ax.top));
    const QRectF plot = QRectF(area).adjusted(left, 0, -(lastTick / 2 + 1), -(fm.height() + 4));
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    for (int i = 0; i < ax.ticks; ++i) {
        const double x = plot.left() + share(i * ax.step) * plot.width();
        p.setPen(m_grid);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(m_text);
        const QString t = valueText(i * ax.step);
        const double w = fm.horizontalAdvance(t);
        // Centring would push the text of zero past the left border when there are no category
        // names, hence the lower bound.
        p.drawText(QRectF(std::max<double>(area.left(), x - w / 2), plot.bottom() + 2, w + 2, fm.height()),
                   Qt::AlignLeft | Qt::AlignTop, t);
    }
    if (n == 0)
        return;
    const double slot = plot.height() / n;
    for (int i = 0; i < n; ++i) {
        const double y = plot.top() + i * slot;
        const double w = share(m_values[i]) * plot.width();
        const QRectF bar(plot.left(), y + slot * (1 - m_barWidth) / 2, w, slot * m_barWidth);
        p.fillRect(bar, m_bar);
        p.setPen(m_text);
        if (m_categoryLabels)
            p.drawText(QRectF(area.left(), y, categoryWidth, slot), Qt::AlignRight | Qt::AlignVCenter,
                       m_categories[i]);
        if (m_valueLabels && m_values[i] != 0)
            p.drawText(QRectF(bar.right() + 3, y, plot.right() - bar.right(), slot), Qt::AlignLeft | Qt::AlignVCenter,
                       valueText(m_values[i]));
    }
}

}  // namespace quorbit::ui
