#pragma once
// The logic of the discount/surcharge dialog "Digite o Valor a ser Aplicado":
// its own keypad, the unit toggle (R$ / %) and the physical keyboard.

#include "core/keypad.h"
#include "core/money.h"
#include "core/operator.h"
#include <QString>

namespace quorbit {

class DiscountForm : public Form {
public:
    DiscountForm() = default;
    DiscountForm(Money valorTotal, int descAcres) : ValorTotal(valorTotal), iDescAcres(descAcres) {}

    Money ValorTotal;       // the base: total without the current discount and surcharge
    int iTipo = 0;          // 0 amount in reais, 1 percentage
    int iDescAcres = 0;     // 0 discount, 1 surcharge
    // The number entered so far, rounded to 2 decimals, in hundredths: the
    // cents of an amount in reais, the hundredths of a percentage.
    qint64 retorno = 0;

    // retorno as an amount (iTipo 0).
    Money amount() const { return Money::fromCents(retorno); }

    QString texto;                                   // the typed text
    QString edt_valorpag;                            // what the read-only edit shows
    QString Label10 = QStringLiteral("R$");          // unit label
    QString btnalterna = QStringLiteral("%");        // unit toggle caption

    // A key of the form's keypad (the digits, ",", DEL, CL; other keys do
    // nothing). Returns false when the typed text is not a number (a lone
    // "," or an empty text): retorno and the display then keep their values.
    bool pressKey(KeypadKey key);
    // The unit toggle; retorno is neither changed nor checked again.
    void btnalternaClick();

    // The physical keyboard of the edit: "," and the digits act as keys,
    // Delete as "del"; Enter moves the focus to "Confirmar", Escape to "Cancelar".
    enum class KeyAction { Ignored, Handled, FocusConfirm, FocusCancel };
    KeyAction edt_valorpagKeyDown(int qtKey, const QString &text);

    // The display of a number in hundredths in the current unit: "#,##0.00"
    // or "#,##0".
    QString formatar(qint64 hundredths) const;
};

}  // namespace quorbit
