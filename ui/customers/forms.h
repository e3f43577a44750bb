#pragma once
// The views of the customer forms, one function each: it builds the form over
// the logic object, shows it modally and returns the modal result.
// registerCustomerForms puts them in the registry the Qt operator reads.

class QWidget;

namespace quorbit {

class Context;
class IdentifyForm;
class RegisterForm;

namespace ui {

class FormViews;

int execIdentifyForm(QWidget *parent, Context &c, IdentifyForm &d);
int execRegisterForm(QWidget *parent, Context &c, RegisterForm &d);
// Registers every view above for its form type.
void registerCustomerForms(FormViews &views);

}  // namespace ui

}  // namespace quorbit
