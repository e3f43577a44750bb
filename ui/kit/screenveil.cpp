/*
 * Darkens a parent widget with a veil that starts from a picture of what is already on the screen.
 * dim takes the picture, shows the veil and animates the opacity; each step repaints picture and
 * black fill together. When the target is reached the picture is dropped and the veil becomes
 * transparent. Without a usable picture it is transparent from the start.
 */
#include "ui/kit/screenveil.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWindow>

namespace quorbit::ui {

QImage drawnPicture(QWidget *w)
{
    QWidget *top = w ? w->window() : nullptr;
    if (!top || !top->isVisible() || !top->windowHandle() || !top->windowHandle()->isExposed())
        return {};
    // What is due on the screen is drawn first, so the picture is the screen's.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    QBackingStore *store = top->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The cast below holds only for a backing store kept as a QImage.
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto *image = static_cast<const QImage *>(device);
    const qreal dpr = image->devicePixelRatio();
    // The store counts device pixels: at a ratio of 1.5, a widget at x 100 starts at pixel 150.
    const QRect area(w->mapTo(top, QPoint(0, 0)) * dpr, w->size() * dpr);
    if (area.isEmpty() || !image->rect().contains(area))
        return {};
    QImage picture = image->copy(area);
    picture.setDevicePixelRatio(dpr);
    return picture;
}

ScreenVeil::ScreenVeil(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground, true);
    hide();
}

void ScreenVeil::dim(qreal opacity, int ms, const QEasingCurve &curve)
{
    // Two running fades would both write the opacity.
    if (m_anim)
        m_anim->stop();
    m_target = opacity;
    // A picture is taken only while hidden; taken later, it would contain the veil itself. A
    // visible veil just moves on to the new opacity.
    if (!isVisible()) {
        QWidget *p = parentWidget();
        m_still = drawnPicture(p);
        if (!m_still.isNull() && m_still.deviceIndependentSize().toSize() != p->size())
            m_still = QImage();
        // Opaque tells Qt to skip the widgets beneath, so paintEvent must then cover every pixel,
        // which only the picture does.
        setAttribute(Qt::WA_OpaquePaintEvent, !m_still.isNull());
        setGeometry(p->rect());
        show();
        raise();
    }
    if (ms <= 0) {
        setOpacity(opacity);
        return;
    }
    auto *a = new QPropertyAnimation(this, "opacity", this);
    a->setDuration(ms);
    a->setEasingCurve(curve);
    // No start value is set, so the fade begins at the current opacity without a jump.
    a->setEndValue(opacity);
    m_anim = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScreenVeil::lift()
{
    if (m_anim)
        m_anim->stop();
    m_opacity = 0.0;
    hide();
    becomeTransparent();
}

void ScreenVeil::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(opacity, m_opacity))
        return;
    m_opacity = opacity;
    update();
}

void ScreenVeil::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    if (!m_still.isNull())
        p.drawImage(QPointF(0, 0), m_still);
    p.setOpacity(m_opacity);
    p.fillRect(rect(), Qt::black);
    // Faded in: from now on the screen beneath shows through, live.
    if (!m_still.isNull() && !fading() && qFuzzyCompare(m_opacity, m_target))
        QMetaObject::invokeMethod(this, [this] {
            // Checked again because dim or lift may have run between the paint and this queued
            // call.
            if (!m_still.isNull() && !fading() && qFuzzyCompare(m_opacity, m_target))
                becomeTransparent();
        }, Qt::QueuedConnection);
}

void ScreenVeil::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture no longer fits: the screen beneath is painted again under the veil.
    if (!m_still.isNull() && m_still.deviceIndependentSize().toSize() != size()) {
        becomeTransparent();
        update();
    }
}

bool ScreenVeil::fading() const
{
    return m_anim && m_anim->state() == QAbstractAnimation::Running;
}

void ScreenVeil::becomeTransparent()
{
    m_still = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

}  // namespace quorbit::ui
