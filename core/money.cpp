#include "core/money.h"
#include "core/numbers.h"

#include <cmath>

namespace quorbit {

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

Money Money::percentOf(Money base, double percent)
{
    return fromReais(base.reais() * percent / 100.0);
}

QString FormatMoney(Money value)
{
    return FormatMoney(value.reais());
}

QString FormatAmount(Money value)
{
    return FormatGeneral(value.reais());
}

}  // namespace quorbit
