#pragma once
// "Selecione a Forma": the operator picks one of the payment methods of the
// kind tapped (several cards, several vouchers). Closes with mrOk once a
// method is chosen, mrCancel otherwise.

#include "core/operator.h"
#include "core/records.h"

#include <QList>

namespace quorbit {

class PaymentMethodForm : public Form {
public:
    explicit PaymentMethodForm(QList<TForma> methods) : m_methods(std::move(methods)) {}

    const QList<TForma> &methods() const { return m_methods; }
    // The operator's choice, by the method's id; false (nothing chosen) for
    // an id the form did not offer.
    bool choose(int id)
    {
        for (const TForma &f : m_methods)
            if (f.id == id) {
                m_chosen = id;
                return true;
            }
        return false;
    }
    // The id chosen, or -1.
    int chosen() const { return m_chosen; }

private:
    QList<TForma> m_methods;
    int m_chosen = -1;
};

}  // namespace quorbit
