#pragma once
// The veil over the screen while a dialog is open: a still picture of the
// screen, blurred, when the configuration asks for blur (ativaBlur); else a
// black cover that fades in to half opacity ("FadeGeral", ui::ScreenVeil).

#include <QObject>
#include <QPointer>

class QGraphicsBlurEffect;
class QLabel;
class QWidget;

namespace quorbit {

namespace ui {
class ScreenVeil;
}

class Veil : public QObject {
    Q_OBJECT
public:
    // covered: the widget the veil lies over; the veil follows its size.
    explicit Veil(QWidget *covered);

    void setOn(bool on, bool blur);
    void setAnimationsEnabled(bool on) { m_animations = on; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_covered;
    ui::ScreenVeil *FadeGeral = nullptr;
    QLabel *m_blurCover = nullptr;  // still picture of the screen, blurred behind a dialog
    QPointer<QGraphicsBlurEffect> m_blur;
    bool m_animations = true;
};

}  // namespace quorbit
