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

TForma LocalizarForma(int id, const QList<TForma> &list);
// A payment is cash when its method is named "DINHEIRO" (any case).
bool IsCashPayment(const TPagamento &payment, const QList<TForma> &methods);
TInsumo LocalizarInsumo(const QString &code, const QList<TInsumo> &list);
// Throws QuorbitError when a class code in the list is not an integer.
TClasse LocalizarClasse(int code, const QList<TClasse> &list);
TExtra LocalizarExtra(const QString &code, const QList<TExtra> &list);
// Throws QuorbitError "Componente não carregado : 'Batidos'" on an empty list.
TProduto LocalizarProduto(const QString &code, const QList<TProduto> &list);
QList<TInsumo> FrutasDoProduto(const QString &product, const QList<TInsumoProduto> &list);
int ContarFrutasProduto(const QString &product, const QList<TInsumoProduto> &list);
int ContarFrutasPedido(const TPedido &order);
int UltimaFrutaPedido(const TPedido &order);
int ContarExtrasCSE004(const TPedido &order);

}  // namespace quorbit
