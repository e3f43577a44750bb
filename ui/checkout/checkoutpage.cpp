#include "ui/checkout/checkoutpage.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/widgets.h"

#include "checkout/checkout.h"
#include "checkout/customerdisplay.h"
#include "core/context.h"
#include "customers/customers.h"
#include "order/panelview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorbit {

using ui::card;
using ui::label;

CheckoutPage::CheckoutPage(Context &context, Checkout &checkout, Customers &customers, CustomerDisplay &display,
                           QWidget *parent)
    : QWidget(parent), m_context(context), m_checkout(checkout), m_customers(customers), m_display(display)
{
    auto *page = this;
    page->setObjectName(QStringLiteral("tabFinalizacao"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto *cols = new QHBoxLayout;
    cols->setSpacing(10);

    // Payment kinds.
    auto *kinds = card(page, QStringLiteral("pFormas"));
    auto *kv = new QVBoxLayout(kinds);
    kv->setContentsMargins(12, 12, 12, 12);
    auto *kindsTitle = label(kinds, QStringLiteral("Label30"), QStringLiteral("Forma de Pagamento"), 15);
    kindsTitle->setWordWrap(true);
    kv->addWidget(kindsTitle);
    formasBox = new QWidget;
    auto *fv = new QVBoxLayout(formasBox);
    fv->setContentsMargins(0, 0, 4, 0);
    fv->setSpacing(8);
    fv->addStretch(1);
    kv->addWidget(ui::scrollBox(this, QStringLiteral("sbFormas"), formasBox), 1);
    cols->addWidget(kinds, 3);

    // Amount and keypad.
    auto *pad = card(page, QStringLiteral("pTeclado"));
    auto *pv = new QVBoxLayout(pad);
    pv->setContentsMargins(12, 12, 12, 12);
    pv->setSpacing(8);
    lblforma_pgto = label(pad, QStringLiteral("lblforma_pgto"), QString(), 15);
    lblforma_pgto->setProperty("quorbitStyle", QStringLiteral("Heading"));
    pv->addWidget(lblforma_pgto);
    auto *amount = new QHBoxLayout;
    amount->addWidget(label(pad, QStringLiteral("Label31"), QStringLiteral("R$"), 20));
    lbl_valorpag = label(pad, QStringLiteral("lbl_valorpag"), QStringLiteral("0,00"), 30);
    lbl_valorpag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount->addWidget(lbl_valorpag, 1);
    pv->addLayout(amount);
    auto *grid = ui::makeKeypad(pad, ui::KeypadKeys{.comma = true, .complete = true, .delivery = true},
                                [this](KeypadKey k) { m_context.guarded([this, k] { m_checkout.pressKey(k); }); });
    pv->addLayout(grid, 1);
    cols->addWidget(pad, 4);

    // Payments and totals.
    auto *pays = card(page, QStringLiteral("pPagamentos"));
    auto *yv = new QVBoxLayout(pays);
    yv->setContentsMargins(12, 12, 12, 12);
    yv->setSpacing(8);
    lbl_consumidor = label(pays, QStringLiteral("lbl_consumidor"), QStringLiteral("   "), 13);
    lbl_consumidor->setWordWrap(true);
    yv->addWidget(lbl_consumidor);
    yv->addWidget(label(pays, QStringLiteral("Label10"), QStringLiteral("Pagamentos"), 15));
    paymentsBox = new QWidget;
    auto *pbv = new QVBoxLayout(paymentsBox);
    pbv->setContentsMargins(0, 10, 4, 0);
    pbv->setSpacing(5);
    pbv->addStretch(1);
    sbFormasPgto = ui::scrollBox(this, QStringLiteral("sbFormasPgto"), paymentsBox);
    yv->addWidget(sbFormasPgto, 1);
    // What was paid, what is still missing and the change, as the keys are typed.
    auto *sums = new QGridLayout;
    sums->setHorizontalSpacing(10);
    sums->setVerticalSpacing(4);
    auto *pagoTitulo = label(pays, QStringLiteral("lblTotalPagTitulo"), QStringLiteral("Pago"), 15, false);
    pagoTitulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sums->addWidget(pagoTitulo, 0, 0);
    lbl_totalpag = label(pays, QStringLiteral("lbl_totalpag"), QStringLiteral("R$ 0,00"), 17);
    lbl_totalpag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_totalpag->setMinimumHeight(40);
    sums->addWidget(lbl_totalpag, 0, 1);
    auto *faltaTitulo = label(pays, QStringLiteral("lblFaltaTitulo"), QStringLiteral("Falta"), 15, false);
    sums->addWidget(faltaTitulo, 1, 0);
    lbl_falta = label(pays, QStringLiteral("lbl_falta"), QStringLiteral("R$ 0,00"), 20);
    lbl_falta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sums->addWidget(lbl_falta, 1, 1);
    auto *trocoTitulo = label(pays, QStringLiteral("lblTrocoTitulo"), QStringLiteral("Troco"), 15, false);
    sums->addWidget(trocoTitulo, 2, 0);
    lbl_troco = label(pays, QStringLiteral("lbl_troco"), QStringLiteral("R$ 0,00"), 20);
    lbl_troco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sums->addWidget(lbl_troco, 2, 1);
    sums->setColumnStretch(1, 1);
    yv->addLayout(sums);
    cols->addWidget(pays, 4);
    v->addLayout(cols, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    auto *back = ui::key(page, QStringLiteral("btnforma_voltar"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(110, 64)));
    auto *ident = ui::key(page, QStringLiteral("btnIdentificarCliente2"), QStringLiteral("Identificar Cliente"),
                          ui::pageKey(15, QStringLiteral("QuorbitButton1"), QSize(120, 64)));
    auto *desc = ui::key(page, QStringLiteral("Button1"), QStringLiteral("Desconto"),
                         ui::pageKey(15, QStringLiteral("QuorbitButton1"), QSize(120, 64)));
    auto *acres = ui::key(page, QStringLiteral("Button2"), QStringLiteral("Acrescimo"),
                          ui::pageKey(15, QStringLiteral("QuorbitButton1"), QSize(120, 64)));
    auto *fin = ui::key(page, QStringLiteral("btnFinalizarNota"), QStringLiteral("Finalizar Nota"),
                        ui::pageKey(18, QStringLiteral("QuorbitButton1"), QSize(160, 64)));
    bottom->addWidget(back);
    bottom->addWidget(ident);
    bottom->addWidget(desc);
    bottom->addWidget(acres);
    bottom->addStretch(1);
    // Only while a payment of the Pix kind has a code (a key configured), or
    // the reason it has none (more than the sale misses).
    auto *qrPix = ui::key(page, QStringLiteral("btnQrPix"), QStringLiteral("QR Pix"),
                          ui::pageKey(15, QStringLiteral("QuorbitButton1"), QSize(120, 64)));
    qrPix->hide();
    bottom->addWidget(qrPix);
    bottom->addWidget(fin);
    v->addLayout(bottom);
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnforma_voltarClick(); }); });
    connect(ident, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_customers.IdentificarCliente(); }); });
    connect(desc, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnDarDescontoNotaClick(); }); });
    connect(acres, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnAcresDescontoNotaClick(); }); });
    connect(fin, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnFinalizarNotaClick(); }); });
    connect(qrPix, &QPushButton::clicked, this, &CheckoutPage::qrPixRequested);
    connect(&m_display, &CustomerDisplay::changed, qrPix,
            [this, qrPix] {
                const CustomerView &v = m_display.view();
                qrPix->setVisible(!v.pixPayload.isEmpty() || !v.pixAviso.isEmpty());
            });
}

void CheckoutPage::fillPaymentKinds()
{
    QLayout *l = formasBox->layout();
    ui::clearLayout(l);
    for (const PaymentKindButton &k : m_checkout.botoesFormas()) {
        auto *b = ui::key(formasBox, k.name, k.caption,
                          ui::pageKey(16, QStringLiteral("QuorbitButton1"), QSize(120, 60)));
        const int kind = k.kind;
        connect(b, &QPushButton::clicked, this, [this, kind] { m_context.guarded([this, kind] { m_checkout.choosePaymentKind(kind); }); });
        l->addWidget(b);
    }
    static_cast<QVBoxLayout *>(l)->addStretch(1);
}

void CheckoutPage::render(const OrderPanelView &v, const OrderPanelView *last)
{
    lbl_consumidor->setText(v.consumidor);
    if (!last || v.pagamentosTopMargin != last->pagamentosTopMargin)
        paymentsBox->layout()->setContentsMargins(0, v.pagamentosTopMargin, 4, 0);
    if (v.paymentBlockDrawn) {
        if (!last || v.payments != last->payments || v.lunabela != last->lunabela)
            renderPayments(v);
        lbl_totalpag->setText(v.totalPag);
        lbl_totalpag->setMinimumHeight(qMin(v.totalPagHeight, 240) / 2);
        lbl_falta->setText(v.falta);
        lbl_troco->setText(v.troco);
        lblforma_pgto->setText(v.formaPgto);
        lbl_valorpag->setText(v.valorPag);
    }
}

void CheckoutPage::renderPayments(const OrderPanelView &v)
{
    auto *l = static_cast<QVBoxLayout *>(paymentsBox->layout());
    ui::clearLayout(l);
    const QString style = v.lunabela ? QStringLiteral("PedidoFrutasAddBtnStyle1") : QStringLiteral("Quorbit_Btn_Light2");
    for (const PaymentRowView &p : v.payments) {
        auto *b = ui::key(paymentsBox, QStringLiteral("btnformapgto_%1").arg(p.index), p.caption,
                          ui::pageKey(16, style, QSize(120, 50)));
        b->setToolTip(QStringLiteral("Toque para remover"));
        const int position = p.index;
        connect(b, &QPushButton::clicked, this,
                [this, position] { m_context.guarded([this, position] { m_checkout.removePayment(position); }); });
        l->addWidget(b);
    }
    l->addStretch(1);
}

}  // namespace quorbit
