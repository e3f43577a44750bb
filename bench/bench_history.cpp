// The sales history at the size of a busy bar's year: start-up load of
// 1,000, 10,000 and 36,500 sales (time and peak memory of the load, measured
// in a child process), and appending one sale to the 36,500-sale file.
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "pdv/history.h"
#include "tests/support/historyfixture.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorbit;

namespace {

struct Folder {
    TestDataDir dir;
    explicit Folder(int n)
    {
        dir.writeDefaults();
        // BM_StartupLoad loads this same Peds.txt and takes its size, so the name must match
        // there.
        WriteSampleHistory(dir.paths().dataDir + QStringLiteral("Peds.txt"), n);
    }
};

// One folder per history size, kept until the process ends. BM_AppendOneSale shares the 36,500
// folder with the last load run; it is registered after it, so by default the load's count check
// sees the file as generated.
Folder &folder(int n)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto &f = folders[n];
    if (!f)
        f = std::make_unique<Folder>(n);
    return *f;
}

// The key must include the colon: ">>" reads "VmRSS:" as one word and the comparison is exact.
// Returns the figure in kB, or 0 if the key is not found.
long procStatusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string k;
    long v = 0;
    std::string unit;
    while (in >> k) {
        if (k == key) {
            in >> v;
            return v;
        }
        std::getline(in, unit);
    }
    return 0;
}

// The peak memory the load adds, measured in a child process so that the
// runs do not mask each other.
double loadPeakMb(const Paths &paths)
{
    int fd[2];
    if (pipe(fd) != 0)
        return -1;
    const pid_t pid = fork();
    // The child starts with a copy of the parent's memory, does one load, and sends the result
    // back through the pipe as a raw double.
    if (pid == 0) {
        close(fd[0]);
        { std::ofstream("/proc/self/clear_refs") << "5"; }  // reset the high-water mark
        // Taken just after the peak is reset to the current resident size, so memory inherited
        // from the parent cancels out. The Terminal is created after this point, so its own memory
        // is counted with the history's.
        const long antes = procStatusKb("VmRSS:");
        {
            ScriptedOperator op;
            Terminal t(paths, op);
            t.history().CarregarHistorico();
            const long pico = procStatusKb("VmHWM:");
            const double mb = double(pico - antes) / 1024.0;
            (void)!write(fd[1], &mb, sizeof mb);
        }
        // Skips static destructors and stdio flushing: the folder map and buffered output are
        // copies of the parent's, and the parent still uses its own.
        _exit(0);
    }
    // The parent must close its write end, or the read below would wait for ever if the child died
    // without writing.
    close(fd[1]);
    // Stays -1 if the child sends nothing.
    double mb = -1;
    (void)!read(fd[0], &mb, sizeof mb);
    close(fd[0]);
    waitpid(pid, nullptr, 0);
    return mb;
}

void BM_StartupLoad(benchmark::State &state)
{
    const int n = int(state.range(0));
    Folder &f = folder(n);
    const Paths paths = f.dir.paths();
    int vendas = 0;
    for (auto _ : state) {
        ScriptedOperator op;
        Terminal t(paths, op);
        t.history().CarregarHistorico();
        vendas = t.history().count();
        benchmark::DoNotOptimize(vendas);
    }
    if (vendas != n)
        state.SkipWithError("the history did not read back whole");
    state.counters["sales"] = vendas;
    state.counters["file_MB"] = double(QFile(paths.dataDir + QStringLiteral("Peds.txt")).size()) / (1024.0 * 1024.0);
    // Runs after the timed loop, so the extra load in the child does not affect the reported time.
    state.counters["peak_MB"] = loadPeakMb(paths);
}
BENCHMARK(BM_StartupLoad)->Arg(1000)->Arg(10000)->Arg(36500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendOneSale(benchmark::State &state)
{
    Folder &f = folder(36500);
    ScriptedOperator op;
    Terminal t(f.dir.paths(), op);
    t.sale().ListaPedidos = SampleSale(7);
    t.sale().figures.total = Money::fromCents(3000);
    t.sale().figures.paid = Money::fromCents(5000);
    t.counters().NumeroPedido = 99999;
    for (auto _ : state)
        t.history().AdicionaNaListagemdeUltimosBatidos(true);
    state.counters["file_MB"] = double(QFile(t.history().fileName()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AppendOneSale)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {

// The start-up pass alone over the bytes of the 36,500-sale file: every line
// checked, each sale's figures and place kept, no order line built; beside it
// the whole reading that builds every line.
void BM_IndexOnly(benchmark::State &state)
{
    Folder &f = folder(36500);
    QByteArray bytes;
    textfile::readBytes(f.dir.paths().dataDir + QStringLiteral("Peds.txt"), &bytes);
    qsizetype sales = 0;
    for (auto _ : state) {
        const HistoryIndex index = HistoryIndex::of(bytes);
        sales = index.vendas.size();
        benchmark::DoNotOptimize(sales);
    }
    if (sales != 36500)
        state.SkipWithError(("the index did not take every sale: " + std::to_string(sales) + " of a file of " + std::to_string(bytes.size()) + " bytes").c_str());
    state.counters["MB_per_s"] = benchmark::Counter(double(bytes.size()) * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IndexOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ReadWhole(benchmark::State &state)
{
    Folder &f = folder(36500);
    QByteArray bytes;
    textfile::readBytes(f.dir.paths().dataDir + QStringLiteral("Peds.txt"), &bytes);
    for (auto _ : state) {
        const HistoryRead read = History::readHistory(bytes);
        benchmark::DoNotOptimize(read.vendas.size());
    }
}
BENCHMARK(BM_ReadWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
