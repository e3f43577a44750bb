#pragma once
// The dark veil laid over the main screen while a form is open.
//
// A transparent widget over the whole screen makes the toolkit paint every
// widget beneath it again when it appears. The veil avoids that: while it
// fades in it is opaque and paints the screen as already drawn (read back
// from the window's backing store) darkened by its own opacity, so showing
// it costs one copy of the picture. Once faded in it turns transparent, and
// whatever changes beneath it from then on shows through it as before.

#include <QImage>
#include <QPointer>
#include <QWidget>

class QEasingCurve;
class QPropertyAnimation;

namespace quorbit::ui {

// The pixels of `w` as last drawn on the screen, read from its window's
// backing store without painting any widget again; updates already asked
// for are drawn first. A null image where the platform keeps no such picture.
QImage drawnPicture(QWidget *w);

class ScreenVeil : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit ScreenVeil(QWidget *parent);

    // Covers the parent and darkens it to `opacity` in `ms` milliseconds.
    void dim(qreal opacity, int ms, const QEasingCurve &curve);
    // Gone at once.
    void lift();

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fading() const;
    void becomeTransparent();

    QImage m_still;  // the screen beneath while fading in; null once transparent
    qreal m_opacity = 0.0;
    qreal m_target = 0.0;
    QPointer<QPropertyAnimation> m_anim;
};

}  // namespace quorbit::ui
