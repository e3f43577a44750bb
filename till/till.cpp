#include "till/till.h"
#include "core/terminal.h"

Till::Till(Terminal &term) : t(term) {}
Till::~Till() = default;

bool Till::ExibirSenhaSup() { return false; }
bool Till::Autorizar(bool switchOn) { return !switchOn; }
