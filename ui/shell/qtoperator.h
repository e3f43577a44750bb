#pragma once
// The operator of the real terminal: modal Qt forms for every question, and
// the main window for the screen operations.

#include "core/operator.h"
#include "ui/kit/formviews.h"

#include <QObject>
#include <QPointer>
#include <functional>

#include <QDialog>

class QWidget;

namespace quorbit {

class Terminal;
class TfrmQuorbit;
class WaitForm;

class QtOperator : public QObject, public Operator {
    Q_OBJECT
public:
    explicit QtOperator(QObject *parent = nullptr);
    ~QtOperator() override;

    void setTerminal(Terminal *terminal) { m_terminal = terminal; }
    void setWindow(TfrmQuorbit *w) { m_window = w; }
    TfrmQuorbit *window() const { return m_window; }
    // Fixes the width reported as the screen's (screenshots, tests); 0 = real screen.
    void setScreenWidthOverride(int w) { m_screenWidth = w; }
    // The views of the forms, by form type; every form of the terminal is
    // registered from the start.
    ui::FormViews &formViews() { return m_views; }
    // What quit() does; by default the application's event loops end.
    std::function<void()> onQuit;

    int confirm(const QString &message) override;
    void notice(const Notice &notice) override;
    // Shows the view registered for the form's type (formViews()).
    int run(Form &form) override;

    void showMainPage(MainPage page) override;
    void showOrderPage(OrderPage page) override;
    void collapsePanel() override;
    void expandPanel() override;
    void backgroundEffect(bool on) override;
    int screenWidth() const override;
    bool noticeOpen() const override { return !m_notice.isNull(); }
    void minimize() override;
    void scrollMenuSideways(int animation) override;
    void quit() override;

    // The open notice and the open confirmations (newest last), for tests.
    QDialog *openNotice() const { return m_notice; }

Q_SIGNALS:
    void noticeOpenChanged(bool open);

private:
    QWidget *parentWidget() const;
    Terminal &term() const;

    Terminal *m_terminal = nullptr;
    QPointer<TfrmQuorbit> m_window;
    QDialog *messageForm(QPointer<QDialog> &kept, const Notice &message, bool notice);

    QPointer<QDialog> m_notice;
    QPointer<QDialog> m_confirmForm, m_noticeForm;  // built once, filled for each message
    int m_screenWidth = 0;
    ui::FormViews m_views;
};

namespace ui {
// The message forms, built over a theme; exposed for the screenshot tool.
QDialog *createConfirmationForm(QWidget *parent, const TTheme &theme, const QString &message);
QDialog *createNoticeForm(QWidget *parent, const TTheme &theme, const Notice &notice);
// Fill a form built above with a new message. A notice with change shows
// the amount as its largest text.
void setConfirmationMessage(QDialog *form, const QString &message);
void setNoticeMessage(QDialog *form, const Notice &notice);
QDialog *createWaitForm(QWidget *parent, const TTheme &theme, WaitForm &logic);
}  // namespace ui

}  // namespace quorbit
