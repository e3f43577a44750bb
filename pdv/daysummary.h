#pragma once
// The day's summary: the figures of one day of the sales journal (its
// sales, payments, products and till events), as the summary page, the
// central server and the CSV export show them.

#include "core/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace quorbit {

class Context;


// The figures of one day.
struct DaySummary {
    QDate day;
    bool beforeJournal = false;  // the day is before the journal began
    QDate journalStart;          // the day the journal began (invalid: none)
    bool available = true;       // false: the journal could not be read

    int sales = 0;
    Money gross, discounts, surcharges, deliveryFees, net;
    Money averageTicket;
    int units = 0;  // units sold
    Money change;
    Money promotional;

    struct Method { QString name; Money amount; int sales = 0; };
    QList<Method> methods;  // by amount, largest first

    struct Hour { int hour = 0; int sales = 0; Money amount; };
    QList<Hour> hours;  // 24 entries, hour 0 to 23

    struct Product { QString code, name; int units = 0; Money amount; };
    QList<Product> top;  // the ten sold most: units, then value

    int mediumUnits = 0, largeUnits = 0;
    Money mediumAmount, largeAmount;

    int cancellations = 0;
    Money cancelledAmount;  // of the cancellations whose amount is known
    int withdrawals = 0, supplies = 0;
    Money withdrawnAmount, suppliedAmount;
};

// The day as CSV: ';' separated, decimal comma, UTF-8 with a byte-order mark, CR LF.
// The average of `count` sales totalling `net`, to the nearest cent (the
// half up).
Money averageTicket(Money net, int count);

QByteArray summaryCsv(const DaySummary &s);
// "Resumo-2026-01-05.csv".
QString summaryFileName(const QDate &day);

// Writes the day's CSV into the data folder's "Relatorios" and names the file
// in a notice; an error is logged and shown instead. Nothing is written for
// a day the journal could not read, nor over an earlier export of the day
// that counted more sales; the operator is told why. Returns the path, or
// empty when nothing was written.
QString exportDaySummary(Context &t, const DaySummary &s);

}  // namespace quorbit
