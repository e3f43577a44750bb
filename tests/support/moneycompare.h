#pragma once
// Tests compare amounts with the figures a person reads: a Money against
// reais written as a number (QCOMPARE(s.TotalNota(), 20.5)), equal when the
// number rounds to the same cent.

#include "core/money.h"

#include <QByteArray>
#include <QtTest/qtestcase.h>

namespace quorbit {

inline bool operator==(Money m, double reais)
{
    return m == Money::fromReais(reais);
}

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
