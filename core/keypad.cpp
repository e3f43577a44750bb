/*
 * Applies keypad keys to typed text under two sets of rules: AmountEntry keeps an amount's text in
 * shape, while pressTextKey edits free text held by the caller. Neither acts on the Complete and
 * Delivery keys.
 */
#include "core/keypad.h"
#include "core/numbers.h"

namespace quorbit {

QString KeypadKey::name() const
{
    switch (kind) {
    case Kind::Digit:
        return QString::number(digit);
    case Kind::Comma:
        return QStringLiteral("v");
    case Kind::Erase:
        return QStringLiteral("del");
    case Kind::Clear:
        return QStringLiteral("cl");
    case Kind::Complete:
        return QStringLiteral("comp");
    case Kind::Delivery:
        return QStringLiteral("tx");
    }
    // Reached only if kind holds a value outside the enumeration.
    return {};
}

bool AmountEntry::press(KeypadKey key)
{
    switch (key.kind) {
    case KeypadKey::Kind::Digit:
        // The digit is added to the character code of '0', so it must be 0 to 9. It is appended
        // even to a resting "0": pressing 5 gives "05".
        m_text += QChar(u'0' + key.digit);
        return true;
    case KeypadKey::Kind::Comma:
        // A second comma is swallowed, yet the key still counts as handled.
        if (!m_text.contains(QLatin1Char(',')))
            m_text += QLatin1Char(',');
        return true;
    case KeypadKey::Kind::Erase:
        // Erasing "12" gives "1", then "0", and stays there.
        if (m_text.size() == 1)
            m_text = QStringLiteral("0");
        else
            m_text.chop(1);
        return true;
    case KeypadKey::Kind::Clear:
        m_text = QStringLiteral("0");
        return true;
    case KeypadKey::Kind::Complete:
    case KeypadKey::Kind::Delivery:
        // Tells the caller that the key is its own to handle.
        return false;
    }
    return false;
}

bool AmountEntry::value(Money *out) const
{
    return ParseMoney(m_text, out);
}

void pressTextKey(QString &text, KeypadKey key)
{
    switch (key.kind) {
    case KeypadKey::Kind::Digit:
        text += QChar(u'0' + key.digit);
        break;
    case KeypadKey::Kind::Comma:
        // Unlike in an amount, commas may repeat here.
        text += QLatin1Char(',');
        break;
    case KeypadKey::Kind::Erase:
        // Does nothing on an empty text.
        text.chop(1);
        break;
    case KeypadKey::Kind::Clear:
        text.clear();
        break;
    case KeypadKey::Kind::Complete:
    case KeypadKey::Kind::Delivery:
        break;
    }
}

}  // namespace quorbit
