#include "ui/checkout/pendingsalespage.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include "checkout/checkout.h"
#include "core/context.h"
#include "pdv/exchange.h"
#include "terminal/terminal.h"
#include "till/till.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorbit {

PendingSalesPage::PendingSalesPage(Context &context, Checkout &checkout, Exchange &exchange, QWidget *parent)
    : ui::SidePage(parent), m_context(context), m_checkout(checkout), m_exchange(exchange)
{
    setObjectName(QStringLiteral("tabVendasPendentes"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    auto *top = new QHBoxLayout;
    auto *title = ui::label(this, QStringLiteral("lblVendasPendentes"), QStringLiteral("Vendas pendentes"), 20);
    auto *back = ui::key(this, QStringLiteral("btnVoltarPendentes"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("QuorbitButton1"), QSize(150, 58)));
    top->addWidget(title, 1);
    top->addWidget(back);
    root->addLayout(top);

    auto *help = ui::label(this, QStringLiteral("lblVendasPendentesAjuda"),
                           QStringLiteral("Vendas e operações de caixa enviadas ao PDV que nunca tiveram resposta. "
                                          "Confira cada uma no PDV antes de decidir."),
                           13, false);
    help->setWordWrap(true);
    root->addWidget(help);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pVendasPendentesLista"));
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    root->addWidget(ui::scrollBox(this, QStringLiteral("sbVendasPendentes"), content), 1);

    m_empty = ui::label(this, QStringLiteral("lblSemVendasPendentes"), QStringLiteral("Nenhuma venda pendente."), 16);
    m_empty->setAlignment(Qt::AlignCenter);
    root->addWidget(m_empty);
    m_damaged = ui::label(this, QStringLiteral("lblPendentesDanificados"), QString(), 13, false);
    m_damaged->setWordWrap(true);
    m_damaged->setStyleSheet(QStringLiteral("#lblPendentesDanificados { color: #FFD166; }"));
    root->addWidget(m_damaged);

    connect(back, &QPushButton::clicked, this, &PendingSalesPage::backRequested);
    // A late answer read while the page is open settles its sale: the row goes.
    connect(&m_exchange, &Exchange::lateSaleAnswered, this, [this] {
        if (isVisible())
            refresh();
    });
    connect(&m_exchange, &Exchange::lateCashAnswered, this, [this] {
        if (isVisible())
            refresh();
    });
}

QSize PendingSalesPage::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool PendingSalesPage::open()
{
    refresh();
    return true;
}

void PendingSalesPage::refresh()
{
    // A row's own key may be what asked for this: the old rows leave the
    // page now and are deleted once the tap is over.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QList<PendingSale> sales = m_checkout.pendingSales();
    for (int n = 0; n < sales.size(); ++n) {
        const PendingSale &v = sales[n];
        auto *row = ui::card(nullptr, QStringLiteral("pPendente_%1").arg(n));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *head = ui::label(row, QStringLiteral("lblPendente_%1").arg(n),
                               v.titulo + QStringLiteral("   ")
                                   + v.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                   + (v.totalKnown ? QStringLiteral("   R$ ") + FormatMoney(v.total) : QString()),
                               16);
        auto *lines = ui::label(row, QStringLiteral("lblPendenteItens_%1").arg(n), v.linhas.join(QLatin1Char('\n')), 13,
                                false);
        lines->setWordWrap(true);
        texts->addWidget(head);
        texts->addWidget(lines);
        h->addLayout(texts, 1);
        auto *wasMade = ui::key(row, QStringLiteral("btnPendenteRealizada_%1").arg(n), QStringLiteral("Realizada"),
                              ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(150, 58)));
        auto *naoFeita = ui::key(row, QStringLiteral("btnPendenteNaoRealizada_%1").arg(n), QStringLiteral("Não realizada"),
                                 ui::pageKey(16, QLatin1String(ui::kDestructiveStyle), QSize(170, 58)));
        h->addWidget(wasMade);
        h->addWidget(naoFeita);
        const int id = v.id;
        connect(wasMade, &QPushButton::clicked, this, [this, id] { decide(id, true); });
        connect(naoFeita, &QPushButton::clicked, this, [this, id] { decide(id, false); });
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    m_empty->setVisible(sales.isEmpty());
    const QStringList damagedFiles = m_checkout.damagedPendingFiles();
    m_damaged->setText(damagedFiles.isEmpty()
                           ? QString()
                           : QStringLiteral("Registros de venda danificados, separados para conferência na pasta de "
                                            "dados: ")
                               + damagedFiles.join(QStringLiteral(", ")));
    m_damaged->setVisible(!damagedFiles.isEmpty());
}

void PendingSalesPage::decide(int id, bool made)
{
    m_context.guarded([this, id, made] { m_checkout.decidePendingSale(id, made); });
    refresh();
}

void registerCheckoutPages(ui::SidePages &pages, Terminal &terminal)
{
    ui::SidePages::Page page{QStringLiteral("tabVendasPendentes"), QStringLiteral("btnVendasPendentes"),
                             QStringLiteral("Vendas pendentes"),
                             [&terminal] { return new PendingSalesPage(terminal, terminal.checkout(), terminal.exchange()); },
                             [&terminal] { return terminal.till().authorizePendingSales(); }};
    page.early = true;
    pages.add(std::move(page));
}

}  // namespace quorbit
