#include "pdv/history.h"
#include "core/terminal.h"

History::History(Terminal &term) : t(term) {}
History::~History() = default;

void History::AdicionaNaListagemdeUltimosBatidos(bool) {}
void History::CarregarHistorico() {}
