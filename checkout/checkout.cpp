#include "checkout/checkout.h"
#include "checkout/paymentmethodform.h"
#include "checkout/discountform.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "customers/customers.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/salerecords.h"
#include "pdv/settlement.h"
#include "till/till.h"

namespace quorbit {

namespace {

const QString kFormas = QStringLiteral("Formas.txt");

}  // namespace

Checkout::Checkout(Context &term, Order &order, Exchange &exchange, History &history, Customers &customers,
                   Till &till)
    : m_context(term), m_order(order), m_exchange(exchange), m_history(history), m_customers(customers), m_till(till)
{
}
Checkout::~Checkout() = default;

// ---------------------------------------------------------------------------
// Payment-kind buttons

QString Checkout::kindCaption(int kind)
{
    static const char *const legendas[] = {"Dinheiro",          "Cheque",           "Cartão Crédito",
                                           "Cartão Débito",     "Crediário",        "Convenio",
                                           "Vale Alimentação",  "Vale Refeição",    "Vale Combustível",
                                           "Vale Presente",     "Outras"};
    if (kind < 0 || kind > 10)
        return QString();
    return QString::fromUtf8(legendas[kind]);
}

void Checkout::buildPaymentKeys()
{
    const QList<TForma> &methods = m_context.catalogue().ListaFormas;
    m_kindKeys.clear();
    m_methodsPerKind.clear();
    if (methods.isEmpty())
        throw QuorbitError(kFormas + QStringLiteral(": nenhuma forma de pagamento cadastrada. "
                                                    "O arquivo deve ter ao menos uma forma."));
    // The catalogue must be grouped by kind in ascending kind order: every
    // method of a kind must find its room in QtdFormasPorTipo.
    int previous = 0;
    for (int i = 0; i < methods.size(); ++i) {
        const TForma &f = methods[i];
        if (f.tipo < 0)
            throw QuorbitError(kFormas + QStringLiteral(", linha %1: o tipo de pagamento %2 é negativo.")
                                             .arg(i + 1)
                                             .arg(f.tipo));
        if (f.tipo < previous)
            throw QuorbitError(kFormas + QStringLiteral(", linha %1: a forma \"%2\" (tipo %3) vem depois do tipo %4; "
                                                        "as formas devem estar agrupadas em ordem crescente de tipo.")
                                             .arg(i + 1)
                                             .arg(f.nome)
                                             .arg(f.tipo)
                                             .arg(previous));
        previous = f.tipo;
    }

    m_methodsPerKind = QList<int>(methods.last().tipo + 1, 0);
    int counter = 0;
    previous = 0;
    for (const TForma &f : methods) {
        if (f.tipo != previous)
            counter = 0;
        ++counter;
        m_methodsPerKind[f.tipo] = counter;
        previous = f.tipo;
    }
    for (int k = 0; k < m_methodsPerKind.size(); ++k) {
        if (m_methodsPerKind[k] == 0)
            continue;
        m_kindKeys.append({k, QStringLiteral("btnforma_") + QString::number(k + 1), kindCaption(k)});
    }
}

// ---------------------------------------------------------------------------
// Payment entry

void Checkout::updateTypedAmount()
{
    SaleState &s = m_context.sale();
    if (s.valorDigitado.isEmpty()) {
        s.PagamentoAtual.valor = Money();
        return;
    }
    Money v;
    // A lone "," is no number yet: the amount keeps its value and typing goes on.
    if (ParseMoney(s.valorDigitado, &v))
        s.PagamentoAtual.valor = v;
}

void Checkout::pressKey(KeypadKey key)
{
    SaleState &s = m_context.sale();
    if (key.kind == KeypadKey::Kind::Complete) {
        m_order.refreshTotals();
        const Money missing = s.TotalNota() - s.TotalPago();
        if (missing >= Money())
            s.valorDigitado = FormatAmount(missing);
    } else {
        AmountEntry entry(s.valorDigitado);
        if (!entry.press(key))
            return;  // "Entrega" is disabled
        s.valorDigitado = entry.text();
    }
    updateTypedAmount();
    m_order.AtualizarTela();
}

void Checkout::choosePaymentKind(int k)
{
    const QList<TForma> &methods = m_context.catalogue().ListaFormas;
    QList<TForma> ofKind;
    for (const TForma &f : methods)
        if (f.tipo == k)
            ofKind.append(f);
    if (ofKind.isEmpty())
        return;

    int chosenMethod = -1;
    const int count = k < m_methodsPerKind.size() ? m_methodsPerKind[k] : int(ofKind.size());
    if (count <= 1) {
        chosenMethod = ofKind.last().id;
    } else {
        PaymentMethodForm form(ofKind);
        if (m_context.op().run(form) != mrOk || form.chosen() == -1)
            return;
        chosenMethod = form.chosen();
    }
    m_context.sale().PagamentoAtual.tipo = chosenMethod;
    m_order.AtualizarTela();
    btnadcformapgtoClick();
}

void Checkout::btnadcformapgtoClick()
{
    SaleState &s = m_context.sale();
    if (s.valorDigitado.isEmpty())
        s.valorDigitado = QStringLiteral("0");
    Money amount;
    const bool read = ParseMoney(s.valorDigitado, &amount);
    if (!read || amount <= Money()) {
        s.PagamentoAtual.valor = Money();
        m_context.op().notice(QStringLiteral("Nenhum valor informado para a forma de pagamento."));
        return;
    }
    s.PagamentoAtual.valor = amount;
    for (const TPagamento &p : s.ListaPagamentos) {
        if (p.tipo == s.PagamentoAtual.tipo) {
            m_context.op().notice(QStringLiteral("Forma de pagamento repetida."));
            return;
        }
    }
    if (s.ListaPagamentos.size() < 3) {
        s.ListaPagamentos.append(s.PagamentoAtual);
        s.valorDigitado.clear();
        s.PagamentoAtual = TPagamento{};
        m_order.AtualizarTela();
    } else {
        m_context.op().notice(QStringLiteral("Maximo de formas de pagamento atingidas."));
    }
}

void Checkout::removePayment(int position)
{
    if (position >= 0 && position < m_context.sale().ListaPagamentos.size())
        m_context.sale().ListaPagamentos.removeAt(position);
    m_order.AtualizarTela();
}

void Checkout::clearPayments()
{
    SaleState &s = m_context.sale();
    s.ListaPagamentos = QList<TPagamento>();
    s.PagamentoAtual = TPagamento{};
    s.valorDigitado.clear();
}

void Checkout::btnFinalizarNotaAuxClick()
{
    SaleState &s = m_context.sale();
    s.ListaPagamentos = QList<TPagamento>();
    m_context.showOrderPage(OrderPage::PedidoWait2);
    m_context.showMainPage(MainPage::Finalizacao);
    s.DescontoNota = Money();
    s.AcrescimoNota = Money();
    clearPayments();
    // The promotions and line discounts of the sale as it is now, not as
    // the last redraw saw it (a day's special added a moment ago).
    m_order.refreshTotals();
    s.DescontoNota = s.DescontoPromocional();
    m_order.AtualizarTela();
}

void Checkout::btnNotaVoltarClick()
{
    if (m_context.sale().ListaPedidos.isEmpty()) {
        // No sale left on screen: nothing of it stays for the next one.
        m_context.startNewSale(SalePhase::Cancelled);
        m_context.showOrderPage(OrderPage::PedidoWait);
    } else
        m_context.op().notice(QStringLiteral("Impossível voltar, existem pedidos em aberto."));
}

void Checkout::btnforma_voltarClick()
{
    m_context.showHomePage();
    m_context.showOrderPage(OrderPage::PedidoLista);
}

// ---------------------------------------------------------------------------
// Closing the sale

bool Checkout::isCash(const TPagamento &payment) const
{
    return IsCashPayment(payment, m_context.catalogue().ListaFormas);
}

bool Checkout::countersCertain()
{
    if (!m_countersCertain) {
        const Exchange::CounterReads r = m_exchange.counterReads();
        m_countersCertain = r.orderNumber > m_readsInDoubt.orderNumber && r.drinkCount > m_readsInDoubt.drinkCount;
    }
    return m_countersCertain;
}

void Checkout::countersUncertain()
{
    ++m_doubts;
    m_countersCertain = false;
    m_readsInDoubt = m_exchange.counterReads();
}

bool Checkout::salePending() const
{
    for (const TComandoQuorbit &c : m_exchange.ListaComandos())
        if (c.nr == Command::Sale)
            return true;
    return false;
}

void Checkout::clearSale(SalePhase outcome)
{
    m_context.startNewSale(outcome);
}

Money Checkout::sumOfPayments(const QList<TPagamento> &payments)
{
    Money sum;
    for (const TPagamento &p : payments)
        sum += p.valor;
    return sum;
}

// The first rule of the closing that the payments break against `total`,
// as the notice the operator sees; empty when they pass every rule.
QString Checkout::paymentProblem(Money total) const
{
    const QList<TPagamento> &payments = m_context.sale().ListaPagamentos;
    const Money paid = sumOfPayments(payments);

    // Card rule: without a payment of the first method the payments must
    // match the total exactly.
    bool hasFirst = false;
    for (const TPagamento &p : payments)
        hasFirst = hasFirst || p.tipo == Command::OpenDrawer;
    if (!hasFirst && paid != total)
        return QStringLiteral("Valor de pagamentos em cartões devem ser iguais ao total da nota.");

    // Change rules.
    if (paid > total) {
        const Money changeDue = paid - total;
        bool hasCash = false;
        Money dinheiro, outras;
        for (const TPagamento &p : payments) {
            if (isCash(p)) {
                hasCash = true;
                dinheiro += p.valor;
            } else {
                outras += p.valor;
            }
        }
        if (!hasCash)
            return QStringLiteral("Troco somente com formas em dinheiro.");
        if (changeDue >= dinheiro)
            return QStringLiteral("Valor em dinheiro menor que o troco");
        if (outras >= total)
            return QStringLiteral("Formas sem dinheiro maiores que o valor da nota");
    }

    // At least one payment, and enough paid.
    if (payments.isEmpty())
        return QStringLiteral("Favor inserir ao menos uma forma de pagamento!");
    if (paid < total)
        return QStringLiteral("Valor total do pagamento menor que total da nota.");
    return QString();
}

// The figures the payments are checked against: the sale as it is now,
// with or without the delivery fee.
Money Checkout::totalWithDelivery(bool delivery)
{
    SaleState &s = m_context.sale();
    const bool before = s.EDelivery;
    s.EDelivery = delivery;
    m_order.refreshTotals();
    const Money total = s.TotalNota();
    s.EDelivery = before;
    m_order.refreshTotals();
    return total;
}

// Step 6 of the closing: is it a delivery (then the customer is identified
// first)? False when the closing stops: the sale ended meanwhile, or the
// customer was not identified.
bool Checkout::askDelivery(bool *fee)
{
    *fee = false;
    if (!m_context.config().usaDelivery)
        return true;
    const bool yes = m_context.op().confirm(QStringLiteral("É delivery?")) == mrYes;
    if (closingEnded())
        return false;
    if (!yes || m_context.sale().ListaPedidos.isEmpty())
        return true;
    while (m_context.sale().iCodCliente == -1) {
        m_customers.IdentificarCliente();
        if (closingEnded())
            return false;
        if (m_context.sale().iCodCliente == 99999999)
            break;
    }
    if (m_context.sale().iCodCliente == 99999999) {
        m_context.op().notice(QStringLiteral("Cliente não identificado! Cancelando..."));
        m_context.sale().iCodCliente = -1;
        m_order.AtualizarTela();
        return false;
    }
    *fee = true;
    return true;
}

bool Checkout::closingEnded() const
{
    return m_context.sale().serial != m_closingSerial;
}

void Checkout::btnFinalizarNotaClick()
{
    // One closing at a time, and at most one sale command pending: a second
    // tap while the PDV has the sale (even from inside the waiting dialog's
    // nested loop) sends nothing.
    if (m_closing)
        return;
    if (salePending()) {
        m_context.op().notice(QStringLiteral("A venda já foi enviada ao PDV. Aguardando retorno."));
        return;
    }
    struct Guard {
        bool &flag;
        explicit Guard(bool &f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_closing);

    // The sale this closing works on. A late answer of the PDV may end it
    // at any moment a question or the PDV is waited for: the closing then
    // stops at once, having sent nothing.
    m_closingSerial = m_context.sale().serial;
    const SalePhase salePhase = m_context.sale().phase;
    struct PhaseGuard {
        Context &m_context;
        quint64 serial;
        SalePhase back;
        ~PhaseGuard()
        {
            if (m_context.sale().serial == serial && m_context.sale().phase == SalePhase::Closing)
                m_context.setSalePhase(back);
        }
    } phaseGuard{m_context, m_closingSerial, salePhase == SalePhase::GivenUp ? SalePhase::GivenUp : SalePhase::Composing};

    if (!confirmResending(salePhase))
        return;
    m_context.setSalePhase(SalePhase::Closing);
    if (!checkPayments() || !confirmClosing() || !settleDelivery() || !askPrinting())
        return;
    sendSale();
}

// A sale that went to the PDV and whose outcome is unknown: sending it
// again may make it twice. The operator decides, told so.
bool Checkout::confirmResending(SalePhase salePhase)
{
    if (salePhase != SalePhase::GivenUp)
        return true;
    return m_context.op().confirm(QStringLiteral("Esta venda já foi enviada ao PDV e a resposta não veio. "
                                                 "Confira no PDV se o cupom foi emitido. Enviar a venda de novo?"))
        == mrYes
        && !closingEnded();
}

// Steps 1 to 4: the payments against the total. A delivery's fee is added
// only once the operator said it is one: payments that match the total with
// the fee (a delivery paid by card) wait for that answer.
bool Checkout::checkPayments()
{
    // The delivery question is asked at every closing: a fee from an
    // earlier closing of this sale does not stay without the answer.
    m_context.sale().EDelivery = false;
    m_order.refreshTotals();
    const QString problem = paymentProblem(m_context.sale().TotalNota());
    if (problem.isEmpty())
        return true;
    const bool waitsForFee = m_context.config().usaDelivery && !m_context.sale().ListaPedidos.isEmpty()
        && m_context.config().valorDelivery > Money() && paymentProblem(totalWithDelivery(true)).isEmpty();
    if (waitsForFee)
        return true;
    m_context.op().notice(problem);
    m_order.AtualizarTela();
    return false;
}

// Step 5: the confirmation, with the total without a delivery's fee.
bool Checkout::confirmClosing()
{
    return m_context.op().confirm(QStringLiteral("Confirma finalização da nota?\r\nTotal: R$")
                                  + FormatMoney(m_context.sale().TotalNota()))
        == mrYes
        && !closingEnded();
}

// Step 6: the delivery question, then the payments against the total that
// goes out (with the fee only for a delivery): every rule again.
bool Checkout::settleDelivery()
{
    bool deliveryFee = false;
    if (!askDelivery(&deliveryFee))
        return false;
    m_context.sale().EDelivery = deliveryFee;
    m_order.AtualizarTela();
    if (const QString problem = paymentProblem(m_context.sale().TotalNota()); !problem.isEmpty()) {
        m_context.op().notice(problem);
        m_context.sale().EDelivery = false;
        m_order.AtualizarTela();
        return false;
    }
    return true;
}

// Step 7: printing.
bool Checkout::askPrinting()
{
    if (!m_context.config().perguntaImpressao)
        return true;
    const bool print = m_context.op().confirm(QStringLiteral("Deseja Imprimir o cupom?")) == mrYes;
    if (closingEnded())
        return false;
    m_context.sale().ImprimirCupom = print;
    return true;
}

// Steps 8 to 10: the sale goes to the PDV; each answer read in its wait is
// settled here once the wait is over, and a refusal may send the sale again
// ("CONTINUA") or give it up ("CANCELA"), whose answers are settled alike.
void Checkout::sendSale()
{
    m_context.showOrderPage(OrderPage::PedidoWait2);
    m_order.refreshTotals();
    // The PDV's counters tell about this sale only if they were certain as it went.
    const bool countersSure = countersCertain();
    const int doubts = m_doubts;
    m_context.setSalePhase(SalePhase::Sent);
    QString text = QStringLiteral("REALIZAR");
    int saleId = 0;
    for (;;) {
        m_exchange.EnviarComando(Command::Sale, text);
        saleId = m_exchange.lastSaleId();
        const std::optional<RespostaPDV> answer = m_exchange.takeSaleAnswer(saleId);
        if (!answer)
            break;  // given up, or still pending: settled when it comes
        text = settleSaleAnswer(saleId, *answer);
        if (text.isEmpty())
            break;
    }
    settleUnansweredSale(saleId, countersSure, doubts);
}

// Steps 9 and 10: what the answer (or the give-up) left of the sale. A sale
// still on screen with an answer without outcome, or given up, is settled by
// the PDV's counters when they tell.
void Checkout::settleUnansweredSale(int saleId, bool countersSure, int doubts)
{
    // 9. Still pending, or already settled by the answer.
    if (closingEnded())
        return;
    if (!m_exchange.ListaComandos().isEmpty())
        return;
    SaleRecords &records = m_exchange.saleRecords();
    SaleRecord *enviado = records.find(saleId);
    if (!enviado || !m_context.sale().sentWith(saleId))
        return;
    if (enviado->givenUp)
        m_context.setSalePhase(SalePhase::GivenUp);

    // 10. The answer left the sale on screen (an answer without outcome, or
    //     the wait given up): ask the PDV whether it counted it.
    // The counters tell about this sale only when no other sale is still
    // open at the PDV (given up earlier, or left by an earlier run): one of
    // those may be what moved them.
    auto otherPending = [&] {
        for (const SaleRecord &o : records.all())
            if (o.id != saleId && !records.isRecorded(o))
                return true;
        return false;
    };
    const bool otherBefore = otherPending();
    const int saleNumber = m_context.counters().NumeroPedido;
    const int batidos = m_context.counters().QtdBatidos;
    const Exchange::CounterReads readBefore = m_exchange.counterReads();
    m_exchange.EnviarComando(Command::OrderNumber, QString());
    if (!closingEnded())
        m_exchange.EnviarComando(Command::DrinkCount, QString());
    if (closingEnded())
        return;  // its answer came meanwhile and settled it
    SaleRecord *r = records.find(saleId);
    if (!r)
        return;
    // Both counters read in this closing, after the give-up: only then are
    // they evidence.
    const Exchange::CounterReads readCount = m_exchange.counterReads();
    const bool readBoth = readCount.orderNumber > readBefore.orderNumber && readCount.drinkCount > readBefore.drinkCount;
    // Nothing else since (a refusal and a retry) may have moved them.
    const bool moved = countersSure && doubts == m_doubts && readBoth && (saleNumber != m_context.counters().NumeroPedido || batidos != m_context.counters().QtdBatidos);
    if (moved && (otherBefore || otherPending())) {
        m_context.log().log(QStringLiteral("Contadores do PDV avançaram com outra venda pendente: a venda do comando %1 "
                                 "continua na tela%2.")
                      .arg(saleId)
                      .arg(r->withoutOutcome ? QString() : QStringLiteral(", aguardando sua resposta")));
        if (r->withoutOutcome) {
            records.remove(saleId);
            m_context.setSalePhase(SalePhase::Composing);
        }
        return;
    }
    if (!moved) {
        if (r->withoutOutcome) {
            // No answer is to come: the PDV did not make it.
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) sem desfecho e sem avanço no PDV: "
                                     "continua na tela.")
                          .arg(r->sale.venda.numero)
                          .arg(saleId));
            records.remove(saleId);
            m_context.setSalePhase(SalePhase::Composing);
        }
        return;
    }
    recordCountedSale(*r);
}

// The PDV counted the sale: it is the sale that was sent, and it is recorded
// like any made sale. A given-up sale keeps its record until its own answer
// comes: "OK" keeps it once, "ERRO" or "CANCELA" takes it out of the history
// again.
void Checkout::recordCountedSale(SaleRecord &r)
{
    const int saleId = r.id;
    const SaleSnapshot thisSale = r.sale;
    const bool unanswered = r.withoutOutcome;
    const int madeNumber = recordSettledSale(r);
    m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) contada pelo PDV (pedido %3, batidos %4): "
                             "registrada no histórico.")
                  .arg(madeNumber)
                  .arg(saleId)
                  .arg(m_context.counters().NumeroPedido)
                  .arg(m_context.counters().QtdBatidos));
    if (unanswered)
        settleRecord(saleId);
    // The PDV's counters are already the new ones.
    const int n = m_context.counters().NumeroPedido, q = m_context.counters().QtdBatidos;
    SaleSnapshot made = thisSale;
    made.venda.numero = madeNumber;
    finishSaleOnScreen(made, QString());
    m_context.counters().NumeroPedido = qMax(n, madeNumber + 1);
    m_context.counters().QtdBatidos = q;
}

int Checkout::recordSettledSale(SaleRecord &r)
{
    QString error;
    try {
        return m_exchange.saleRecords().record(r);
    } catch (const QuorbitError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    m_context.log().log(QStringLiteral("Erro ao adicionar batidos na lista: ") + error);
    if (r.unwritten) {
        // Made, in the last orders and the journal, not in the history file:
        // its record keeps it until the file takes it.
        m_context.op().notice(QStringLiteral("O pedido Nº %1 não pôde ser gravado no arquivo de pedidos; ele fica guardado "
                                     "e será gravado na próxima venda.")
                          .arg(r.sale.venda.numero));
    }
    return r.sale.venda.numero;
}

QString Checkout::madeTwiceText(int id, int number) const
{
    const int other = m_exchange.saleRecords().madeTwiceWith(id);
    if (!other)
        return QString();
    m_context.log().log(QStringLiteral("O PDV realizou a mesma venda duas vezes: pedidos Nº %1 e Nº %2.")
                            .arg(qMin(number, other))
                            .arg(qMax(number, other)));
    return QStringLiteral("O PDV fez a mesma venda duas vezes: pedidos Nº %1 e Nº %2. Cancele um dos cupons no PDV.")
        .arg(qMin(number, other))
        .arg(qMax(number, other));
}

void Checkout::settleRecord(int id)
{
    SaleRecords &records = m_exchange.saleRecords();
    if (const SaleRecord *r = records.find(id); r && !r->unwritten)
        records.remove(id);
    // A made sale whose writing failed before goes into the file now.
    records.retryHistory();
}

void Checkout::finishSaleOnScreen(const SaleSnapshot &thisSale, const QString &noticeText)
{
    m_context.counters().QtdBatidos += int(thisSale.pedidos.size());
    Notice notice(noticeText);
    if (thisSale.venda.pago > thisSale.venda.total) {
        notice.change = thisSale.venda.pago - thisSale.venda.total;
        if (!notice.text.isEmpty())
            notice.text += QStringLiteral("\r\n");
        notice.text += QStringLiteral("Valor total: R$") + FormatMoney(thisSale.venda.total);
    }
    m_lastNotice = notice;
    if (!notice.isEmpty())
        m_context.op().notice(notice);
    clearSale(SalePhase::Made);
    // Under local numbering the number grows by a random step, never by
    // nothing: two orders never share a number. A sale made under a number
    // below the next one (a late answer after the PDV's counters were read)
    // leaves the next number as it is: it was never given to a sale, and it
    // is the one the PDV will give its next receipt.
    const int step = m_context.localNumbering() ? 1 + m_context.random(8) : 1;
    m_context.counters().NumeroPedido = qMax(m_context.counters().NumeroPedido, thisSale.venda.numero + step);
    m_context.showOrderPage(OrderPage::PedidoWait);
    m_context.showHomePage();
    Q_EMIT m_context.saleFinished(thisSale.venda.numero);
    m_order.AtualizarTela();
}

QString Checkout::settleSaleAnswer(int id, const RespostaPDV &answer)
{
    const Settlement settled = settle(Command::Sale, AnswerPhase::InTime, answer);
    const Outcome outcome = settled.outcome;
    SaleRecords &records = m_exchange.saleRecords();
    SaleRecord *r = records.find(id);
    // The answer is for the sale on screen unless that sale went with
    // another command (a sale without a record is the one on screen).
    const bool onScreen = !r || m_context.sale().sentWith(id);

    if (outcome == Outcome::Made) {
        // The sale as it was sent.
        SaleSnapshot thisSale = r ? r->sale : SaleSnapshot::fromSale(m_context);
        if (r) {
            thisSale.venda.numero = recordSettledSale(*r);
            settleRecord(id);
        } else {
            try {
                m_history.recordMadeSale(thisSale);
            } catch (const QuorbitError &e) {
                m_context.log().log(QStringLiteral("Erro ao adicionar batidos na lista: ") + e.message());
            } catch (const std::exception &e) {
                m_context.log().log(QStringLiteral("Erro ao adicionar batidos na lista: ") + QString::fromStdString(e.what()));
            }
        }
        if (onScreen || !r) {
            finishSaleOnScreen(thisSale, QString());
        } else {
            m_context.counters().QtdBatidos += int(thisSale.pedidos.size());
            if (m_context.counters().NumeroPedido <= thisSale.venda.numero)
                m_context.counters().NumeroPedido = thisSale.venda.numero + 1;
            // The earlier sending's late answer ended this sale while this one
            // waited: the PDV made it twice.
            if (const QString twice = madeTwiceText(id, thisSale.venda.numero); !twice.isEmpty()) {
                m_lastNotice = Notice(twice);
                m_context.op().notice(twice);
            }
        }
    } else if (outcome == Outcome::Refused) {
        countersUncertain();
        if (r) {
            m_context.log().log(QStringLiteral("Venda do comando %1 recusada pelo PDV: %2").arg(id).arg(settled.reason));
            records.remove(id);
        }
        const bool hadRecord = r != nullptr;
        m_context.op().notice(QStringLiteral("Erro ao realizar venda: \r\n") + settled.reason);
        // Retried only while the sale is still the one on screen: a late
        // answer of an earlier sending may have settled it meanwhile. The
        // PDV waits for one or the other either way.
        const bool stillOnScreen = !hadRecord || m_context.sale().sentWith(id);
        const bool again =
            stillOnScreen && m_context.op().confirm(QStringLiteral("Deseja tentar novamente?")) == mrYes;
        if (stillOnScreen && m_context.sale().sentWith(id))
            m_context.setSalePhase(SalePhase::Sent);
        return again ? QStringLiteral("CONTINUA") : QStringLiteral("CANCELA");
    } else if (outcome == Outcome::Cancelled) {
        countersUncertain();
        if (r)
            records.remove(id);
        if (onScreen) {
            clearSale(SalePhase::Cancelled);
            m_context.showOrderPage(OrderPage::PedidoWait);
            m_context.showHomePage();
            m_order.AtualizarTela();
        }
    } else if (outcome == Outcome::NoOutcome && r) {
        // Neither made nor refused: the closing asks the PDV's counters.
        r->withoutOutcome = true;
    }
    return QString();
}

void Checkout::settleUnwaitedSaleAnswer(int id, const RespostaPDV &answer)
{
    // Sent while another wait was open: nobody waits for this answer, so
    // what follows a refusal is only queued.
    if (const QString follow = settleSaleAnswer(id, answer); !follow.isEmpty())
        m_exchange.EnviarComando(Command::Sale, follow);
}

void Checkout::handleLateSaleAnswer(int id, const RespostaPDV &answer)
{
    const QString &answerRead = answer.resposta;
    const QString &messageText = answer.mensagem;
    const Outcome outcome = settle(Command::Sale, AnswerPhase::Late, answer).outcome;
    SaleRecords &records = m_exchange.saleRecords();
    SaleRecord *r = records.find(id);
    // The sale on screen went to the PDV with this command: whatever the
    // screen is doing with it (a closing's question, the counters asked),
    // this answer settles it.
    const bool onScreen = m_context.sale().sentWith(id);
    if (!r) {
        m_context.log().log(QStringLiteral("Resposta tardia da venda do comando %1 (%2): a venda já estava no histórico.")
                      .arg(id)
                      .arg(answerRead));
        return;
    }
    // Whatever it says, the PDV's counters moved (or not) at a moment the
    // terminal did not follow.
    countersUncertain();
    const int sentNumber = r->sale.venda.numero;
    const bool alreadyRecorded = records.isRecorded(*r);
    if (outcome == Outcome::Made) {
        const SaleSnapshot thisSale = r->sale;
        const bool resent = r->resentAs != 0;
        const int saleNumber = recordSettledSale(*r);
        settleRecord(id);
        if (alreadyRecorded) {
            // Recorded from the PDV's counters: the answer confirms it, once.
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) confirmada pelo PDV depois da desistência: "
                                     "já estava no histórico.")
                          .arg(saleNumber)
                          .arg(id));
            return;
        }
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) realizada pelo PDV depois da desistência: "
                                 "registrada no histórico%3.")
                      .arg(saleNumber)
                      .arg(id)
                      .arg(resent ? QStringLiteral("; a mesma venda foi enviada de novo") : QString()));
        QString noticeText = QStringLiteral("O PDV realizou o pedido Nº %1 depois que a espera foi abandonada.").arg(saleNumber);
        if (const QString twice = madeTwiceText(id, saleNumber); !twice.isEmpty())
            noticeText += QStringLiteral("\r\n") + twice;
        else if (resent)
            noticeText += QStringLiteral("\r\nA mesma venda foi enviada de novo: confira o segundo cupom no PDV.");
        if (onScreen) {
            SaleSnapshot made = thisSale;
            made.venda.numero = saleNumber;
            finishSaleOnScreen(made, noticeText);
        } else {
            m_context.counters().QtdBatidos += int(thisSale.pedidos.size());
            m_lastNotice = Notice(noticeText);
            m_context.op().notice(noticeText);
            if (m_context.counters().NumeroPedido <= saleNumber)
                m_context.counters().NumeroPedido = saleNumber + 1;
        }
        return;
    }

    const bool isFinal = outcome == Outcome::Refused || outcome == Outcome::Cancelled;
    if (alreadyRecorded && isFinal) {
        // Recorded from the PDV's counters, then refused: it was not made.
        const int saleNumber = r->sale.venda.numero;
        const bool withdrawal = records.retract(*r);
        m_context.counters().QtdBatidos = qMax(0, m_context.counters().QtdBatidos - int(r->sale.pedidos.size()));
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) registrada pelos contadores e depois %3 pelo "
                                 "PDV (%4): %5")
                      .arg(saleNumber)
                      .arg(id)
                      .arg(outcome == Outcome::Refused ? QStringLiteral("recusada") : QStringLiteral("cancelada"),
                           messageText,
                           withdrawal ? QStringLiteral("retirada do histórico e do diário.")
                                    : QStringLiteral("não encontrada no histórico.")));
        records.remove(id);
        QString noticeText = QStringLiteral("O PDV não realizou o pedido Nº %1, que foi retirado do histórico: "
                                             "confira o PDV.")
                                  .arg(saleNumber);
        if (!messageText.isEmpty())
            noticeText += QStringLiteral("\r\n") + messageText;
        m_lastNotice = Notice(noticeText);
        m_context.op().notice(noticeText);
        return;
    }
    if (outcome == Outcome::Refused) {
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) recusada pelo PDV depois da desistência: %3")
                      .arg(sentNumber)
                      .arg(id)
                      .arg(messageText));
        records.remove(id);
        const QString noticeText = QStringLiteral("O PDV recusou o pedido Nº %1 depois que a espera foi abandonada:\r\n")
                                  .arg(sentNumber)
            + messageText;
        m_lastNotice = Notice(noticeText);
        m_context.op().notice(noticeText);
    } else if (outcome == Outcome::Cancelled) {
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) cancelada pelo PDV depois da desistência: "
                                           "descartada.")
                                .arg(sentNumber)
                                .arg(id));
        records.remove(id);
    } else if (alreadyRecorded) {
        // Recorded from the PDV's counters; an answer without outcome takes nothing back.
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) registrada pelos contadores; resposta do PDV "
                                           "sem desfecho (%3): fica no histórico.")
                                .arg(sentNumber)
                                .arg(id)
                                .arg(answerRead));
        records.remove(id);
        return;
    } else {
        // Neither made nor refused: as in time, no outcome. The sale stays
        // pending until the supervisor settles it on "Vendas pendentes"; sent
        // again, the operator is asked first.
        r->withoutOutcome = true;
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) respondida pelo PDV depois da desistência sem "
                                           "desfecho (resposta %3 %4): continua pendente.")
                                .arg(sentNumber)
                                .arg(id)
                                .arg(answerRead, messageText));
        const QString noticeText = QStringLiteral("O PDV respondeu o pedido Nº %1 sem dizer se foi realizado.").arg(sentNumber)
            + QStringLiteral("\r\nConfira no PDV e resolva em Funções, \"Vendas pendentes\".");
        m_lastNotice = Notice(noticeText);
        m_context.op().notice(noticeText);
        return;
    }
    // Not made: the sale on screen may be sent again without a warning.
    if (onScreen && m_context.sale().phase == SalePhase::GivenUp)
        m_context.setSalePhase(SalePhase::Composing);
}

// ---------------------------------------------------------------------------
// Discount and surcharge

void Checkout::btnDarDescontoNotaClick()
{
    SaleState &s = m_context.sale();
    if (s.ListaPedidos.isEmpty()) {
        m_context.op().notice(QStringLiteral("Não há cupom aberto!"));
    } else if (m_till.Autorizar(m_context.config().senhaDescAcres)) {
        ExibirDescAcres(m_context.sale().TotalNota() + m_context.sale().DescontoNota - m_context.sale().AcrescimoNota, 0);
        clearPayments();
    }
    m_order.AtualizarTela();
}

void Checkout::btnAcresDescontoNotaClick()
{
    SaleState &s = m_context.sale();
    if (s.ListaPedidos.isEmpty()) {
        m_context.op().notice(QStringLiteral("Não há cupom aberto!"));
    } else if (m_till.Autorizar(m_context.config().senhaDescAcres)) {
        ExibirDescAcres(m_context.sale().TotalNota() + m_context.sale().DescontoNota - m_context.sale().AcrescimoNota, 1);
        clearPayments();
    }
    m_order.AtualizarTela();
}

bool Checkout::ExibirDescAcres(Money currentAmount, int discountOrSurcharge)
{
    for (;;) {
        DiscountForm dialog(currentAmount, discountOrSurcharge);
        const int result = m_context.op().run(dialog);
        if (result != mrOk) {
            m_context.op().notice(QStringLiteral("Operação Abortada."));
            return false;
        }
        SaleState &s = m_context.sale();
        if (discountOrSurcharge == 1) {
            s.DescontoNota = Money();
            s.AcrescimoNota = dialog.iTipo == 0 ? dialog.amount() : Money::percentOf(currentAmount, dialog.retorno);
            m_order.AtualizarTela();
            return true;
        }
        const Money discount = dialog.iTipo == 0 ? s.DescontoPromocional() + dialog.amount()
                                                 : Money::percentOf(currentAmount, dialog.retorno) + s.DescontoPromocional();
        // Neither an amount above the base nor a percentage above 100 (which
        // the unit toggle lets through), nor a discount that with the
        // promotions would make the total negative.
        const bool aboveTotal = (dialog.iTipo == 0 && dialog.amount() > currentAmount)
            || (dialog.iTipo == 1 && dialog.retorno > 100 * 100) || discount > currentAmount;
        if (aboveTotal) {
            m_context.op().notice(QStringLiteral("Não é possível atribuir valor de desconto maior do que o total."));
            continue;  // a fresh dialog
        }
        s.AcrescimoNota = Money();
        s.DescontoNota = discount;
        m_order.AtualizarTela();
        return true;
    }
}

}  // namespace quorbit
