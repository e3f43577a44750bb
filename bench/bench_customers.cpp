// Customer search: one key typed in the identification dialog over 20,000
// customers (the list is searched again on every key).
#include "terminal/terminal.h"
#include "customers/identify.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quorbit;

namespace {

// Members are destroyed in reverse order, so the Terminal goes first, while the data folder and
// the operator it was built with still exist.
struct World {
    TestDataDir data;
    ScriptedOperator op;
    std::unique_ptr<Terminal> t;

    World()
    {
        // The default files have to be on disk before the Terminal is created on that folder.
        data.writeDefaults();
        t = std::make_unique<Terminal>(data.paths(), op);
        auto &lista = t->catalogue().ListaClientes;
        const char *nomes[] = {"JOÃO", "MARIA", "José", "Açaí", "ANTÔNIO", "Conceição", "LUÍS", "Fátima"};
        for (int i = 0; i < 20000; ++i) {
            TCliente c;
            c.codigo = QString::number(i + 1);
            c.nome = QStringLiteral("%1 DA SILVA %2").arg(QString::fromUtf8(nomes[i % 8])).arg(i);
            // The LL suffixes keep the sum in 64 bits, since 10,000,000,000 does not fit in an
            // int. Customer i = 1 gets 10000007919; i = 0, 5, 10 and so on get no cpf, so empty
            // fields are searched too.
            c.cpf = i % 5 ? QString::number(10000000000LL + i * 7919LL) : QString();
            c.cep = QString::number(20000000 + i);
            // For i = 0 this gives "(21) 91000-1000". The two moduli differ, so the halves drift
            // apart after i = 8998 and no number repeats within the 20,000.
            c.telefone1 = QStringLiteral("(21) 9%1-%2").arg(1000 + i % 9000).arg(1000 + i % 8999);
            c.telefone2 = i % 3 ? QString() : QStringLiteral("21 3333-%1").arg(i % 10000);
            lista.append(c);
        }
    }
};

World &world()
{
    // Built on the first call and then shared, so the benchmarks search the same list without
    // paying for it again.
    static World w;
    return w;
}

// Each iteration types one key: the search text alternates between a text
// and the same text with one more character.
void searchKey(benchmark::State &state, const QString &text)
{
    // Built before the loop, which keeps the indexing of the customers out of the time per key.
    IdentifyForm d(world().t->customers());
    const QString shorter = text.left(text.size() - 1);
    bool flip = false;
    qsizetype rows = 0;
    for (auto _ : state) {
        // Consecutive calls get different texts, "joao da" then "joao d", so a search cannot be
        // skipped because the text is unchanged.
        d.setTexto(flip ? shorter : text);
        flip = !flip;
        rows = d.linhas().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_SearchKey_Name(benchmark::State &s) { searchKey(s, QStringLiteral("joao da")); }
void BM_SearchKey_AllMatch(benchmark::State &s) { searchKey(s, QStringLiteral("da s")); }
void BM_SearchKey_NoMatch(benchmark::State &s) { searchKey(s, QStringLiteral("zzzz")); }
void BM_SearchKey_Phone(benchmark::State &s) { searchKey(s, QStringLiteral("(21) 91")); }
void BM_SearchKey_Cpf(benchmark::State &s) { searchKey(s, QStringLiteral("100.000.79")); }

// Opening the dialog (or reloading the list) normalises every field once.
void BM_IndexOnOpen(benchmark::State &state)
{
    // The dialog's destruction at the end of the pass is timed along with its construction.
    for (auto _ : state) {
        IdentifyForm d(world().t->customers());
        benchmark::DoNotOptimize(&d);
    }
}

}  // namespace

BENCHMARK(BM_SearchKey_Name)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey_AllMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey_NoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey_Phone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKey_Cpf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOnOpen)->Unit(benchmark::kMillisecond);
