#pragma once
// One row of the order list ("PanelBatido_" + position): the key that
// removes the whole line, the drink's name, + and - around the quantity.
// A tap on the row opens the line in the editor. Rows are kept and renamed
// in place when the list changes.

#include "ui/kit/widgets.h"

#include <functional>

class QPushButton;

namespace quorbit {

class Context;
class Order;
struct OrderRowView;

class OrderRow : public ui::ClickableFrame {
    Q_OBJECT
public:
    OrderRow(Context &context, Order &order, const QString &keyStyle, QWidget *parent = nullptr);

    // Shows a row of the view; keyStyle is the style of + and -.
    void render(const OrderRowView &rv, const QString &keyStyle);

private:

    Context &m_context;
    Order &m_order;
    int m_position = -1;  // the line of the order the row shows
    QLabel *name = nullptr, *qty = nullptr;
    QPushButton *x = nullptr, *plus = nullptr, *minus = nullptr;
};

}  // namespace quorbit
