#pragma once
// Checkout: payment entry, closing the sale, discount and surcharge.
// The screen forwards taps as what they stand for: a keypad key, a payment
// kind, a payment's row.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>
#include <optional>

#include "core/keypad.h"
#include "core/operator.h"
#include "core/records.h"
#include "core/sale.h"
#include "pdv/exchange.h"

namespace quorbit {

class Context;
class Customers;
class Exchange;
class History;
class Order;
class Till;
struct SaleRecord;
struct SaleSnapshot;

// A payment-kind button of the checkout page.
struct PaymentKindButton {
    int kind = 0;
    QString name;     // "btnforma_" + (kind + 1)
    QString caption;  // "Dinheiro", "Cheque", ...
};

// What the operator was told at the end of a sale: the text, and the change
// to hand back when there is one.
// A sale or a cash operation the PDV never answered, as "Vendas pendentes"
// lists it.
struct PendingSale {
    int id = 0;          // the command's id
    int comando = 99;    // 99 a sale; 4, 9, 10, 11 a cash operation
    int numero = 0;      // the order number a sale was sent with
    QString titulo;      // "Pedido Nº 20", "Sangria", "Cancelamento do cupom 123"
    QDateTime quando;    // when it was sent
    Money total;         // the sale's total, the amount moved or cancelled
    bool totalKnown = true;  // false for a receipt cancelled by number
    QStringList linhas;  // "M Batido de Morango  R$ 12,00", one per unit; a cash operation's reason
};

class Checkout {
public:
    Checkout(Context &context, Order &order, Exchange &exchange, History &history, Customers &customers, Till &till);
    ~Checkout();

    // Builds the payment-kind buttons after Formas.txt is read. Throws
    // QuorbitError for an empty catalogue or one not ordered by kind.
    void buildPaymentKeys();
    const QList<PaymentKindButton> &botoesFormas() const { return m_kindKeys; }
    // Number of payment methods of each kind, indexed by kind.
    const QList<int> &QtdFormasPorTipo() const { return m_methodsPerKind; }
    // Caption of the button of a payment kind ("" above 10).
    static QString kindCaption(int kind);

    // Payment entry.
    void pressKey(KeypadKey key);      // the payment keypad
    void choosePaymentKind(int kind);  // a payment kind's key (0 "Dinheiro"...)
    void btnadcformapgtoClick();
    void removePayment(int position);  // a payment's row, from 0
    void btnFinalizarNotaAuxClick();  // "Finalizar Nota" of the order list: opens checkout
    void btnNotaVoltarClick();        // "Voltar" of the order list
    void btnforma_voltarClick();      // "Voltar" of the checkout page

    // Closing the sale.
    void btnFinalizarNotaClick();
    // The answer of sale command `id` read in time, settled once its wait
    // is over: the sale made (history, change notice, next order number),
    // refused (the notice, and the operator asked whether to try again),
    // cancelled, or without outcome (the closing asks the PDV's counters).
    // Returns the text of the sale command that must follow ("CONTINUA" or
    // "CANCELA" after a refusal), empty when none.
    QString settleSaleAnswer(int id, const RespostaPDV &answer);
    // The same for a sale command sent while another wait was open: what
    // follows a refusal is sent at once.
    void settleUnwaitedSaleAnswer(int id, const RespostaPDV &answer);
    // The answer of a sale command whose wait was given up (or that was
    // pending when the terminal stopped), settled against its record.
    void handleLateSaleAnswer(int id, const RespostaPDV &answer);

    // "Vendas pendentes": the supervisor settles by hand the sales the PDV
    // never answered, after checking them at the PDV. Each decision is
    // logged and kept in the journal; a late answer read before it wins.
    // The page opens after the supervisor password (Till::authorizePendingSales).
    // The unsettled sales, oldest first (answers already in the folder are
    // read first), and the record files set aside as damaged.
    QList<PendingSale> pendingSales();
    QStringList damagedPendingFiles() const;
    // Made: into the history and the journal, once. Not made: dropped.
    // False, with a notice, when the sale was settled meanwhile.
    bool decidePendingSale(int id, bool made);

    // Discount and surcharge.
    void btnDarDescontoNotaClick();
    void btnAcresDescontoNotaClick();
    bool ExibirDescAcres(Money currentAmount, int discountOrSurcharge);

    // A payment line is cash when its method is named "DINHEIRO" (any case).
    bool isCash(const TPagamento &payment) const;
    // True while a closing is running (from the first check to the end of the
    // wait for the sale command).
    bool closing() const { return m_closing; }

    // The sum of the payment lines.
    static Money sumOfPayments(const QList<TPagamento> &payments);
    // The last notice that ended or settled a sale (the change notice, a late
    // answer's notice).
    const Notice &lastNotice() const { return m_lastNotice; }

private:
    // The closing's steps, in order. A step that returns false ends the
    // closing: a check failed (its notice was shown), the operator said no,
    // or the sale ended meanwhile (a late answer of an earlier sending).
    // sendSale sends the sale and settles each answer read in its wait;
    // settleUnansweredSale then settles by the PDV's counters, when they
    // tell, a sale still on screen with an answer without outcome or given up.
    bool confirmResending(SalePhase salePhase);
    bool checkPayments();
    bool confirmClosing();
    bool askDelivery(bool *fee);
    bool settleDelivery();
    bool askPrinting();
    void sendSale();
    void settleUnansweredSale(int saleId, bool countersSure, int doubts);
    void recordCountedSale(SaleRecord &r);
    // The sale on screen is no longer the one the closing started with.
    bool closingEnded() const;
    // A cash operation's outcome decided by the supervisor.
    bool decidePendingOperation(int id, bool made);
    QString paymentProblem(Money total) const;
    Money totalWithDelivery(bool delivery);
    void updateTypedAmount();
    void clearPayments();
    // Ends the sale on screen (the one way: a new, empty sale takes its place).
    void clearSale(SalePhase outcome);
    bool salePending() const;
    // A made sale from its record into the history; errors are logged.
    // Returns the order number it was recorded under.
    int recordSettledSale(SaleRecord &r);
    // The record of a settled sale goes, unless its sale still waits for the
    // history file; made sales that waited are written now.
    void settleRecord(int id);
    // "O PDV fez a mesma venda duas vezes: ..." when the sale made under
    // `number` by command `id` was made under another number too; empty otherwise.
    QString madeTwiceText(int id, int number) const;
    // The completion of a made sale on screen: change notice (after
    // `aviso`, when given), sale and customer cleared, next order number.
    void finishSaleOnScreen(const SaleSnapshot &thisSale, const QString &noticeText);

    Context &m_context;
    Order &m_order;
    Exchange &m_exchange;
    History &m_history;
    Customers &m_customers;
    Till &m_till;
    QList<PaymentKindButton> m_kindKeys;
    QList<int> m_methodsPerKind;
    // Whether the terminal's order and drink counters follow the PDV's: not
    // before both were read from it (start-up asks for them), and an answer that may have moved the PDV's counters without the
    // terminal following (ERRO, CANCELA, an answer without outcome, a late
    // refusal) leaves them uncertain until both are read from the PDV again.
    // Only counters certain when a sale went out tell whether the PDV made it.
    bool countersCertain();
    void countersUncertain();
    bool m_closing = false;
    quint64 m_closingSerial = 0;  // the sale the running closing works on
    bool m_countersCertain = false;  // certain once both were read from the PDV
    int m_doubts = 0;  // times the counters became uncertain
    Exchange::CounterReads m_readsInDoubt;
    Notice m_lastNotice;
};

}  // namespace quorbit
