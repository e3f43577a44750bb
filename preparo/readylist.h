#pragma once
// "Últimos prontos": the last ready orders, most recent first, each with a
// key that brings it back to the preparation screen.

#include <QDialog>

class QVBoxLayout;

namespace quorbit {

class Kitchen;

namespace preparo {

class ReadyList : public QDialog {
    Q_OBJECT
public:
    ReadyList(Kitchen &kitchen, QWidget *parent);
    void rebuild();

private:
    Kitchen &m_kitchen;
    QWidget *m_lines = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

}  // namespace preparo

}  // namespace quorbit
