#pragma once
// Small touch widgets: a panel and a label that react to a tap.

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace ui {

class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
Q_SIGNALS:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *e) override { m_pressed = e->button() == Qt::LeftButton; e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            Q_EMIT clicked();
        m_pressed = false;
        e->accept();
    }
private:
    bool m_pressed = false;
};

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();
protected:
    void mousePressEvent(QMouseEvent *e) override { m_pressed = e->button() == Qt::LeftButton; e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            Q_EMIT clicked();
        m_pressed = false;
        e->accept();
    }
private:
    bool m_pressed = false;
};

}  // namespace ui
