#pragma once
// A terminal on a temporary data folder with the default catalogue, for the
// checkout and history tests. Sales are set up directly: lines with a price,
// payments, and the totals computed by the logic as a redraw does.

#include "checkout/checkout.h"
#include "terminal/terminal.h"
#include "pdv/history.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QFile>
#include <memory>

struct CheckoutFixture {
    TestDataDir dir;
    ScriptedOperator op;
    std::unique_ptr<Terminal> t;

    explicit CheckoutFixture(const QStringList &config = {})
    {
        dir.writeDefaults();
        if (!config.isEmpty())
            dir.writeConfig(QStringList{QStringLiteral("tema=lunabela")} + config);
        t = std::make_unique<Terminal>(dir.paths(), op);
        loadCatalogue();
    }

    void loadCatalogue()
    {
        t->config() = Config::load(t->paths().configFile);
        t->TemaAtual().name = QStringLiteral("lunabela");
        dir.loadCatalogue(t->catalogue());
        t->checkout().MontarBotoesFormas();
    }

    // A line of CSB001 (class 1) at the given unit price.
    static PedidoPtr linha(double preco, const QString &tamanho = QStringLiteral("M"), double desconto = 0)
    {
        auto p = std::make_shared<TPedido>();
        p->FProduto = TProduto{QStringLiteral("CSB001"), 1, 12, 15, 0, QStringLiteral("Mix Tropical")};
        p->FCodigo = QStringLiteral("CSB001");
        p->Ftamanho = tamanho;
        p->Ftotal = preco;
        p->Fdesconto = desconto;
        return p;
    }

    // The sale: one line per price; the totals as the redraw computes them.
    void venda(const QList<double> &precos)
    {
        SaleState &s = t->sale();
        s.ListaPedidos.clear();
        for (double p : precos)
            s.ListaPedidos.append(linha(p));
        totais();
    }

    void pagar(const QList<TPagamento> &pagamentos)
    {
        t->sale().ListaPagamentos = pagamentos;
        totais();
    }

    // The totals as the order panel computes them, by the logic itself.
    void totais()
    {
        t->refreshTotals();
        t->sale().TotalPago = Checkout::SomaPagamentos(t->sale().ListaPagamentos);
    }

    QString historyText() const
    {
        QFile f(t->history().arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }
};

// "20:2,10:1" -> payments {20, tipo 2}, {10, tipo 1}.
inline QList<TPagamento> pagamentos(const QString &spec)
{
    QList<TPagamento> out;
    for (const QString &p : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList vt = p.split(QLatin1Char(':'));
        out.append(TPagamento{vt[0].toDouble(), vt[1].toInt()});
    }
    return out;
}
