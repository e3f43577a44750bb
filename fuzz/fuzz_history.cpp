// The history file: any bytes give the sales before the first bad line and
// that line's index, never a crash or a hang.
#include "pdv/history.h"

#include <QByteArray>

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const HistoryRead r = History::readHistory(bytes);
    if (r.vendas.size() != r.pedidos.size())
        __builtin_trap();
    if (r.linhaErro >= 0 && r.linhaErro > bytes.count('\n') + bytes.count('\r') + 1)
        __builtin_trap();  // the line named must exist
    // What was read can be written again.
    for (qsizetype i = 0; i < r.vendas.size(); ++i)
        (void)History::TextoVenda(r.vendas[i], r.pedidos[i]);
    // The start-up pass takes the same sales and names the same line, and
    // each sale's rows read back as the reader read that sale.
    const HistoryIndex index = HistoryIndex::of(bytes);
    if (index.linhaErro != r.linhaErro || index.vendas.size() != r.vendas.size())
        __builtin_trap();
    for (qsizetype i = 0; i < index.vendas.size(); ++i) {
        const HistoryIndex::Sale &s = index.vendas[i];
        ListaDePedidos lines;
        if (s.pedidos != r.pedidos[i].size() || !index.source->readSale(s.top, s.end, &lines)
            || History::TextoVenda(s.venda, lines) != History::TextoVenda(r.vendas[i], r.pedidos[i]))
            __builtin_trap();
    }
    return 0;
}
