// Typed amounts and the number formats built on them.
#include "core/config.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/textfile.h"

#include <cmath>

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textfile::decodeCp1252(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    double v = 0;
    Money m;
    // What reads as a double reads as money (which also takes amounts too
    // long for a double, at its largest).
    if (ParseAmount(text, &v) && !ParseMoney(text, &m))
        __builtin_trap();
    if (ParseAmount(text, &v)) {
        (void)FormatMoney(m);
        qint64 hundredths = 0;
        if (ParseHundredths(text, &hundredths))
            (void)FormatWholeHundredths(hundredths);
        // The documents' format of an amount reads back as the same amount.
        Money read;
        if (!ParseMoney(FormatAmount(m), &read) || read != m)
            __builtin_trap();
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
