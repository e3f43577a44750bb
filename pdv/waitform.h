#pragma once
// The logic of the waiting dialog "Envio de Comando" / "Aguardando retorno...".
// The exchange creates one per wait; the screen shows it modally until
// closeRequested. After a time-out (timedOut true) the screen offers the two
// choices: keepWaiting() (the time-out starts again) or giveUp() (the dialog
// closes and the command is no longer waited for; an answer already there is
// handled first, and one that comes later is still read). While the choice is
// shown the answer is still looked for: when it comes, the dialog closes as
// if it had come in time.

#include "core/operator.h"
#include <QObject>
#include <QString>
#include <QTimer>

namespace quorbit {

class WaitForm : public QObject, public Form {
    Q_OBJECT
public:
    explicit WaitForm(QObject *parent = nullptr) : QObject(parent)
    {
        tTimeOut.setSingleShot(true);
    }

    static QString title() { return QStringLiteral("Envio de Comando"); }
    static QString text() { return QStringLiteral("Aguardando retorno..."); }

    bool isTimedOut() const { return m_timedOut; }
    bool isClosed() const { return m_closed; }

    // Called by the exchange.
    void close()
    {
        m_closed = true;
        tTimeOut.stop();
        Q_EMIT closeRequested();
    }
    void setTimedOut(bool t)
    {
        if (m_timedOut == t)
            return;
        m_timedOut = t;
        Q_EMIT timedOutChanged(t);
    }

    // The operator's two choices after a time-out.
    void keepWaiting() { Q_EMIT keepWaitingChosen(); }
    void giveUp() { Q_EMIT giveUpChosen(); }

    // State taken when the dialog opens (re-taken when the wait restarts).
    int IdComandoEspera = 0;
    int NumeroPedidoEspera = 0;
    // The one-shot time-out, started by the exchange with the configured interval.
    QTimer tTimeOut;

Q_SIGNALS:
    void closeRequested();
    void timedOutChanged(bool timedOut);
    void keepWaitingChosen();
    void giveUpChosen();

private:
    bool m_timedOut = false;
    bool m_closed = false;
};

}  // namespace quorbit
