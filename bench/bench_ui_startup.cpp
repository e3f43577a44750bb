// Start-up of the whole terminal (application, window, catalogue, history)
// up to the main page, with an empty history and with a year of it (36,500
// sales), and the ratio of the two; a history of 100 sales beside them
// shows what having a history at all costs. Each start runs in a child process.
//
//   bench_ui_startup [--runs N]   wall time: N starts of each, taken in turns
//                                 so that a busy machine weighs on both alike;
//                                 the medians and their ratio, plus the child's
//                                 CPU time and peak memory
//   bench_ui_startup --callgrind  instructions of one start of each under
//                                 callgrind (valgrind): repeatable where the
//                                 wall time is not
//   bench_ui_startup --keep DIR   also leaves the two data folders in DIR
//                                 (DIR/empty, DIR/full) for a profiler
#include "ui/shell/app.h"

#include "tests/support/historyfixture.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorbit;

namespace {

constexpr int kFullSales = 36500;
constexpr int kSmallSales = 100;

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// One start of the terminal on the data folder under base, in a child process.
bool startOnce(const char *self, const QString &base, Run *out)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray dir = QFile::encodeName(base);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "--child", dir.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    out->wallMs = double(timer.nsecsElapsed()) / 1e6;
    out->cpuMs = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    out->peakKb = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The instructions callgrind counts for one start; 0 when it could not run.
qint64 instructionsOnce(const char *self, const QString &base, const QString &outFile)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("valgrind"), {QStringLiteral("-q"), QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + outFile,
                                          QString::fromLocal8Bit(self), QStringLiteral("--child"), base});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return 0;
    QFile f(outFile);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression summary(QStringLiteral("^(?:summary|totals): (\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = summary.match(QString::fromLatin1(f.readAll()));
    f.close();
    f.remove();
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

void prepare(TestDataDir &d, int sales)
{
    d.writeDefaults();
    d.writeConfig({"tema=lunabela", "modoTeste=1"});
    if (sales > 0)
        WriteSampleHistory(d.paths().data(QStringLiteral("Peds.txt")), sales);
}

// A copy of a data folder's files, for a profiler to start on later.
void keep(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QString data = QStringLiteral("/quorbit_module");
    QDir().mkpath(to + data);
    for (const QString &sub : {QString(), QStringLiteral("/Temas")}) {
        QDir().mkpath(to + data + sub);
        const QStringList files = QDir(from + data + sub).entryList(QDir::Files);
        for (const QString &f : files) {
            QFile::remove(to + data + sub + QLatin1Char('/') + f);
            QFile::copy(from + data + sub + QLatin1Char('/') + f, to + data + sub + QLatin1Char('/') + f);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        static char *childArgv[] = {argv[0], nullptr};
        int childArgc = 1;
        return quorbit::runApplication(childArgc, childArgv, {QString::fromLocal8Bit(argv[2]), true});
    }
    int runs = 15;
    bool callgrind = false;
    QString keepDir;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (qstrcmp(argv[i], "--callgrind") == 0)
            callgrind = true;
        else if (qstrcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keepDir = QString::fromLocal8Bit(argv[++i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // A short history beside them: what start-up costs for having a
    // history at all (the panels of the last-orders box), apart from its size.
    TestDataDir empty, small, full;
    prepare(empty, 0);
    prepare(small, kSmallSales);
    prepare(full, kFullSales);
    if (!keepDir.isEmpty()) {
        keep(empty.base(), keepDir + QStringLiteral("/empty"));
        keep(full.base(), keepDir + QStringLiteral("/full"));
    }

    if (callgrind) {
        const QString out = QDir::temp().filePath(QStringLiteral("bench_ui_startup.callgrind.%1").arg(getpid()));
        const qint64 e = instructionsOnce(argv[0], empty.base(), out);
        const qint64 f = instructionsOnce(argv[0], full.base(), out);
        const qint64 sm = instructionsOnce(argv[0], small.base(), out);
        if (e == 0 || f == 0 || sm == 0) {
            std::printf("startup callgrind failed (is valgrind installed?)\n");
            return 1;
        }
        std::printf("startup empty_ir=%lld full_ir=%lld ratio=%.3f (sales=%d, callgrind instructions, all threads)\n", e,
                    f, double(f) / double(e), kFullSales);
        std::printf("startup small_ir=%lld (sales=%d): full/small=%.3f small/empty=%.3f\n", sm, kSmallSales,
                    double(f) / double(sm), double(sm) / double(e));
        return 0;
    }

    // A start of each first, unmeasured: the files and libraries in the cache.
    Run warm;
    if (!startOnce(argv[0], empty.base(), &warm) || !startOnce(argv[0], full.base(), &warm)) {
        std::printf("startup failed\n");
        return 1;
    }
    // 0 empty, 1 full, 2 small
    std::vector<double> wall[3], cpu[3];
    long peak[3] = {0, 0, 0};
    const TestDataDir *dirs[3] = {&empty, &full, &small};
    const int sales[3] = {0, kFullSales, kSmallSales};
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 3; ++k) {
            // Turns rotate which one goes first.
            const int which = (k + r) % 3;
            Run run;
            if (!startOnce(argv[0], dirs[which]->base(), &run)) {
                std::printf("startup sales=%d failed\n", sales[which]);
                return 1;
            }
            wall[which].push_back(run.wallMs);
            cpu[which].push_back(run.cpuMs);
            peak[which] = std::max(peak[which], run.peakKb);
        }
    }
    const double e = median(wall[0]), f = median(wall[1]);
    std::printf("startup empty_ms=%.0f full_ms=%.0f ratio=%.3f (sales=%d, median wall time of %d starts each)\n", e, f,
                f / e, kFullSales, runs);
    const double ec = median(cpu[0]), fc = median(cpu[1]);
    std::printf("startup cpu empty_ms=%.0f full_ms=%.0f ratio=%.3f; best wall empty_ms=%.0f full_ms=%.0f; "
                "peak empty_mb=%.1f full_mb=%.1f\n",
                ec, fc, fc / ec, *std::min_element(wall[0].begin(), wall[0].end()),
                *std::min_element(wall[1].begin(), wall[1].end()), double(peak[0]) / 1024.0, double(peak[1]) / 1024.0);
    const double sm = median(wall[2]);
    std::printf("startup small_ms=%.0f (sales=%d): full/small=%.3f small/empty=%.3f\n", sm, kSmallSales, f / sm, sm / e);
    return 0;
}
