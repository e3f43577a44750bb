#pragma once
// Till operations: supervisor authorisation, cash operations, stock adjustment.

#include "core/money.h"

#include <QString>
#include <functional>
#include <memory>

namespace quorbit {

class Context;
class Exchange;
namespace backup {
class MenuBackup;  // till/backup.h
}

class Till {
public:
    Till(Context &context, Exchange &exchange);
    Context &context() const { return m_context; }
    ~Till();

    // Asks for a supervisor password until one is accepted (true) or the
    // operator cancels (false, after "Operação cancelada.").
    bool ExibirSenhaSup();
    // The guard rule: true when the switch is off or a supervisor authorised;
    // otherwise shows "Não autorizado." and returns false.
    bool Autorizar(bool switchOn);
    // The pages of the functions menu that a supervisor opens: the day's
    // summary (unless bSenhaResumo=0), the menu editor and "Vendas
    // pendentes" (always).
    bool authorizeSummary();
    bool authorizeMenuEditor();
    bool authorizePendingSales();

    // Functions menu.
    void btnAbrirGavetaClick();
    void btnCancelarUltimoCupomClick();
    void btnopemcaixaClick();
    void btnFecharOperacoesClick();
    void btnFecharCaixaClick();
    void btnSairClick();
    void bnEstoqueClick();
    // "Cópia de Segurança": the backup of the functions menu, on a thread of its own.
    backup::MenuBackup &backup() { return *m_backup; }

    // The cancel-receipt dialog: "ULTIMO", the number typed, or empty when
    // the operator gave up ("Operação Abortada.").
    QString exibircancelacupom();
    // The cash dialog: negative for a withdrawal, positive for a supply, 0
    // when the operator gave up. *razao receives the reason typed.
    Money ExibirSangriaSup(QString *razao = nullptr);
    // The text of a withdrawal's or a supply's command: the amount (positive)
    // in the documents' general format, ";", the reason as typed, ";".
    static QString cashCommandText(Money amount, const QString &reason);

    // Sends a command to the PDV and returns when its answer was handled.
    // Defaults to the exchange; tests put a recorder in its place.
    std::function<void(int tipo, const QString &texto)> sendCommand;

private:
    Context &m_context;
    std::unique_ptr<backup::MenuBackup> m_backup;
};

}  // namespace quorbit
