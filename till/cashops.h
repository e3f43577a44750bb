#pragma once
// The logic of the cancel-receipt and cash (withdrawal/supply) dialogs.
// Handlers that may close their dialog return the modal result to close
// with, or mrNone to stay.

#include "core/keypad.h"
#include "core/money.h"
#include "core/operator.h"
#include <QString>

namespace quorbit {

class Context;

class CancelReceiptForm : public Form {
public:
    int dismissedResult() const override { return mrNo; }
    explicit CancelReceiptForm(Context &context) : m_context(context) {}

    QString sCodigo;     // the number typed
    QString lbl_codigo;  // the text of the number field: the result

    // A keypad key edits sCodigo; the field shows it.
    void pressKey(KeypadKey key);
    // The field edited from a physical keyboard: the typed number follows it,
    // so the question names the receipt that will be cancelled.
    void lbl_codigoChange(const QString &text);
    QString Pergunta() const;
    int btnSimClick();           // "Confirmar": asks, closes on "Sim"
    int btnNaoClick();           // "Cancelar": empties the field, closes
    int btnAbrirGavetaClick();   // "Cancelar ultimo cupom": "ULTIMO", closes

private:
    Context &m_context;
};

class CashForm : public Form {
public:
    explicit CashForm(Context &context) : m_context(context) {}

    static constexpr Money ValorMaximo = Money::fromCents(999900);

    int iSangSup = 0;   // 0 "Sangria" (withdrawal), 1 "Suprimento" (supply)
    QString edtrazao;   // the reason, as typed

    Money valor() const { return m_valor; }
    // The amount box: 0 to 9999, two decimals.
    void setValor(Money v);
    // The amount as the box shows it: two decimals, decimal comma.
    QString valorTexto() const;
    static QString FormatValor(Money v);

    // The pair of selectors. Returns true when the selection changed.
    bool rSangriaClick();
    bool rSuprimentoClick();
    QString Operacao() const;

    int btnkOKClick();       // asks to confirm a positive amount, closes on "Sim"
    int btncancelaClick();   // "Deseja cancelar e retornar?"

    // Where the caret goes in the amount text before a key is typed: before
    // the decimal comma when the first decimal is "0", else after the first
    // decimal. -1 when the text has no comma.
    static int PosicaoCursor(const QString &textLine);

private:
    Context &m_context;
    Money m_valor;
};

}  // namespace quorbit
