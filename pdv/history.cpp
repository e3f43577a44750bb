#include "pdv/history.h"
#include "core/terminal.h"

History::History(Terminal &term) : t(term) {}
History::~History() = default;

void History::AdicionaNaListagemdeUltimosBatidos(bool) {}
void History::CarregarHistorico() {}
void History::reimprimircupomclick(int) {}
QString History::detalhes(int, int) const { return {}; }
void History::verhistoricoClick(int, int) {}
