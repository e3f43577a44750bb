#pragma once
// The frame every modal form of the terminal shares: borderless, a frame of
// four bars in the theme's darkColor around a body in its mediColor, a title
// bar, a fade-in, and the main window dimmed behind it while it is open.

#include "core/records.h"
#include "ui/kit/caption.h"
#include "ui/kit/keys.h"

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

namespace quorbit::ui {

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

// A text field for touch: objectName, placeholder, font size in points.
QLineEdit *makeEdit(QWidget *parent, const QString &objectName, const QString &placeholder, int pt = 16);
// Buttons never press themselves on Enter: each dialog decides what Enter does.
void noAutoDefault(QDialog &dialog);

}  // namespace quorbit::ui
