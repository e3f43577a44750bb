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

    void setCard(const KitchenCard &card, int pos, bool escolhido);
    // Only the time and the border (the one-second tick).
    void tick(qint64 segundos, Ageing age);
    const QString &chave() const { return m_card.pedido.chave; }
    int numero() const { return m_card.pedido.numero; }
    static QString elapsedText(qint64 segundos);

Q_SIGNALS:
    void readyRequested(const QString &chave);
    void unitTapped(const QString &chave, int ordem);
    void firstPainted(int numero);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void rebuildUnits();
    void applyStyle();

    KitchenCard m_card;
    int m_posicao = 0;
    bool m_escolhido = false;
    bool m_pintado = false;
    TapArea *m_cabecalho = nullptr;
    QLabel *m_posicaoLbl = nullptr;
    QLabel *m_numero = nullptr;
    QLabel *m_caixa = nullptr;
    QLabel *m_tempo = nullptr;
    QLabel *m_cliente = nullptr;
    QVBoxLayout *m_unidades = nullptr;
    QList<TapLabel *> m_labels;
    QLabel *m_separador = nullptr;
    QPushButton *m_pronto = nullptr;
};

}  // namespace quorbit::preparo
