#pragma once
// Tests name the keypads' keys and the drink form's choices by the
// objectNames of their controls, as the screen tests find the controls;
// these turn such a name into what the logic takes.

#include "core/keypad.h"
#include "order/drinkform.h"

#include <QString>
#include <QtTest/QTest>

namespace quorbit {

// "btncalc7" (or just "7"), "btncalcv", "btncalcdel", "btncalccl", "btncalccomp", "btncalctx".
inline KeypadKey keypadKeyOf(QString controlName)
{
    if (controlName.startsWith(QLatin1String("btncalc")))
        controlName = controlName.mid(7);
    using K = KeypadKey::Kind;
    for (K kind : {K::Comma, K::Erase, K::Clear, K::Complete, K::Delivery})
        if (KeypadKey::of(kind).name() == controlName)
            return KeypadKey::of(kind);
    for (int d = 0; d <= 9; ++d)
        if (KeypadKey::number(d).name() == controlName)
            return KeypadKey::number(d);
    qFatal("no keypad key is named %s", qPrintable(controlName));
}

// "CMedio", "rLeite", ...
inline DrinkChoice drinkChoiceOf(const QString &controlName)
{
    for (int i = 0; i < DrinkForm::kChoices; ++i)
        if (DrinkForm::buttonOf(DrinkChoice(i)) == controlName)
            return DrinkChoice(i);
    qFatal("no drink choice is named %s", qPrintable(controlName));
}

}  // namespace quorbit
