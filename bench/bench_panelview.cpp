// The order panel's redraw on a sale of 50 lines: the view model computed
// from scratch (every line different), and a redraw that finds nothing changed.
#include "terminal/terminal.h"
#include "order/order.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <benchmark/benchmark.h>

using namespace quorbit;

namespace {

// A terminal with the default catalogue and a sale of 50 lines put directly into its list. The
// member order matters: t is built from data and op, so both must be declared before it.
struct Sale50 {
    TestDataDir data;
    ScriptedOperator op;
    Terminal t{data.paths(), op};

    Sale50()
    {
        // The files must exist before the loads below read them.
        data.writeDefaults();
        const QString d = data.paths().dataDir;
        t.catalogue().CarregarClasses(d);
        t.catalogue().CarregarBatidos(d);
        t.catalogue().CarregarFrutas(d);
        t.catalogue().CarregarExtras(d);
        t.catalogue().CarregarExtrasBase(d);
        t.catalogue().CarregarBatidoFrutas(d);
        t.catalogue().CarregarFormas(d);
        t.catalogue().CarregaClientes(d);
        t.TemaAtual().name = QStringLiteral("lunabela");
        t.config().promo2 = t.config().promo3 = t.config().promo4 = t.config().promo5 = true;
        for (int i = 0; i < 50; ++i) {
            auto p = std::make_shared<TPedido>();
            p->FProduto.codigo = QStringLiteral("CSB%1").arg(i % 25 + 1, 3, 10, QLatin1Char('0'));
            p->FProduto.classe = i % 4 + 1;
            p->FProduto.nome = QStringLiteral("Mix de Frutas");
            p->Ftamanho = i % 2 ? QStringLiteral("G") : QStringLiteral("M");
            p->Ftotal = Money::fromCents(1250);
            for (int k = 0; k < 8; ++k)
                p->Ffrutas.append(TInsumo{k < 3 ? QStringLiteral("FRUTA%1").arg((i + k) % 19 + 1, 3, 10, QLatin1Char('0'))
                                                : QString(),
                                          QString()});
            p->Fextras.append(TExtra{QStringLiteral("CSEB04"), 0, QStringLiteral("Açúcar"), Money(), false});
            t.sale().ListaPedidos.append(p);
        }
        // Payments of 100.00 and 200.00 against lines that add up to 50 * 12.50 = 625.00.
        t.sale().ListaPagamentos = {TPagamento{Money::fromCents(10000), 0}, TPagamento{Money::fromCents(20000), 2}};
        t.sale().iCodCliente = 2;
    }
};

// A change at the start of every call: the whole model is recomputed and differs.
void BM_PanelViewChanged(benchmark::State &state)
{
    Sale50 s;
    // The first drawing stays outside the timing, so the first measured call already has an
    // earlier view to differ from.
    s.t.AtualizarTela();
    int n = 0;
    for (auto _ : state) {
        // The line starts at 12.50 and M. The first call makes it 13.50 and P, the second 12.50
        // and M again, so every call differs from the one before.
        s.t.sale().ListaPedidos[0]->Ftotal = Money::fromCents(1250 + 100 * (++n % 2));
        s.t.sale().ListaPedidos[0]->Ftamanho = n % 2 ? QStringLiteral("P") : QStringLiteral("M");
        s.t.order().AtualizarTela();
        benchmark::DoNotOptimize(s.t.order().view());
    }
}

// The timer's redraw when nothing changed since the last one.
void BM_PanelViewUnchanged(benchmark::State &state)
{
    // Drawn once here, so that even the first measured call finds nothing changed.
    Sale50 s;
    s.t.AtualizarTela();
    for (auto _ : state) {
        s.t.order().AtualizarTela();
        benchmark::DoNotOptimize(s.t.order().view());
    }
}

// The view's own check: comparing the new model with the last one.
void BM_PanelViewCompare(benchmark::State &state)
{
    Sale50 s;
    s.t.AtualizarTela();
    const OrderPanelView last = s.t.order().view();
    for (auto _ : state)
        benchmark::DoNotOptimize(last == s.t.order().view());
}

}  // namespace

BENCHMARK(BM_PanelViewChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelViewUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelViewCompare)->Unit(benchmark::kNanosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own options out of argv before the runs.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The per-call figures in milliseconds, against the goal of 0.5 ms.
    Sale50 s;
    const int calls = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        // Only the size alternates here; the first call also draws the sale for the first time.
        s.t.sale().ListaPedidos[0]->Ftamanho = i % 2 ? QStringLiteral("P") : QStringLiteral("M");
        s.t.order().AtualizarTela();
    }
    // Nanoseconds to milliseconds, then per call: 400 ms in all would give 0.2 ms.
    const double changed = double(timer.nsecsElapsed()) / 1e6 / calls;
    // The loop above ended by drawing its last change, so these calls start from a view that is up
    // to date.
    timer.restart();
    for (int i = 0; i < calls; ++i)
        s.t.order().AtualizarTela();
    const double unchanged = double(timer.nsecsElapsed()) / 1e6 / calls;
    std::printf("Order panel view model, 50 lines: %.4f ms per redraw that changes it, %.4f ms per unchanged "
                "redraw (goal < 0.5 ms)\n",
                changed, unchanged);
    return 0;
}
