/*
 * Lists the last ready orders in a dialog, each row with a key that calls Kitchen::recall. The
 * rows are thrown away and built again at construction and whenever the Kitchen signals a change,
 * so a recalled order leaves the list through that signal and not through the key's handler. The
 * dialog keeps no copy of the orders.
 */
#include "preparo/readylist.h"
#include "kitchen/kitchen.h"
#include "preparo/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorbit::preparo {

ReadyList::ReadyList(Kitchen &kitchen, QWidget *parent) : QDialog(parent), m_kitchen(kitchen)
{
    setObjectName(QStringLiteral("frmUltimosProntos"));
    setWindowTitle(QStringLiteral("Últimos prontos"));
    useTerminalFont(this);
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Últimos pedidos prontos"), this);
    title->setProperty("papel", QStringLiteral("titulo"));
    v->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_lines = new QWidget(scroll);
    m_layout = new QVBoxLayout(m_lines);
    m_layout->setSpacing(6);
    scroll->setWidget(m_lines);
    v->addWidget(scroll, 1);
    auto *closeButton = new QPushButton(QStringLiteral("Fechar"), this);
    closeButton->setObjectName(QStringLiteral("btnFecharProntos"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setMinimumHeight(48);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(closeButton);
    resize(520, 640);
    connect(&m_kitchen, &Kitchen::changed, this, &ReadyList::rebuild);
    rebuild();
}

void ReadyList::rebuild()
{
    // Rows go at the next turn of the event loop: the tap on one of their
    // keys may be the reason for this rebuild.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // The new rows may carry the same names as the old ones, which live until the event
            // loop turns; clearing them lets a search by name find only the new row.
            for (QWidget *c : w->findChildren<QWidget *>())
                c->setObjectName(QString());
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    const QList<ReadyOrder> readyOrders = m_kitchen.lastReady(20);
    if (readyOrders.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("Nenhum pedido pronto ainda."), m_lines);
        empty->setObjectName(QStringLiteral("lblSemProntos"));
        m_layout->addWidget(empty);
    }
    for (const ReadyOrder &r : readyOrders) {
        auto *line = new QWidget(m_lines);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        // The counter that sold it, when the shop has more than one.
        const QString counter = m_kitchen.counterOf(r.key);
        // Keeps the object names apart if two counters have an order with the same number: order
        // 12 of caixa-2 gives btnRecuperar_12_caixa-2, and without a counter btnRecuperar_12.
        const QString suffix = counter.isEmpty() ? QString() : QStringLiteral("_") + counter;
        // The label is rich text, so the counter's name is escaped before it goes in.
        auto *textLine = new QLabel(QStringLiteral("<b style='font-size:22pt'>%1</b>%2&nbsp;&nbsp;pronto às %3")
                                        .arg(r.numero)
                                        .arg(counter.isEmpty() ? QString() : QStringLiteral("&nbsp;") + counter.toHtmlEscaped())
                                        .arg(r.readyAt.toString(QStringLiteral("HH:mm"))),
                                    line);
        textLine->setObjectName(QStringLiteral("lblPronto_%1").arg(r.numero) + suffix);
        auto *back = new QPushButton(QStringLiteral("Voltar ao preparo"), line);
        back->setObjectName(QStringLiteral("btnRecuperar_%1").arg(r.numero) + suffix);
        back->setFocusPolicy(Qt::NoFocus);
        back->setMinimumHeight(48);
        const QString keyName = r.key;
        connect(back, &QPushButton::clicked, this, [this, keyName] { m_kitchen.recall(keyName); });
        h->addWidget(textLine, 1);
        h->addWidget(back);
        m_layout->addWidget(line);
    }
    // Takes the spare height, so a few rows stay together at the top.
    m_layout->addStretch(1);
}

}  // namespace quorbit::preparo
