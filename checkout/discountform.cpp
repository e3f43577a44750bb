#include "checkout/discountform.h"
#include "core/numbers.h"

#include <Qt>

namespace quorbit {

namespace {

// The value of a typed number in hundredths, rounded as the system rounds
// money; "5," is 5 and ",5" is 0.5, a lone "," is no number. `atMostLimit`:
// the number as typed, before rounding, is not above `limit`.
bool valueOf(const QString &text, qint64 *out, qint64 limit = 0, bool *atMostLimit = nullptr)
{
    qint64 truncated = 0;
    bool exact = false;
    if (!ParseHundredths(text, out, &truncated, &exact))
        return false;
    if (atMostLimit)
        *atMostLimit = truncated < limit || (truncated == limit && exact);
    return true;
}

}  // namespace

QString DiscountForm::formatar(qint64 hundredths) const
{
    // A percentage shown whole: the display rounds it as it always has.
    return iTipo == 1 ? FormatWholeHundredths(hundredths) : FormatMoney(Money::fromCents(hundredths));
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

    const qint64 limit = iTipo == 0 ? ValorTotal.cents() : 100 * 100;
    qint64 value = 0;
    bool withinLimit = false;
    if (!valueOf(texto, &value, limit, &withinLimit))
        return false;
    if (iDescAcres == 1 || withinLimit)
        retorno = value;
    else
        texto = previous;
    edt_valorpag = formatar(retorno);
    return true;
}

void DiscountForm::btnalternaClick()
{
    iTipo = iTipo == 0 ? 1 : 0;
    Label10 = btnalterna = iTipo == 1 ? QStringLiteral("%") : QStringLiteral("R$");
    qint64 value = 0;
    if (!texto.isEmpty() && valueOf(texto, &value))
        edt_valorpag = formatar(value);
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
