#pragma once
// Order composition: product inclusion, the line editor's fruits and extras,
// the order list with its quantities, the promotions and the sale's money.

#include "core/records.h"
#include "order/panelview.h"

class Terminal;

class Order {
public:
    explicit Order(Terminal &t);
    ~Order();

    // The redraw of the order panel: promotions, totals and the view model.
    // May throw; Terminal::AtualizarTela logs the error.
    void AtualizarTela();
    const OrderPanelView &view() const { return m_view; }

private:
    Terminal &t;
    OrderPanelView m_view;
};
