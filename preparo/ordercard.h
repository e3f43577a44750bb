#pragma once
// One order on the preparation screen: the number large (and, small beside
// it, the counter that sold it when several share the screen), the time
// since the sale, the customer, one label per unit (a tap crosses it off), and the
// ready key. The header and "Pronto" mark the whole order ready.

#include "kitchen/kitchen.h"

#include <QFrame>
#include <QLabel>
#include <QList>

class QPushButton;
class QVBoxLayout;

namespace quorbit::preparo {

// A label that reports a tap.
class TapLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// An area (the card's header) that reports a tap.
class TapArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class OrderCard : public QFrame {
    Q_OBJECT
public:
    explicit OrderCard(const KitchenCard &card, QWidget *parent = nullptr);

    void setCard(const KitchenCard &card, int pos, bool chosen);
    // Only the time and the border (the one-second tick).
    void tick(qint64 seconds, Ageing age);
    const QString &key() const { return m_card.order.key; }
    int numero() const { return m_card.order.numero; }
    static QString elapsedText(qint64 seconds);

Q_SIGNALS:
    void readyRequested(const QString &key);
    void unitTapped(const QString &key, int position);
    void firstPainted(int numero);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void rebuildUnits();
    void applyStyle();

    KitchenCard m_card;
    int m_position = 0;
    bool m_chosen = false;
    bool m_painted = false;
    TapArea *m_header = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_customer = nullptr;
    QVBoxLayout *m_units = nullptr;
    QList<TapLabel *> m_labels;
    QLabel *m_separator = nullptr;
    QPushButton *m_ready = nullptr;
};

}  // namespace quorbit::preparo
