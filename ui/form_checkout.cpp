/*
 * Answers each call at once with a fixed result, showing no form.
 */
#include "ui/forms.h"
namespace ui {
int execPaymentMethodDialog(QWidget *, Terminal &, const QList<TForma> &) { return -1; }
int execDiscountDialog(QWidget *, Terminal &, DiscountDialog &) { return mrCancel; }
}
