#pragma once

#include "core/money.h"

namespace quorbit {

// The information bar's prices of one drink class (Terminal::PriceLabels).
struct ClassPrices {
    int classe = 0;  // 1 to 4
    Money precoM;
    Money precoG;
};

}  // namespace quorbit
