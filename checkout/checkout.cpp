#include "checkout/checkout.h"
#include "core/terminal.h"

Checkout::Checkout(Terminal &term) : t(term) {}
Checkout::~Checkout() = default;

void Checkout::MontarBotoesFormas() {}
void Checkout::AdicionarNumeroCalcFin(const QString &) {}
void Checkout::MudaformaPagto(const QString &) {}
void Checkout::btnadcformapgtoClick() {}
void Checkout::DeletaformaPagto(const QString &) {}
void Checkout::btnFinalizarNotaAuxClick() {}
void Checkout::btnNotaVoltarClick() {}
void Checkout::btnforma_voltarClick() {}
void Checkout::btnFinalizarNotaClick() {}
void Checkout::TratarRespostaVenda(const QString &, const QString &) {}
void Checkout::btnDarDescontoNotaClick() {}
void Checkout::btnAcresDescontoNotaClick() {}
bool Checkout::ExibirDescAcres(double, int) { return false; }
