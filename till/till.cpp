#include "till/till.h"
#include "core/numbers.h"
#include "core/context.h"
#include "pdv/exchange.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"

namespace quorbit {

Till::Till(Context &term, Exchange &exchange) : m_context(term)
{
    sendCommand = [&exchange](int tipo, const QString &texto) { exchange.EnviarComando(tipo, texto); };
}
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
    const QString codigo = m_context.op().run(d) == mrOk ? d.lbl_codigo : QString();
    if (codigo.isEmpty())
        m_context.op().notice(QStringLiteral("Operação Abortada."));
    m_context.op().backgroundEffect(false);
    return codigo;
}

void Till::btnCancelarUltimoCupomClick()
{
    if (!Autorizar(m_context.config().bSenhaCancelaCupom))
        return;
    const QString codigo = exibircancelacupom();
    if (codigo == QLatin1String("ULTIMO"))
        sendCommand(Command::CancelLastReceipt, QString());
    else if (!codigo.isEmpty())
        sendCommand(Command::CancelReceipt, codigo);
    // The PDV reports the drinks sold again in every case.
    sendCommand(Command::DrinkCount, QString());
}

double Till::ExibirSangriaSup(QString *razao)
{
    CashForm d(m_context);
    d.setValor(0);
    m_context.op().backgroundEffect(true);
    // Only "OK" confirmed moves cash: any other way out gives 0.
    const double a = m_context.op().run(d) == mrOk ? d.valor() : 0;
    double resultado = 0;
    if (a != 0)
        resultado = d.iSangSup == 0 ? -a : a;
    if (razao)
        *razao = d.edtrazao;
    if (resultado == 0)
        m_context.op().notice(QStringLiteral("Operação Abortada."));
    m_context.op().backgroundEffect(false);
    return resultado;
}

void Till::btnopemcaixaClick()
{
    if (!Autorizar(m_context.config().bSenhaSangSup))
        return;
    QString razao;
    const double v = ExibirSangriaSup(&razao);
    if (v > 0)
        sendCommand(Command::Supply, FormatGeneral(v) + QLatin1Char(';') + razao + QLatin1Char(';'));
    else if (v < 0)
        sendCommand(Command::Withdrawal, FormatGeneral(-v) + QLatin1Char(';') + razao + QLatin1Char(';'));
}

void Till::btnFecharOperacoesClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja iniciar o fechamento de operações?")) != mrYes)
        return;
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
    m_context.op().run(d);
    m_context.op().backgroundEffect(false);
}

}  // namespace quorbit
