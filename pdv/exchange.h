#pragma once
// The command exchange with the PDV: command files, answer files, the pending
// list, the poller and the waiting dialog.

#include "core/records.h"

#include <QList>
#include <QObject>

class Terminal;

class Exchange : public QObject {
    Q_OBJECT
public:
    explicit Exchange(Terminal &t);
    ~Exchange() override;

    // Sends a command; returns when its waiting dialog closes (at once for
    // types 8 and 13 and when a waiting dialog is already open).
    void EnviarComando(int tipo, const QString &mensagem);
    // Closes the waiting dialog if one is open and nothing is pending.
    void fecharMensagemEspera();
    // Removes the head command, deletes its answer file and closes the waiting
    // dialog if nothing else is pending: for an answer handler that consumes
    // its answer itself before sending a new command (the sale retry).
    void consumeHead();

    const QList<TComandoQuorbit> &ListaComandos() const { return m_comandos; }

private:
    Terminal &t;
    QList<TComandoQuorbit> m_comandos;
};
