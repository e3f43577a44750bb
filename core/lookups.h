#pragma once
// Stateless look-ups over the catalogue lists. When several entries match,
// the last one wins; when none matches, the result is an empty record.

#include "core/records.h"

#include <stdexcept>

namespace quorbit {

// Error raised by the terminal's logic; its message is meant for the operator.
class QuorbitError : public std::runtime_error {
public:
    explicit QuorbitError(const QString &message)
        : std::runtime_error(message.toStdString()), msg(message) {}
    QString message() const { return msg; }

private:
    QString msg;
};

TForma LocalizarForma(int id, const QList<TForma> &lista);
// A payment is cash when its method is named "DINHEIRO" (any case).
bool IsCashPayment(const TPagamento &pagamento, const QList<TForma> &formas);
TInsumo LocalizarInsumo(const QString &codigo, const QList<TInsumo> &lista);
// Throws QuorbitError when a class code in the list is not an integer.
TClasse LocalizarClasse(int codigo, const QList<TClasse> &lista);
TExtra LocalizarExtra(const QString &codigo, const QList<TExtra> &lista);
// Throws QuorbitError "Componente não carregado : 'Batidos'" on an empty list.
TProduto LocalizarProduto(const QString &codigo, const QList<TProduto> &lista);
QList<TInsumo> FrutasDoProduto(const QString &produto, const QList<TInsumoProduto> &lista);
int ContarFrutasProduto(const QString &produto, const QList<TInsumoProduto> &lista);
int ContarFrutasPedido(const TPedido &pedido);
int UltimaFrutaPedido(const TPedido &pedido);
int ContarExtrasCSE004(const TPedido &pedido);

}  // namespace quorbit
