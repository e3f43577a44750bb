/*
 * Builds one row of the order list and turns its taps into calls on the order. The constructor
 * lays out the controls and connects them once; render then fills in position, name, quantity and
 * styles. It can run again for another line, because the handlers read m_position at the moment of
 * the tap. The handlers don't touch the labels, so a changed quantity shows at the next render.
 */
#include "ui/order/orderrow.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include "core/context.h"
#include "order/order.h"
#include "order/panelview.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quorbit {

using ui::label;

// Context and order are held by reference and must outlive the row. Until the first render the
// position is -1 and both labels are empty, so a render has to come before the row takes taps.
OrderRow::OrderRow(Context &context, Order &order, const QString &style, QWidget *parent)
    : ui::ClickableFrame(parent), m_context(context), m_order(order)
{
    auto *frame = this;
    frame->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
    // 70 less the margins of 10 above and below leaves 50, the height given to the keys.
    frame->setFixedHeight(70);
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(6, 10, 6, 10);
    h->setSpacing(6);
    x = ui::key(frame, QString(), QStringLiteral("X"),
                ui::pageKey(16, QLatin1String(ui::kDestructiveStyle), QSize(50, 50)));
    x->setMaximumWidth(50);
    name = label(frame, QString(), QString(), 14);
    name->setWordWrap(true);
    // Lets a tap on the text reach the frame, which opens the line.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::paintText(name, ui::themeColours(m_context.TemaAtual()).accentText);
    plus = ui::key(frame, QString(), QStringLiteral("+"), ui::pageKey(20, style, QSize(46, 50)));
    plus->setMaximumWidth(46);
    qty = label(frame, QString(), QString(), 18);
    qty->setAlignment(Qt::AlignCenter);
    qty->setMinimumWidth(36);
    qty->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::paintText(qty, ui::themeColours(m_context.TemaAtual()).accentText);
    minus = ui::key(frame, QString(), QStringLiteral("-"), ui::pageKey(20, style, QSize(46, 50)));
    minus->setMaximumWidth(46);
    h->addWidget(x);
    // The layout's own spacing of 6 already counts towards kDestructiveGap, so only the rest is
    // added; change both numbers together.
    h->addSpacing(ui::kDestructiveGap - 6);
    h->addWidget(name, 1);
    h->addWidget(plus);
    h->addWidget(qty);
    h->addWidget(minus);
    // A tap acts on the line the row shows now.
    connect(frame, &ui::ClickableFrame::clicked, this, [this] {
        // The position is copied for the inner call, so the action keeps its line even if a render
        // changes m_position meanwhile.
        m_context.guarded([this, p = m_position] { m_order.openLine(p); });
    });
    connect(x, &QPushButton::clicked, this, [this] {
        m_context.guarded([this, p = m_position] { m_order.removeLineAll(p); });
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_context.guarded([this, p = m_position] { m_order.increaseLine(p); });
    });
    connect(minus, &QPushButton::clicked, this, [this] {
        m_context.guarded([this, p = m_position] { m_order.decreaseLine(p); });
    });
}

void OrderRow::render(const OrderRowView &rv, const QString &style)
{
    m_position = rv.position;
    const QString p = QString::number(rv.position);
    // The names follow the position: at position 3 the frame is "PanelBatido_3" and its delete key
    // "btnremovebatido_3". The frame's name stands for all four, so they must change together.
    if (objectName() != QStringLiteral("PanelBatido_") + p) {
        setObjectName(QStringLiteral("PanelBatido_") + p);
        x->setObjectName(QStringLiteral("btnremovebatido_") + p);
        plus->setObjectName(QStringLiteral("btnsomabatido_") + p);
        minus->setObjectName(QStringLiteral("btndimibatido_") + p);
    }
    name->setText(rv.name);
    qty->setText(QString::number(rv.quantity));
    ui::setStyleClass(x, QLatin1String(ui::kDestructiveStyle));  // removes the whole line
    for (QPushButton *b : {plus, minus})
        ui::setStyleClass(b, style);
}

}  // namespace quorbit
