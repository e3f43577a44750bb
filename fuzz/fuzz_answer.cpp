// Answer files of the PDV: any bytes give an answer or "unreadable", never a crash.
#include "pdv/exchange.h"

#include <QByteArray>

using namespace quorbit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const RespostaPDV r = Exchange::readAnswerBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (r.tipo == QLatin1String("-1") && (!r.resposta.isEmpty() || !r.mensagem.isEmpty()))
        __builtin_trap();  // an unreadable answer carries no texts
    return 0;
}
