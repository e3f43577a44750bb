/*
 * Runs the till operations of the functions menu: a supervisor check where one applies, a dialog
 * or question, then a command to the PDV. Autorizar is the common gate and returns before any
 * dialog of the operation opens. The dialogs hand back plain values, a receipt code or a signed
 * amount, which the click handlers turn into commands. Everything goes out through sendCommand,
 * which the stock dialog also uses.
 */
#include "till/till.h"
#include "core/numbers.h"
#include "core/context.h"
#include "pdv/exchange.h"
#include "till/backup.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"

namespace quorbit {

Till::Till(Context &term, Exchange &exchange)
    : m_context(term), m_backup(std::make_unique<backup::MenuBackup>(term, *this))
{
    // The exchange is captured by reference, so it must outlive this object and any copy of the
    // function.
    sendCommand = [&exchange](int kind, const QString &textLine) { exchange.EnviarComando(kind, textLine); };
}
// Defined here, where till/backup.h makes MenuBackup complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
Till::~Till() = default;

bool Till::ExibirSenhaSup()
{
    // Each attempt is a new, empty dialog; a wrong password asks again.
    for (;;) {
        SupervisorForm d;
        m_context.op().backgroundEffect(true);
        const int r = m_context.op().run(d);
        m_context.op().backgroundEffect(false);
        if (r != mrOk) {
            m_context.op().notice(QStringLiteral("Operação cancelada."));
            return false;
        }
        if (supervisorPasswordAccepted(d.sSenha, m_context.catalogue().ListaSenhasSup))
            return true;
        m_context.op().notice(QStringLiteral("Senha incorreta!"));
    }
}

bool Till::Autorizar(bool switchOn)
{
    // With the switch off the password dialog is never opened. A cancelled dialog shows two
    // notices, the one from ExibirSenhaSup and then the one below.
    if (!switchOn || ExibirSenhaSup())
        return true;
    m_context.op().notice(QStringLiteral("Não autorizado."));
    return false;
}

bool Till::authorizeSummary()
{
    return Autorizar(m_context.config().bSenhaResumo);
}

bool Till::authorizeMenuEditor()
{
    return Autorizar(true);
}

bool Till::authorizePendingSales()
{
    return Autorizar(true);
}

void Till::btnAbrirGavetaClick()
{
    if (!Autorizar(m_context.config().bSenhaGaveta))
        return;
    sendCommand(Command::OpenDrawer, QString());
}

QString Till::exibircancelacupom()
{
    CancelReceiptForm d(m_context);
    m_context.op().backgroundEffect(true);
    // Only the form's confirming keys give a receipt: any other way out
    // (Escape, the close request) cancels nothing.
    const QString code = m_context.op().run(d) == mrOk ? d.lbl_codigo : QString();
    // Confirming with an empty number field also ends here, so an empty code means that nothing is
    // to be cancelled.
    if (code.isEmpty())
        m_context.op().notice(QStringLiteral("Operação Abortada."));
    m_context.op().backgroundEffect(false);
    return code;
}

void Till::btnCancelarUltimoCupomClick()
{
    if (!Autorizar(m_context.config().bSenhaCancelaCupom))
        return;
    // A refused password has already returned above; from here on the drink count is requested
    // even if the operator gives up.
    const QString code = exibircancelacupom();
    if (code == QLatin1String("ULTIMO"))
        sendCommand(Command::CancelLastReceipt, QString());
    else if (!code.isEmpty())
        sendCommand(Command::CancelReceipt, code);
    // The PDV reports the drinks sold again in every case.
    sendCommand(Command::DrinkCount, QString());
}

// Both semicolons are written even for an empty reason, so the text then ends in ";;".
QString Till::cashCommandText(Money amount, const QString &reason)
{
    return FormatAmount(amount) + QLatin1Char(';') + reason + QLatin1Char(';');
}

Money Till::ExibirSangriaSup(QString *reason)
{
    CashForm d(m_context);
    d.setValor(Money());
    m_context.op().backgroundEffect(true);
    // Only "OK" confirmed moves cash: any other way out gives 0.
    const Money a = m_context.op().run(d) == mrOk ? d.valor() : Money();
    Money result;
    // The sign carries the choice of operation: 50,00 with Sangria selected returns -50,00, and
    // btnopemcaixaClick negates it again to send a positive amount.
    if (!a.isZero())
        result = d.iSangSup == 0 ? -a : a;
    // Filled in even when the operator gave up, so callers must go by the returned amount.
    if (reason)
        *reason = d.edtrazao;
    if (result.isZero())
        m_context.op().notice(QStringLiteral("Operação Abortada."));
    m_context.op().backgroundEffect(false);
    return result;
}

void Till::btnopemcaixaClick()
{
    if (!Autorizar(m_context.config().bSenhaSangSup))
        return;
    QString reason;
    const Money v = ExibirSangriaSup(&reason);
    // Zero matches neither test, so giving up sends nothing.
    if (v > Money())
        sendCommand(Command::Supply, cashCommandText(v, reason));
    else if (v < Money())
        sendCommand(Command::Withdrawal, cashCommandText(-v, reason));
}

void Till::btnFecharOperacoesClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja iniciar o fechamento de operações?")) != mrYes)
        return;
    // The command goes out before quit, while the program is still running normally.
    sendCommand(Command::CloseOperator, QString());
    m_context.op().quit();
}

void Till::btnFecharCaixaClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja iniciar o fechamento de caixa?")) != mrYes)
        return;
    sendCommand(Command::CloseTill, QString());
    m_context.op().quit();
}

void Till::btnSairClick()
{
    if (m_context.op().confirm(QStringLiteral("Tem certeza que deseja sair?")) == mrYes)
        m_context.op().quit();
}

void Till::bnEstoqueClick()
{
    StockForm d(*this);
    m_context.op().backgroundEffect(true);
    // The result is not needed, as the form writes its file and sends its command itself before
    // closing.
    m_context.op().run(d);
    m_context.op().backgroundEffect(false);
}

}  // namespace quorbit
