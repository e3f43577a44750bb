#pragma once
// The terminal of one test over a temporary data folder built from the shared
// test data (testdata.h), with the scripted operator; the catalogue is read
// as the start-up reads it, or the start-up runs, or the test runs it. The
// PDV is the in-process stand-in (pdvstandin.h), made on first use. The
// screen fixture (screenfixture.h) is the same over the real window.

#include "checkout/checkout.h"
#include "core/lookups.h"
#include "core/sale.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/waitform.h"
#include "till/till.h"
#include "tests/support/pdvstandin.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/moneycompare.h"
#include "tests/support/testdata.h"

#include <QPair>
#include <QStringList>
#include <memory>

namespace quorbit {

// What a test puts in its data folder over the shared test data.
struct TerminalSetup {
    QStringList config;                             // [CONFIG] lines; "tema=lunabela" unless a tema is given
    QList<QPair<QString, QStringList>> files = {};  // data folder files, e.g. "Formas.txt", "Temas/claro.fmt"
};

// Writes the shared test data, then the setup's files and configuration.
void prepareDataFolder(TestDataDir &data, const TerminalSetup &setup);

// The data folder, the operator and the terminal, for any operator.
template <class Op>
struct BasicTerminalFixture {
    TestDataDir data;
    Op op;
    std::unique_ptr<Terminal> t;

    explicit BasicTerminalFixture(const TerminalSetup &setup) { prepareDataFolder(data, setup); }
    // A new terminal over the folder (the old one, if any, is gone first).
    Terminal &makeTerminal()
    {
        t.reset();
        t = std::make_unique<Terminal>(data.paths(), op);
        return *t;
    }
};

using Sent = QList<QPair<int, QString>>;

class TerminalFixture : public BasicTerminalFixture<ScriptedOperator> {
public:
    enum Ready {
        Loaded,   // configuration and catalogue read as the start-up reads them, no start-up
        Started,  // the start-up ran (FormCreate and FormShow); `started` tells how it went
        Bare,     // nothing read: the test runs the start-up itself
    };
    explicit TerminalFixture(const TerminalSetup &setup = {}, Ready ready = Loaded);
    explicit TerminalFixture(Ready ready) : TerminalFixture(TerminalSetup{}, ready) {}
    // Only [CONFIG] lines over the shared test data.
    explicit TerminalFixture(const QStringList &config) : TerminalFixture(TerminalSetup{config, {}}) {}
    ~TerminalFixture();
    bool started = false;

    // Reads the configuration and the catalogue as the start-up does.
    void load();
    // A new terminal over the same folder (the terminal stopped and started
    // again), bare; the stand-in PDV follows it.
    Terminal &restart();

    // The stand-in PDV, made on first use (by default it answers "OK").
    PdvStandIn &pdv();

    Exchange &ex();
    Order &order();
    SaleState &sale() { return t->sale(); }
    Till &till();

    // The sale: one line of CSB001 per price, then the payments; the totals
    // each time as the order panel computes them, by the logic itself.
    void venda(const QList<double> &precos);
    void pagar(const QList<TPagamento> &pagamentos);
    void totais();

    // Till and customer commands recorded here instead of sent to the PDV.
    void recordCommands();
    Sent sent;

    QString historyText() const;
    QString logText() const;
    // The log's entries without their time stamps; an entry of several
    // lines keeps its line breaks as "\n".
    QStringList logEntries() const;
    QString answerPath(int id) const;

private:
    std::unique_ptr<PdvStandIn> m_pdv;
};

// The order tests' terminal: extras declined ("Deseja adicionar um extra?"
// answered No) and the drink dialog closed with OK.
struct OrderFixture : TerminalFixture {
    OrderFixture()
    {
        op.defaultConfirm = mrNo;
        op.answerDrink({}, mrOk);
    }
};

// The till and customer tests' terminal: their commands recorded in `sent`.
struct RecordingFixture : TerminalFixture {
    RecordingFixture() { recordCommands(); }
};

// A sale line of CSB001 "Mix Tropical" (class 1) at the given price.
PedidoPtr saleLine(double preco, const QString &tamanho = QStringLiteral("M"), double desconto = 0);
// A line built by hand, as inclusion would leave it: fruit and extra codes.
PedidoPtr orderLine(const QString &codigo, int classe, const QString &tamanho, double total,
                    const QStringList &frutas = {}, const QStringList &extras = {});
QStringList extraCodes(const TPedido &p);
QStringList fruitCodes(const TPedido &p);
// "20:2,10:1" -> payments {20, tipo 2}, {10, tipo 1}.
QList<TPagamento> pagamentos(const QString &list);

}  // namespace quorbit
