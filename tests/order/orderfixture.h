#pragma once
// A terminal on the default test catalogue, with the order subsystem ready
// to be driven by the scripted operator.

#include "core/lookups.h"
#include "terminal/terminal.h"
#include "order/drinkdialog.h"
#include "order/order.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QFile>
#include <memory>

struct OrderFixture {
    TestDataDir data;
    ScriptedOperator op;
    std::unique_ptr<Terminal> term;
    int drinkDialogs = 0;

    OrderFixture()
    {
        data.writeDefaults();
        term = std::make_unique<Terminal>(data.paths(), op);
        data.loadCatalogue(term->catalogue());
        term->TemaAtual().name = QStringLiteral("lunabela");
        op.defaultConfirm = mrNo;  // "Deseja adicionar um extra?"
        answerDrink({}, mrOk);
    }

    Terminal &t() { return *term; }
    Order &order() { return term->order(); }
    SaleState &sale() { return term->sale(); }

    // The drink dialog is answered by tapping these buttons, then closing with result.
    void answerDrink(const QStringList &clicks, int result)
    {
        op.onDrink = [this, clicks, result](DrinkDialog &d) {
            ++drinkDialogs;
            for (const QString &b : clicks)
                d.click(b);
            return result;
        };
    }

    // A line built by hand, as inclusion would leave it.
    static PedidoPtr line(const QString &codigo, int classe, const QString &tamanho, double total,
                          const QStringList &frutas = {}, const QStringList &extras = {})
    {
        auto p = std::make_shared<TPedido>();
        p->FProduto.codigo = codigo;
        p->FProduto.classe = classe;
        p->FProduto.nome = codigo;
        p->Ftamanho = tamanho;
        p->Ftotal = total;
        for (const QString &f : frutas)
            p->Ffrutas.append(TInsumo{f, QString()});
        for (const QString &e : extras)
            p->Fextras.append(TExtra{e, 0, e, 0, true});
        return p;
    }

    QStringList extraCodes(const TPedido &p) const
    {
        QStringList out;
        for (const TExtra &e : p.Fextras)
            out << e.codigo;
        return out;
    }

    QStringList fruitCodes(const TPedido &p) const
    {
        QStringList out;
        for (const TInsumo &f : p.Ffrutas)
            out << f.codigo;
        return out;
    }

    QString logText() const
    {
        QFile f(data.paths().logFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll());
    }
};
