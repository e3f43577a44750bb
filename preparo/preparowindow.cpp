#include "preparo/preparowindow.h"
#include "kitchen/kitchen.h"
#include "preparo/look.h"
#include "preparo/ordercard.h"
#include "preparo/readylist.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quorbit::preparo {

namespace {

constexpr int kGap = 12;
constexpr int kColumnWidth = 300;  // the narrowest column a card reads well in

// Calls back when the card area changes size.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QObject *parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            m_f();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

}  // namespace

PreparoWindow::PreparoWindow(Kitchen &kitchen, QWidget *parent) : QWidget(parent), m_kitchen(kitchen)
{
    setObjectName(QStringLiteral("TfrmPreparo"));
    setWindowTitle(QStringLiteral("Quorbit - Preparo"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    useTerminalFont(this);
    setStyleSheet(terminalFontRule() + QStringLiteral(
        "#TfrmPreparo, #frmUltimosProntos { background: #17181d; }"
        "QLabel { color: #f2f2f2; font-size: 15pt; }"
        "QFrame[papel=\"cartao\"] { border: 5px solid #4f8a5b; border-radius: 10px; background: #272a33; }"
        "QFrame[papel=\"cartao\"][idade=\"alerta\"] { border-color: #f2a516; }"
        "QFrame[papel=\"cartao\"][idade=\"atraso\"] { border-color: #e5383b; }"
        "QFrame[papel=\"cartao\"][escolhido=\"true\"] { border-width: 8px; background: #3b4157; }"
        "QWidget[papel=\"cabecalho\"] { background: #4f8a5b; border-top-left-radius: 6px; border-top-right-radius: 6px; }"
        "QWidget[papel=\"cabecalho\"][idade=\"alerta\"] { background: #f2a516; }"
        "QWidget[papel=\"cabecalho\"][idade=\"atraso\"] { background: #e5383b; }"
        "QLabel[papel=\"numero\"] { font-size: 34pt; font-weight: bold; color: #101114; }"
        "QLabel[papel=\"posicao\"] { font-size: 13pt; font-weight: bold; color: #f2f2f2; background: #101114;"
        " border-radius: 13px; min-width: 26px; max-width: 26px; min-height: 26px; max-height: 26px; }"
        "QLabel[papel=\"tempo\"] { font-size: 18pt; font-weight: bold; color: #101114; }"
        "QLabel[papel=\"cliente\"] { font-size: 14pt; color: #101114; }"
        "QLabel[papel=\"caixa\"] { font-size: 10pt; color: #23252b; padding-bottom: 6px; }"
        "QLabel[papel=\"item\"] { font-size: 16pt; }"
        "QLabel[papel=\"itemSimples\"] { font-size: 12pt; color: #c9c9c9; }"
        "QLabel[riscado=\"true\"] { color: #7d7f87; }"
        "QLabel[papel=\"separador\"] { font-size: 10pt; color: #9a9ca3; border-top: 1px solid #4a4d57;"
        " padding-top: 4px; }"
        "QLabel[papel=\"titulo\"] { font-size: 20pt; font-weight: bold; }"
        "#lblSaude { background: #b3261e; color: white; font-size: 16pt; font-weight: bold; padding: 10px; }"
        "#lblAvisoRetirado { background: #f2a516; color: #101114; font-size: 18pt; font-weight: bold; padding: 10px; }"
        "#lblSemPedidos { font-size: 22pt; color: #9a9ca3; }"
        "#lblMaisPedidos { font-size: 16pt; color: #f2a516; font-weight: bold; }"
        "QPushButton { font-size: 15pt; font-weight: bold; color: #101114; background: #e8e8e8; border: none;"
        " border-radius: 8px; padding: 6px 16px; }"
        "QPushButton:pressed { background: #bdbdbd; }"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_banda = new QLabel(this);
    m_banda->setObjectName(QStringLiteral("lblSaude"));
    m_banda->setWordWrap(true);
    m_banda->hide();
    v->addWidget(m_banda);
    // Orders the PDV did not make after all, already being made: not to be handed over.
    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("lblAvisoRetirado"));
    m_aviso->setWordWrap(true);
    m_aviso->hide();
    v->addWidget(m_aviso);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(kGap, 8, kGap, 0);
    auto *titulo = new QLabel(QStringLiteral("Preparo"), this);
    titulo->setProperty("papel", QStringLiteral("titulo"));
    m_contagem = new QLabel(this);
    m_contagem->setObjectName(QStringLiteral("lblContagem"));
    m_hora = new QLabel(this);
    m_hora->setObjectName(QStringLiteral("lblHora"));
    m_mais = new QLabel(this);
    m_mais->setObjectName(QStringLiteral("lblMaisPedidos"));
    m_mais->hide();
    m_ultimos = new QPushButton(QStringLiteral("Últimos prontos"), this);
    m_ultimos->setObjectName(QStringLiteral("btnUltimosProntos"));
    m_desfazer = new QPushButton(QStringLiteral("Desfazer"), this);
    m_desfazer->setObjectName(QStringLiteral("btnDesfazerPronto"));
    for (QPushButton *b : {m_ultimos, m_desfazer}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
    }
    barra->addWidget(titulo);
    barra->addSpacing(20);
    barra->addWidget(m_contagem);
    barra->addSpacing(20);
    barra->addWidget(m_mais);
    barra->addStretch(1);
    barra->addWidget(m_hora);
    barra->addSpacing(20);
    barra->addWidget(m_ultimos);
    barra->addWidget(m_desfazer);
    v->addLayout(barra);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("areaPedidos"));
    m_area->installEventFilter(new ResizeWatch(this, [this] { layoutCards(); }));
    m_vazio = new QLabel(m_area);
    m_vazio->setObjectName(QStringLiteral("lblSemPedidos"));
    m_vazio->setAlignment(Qt::AlignCenter);
    m_vazio->setWordWrap(true);
    v->addWidget(m_area, 1);

    connect(m_desfazer, &QPushButton::clicked, this, [this] { m_kitchen.undoLastReady(); });
    connect(m_ultimos, &QPushButton::clicked, this, &PreparoWindow::showReadyList);
    connect(&m_kitchen, &Kitchen::changed, this, &PreparoWindow::rebuild);

    m_relogio = new QTimer(this);
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &PreparoWindow::tick);
    m_relogio->start();
    rebuild();
}

void PreparoWindow::rebuild()
{
    const QList<KitchenCard> cards = m_kitchen.cards();
    QHash<QString, OrderCard *> older;
    older.swap(m_cards);
    m_ordem.clear();
    bool escolhidoExiste = false;
    for (const KitchenCard &c : cards)
        escolhidoExiste = escolhidoExiste || c.pedido.chave == m_escolhido;
    if (!escolhidoExiste)
        m_escolhido.clear();
    for (int i = 0; i < cards.size(); ++i) {
        const KitchenCard &c = cards[i];
        OrderCard *card = older.take(c.pedido.chave);
        if (!card) {
            card = new OrderCard(c, m_area);
            connect(card, &OrderCard::readyRequested, this, [this](const QString &keyName) { m_kitchen.markReady(keyName); });
            connect(card, &OrderCard::unitTapped, this,
                    [this](const QString &keyName, int order) { m_kitchen.toggleUnit(keyName, order); });
            connect(card, &OrderCard::firstPainted, this, &PreparoWindow::cardPainted);
        }
        card->setCard(c, i + 1, c.pedido.chave == m_escolhido);
        m_cards.insert(c.pedido.chave, card);
        m_ordem.append(card);
    }
    // Cards that left go at the next turn of the event loop: the tap that
    // took one away is still being delivered to it.
    for (OrderCard *card : std::as_const(older)) {
        card->hide();
        card->setObjectName(QString());
        card->deleteLater();
    }

    const QString health = m_kitchen.health();
    m_banda->setText(health);
    m_banda->setVisible(!health.isEmpty());
    m_contagem->setText(cards.size() == 1 ? QStringLiteral("1 pedido") : QStringLiteral("%1 pedidos").arg(cards.size()));
    if (cards.isEmpty()) {
        const QString waiting = m_kitchen.waiting();
        m_vazio->setText(!health.isEmpty()  ? QStringLiteral("Nenhum pedido lido: %1.").arg(m_kitchen.unreadableText())
                         : !waiting.isEmpty() ? waiting
                                              : QStringLiteral("Nenhum pedido em preparo."));
    }
    showNotices();
    m_vazio->setVisible(cards.isEmpty());
    m_desfazer->setEnabled(!m_kitchen.lastReady(1).isEmpty());
    m_hora->setText(m_kitchen.now().toString(QStringLiteral("HH:mm")));
    layoutCards();
}

void PreparoWindow::layoutCards()
{
    const int largura = m_area->width();
    const int altura = m_area->height();
    m_vazio->setGeometry(0, 0, largura, altura);
    const int colunas = std::max(1, (largura - kGap) / (kColumnWidth + kGap));
    const int w = std::max(100, (largura - kGap * (colunas + 1)) / colunas);
    QList<int> topo(colunas, kGap);
    int fora = 0;
    for (OrderCard *card : m_ordem) {
        if (fora > 0) {
            card->hide();
            ++fora;
            continue;
        }
        const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
        const int col = int(std::min_element(topo.begin(), topo.end()) - topo.begin());
        if (topo[col] > kGap && topo[col] + h > altura) {
            // No column has room: this order and the newer ones wait off screen.
            card->hide();
            ++fora;
            continue;
        }
        card->setGeometry(kGap + col * (w + kGap), topo[col], w, h);
        card->show();
        topo[col] += h + kGap;
    }
    m_mais->setText(fora == 1 ? QStringLiteral("+1 pedido fora da tela.")
                              : QStringLiteral("+%1 pedidos fora da tela.").arg(fora));
    m_mais->setVisible(fora > 0);
}

void PreparoWindow::tick()
{
    const QDateTime now = m_kitchen.now();
    // The time and border of each card; the rest changes only with the state.
    const QList<KitchenCard> cards = m_kitchen.cards();
    for (const KitchenCard &c : cards)
        if (OrderCard *card = m_cards.value(c.pedido.chave))
            card->tick(c.segundos, c.idade);
    m_hora->setText(now.toString(QStringLiteral("HH:mm")));
    showNotices();
}

void PreparoWindow::showNotices()
{
    const QString text = m_kitchen.notices().join(QLatin1Char('\n'));
    if (m_aviso->text() != text)
        m_aviso->setText(text);
    m_aviso->setVisible(!text.isEmpty());
}

void PreparoWindow::choose(int pos)
{
    if (pos < 1 || pos > m_ordem.size())
        return;
    const QString keyName = m_ordem[pos - 1]->chave();
    m_escolhido = m_escolhido == keyName ? QString() : keyName;
    rebuild();
}

void PreparoWindow::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        choose(k == Qt::Key_0 ? 10 : k - Qt::Key_0);
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        const QString keyName = !m_escolhido.isEmpty() ? m_escolhido : m_ordem.isEmpty() ? QString() : m_ordem.first()->chave();
        if (!keyName.isEmpty()) {
            m_escolhido.clear();
            m_kitchen.markReady(keyName);
        }
        return;
    }
    if (k == Qt::Key_Backspace) {
        m_kitchen.undoLastReady();
        return;
    }
    if (k == Qt::Key_Escape && !m_escolhido.isEmpty()) {
        m_escolhido.clear();
        rebuild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PreparoWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutCards();
}

void PreparoWindow::showReadyList()
{
    if (!m_lista) {
        m_lista = new ReadyList(m_kitchen, this);
        m_lista->setAttribute(Qt::WA_DeleteOnClose);
        m_lista->setStyleSheet(styleSheet());
    }
    m_lista->rebuild();
    m_lista->show();
    m_lista->raise();
}

}  // namespace quorbit::preparo
