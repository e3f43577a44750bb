#pragma once
// The keys of the touch keypads as the logic takes them, and the typed text
// of an amount. The screen makes the key where the tap is born and names the
// key's control after it ("btncalc" + name()); the logic never reads a
// control's name.

#include "core/money.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quorbit {

struct KeypadKey {
    enum class Kind {
        Digit,
        Comma,     // "," ("v" on the keypads)
        Erase,     // "DEL": drops the last character
        Clear,     // "CL"
        Complete,  // the checkout's "what is still missing"
        Delivery,  // the checkout's delivery key (disabled)
    };
    Kind kind = Kind::Digit;
    int digit = 0;

    static constexpr KeypadKey number(int d) { return {Kind::Digit, d}; }
    static constexpr KeypadKey of(Kind k) { return {k, 0}; }
    // The suffix of the key's control name ("7", "v", "del"...).
    QString name() const;

    friend constexpr bool operator==(KeypadKey a, KeypadKey b) { return a.kind == b.kind && a.digit == b.digit; }
};

// The text of an amount typed on a keypad (the checkout's payment, the
// discount form): digits and at most one decimal comma; erasing the only
// character or clearing leaves "0".
class AmountEntry {
public:
    AmountEntry() = default;
    explicit AmountEntry(QString text) : m_text(std::move(text)) {}

    const QString &text() const { return m_text; }
    // Digits, the comma, erase and clear change the text; false for the
    // other keys (the text stays).
    bool press(KeypadKey key);
    // The amount, read straight into cents; false for a text that is no
    // number (a lone ",").
    bool value(Money *out) const;

private:
    QString m_text;
};

// The text keypad of codes and passwords: a digit is appended, erase drops
// the last character, clear empties; no limit on the length.
void pressTextKey(QString &text, KeypadKey key);

}  // namespace quorbit
