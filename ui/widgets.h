#pragma once
// Small touch widgets: a panel and a label that react to a tap; and the
// factories the main window's parts build their labels, cards, keys and
// scroll boxes with.

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSize>

class QLayout;
class QPushButton;
class QScrollArea;

namespace ui {

// A label in the terminal's font.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int pt, bool bold = true);
// A panel in one of the style sheet's card classes.
QFrame *card(QWidget *parent, const QString &name, const QString &style = QStringLiteral("QuorbitCard"));
// A touch key in the terminal's font, never taking the keyboard focus.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int pt = 16,
                    const QString &style = QStringLiteral("QuorbitButton1"), QSize min = QSize(120, 56));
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

// A one-line label whose text is never cut: when the text is wider than the
// label at its full size, the font steps down a point at a time until it
// fits (the clock's longest dates, "Segunda-feira, 09 de novembro de …",
// on the narrowest screens).
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    FittingLabel(const QString &name, int fullPt, QWidget *parent);
    void setFittedText(const QString &text);
    // The size the text takes whenever it fits.
    void setFullPointSize(int pt);
    int fullPointSize() const { return m_fullPt; }
protected:
    void resizeEvent(QResizeEvent *e) override;
private:
    void fit();
    int m_fullPt;
};

}  // namespace ui
