#pragma once
// "Vendas pendentes": the sales sent to the PDV that never got an answer,
// each with its order number, time, total and lines, and the supervisor's two
// decisions after checking it at the PDV. The record files set aside as
// damaged are named at the bottom. The page only shows what checkout lists.

#include "ui/kit/sidepages.h"

class QLabel;
class QVBoxLayout;

namespace quorbit {

class Checkout;
class Context;
class Exchange;
class Terminal;

class PendingSalesPage : public ui::SidePage {
    Q_OBJECT
public:
    // The sales come from checkout; the exchange says when a late answer settled one.
    PendingSalesPage(Context &context, Checkout &checkout, Exchange &exchange, QWidget *parent = nullptr);

    // Lists the sales again (a late answer may have settled some).
    void refresh();
    // Opens on the sales as they are now.
    bool open() override;
    // The pages of the main area share one stack (see SummaryPage).
    QSize minimumSizeHint() const override;

private:
    void decide(int id, bool made);

    Context &m_context;
    Checkout &m_checkout;
    Exchange &m_exchange;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_damaged = nullptr;
};

// "Vendas pendentes", behind the supervisor password; built with the window.
void registerCheckoutPages(ui::SidePages &pages, Terminal &terminal);

}  // namespace quorbit
