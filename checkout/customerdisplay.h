#pragma once
// What the customer's screen shows, as one plain value computed by the logic
// from the sale and the order panel's view model at every redraw: the lines
// as the panel groups them, the discount, surcharge and delivery fee, the
// total, the checkout's figures, the Pix code of a Pix payment, and the
// thanks after a made sale. The screen only draws it.

#include "core/pix.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace quorbit {

class Context;
class Order;

struct CustomerLineView {
    QString quantidade;  // "2x"
    QString produto;     // "Mix de Frutas - Grande"
    QString detalhes;    // fruits and extras in short: "Banana, Morango + Granola"
    QString valor;       // "R$ 24,00": the line's price times its quantity
    bool operator==(const CustomerLineView &) const = default;
};

enum class CustomerPage { Welcome, Order, Pix, Thanks };

struct CustomerView {
    CustomerPage page = CustomerPage::Welcome;
    QList<CustomerLineView> linhas;
    QString subtotal = QStringLiteral("R$ 0,00");
    QString desconto;   // "- R$ 3,00"; empty: none
    QString acrescimo;  // "+ R$ 2,00"; empty: none
    QString entrega;    // "R$ 5,00"; empty: no delivery
    QString total = QStringLiteral("R$ 0,00");
    // Checkout: what was paid, what is missing and the change.
    bool checkout = false;
    QString pago, falta, troco;
    // A payment of the Pix kind: its amount and, with a receiver configured,
    // the code ("Pix Copia e Cola"); never a code for more than the sale
    // still misses besides the other payments: pixAviso says so instead.
    QString pixValor;
    QString pixPayload;
    QString pixAviso;
    // After a made sale.
    int numeroPedido = 0;

    bool operator==(const CustomerView &) const = default;
};

class CustomerDisplay : public QObject {
    Q_OBJECT
public:
    // How long the thanks stay before the welcome page.
    static constexpr int kThanksMs = 6000;

    CustomerDisplay(Context &context, Order &order, QObject *parent = nullptr);

    const CustomerView &view() const { return m_view; }
    // The receiver of the Pix codes, from the configuration.
    const pix::Receiver &receiver();
    void setThanksDuration(int ms) { m_thanks.setInterval(ms); }

    // Recomputes the view from the sale (every redraw of the order panel).
    void refresh();

Q_SIGNALS:
    void changed();  // the view changed

private:
    void saleFinished(int number);
    CustomerView compute();

    Context &m_context;
    Order &m_order;
    CustomerView m_view;
    QTimer m_thanks;
    int m_thanksNumber = 0;
    QString m_receiverSource;  // the configuration the receiver was read from
    pix::Receiver m_receiver;
};

}  // namespace quorbit
