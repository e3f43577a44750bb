#include "customers/customers.h"
#include "core/terminal.h"

Customers::Customers(Terminal &term) : t(term) {}
Customers::~Customers() = default;

void Customers::IdentificarCliente() {}
void Customers::CadastrarCliente() {}
