#pragma once
// The checkout page ("tabFinalizacao"): the payment kinds, the amount with
// its keypad, the payments made with what is paid, missing and the change,
// and the keys that end or change the sale.

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace quorbit {

class Checkout;
class Context;
class CustomerDisplay;
class Customers;
struct OrderPanelView;

class CheckoutPage : public QWidget {
    Q_OBJECT
public:
    // The keys act on checkout (and "Identificar Cliente" on customers); the
    // "QR Pix" key shows while the customer's display has a Pix code.
    CheckoutPage(Context &context, Checkout &checkout, Customers &customers, CustomerDisplay &display,
                 QWidget *parent = nullptr);

    // One key per payment kind of the checkout.
    void fillPaymentKinds();
    // Writes the view's checkout part; last is the view rendered before
    // (null the first time): the payment keys are rebuilt only when they changed.
    void render(const OrderPanelView &v, const OrderPanelView *last);

Q_SIGNALS:
    // "QR Pix": the Pix code of the payment, full screen.
    void qrPixRequested();

private:
    void renderPayments(const OrderPanelView &v);

    Context &m_context;
    Checkout &m_checkout;
    Customers &m_customers;
    CustomerDisplay &m_display;
    QWidget *formasBox = nullptr, *paymentsBox = nullptr;
    QScrollArea *sbFormasPgto = nullptr;
    QLabel *lbl_falta = nullptr, *lbl_troco = nullptr;
    QLabel *lbl_consumidor = nullptr, *lbl_totalpag = nullptr, *lblforma_pgto = nullptr, *lbl_valorpag = nullptr;
};

}  // namespace quorbit
