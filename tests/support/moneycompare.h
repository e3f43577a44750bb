#pragma once
// Tests compare amounts with the figures a person reads: a Money against
// reais written as a number (QCOMPARE(s.TotalNota(), 20.5)), equal when the
// number rounds to the same cent.

#include "core/money.h"

#include <QByteArray>
#include <type_traits>
#include <QtTest/qtestcase.h>

namespace quorbit {

inline bool operator==(Money m, double reais)
{
    return m == Money::fromReais(reais);
}
// A whole number beside an amount could be cents or reais: never compared.
template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
bool operator==(Money, I) = delete;

inline char *toString(const Money &m)
{
    return qstrdup(QByteArray("R$ ").append(FormatMoney(m).toUtf8()).constData());
}

// Reais written as a number, as a Money.
inline Money R(double reais)
{
    return Money::fromReais(reais);
}

// QTEST of an amount against a column of reais (double) of the test data.
#define QTEST_REAIS(actual, column) \
    QCOMPARE((actual), *static_cast<double *>(QTest::qElementData(column, QMetaType::Double)))

}  // namespace quorbit
