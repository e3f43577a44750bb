/*
 * Returns mrCancel from all three calls at once, without using the logic objects.
 */
#include "ui/forms.h"
namespace ui {
int execDrinkDialog(QWidget *, Terminal &, DrinkDialog &) { return mrCancel; }
int execWaffleDialog(QWidget *, Terminal &, WaffleDialog &) { return mrCancel; }
int execCoffeeDialog(QWidget *, Terminal &, CoffeeDialog &) { return mrCancel; }
}
