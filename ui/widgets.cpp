/*
 * Creates the small building blocks of the pages: labels, cards, buttons, scroll areas and a label
 * that shrinks its font to fit. The helpers set the object name along with the look, and hand the
 * widget to the given parent, which then owns it. FittingLabel measures again when its text, its
 * full size or its own width changes.
 */
#include "ui/widgets.h"
#include "ui/dialogbase.h"
#include "ui/style.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

namespace ui {

QLabel *label(QWidget *parent, const QString &name, const QString &text, int pt, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFont(ui::antipasto(pt, bold));
    return l;
}

QFrame *card(QWidget *parent, const QString &name, const QString &style)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("quorbitStyle", style);
    return f;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int pt, const QString &style,
                    QSize min)
{
    auto *b = ui::makeButton(parent, name, caption, style);
    b->setFont(ui::antipasto(pt));
    b->setMinimumSize(min);
    // A tap leaves the focus where it was, for example in a field being filled.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QScrollArea *scrollBox(QWidget *parent, const QString &name, QWidget *content, Qt::Orientations dirs)
{
    auto *sa = new QScrollArea(parent);
    sa->setObjectName(name);
    sa->setWidgetResizable(true);
    sa->setFrameShape(QFrame::NoFrame);
    sa->setHorizontalScrollBarPolicy(dirs & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    sa->setVerticalScrollBarPolicy(dirs & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the content.
    sa->setWidget(content);
    ui::enableTouchScrolling(sa);
    return sa;
}

FittingLabel::FittingLabel(const QString &name, int fullPt, QWidget *parent) : QLabel(parent), m_fullPt(fullPt)
{
    setObjectName(name);
    setFont(ui::antipasto(fullPt));
}

void FittingLabel::setFittedText(const QString &text)
{
    if (text == this->text())
        return;  // the clock ticks every second; its text changes once a minute
    setText(text);
    fit();
}

void FittingLabel::setFullPointSize(int pt)
{
    m_fullPt = pt;
    fit();
}

void FittingLabel::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    fit();
}

// Starts from the full size each time, so the text grows back when there is room again. With a
// full size of 20 and a text that first fits at 14, it steps down from 20 to 14. It stops at 8
// even if the text is still too wide.
void FittingLabel::fit()
{
    constexpr int kSmallest = 8;
    QFont f = font();
    f.setPointSize(m_fullPt);
    const int room = contentsRect().width();
    while (f.pointSize() > kSmallest && QFontMetrics(f).horizontalAdvance(text()) > room)
        f.setPointSize(f.pointSize() - 1);
    if (f.pointSize() != font().pointSize())
        setFont(f);
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            clearLayout(l), delete l;
        delete item;
    }
}

}  // namespace ui
