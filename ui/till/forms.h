#pragma once
// The views of the till's forms, one function each: it builds the form over
// the logic object, shows it modally and returns the modal result.
// registerTillForms puts them in the registry the Qt operator reads.

class QWidget;

namespace quorbit {

class Context;
class SupervisorForm;
class CancelReceiptForm;
class CashForm;
class StockForm;

namespace ui {

class FormViews;

int execSupervisorForm(QWidget *parent, Context &c, SupervisorForm &d);
int execCancelReceiptForm(QWidget *parent, Context &c, CancelReceiptForm &d);
int execCashForm(QWidget *parent, Context &c, CashForm &d);
int execStockForm(QWidget *parent, Context &c, StockForm &d);
// Registers every view above for its form type.
void registerTillForms(FormViews &views);

}  // namespace ui

}  // namespace quorbit
