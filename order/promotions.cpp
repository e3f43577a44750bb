// The bar's promotions and the money of the sale.
#include "core/config.h"
#include "core/sale.h"
#include "core/context.h"
#include "order/order.h"

namespace quorbit {

namespace {

// Combo group of a waffle code: 1 for CSW001..CSW006, 2 for CSW007..CSW011, 0 none.
int grupoWaffle(const QString &productCode)
{
    if (productCode.size() != 6 || !productCode.startsWith(QLatin1String("CSW")))
        return 0;
    bool ok = false;
    const int n = productCode.mid(3).toInt(&ok);
    if (!ok)
        return 0;
    if (n >= 1 && n <= 6)
        return 1;
    if (n >= 7 && n <= 11)
        return 2;
    return 0;
}

bool temFruta(const TPedido &p, const QString &productCode)
{
    for (const TInsumo &f : p.Ffrutas)
        if (f.codigo == productCode)
            return true;
    return false;
}

}  // namespace

Money Order::Promocoes() const
{
    return Promocoes(m_context.sale().ListaPedidos, m_context.config());
}

Money Order::Promocoes(const ListaDePedidos &list, const Config &config)
{
    // P in hundredths of a cent: a quarter of any price is a whole number of
    // them, so every step is exact; the cent is rounded to where the rules
    // round it (after a combo of the second group, and at the end).
    constexpr qint64 kCent = 100;
    auto hundredths = [](Money m) { return m.cents() * kCent; };
    qint64 P = 0;
    const qsizetype n = list.size();

    // A large drink discounts 25 % of one snack (class 8), each snack once,
    // snacks taken in list order wherever they stand.
    if (config.promo2 && n >= 2) {
        qsizetype proximo = 0;
        for (qsizetype j = 0; j < n; ++j) {
            const TPedido &e = *list[j];
            if (e.Ftamanho != QLatin1String("G") || e.FProduto.classe == ProductClass::Snack)
                continue;
            for (qsizetype k = proximo; k < n; ++k) {
                if (list[k]->FProduto.classe == ProductClass::Snack) {
                    P += list[k]->Ftotal.cents() * 25;
                    proximo = k + 1;
                    break;
                }
            }
        }
    }

    // Every pair of CSB045 discounts 10.00.
    if (config.promo3 && n >= 2) {
        int c = 0;
        for (const PedidoPtr &e : list)
            if (e->FProduto.codigo == QLatin1String("CSB045"))
                ++c;
        if (c != 1)
            P += hundredths(Money::fromCents(1000)) * (c / 2);
    }

    // Functional drinks with extra fruit (CSE004), FRUTA017 and FRUTA005: the
    // count of extra fruits so far, once per FRUTA005, in reais.
    if (config.promo4 && n >= 1) {
        int c = 0;
        for (const PedidoPtr &e : list) {
            if (e->FProduto.classe != ProductClass::Functional || e->Fextras.isEmpty())
                continue;
            for (const TExtra &x : e->Fextras)
                if (x.codigo == QLatin1String("CSE004"))
                    ++c;
            if (c != 0 && temFruta(*e, QStringLiteral("FRUTA017")))
                for (const TInsumo &f : e->Ffrutas)
                    if (f.codigo == QLatin1String("FRUTA005"))
                        P += hundredths(Money::fromCents(100)) * c;
        }
    }

    // Waffle and drink combo: the n-th combo waffle pairs with the n-th drink
    // of classes 1 to 4; a waffle without its own drink gets no combo.
    if (config.promo5 && n >= 2) {
        QList<qsizetype> bebidas;
        for (qsizetype i = 0; i < n; ++i) {
            const int c = list[i]->FProduto.classe;
            if (c >= 1 && c <= 4)
                bebidas << i;
        }
        int pares = 0;
        for (const PedidoPtr &w : list) {
            const int grupo = grupoWaffle(w->FProduto.codigo);
            if (grupo == 0)
                continue;
            if (pares >= bebidas.size())
                break;
            const TPedido &b = *list[bebidas[pares++]];
            qint64 combo;
            const int c = b.FProduto.classe;
            if (grupo == 1)
                combo = c == 3 ? 2850 : c == 4 ? 2650 : 2250;
            else
                combo = c == 3 ? 2699 : c == 4 ? 2499 : 2099;
            if (b.Ftamanho == QLatin1String("G"))
                combo += 100;
            P += hundredths(b.Ftotal + w->Ftotal - Money::fromCents(combo));
            if (grupo == 2)
                P = hundredths(Money::roundedHundredths(P));
        }
    }
    return Money::roundedHundredths(P);
}

bool Order::BlocoPagamentoVisivel(const SaleState &s)
{
    return s.PagamentoAtual.tipo >= 0 || !s.ListaPagamentos.isEmpty();
}

void Order::CalcularValores(SaleState &s, const Config &config)
{
    if (s.ListaPedidos.isEmpty()) {
        s.DescontoNota = Money();
        s.AcrescimoNota = Money();
    }
    SaleFigureInputs in;
    in.lines = &s.ListaPedidos;
    in.payments = &s.ListaPagamentos;
    in.promotions = Promocoes(s.ListaPedidos, config);
    in.discount = s.DescontoNota;
    in.surcharge = s.AcrescimoNota;
    in.delivery = s.EDelivery;
    in.deliveryFee = config.valorDelivery;
    // While a line is open the total keeps the value it had; the amount paid
    // is summed when the payment block is drawn.
    if (s.PedidoAtual)
        in.keptTotal = s.figures.total;
    if (!BlocoPagamentoVisivel(s))
        in.keptPaid = s.figures.paid;
    s.figures = computeSaleFigures(in);
}

}  // namespace quorbit
