#include "ui/till/functionspage.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/sidepages.h"
#include "ui/kit/widgets.h"

#include "checkout/checkout.h"
#include "core/context.h"
#include "terminal/hubview.h"
#include "terminal/mainkeys.h"
#include "customers/customers.h"
#include "till/backup.h"
#include "till/till.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorbit {

using ui::card;
using ui::label;

namespace {

// A key of the page with what a tap on it does; a key without a name starts
// the row of the destructive keys.
struct FunctionKey {
    // The name becomes the button's object name, by which the constructor later finds
    // "btnFecharOperacoes".
    QString name, caption;
    std::function<void()> action;
    bool destructive = false;  // ends the sale, the operator's session or the till
};

}  // namespace

FunctionsPage::FunctionsPage(Context &context, Checkout &checkout, Customers &customers, Till &till, MainKeys &keys,
                             HubView &hub, const ui::SidePages *pages, QWidget *parent)
    : QWidget(parent),
      m_context(context),
      m_checkout(checkout),
      m_customers(customers),
      m_till(till),
      m_keys(keys),
      m_hub(hub)
{
    auto *page = this;
    page->setObjectName(QStringLiteral("tabMenu"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    auto *sections = new QHBoxLayout;
    sections->setSpacing(12);
    auto section = [&](const QString &title, const QString &lbl, const QString &rect,
                       const QList<FunctionKey> &buttons) {
        auto *c = card(page, QString());
        auto *cv = new QVBoxLayout(c);
        cv->setContentsMargins(18, 14, 18, 18);
        cv->setSpacing(10);
        cv->addWidget(label(c, lbl, title, 20));
        auto *underline = new QFrame(c);
        underline->setObjectName(rect);
        underline->setFixedHeight(3);
        cv->addWidget(underline);
        // Keys stand at least the destructive distance apart. The keys that
        // end something share one row below the others, however many are
        // shown, so that the section stays within a 768-pixel screen.
        auto *g = new QGridLayout;
        g->setSpacing(ui::kDestructiveGap + 4);
        QHBoxLayout *endRow = nullptr;
        int i = 0;
        for (const FunctionKey &k : buttons) {
            if (k.name.isEmpty()) {
                endRow = new QHBoxLayout;
                endRow->setSpacing(ui::kDestructiveGap + 4);
                g->addLayout(endRow, (i + 1) / 2, 0, 1, 2);
                continue;
            }
            // Three keys of the last row fit beside the order panel at 1280
            // by 800: their captions, not a fixed width, set how narrow they get.
            auto *b = ui::key(c, k.name, k.caption,
                              k.destructive ? ui::pageKey(17, QLatin1String(ui::kDestructiveStyle), QSize(96, 64))
                                            : ui::pageKey(17, QStringLiteral("QuorbitButton1"), QSize(120, 64)));
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            connect(b, &QPushButton::clicked, this, [this, fn = k.action] { m_context.guarded(fn); });
            if (endRow) {
                endRow->addWidget(b, 1);
            } else {
                g->addWidget(b, i / 2, i % 2);
                ++i;
            }
        }
        g->setColumnStretch(0, 1);
        g->setColumnStretch(1, 1);
        cv->addLayout(g, 1);
        sections->addWidget(c, 1);
    };
    section(QString::fromUtf8("Funções Cupom"), QStringLiteral("Label22"), QStringLiteral("Rectangle2"),
            {{QStringLiteral("btnDarDescontoNota"), QStringLiteral("Desconto"),
              [this] { m_checkout.btnDarDescontoNotaClick(); }},
             {QStringLiteral("btnAcresDescontoNota"), QStringLiteral("Acrescimo"),
              [this] { m_checkout.btnAcresDescontoNotaClick(); }},
             {QStringLiteral("btnIdentificarCliente"), QStringLiteral("Identificar Cliente"),
              [this] { m_customers.IdentificarCliente(); }}});
    // The pages the features registered open from keys after "Estoque".
    QList<FunctionKey> tillKeys{
        {QStringLiteral("btnAbrirGaveta"), QStringLiteral("Abrir Gaveta"), [this] { m_till.btnAbrirGavetaClick(); }},
        {QStringLiteral("btnopemcaixa"), QStringLiteral("Sangria / Suprimento"), [this] { m_till.btnopemcaixaClick(); }},
        {QStringLiteral("bnEstoque"), QStringLiteral("Estoque"), [this] { m_till.bnEstoqueClick(); }}};
    if (pages)
        for (const ui::SidePages::Page &p : pages->pages())
            tillKeys.append({p.key, p.caption, [this, name = p.name] { Q_EMIT pageRequested(name); }});
    tillKeys.append({QStringLiteral("btnCopiaSeguranca"), QString::fromUtf8("Cópia de Segurança"),
                     [this] { m_till.backup().start(); }});
    // The keys that end something, in a row of their own.
    tillKeys.append({QString(), QString(), {}});
    tillKeys.append({QStringLiteral("btnCancelarUltimoCupom"), QStringLiteral("Cancelar Cupom"),
                     [this] { m_till.btnCancelarUltimoCupomClick(); }, true});
    tillKeys.append({QStringLiteral("btnFecharCaixa"), QStringLiteral("Fechar Caixa"),
                     [this] { m_till.btnFecharCaixaClick(); }, true});
    tillKeys.append({QStringLiteral("btnFecharOperacoes"), QStringLiteral("Fechar Operador"),
                     [this] { m_till.btnFecharOperacoesClick(); }, true});
    section(QString::fromUtf8("Funções Caixa"), QStringLiteral("Label23"), QStringLiteral("Rectangle3"), tillKeys);
    v->addLayout(sections, 1);
    // The central server, where one is configured: connected or not, events
    // waiting and the age of the oldest.
    lblCentral = label(page, QStringLiteral("lblCentral"), QString(), 14);
    lblCentral->setWordWrap(true);
    v->addWidget(lblCentral);
    auto refreshCentral = [this] {
        const QString text = m_hub.hubStatusText();
        lblCentral->setText(text);
        lblCentral->setVisible(!text.isEmpty());
    };
    refreshCentral();
    m_hub.onHubStateChanged(lblCentral, refreshCentral);
    // Sales crossing the network in clear: said where the supervisor looks.
    lblCentralSemTls = label(page, QStringLiteral("lblCentralSemTls"), m_hub.hubTlsWarning(), 14, true);
    lblCentralSemTls->setWordWrap(true);
    lblCentralSemTls->setStyleSheet(QStringLiteral("#lblCentralSemTls { color: #FFD166; }"));
    lblCentralSemTls->setVisible(!lblCentralSemTls->text().isEmpty());
    v->addWidget(lblCentralSemTls);
    auto *bottom = new QHBoxLayout;
    auto *sair = ui::key(page, QStringLiteral("btnSair"), QStringLiteral("SAIR"),
                         ui::pageKey(18, QStringLiteral("Quorbit_Btn_Light1"), QSize(200, 64)));
    v->addSpacing(ui::kDestructiveGap - 12 + 4);
    auto *back = ui::key(page, QStringLiteral("btnMenuVoltar"), QStringLiteral("Voltar"),
                           ui::pageKey(18, QStringLiteral("QuorbitButton1"), QSize(200, 64)));
    bottom->addWidget(sair);
    bottom->addStretch(1);
    bottom->addWidget(back);
    v->addLayout(bottom);
    connect(sair, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_till.btnSairClick(); }); });
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_keys.btnMenuVoltarClick(); }); });

    btnFecharOperacoes = page->findChild<QPushButton *>(QStringLiteral("btnFecharOperacoes"));
    btnFecharOperacoes->setVisible(false);

    // A backup under way: its key waits until the copy ends (the screen and
    // the sale go on meanwhile).
    auto *copia = page->findChild<QPushButton *>(QStringLiteral("btnCopiaSeguranca"));
    auto showBackup = [copia](bool running) {
        copia->setEnabled(!running);
        copia->setText(running ? QStringLiteral("Copiando...") : QString::fromUtf8("Cópia de Segurança"));
    };
    showBackup(m_till.backup().running());
    connect(&m_till.backup(), &backup::MenuBackup::runningChanged, copia, showBackup);
}

void FunctionsPage::setFecharOperacoesVisible(bool visible)
{
    // A hidden key takes no room in its row, so the remaining destructive keys share the width.
    btnFecharOperacoes->setVisible(visible);
}

}  // namespace quorbit
