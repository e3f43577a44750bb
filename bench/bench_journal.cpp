// The sales journal at the size of a busy bar's year: 36,500 sales, the last
// day with 1,000 of them. The summary of that day (opening the journal
// included), recording one sale (one transaction, synchronous writes), and
// opening the journal at start-up, empty and full.
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

using namespace quorbit;

namespace {

const QDate kDia(2026, 12, 31);

struct Folder {
    QTemporaryDir dir;
    QString path;
    explicit Folder(bool full)
    {
        path = dir.path() + QStringLiteral("/Diario.db");
        if (full) {
            // 355 days of 100 sales, then the busy day of 1,000.
            FillSampleJournal(path, kDia.addDays(-1), 355, 100);
            FillSampleJournal(path, kDia, 1, 1000);
        } else {
            Journal j(path, {}, {});
            j.open();
        }
    }
};

Folder &folder(bool full)
{
    static std::unique_ptr<Folder> folders[2];
    auto &f = folders[full ? 1 : 0];
    if (!f)
        f = std::make_unique<Folder>(full);
    return *f;
}

void BM_SummaryOfBusyDay(benchmark::State &state)
{
    Folder &f = folder(true);
    int vendas = 0;
    for (auto _ : state) {
        Journal j(f.path, {}, {});
        j.open();
        const DaySummary s = j.summary(kDia);
        vendas = s.sales;
        benchmark::DoNotOptimize(s.net);
    }
    if (vendas != 1000)
        state.SkipWithError("the busy day does not hold 1,000 sales");
    state.counters["day_sales"] = vendas;
    state.counters["file_MB"] = double(QFileInfo(f.path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SummaryOfBusyDay)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SummaryOpenJournal(benchmark::State &state)
{
    Folder &f = folder(true);
    Journal j(f.path, {}, {});
    j.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(j.summary(kDia).net);
}
BENCHMARK(BM_SummaryOpenJournal)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RecordSale(benchmark::State &state)
{
    Folder &f = folder(true);
    Journal j(f.path, {}, {});
    j.open();
    unsigned seed = 900000;
    for (auto _ : state) {
        if (!j.recordSale(SampleJournalSale(seed++, QDateTime(kDia, QTime(22, 0)))))
            state.SkipWithError("the sale was not recorded");
    }
    const QStorageInfo fs(f.dir.path());
    state.SetLabel(("filesystem " + fs.fileSystemType()).toStdString());
}
BENCHMARK(BM_RecordSale)->Unit(benchmark::kMillisecond)->Iterations(100);

// The journal's part of start-up: opening it, empty and with 36,500 sales.
void BM_OpenAtStartup(benchmark::State &state)
{
    Folder &f = folder(state.range(0) != 0);
    for (auto _ : state) {
        Journal j(f.path, {}, {});
        if (!j.open())
            state.SkipWithError("the journal did not open");
    }
    state.counters["sales"] = double(state.range(0));
}
BENCHMARK(BM_OpenAtStartup)->Arg(0)->Arg(36500)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
