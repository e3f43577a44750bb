#pragma once
// A bar chart drawn with QPainter: one series of bars, one per category, a
// value axis with round ticks and grid lines. Bars stand on the bottom edge
// (Qt::Vertical, categories named below them) or run from the left edge
// (Qt::Horizontal, the first category on top).

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace quorbit::ui {

// The value axis: from 0 to `top` in `ticks` equal steps of a round size
// (1, 2, 2.5 or 5 times a power of ten; whole numbers when `whole`), `top`
// at least `max`. A non-positive max gives the axis 0 to 1.
struct ValueAxis {
    double top = 1;
    double step = 1;
    int ticks = 2;
};
ValueAxis niceAxis(double max, int ticks, bool whole);

class BarChart : public QWidget {
    Q_OBJECT
public:
    explicit BarChart(Qt::Orientation bars, QWidget *parent = nullptr);

    // Replaces the bars; values beyond the categories are ignored.
    void setBars(const QStringList &categories, const QList<double> &values);
    QStringList categories() const { return m_categories; }
    QList<double> values() const { return m_values; }

    void setBarColor(const QColor &c);
    void setTextColor(const QColor &c);
    void setGridColor(const QColor &c);
    // Share of a category's slot the bar takes (0 to 1).
    void setBarWidth(double share);
    void setCategoryLabelsVisible(bool on);
    // The value written past the end of each bar that is not zero.
    void setValueLabelsVisible(bool on);
    // Headroom above the largest bar, as a factor of it (1.2 = 20 %).
    void setHeadroom(double factor);
    // Whole-number ticks (counts) rather than amounts.
    void setWholeValues(bool on);
    void setTickCount(int ticks);

    // The axis the last paint would use.
    ValueAxis axis() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString valueText(double v) const;

    Qt::Orientation m_orientation;
    QStringList m_categories;
    QList<double> m_values;
    QColor m_bar{0xE3, 0x21, 0x55}, m_text{Qt::white}, m_grid{Qt::darkGray};
    double m_barWidth = 0.7, m_headroom = 1.0;
    bool m_categoryLabels = true, m_valueLabels = false, m_whole = false;
    int m_ticks = 4;
};

}  // namespace quorbit::ui
