#include "ui/shell/formviews.h"
#include "ui/shell/forms.h"

#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "order/drinkform.h"
#include "pdv/waitform.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"

namespace quorbit::ui {

const FormViews::View *FormViews::find(const Form &form) const
{
    const auto it = m_views.find(std::type_index(typeid(form)));
    return it == m_views.end() ? nullptr : &it->second;
}

void registerForms(FormViews &views)
{
    using B = FormViews::Backdrop;
    views.add<DrinkForm>(execDrinkForm);
    views.add<WaffleForm>(execWaffleForm);
    views.add<CoffeeForm>(execCoffeeForm);
    views.add<PaymentMethodForm>(execPaymentMethodForm);
    views.add<DiscountForm>(execDiscountForm);
    views.add<SupervisorForm>(execSupervisorForm, B::Plain);
    views.add<CancelReceiptForm>(execCancelReceiptForm, B::Plain);
    views.add<CashForm>(execCashForm, B::Plain);
    views.add<StockForm>(execStockForm, B::Plain);
    views.add<IdentifyForm>(execIdentifyForm, B::Plain);
    views.add<RegisterForm>(execRegisterForm, B::Plain);
    views.add<WaitForm>(execWaitForm, B::Plain);
}

}  // namespace quorbit::ui
