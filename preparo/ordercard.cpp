/*
 * Builds and updates the card of one order. The constructor lays out the header, one empty label
 * per unit and the ready button; setCard() then fills in the unit texts, the position and the
 * crossed-off state, while tick() changes only the time and the ageing. Taps change nothing here:
 * they leave as signals carrying the order's key, and what the card shows changes when a new
 * KitchenCard comes in. Colours follow dynamic properties, so a changed property needs the widget
 * polished again before the style sheet takes notice.
 */
#include "preparo/ordercard.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorbit::preparo {

// Counts as a tap only when the left button is released inside the label, so pressing and sliding
// off cancels it.
void TapLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
}

// Keeps the same release rule as TapLabel, for a header that holds other widgets.
void TapArea::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
}

namespace {

// The unit labels show rich text, so a "<" or "&" in a product name would otherwise be read as
// markup.
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// The unit as the blender staff read it: size and product, then the fruits,
// the extras and the drink form's options, each on its own line.
QString unitHtml(const KitchenUnit &u, bool riscado)
{
    // With a size, the title is the size at 120%, a non-breaking space and the product; without
    // one, the product alone. Both texts go in through a single arg() call, so a "%2" inside the
    // size is not taken for a placeholder.
    QString titulo = u.tamanho.isEmpty() ? esc(u.produto)
                                         : QStringLiteral("<span style='font-size:120%'>%1</span>&nbsp;%2")
                                               .arg(esc(u.tamanho), esc(u.produto));
    if (!u.escolha.isEmpty())
        titulo += QStringLiteral(" &ndash; ") + esc(u.escolha);
    QString h = QStringLiteral("<b>") + titulo + QStringLiteral("</b>");
    if (!u.frutas.isEmpty())
        h += QStringLiteral("<br>") + esc(u.frutas.join(QStringLiteral(", ")));
    for (const QString &e : u.extras)
        h += QStringLiteral("<br>+ ") + esc(e);
    if (!u.opcoes.isEmpty())
        h += QStringLiteral("<br><i>") + esc(u.opcoes.join(QStringLiteral(" · "))) + QStringLiteral("</i>");
    // The strike goes round the finished text, so it crosses out the fruits, extras and options as
    // well as the title.
    if (riscado)
        h = QStringLiteral("<s>") + h + QStringLiteral("</s>");
    return h;
}

}  // namespace

// The order number goes into the object names, so widgets of different orders can be told apart.
// The number, counter and customer are set only here; setCard() does not refresh them.
OrderCard::OrderCard(const KitchenCard &card, QWidget *parent) : QFrame(parent), m_card(card)
{
    const int n = card.pedido.numero;
    setObjectName(QStringLiteral("cardPedido_%1").arg(n));
    setProperty("papel", QStringLiteral("cartao"));
    setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(4);

    m_cabecalho = new TapArea(this);
    m_cabecalho->setAttribute(Qt::WA_StyledBackground);
    m_cabecalho->setObjectName(QStringLiteral("cabecalhoPedido_%1").arg(n));
    m_cabecalho->setProperty("papel", QStringLiteral("cabecalho"));
    auto *h = new QHBoxLayout(m_cabecalho);
    h->setContentsMargins(10, 4, 10, 4);
    m_posicaoLbl = new QLabel(m_cabecalho);
    m_posicaoLbl->setObjectName(QStringLiteral("lblPosicao_%1").arg(n));
    m_posicaoLbl->setProperty("papel", QStringLiteral("posicao"));
    m_posicaoLbl->setAlignment(Qt::AlignCenter);
    m_numero = new QLabel(QString::number(n), m_cabecalho);
    m_numero->setObjectName(QStringLiteral("lblNumero_%1").arg(n));
    m_numero->setProperty("papel", QStringLiteral("numero"));
    // The counter that sold it, small beside the number, when the orders of
    // several counters share the screen.
    m_caixa = new QLabel(card.pedido.terminal, m_cabecalho);
    m_caixa->setObjectName(QStringLiteral("lblCaixa_%1").arg(n));
    m_caixa->setProperty("papel", QStringLiteral("caixa"));
    m_caixa->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_caixa->setVisible(!card.pedido.terminal.isEmpty());
    auto *direita = new QVBoxLayout;
    direita->setSpacing(0);
    m_tempo = new QLabel(m_cabecalho);
    m_tempo->setObjectName(QStringLiteral("lblTempo_%1").arg(n));
    m_tempo->setProperty("papel", QStringLiteral("tempo"));
    m_tempo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_cliente = new QLabel(m_cabecalho);
    m_cliente->setObjectName(QStringLiteral("lblCliente_%1").arg(n));
    m_cliente->setProperty("papel", QStringLiteral("cliente"));
    m_cliente->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    direita->addWidget(m_tempo);
    direita->addWidget(m_cliente);
    h->addWidget(m_posicaoLbl);
    const bool caixa = !card.pedido.terminal.isEmpty();
    // The stretch goes to the last label before the time: the counter if there is one, else the
    // number. That keeps the counter close to the number and the time at the right edge.
    h->addWidget(m_numero, caixa ? 0 : 1);
    h->addWidget(m_caixa, caixa ? 1 : 0);
    h->addLayout(direita);
    // Lets a tap on any of these labels reach the header beneath, which is what reports it.
    for (QLabel *l : {m_posicaoLbl, m_numero, m_caixa, m_tempo, m_cliente})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_cabecalho, &TapArea::tapped, this, [this] { Q_EMIT readyRequested(m_card.pedido.chave); });
    v->addWidget(m_cabecalho);

    m_unidades = new QVBoxLayout;
    m_unidades->setContentsMargins(10, 2, 10, 2);
    m_unidades->setSpacing(6);
    v->addLayout(m_unidades);

    m_pronto = new QPushButton(QStringLiteral("Pronto"), this);
    m_pronto->setObjectName(QStringLiteral("btnPronto_%1").arg(n));
    m_pronto->setFocusPolicy(Qt::NoFocus);
    m_pronto->setMinimumHeight(44);
    connect(m_pronto, &QPushButton::clicked, this, [this] { Q_EMIT readyRequested(m_card.pedido.chave); });
    auto *rodape = new QHBoxLayout;
    rodape->setContentsMargins(10, 0, 10, 0);
    rodape->addWidget(m_pronto);
    v->addLayout(rodape);

    m_cliente->setText(card.pedido.cliente);
    m_cliente->setVisible(!card.pedido.cliente.isEmpty());
    rebuildUnits();
    // Needs the header and time label to exist; this first call also applies the initial style.
    tick(card.segundos, card.idade);
}

// Makes the labels without text, in the order of the unit list, and m_labels[i] stands for
// unidades[i]. The "Sem preparo" heading goes in once, before the first unit that needs no
// preparation; the list is not sorted here, so any unit after that one lands under the heading.
void OrderCard::rebuildUnits()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    delete m_separador;
    m_separador = nullptr;
    const int n = m_card.pedido.numero;
    for (int i = 0; i < m_card.pedido.unidades.size(); ++i) {
        const KitchenUnit &u = m_card.pedido.unidades[i];
        if (!u.preparo && !m_separador) {
            m_separador = new QLabel(QStringLiteral("Sem preparo"), this);
            m_separador->setProperty("papel", QStringLiteral("separador"));
            m_unidades->addWidget(m_separador);
        }
        auto *l = new TapLabel(this);
        l->setObjectName(QStringLiteral("itemPedido_%1_%2").arg(n).arg(i));
        l->setProperty("papel", u.preparo ? QStringLiteral("item") : QStringLiteral("itemSimples"));
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        // The tap reports the unit's own ordem, not its index in the list; the key is read from
        // m_card when the tap comes.
        const int order = u.ordem;
        connect(l, &TapLabel::tapped, this, [this, order] { Q_EMIT unitTapped(m_card.pedido.chave, order); });
        m_unidades->addWidget(l);
        m_labels.append(l);
    }
}

// Expects the same order with the same units in the same sequence, since labels and units are
// paired by index and no label is added or removed here.
void OrderCard::setCard(const KitchenCard &card, int pos, bool escolhido)
{
    // Compared before m_card is replaced. Afterwards tick() finds the new age already stored and
    // would not restyle the card, so this flag has to carry the change.
    const bool estilo = pos != m_posicao || escolhido != m_escolhido || card.idade != m_card.idade;
    m_card = card;
    m_posicao = pos;
    m_escolhido = escolhido;
    // Positions 1 to 9 show as they are and 10 shows as "0" (10 % 10); any other position hides
    // the label.
    m_posicaoLbl->setText(pos > 0 && pos <= 10 ? QString::number(pos % 10) : QString());
    m_posicaoLbl->setVisible(pos > 0 && pos <= 10);
    for (int i = 0; i < m_labels.size() && i < m_card.pedido.unidades.size(); ++i) {
        const KitchenUnit &u = m_card.pedido.unidades[i];
        const bool riscado = m_card.riscados.contains(u.ordem);
        const QString html = unitHtml(u, riscado);
        if (m_labels[i]->text() != html)
            m_labels[i]->setText(html);
        // A property never set reads as false, so a unit that was not crossed off needs no polish
        // the first time.
        if (m_labels[i]->property("riscado").toBool() != riscado) {
            m_labels[i]->setProperty("riscado", riscado);
            m_labels[i]->style()->unpolish(m_labels[i]);
            m_labels[i]->style()->polish(m_labels[i]);
        }
    }
    tick(card.segundos, card.idade);
    if (estilo)
        applyStyle();
}

// Below one hour it gives minutes and seconds, from there on hours and minutes: 75 gives "1:15"
// and 3725 gives "1h02".
QString OrderCard::elapsedText(qint64 segundos)
{
    if (segundos < 3600)
        return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1h%2").arg(segundos / 3600).arg((segundos % 3600) / 60, 2, 10, QLatin1Char('0'));
}

void OrderCard::tick(qint64 segundos, Ageing age)
{
    const QString t = elapsedText(segundos);
    if (m_tempo->text() != t)
        m_tempo->setText(t);
    // The property is null until applyStyle() has run once, so the first call styles the card even
    // though the age equals the stored one.
    if (age != m_card.idade || property("idade").isNull()) {
        m_card.idade = age;
        applyStyle();
    }
}

void OrderCard::applyStyle()
{
    // The colours are the window's style sheet's, chosen by these properties.
    const char *shownName = m_card.idade == Ageing::Late ? "atraso" : m_card.idade == Ageing::Alert ? "alerta" : "normal";
    setProperty("idade", QLatin1String(shownName));
    setProperty("escolhido", m_escolhido);
    m_cabecalho->setProperty("idade", QLatin1String(shownName));
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_cabecalho)}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    QFrame::update();
}

// Reports the first paint once in the card's life; later repaints emit nothing.
void OrderCard::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (!m_pintado) {
        m_pintado = true;
        Q_EMIT firstPainted(m_card.pedido.numero);
    }
}

}  // namespace quorbit::preparo
