#pragma once
// Days of sales for the sales journal: the hand-worked fixture day of the
// tests, and sample sales for the demo screenshots and the benchmarks.

#include "pdv/journal.h"

#include <QDate>
#include <QDateTime>

namespace quorbit {

class Terminal;

// The fixture day: Monday 05/01/2026. Six sales made through the sale answer
// handling (one at 00:02, a discount, a promotional discount, a surcharge, a
// delivery with change, payments of every method), a cancelled receipt, a
// withdrawal and a supply; and one sale at 00:05 of the next day. The
// figures, worked out by hand, are in tests/checkout/tst_journal.cpp.
QDate FixtureDay();
void RecordFixtureDay(Terminal &t);

// A plausible sale at the given time (1 to 4 lines, 1 or 2 payments); the same
// seed gives the same sale.
JournalSale SampleJournalSale(unsigned seed, const QDateTime &when);
// Fills a journal with `perDay` sample sales on each of `days` days ending at
// `lastDay`, spread over the opening hours. One transaction per day.
void FillSampleJournal(const QString &path, const QDate &lastDay, int days, int perDay);

// Damages the page of the SQLite file at `path` (closed, its log written
// back) that holds `marker`, as a failing disk would: the page is
// overwritten with garbage. False when the marker is not in the file.
bool DamagePageHolding(const QString &path, const QByteArray &marker);

}  // namespace quorbit
