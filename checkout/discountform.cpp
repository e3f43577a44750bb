#include "checkout/discountform.h"
#include "core/numbers.h"

#include <Qt>

namespace quorbit {

namespace {

// The value of a typed amount; "5," is 5 and ",5" is 0.5, a lone "," is no number.
bool valueOf(const QString &text, double *out)
{
    return ParseAmount(text, out);
}

}  // namespace

QString DiscountForm::formatar(double value) const
{
    return iTipo == 1 ? FormatMoney0(value) : FormatMoney(value);
}

bool DiscountForm::pressKey(KeypadKey key)
{
    if (key.kind == KeypadKey::Kind::Comma && texto.contains(QLatin1Char(',')))
        return true;
    const QString previous = texto;
    AmountEntry entry(texto);
    if (!entry.press(key))
        return true;  // not a key of this keypad
    texto = entry.text();

    double amount = 0;
    if (!entry.value(&amount))
        return false;
    if (iDescAcres == 1) {
        retorno = RoundABNT(amount, 2, 0.00001);
    } else {
        const double limit = iTipo == 0 ? ValorTotal : 100.0;
        if (amount <= limit)
            retorno = RoundABNT(amount, 2, 0.00001);
        else
            texto = previous;
    }
    edt_valorpag = formatar(retorno);
    return true;
}

void DiscountForm::btnalternaClick()
{
    iTipo = iTipo == 0 ? 1 : 0;
    Label10 = btnalterna = iTipo == 1 ? QStringLiteral("%") : QStringLiteral("R$");
    double amount = 0;
    if (!texto.isEmpty() && valueOf(texto, &amount))
        edt_valorpag = formatar(amount);
}

DiscountForm::KeyAction DiscountForm::edt_valorpagKeyDown(int qtKey, const QString &text)
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return KeyAction::FocusConfirm;
    if (qtKey == Qt::Key_Escape)
        return KeyAction::FocusCancel;
    if (qtKey == Qt::Key_Delete) {
        pressKey(KeypadKey::of(KeypadKey::Kind::Erase));
        return KeyAction::Handled;
    }
    if (text == QLatin1String(",")) {
        pressKey(KeypadKey::of(KeypadKey::Kind::Comma));
        return KeyAction::Handled;
    }
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        pressKey(KeypadKey::number(text[0].unicode() - u'0'));
        return KeyAction::Handled;
    }
    return KeyAction::Ignored;
}

}  // namespace quorbit
