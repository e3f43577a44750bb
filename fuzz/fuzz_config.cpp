// The configuration file.
#include "core/config.h"
#include "core/textfile.h"

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textfile::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Nothing is caught here, so an exception from reading the text or building the Config ends
    // the run as a crash.
    const Config c = Config::fromIni(IniFile::fromText(text));
    (void)c;
    return 0;
}
