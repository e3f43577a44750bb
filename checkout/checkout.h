#pragma once
// Checkout: payment entry, closing the sale, discount and surcharge.
// Handlers that the screen forwards take the tapped control's objectName.

#include <QList>
#include <QString>

class Terminal;

// A payment-kind button of the checkout page.
struct PaymentKindButton {
    int kind = 0;
    QString name;     // "btnforma_" + (kind + 1)
    QString caption;  // "Dinheiro", "Cheque", ...
};

class Checkout {
public:
    explicit Checkout(Terminal &t);
    ~Checkout();

    // Builds the payment-kind buttons after Formas.txt is read. Throws
    // QuorbitError for an empty catalogue or one not ordered by kind.
    void MontarBotoesFormas();
    const QList<PaymentKindButton> &botoesFormas() const { return m_botoes; }

    // Payment entry.
    void AdicionarNumeroCalcFin(const QString &buttonName);  // "btncalc" + key
    void MudaformaPagto(const QString &buttonName);          // "btnforma_" + (kind + 1)
    void btnadcformapgtoClick();
    void DeletaformaPagto(const QString &buttonName);        // "btnformapgto_" + i
    void btnFinalizarNotaAuxClick();  // "Finalizar Nota" of the order list: opens checkout
    void btnNotaVoltarClick();        // "Voltar" of the order list
    void btnforma_voltarClick();      // "Voltar" of the checkout page

    // Closing the sale.
    void btnFinalizarNotaClick();
    // The answer of a sale command (type 99), called by the exchange's poller.
    void TratarRespostaVenda(const QString &resposta, const QString &mensagem);

    // Discount and surcharge.
    void btnDarDescontoNotaClick();
    void btnAcresDescontoNotaClick();
    bool ExibirDescAcres(double valoratual, int descouAcres);

private:
    Terminal &t;
    QList<PaymentKindButton> m_botoes;
};
