#pragma once
// TfrmPreparo: the preparation screen of the blender staff. Cards of the
// open orders, oldest first, in balanced columns that fill the screen; a
// band across the top when the journal cannot be read. A keyboard works as
// a bump bar: a digit chooses the card at that position (0 the tenth),
// Enter marks it ready (the oldest when none is chosen), Backspace brings
// back the last ready order.

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace quorbit {

class Kitchen;

namespace preparo {

class OrderCard;
class ReadyList;

class PreparoWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreparoWindow(Kitchen &kitchen, QWidget *parent = nullptr);

    // Reads the kitchen's state into the cards (on every change).
    void rebuild();
    QString chosen() const { return m_chosen; }

Q_SIGNALS:
    // A card was painted for the first time (the latency benchmark listens).
    void cardPainted(int numero);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutCards();
    void tick();
    void choose(int pos);
    void showReadyList();
    void showNotices();

    Kitchen &m_kitchen;
    QLabel *m_band = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_clockLabel = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_more = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_lastReadyButton = nullptr;
    QWidget *m_area = nullptr;
    QTimer *m_clock = nullptr;
    QList<OrderCard *> m_order;            // oldest first
    QHash<QString, OrderCard *> m_cards;   // by order key
    QString m_chosen;
    QPointer<ReadyList> m_readyList;
};

}  // namespace preparo

}  // namespace quorbit
