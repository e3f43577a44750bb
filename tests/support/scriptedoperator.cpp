#include "tests/support/scriptedoperator.h"
#include "tests/support/controlnames.h"
#include "checkout/paymentmethodform.h"
#include "order/drinkform.h"
#include "pdv/waitform.h"

#include <QEventLoop>

namespace quorbit {

int ScriptedOperator::confirm(const QString &message)
{
    confirmations.append(message);
    if (onConfirm)
        onConfirm(message);
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
}

ScriptedOperator::ScriptedOperator()
{
    on<WaitForm>() = [this](WaitForm &d) {
        ++waitDialogsOpened;
        if (onWait)
            onWait(d);
        else
            waitUntilClosed(d);
        return mrOk;
    };
    on<PaymentMethodForm>() = [this](PaymentMethodForm &f) {
        return onPaymentMethod && f.choose(onPaymentMethod(f.methods())) ? mrOk : mrCancel;
    };
}

void ScriptedOperator::notice(const Notice &notice)
{
    notices.append(notice.message());
}

int ScriptedOperator::run(Form &form)
{
    const auto it = m_answers.find(std::type_index(typeid(form)));
    if (it == m_answers.end() || !it->second->isSet())
        return form.dismissedResult();
    return it->second->answer(form);
}

void ScriptedOperator::answerDrink(const QStringList &clicks, int result)
{
    on<DrinkForm>() = [this, clicks, result](DrinkForm &d) {
        ++drinkDialogs;
        for (const QString &b : clicks)
            d.choose(drinkChoiceOf(b));
        return result;
    };
}

void ScriptedOperator::waitUntilClosed(WaitForm &d)
{
    if (d.isClosed())
        return;
    QEventLoop loop;
    QObject::connect(&d, &WaitForm::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitForm::giveUpChosen, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitForm::timedOutChanged, &loop, [this, &d](bool timedOut) {
        if (!timedOut)
            return;
        switch (onWaitTimedOut ? onWaitTimedOut(d) : WaitChoice::GiveUp) {
        case WaitChoice::KeepWaiting:
            d.keepWaiting();
            break;
        case WaitChoice::GiveUp:
            d.giveUp();
            break;
        case WaitChoice::LeaveOpen:
            break;
        }
    });
    loop.exec();
}

}  // namespace quorbit
