/*
 * Builds a row of the order list whose controls carry the line's position in their object names.
 * render writes those names along with the drink and the quantity; a tap reads the name of the
 * touched control and passes it to the order, which works out the line from it. The name prefixes
 * are thus part of the contract with the order, and a row must be rendered before it is tapped.
 */
#include "ui/orderrow.h"
#include "ui/dialogbase.h"
#include "ui/style.h"

#include "terminal/terminal.h"
#include "order/order.h"
#include "order/panelview.h"

#include <QHBoxLayout>
#include <QPushButton>

using ui::button;
using ui::label;

OrderRow::OrderRow(Terminal &term, const QString &style, QWidget *parent) : ui::ClickableFrame(parent), t(term)
{
    auto *frame = this;
    frame->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
    frame->setFixedHeight(70);
    auto *h = new QHBoxLayout(frame);
    h->setContentsMargins(6, 10, 6, 10);
    h->setSpacing(6);
    x = button(frame, QString(), QStringLiteral("X"), 16, QLatin1String(ui::kDestructiveStyle), QSize(50, 50));
    x->setMaximumWidth(50);
    name = label(frame, QString(), QString(), 14);
    name->setWordWrap(true);
    // Without this the label would be the target of the tap instead of the frame, whose click
    // opens the line.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::paintText(name, ui::themeColours(t.TemaAtual()).accentText);
    plus = button(frame, QString(), QStringLiteral("+"), 20, style, QSize(46, 50));
    plus->setMaximumWidth(46);
    qty = label(frame, QString(), QString(), 18);
    qty->setAlignment(Qt::AlignCenter);
    qty->setMinimumWidth(36);
    qty->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::paintText(qty, ui::themeColours(t.TemaAtual()).accentText);
    minus = button(frame, QString(), QStringLiteral("-"), 20, style, QSize(46, 50));
    minus->setMaximumWidth(46);
    h->addWidget(x);
    // Together with the layout's spacing of 6 this makes the gap after X exactly kDestructiveGap.
    h->addSpacing(ui::kDestructiveGap - 6);
    h->addWidget(name, 1);
    h->addWidget(plus);
    h->addWidget(qty);
    h->addWidget(minus);
    // The logic finds the line from the name the tapped control has now.
    connect(frame, &ui::ClickableFrame::clicked, this, [this, frame] {
        // The name is copied before the call, since a render during it may rename the row.
        const QString n = frame->objectName();
        t.guarded([this, n] { t.order().CarregarBatido(n); });
    });
    connect(x, &QPushButton::clicked, this, [this] {
        // Each key sends its own name, not the frame's: on position 2 this is "btnremovebatido_2".
        const QString n = x->objectName();
        t.guarded([this, n] { t.order().btnPedidoRemoveTudo(n); });
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        const QString n = plus->objectName();
        t.guarded([this, n] { t.order().btnPedidoAumentaqtd(n); });
    });
    connect(minus, &QPushButton::clicked, this, [this] {
        const QString n = minus->objectName();
        t.guarded([this, n] { t.order().btnPedidoDiminuiqtd(n); });
    });
}

void OrderRow::render(const OrderRowView &rv, const QString &style)
{
    const QString p = QString::number(rv.position);
    // A new row has no name yet, so its first render always gets in here. Later ones do so only
    // when the row moves to another position, and then the frame and its keys are renamed
    // together.
    if (objectName() != QStringLiteral("PanelBatido_") + p) {
        setObjectName(QStringLiteral("PanelBatido_") + p);
        x->setObjectName(QStringLiteral("btnremovebatido_") + p);
        plus->setObjectName(QStringLiteral("btnsomabatido_") + p);
        minus->setObjectName(QStringLiteral("btndimibatido_") + p);
    }
    name->setText(rv.name);
    qty->setText(QString::number(rv.quantity));
    ui::setStyleClass(x, QLatin1String(ui::kDestructiveStyle));  // removes the whole line
    // Applied again on each render, because the caller may pass another style than the one the row
    // was built with.
    for (QPushButton *b : {plus, minus})
        ui::setStyleClass(b, style);
}
