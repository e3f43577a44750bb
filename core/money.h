#pragma once
// An amount of money in whole cents. Every figure of a sale (line prices,
// discounts, surcharge, delivery fee, payments, totals, change) is a Money:
// sums and differences are exact, and text exists only at the edges (the
// screen, the PDV's documents, the history file).

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <compare>

namespace quorbit {

class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // An amount in reais rounded to the cent by the system's money rounding
    // (half to even on the exact half, with its tolerance for binary noise).
    // Not-a-number and the infinities become 0.
    static Money fromReais(double reais);
    // `hundredths` hundredths of a percent of `base` (1250: 12,5 %), rounded
    // to the cent the same way, in whole numbers (25 % of 7,90 is 1,975,
    // which rounds to 1,98).
    static Money percentOf(Money base, qint64 hundredths);
    // An amount in hundredths of a cent (the promotions' 25 % of a price),
    // rounded to the cent the same way.
    static Money roundedHundredths(qint64 hundredthsOfCent);

    constexpr qint64 cents() const { return m_cents; }
    constexpr double reais() const { return double(m_cents) / 100.0; }
    constexpr bool isZero() const { return m_cents == 0; }

    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator*(qint64 n) const { return Money(m_cents * n); }
    constexpr Money &operator+=(Money o)
    {
        m_cents += o.m_cents;
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_cents -= o.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool operator==(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};


// A number with a decimal comma and no thousands separator ("12,5", "0,05",
// "-3"), read straight into hundredths (cents of an amount, hundredths of a
// percentage): further decimals round as the system's money rounding rounds
// the same number. A dot, a blank or a lone "," does not convert. Amounts
// of more than 13 whole digits stop at the largest amount. When given,
// `truncated` receives the number without the decimals after the
// hundredths, and `exact` whether it had none.
bool ParseHundredths(const QString &text, qint64 *out, qint64 *truncated = nullptr, bool *exact = nullptr);
// The same as an amount of money: the catalogue's prices, the typed amounts.
bool ParseMoney(const QString &text, Money *out);

// The formats of money; one each.
// "#,##0.00" with Brazilian separators, the screen's and the history
// header's: 123450 cents -> "1.234,50".
QString FormatMoney(Money value);
// The general format of the documents, the history's records and the cash
// commands: decimal comma and no trailing zeros: 1250 cents -> "12,5",
// 1000 -> "10".
QString FormatAmount(Money value);
// Two decimals, decimal comma, no thousands separator: the spreadsheets'
// cells and the cash form's amount box: 123450 cents -> "1234,50".
QString FormatPlain(Money value);

}  // namespace quorbit

Q_DECLARE_METATYPE(quorbit::Money)
