/*
 * Covers a widget while a dialog is open, either with a blurred still of it or with a dimming
 * cover. setOn picks one of the two by its blur argument; the blurred label is made on first use,
 * the dimming cover exists from construction. Each branch handles its own cover, so the call that
 * switches the veil off must pass the same blur value as the one that switched it on.
 */
#include "ui/kit/veil.h"
#include "ui/kit/screenveil.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace quorbit {

Veil::Veil(QWidget *covered) : QObject(covered), m_covered(covered)
{
    FadeGeral = new ui::ScreenVeil(covered);
    FadeGeral->setObjectName(QStringLiteral("FadeGeral"));
    covered->installEventFilter(this);
}

bool Veil::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_covered && e->type() == QEvent::Resize && FadeGeral->isVisible())
        FadeGeral->setGeometry(m_covered->rect());
    // False lets the covered widget handle its own resize as usual.
    return false;
}

void Veil::setOn(bool on, bool blur)
{
    QWidget *central = m_covered;
    if (blur) {
        // The screen behind a dialog is blurred as a still picture laid over
        // it: the live widgets keep their own effects and are not re-blurred
        // at every repaint.
        if (on) {
            if (!m_blurCover) {
                m_blurCover = new QLabel(central);
                m_blurCover->setObjectName(QStringLiteral("BlurGeral"));
            }
            if (!m_blurCover->isVisible()) {
                const QImage drawn = ui::drawnPicture(central);  // no widget painted again
                // A null image from drawnPicture makes grab render the widget afresh.
                m_blurCover->setPixmap(drawn.isNull() ? central->grab() : QPixmap::fromImage(drawn));
                m_blurCover->setGeometry(central->rect());
                m_blur = new QGraphicsBlurEffect(m_blurCover);
                m_blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
                m_blur->setBlurRadius(0);
                m_blurCover->setGraphicsEffect(m_blur);
                m_blurCover->show();
                m_blurCover->raise();
            }
            // Without a start value the radius grows from its current one; as a child of the
            // effect, the animation ends with it.
            auto *a = new QPropertyAnimation(m_blur, "blurRadius", m_blur);
            a->setDuration(m_animations ? 1000 : 0);
            a->setEndValue(8.0);
            a->start(QAbstractAnimation::DeleteWhenStopped);
        } else if (m_blurCover) {
            m_blurCover->hide();
            m_blurCover->setGraphicsEffect(nullptr);  // deletes the effect
            m_blur = nullptr;
            m_blurCover->clear();
        }
        return;
    }
    if (on)
        FadeGeral->dim(0.5, m_animations ? 300 : 0, QEasingCurve::InOutSine);
    else
        FadeGeral->lift();
}

}  // namespace quorbit
