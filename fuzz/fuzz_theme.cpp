// Theme files.
#include "core/lookups.h"
#include "core/textfile.h"
#include "core/theme.h"

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        textfile::splitLines(textfile::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    TTheme t;
    // A QuorbitError is an accepted outcome for a malformed theme and is dropped; an exception of
    // another type still ends the run as a crash.
    try {
        ApplyThemeLines(QStringLiteral("fuzz"), lines, QStringLiteral("Temas/fuzz.fmt"), &t);
    } catch (const QuorbitError &) {
    }
    return 0;
}
