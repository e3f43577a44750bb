#pragma once
// The one seam between the terminal's logic and a person. The Qt layer
// implements it with modal forms; tests implement it with scripted answers.
// Every call that shows a dialog blocks until the dialog closes (a modal
// dialog runs a nested event loop, so timers keep firing meanwhile).

#include "core/money.h"
#include "core/records.h"

#include <optional>

#include <QList>
#include <QString>

namespace quorbit {

// The logic of a modal form: what it shows, what the operator's taps do,
// and what it answers. It holds no widget. Each layer keeps its forms beside
// its rules (order/drinkform.h, till/cashops.h...); the screen layer
// registers one view per form type, the tests one scripted answer.
class Form {
public:
    virtual ~Form() = default;
    // The modal result of a form closed without an answer (Escape, the
    // window's close button, a test that leaves it unanswered).
    virtual int dismissedResult() const { return mrCancel; }
};

// A notice: its text and, when the sale ended with change to hand back,
// the change, which the form shows as its largest figure.
struct Notice {
    Notice() = default;
    Notice(const QString &t) : text(t) {}  // NOLINT: a notice is most often just text
    Notice(const char *t) : text(QString::fromUtf8(t)) {}
    Notice(const QString &t, std::optional<Money> c) : text(t), change(c) {}

    QString text;
    std::optional<Money> change;

    // The whole message as one text (the log, the tests): the text, then
    // "Troco: R$ 5,00" on a line of its own.
    QString message() const;
    bool isEmpty() const { return text.isEmpty() && !change; }
};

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
    virtual void notice(const Notice &notice) = 0;

    // Shows the form's view modally and returns the modal result it closed
    // with (each form's header says which results it gives). Returns when
    // the form closes; the waiting form (pdv/waitform.h) closes when its
    // command is answered or given up.
    virtual int run(Form &form) = 0;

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

}  // namespace quorbit
