#pragma once
// The views of the checkout's forms, one function each: it builds the form over
// the logic object, shows it modally and returns the modal result.
// registerCheckoutForms puts them in the registry the Qt operator reads.

class QWidget;

namespace quorbit {

class Context;
class PaymentMethodForm;
class DiscountForm;

namespace ui {

class FormViews;

int execPaymentMethodForm(QWidget *parent, Context &c, PaymentMethodForm &f);
int execDiscountForm(QWidget *parent, Context &c, DiscountForm &d);
// Registers every view above for its form type.
void registerCheckoutForms(FormViews &views);

}  // namespace ui

}  // namespace quorbit
