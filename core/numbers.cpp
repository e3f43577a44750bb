/*
 * Rounds doubles, and converts numbers to and from text with a decimal comma. The functions depend
 * on no shared state except a Brazilian locale built on first use. RoundABNT settles an exact half
 * towards the even digit, while FormatWholeHundredths moves it away from zero, so they are not
 * interchangeable. The parsers check every character before Qt converts the text, and write *out
 * only on success.
 */
#include "core/numbers.h"

#include <QLocale>
#include <cmath>

namespace quorbit {

// 1.975 to two digits is 197.5 hundredths; 197 is odd, so the result is 1.98, while 0.005 stays at
// 0. The value must be finite and its tens must fit a qint64, since they are cast unchecked. The
// sign of digits is ignored.
double RoundABNT(double value, int digits, double delta)
{
    using LD = long double;
    const bool negative = value < 0;
    const LD pow = std::pow(10.0L, std::abs(digits));
    // Setting the tens aside keeps the scaled part small: 123.456 gives 12 tens and 345.6
    // hundredths, joined again at the end as 120 + 3.46.
    LD powValue = std::fabs(static_cast<LD>(value)) / 10.0L;
    LD intPart = 0;
    const LD fracValue = std::modf(powValue, &intPart);
    const qint64 intValue = static_cast<qint64>(intPart);

    // Remove the noise of the binary representation: round to 9 decimals.
    const LD x = fracValue * 10.0L * pow;
    const LD e9 = 1e-9L;
    powValue = x >= 0 ? e9 * std::trunc(x / e9 + 0.5L) : e9 * std::trunc(x / e9 - 0.5L);

    qint64 intCalc = static_cast<qint64>(std::trunc(powValue));
    LD fracOfPow = powValue - std::trunc(powValue);
    const qint64 fracCalc = static_cast<qint64>(std::trunc(fracOfPow * 100.0L));
    if (fracCalc > 50) {
        ++intCalc;
    } else if (fracCalc == 50) {
        const LD q = static_cast<LD>(intCalc) / 10.0L;
        const qint64 lastNumber = static_cast<qint64>(std::llround((q - std::trunc(q)) * 10.0L));
        if (lastNumber % 2 != 0) {
            ++intCalc;
        } else {
            // On an even digit, 0.502 becomes 5.02 and its fraction 0.02 exceeds a delta of
            // 0.00001, so it goes up; 0.5 becomes 5.0 and stays.
            const LD t = powValue * 10.0L;
            if (t - std::trunc(t) > delta)
                ++intCalc;
        }
    }
    double result = static_cast<double>(static_cast<LD>(intValue) * 10.0L + static_cast<LD>(intCalc) / pow);
    return negative ? -result : result;
}

static const QLocale &brLocale()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

QString FormatWholeHundredths(qint64 hundredths)
{
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    // The half goes away from zero: 250 gives 3 and -250 gives -3.
    const qint64 whole = (a + 50) / 100;
    // A negative below the half keeps its sign, as the locale writes -0,4.
    if (hundredths < 0)
        return QLatin1Char('-') + brLocale().toString(whole);
    return brLocale().toString(whole);
}

QString FormatGeneral(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    const double a = std::fabs(value);
    QString s;
    // Very small and very large values take an exponent of at least two digits: 0.000002 gives
    // "2E-06", 1.5e20 gives "1,5E+20".
    if (a < 0.00001 || a >= 1e15) {
        s = QString::number(value, 'E', 14);
        // Mantissa without trailing zeros, exponent as written by the general format.
        const qsizetype e = s.indexOf(QLatin1Char('E'));
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        const int expN = exp.toInt();
        s = mant + QLatin1Char('E') + (expN < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(std::abs(expN), 2, 10, QLatin1Char('0'));
    } else {
        // 15 significant digits in plain notation.
        const int intDigits = a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 0;
        int decimals = 15 - intDigits;
        if (a < 1) {
            // Leading zeros after the point do not count as significant digits.
            const int lead = static_cast<int>(std::floor(-std::log10(a)));
            // 0.05 has one such zero, so it gets 16 decimals to keep 15 significant digits.
            decimals = 15 + lead;
        }
        decimals = std::clamp(decimals, 0, 30);
        s = QString::number(value, 'f', decimals);
        // Without a point the final zeros belong to the number: 120000000000000 must keep them.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
    }
    // Done last, because the trimming above looks for the point.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool ParseAmount(const QString &text, double *out)
{
    if (text.isEmpty())
        return false;
    int i = 0;
    const int n = text.size();
    if (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))
        ++i;
    int digits = 0;
    bool comma = false;
    for (int j = i; j < n; ++j) {
        const QChar c = text[j];
        if (c.isDigit() && c.unicode() < 128) {
            ++digits;
        } else if (c == QLatin1Char(',') && !comma) {
            comma = true;
        } else {
            return false;
        }
    }
    // Catches a lone sign or comma, which the scan lets through.
    if (digits == 0)
        return false;
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool ParseInteger(const QString &text, int *out)
{
    if (text.isEmpty())
        return false;
    for (int j = 0; j < text.size(); ++j) {
        const QChar c = text[j];
        const bool sign = j == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && !(c.isDigit() && c.unicode() < 128))
            return false;
    }
    bool ok = false;
    // A lone sign or a number beyond the range of int, such as 3000000000, passes the scan and
    // fails here.
    const int v = text.toInt(&ok);
    if (!ok)
        return false;
    *out = v;
    return true;
}

}  // namespace quorbit
