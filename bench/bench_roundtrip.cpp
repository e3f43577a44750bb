// Round trip of one command: EnviarComando until it returns, against an
// in-process PDV that answers as soon as the command file appears. Measured
// once with the exchange's folder watcher and once with the 500 ms poll alone.

#include "terminal/terminal.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QSet>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QFile>
#include <vector>

using namespace quorbit;

namespace {

// Answers every new command file of the folder at once.
class Peer {
public:
    explicit Peer(const QString &dir) : m_dir(dir)
    {
        m_watcher.addPath(QDir::cleanPath(dir));
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] { answer(); });
    }

private:
    void answer()
    {
        const QStringList files = QDir(m_dir).entryList({"COMANDO*.xml"}, QDir::Files);
        for (const QString &f : files) {
            if (m_seen.contains(f))
                continue;
            m_seen.insert(f);
            const QString id = f.mid(7).chopped(4);
            const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUORBIT><tipo>14</tipo>"
                                   "<resposta>OK</resposta><mensagem></mensagem></QUORBIT>\n";
            // Written whole under a temporary name, then renamed, as a PDV
            // would; without a flush to disk, which is not what is measured.
            const QString target = m_dir + QStringLiteral("RESPOSTA") + id + QStringLiteral(".xml");
            QFile tmp(target + QStringLiteral(".tmp"));
            if (tmp.open(QIODevice::WriteOnly)) {
                tmp.write(xml);
                tmp.close();
                std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData());
            }
        }
    }
    QString m_dir;
    QFileSystemWatcher m_watcher;
    QSet<QString> m_seen;
};

std::vector<double> g_watcher, g_poll;

void roundTrip(benchmark::State &state, bool watcher, std::vector<double> *samples)
{
    TestDataDir data;
    ScriptedOperator op;
    Terminal t(data.paths(), op);
    QDir().mkpath(t.paths().commandsDir);
    t.exchange().setWatcherEnabled(watcher);
    Peer peer(t.paths().commandsDir);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        t.exchange().EnviarComando(14, QString());
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        samples->push_back(ms);
        if (!t.exchange().ListaComandos().isEmpty())
            state.SkipWithError("command not answered");
    }
}

void BM_RoundTripWatcher(benchmark::State &state)
{
    roundTrip(state, true, &g_watcher);
}
void BM_RoundTripPoll(benchmark::State &state)
{
    roundTrip(state, false, &g_poll);
}
BENCHMARK(BM_RoundTripWatcher)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripPoll)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double w = median(g_watcher);
    const double p = median(g_poll);
    std::fflush(stdout);
    std::printf("roundtrip watcher_median_ms=%.3f poll_median_ms=%.3f ratio=%.1f\n", w, p, w > 0 ? p / w : 0.0);
    return 0;
}
