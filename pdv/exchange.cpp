#include "pdv/exchange.h"
#include "core/terminal.h"

Exchange::Exchange(Terminal &term) : t(term) {}
Exchange::~Exchange() = default;

void Exchange::EnviarComando(int, const QString &) {}
void Exchange::fecharMensagemEspera() {}
void Exchange::consumeHead() {}
