/*
 * Builds named labels, cards and scroll boxes for callers to place, and empties layouts that are
 * to be filled again.
 */
#include "ui/kit/widgets.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

namespace quorbit::ui {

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

QScrollArea *scrollBox(QWidget *parent, const QString &name, QWidget *content, Qt::Orientations dirs)
{
    auto *sa = new QScrollArea(parent);
    sa->setObjectName(name);
    // Lets the content's layout fill the viewport instead of keeping the content at its own size.
    sa->setWidgetResizable(true);
    sa->setFrameShape(QFrame::NoFrame);
    sa->setHorizontalScrollBarPolicy(dirs & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    sa->setVerticalScrollBarPolicy(dirs & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of content and deletes it with itself.
    sa->setWidget(content);
    ui::enableTouchScrolling(sa);
    return sa;
}

void clearLayout(QLayout *layout)
{
    // takeAt(0) returns null once the layout is empty. Stretches are removed too, so a caller that
    // needs one adds it again.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            clearLayout(l), delete l;
        delete item;
    }
}

}  // namespace quorbit::ui
