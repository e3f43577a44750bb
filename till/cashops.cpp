/*
 * Decides what the cancel-receipt and cash dialogs do with each key or button. Handlers change the
 * form's fields and return a modal result, with mrNone keeping the dialog open. The Till methods
 * that run these forms read the fields back after mrOk, so a field must hold its final value
 * before a handler returns that.
 */
#include "till/cashops.h"
#include "core/numbers.h"
#include "core/context.h"
#include "till/supervisor.h"

#include <algorithm>

namespace quorbit {

void CancelReceiptForm::pressKey(KeypadKey key)
{
    pressTextKey(sCodigo, key);
    lbl_codigo = sCodigo;
}

// Both fields are set because Pergunta reads sCodigo while the caller takes lbl_codigo.
void CancelReceiptForm::lbl_codigoChange(const QString &text)
{
    lbl_codigo = text;
    sCodigo = text;
}

QString CancelReceiptForm::Pergunta() const
{
    return QStringLiteral("Deseja cancelar o cupom ") + sCodigo + QStringLiteral("?");
}

int CancelReceiptForm::btnSimClick()
{
    return m_context.op().confirm(Pergunta()) == mrYes ? mrOk : mrNone;
}

int CancelReceiptForm::btnNaoClick()
{
    lbl_codigo.clear();
    return mrNo;
}

// Closes without a question. The marker goes into lbl_codigo alone, and
// btnCancelarUltimoCupomClick tells it apart from a typed number.
int CancelReceiptForm::btnAbrirGavetaClick()
{
    lbl_codigo = QStringLiteral("ULTIMO");
    return mrOk;
}

// Out-of-range amounts are pulled to the nearest limit, not refused: 12000,00 becomes 9999,00.
void CashForm::setValor(Money v)
{
    m_valor = std::clamp(v, Money(), ValorMaximo);
}

QString CashForm::FormatValor(Money v)
{
    return FormatPlain(v);
}

QString CashForm::valorTexto() const
{
    return FormatValor(m_valor);
}

bool CashForm::rSangriaClick()
{
    if (iSangSup == 0)
        return false;
    iSangSup = 0;
    return true;
}

bool CashForm::rSuprimentoClick()
{
    if (iSangSup == 1)
        return false;
    iSangSup = 1;
    return true;
}

QString CashForm::Operacao() const
{
    return iSangSup == 0 ? QStringLiteral("Sangria") : QStringLiteral("Suprimento");
}

int CashForm::btnkOKClick()
{
    // Zero keeps the dialog open, since ExibirSangriaSup uses zero to mean that the operator gave
    // up.
    if (!(m_valor > Money()))
        return mrNone;
    const QString pergunta = QStringLiteral("Confirma ") + Operacao() + QStringLiteral(" no valor de R$ ") +
                             valorTexto() + QStringLiteral("?");
    return m_context.op().confirm(pergunta) == mrYes ? mrOk : mrNone;
}

int CashForm::btncancelaClick()
{
    if (m_context.op().confirm(QStringLiteral("Deseja cancelar e retornar?")) == mrYes) {
        m_valor = Money();
        return mrCancel;
    }
    m_context.op().backgroundEffect(true);
    return mrNone;
}

// Caret positions count from 0. In "0,00" the first decimal is "0", giving 1, before the comma;
// "12,50" gives 4, between "5" and "0". For "12," the minimum holds the caret at the end, 3.
int CashForm::PosicaoCursor(const QString &textLine)
{
    const int comma = textLine.indexOf(QLatin1Char(','));
    if (comma < 0)
        return -1;
    const int p = comma + 1;  // counted from 1
    if (p < textLine.size() && textLine.at(p) == QLatin1Char('0'))
        return p - 1;
    return qMin(p + 1, int(textLine.size()));
}

}  // namespace quorbit
