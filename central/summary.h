#pragma once
// The owner's summary from the central server: the figures of a day (or a
// line per day of a range) for one terminal, one shop or all shops, with
// the definitions of the terminal's own "Resumo do Dia" (pdv/journal.h),
// so that one terminal's day agrees with its journal to the cent. A sale
// taken out (venda_retirada) counts nowhere.

#include "pdv/journal.h"

#include <QObject>
#include <QSqlDatabase>
#include <QTimer>

namespace quorbit {

class Context;

namespace hub {

struct Scope {
    QString shop;      // empty: every shop
    QString terminal;  // empty: every terminal of the shop (or of all shops)
};

// "Terminal caixa-1 (loja Centro)", "Loja Centro", "Todas as lojas".
QString describeScope(const Scope &s);

// False on a read error (*error). out->disponivel follows.
bool daySummary(QSqlDatabase db, const Scope &scope, const QDate &day, DaySummary *out, QString *error);
// One summary per day from `from` through `until`, both included.
bool rangeSummary(QSqlDatabase db, const Scope &scope, const QDate &from, const QDate &until, QList<DaySummary> *out,
                  QString *error);

// What a reading of a range from the central server gave.
struct RangeReading {
    bool ok = false;
    bool timedOut = false;  // no answer in time: the reading was given up
    QList<DaySummary> days;
    QString error;
};

// Reads a range on a thread of its own with a connection of its own, so that
// the screen's event loop (and with it the service manager's watchdog) never
// waits on the server. One reading at a time: a new one, or the time running
// out, forgets the one before; its thread ends when its server lets it, and
// what it read is dropped.
class RangeReader : public QObject {
    Q_OBJECT
public:
    explicit RangeReader(QObject *parent = nullptr);
    static constexpr int kTimeoutMs = 20000;
    void setTimeout(int ms) { m_timer.setInterval(ms); }
    int timeout() const { return m_timer.interval(); }

    void read(const QString &connection, const QString &application, const Scope &scope, const QDate &from,
              const QDate &until);
    bool reading() const { return m_timer.isActive(); }
    // The reading under way is no longer wanted: nothing will be signalled for it.
    void forget();
    // Readings whose thread still runs, given up ones included.
    static int running();

Q_SIGNALS:
    void finished(const quorbit::hub::RangeReading &reading);

private:
    void timedOut();

    QTimer m_timer;
    quint64 m_serial = 0;
};

// The figures of several days added up, the average ticket over them all.
DaySummary totalOf(const QList<DaySummary> &days);

// A range as CSV (as summaryCsv: ';', decimal comma, UTF-8 with BOM, CR LF):
// a line per day and the total.
QByteArray rangeCsv(const QList<DaySummary> &days, const QString &scope);
// "Resumo-2026-05-01-a-2026-05-07-Loja-Centro.csv"; one day: "Resumo-2026-05-01-Loja-Centro.csv".
QString rangeFileName(const QDate &from, const QDate &until, const QString &scope);

// Writes a summary CSV into the data folder's "Relatorios" and names the
// file in a notice; an error is logged and shown instead. Returns the path,
// or empty when nothing was written.
QString exportCsv(Context &t, const QString &name, const QByteArray &csv);

}  // namespace hub

}  // namespace quorbit
