/*
 * Answers at once without showing a form: mrCancel for the cash dialog, mrNo for the other three.
 */
#include "ui/forms.h"
namespace ui {
int execSupervisorDialog(QWidget *, Terminal &, SupervisorDialog &) { return mrNo; }
int execCancelReceiptDialog(QWidget *, Terminal &, CancelReceiptDialog &) { return mrNo; }
int execCashDialog(QWidget *, Terminal &, CashDialog &) { return mrCancel; }
int execStockDialog(QWidget *, Terminal &, StockDialog &) { return mrNo; }
}
