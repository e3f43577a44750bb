#pragma once
// Money and number formats of the terminal, Brazilian whatever the host:
// decimal comma, thousands point.

#include <QString>

namespace quorbit {

// Money rounding of the whole system: half to even on the exact half,
// computed with extended-precision intermediates and 64-bit integer parts.
double RoundABNT(double value, int digits = 2, double delta = 0.00001);

// "#,##0" with Brazilian separators: a number kept in hundredths (a
// percentage) shown whole, its half rounded away from zero.
QString FormatWholeHundredths(qint64 hundredths);
// Money has its formats in core/money.h.
// General floating-point format, 15 significant digits, decimal comma,
// no thousands separator, no trailing zeros: 12.5 -> "12,5", 10 -> "10".
QString FormatGeneral(double value);

// A decimal number with a decimal comma and no thousands separator.
// A dot does not convert. Leading/trailing blanks are not accepted.
bool ParseAmount(const QString &text, double *out);
// A decimal integer, optionally signed.
bool ParseInteger(const QString &text, int *out);

}  // namespace quorbit
