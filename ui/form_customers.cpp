/*
 * Returns mrCancel from both calls, leaving the logic objects untouched.
 */
#include "ui/forms.h"
namespace ui {
int execIdentifyDialog(QWidget *, Terminal &, IdentifyDialog &) { return mrCancel; }
int execRegisterDialog(QWidget *, Terminal &, RegisterDialog &) { return mrCancel; }
}
