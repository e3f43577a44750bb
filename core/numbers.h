#pragma once
// Money and number formats of the terminal, Brazilian whatever the host:
// decimal comma, thousands point.

#include <QString>

namespace quorbit {

// Money rounding of the whole system: half to even on the exact half,
// computed with extended-precision intermediates and 64-bit integer parts.
double RoundABNT(double value, int digits = 2, double delta = 0.00001);

// "#,##0.00" with Brazilian separators: 1234.5 -> "1.234,50".
QString FormatMoney(double value);
// "#,##0" with Brazilian separators.
QString FormatMoney0(double value);
// General floating-point format, 15 significant digits, decimal comma,
// no thousands separator, no trailing zeros: 12.5 -> "12,5", 10 -> "10".
QString FormatGeneral(double value);
// An amount of a document: RoundABNT to 2 decimals, then FormatGeneral.
QString FormatAmount(double value);
// An amount without the noise of binary arithmetic: rounded to 9 decimals, so
// that 0,1 + 0,2 - 0,3 is 0 and never 5,55111512312578E-17. Any amount the
// terminal computes from prices keeps its value. Not-a-number and the
// infinities, which no amount can be, become 0.
double CleanAmount(double value);
// FormatGeneral of CleanAmount: how the history writes amounts.
QString FormatCleanAmount(double value);

// A decimal number with a decimal comma and no thousands separator.
// A dot does not convert. Leading/trailing blanks are not accepted.
bool ParseAmount(const QString &text, double *out);
// A decimal integer, optionally signed.
bool ParseInteger(const QString &text, int *out);

}  // namespace quorbit
