#pragma once
// The logic of the waiting dialog "Envio de Comando" / "Aguardando retorno...".

#include <QObject>

class WaitDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isTimedOut() const { return m_timedOut; }

    // Called by the exchange.
    void close() { Q_EMIT closeRequested(); }
    void setTimedOut(bool t) { m_timedOut = t; Q_EMIT timedOutChanged(t); }

    // The operator's two choices after a time-out.
    void keepWaiting() { Q_EMIT keepWaitingChosen(); }
    void giveUp() { Q_EMIT giveUpChosen(); }

Q_SIGNALS:
    void closeRequested();
    void timedOutChanged(bool timedOut);
    void keepWaitingChosen();
    void giveUpChosen();

private:
    bool m_timedOut = false;
};
