#include "order/order.h"
#include "core/terminal.h"

Order::Order(Terminal &term) : t(term) {}
Order::~Order() = default;

void Order::AtualizarTela() {}
