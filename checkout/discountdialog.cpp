/*
 * Turns keypad and keyboard presses into a discount or surcharge, in reais or percent.
 * edt_valorpagKeyDown translates physical keys into button names for ProcessaTecladoVirtual, which
 * edits texto, parses it and updates retorno and the display. texto holds what was typed and
 * retorno the last number accepted, so the two can differ while the text is not a number.
 * btnalternaClick switches the unit and formats texto anew.
 */
#include "checkout/discountdialog.h"
#include "core/numbers.h"

#include <Qt>

namespace {

// The value of a typed amount; "5," is 5 and ",5" is 0.5, a lone "," is no number.
bool valueOf(const QString &text, double *out)
{
    return ParseAmount(text, out);
}

}  // namespace

QString DiscountDialog::formatar(double value) const
{
    return iTipo == 1 ? FormatMoney0(value) : FormatMoney(value);
}

bool DiscountDialog::ProcessaTecladoVirtual(const QString &buttonName)
{
    QString key = buttonName.mid(7);  // after "btncalc"
    if (key == QLatin1String("v")) {
        if (texto.contains(QLatin1Char(',')))
            return true;
        key = QStringLiteral(",");
    }
    // Kept so that a discount above its limit can be undone: in reais, with ValorTotal 50 and
    // texto "5", key 1 makes "51", so texto returns to "5" and retorno stays 5.
    const QString anterior = texto;
    if (key == QLatin1String("del")) {
        if (texto.size() == 1)
            texto = QStringLiteral("0");
        else
            texto.chop(1);
    } else if (key == QLatin1String("cl")) {
        texto = QStringLiteral("0");
    } else if (key == QLatin1String(",") || (key.size() == 1 && key[0].isDigit() && key[0].unicode() < 128)) {
        // The bound of 128 keeps out digits of other scripts, which isDigit accepts too.
        texto += key;
    } else {
        return true;  // not a key of this keypad
    }

    double valor = 0;
    // The edited text stays in texto, so a later key can still complete it.
    if (!valueOf(texto, &valor))
        return false;
    if (iDescAcres == 1) {
        retorno = RoundABNT(valor, 2, 0.00001);
    } else {
        const double limite = iTipo == 0 ? ValorTotal : 100.0;
        if (valor <= limite)
            retorno = RoundABNT(valor, 2, 0.00001);
        else
            texto = anterior;
    }
    edt_valorpag = formatar(retorno);
    return true;
}

void DiscountDialog::btnalternaClick()
{
    iTipo = iTipo == 0 ? 1 : 0;
    Label10 = btnalterna = iTipo == 1 ? QStringLiteral("%") : QStringLiteral("R$");
    double valor = 0;
    if (!texto.isEmpty() && valueOf(texto, &valor))
        edt_valorpag = formatar(valor);
}

DiscountDialog::KeyAction DiscountDialog::edt_valorpagKeyDown(int qtKey, const QString &text)
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return KeyAction::FocusConfirm;
    if (qtKey == Qt::Key_Escape)
        return KeyAction::FocusCancel;
    if (qtKey == Qt::Key_Delete) {
        ProcessaTecladoVirtual(QStringLiteral("btncalcdel"));
        return KeyAction::Handled;
    }
    if (text == QLatin1String(",")) {
        ProcessaTecladoVirtual(QStringLiteral("btncalcv"));
        return KeyAction::Handled;
    }
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        ProcessaTecladoVirtual(QStringLiteral("btncalc") + text);
        return KeyAction::Handled;
    }
    return KeyAction::Ignored;
}
