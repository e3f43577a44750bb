// "Vendas pendentes": the sales the PDV never answered, settled by a supervisor.
#include "checkout/checkout.h"
#include "checkout/logging.h"
#include "core/context.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/journal.h"
#include "pdv/salerecords.h"
#include "till/till.h"

namespace {

bool isUnsettled(const SaleRecords &registros, const SaleRecord &r)
{
    return r.desistida && !r.feita && !registros.isRecorded(r);
}

QString lineText(const TPedido &p)
{
    QString s = p.Ftamanho.isEmpty() ? p.FProduto.nome : p.Ftamanho + QLatin1Char(' ') + p.FProduto.nome;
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
        p.numero = r->venda.venda.numero;
        p.quando = r->venda.quando;
        p.total = r->venda.venda.total;
        for (const PedidoPtr &linha : r->venda.pedidos)
            if (linha)
                p.linhas.append(lineText(*linha));
        out.append(p);
    }
    return out;
}

QStringList Checkout::damagedPendingFiles() const
{
    return m_exchange.saleRecords().setAsideFiles();
}

bool Checkout::decidePendingSale(int id, bool made)
{
    // An answer that came in the meantime settles the sale as the PDV says.
    m_exchange.readLateAnswers();
    SaleRecords &registros = m_exchange.saleRecords();
    SaleRecord *r = registros.find(id);
    if (!r || !isUnsettled(registros, *r)) {
        m_context.op().notice(QStringLiteral("Esta venda já foi resolvida pela resposta do PDV."));
        return false;
    }
    qCDebug(lcCheckout) << "pending sale" << id << (made ? "decided made" : "decided not made");
    m_exchange.forget(id);
    // Whatever the PDV did, its counters may have moved without the terminal.
    countersUncertain();
    const bool naTela = m_context.sale().sentWith(id);
    const SaleSnapshot venda = r->venda;

    JournalEvent evento;
    evento.quando = m_context.clock();
    evento.comando = Command::Sale;
    evento.valor = venda.venda.total.cents();
    evento.razao = QStringLiteral("comando %1").arg(id);

    if (made) {
        const int numero = recordSettledSale(*r);
        settleRecord(id);
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) sem resposta do PDV marcada como realizada pelo "
                                 "supervisor: registrada no histórico.")
                      .arg(numero)
                      .arg(id));
        evento.tipo = JournalEventKind::PendenteRealizada;
        evento.cupom = QString::number(numero);
        m_exchange.journal().recordEvent(evento);
        if (naTela) {
            SaleSnapshot feita = venda;
            feita.venda.numero = numero;
            finishSaleOnScreen(feita, QString());
        } else {
            m_context.counters().QtdBatidos += int(venda.pedidos.size());
            if (m_context.counters().NumeroPedido <= numero)
                m_context.counters().NumeroPedido = numero + 1;
        }
    } else {
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) sem resposta do PDV marcada como não realizada "
                                 "pelo supervisor: descartada.")
                      .arg(venda.venda.numero)
                      .arg(id));
        evento.tipo = JournalEventKind::PendenteNaoRealizada;
        evento.cupom = QString::number(venda.venda.numero);
        registros.remove(id);
        m_exchange.journal().recordEvent(evento);
        // Not made: the sale on screen may be sent again without a warning.
        if (naTela && m_context.sale().phase == SalePhase::GivenUp)
            m_context.setSalePhase(SalePhase::Composing);
    }
    return true;
}
