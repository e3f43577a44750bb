#pragma once
// The one seam between the terminal's logic and a person. The Qt layer
// implements it with modal forms; tests implement it with scripted answers.
// Every call that shows a dialog blocks until the dialog closes (a modal
// dialog runs a nested event loop, so timers keep firing meanwhile).

#include "core/records.h"

#include <QList>
#include <QString>

class DrinkDialog;          // order/drinkdialog.h
class WaffleDialog;         // order/drinkdialog.h
class CoffeeDialog;         // order/drinkdialog.h
class WaitDialog;           // pdv/waitdialog.h
class DiscountDialog;       // checkout/discountdialog.h
class SupervisorDialog;     // till/supervisor.h
class CancelReceiptDialog;  // till/cashops.h
class CashDialog;           // till/cashops.h
class StockDialog;          // till/stock.h
class IdentifyDialog;       // customers/identify.h
class RegisterDialog;       // customers/register.h

// Central pages of the main window.
enum class MainPage { Principal, Menu, Finalizacao, Produtos };
// Pages of the order panel.
enum class OrderPage { PedidoPrincipal, PedidoFrutas, PedidoWait, PedidoWait2, PedidoExtras, PedidoLista };

class Operator {
public:
    virtual ~Operator() = default;

    // Confirmation "Sim"/"Não": returns 6 (mrYes) or 7 (mrNo).
    virtual int confirm(const QString &message) = 0;
    // Notice with "Ok"; only the newest notice stays open.
    virtual void notice(const QString &message) = 0;

    // Option dialogs. Each returns the modal result the dialog closed with.
    virtual int runDrinkDialog(DrinkDialog &dialog) = 0;      // 1 confirm, 2 cancel
    virtual int runWaffleDialog(WaffleDialog &dialog) = 0;    // adds its line itself
    virtual int runCoffeeDialog(CoffeeDialog &dialog) = 0;
    // "Selecione a Forma": returns the chosen method's id, or -1.
    virtual int choosePaymentMethod(const QList<TForma> &methods) = 0;
    virtual int runDiscountDialog(DiscountDialog &dialog) = 0;        // 1 confirm, 2 cancel
    virtual int runSupervisorDialog(SupervisorDialog &dialog) = 0;    // 1 confirm, 7 cancel
    virtual int runCancelReceiptDialog(CancelReceiptDialog &dialog) = 0;
    virtual int runCashDialog(CashDialog &dialog) = 0;
    virtual int runStockDialog(StockDialog &dialog) = 0;
    virtual int runIdentifyDialog(IdentifyDialog &dialog) = 0;
    virtual int runRegisterDialog(RegisterDialog &dialog) = 0;

    // The waiting dialog: returns when dialog.close() is called (WaitDialog
    // signals closeRequested), or when the operator gives the command up
    // after a time-out (WaitDialog offers the two choices).
    virtual void runWaitDialog(WaitDialog &dialog) = 0;

    // Screen operations.
    virtual void showMainPage(MainPage page) = 0;
    virtual void showOrderPage(OrderPage page) = 0;
    virtual void collapsePanel() = 0;
    virtual void expandPanel() = 0;
    virtual void backgroundEffect(bool on) = 0;
    virtual int screenWidth() const = 0;
    // A notice dialog is open (the clock and the periodic redraw pause).
    virtual bool noticeOpen() const = 0;
    // Minimise the main window (it leaves full screen).
    virtual void minimize() = 0;
    // Sideways scroll of the product menu: 1 to (-1000, 0), 2 to (1400, 0).
    virtual void scrollMenuSideways(int animation) = 0;
    // End the application.
    virtual void quit() = 0;
};
