#pragma once
// The views of the order's forms, one function each: it builds the form over
// the logic object, shows it modally and returns the modal result.
// registerOrderForms puts them in the registry the Qt operator reads.

class QWidget;

namespace quorbit {

class Context;
class DrinkForm;
class WaffleForm;
class CoffeeForm;

namespace ui {

class FormViews;

int execDrinkForm(QWidget *parent, Context &c, DrinkForm &d);
int execWaffleForm(QWidget *parent, Context &c, WaffleForm &d);
int execCoffeeForm(QWidget *parent, Context &c, CoffeeForm &d);
// Registers every view above for its form type.
void registerOrderForms(FormViews &views);

}  // namespace ui

}  // namespace quorbit
