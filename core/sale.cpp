/*
 * Adds up a sale's lines and payments into its figures and names its phases, keeping no state
 * between calls.
 */
#include "core/sale.h"

namespace quorbit {

QString salePhaseName(SalePhase phase)
{
    switch (phase) {
    case SalePhase::Composing: return QStringLiteral("composing");
    case SalePhase::Closing: return QStringLiteral("closing");
    case SalePhase::Sent: return QStringLiteral("sent");
    case SalePhase::GivenUp: return QStringLiteral("given up");
    case SalePhase::Made: return QStringLiteral("made");
    case SalePhase::Refused: return QStringLiteral("refused");
    case SalePhase::Cancelled: return QStringLiteral("cancelled");
    }
    return QString();
}

SaleFigures computeSaleFigures(const SaleFigureInputs &in)
{
    SaleFigures f;
    if (in.lines) {
        for (const PedidoPtr &p : *in.lines) {
            // Null entries are skipped; a line listed twice counts twice, as each entry is one
            // unit.
            if (!p)
                continue;
            f.gross += p->Ftotal;
            f.lineDiscounts += p->Fdesconto;
        }
    }
    f.promotions = in.promotions;
    f.discount = in.discount;
    f.surcharge = in.surcharge;
    f.deliveryFee = in.delivery ? in.deliveryFee : Money();
    // Promotions and line discounts lower the total only as far as in.discount includes them:
    // gross 20,00, discount 3,00 and fee 5,00 give 22,00.
    f.total = in.keptTotal ? *in.keptTotal : f.gross - f.discount + f.surcharge + f.deliveryFee;
    if (in.keptPaid)
        f.paid = *in.keptPaid;
    else if (in.payments)
        for (const TPagamento &p : *in.payments)
            f.paid += p.valor;
    // At most one of the two is above zero: 25,00 paid on 22,00 leaves nothing missing and 3,00
    // change.
    f.missing = f.paid < f.total ? f.total - f.paid : Money();
    f.change = f.paid > f.total ? f.paid - f.total : Money();
    return f;
}

}  // namespace quorbit
