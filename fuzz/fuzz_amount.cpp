// Typed amounts and the number formats built on them.
#include "core/config.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <cmath>

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textfile::decodeCp1252(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    double v = 0;
    if (ParseAmount(text, &v)) {
        const double r = RoundABNT(v, 2, 0.00001);
        (void)FormatMoney(r);
        (void)FormatMoney0(r);
        (void)FormatAmount(v);
        const QString g = FormatGeneral(v);
        double back = 0;
        // The general format of a finite amount reads back (unless it needed an exponent).
        if (!g.contains(QLatin1Char('E')) && !ParseAmount(g, &back))
            __builtin_trap();
    }
    int i = 0;
    (void)ParseInteger(text, &i);
    (void)ParseIniInteger(text, &i);
    return 0;
}
