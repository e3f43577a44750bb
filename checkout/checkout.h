#pragma once
// Checkout: payment entry, closing the sale, discount and surcharge.

#include <QString>

class Terminal;

class Checkout {
public:
    explicit Checkout(Terminal &t);
    ~Checkout();

    // Builds the payment-kind buttons after Formas.txt is read. Throws
    // QuorbitError for an empty catalogue or one not ordered by kind.
    void MontarBotoesFormas();
    // The answer of a sale command (type 99), called by the exchange's poller.
    void TratarRespostaVenda(const QString &resposta, const QString &mensagem);

private:
    Terminal &t;
};
