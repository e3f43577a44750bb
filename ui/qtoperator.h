#pragma once
// The operator of the real terminal: modal Qt forms for every question, and
// the main window for the screen operations.

#include "core/operator.h"

#include <QObject>
#include <QPointer>
#include <functional>

#include <QDialog>
class QWidget;
class Terminal;
class TfrmQuorbit;

class QtOperator : public QObject, public Operator {
    Q_OBJECT
public:
    explicit QtOperator(QObject *parent = nullptr);
    ~QtOperator() override;

    void setTerminal(Terminal *t) { m_t = t; }
    void setWindow(TfrmQuorbit *w) { m_window = w; }
    TfrmQuorbit *window() const { return m_window; }
    // Fixes the width reported as the screen's (screenshots, tests); 0 = real screen.
    void setScreenWidthOverride(int w) { m_screenWidth = w; }
    // What quit() does; by default the application's event loops end.
    std::function<void()> onQuit;

    int confirm(const QString &message) override;
    void notice(const QString &message) override;
    int runDrinkDialog(DrinkDialog &dialog) override;
    int runWaffleDialog(WaffleDialog &dialog) override;
    int runCoffeeDialog(CoffeeDialog &dialog) override;
    int choosePaymentMethod(const QList<TForma> &methods) override;
    int runDiscountDialog(DiscountDialog &dialog) override;
    int runSupervisorDialog(SupervisorDialog &dialog) override;
    int runCancelReceiptDialog(CancelReceiptDialog &dialog) override;
    int runCashDialog(CashDialog &dialog) override;
    int runStockDialog(StockDialog &dialog) override;
    int runIdentifyDialog(IdentifyDialog &dialog) override;
    int runRegisterDialog(RegisterDialog &dialog) override;
    void runWaitDialog(WaitDialog &dialog) override;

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

    Terminal *m_t = nullptr;
    QPointer<TfrmQuorbit> m_window;
    QDialog *messageForm(QPointer<QDialog> &kept, const QString &message, bool notice);

    QPointer<QDialog> m_notice;
    QPointer<QDialog> m_confirmForm, m_noticeForm;  // built once, filled for each message
    int m_screenWidth = 0;
};

namespace ui {
// The message forms, built over a theme; exposed for the screenshot tool.
QDialog *createConfirmationForm(QWidget *parent, const TTheme &theme, const QString &message);
QDialog *createNoticeForm(QWidget *parent, const TTheme &theme, const QString &message);
// Fill a form built above with a new message. A notice whose last line is the
// change ("Troco: R$ 5,00") shows the amount as its largest text.
void setConfirmationMessage(QDialog *form, const QString &message);
void setNoticeMessage(QDialog *form, const QString &message);
QDialog *createWaitForm(QWidget *parent, const TTheme &theme, WaitDialog &logic);
}  // namespace ui
