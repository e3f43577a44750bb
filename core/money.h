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
    // `percent` % of `base`, rounded to the cent the same way (25 % of 7,90
    // is 1,975, which rounds to 1,98).
    static Money percentOf(Money base, double percent);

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


// "#,##0.00" with Brazilian separators: 123450 cents -> "1.234,50".
QString FormatMoney(Money value);
// The general format of the documents and the history, decimal comma and
// no trailing zeros: 1250 cents -> "12,5", 1000 -> "10".
QString FormatAmount(Money value);

}  // namespace quorbit

Q_DECLARE_METATYPE(quorbit::Money)
