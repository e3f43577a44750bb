// The uploader to the central server against a real PostgreSQL on this
// machine (started here, as the tests start it):
// - drain: 5,000 and then 20,000 events waiting in the journal, the
//   uploader started: the time until the server confirmed the last, the
//   events per second, and the peak memory of the process during the drain
//   above what it used before (flat: about the same for both sizes);
// - commit to server: sales recorded one by one, 20 to 60 ms apart, with
//   the server reachable: from the journal's commit to the server's notice
//   of the new row (LISTEN), median and 99th percentile.
//
//   build/bench/bench_hub [sales]
#include "central/hub.h"
#include "central/uploader.h"
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"
#include "tests/support/pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace quorbit;

namespace {

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const qsizetype i = std::clamp<qsizetype>(qsizetype(p * double(v.size() - 1) + 0.5), 0, v.size() - 1);
    return v[i];
}

// kB of a line of /proc/self/status ("VmHWM", "VmRSS").
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the whole text is read and then split. From
    // "VmRSS:", a tab and "5120 kB", the name and the tab are cut off, the rest is trimmed and the
    // first word gives 5120.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Writing 5 to clear_refs makes Linux lower VmHWM to the memory in use now. Without it the peak
// would still include filling the journal, and the second drain would inherit the peak of the
// first.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

HubSettings settingsFor(const QString &conexao, const QString &path, const QString &terminal)
{
    HubSettings s;
    s.connection = conexao;
    s.shop = QStringLiteral("Bancada");
    s.terminal = terminal;
    s.journalPath = path;
    return s;
}

// Polls while running this thread's event loop, which is what lets queued signals and database
// notifications arrive. The condition is tested before the clock, so one that already holds
// returns true at once. The 2 ms sleep between tests is part of the latencies that main measures.
bool waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

qint64 lastSeq(Journal &, const QString &path)
{
    const QString nome = QStringLiteral("bench-leitor");
    qint64 n = 0;
    {
        // The inner block destroys the query and the handle before removeDatabase, which needs the
        // connection to be out of use. On an empty table MAX gives NULL, which reads as 0.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT MAX(seq) FROM saida")) && q.next())
            n = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(nome);
    return n;
}

// Fills a fresh journal and times a new uploader until it has confirmed the last event. Filling is
// not timed.
bool drain(const QString &conexao, int eventos, const QString &terminal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    Journal j(path, {}, {});
    QList<JournalSale> lote;
    const QDateTime inicio = QDateTime::currentDateTime().addDays(-3);
    for (int i = 0; i < eventos; ++i) {
        lote.append(SampleJournalSale(unsigned(i), inicio.addSecs(i * 13)));
        // Full batches of 1,000 are written as they fill up; the second test writes what is left
        // after the last full one.
        if (lote.size() == 1000 || i == eventos - 1) {
            if (!j.recordSales(lote))
                return false;
            lote.clear();
        }
    }
    const qint64 ultimo = lastSeq(j, path);
    // The baseline is read after the journal is filled and before the uploader exists, so the
    // difference from the peak covers the uploader's construction and its whole run.
    const long antes = statusKb("VmRSS:");
    resetPeak();
    Uploader u(settingsFor(conexao, path, terminal));
    QElapsedTimer t;
    t.start();
    u.start();
    // Gives up after five minutes.
    const bool ok = waitFor([&] { return u.state().confirmed == ultimo; }, 300000);
    const double s = t.elapsed() / 1000.0;
    const long pico = statusKb("VmHWM:");
    if (!ok) {
        std::fprintf(stderr, "drain of %d events did not finish: %s\n", eventos, qPrintable(u.state().error));
        return false;
    }
    std::printf("drain %6d events: %6.2f s, %8.0f events/s, peak memory during the drain %ld kB above the %ld kB before\n",
                eventos, s, eventos / s, pico - antes, antes);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Fewer than 20 sales, or an argument that is not a number (atoi gives 0), becomes 20.
    const int vendas = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    PgServer pg;
    if (!pg.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(pg.error()));
        return 1;
    }
    const QString conexao = pg.connectionString();
    {
        QString erro;
        // The connection named "bench" outlives this block: the LISTEN below uses it again. The
        // false argument fetches it without trying to open it.
        if (!hub::connect(QStringLiteral("bench"), conexao, QStringLiteral("bench"), &erro)
            || !hub::init(QSqlDatabase::database(QStringLiteral("bench"), false), &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            return 1;
        }
    }
    if (!drain(conexao, 5000, QStringLiteral("dreno-5000")) || !drain(conexao, 20000, QStringLiteral("dreno-20000")))
        return 1;

    // Commit to server.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    Journal j(path, {}, {});
    j.open();
    Uploader u(settingsFor(conexao, path, QStringLiteral("latencia")));
    // Set before the first sale so that each one nudges the uploader. The hook holds u by
    // reference, so nothing may be recorded once u is gone.
    j.setRecordedHook([&u] { u.nudge(); });
    u.start();
    QSqlDatabase ouvinte = QSqlDatabase::database(QStringLiteral("bench"), false);
    bool chegou = false;
    QObject::connect(ouvinte.driver(), &QSqlDriver::notification, &app,
                     [&](const QString &, QSqlDriver::NotificationSource, const QVariant &) { chegou = true; });
    if (!ouvinte.driver()->subscribeToNotification(hub::kChannel)) {
        std::fprintf(stderr, "LISTEN failed\n");
        return 1;
    }
    // A fixed seed repeats the same series of pauses on every run; the remainder of 0 to 40 makes
    // them 20 to 60 ms.
    std::mt19937 rng(7);
    QList<double> ms;
    QElapsedTimer relogio;
    for (int i = 0; i < vendas; ++i) {
        QThread::msleep(20 + rng() % 41);
        // Takes in notices still pending from earlier sales before the flag is cleared, so that
        // they do not count for this one.
        QCoreApplication::processEvents();
        chegou = false;
        // Seeds from 100000 up stay clear of the 0 to 19999 used by the drains.
        if (!j.recordSale(SampleJournalSale(unsigned(100000 + i), QDateTime::currentDateTime())))
            return 1;
        relogio.start();  // committed
        if (!waitFor([&] { return chegou; }, 10000)) {
            std::fprintf(stderr, "sale %d never reached the server: %s\n", i, qPrintable(u.state().error));
            return 1;
        }
        ms.append(relogio.nsecsElapsed() / 1e6);
    }
    std::printf("commit to server, %d sales: median %.1f ms, p99 %.1f ms, max %.1f ms\n", vendas, percentile(ms, 0.5),
                percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
    u.stop();
    // Lets go of this handle first, because a copy still held would keep the connection in use.
    ouvinte = QSqlDatabase();
    hub::disconnect(QStringLiteral("bench"));
    return 0;
}
