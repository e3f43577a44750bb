#pragma once
// The operator of the tests: answers from a script and records what it was asked.

#include "core/operator.h"

#include <QStringList>
#include <functional>

class ScriptedOperator : public Operator {
public:
    // Answers of confirm(), in order; when the queue is empty the answer is defaultConfirm.
    QList<int> confirmAnswers;
    int defaultConfirm = mrYes;
    QStringList confirmations;  // every question asked
    // Called while a question is open, before it is answered: what happens
    // meanwhile (an answer of the PDV read by the poller) happens here.
    std::function<void(const QString &)> onConfirm;
    QStringList notices;        // every notice shown

    // Dialog handlers; each returns the modal result. Defaults cancel.
    std::function<int(DrinkDialog &)> onDrink;
    std::function<int(WaffleDialog &)> onWaffle;
    std::function<int(CoffeeDialog &)> onCoffee;
    std::function<int(const QList<TForma> &)> onPaymentMethod;
    std::function<int(DiscountDialog &)> onDiscount;
    std::function<int(SupervisorDialog &)> onSupervisor;
    std::function<int(CancelReceiptDialog &)> onCancelReceipt;
    std::function<int(CashDialog &)> onCash;
    std::function<int(StockDialog &)> onStock;
    std::function<int(IdentifyDialog &)> onIdentify;
    std::function<int(RegisterDialog &)> onRegister;

    // The drink dialog is answered by tapping these buttons, then closing
    // with result; every drink dialog shown is counted in drinkDialogs.
    void answerDrink(const QStringList &clicks, int result);
    int drinkDialogs = 0;

    // Called when the waiting dialog opens; by default it waits
    // (waitUntilClosed) until the dialog is closed or given up.
    std::function<void(WaitDialog &)> onWait;
    // The operator's choice after a time-out. Unset: gives up.
    enum class WaitChoice { KeepWaiting, GiveUp, LeaveOpen /* an answer may still close the wait */ };
    std::function<WaitChoice(WaitDialog &)> onWaitTimedOut;
    int waitDialogsOpened = 0;
    // The default wait: a nested event loop until the dialog closes or is
    // given up, with onWaitTimedOut at each time-out. Other handlers
    // (a stand-in PDV, timers) run meanwhile.
    void waitUntilClosed(WaitDialog &d);

    QList<MainPage> mainPages;
    QList<OrderPage> orderPages;
    int collapses = 0, expands = 0, minimizes = 0, quits = 0;
    QList<int> sidewaysScrolls;
    int width = 1416;
    bool isNoticeOpen = false;

    int confirm(const QString &message) override;
    void notice(const QString &message) override;
    int runDrinkDialog(DrinkDialog &d) override { return onDrink ? onDrink(d) : mrCancel; }
    int runWaffleDialog(WaffleDialog &d) override { return onWaffle ? onWaffle(d) : mrCancel; }
    int runCoffeeDialog(CoffeeDialog &d) override { return onCoffee ? onCoffee(d) : mrCancel; }
    int choosePaymentMethod(const QList<TForma> &m) override { return onPaymentMethod ? onPaymentMethod(m) : -1; }
    int runDiscountDialog(DiscountDialog &d) override { return onDiscount ? onDiscount(d) : mrCancel; }
    int runSupervisorDialog(SupervisorDialog &d) override { return onSupervisor ? onSupervisor(d) : mrNo; }
    int runCancelReceiptDialog(CancelReceiptDialog &d) override { return onCancelReceipt ? onCancelReceipt(d) : mrNo; }
    int runCashDialog(CashDialog &d) override { return onCash ? onCash(d) : mrCancel; }
    int runStockDialog(StockDialog &d) override { return onStock ? onStock(d) : mrNo; }
    int runIdentifyDialog(IdentifyDialog &d) override { return onIdentify ? onIdentify(d) : mrCancel; }
    int runRegisterDialog(RegisterDialog &d) override { return onRegister ? onRegister(d) : mrCancel; }
    void runWaitDialog(WaitDialog &d) override;
    void showMainPage(MainPage p) override { mainPages.append(p); }
    void showOrderPage(OrderPage p) override { orderPages.append(p); }
    void collapsePanel() override { ++collapses; }
    void expandPanel() override { ++expands; }
    void backgroundEffect(bool) override {}
    int screenWidth() const override { return width; }
    bool noticeOpen() const override { return isNoticeOpen; }
    void minimize() override { ++minimizes; }
    void scrollMenuSideways(int a) override { sidewaysScrolls.append(a); }
    void quit() override { ++quits; }
};
