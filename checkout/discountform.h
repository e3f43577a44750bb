#pragma once
// The logic of the discount/surcharge dialog "Digite o Valor a ser Aplicado":
// its own keypad, the unit toggle (R$ / %) and the physical keyboard.

#include "core/keypad.h"
#include "core/operator.h"
#include <QString>

namespace quorbit {

class DiscountForm : public Form {
public:
    DiscountForm() = default;
    DiscountForm(double valorTotal, int descAcres) : ValorTotal(valorTotal), iDescAcres(descAcres) {}

    double ValorTotal = 0;  // the base: total without the current discount and surcharge
    int iTipo = 0;          // 0 amount in reais, 1 percentage
    int iDescAcres = 0;     // 0 discount, 1 surcharge
    double retorno = 0;     // the number entered so far, rounded to 2 decimals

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

    // The display of a value in the current unit: "#,##0.00" or "#,##0".
    QString formatar(double value) const;
};

}  // namespace quorbit
