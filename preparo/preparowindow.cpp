/*
 * Shows the kitchen's open orders as cards and turns taps and keys into calls on the Kitchen. The
 * window keeps no order state of its own beyond the chosen key: an action goes to the Kitchen,
 * whose changed signal brings rebuild, which matches cards to orders by key and then calls
 * layoutCards to place them. m_order and m_cards hold the same cards, one by position and one by
 * key, and are refilled together. A one-second timer updates times, borders and notices between
 * changes without rebuilding.
 */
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
    // The window itself takes the keyboard. Its buttons are set to NoFocus below, so a tap on one
    // does not move the keys away from keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    useTerminalFont(this);
    // The rules select on object names and on the dynamic properties papel, idade, escolhido and
    // riscado, so a renamed object or property loses its look without any error. Qt does not apply
    // a property rule again by itself when the property changes later; the widget has to be
    // polished again. #frmUltimosProntos is the ready list, which gets this same sheet in
    // showReadyList.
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
    m_band = new QLabel(this);
    m_band->setObjectName(QStringLiteral("lblSaude"));
    m_band->setWordWrap(true);
    m_band->hide();
    v->addWidget(m_band);
    // Orders the PDV did not make after all, already being made: not to be handed over.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblAvisoRetirado"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    v->addWidget(m_notice);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(kGap, 8, kGap, 0);
    auto *title = new QLabel(QStringLiteral("Preparo"), this);
    title->setProperty("papel", QStringLiteral("titulo"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblContagem"));
    m_clockLabel = new QLabel(this);
    m_clockLabel->setObjectName(QStringLiteral("lblHora"));
    m_more = new QLabel(this);
    m_more->setObjectName(QStringLiteral("lblMaisPedidos"));
    m_more->hide();
    m_lastReadyButton = new QPushButton(QStringLiteral("Últimos prontos"), this);
    m_lastReadyButton->setObjectName(QStringLiteral("btnUltimosProntos"));
    m_undo = new QPushButton(QStringLiteral("Desfazer"), this);
    m_undo->setObjectName(QStringLiteral("btnDesfazerPronto"));
    for (QPushButton *b : {m_lastReadyButton, m_undo}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
    }
    bar->addWidget(title);
    bar->addSpacing(20);
    bar->addWidget(m_count);
    bar->addSpacing(20);
    bar->addWidget(m_more);
    bar->addStretch(1);
    bar->addWidget(m_clockLabel);
    bar->addSpacing(20);
    bar->addWidget(m_lastReadyButton);
    bar->addSpacing(kGap);
    bar->addWidget(m_undo);
    v->addLayout(bar);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("areaPedidos"));
    // The area also changes size when a band above it appears or goes while the window's own size
    // stays the same, so resizeEvent alone would miss it.
    m_area->installEventFilter(new ResizeWatch(this, [this] { layoutCards(); }));
    m_empty = new QLabel(m_area);
    m_empty->setObjectName(QStringLiteral("lblSemPedidos"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    v->addWidget(m_area, 1);

    connect(m_undo, &QPushButton::clicked, this, [this] { m_kitchen.undoLastReady(); });
    connect(m_lastReadyButton, &QPushButton::clicked, this, &PreparoWindow::showReadyList);
    connect(&m_kitchen, &Kitchen::changed, this, &PreparoWindow::rebuild);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &PreparoWindow::tick);
    m_clock->start();
    // The Kitchen may have read orders before this window was connected, so the first fill does
    // not wait for a signal.
    rebuild();
}

// Brings the cards in line with the Kitchen. The swap empties the map, cards whose key is still
// open are taken back from the old one, and what remains there belongs to orders that left.
// Reusing a card keeps its widget and its connections, which are made once, at creation. With
// cards A, B, C and orders B, C, D, the cards B and C move to positions 1 and 2, D is created and
// A is deleted.
void PreparoWindow::rebuild()
{
    const QList<KitchenCard> cards = m_kitchen.cards();
    QHash<QString, OrderCard *> older;
    older.swap(m_cards);
    m_order.clear();
    bool chosenExists = false;
    for (const KitchenCard &c : cards)
        chosenExists = chosenExists || c.order.key == m_chosen;
    // A choice whose order has left must not linger, or Enter would act on a key that is no longer
    // shown.
    if (!chosenExists)
        m_chosen.clear();
    for (int i = 0; i < cards.size(); ++i) {
        const KitchenCard &c = cards[i];
        OrderCard *card = older.take(c.order.key);
        if (!card) {
            card = new OrderCard(c, m_area);
            connect(card, &OrderCard::readyRequested, this, [this](const QString &keyName) { m_kitchen.markReady(keyName); });
            connect(card, &OrderCard::unitTapped, this,
                    [this](const QString &keyName, int order) { m_kitchen.toggleUnit(keyName, order); });
            connect(card, &OrderCard::firstPainted, this, &PreparoWindow::cardPainted);
        }
        card->setCard(c, i + 1, c.order.key == m_chosen);
        m_cards.insert(c.order.key, card);
        m_order.append(card);
    }
    // Cards that left go at the next turn of the event loop: the tap that
    // took one away is still being delivered to it.
    for (OrderCard *card : std::as_const(older)) {
        card->hide();
        // Without its name, a search by object name cannot find a card that is on its way out.
        card->setObjectName(QString());
        card->deleteLater();
    }

    const QString health = m_kitchen.health();
    m_band->setText(health);
    m_band->setVisible(!health.isEmpty());
    m_count->setText(cards.size() == 1 ? QStringLiteral("1 pedido") : QStringLiteral("%1 pedidos").arg(cards.size()));
    if (cards.isEmpty()) {
        const QString waiting = m_kitchen.waiting();
        // A reading problem comes before the waiting text, so an empty screen is not taken for a
        // kitchen with nothing to do.
        m_empty->setText(!health.isEmpty()  ? QStringLiteral("Nenhum pedido lido: %1.").arg(m_kitchen.unreadableText())
                         : !waiting.isEmpty() ? waiting
                                              : QStringLiteral("Nenhum pedido em preparo."));
    }
    showNotices();
    m_empty->setVisible(cards.isEmpty());
    m_undo->setEnabled(!m_kitchen.lastReady(1).isEmpty());
    m_clockLabel->setText(m_kitchen.now().toString(QStringLiteral("HH:mm")));
    layoutCards();
}

// Places the cards oldest first, each in the shortest column, the leftmost on a tie. An area 1280
// wide gives (1280 - 12) / 312 = 4 columns of (1280 - 60) / 4 = 305, with the second column
// starting at 12 + 317 = 329. The lower limits of one column and 100 pixels keep the division
// valid and the cards from vanishing in a tiny area.
void PreparoWindow::layoutCards()
{
    const int areaWidth = m_area->width();
    const int areaHeight = m_area->height();
    m_empty->setGeometry(0, 0, areaWidth, areaHeight);
    const int columns = std::max(1, (areaWidth - kGap) / (kColumnWidth + kGap));
    const int w = std::max(100, (areaWidth - kGap * (columns + 1)) / columns);
    QList<int> columnTop(columns, kGap);
    int outside = 0;
    for (OrderCard *card : m_order) {
        // Once one card does not fit, the newer ones are hidden too, even a short one that would
        // fit, so no newer order shows while an older one waits.
        if (outside > 0) {
            card->hide();
            ++outside;
            continue;
        }
        const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
        const int column = int(std::min_element(columnTop.begin(), columnTop.end()) - columnTop.begin());
        // A column still at kGap is empty and takes its card whatever the height, so a card taller
        // than the area is shown cut off rather than never.
        if (columnTop[column] > kGap && columnTop[column] + h > areaHeight) {
            // No column has room: this order and the newer ones wait off screen.
            card->hide();
            ++outside;
            continue;
        }
        card->setGeometry(kGap + column * (w + kGap), columnTop[column], w, h);
        card->show();
        columnTop[column] += h + kGap;
    }
    m_more->setText(outside == 1 ? QStringLiteral("+1 pedido fora da tela.")
                              : QStringLiteral("+%1 pedidos fora da tela.").arg(outside));
    m_more->setVisible(outside > 0);
}

void PreparoWindow::tick()
{
    const QDateTime now = m_kitchen.now();
    // The time and border of each card; the rest changes only with the state.
    const QList<KitchenCard> cards = m_kitchen.cards();
    for (const KitchenCard &c : cards)
        if (OrderCard *card = m_cards.value(c.order.key))
            card->tick(c.seconds, c.ageing);
    m_clockLabel->setText(now.toString(QStringLiteral("HH:mm")));
    showNotices();
}

void PreparoWindow::showNotices()
{
    const QString text = m_kitchen.notices().join(QLatin1Char('\n'));
    if (m_notice->text() != text)
        m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

// Takes a position counted from 1 and ignores one without a card. Choosing the same card again
// drops the choice. Cards off screen count too, since m_order holds them all.
void PreparoWindow::choose(int pos)
{
    if (pos < 1 || pos > m_order.size())
        return;
    const QString keyName = m_order[pos - 1]->key();
    m_chosen = m_chosen == keyName ? QString() : keyName;
    rebuild();
}

void PreparoWindow::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Key_0 to Key_9 are consecutive, so Key_3 gives 3, while 0 stands for the tenth card.
        choose(k == Qt::Key_0 ? 10 : k - Qt::Key_0);
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // A copy of the key, so that clearing m_chosen does not empty it. The choice is cleared
        // before the call, so that a rebuild it sets off does not see the old one.
        const QString keyName = !m_chosen.isEmpty() ? m_chosen : m_order.isEmpty() ? QString() : m_order.first()->key();
        if (!keyName.isEmpty()) {
            m_chosen.clear();
            m_kitchen.markReady(keyName);
        }
        return;
    }
    if (k == Qt::Key_Backspace) {
        m_kitchen.undoLastReady();
        return;
    }
    if (k == Qt::Key_Escape && !m_chosen.isEmpty()) {
        m_chosen.clear();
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
    // The dialog deletes itself on closing and the QPointer then turns null, so the next tap
    // builds a new one. While it is open, a tap refreshes it and brings it to the front.
    if (!m_readyList) {
        m_readyList = new ReadyList(m_kitchen, this);
        m_readyList->setAttribute(Qt::WA_DeleteOnClose);
        m_readyList->setStyleSheet(styleSheet());
    }
    m_readyList->rebuild();
    m_readyList->show();
    m_readyList->raise();
}

}  // namespace quorbit::preparo
