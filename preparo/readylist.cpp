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
    auto *titulo = new QLabel(QStringLiteral("Últimos pedidos prontos"), this);
    titulo->setProperty("papel", QStringLiteral("titulo"));
    v->addWidget(titulo);
    auto *rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    m_linhas = new QWidget(rolagem);
    m_layout = new QVBoxLayout(m_linhas);
    m_layout->setSpacing(6);
    rolagem->setWidget(m_linhas);
    v->addWidget(rolagem, 1);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("btnFecharProntos"));
    fechar->setFocusPolicy(Qt::NoFocus);
    fechar->setMinimumHeight(48);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(fechar);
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
            for (QWidget *c : w->findChildren<QWidget *>())
                c->setObjectName(QString());
            w->setObjectName(QString());
            w->deleteLater();
        }
        delete item;
    }
    const QList<ReadyOrder> prontos = m_kitchen.lastReady(20);
    if (prontos.isEmpty()) {
        auto *vazio = new QLabel(QStringLiteral("Nenhum pedido pronto ainda."), m_linhas);
        vazio->setObjectName(QStringLiteral("lblSemProntos"));
        m_layout->addWidget(vazio);
    }
    for (const ReadyOrder &r : prontos) {
        auto *line = new QWidget(m_linhas);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        // The counter that sold it, when the shop has more than one.
        const QString caixa = m_kitchen.counterOf(r.chave);
        const QString suffix = caixa.isEmpty() ? QString() : QStringLiteral("_") + caixa;
        auto *textLine = new QLabel(QStringLiteral("<b style='font-size:22pt'>%1</b>%2&nbsp;&nbsp;pronto às %3")
                                        .arg(r.numero)
                                        .arg(caixa.isEmpty() ? QString() : QStringLiteral("&nbsp;") + caixa.toHtmlEscaped())
                                        .arg(r.prontoEm.toString(QStringLiteral("HH:mm"))),
                                    line);
        textLine->setObjectName(QStringLiteral("lblPronto_%1").arg(r.numero) + suffix);
        auto *back = new QPushButton(QStringLiteral("Voltar ao preparo"), line);
        back->setObjectName(QStringLiteral("btnRecuperar_%1").arg(r.numero) + suffix);
        back->setFocusPolicy(Qt::NoFocus);
        back->setMinimumHeight(48);
        const QString keyName = r.chave;
        connect(back, &QPushButton::clicked, this, [this, keyName] { m_kitchen.recall(keyName); });
        h->addWidget(textLine, 1);
        h->addWidget(back);
        m_layout->addWidget(line);
    }
    m_layout->addStretch(1);
}

}  // namespace quorbit::preparo
