#include "till/till.h"
#include "core/terminal.h"

Till::Till(Terminal &term) : t(term) {}
Till::~Till() = default;

bool Till::ExibirSenhaSup() { return false; }
bool Till::Autorizar(bool switchOn) { return !switchOn; }
void Till::btnAbrirGavetaClick() {}
void Till::btnCancelarUltimoCupomClick() {}
void Till::btnopemcaixaClick() {}
void Till::btnFecharOperacoesClick() {}
void Till::btnFecharCaixaClick() {}
void Till::btnSairClick() {}
void Till::bnEstoqueClick() {}
