#pragma once
// Small touch widgets: a panel and a label that react to a tap; and the
// factories the main window's parts build their labels, cards, keys and
// scroll boxes with.

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSize>

#include "ui/kit/caption.h"
#include "ui/kit/keys.h"

class QLayout;
class QPushButton;
class QScrollArea;

namespace quorbit::ui {

// A label in the terminal's font.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int pt, bool bold = true);
// A panel in one of the style sheet's card classes.
QFrame *card(QWidget *parent, const QString &name, const QString &style = QStringLiteral("QuorbitCard"));
// A frameless scroll box that scrolls with the finger, in the given directions.
QScrollArea *scrollBox(QWidget *parent, const QString &name, QWidget *content, Qt::Orientations dirs = Qt::Vertical);
// Deletes every widget and nested layout of a layout.
void clearLayout(QLayout *layout);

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

}  // namespace quorbit::ui
