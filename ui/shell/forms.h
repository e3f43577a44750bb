#pragma once
// The views of the terminal's forms, one function each: it builds the form
// over the logic object, shows it modally and returns the modal result.
// ui/shell/formviews.cpp registers each one for its form type.

#include "core/records.h"

#include <QList>

class QWidget;

namespace quorbit {

class Terminal;
class DrinkForm;
class WaffleForm;
class CoffeeForm;
class DiscountForm;
class SupervisorForm;
class CancelReceiptForm;
class CashForm;
class StockForm;
class IdentifyForm;
class RegisterForm;
class PaymentMethodForm;
class WaitForm;

namespace ui {
int execDrinkForm(QWidget *parent, Terminal &t, DrinkForm &d);                  // ui/order/form_drink.cpp
int execWaffleForm(QWidget *parent, Terminal &t, WaffleForm &d);                // ui/order/form_drink.cpp
int execCoffeeForm(QWidget *parent, Terminal &t, CoffeeForm &d);                // ui/order/form_drink.cpp
int execPaymentMethodForm(QWidget *parent, Terminal &t, PaymentMethodForm &f);     // ui/checkout/form_checkout.cpp
int execDiscountForm(QWidget *parent, Terminal &t, DiscountForm &d);            // ui/checkout/form_checkout.cpp
int execSupervisorForm(QWidget *parent, Terminal &t, SupervisorForm &d);        // ui/till/form_till.cpp
int execCancelReceiptForm(QWidget *parent, Terminal &t, CancelReceiptForm &d);  // ui/till/form_till.cpp
int execCashForm(QWidget *parent, Terminal &t, CashForm &d);                    // ui/till/form_till.cpp
int execStockForm(QWidget *parent, Terminal &t, StockForm &d);                  // ui/till/form_till.cpp
int execIdentifyForm(QWidget *parent, Terminal &t, IdentifyForm &d);            // ui/customers/form_customers.cpp
int execRegisterForm(QWidget *parent, Terminal &t, RegisterForm &d);            // ui/customers/form_customers.cpp
int execWaitForm(QWidget *parent, Terminal &t, WaitForm &w);                        // ui/shell/qtoperator.cpp
}  // namespace ui

}  // namespace quorbit
