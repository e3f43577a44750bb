#pragma once
// The frame every modal form of the terminal shares: borderless, a frame of
// four bars in the theme's darkColor around a body in its mediColor, a title
// bar, a fade-in, and the main window dimmed behind it while it is open.

#include "core/records.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QFontMetrics;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ui {

QColor toQColor(TAlphaColor c);

class ThemedDialog : public QDialog {
    Q_OBJECT
public:
    // objectName is the form's class name, e.g. "TfrmQuorbitDescAcres".
    ThemedDialog(QWidget *parent, const TTheme &theme, const QString &objectName, const QString &title);
    QVBoxLayout *body() const { return m_body; }
    QLabel *titleLabel() const { return m_title; }
    // Shows the dialog modally with a 0.3 s fade-in and returns the modal result.
    int execFaded();

    // Escape, the window's close request and every other way out but the
    // form's own buttons cancel: the form closes with the cancel result
    // (mrCancel unless set), or runs the cancel action, which brings the
    // form's logic to its cancelled state and closes it.
    void setCancelResult(int result) { m_cancelResult = result; }
    void setCancelAction(std::function<void()> action) { m_cancelAction = std::move(action); }
    // While refused, no key and no close request closes the form (the wait
    // for the PDV's answer): only the form's own buttons or its logic do.
    void setCloseRefused(bool refused) { m_closeRefused = refused; }
    bool closeRefused() const { return m_closeRefused; }
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TTheme m_theme;
    int m_cancelResult = mrCancel;
    std::function<void()> m_cancelAction;
    bool m_closeRefused = false;
    QVBoxLayout *m_body = nullptr;
    QLabel *m_title = nullptr;
};

// Breaks a caption into two lines near its middle: at a blank, or after a
// hyphen ("Segunda-" / "feira"); a caption without either stays whole.
QString breakInTwoLines(const QString &text);
// The caption as it fits `width`: whole on one line, or broken in two.
QString fitCaption(const QString &text, const QFontMetrics &fm, int width);

// A touch button: objectName, caption, at least 44 px high.
QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &caption,
                        const QString &styleClass = QStringLiteral("QuorbitButton1"));

// A text field for touch: objectName, placeholder, font size in points.
QLineEdit *makeEdit(QWidget *parent, const QString &objectName, const QString &placeholder, int pt = 16);
// Buttons never press themselves on Enter: each dialog decides what Enter does.
void noAutoDefault(QDialog &dialog);

// The one numeric keypad of the terminal (checkout, discount, password,
// receipt number), keys named "btncalc" + key:
//     7 8 9 DEL
//     4 5 6 CL
//     1 2 3 Comp.
//     , 0 Entrega
// DEL, CL, the digits and "0" stand in the same place in every keypad; ","
// ("v"), "Comp." ("comp") and "Entrega" ("tx", shown disabled) only where the
// keypad has them. onKey receives the button's objectName.
struct KeypadKeys {
    bool comma = false;
    bool complete = false;
    bool delivery = false;
};
QGridLayout *makeKeypad(QWidget *parent, KeypadKeys keys, const std::function<void(const QString &buttonName)> &onKey);

// Style classes of the two closing keys: cancel at the left in the light
// style, confirm at its right in the accent style.
inline constexpr const char *kCancelStyle = "Quorbit_Btn_Light1";
inline constexpr const char *kConfirmStyle = "QuorbitButton1";
// Keys that destroy or end something: their own style, and at least
// kDestructiveGap pixels from any other key.
inline constexpr const char *kDestructiveStyle = "QuorbitDestructive";
inline constexpr int kDestructiveGap = 16;
// A row with the cancelling key at the left and the confirming key at the right.
QHBoxLayout *cancelConfirmRow(QPushButton *cancel, QPushButton *confirm);

// Keeps a key's caption whole: it breaks into two lines near its middle when
// the key is narrower than the caption, and the key never gets narrower than
// its caption so broken. A caption set later is kept whole the same way.
void keepCaptionWhole(QPushButton *b);
}  // namespace ui
