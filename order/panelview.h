#pragma once
// The order panel as one plain value, computed by the logic at every redraw.
// The Qt view compares it with the last one and touches only what changed.

#include <QList>
#include <QString>
#include <array>

namespace quorbit {

struct FruitSlotView {
    int imageIndex = -1;        // picture of the fruit (code digits - 1), -1 none
    bool removeVisible = false; // excluirFrutaN
    bool operator==(const FruitSlotView &) const = default;
};

struct ExtraRowView {
    int index = 0;          // "PanelExtra_" + index, "btnremoveextra_" + index
    QString text;
    bool removable = false; // showbtn
    bool operator==(const ExtraRowView &) const = default;
};

struct OrderRowView {
    int position = 0;       // "PanelBatido_", "btnremovebatido_", "btnsomabatido_", "btndimibatido_" + position
    QString name;           // FProduto.nome + " #" + (position + 1)
    int quantity = 0;
    bool operator==(const OrderRowView &) const = default;
};

struct PaymentRowView {
    int index = 0;          // "btnformapgto_" + index
    QString caption;        // method name + " R$ " + amount
    bool operator==(const PaymentRowView &) const = default;
};

struct OrderPanelView {
    // Header.
    QString valorReais = QStringLiteral("0");      // lblvalor
    QString valorCentavos = QStringLiteral("00");  // lblvalordecimal
    QString numeroPedido;                          // lblnumeropedido: "Nº 152\n37 bat."

    // Checkout page.
    QString consumidor = QStringLiteral("   ");    // lbl_consumidor
    int pagamentosTopMargin = 10;                  // 50 when a customer is identified
    bool paymentBlockDrawn = false;
    QList<PaymentRowView> payments;
    QString totalPag;                              // lbl_totalpag
    int totalPagHeight = 80;
    QString formaPgto;                             // lblforma_pgto
    QString valorPag;                              // lbl_valorpag
    // Live while the amount is typed: the payments made plus the amount typed
    // against the sale's total.
    QString falta = QStringLiteral("R$ 0,00");     // lbl_falta: still to pay
    QString troco = QStringLiteral("R$ 0,00");     // lbl_troco: change to hand back
    // The same figures for the customer's screen.
    QString pago = QStringLiteral("R$ 0,00");      // payments made plus the amount typed
    qint64 pixCentavos = 0;                        // the last payment of the Pix kind, in cents; 0 none

    // Line editor.
    bool lineOpen = false;
    QString pedidoNome;                            // lblPedidoNome
    QString pedidoTamanho;                         // lblPedidoTamanho
    std::array<FruitSlotView, 8> frutas{};         // ifruta_1..8 / excluirFruta1..8
    bool toppingVisible = false;                   // ifruta_topping, btnexcluirtopping, lbltopping
    int toppingImage = -1;
    QString addCaption = QStringLiteral("+");      // lblPedidoFrutasAddBtn
    bool addVisible = true;                        // PedidoFrutasAddBtn
    QList<ExtraRowView> extras;

    // Order list.
    QList<OrderRowView> rows;

    // Switched by configuration.
    bool promo1Visible = false;                    // pCMenu1Promo1
    bool waffleVisible = false;                    // pCMenu101
    bool fecharOperacoesVisible = false;           // btnFecharOperacoes
    bool lunabela = true;                          // button styles

    bool operator==(const OrderPanelView &) const = default;
};

}  // namespace quorbit
