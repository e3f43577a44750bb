#pragma once
// The day's summary: the figures of one day of the sales journal (its
// sales, payments, products and till events), as the summary page, the
// central server and the CSV export show them.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace quorbit {

class Context;

// Amounts in the journal are whole cents.
using Cents = qint64;

// The figures of one day.
struct DaySummary {
    QDate day;
    bool beforeJournal = false;  // the day is before the journal began
    QDate journalStart;          // the day the journal began (invalid: none)
    bool available = true;       // false: the journal could not be read

    int sales = 0;
    Cents gross = 0, discounts = 0, surcharges = 0, deliveryFees = 0, net = 0;
    Cents averageTicket = 0;
    int units = 0;  // units sold
    Cents change = 0;
    Cents promotional = 0;

    struct Method { QString name; Cents amount = 0; int sales = 0; };
    QList<Method> methods;  // by amount, largest first

    struct Hour { int hour = 0; int sales = 0; Cents amount = 0; };
    QList<Hour> hours;  // 24 entries, hour 0 to 23

    struct Product { QString code, name; int units = 0; Cents amount = 0; };
    QList<Product> top;  // the ten sold most: units, then value

    int mediumUnits = 0, largeUnits = 0;
    Cents mediumAmount = 0, largeAmount = 0;

    int cancellations = 0;
    Cents cancelledAmount = 0;  // of the cancellations whose amount is known
    int withdrawals = 0, supplies = 0;
    Cents withdrawnAmount = 0, suppliedAmount = 0;
};

// The day as CSV: ';' separated, decimal comma, UTF-8 with a byte-order mark, CR LF.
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
