#include "tests/support/scriptedoperator.h"
#include "pdv/waitdialog.h"

#include <QEventLoop>

int ScriptedOperator::confirm(const QString &message)
{
    confirmations.append(message);
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.takeFirst();
}

void ScriptedOperator::notice(const QString &message)
{
    notices.append(message);
}

void ScriptedOperator::runWaitDialog(WaitDialog &d)
{
    ++waitDialogsOpened;
    if (onWait) {
        onWait(d);
        return;
    }
    QEventLoop loop;
    QObject::connect(&d, &WaitDialog::closeRequested, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::giveUpChosen, &loop, &QEventLoop::quit);
    QObject::connect(&d, &WaitDialog::timedOutChanged, &loop, [this, &d](bool timedOut) {
        if (!timedOut)
            return;
        if (onWaitTimedOut && onWaitTimedOut(d))
            d.keepWaiting();
        else
            d.giveUp();
    });
    loop.exec();
}
