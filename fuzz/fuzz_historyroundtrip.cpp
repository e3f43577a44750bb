// The history writer against its reader: a sale built from the input (any
// double for every amount, texts without the separator, random counts of
// fruits and extras) is written and read back; the reader must take it whole
// and the text written again must be the same.
#include "core/textfile.h"
#include "pdv/history.h"

#include <QByteArray>
#include <cmath>
#include <cstring>

using namespace quorbit;

namespace {

bool realista = true;  // every amount a sum of money could be

struct Input {
    const uint8_t *p;
    size_t n;
    double number()
    {
        double v = 0;
        if (n >= sizeof v) {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            n -= sizeof v;
        }
        realista = realista && std::isfinite(v) && std::fabs(v) < 1e12;
        return v;
    }
    int small(int bound)
    {
        if (n == 0)
            return 0;
        const int v = *p % (bound + 1);
        ++p;
        --n;
        return v;
    }
    QString text()
    {
        QString s;
        for (int k = small(6); k > 0; --k) {
            const char c = char(small(94) + 32);  // printable, ';' left out
            s += c == ';' ? QLatin1Char('_') : QLatin1Char(c);
        }
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    realista = true;
    Input in{data, size};
    HistorySale venda;
    venda.numero = in.small(250);
    venda.total = Money::fromReais(in.number());
    venda.pago = Money::fromReais(in.number());
    venda.desconto = Money::fromReais(in.number());
    venda.acrescimo = Money::fromReais(in.number());
    ListaDePedidos pedidos;
    for (int l = in.small(3); l > 0; --l) {
        auto p = std::make_shared<TPedido>();
        p->FProduto.codigo = in.text();
        p->FProduto.classe = in.small(20);
        p->FProduto.precoM = Money::fromReais(in.number());
        p->FProduto.precoG = Money::fromReais(in.number());
        p->FProduto.nome = in.text();
        p->FCodigo = in.text();
        p->Ftamanho = in.text();
        p->Ftotal = Money::fromReais(in.number());
        for (int f = in.small(3); f > 0; --f)
            p->Ffrutas.append(TInsumo{in.text(), in.text()});
        for (int e = in.small(2); e > 0; --e)
            p->Fextras.append(TExtra{in.text(), 0, in.text(), Money::fromReais(in.number()), in.small(1) == 1});
        pedidos.append(p);
    }
    const QString texto = History::TextoVenda(venda, pedidos);
    const HistoryRead r = History::readHistory(textfile::encodeCp1252(texto));
    if (r.linhaErro != -1 || r.vendas.size() != 1 || r.pedidos[0].size() != pedidos.size())
        __builtin_trap();
    // Written again, the same text; beyond a thousand thousand million reais
    // the change (paid minus total) loses digits in the sum it is read into.
    if (realista && History::TextoVenda(r.vendas[0], r.pedidos[0]) != texto)
        __builtin_trap();
    return 0;
}
