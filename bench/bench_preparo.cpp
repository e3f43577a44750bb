// From the moment the terminal's journal commits a made sale to the moment
// quorbit-preparo, another process, paints its card: median and 99th
// percentile over 500 sales. The sales come 10 to 60 ms apart; the staff
// (this benchmark) marks the older orders ready so that five are open when the next comes.
// The preparation program runs offscreen with --medir and prints the
// monotonic clock at each card's first paint.
//
//   build/bench/bench_preparo [sales]
#include "kitchen/prepstate.h"
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

using namespace quorbit;

namespace {

// The steady clock does not jump when the system time is set. On Linux its readings are comparable
// between processes, so t0 taken here can be subtracted from the time the other program prints.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const qsizetype i = std::clamp<qsizetype>(qsizetype(p * double(v.size() - 1) + 0.5), 0, v.size() - 1);
    return v[i];
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    // Relative to this program's own folder, so it works from any current directory: from
    // build/bench it leads to build/app.
    const QString exe = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/quorbit-preparo");
    if (!QFile::exists(exe)) {
        std::fprintf(stderr, "%s is not built\n", qPrintable(exe));
        return 1;
    }
    QTemporaryDir dir;
    const QString pasta = dir.path() + QStringLiteral("/");
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-60);
    Journal journal(Journal::defaultFile(pasta), {}, {});
    // Both stores are opened before the other process starts, so a failure here ends the run with
    // nothing to clean up.
    if (!journal.open(inicio))
        return 1;
    PrepState estado(PrepState::defaultFile(pasta));
    QString erro;
    if (!estado.open(inicio, &erro))
        return 1;

    QProcess preparo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORBIT_SEM_SOM"), QStringLiteral("1"));
    preparo.setProcessEnvironment(env);
    // Error output goes straight to this console, while standard output stays on the pipe, where
    // painted() reads the times.
    preparo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    preparo.start(exe, {"--data", pasta, "--medir"});
    if (!preparo.waitForStarted())
        return 1;

    // Waits for the paint of order `numero`; returns its monotonic time or -1.
    auto painted = [&](int numero) -> qint64 {
        QElapsedTimer w;
        w.start();
        // The closing space keeps one number from matching a longer one: "PINTADO 1000 " does not
        // match the line of order 10000.
        const QByteArray marca = "PINTADO " + QByteArray::number(numero) + ' ';
        while (w.elapsed() < 10000) {
            // Takes the lines already buffered before waiting for more. Lines that do not match
            // are discarded, so orders must be awaited in the sequence they were recorded.
            while (preparo.canReadLine()) {
                const QByteArray linha = preparo.readLine().trimmed();
                if (linha.startsWith(marca))
                    return linha.mid(marca.size()).toLongLong();
            }
            // Waits at most 100 ms at a time, so the ten-second limit is checked again even if the
            // program prints nothing. A late wake-up does not distort the result, because the time
            // comes from the line itself.
            preparo.waitForReadyRead(100);
        }
        return -1;
    };

    std::mt19937 rng(500);
    QList<double> ms;
    QList<QPair<QString, int>> abertos;
    // The first five sales are recorded and awaited but not measured; they also build up the open
    // orders, so measuring starts with the board filled.
    const int warmup = 5;
    for (int i = 0; i < n + warmup; ++i) {
        JournalSale v = SampleJournalSale(unsigned(i), QDateTime::currentDateTime());
        // Replaces the sample's number with a unique one, which painted() needs to tell the cards
        // apart.
        v.numero = 1000 + i;
        journal.recordSale(v);
        // Taken once recordSale has returned, so the commit's own time is not part of the latency.
        const qint64 t0 = steadyNs();
        const qint64 t1 = painted(v.numero);
        if (t1 < 0) {
            std::fprintf(stderr, "order %d was never painted (data folder kept: %s)\n", v.numero, qPrintable(pasta));
            // Keeps the folder on disk so that its files can be examined after the failure.
            dir.setAutoRemove(false);
            preparo.kill();
            preparo.waitForFinished(5000);
            return 1;
        }
        if (i >= warmup)
            ms.append(double(t1 - t0) / 1e6);
        // The key joins time and number, as in "2026-01-02 21:30:05 #1007". Sales come
        // milliseconds apart and many share a second, so the time alone would not tell them apart.
        abertos.append({v.quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" #")
                            + QString::number(v.numero),
                        v.numero});
        // Leaves the four newest open, so the next sale makes five.
        while (abertos.size() > 4) {
            estado.markReady(abertos.first().first, abertos.first().second, QDateTime::currentDateTime(), &erro);
            abertos.removeFirst();
        }
        // Both bounds are included, and the fixed seed gives the same pauses in each run with the
        // same library.
        QThread::msleep(std::uniform_int_distribution<int>(10, 60)(rng));
    }
    // Ends the child and waits for it, so that it is no longer using the data folder when the
    // folder is removed at the end of main.
    preparo.kill();
    preparo.waitForFinished(5000);
    std::printf("commit to painted card, %d sales: median %.1f ms, p99 %.1f ms, max %.1f ms\n", int(ms.size()),
                percentile(ms, 0.5), percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
    // The same figures again as name=value pairs, which a script can pick out easily.
    std::printf("preparo_latency median_ms=%.1f p99_ms=%.1f n=%d\n", percentile(ms, 0.5), percentile(ms, 0.99),
                int(ms.size()));
    return 0;
}
