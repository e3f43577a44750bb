#pragma once
// The modal forms of the terminal, one function each: it builds the form over
// the logic object, shows it modally and returns the modal result.

#include "core/records.h"

#include <QList>

class QWidget;
class Terminal;
class DrinkDialog;
class WaffleDialog;
class CoffeeDialog;
class DiscountDialog;
class SupervisorDialog;
class CancelReceiptDialog;
class CashDialog;
class StockDialog;
class IdentifyDialog;
class RegisterDialog;

namespace ui {
int execDrinkDialog(QWidget *parent, Terminal &t, DrinkDialog &d);                  // ui/form_drink.cpp
int execWaffleDialog(QWidget *parent, Terminal &t, WaffleDialog &d);                // ui/form_drink.cpp
int execCoffeeDialog(QWidget *parent, Terminal &t, CoffeeDialog &d);                // ui/form_drink.cpp
int execPaymentMethodDialog(QWidget *parent, Terminal &t, const QList<TForma> &m);  // ui/form_checkout.cpp
int execDiscountDialog(QWidget *parent, Terminal &t, DiscountDialog &d);            // ui/form_checkout.cpp
int execSupervisorDialog(QWidget *parent, Terminal &t, SupervisorDialog &d);        // ui/form_till.cpp
int execCancelReceiptDialog(QWidget *parent, Terminal &t, CancelReceiptDialog &d);  // ui/form_till.cpp
int execCashDialog(QWidget *parent, Terminal &t, CashDialog &d);                    // ui/form_till.cpp
int execStockDialog(QWidget *parent, Terminal &t, StockDialog &d);                  // ui/form_till.cpp
int execIdentifyDialog(QWidget *parent, Terminal &t, IdentifyDialog &d);            // ui/form_customers.cpp
int execRegisterDialog(QWidget *parent, Terminal &t, RegisterDialog &d);            // ui/form_customers.cpp
}  // namespace ui
