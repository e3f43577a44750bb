#pragma once
// Sample sales and history files of any size, for benchmarks and tests.

#include "core/records.h"

#include <QString>

namespace quorbit {

// A plausible sale: 1 to 4 lines, 3 to 8 fruit slots, 0 to 2 extras; the same seed gives the same sale.
ListaDePedidos SampleSale(unsigned seed);
// Writes a history file of n sample sales (order numbers 1000..), newest on top.
void WriteSampleHistory(const QString &path, int n);

}  // namespace quorbit
