// Start-up of the whole terminal (application, window, catalogue, history)
// up to the main page, with 1,000, 10,000 and 36,500 sales in the history.
// Each start runs in a child process: its wall time and its peak memory
// are printed, one line per history size.
#include "ui/shell/app.h"

#include "tests/support/historyfixture.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorbit;

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        static char *childArgv[] = {argv[0], nullptr};
        int childArgc = 1;
        return quorbit::runApplication(childArgc, childArgv, {QString::fromLocal8Bit(argv[2]), true});
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int n : {0, 1000, 10000, 36500}) {
        TestDataDir d;
        d.writeDefaults();
        d.writeConfig({"tema=lunabela", "modoTeste=1"});
        if (n > 0)
            WriteSampleHistory(d.paths().data(QStringLiteral("Peds.txt")), n);
        double best = 1e9;
        long peakKb = 0;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            const pid_t pid = fork();
            if (pid == 0) {
                execl(argv[0], argv[0], "--child", qPrintable(d.base()), static_cast<char *>(nullptr));
                _exit(127);
            }
            int status = 0;
            rusage usage{};
            wait4(pid, &status, 0, &usage);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::printf("startup sales=%d failed (status %d)\n", n, status);
                return 1;
            }
            best = std::min(best, ms);
            peakKb = std::max(peakKb, usage.ru_maxrss);
        }
        std::printf("startup sales=%d time_ms=%.0f peak_mb=%.1f\n", n, best, double(peakKb) / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
