#pragma once
// The operator of the tests: answers from a script and records what it was asked.

#include "core/operator.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace quorbit {

class WaitForm;

class ScriptedOperator : public Operator {
public:
    ScriptedOperator();
    ScriptedOperator(const ScriptedOperator &) = delete;
    ScriptedOperator &operator=(const ScriptedOperator &) = delete;

    // Answers of confirm(), in order; when the queue is empty the answer is defaultConfirm.
    QList<int> confirmAnswers;
    int defaultConfirm = mrYes;
    QStringList confirmations;  // every question asked
    // Called while a question is open, before it is answered: what happens
    // meanwhile (an answer of the PDV read by the poller) happens here.
    std::function<void(const QString &)> onConfirm;
    QStringList notices;        // every notice shown

    // The answer to each kind of form: on<DrinkForm>() = [](DrinkForm &d) { ...; return mrOk; }.
    // A form without an answer closes with its dismissedResult().
    template <class F>
    std::function<int(F &)> &on()
    {
        std::unique_ptr<AnswerBase> &slot = m_answers[std::type_index(typeid(F))];
        if (!slot)
            slot = std::make_unique<Answer<F>>();
        return static_cast<Answer<F> &>(*slot).fn;
    }

    // The payment method's choice as the id picked from those offered (-1: none).
    std::function<int(const QList<TForma> &)> onPaymentMethod;

    // The drink dialog is answered by tapping these buttons, then closing
    // with result; every drink dialog shown is counted in drinkDialogs.
    void answerDrink(const QStringList &clicks, int result);
    int drinkDialogs = 0;

    // Called when the waiting dialog opens; by default it waits
    // (waitUntilClosed) until the dialog is closed or given up.
    std::function<void(WaitForm &)> onWait;
    // The operator's choice after a time-out. Unset: gives up.
    enum class WaitChoice { KeepWaiting, GiveUp, LeaveOpen /* an answer may still close the wait */ };
    std::function<WaitChoice(WaitForm &)> onWaitTimedOut;
    int waitDialogsOpened = 0;
    // The default wait: a nested event loop until the dialog closes or is
    // given up, with onWaitTimedOut at each time-out. Other handlers
    // (a stand-in PDV, timers) run meanwhile.
    void waitUntilClosed(WaitForm &d);

    QList<MainPage> mainPages;
    QList<OrderPage> orderPages;
    int collapses = 0, expands = 0, minimizes = 0, quits = 0;
    QList<int> sidewaysScrolls;
    int width = 1416;
    bool isNoticeOpen = false;

    int confirm(const QString &message) override;
    void notice(const Notice &notice) override;
    int run(Form &form) override;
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

private:
    struct AnswerBase {
        virtual ~AnswerBase() = default;
        virtual bool isSet() const = 0;
        virtual int answer(Form &form) = 0;
    };
    template <class F>
    struct Answer : AnswerBase {
        std::function<int(F &)> fn;
        bool isSet() const override { return bool(fn); }
        int answer(Form &form) override { return fn(static_cast<F &>(form)); }
    };
    std::unordered_map<std::type_index, std::unique_ptr<AnswerBase>> m_answers;
};

}  // namespace quorbit
