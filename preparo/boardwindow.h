#pragma once
// TfrmPainel: the order-ready board the customers see. Two large columns,
// "Preparando" and "Pronto", with the order numbers; a number that moves to
// "Pronto" sounds the chime, and leaves the board painelPronto minutes later.

#include <QWidget>

class QLabel;
class QTimer;

namespace quorbit {

class Kitchen;

namespace preparo {

class Chime;

class BoardWindow : public QWidget {
    Q_OBJECT
public:
    BoardWindow(Kitchen &kitchen, Chime &chime, QWidget *parent = nullptr);
    void rebuild();

private:
    Kitchen &m_kitchen;
    Chime &m_chime;
    QLabel *m_band = nullptr;
    QLabel *m_preparing = nullptr;
    QLabel *m_ready = nullptr;
    QTimer *m_clock = nullptr;
};

}  // namespace preparo

}  // namespace quorbit
