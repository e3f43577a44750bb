// "Vendas pendentes": the sales the PDV never answered, settled by a supervisor.
#include "checkout/checkout.h"
#include "checkout/logging.h"
#include "core/context.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/journal.h"
#include "pdv/salerecords.h"
#include "pdv/settlement.h"
#include "till/till.h"

#include <algorithm>

namespace quorbit {

namespace {

// Lists the sales and cash operations left without an answer and applies the supervisor's made or
// not made decision to each. Both listing and deciding first read the late answers, so a record
// settled by the PDV meanwhile is no longer open to a decision. One id lookup serves both kinds:
// cash records are tried first, then sale records. A sale counts as open here while it was given
// up, is not marked made and is not yet recorded. A decision then updates the records, the journal
// and the log, and for a sale also the terminal's counters or the sale on screen.
bool isUnsettled(const SaleRecords &records, const SaleRecord &r)
{
    return r.givenUp && !r.made && !records.isRecorded(r);
}

QString lineText(const TPedido &p)
{
    QString s = p.Ftamanho.isEmpty() ? p.FProduto.nome : p.Ftamanho + QLatin1Char(' ') + p.FProduto.nome;
    // The line's net price: 12,00 with a discount of 2,00 and a surcharge of 0,50 shows "R$
    // 10,50".
    return s + QStringLiteral("  R$ ") + FormatMoney(p.Ftotal - p.Fdesconto + p.Facrescimo);
}

}  // namespace

QList<PendingSale> Checkout::pendingSales()
{
    m_exchange.readLateAnswers();
    QList<PendingSale> out;
    for (const SaleRecord *r : m_exchange.saleRecords().unsettled()) {
        PendingSale p;
        p.id = r->id;
        p.numero = r->sale.venda.numero;
        p.titulo = QStringLiteral("Pedido Nº %1").arg(p.numero);
        p.quando = r->sale.quando;
        p.total = r->sale.venda.total;
        for (const PedidoPtr &line : r->sale.pedidos)
            if (line)
                p.linhas.append(lineText(*line));
        out.append(p);
    }
    for (const CashRecord *r : m_exchange.cashRecords().unsettled()) {
        PendingSale p;
        p.id = r->id;
        p.comando = r->comando;
        p.titulo = CashRecords::title(*r);
        p.quando = r->quando;
        // A record without a value still gets a row; this flag tells its placeholder total from a
        // real amount.
        p.totalKnown = r->valor.has_value();
        p.total = std::max(Money(), r->valor.value_or(Money()));
        JournalEvent e;
        // The reason is not a field of its own: it comes from rebuilding the journal event out of
        // the command's text. If that fails or the reason is empty, the row has no lines.
        if (eventOfCommand(r->comando, r->texto, r->quando, &e) && !e.razao.isEmpty())
            p.linhas.append(e.razao);
        out.append(p);
    }
    // Sales and cash operations merge by sending time; being stable, the sort keeps sales ahead of
    // operations sent at the same moment.
    std::stable_sort(out.begin(), out.end(),
                     [](const PendingSale &a, const PendingSale &b) { return a.quando < b.quando; });
    return out;
}

QStringList Checkout::damagedPendingFiles() const
{
    return m_exchange.saleRecords().setAsideFiles() + m_exchange.cashRecords().setAsideFiles();
}

bool Checkout::decidePendingSale(int id, bool made)
{
    // An answer that came in the meantime settles the sale as the PDV says.
    m_exchange.readLateAnswers();
    if (m_exchange.cashRecords().find(id))
        return decidePendingOperation(id, made);
    SaleRecords &records = m_exchange.saleRecords();
    SaleRecord *r = records.find(id);
    if (!r || !isUnsettled(records, *r)) {
        m_context.op().notice(QStringLiteral("Esta venda já foi resolvida pela resposta do PDV."));
        return false;
    }
    // The outcome from decideByHand replaces the supervisor's flag, and every branch below follows
    // it.
    made = decideByHand(Command::Sale, made).outcome == Outcome::Made;
    qCDebug(lcCheckout) << "pending sale" << id << (made ? "decided made" : "decided not made");
    m_exchange.forget(id);
    // Whatever the PDV did, its counters may have moved without the terminal.
    countersUncertain();
    const bool onScreen = m_context.sale().sentWith(id);
    // A copy, because the record may be gone after settleRecord or remove; `r` must not be used
    // past those calls.
    const SaleSnapshot thisSale = r->sale;

    JournalEvent event;
    // The time of the decision; the sale's own sending time stays in its snapshot.
    event.quando = m_context.clock();
    event.comando = Command::Sale;
    event.valor = thisSale.venda.total;
    event.razao = QStringLiteral("comando %1").arg(id);

    if (made) {
        // The number returned may differ from the one sent, so the log, the journal, the screen
        // and the next order number all use it.
        const int saleNumber = recordSettledSale(*r);
        settleRecord(id);
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) sem resposta do PDV marcada como realizada pelo "
                                 "supervisor: registrada no histórico.")
                      .arg(saleNumber)
                      .arg(id));
        event.tipo = JournalEventKind::PendenteRealizada;
        event.cupom = QString::number(saleNumber);
        m_exchange.journal().recordEvent(event);
        if (onScreen) {
            SaleSnapshot madeSale = thisSale;
            madeSale.venda.numero = saleNumber;
            finishSaleOnScreen(madeSale, QString());
        } else {
            // With no sale on screen to finish, the counters move here. The order number never
            // goes back: a sale recorded as 20 turns a counter of 20 into 21 but leaves 25 alone.
            m_context.counters().QtdBatidos += int(thisSale.pedidos.size());
            if (m_context.counters().NumeroPedido <= saleNumber)
                m_context.counters().NumeroPedido = saleNumber + 1;
        }
    } else {
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) sem resposta do PDV marcada como não realizada "
                                 "pelo supervisor: descartada.")
                      .arg(thisSale.venda.numero)
                      .arg(id));
        event.tipo = JournalEventKind::PendenteNaoRealizada;
        event.cupom = QString::number(thisSale.venda.numero);
        records.remove(id);
        m_exchange.journal().recordEvent(event);
        // Not made: the sale on screen may be sent again without a warning.
        if (onScreen && m_context.sale().phase == SalePhase::GivenUp)
            m_context.setSalePhase(SalePhase::Composing);
    }
    return true;
}

bool Checkout::decidePendingOperation(int id, bool made)
{
    CashRecords &records = m_exchange.cashRecords();
    const CashRecord *found = records.find(id);
    if (!found || !found->desistida) {
        m_context.op().notice(QStringLiteral("Esta operação já foi resolvida pela resposta do PDV."));
        return false;
    }
    // Copied before remove drops the record that `found` points to; the journal event and the log
    // text are built from it afterwards.
    const CashRecord r = *found;
    made = decideByHand(r.comando, made).outcome == Outcome::Made;
    qCDebug(lcCheckout) << "pending operation" << id << (made ? "decided made" : "decided not made");
    m_exchange.forget(id);
    records.remove(id);
    // An operation not made leaves a log line but no journal event, unlike a sale, which is
    // journaled either way.
    if (made)
        m_exchange.journal().recordEvent(CashRecords::eventOf(r));
    m_context.log().log(QStringLiteral("%1 (comando %2, id %3) sem resposta do PDV marcada como %4 pelo supervisor%5.")
                            .arg(CashRecords::title(r))
                            .arg(r.comando)
                            .arg(id)
                            .arg(made ? QStringLiteral("realizada") : QStringLiteral("não realizada"),
                                 made ? QStringLiteral(": registrada no diário") : QStringLiteral(": descartada")));
    return true;
}

}  // namespace quorbit
