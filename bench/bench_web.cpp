// The owner's pages at a year of a chain: 3 shops × 3 terminals × 1,000
// sales a day × 365 days (≈ 3.3 million events, with a withdrawal and a
// sale taken out per terminal and day) inserted into a real PostgreSQL
// started here, a day at a time, through the trigger that keeps the daily
// figures. Prints the fill time and, for each page, the time the server
// takes to build it (the reads through the read-only role and the HTML),
// median and 95th percentile of 20; and, for contrast, one day read by
// scanning the events.
//
//   build/bench/bench_web [days] [sales per terminal and day]
#include "core/money.h"
#include "central/daily.h"
#include "central/hub.h"
#include "central/summary.h"
#include "tests/support/pgserver.h"
#include "web/figures.h"
#include "web/pages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace quorbit;

namespace {

// Takes the list by value, so sorting leaves the caller's order alone. The result is the element
// at floor(p × n), held to the last index: of 20 readings, p = 0.5 gives index 10, the upper of
// the two middle ones, and p = 0.95 gives index 19, the slowest. Nothing is interpolated, and an
// empty list gives 0.
double Percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// Prints the error with only the first 300 characters of the statement, since a day's insert is
// far longer. The caller decides whether a failure ends the run.
bool Exec(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(hub::errorText(q.lastError())), qPrintable(sql.left(300)));
    return false;
}

// One day of every terminal: its sales (1 to 3 items, 1 or 2 payments), a
// withdrawal, and the removal of its first sale.
QString DaySql(const QDate &day, int dayIndex, int perDay)
{
    // A day reserves perDay + 3 numbers in each journal: with 1,000 sales, day 0 has sales 1 to
    // 1000, withdrawal 1001 and removal 1002, and day 1 starts at 1004. A sale's uid is the md5 of
    // shop, terminal and number, so the removal can work out the first sale's uid again. Both
    // arrive in one statement, so the trigger leaves that sale out instead of subtracting it: 999
    // count. Sale 10: 2 items of 1650, less 100, is 3200, paid as 1000 cash and 2200 Pix. The
    // space in "n % 10" keeps QString::arg from taking it for a marker.
    return QStringLiteral(
               "WITH t AS (SELECT 'Loja ' || l AS loja, 'caixa-' || c AS terminal,"
               "  md5('diario' || l || c)::uuid AS diario FROM generate_series(1, 3) l, generate_series(1, 3) c),"
               " s AS (SELECT t.*, n, %2 * (%3 + 3) + n AS seq, ('%1'::date + time '08:00' + n * interval '40 seconds') AS quando,"
               "  1200 + (n % 7) * 150 AS preco, 1 + n % 3 AS linhas FROM t, generate_series(1, %3) n)"
               " INSERT INTO eventos(uid, loja, terminal, diario, seq, tipo, quando, dia, dados)"
               " SELECT md5(loja || terminal || seq)::uuid, loja, terminal, diario, seq, 'venda', quando, '%1'::date,"
               "  jsonb_build_object('dia', '%1', 'hora', to_char(quando, 'HH24:MI:SS'), 'numero', n,"
               "   'bruto', preco * linhas, 'total', preco * linhas - (n % 10 = 0)::int * 100, 'pago', preco * linhas,"
               "   'troco', 0, 'desconto', (n % 10 = 0)::int * 100, 'acrescimo', 0, 'entrega', 0, 'delivery', false,"
               "   'promocional', 0,"
               "   'pagamentos', CASE WHEN n % 5 = 0 THEN jsonb_build_array("
               "     jsonb_build_object('forma', 'Dinheiro', 'valor', 1000, 'liquido', 1000),"
               "     jsonb_build_object('forma', 'Pix', 'valor', preco * linhas - (n % 10 = 0)::int * 100 - 1000,"
               "      'liquido', preco * linhas - (n % 10 = 0)::int * 100 - 1000))"
               "    ELSE jsonb_build_array(jsonb_build_object('forma', (ARRAY['Dinheiro', 'Pix', 'Cartão Débito', 'Visa Crédito'])[1 + n % 4],"
               "     'valor', preco * linhas - (n % 10 = 0)::int * 100, 'liquido', preco * linhas - (n % 10 = 0)::int * 100)) END,"
               "   'itens', (SELECT jsonb_agg(jsonb_build_object('codigo', 'CSB0' || (10 + (n + k) % 12), 'nome', 'Batido ' || (10 + (n + k) % 12),"
               "     'tamanho', CASE WHEN k % 2 = 0 THEN 'M' ELSE 'G' END, 'valor', preco)) FROM generate_series(1, linhas) k))"
               " FROM s"
               " UNION ALL SELECT gen_random_uuid(), loja, terminal, diario, %2 * (%3 + 3) + %3 + 1, 'sangria',"
               "  '%1'::date + time '15:00', '%1'::date, jsonb_build_object('dia', '%1', 'hora', '15:00:00', 'valor', 5000) FROM t"
               " UNION ALL SELECT gen_random_uuid(), loja, terminal, diario, %2 * (%3 + 3) + %3 + 2, 'venda_retirada',"
               "  '%1'::date + time '16:00', '%1'::date, jsonb_build_object('dia', '%1', 'hora', '08:00:40',"
               "   'venda', md5(loja || terminal || (%2 * (%3 + 3) + 1))::uuid::text) FROM t")
        .arg(day.toString(Qt::ISODate))
        .arg(dayIndex)
        .arg(perDay);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument, like zero or a negative
    // one, becomes 1.
    const int days = argc > 1 ? std::max(1, atoi(argv[1])) : 365;
    const int perDay = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    PgServer pg;
    if (!pg.start()) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(pg.error()));
        return 1;
    }
    QString error;
    if (!hub::connect(QStringLiteral("dono"), pg.connectionString(), QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // With false, Qt hands back the named connection as it stands, without trying to open it.
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("dono"), false);
    // The events table, its trigger and the role quorbit_web must exist before the fill and the
    // second connection below.
    if (!hub::init(db, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Both ends count, so one day makes first equal to last. The fill ends today because every
    // page measured below ends today too.
    const QDate last = QDate::currentDate(), first = last.addDays(1 - days);
    // Each terminal's day is its sales plus the withdrawal and the removal: 365 × 9 × 1,002 =
    // 3,291,570 by default. The product is widened to 64 bits before it is multiplied.
    std::printf("Filling %d days × 9 terminals × %d sales (%lld events)...\n", days, perDay,
                qint64(days) * 9 * (perDay + 2));
    std::fflush(stdout);
    QElapsedTimer fill;
    fill.start();
    QList<double> perDayMs;
    for (int i = 0; i < days; ++i) {
        QElapsedTimer t;
        t.start();
        // One statement a day, so the statement-level trigger runs once over all the day's rows.
        // The index i sets both the date and the journal numbers, which therefore rise together.
        if (!Exec(db, DaySql(first.addDays(i), i, perDay)))
            return 1;
        perDayMs << double(t.nsecsElapsed()) / 1e6;
        if ((i + 1) % 30 == 0) {
            std::printf("  %d days, %.0f s\n", i + 1, double(fill.elapsed()) / 1000);
            std::fflush(stdout);
        }
    }
    std::printf("Fill: %.1f s; one day of 9 terminals (one statement, with the trigger): median %.0f ms, p95 %.0f ms\n",
                double(fill.elapsed()) / 1000, Percentile(perDayMs, 0.5), Percentile(perDayMs, 0.95));
    // Refreshes the planner's statistics after the bulk insert, before any page is timed.
    // PostgreSQL refuses VACUUM inside a transaction, so none may be open here. A failure is
    // printed but does not stop the run.
    Exec(db, QStringLiteral("VACUUM ANALYZE"));

    // The replacement works on a copy and relies on the connection string holding "user=quorbit"
    // in just this form; otherwise the pages would be read as the owner.
    const QString readOnly = QString(pg.connectionString()).replace(QStringLiteral("user=quorbit"), QStringLiteral("user=quorbit_web"));
    if (!hub::connect(QStringLiteral("web"), readOnly, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QSqlDatabase web = QSqlDatabase::database(QStringLiteral("web"), false);
    struct Page {
        const char *name;
        hub::Scope scope;
        int days;
    };
    // An empty scope means all shops, and a shop with an empty terminal means all its terminals.
    // The days are counted back from today, today included.
    const QList<Page> pages{{"today, all shops", {}, 1},
                            {"today, one shop", {QStringLiteral("Loja 2"), QString()}, 1},
                            {"today, one terminal", {QStringLiteral("Loja 2"), QStringLiteral("caixa-3")}, 1},
                            {"7 days, all shops", {}, 7},
                            {"30 days, all shops", {}, 30},
                            {"30 days, one terminal", {QStringLiteral("Loja 1"), QStringLiteral("caixa-1")}, 30}};
    std::printf("\n%-24s %10s %10s %12s\n", "page", "median ms", "p95 ms", "net (R$)");
    for (const Page &p : pages) {
        QList<double> ms;
        web::Dashboard d;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            // Each reading starts from an empty dashboard, so nothing carries over from the one
            // before. The variable lives outside the loop because the last reading's total is
            // printed after it.
            d = web::Dashboard{};
            d.scope = p.scope;
            d.dias = p.days;
            d.ate = last;
            d.now = QDateTime::currentDateTime();
            if (!web::readFigures(web, p.scope, last.addDays(1 - p.days), last, &d.figures, &error)
                || !web::readPlaces(web, &d.places, &error) || !web::readHealth(web, p.scope, &d.health, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            const QByteArray html = web::dashboardPage(d);
            // The clock stops after the three reads and the HTML. The first reading counts like
            // the others, with no warm-up.
            ms << double(t.nsecsElapsed()) / 1e6;
            if (html.isEmpty())
                return 1;
        }
        std::printf("%-24s %10.1f %10.1f %12s\n", p.name, Percentile(ms, 0.5), Percentile(ms, 0.95),
                    qPrintable(FormatMoney(d.figures.total.net)));
    }
    QElapsedTimer scan;
    scan.start();
    DaySummary s;
    // Goes through the owner's connection, as quorbit_web is granted no read on the events. It is
    // a single reading, not a median, and its net covers the same day and shops as the first
    // page's row.
    if (!hub::daySummary(db, {}, last, &s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("\nFor contrast, today for all shops by scanning the events: %.0f ms (net R$ %s)\n",
                double(scan.nsecsElapsed()) / 1e6, qPrintable(FormatMoney(s.net)));
    // Qt wants no copy of a connection's handle left when the connection is removed, so both are
    // cleared before disconnecting.
    web = QSqlDatabase();
    db = QSqlDatabase();
    hub::disconnect(QStringLiteral("web"));
    hub::disconnect(QStringLiteral("dono"));
    return 0;
}
