// Catalogue files: the first byte picks the file format, the rest is the file.
#include "core/catalogue.h"
#include "core/lookups.h"
#include "core/textfile.h"

#include <QByteArray>

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no byte to pick the format, and size - 1 below would wrap around.
    if (size < 1)
        return 0;
    const QStringList lines =
        textfile::splitLines(textfile::decode(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))));
    const QString fn = QStringLiteral("fuzz.txt");
    try {
        // The remainder is 0 to 8: eight cases are named and 8 falls to the default. A first byte
        // of 20 gives 2, the waffles.
        switch (data[0] % 9) {
        // The lookup of class 1 runs on a list with entries, whether or not one of them has that
        // code.
        case 0: { QList<TClasse> l; Catalogue::ParseClasses(lines, fn, &l); if (!l.isEmpty()) (void)LocalizarClasse(1, l); break; }
        case 1: { QList<TProduto> l; Catalogue::ParseBatidos(lines, fn, &l); break; }
        case 2: { QList<TProduto> l; Catalogue::ParseWaffles(lines, fn, &l); break; }
        case 3: { QList<TProduto> l; Catalogue::ParseProdutos(lines, fn, &l); break; }
        case 4: { QList<TInsumo> l; Catalogue::ParseFrutas(lines, fn, &l); break; }
        case 5: { QList<TExtra> l; Catalogue::ParseExtras(lines, fn, &l); break; }
        case 6: {
            QList<TInsumoProduto> l;
            Catalogue::ParseBatidoFrutas(lines, fn, &l);
            // first() must not be called on an empty list, and a file without usable lines can
            // leave it empty.
            if (!l.isEmpty())
                (void)ContarFrutasProduto(l.first().produto, l);
            break;
        }
        case 7: { QList<TForma> l; Catalogue::ParseFormas(lines, fn, &l); break; }
        default: { QList<TCliente> l; Catalogue::ParseClientes(lines, fn, &l); break; }
        }
    } catch (const QuorbitError &) {
        // A malformed line is reported, never a crash.
    }
    return 0;
}
