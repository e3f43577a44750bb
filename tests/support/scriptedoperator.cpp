#include "tests/support/scriptedoperator.h"
#include "order/drinkdialog.h"
#include "pdv/waitdialog.h"

#include <QEventLoop>

int ScriptedOperator::confirm(const QString &message)
{
    confirmations.append(message);
    if (onConfirm)
        onConfirm(message);
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
}

void ScriptedOperator::notice(const QString &message)
{
    notices.append(message);
}

void ScriptedOperator::answerDrink(const QStringList &clicks, int result)
{
    onDrink = [this, clicks, result](DrinkDialog &d) {
        ++drinkDialogs;
        for (const QString &b : clicks)
            d.click(b);
        return result;
    };
}

void ScriptedOperator::runWaitDialog(WaitDialog &d)
{
    ++waitDialogsOpened;
    if (onWait)
        onWait(d);
    else
        waitUntilClosed(d);
}

void ScriptedOperator::waitUntilClosed(WaitDialog &d)
{
    if (d.isClosed())
        return;
    QEventLoop loop;
    QObject::connect(&d, &WaitDialog::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::giveUpChosen, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::timedOutChanged, &loop, [this, &d](bool timedOut) {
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
