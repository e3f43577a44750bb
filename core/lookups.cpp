/*
 * Searches catalogue lists and counts entries with plain linear scans, keeping no state between
 * calls. The finders walk the whole list instead of stopping at a hit. ContarFrutasProduto counts
 * over the padded list from FrutasDoProduto, and IsCashPayment rests on LocalizarForma.
 */
#include "core/lookups.h"

namespace quorbit {

TForma LocalizarForma(int id, const QList<TForma> &list)
{
    TForma r;
    for (const TForma &f : list)
        if (f.id == id)
            r = f;
    return r;
}

TInsumo LocalizarInsumo(const QString &code, const QList<TInsumo> &list)
{
    TInsumo r;
    for (const TInsumo &i : list)
        if (i.codigo == code)
            r = i;
    return r;
}

TClasse LocalizarClasse(int code, const QList<TClasse> &list)
{
    TClasse r;
    for (const TClasse &c : list) {
        bool ok = false;
        const int n = c.codigo.toInt(&ok);
        // Codes are converted even after a match, so one bad code fails the look-up whatever class
        // was asked for.
        if (!ok)
            throw QuorbitError(QStringLiteral("'%1' is not a valid integer value").arg(c.codigo));
        if (n == code)
            r = c;
    }
    return r;
}

TExtra LocalizarExtra(const QString &code, const QList<TExtra> &list)
{
    TExtra r;
    for (const TExtra &e : list)
        if (e.codigo == code)
            r = e;
    return r;
}

TProduto LocalizarProduto(const QString &code, const QList<TProduto> &list)
{
    // An empty list is an error, while an unknown code in a filled list gives an empty record.
    if (list.isEmpty())
        throw QuorbitError(QStringLiteral("Componente não carregado : '%1'").arg(QStringLiteral("Batidos")));
    TProduto r;
    for (const TProduto &p : list)
        if (p.codigo == code)
            r = p;
    return r;
}

QList<TInsumo> FrutasDoProduto(const QString &product, const QList<TInsumoProduto> &list)
{
    QList<TInsumo> r;
    for (const TInsumoProduto &ip : list) {
        if (ip.produto != product)
            continue;
        // Each matching element adds its own block: with three fruits, last starts at 2 and five
        // blanks follow. An element without fruits adds nothing.
        for (const TInsumo &f : ip.fruta)
            r.append(f);
        // Pad an element of fewer than eight entries up to eight.
        for (qsizetype last = ip.fruta.size() - 1; !ip.fruta.isEmpty() && last < 7; ++last)
            r.append(TInsumo{});
    }
    return r;
}

int ContarFrutasProduto(const QString &product, const QList<TInsumoProduto> &list)
{
    int n = 0;
    // Padding has an empty codigo and is skipped, so three fruits padded to eight count as 3.
    for (const TInsumo &f : FrutasDoProduto(product, list))
        if (!f.codigo.isEmpty())
            ++n;
    return n;
}

int ContarFrutasPedido(const TPedido &order)
{
    int n = 0;
    for (const TInsumo &f : order.Ffrutas)
        if (!f.codigo.isEmpty())
            ++n;
    return n;
}

int UltimaFrutaPedido(const TPedido &order)
{
    // The result is an index, not a count: slots 0 and 3 filled give 3. An order without fruit
    // also gives 0, the same as one with only the first slot filled.
    int last = 0;
    for (int i = 0; i < order.Ffrutas.size(); ++i)
        if (!order.Ffrutas[i].codigo.isEmpty())
            last = i;
    return last;
}

int ContarExtrasCSE004(const TPedido &order)
{
    int n = 0;
    for (const TExtra &e : order.Fextras)
        if (e.codigo == QLatin1String("CSE004"))
            ++n;
    return n;
}

bool IsCashPayment(const TPagamento &payment, const QList<TForma> &methods)
{
    return LocalizarForma(payment.tipo, methods).nome.toUpper() == QLatin1String("DINHEIRO");
}

}  // namespace quorbit
