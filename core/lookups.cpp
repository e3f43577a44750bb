#include "core/lookups.h"

namespace quorbit {

TForma LocalizarForma(int id, const QList<TForma> &lista)
{
    TForma r;
    for (const TForma &f : lista)
        if (f.id == id)
            r = f;
    return r;
}

TInsumo LocalizarInsumo(const QString &codigo, const QList<TInsumo> &lista)
{
    TInsumo r;
    for (const TInsumo &i : lista)
        if (i.codigo == codigo)
            r = i;
    return r;
}

TClasse LocalizarClasse(int codigo, const QList<TClasse> &lista)
{
    TClasse r;
    for (const TClasse &c : lista) {
        bool ok = false;
        const int n = c.codigo.toInt(&ok);
        if (!ok)
            throw QuorbitError(QStringLiteral("'%1' is not a valid integer value").arg(c.codigo));
        if (n == codigo)
            r = c;
    }
    return r;
}

TExtra LocalizarExtra(const QString &codigo, const QList<TExtra> &lista)
{
    TExtra r;
    for (const TExtra &e : lista)
        if (e.codigo == codigo)
            r = e;
    return r;
}

TProduto LocalizarProduto(const QString &codigo, const QList<TProduto> &lista)
{
    if (lista.isEmpty())
        throw QuorbitError(QStringLiteral("Componente não carregado : '%1'").arg(QStringLiteral("Batidos")));
    TProduto r;
    for (const TProduto &p : lista)
        if (p.codigo == codigo)
            r = p;
    return r;
}

QList<TInsumo> FrutasDoProduto(const QString &produto, const QList<TInsumoProduto> &lista)
{
    QList<TInsumo> r;
    for (const TInsumoProduto &ip : lista) {
        if (ip.produto != produto)
            continue;
        for (const TInsumo &f : ip.fruta)
            r.append(f);
        // Pad an element of fewer than eight entries up to eight.
        for (qsizetype last = ip.fruta.size() - 1; !ip.fruta.isEmpty() && last < 7; ++last)
            r.append(TInsumo{});
    }
    return r;
}

int ContarFrutasProduto(const QString &produto, const QList<TInsumoProduto> &lista)
{
    int n = 0;
    for (const TInsumo &f : FrutasDoProduto(produto, lista))
        if (!f.codigo.isEmpty())
            ++n;
    return n;
}

int ContarFrutasPedido(const TPedido &pedido)
{
    int n = 0;
    for (const TInsumo &f : pedido.Ffrutas)
        if (!f.codigo.isEmpty())
            ++n;
    return n;
}

int UltimaFrutaPedido(const TPedido &pedido)
{
    int last = 0;
    for (int i = 0; i < pedido.Ffrutas.size(); ++i)
        if (!pedido.Ffrutas[i].codigo.isEmpty())
            last = i;
    return last;
}

int ContarExtrasCSE004(const TPedido &pedido)
{
    int n = 0;
    for (const TExtra &e : pedido.Fextras)
        if (e.codigo == QLatin1String("CSE004"))
            ++n;
    return n;
}

bool IsCashPayment(const TPagamento &pagamento, const QList<TForma> &formas)
{
    return LocalizarForma(pagamento.tipo, formas).nome.toUpper() == QLatin1String("DINHEIRO");
}

}  // namespace quorbit
