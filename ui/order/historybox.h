#pragma once
// The last-orders box of the waiting page ("pUltimosPedidosBackground"): a
// panel per sale of the history, newest on top, each with its reprint key
// and, in the "lunabela" layout, its lines as keys that open the sale.
// It shows the newest sales a page at a time, so a year of history costs no
// more at start-up than a day; within a page, panels are built as the box
// scrolls towards them (start-up builds only those the box shows), and a
// sale's lines are read from the history file only for its panel.

#include <QFrame>

#include <functional>

class QPushButton;
class QScrollArea;

namespace quorbit {

class Context;
class History;
struct HistoryPanelView;

class HistoryBox : public QFrame {
    Q_OBJECT
public:
    HistoryBox(Context &context, History &history, QWidget *parent = nullptr);

    // Follows the history: new sales go on top, anything else rebuilds the box.
    void render();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *historyPanel(const HistoryPanelView &hp);
    void showMoreHistory();
    // Builds up to n more panels of the pages asked for; returns how many.
    int buildMore(int n);
    // Builds panels, one at a time, until they fill what the box shows.
    void fillView();

    Context &m_context;
    History &m_history;
    QWidget *historyBox = nullptr;
    int m_historyCount = -1;  // sales in the history when the box was last built
    int m_historyShown = 0;   // newest sales shown
    int m_pageLimit = 0;      // sales the pages asked for may show
    int m_builtHeight = 0;    // height of the panels built, with their spacing
    QScrollArea *m_scroll = nullptr;
    QPushButton *m_historyMore = nullptr;
};

}  // namespace quorbit
