/*
 * Switches pages by moving a picture of the old page out while the real new page moves in beside
 * it.
 */
#include "ui/kit/slidingpages.h"

#include <QEasingCurve>
#include <QLabel>
#include <QVariantAnimation>

namespace quorbit {

SlidingPages::SlidingPages(const QString &name, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(name);
}

void SlidingPages::slideTo(QWidget *page)
{
    QStackedWidget *stack = this;
    if (!page || stack->currentWidget() == page)
        return;
    QWidget *old = stack->currentWidget();
    if (!m_animations || !stack->isVisible() || !old) {
        stack->setCurrentWidget(page);
        return;
    }
    const int w = stack->width();
    auto *shot = new QLabel(stack);
    // Grabbed before the switch, while the old page is still the current one.
    shot->setPixmap(old->grab());
    shot->setGeometry(0, 0, w, stack->height());
    stack->setCurrentWidget(page);
    shot->show();
    shot->raise();
    auto *group = new QVariantAnimation(stack);
    group->setDuration(220);
    group->setEasingCurve(QEasingCurve::OutCubic);
    group->setStartValue(0.0);
    group->setEndValue(1.0);
    connect(group, &QVariantAnimation::valueChanged, shot, [shot, page, w](const QVariant &v) {
        // At width 800 and progress 0.25, dx is 200: the picture stands at -200 and the page at
        // 600.
        const int dx = int(w * v.toDouble());
        shot->move(-dx, 0);
        page->move(w - dx, 0);
    });
    connect(group, &QVariantAnimation::finished, shot, [shot, page] {
        // Leaves the page exactly at the origin, and the picture goes with the animation's end.
        page->move(0, 0);
        shot->deleteLater();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quorbit
