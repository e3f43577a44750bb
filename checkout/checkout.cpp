#include "checkout/checkout.h"
#include "core/terminal.h"

Checkout::Checkout(Terminal &term) : t(term) {}
Checkout::~Checkout() = default;

void Checkout::MontarBotoesFormas() {}
void Checkout::TratarRespostaVenda(const QString &, const QString &) {}
