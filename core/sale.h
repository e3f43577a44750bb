#pragma once
// The sale being composed and paid, and the customer it is for.
//
// A sale is one value. Everything that belongs to it (lines, payments,
// discount, surcharge, delivery, customer, the commands it went to the PDV
// with) lives here and ends with it: whatever ends a sale puts a new, empty
// value in its place (Context::startNewSale), so nothing of one sale can
// reach the next.

#include "core/money.h"
#include "core/records.h"

#include <optional>

namespace quorbit {

// Where a sale is in its life.
enum class SalePhase {
    Composing,  // lines and payments being entered
    Closing,    // the checks and questions before it is sent
    Sent,       // sent to the PDV, answer awaited
    GivenUp,    // the wait was given up: the PDV's outcome is not known
    Made,       // settled: the PDV made it
    Refused,    // settled: the PDV refused it ("ERRO" and no retry)
    Cancelled,  // settled: "CANCELA", or cleared
};

QString salePhaseName(SalePhase phase);

// Every figure of a sale, computed by computeSaleFigures from its inputs.
struct SaleFigures {
    Money gross;          // sum of the unit prices
    Money promotions;     // the promotions' discount, rounded to the cent
    Money lineDiscounts;  // sum of the line discounts (day's specials)
    Money discount;       // the sale discount (DescontoNota)
    Money surcharge;      // the sale surcharge (AcrescimoNota)
    Money deliveryFee;    // the fee when the sale is a delivery, else 0
    Money total;          // gross - discount + surcharge + delivery fee
    Money paid;           // sum of the payments
    Money missing;        // what is still to pay, never negative
    Money change;         // what is handed back, never negative

    // The promotional discount of the sale: promotions and line discounts.
    Money promotional() const { return promotions + lineDiscounts; }
    bool operator==(const SaleFigures &) const = default;
};

// The inputs of a sale's figures.
struct SaleFigureInputs {
    const ListaDePedidos *lines = nullptr;
    const QList<TPagamento> *payments = nullptr;
    Money promotions;       // the promotions' amount (Order::Promocoes)
    Money discount;
    Money surcharge;
    bool delivery = false;
    Money deliveryFee;      // the configured fee
    // The total and the amount paid of an earlier computation, kept instead
    // of computed: the total while a line is open in the editor, the amount
    // paid while the payment block is not drawn.
    std::optional<Money> keptTotal;
    std::optional<Money> keptPaid;
};

// The one computation of a sale's money. Pure: the same inputs, the same figures.
SaleFigures computeSaleFigures(const SaleFigureInputs &in);

struct SaleState {
    // Identity of this sale value: every new sale gets a new serial, so a
    // step that waited (a question, the PDV) can tell whether the sale it
    // works on is still the one on screen.
    quint64 serial = 0;
    SalePhase phase = SalePhase::Composing;
    // Ids of the sale commands this sale went to the PDV with, oldest first
    // (more than one only when the operator sent it again after a give-up).
    QList<int> commandIds;

    ListaDePedidos ListaPedidos;            // one entry per unit; lines shared by reference
    PedidoPtr PedidoAtual;                  // the line open in the editor, or null
    QList<TInsumoTimage> ListaInsumoTimage; // fruit slots of PedidoAtual
    QList<TPagamento> ListaPagamentos;
    TPagamento PagamentoAtual;              // the payment being typed
    QString valorDigitado;                  // typed amount text of the checkout keypad

    // The sale discount and surcharge as checkout set them: inputs of the
    // figures. DescontoNota includes the promotional part once checkout
    // took it (Checkout::btnFinalizarNotaAuxClick).
    Money DescontoNota;
    Money AcrescimoNota;
    // The figures of the last computation (Order::refreshTotals), the only
    // place they are kept; the total keeps its value while a line is open
    // in the editor.
    SaleFigures figures;
    Money TotalNota() const { return figures.total; }
    Money TotalPago() const { return figures.paid; }
    // Promotions and line discounts of the sale.
    Money DescontoPromocional() const { return figures.promotional(); }
    bool EDelivery = false;
    bool ImprimirCupom = true;

    // Customer of the sale: iCodCliente -1 none, 99999999 identification cancelled.
    int iCodCliente = -1;
    bool bCliSomenteCPF = false;
    QString sCliCPF;
    QString sCliNome;
    bool bENome = false;

    // True once the sale went to the PDV and its outcome is not settled.
    bool awaitingOutcome() const { return phase == SalePhase::Sent || phase == SalePhase::GivenUp; }
    bool sentWith(int commandId) const { return commandIds.contains(commandId); }

    void resetCustomer()
    {
        iCodCliente = -1;
        bCliSomenteCPF = false;
        sCliCPF.clear();
        sCliNome.clear();
        bENome = false;
    }
};

}  // namespace quorbit
