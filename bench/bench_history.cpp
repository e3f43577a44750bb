// The sales history at the size of a busy bar's year: start-up load of
// 1,000, 10,000 and 36,500 sales (time and peak memory of the load, measured
// in a child process), and appending one sale to the 36,500-sale file.
#include "core/terminal.h"
#include "core/textfile.h"
#include "pdv/history.h"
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

namespace {

const char *const kFrutas[][2] = {{"FRUTA001", "Abacaxi"}, {"FRUTA003", "Banana"}, {"FRUTA008", "Limão"},
                                  {"FRUTA009", "Maçã"},     {"FRUTA011", "Manga"},  {"FRUTA015", "Morango"},
                                  {"FRUTA017", "Açaí"},     {"FRUTA012", "Maracujá"}};
const char *const kProdutos[][2] = {{"CSB001", "Mix Tropical"}, {"CSB006", "Funcional Detox"},
                                    {"CSB016", "Batido da Manhã"}, {"CSB023", "Milkshake Ovomaltine"}};

// A plausible sale: 1 to 4 lines, 3 to 8 fruit slots, 0 to 2 extras.
ListaDePedidos sale(unsigned seed)
{
    ListaDePedidos out;
    const int linhas = 1 + seed % 4;
    for (int l = 0; l < linhas; ++l) {
        const unsigned r = seed * 2654435761u + unsigned(l) * 40503u;
        auto p = std::make_shared<TPedido>();
        const auto &prod = kProdutos[r % 4];
        p->FProduto = TProduto{QString::fromUtf8(prod[0]), int(1 + r % 4), 12, 15, 0, QString::fromUtf8(prod[1])};
        p->FCodigo = p->FProduto.codigo;
        p->Ftamanho = (r >> 3) % 2 ? QStringLiteral("G") : QStringLiteral("M");
        p->Ftotal = p->Ftamanho == QLatin1String("G") ? 15 : 12.5;
        const int frutas = 3 + (r >> 5) % 6;
        for (int f = 0; f < frutas; ++f) {
            if (f < 3) {
                const auto &fr = kFrutas[(r >> (7 + f)) % 8];
                p->Ffrutas.append({QString::fromUtf8(fr[0]), QString::fromUtf8(fr[1])});
            } else {
                p->Ffrutas.append(TInsumo{});
            }
        }
        for (unsigned e = 0; e < (r >> 11) % 3; ++e)
            p->Fextras.append({QStringLiteral("CSE00%1").arg(e + 1), 0, e ? QStringLiteral("Mel extra") : QStringLiteral("Granola"),
                               e ? 1.5 : 2.0, true});
        out.append(p);
    }
    return out;
}

// A history file of n sales, newest on top.
void writeHistory(const QString &path, int n)
{
    QByteArray bytes;
    for (int i = n - 1; i >= 0; --i) {
        const ListaDePedidos pedidos = sale(unsigned(i));
        double total = 0;
        for (const auto &p : pedidos)
            total += p->Ftotal;
        bytes += textfile::encodeCp1252(History::TextoVenda({1000 + i, total, total + 5, 0, 0}, pedidos));
    }
    textfile::writeAtomic(path, bytes);
}

struct Folder {
    TestDataDir dir;
    explicit Folder(int n)
    {
        dir.writeDefaults();
        writeHistory(dir.paths().dataDir + QStringLiteral("Peds.txt"), n);
    }
};

Folder &folder(int n)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto &f = folders[n];
    if (!f)
        f = std::make_unique<Folder>(n);
    return *f;
}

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
    if (pid == 0) {
        close(fd[0]);
        { std::ofstream("/proc/self/clear_refs") << "5"; }  // reset the high-water mark
        const long antes = procStatusKb("VmRSS:");
        {
            ScriptedOperator op;
            Terminal t(paths, op);
            t.history().CarregarHistorico();
            const long pico = procStatusKb("VmHWM:");
            const double mb = double(pico - antes) / 1024.0;
            (void)!write(fd[1], &mb, sizeof mb);
        }
        _exit(0);
    }
    close(fd[1]);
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
    state.counters["peak_MB"] = loadPeakMb(paths);
}
BENCHMARK(BM_StartupLoad)->Arg(1000)->Arg(10000)->Arg(36500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendOneSale(benchmark::State &state)
{
    Folder &f = folder(36500);
    ScriptedOperator op;
    Terminal t(f.dir.paths(), op);
    t.sale.ListaPedidos = sale(7);
    t.sale.TotalNota = 30;
    t.sale.TotalPago = 50;
    t.NumeroPedido = 99999;
    for (auto _ : state)
        t.history().AdicionaNaListagemdeUltimosBatidos(true);
    state.counters["file_MB"] = double(QFile(t.history().arquivo()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AppendOneSale)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
