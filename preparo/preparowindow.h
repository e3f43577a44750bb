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
    QString chosen() const { return m_escolhido; }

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
    QLabel *m_banda = nullptr;
    QLabel *m_aviso = nullptr;
    QLabel *m_contagem = nullptr;
    QLabel *m_hora = nullptr;
    QLabel *m_vazio = nullptr;
    QLabel *m_mais = nullptr;
    QPushButton *m_desfazer = nullptr;
    QPushButton *m_ultimos = nullptr;
    QWidget *m_area = nullptr;
    QTimer *m_relogio = nullptr;
    QList<OrderCard *> m_ordem;            // oldest first
    QHash<QString, OrderCard *> m_cards;   // by order key
    QString m_escolhido;
    QPointer<ReadyList> m_lista;
};

}  // namespace preparo

}  // namespace quorbit
