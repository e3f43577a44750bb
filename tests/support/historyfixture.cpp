// Sample sales and history files of any size, for benchmarks and tests.
#include "tests/support/historyfixture.h"
#include "core/textfile.h"
#include "pdv/history.h"
#include "tests/support/moneycompare.h"

namespace quorbit {

namespace {
const char *const kFrutas[][2] = {{"FRUTA001", "Abacaxi"}, {"FRUTA003", "Banana"}, {"FRUTA008", "Limão"},
                                  {"FRUTA009", "Maçã"},     {"FRUTA011", "Manga"},  {"FRUTA015", "Morango"},
                                  {"FRUTA017", "Açaí"},     {"FRUTA012", "Maracujá"}};
const char *const kProdutos[][2] = {{"CSB001", "Mix Tropical"}, {"CSB006", "Funcional Detox"},
                                    {"CSB016", "Batido da Manhã"}, {"CSB023", "Milkshake Ovomaltine"}};

}  // namespace

// A plausible sale: 1 to 4 lines, 3 to 8 fruit slots, 0 to 2 extras.
ListaDePedidos SampleSale(unsigned seed)
{
    // No random generator is involved: unsigned arithmetic wraps, so a seed gives the same lines
    // on each run. Seed 0 gives one "M" line of CSB001 at 12.50, with three fruits and no extras.
    ListaDePedidos out;
    const int linhas = 1 + seed % 4;
    for (int l = 0; l < linhas; ++l) {
        const unsigned r = seed * 2654435761u + unsigned(l) * 40503u;
        auto p = std::make_shared<TPedido>();
        const auto &prod = kProdutos[r % 4];
        p->FProduto = TProduto{QString::fromUtf8(prod[0]), int(1 + r % 4), R(12), R(15), R(0), QString::fromUtf8(prod[1])};
        p->FCodigo = p->FProduto.codigo;
        p->Ftamanho = (r >> 3) % 2 ? QStringLiteral("G") : QStringLiteral("M");
        p->Ftotal = Money::fromReais(p->Ftamanho == QLatin1String("G") ? 15 : 12.5);
        const int frutas = 3 + (r >> 5) % 6;
        for (int f = 0; f < frutas; ++f) {
            if (f < 3) {
                // The three picks read overlapping bits of r, so a fruit may repeat within a line;
                // with r = 0 all three are Abacaxi.
                const auto &fr = kFrutas[(r >> (7 + f)) % 8];
                p->Ffrutas.append({QString::fromUtf8(fr[0]), QString::fromUtf8(fr[1])});
            } else {
                // Slots past the third stay in the list as empty entries, which gives the history
                // text unfilled positions to write.
                p->Ffrutas.append(TInsumo{});
            }
        }
        for (unsigned e = 0; e < (r >> 11) % 3; ++e)
            p->Fextras.append({QStringLiteral("CSE00%1").arg(e + 1), 0, e ? QStringLiteral("Mel extra") : QStringLiteral("Granola"),
                               R(e ? 1.5 : 2.0), true});
        out.append(p);
    }
    return out;
}

// A history file of n sales, newest on top.
void WriteSampleHistory(const QString &path, int n)
{
    QByteArray bytes;
    // The index is both the seed and the offset of the order number: n = 3 writes 1002, 1001,
    // 1000. With n = 0 the loop is skipped and the file gets no content.
    for (int i = n - 1; i >= 0; --i) {
        const ListaDePedidos pedidos = SampleSale(unsigned(i));
        Money total;
        for (const auto &p : pedidos)
            total += p->Ftotal;
        // The third value is 5.00 above the total, which is the sum of the line totals; extras are
        // not added to it.
        bytes += textfile::encodeCp1252(
            History::TextoVenda({1000 + i, total, total + Money::fromCents(500), Money(), Money()}, pedidos));
    }
    textfile::writeAtomic(path, bytes);
}

}  // namespace quorbit
