#include "core/money.h"
#include "core/numbers.h"

#include <QLocale>
#include <cmath>

namespace quorbit {

namespace {

constexpr qint64 kBillion = 1000000000;

// Rounds to the cent an amount of `cents` whole cents (magnitude) and a
// further `tail` billionths of a cent, the way RoundABNT rounds with two
// digits and its tolerance: above the half up, on the exact half to the even
// cent, where "above" is a tail of more than a hundred-thousandth of a tenth
// of a cent beyond the half (0,005 and 0,0050001 both keep the even cent).
qint64 roundTail(qint64 cents, qint64 tail)
{
    constexpr qint64 half = kBillion / 2;
    if (tail < half)
        return cents;
    // The first two digits of the tail are 50 (the half), else above it.
    if (tail >= half + kBillion / 100)
        return cents + 1;
    if (cents % 2 != 0)
        return cents + 1;
    // The digits after the "50": up only beyond RoundABNT's tolerance.
    return tail - half > 1000 ? cents + 1 : cents;
}

}  // namespace

Money Money::fromReais(double reais)
{
    if (!std::isfinite(reais))
        return Money();
    // Far beyond any amount of a bar; kept inside what cents can count.
    constexpr double kLimit = 1e13;
    if (reais > kLimit || reais < -kLimit)
        return Money(reais > 0 ? qint64(kLimit * 100) : -qint64(kLimit * 100));
    return Money(std::llround(RoundABNT(reais, 2, 0.00001) * 100.0));
}

Money Money::percentOf(Money base, qint64 hundredths)
{
    // base x percent / 100, in ten-thousandths of a cent: exact. A typed
    // percentage may be as long as a typed amount: the product is taken in
    // 128 bits and stops at the largest amount, as an amount does.
    constexpr qint64 kLargest = qint64(10000000000000) * 100;
    const __int128 n = static_cast<__int128>(base.m_cents) * hundredths;
    const __int128 a = n < 0 ? -n : n;
    if (a / 10000 >= kLargest)
        return Money(n < 0 ? -kLargest : kLargest);
    const qint64 cents = roundTail(qint64(a / 10000), qint64(a % 10000) * (kBillion / 10000));
    return Money(n < 0 ? -cents : cents);
}

Money Money::roundedHundredths(qint64 hundredthsOfCent)
{
    const qint64 a = hundredthsOfCent < 0 ? -hundredthsOfCent : hundredthsOfCent;
    const qint64 cents = roundTail(a / 100, (a % 100) * (kBillion / 100));
    return Money(hundredthsOfCent < 0 ? -cents : cents);
}

bool ParseHundredths(const QString &text, qint64 *out, qint64 *truncated, bool *exact)
{
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    // Beyond this many whole digits the amount stops at the largest one
    // (Money::fromReais's limit).
    constexpr int kMaxWholeDigits = 13;
    bool saturated = false;
    qint64 whole = 0;
    int wholeDigits = 0, digits = 0;
    qint64 cents = 0;
    int centDigits = 0;
    qint64 tail = 0;  // the decimals after the cents, in billionths of a cent
    int tailDigits = 0;
    bool roundUp = false;  // the tenth decimal after the cents rounds the tail up
    bool beyond = false;   // a non-zero digit after the tail
    bool comma = false;
    for (qsizetype j = i; j < n; ++j) {
        const QChar c = text[j];
        if (c == QLatin1Char(',') && !comma) {
            comma = true;
            continue;
        }
        if (!(c.isDigit() && c.unicode() < 128))
            return false;
        const int d = c.unicode() - u'0';
        ++digits;
        if (!comma) {
            if (whole != 0 || d != 0)
                ++wholeDigits;
            if (wholeDigits > kMaxWholeDigits)
                saturated = true;
            else
                whole = whole * 10 + d;
        } else if (centDigits < 2) {
            cents = cents * 10 + d;
            ++centDigits;
        } else if (tailDigits < 9) {
            tail = tail * 10 + d;
            ++tailDigits;
        } else if (tailDigits == 9) {
            roundUp = d >= 5;
            beyond = beyond || d != 0;
            ++tailDigits;
        } else {
            beyond = beyond || d != 0;
        }
    }
    if (digits == 0)
        return false;
    if (saturated) {
        constexpr qint64 kLargest = qint64(10000000000000) * 100;
        if (exact)
            *exact = false;
        if (truncated)
            *truncated = negative ? -kLargest : kLargest;
        *out = negative ? -kLargest : kLargest;
        return true;
    }
    for (; centDigits < 2; ++centDigits)
        cents *= 10;
    for (int k = std::min(tailDigits, 9); k < 9; ++k)
        tail *= 10;
    qint64 total = whole * 100 + cents;
    if (exact)
        *exact = tail == 0 && !roundUp && !beyond;
    if (truncated)
        *truncated = negative ? -total : total;
    // RoundABNT first takes the amount to a billionth of a cent.
    if (roundUp && ++tail == kBillion) {
        tail = 0;
        ++total;
    }
    total = roundTail(total, tail);
    *out = negative ? -total : total;
    return true;
}

bool ParseMoney(const QString &text, Money *out)
{
    qint64 c = 0;
    if (!ParseHundredths(text, &c))
        return false;
    *out = Money::fromCents(c);
    return true;
}

static const QLocale &brLocale()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString FormatMoney(Money value)
{
    const qint64 c = value.cents();
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + brLocale().toString(a / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString FormatAmount(Money value)
{
    const qint64 c = value.cents();
    const qint64 a = c < 0 ? -c : c;
    QString s = (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100);
    const qint64 f = a % 100;
    if (f != 0)
        s += QLatin1Char(',') + (f % 10 == 0 ? QString::number(f / 10) : QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0')));
    return s;
}

QString FormatPlain(Money value)
{
    const qint64 c = value.cents();
    const qint64 a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace quorbit
