/*
 * Builds and refreshes the card of one order. The constructor lays out header, unit labels and
 * ready key, but leaves the unit labels without text; setCard() writes it, along with position,
 * choice and strike marks. tick() changes just the time and, when the ageing moves on, the style.
 * Taps change nothing in the card itself: they go out as signals carrying the order's key, and the
 * card shows a new state when setCard() or tick() brings it.
 */
#include "preparo/ordercard.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorbit::preparo {

void TapLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // A press that slides off the label before the release does not count, so the operator can
    // still back out of a tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
}

void TapArea::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT tapped();
}

namespace {

QString escaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// The unit as the blender staff read it: size and product, then the fruits,
// the extras and the drink form's options, each on its own line.
QString unitHtml(const KitchenUnit &u, bool struck)
{
    // Every text from the order is escaped before it joins the markup, so a name with "<" or "&"
    // shows as written. Without a size the product stands alone.
    QString title = u.tamanho.isEmpty() ? escaped(u.product)
                                         : QStringLiteral("<span style='font-size:120%'>%1</span>&nbsp;%2")
                                               .arg(escaped(u.tamanho), escaped(u.product));
    if (!u.choice.isEmpty())
        title += QStringLiteral(" &ndash; ") + escaped(u.choice);
    QString h = QStringLiteral("<b>") + title + QStringLiteral("</b>");
    if (!u.fruits.isEmpty())
        h += QStringLiteral("<br>") + escaped(u.fruits.join(QStringLiteral(", ")));
    for (const QString &e : u.extras)
        h += QStringLiteral("<br>+ ") + escaped(e);
    if (!u.options.isEmpty())
        h += QStringLiteral("<br><i>") + escaped(u.options.join(QStringLiteral(" · "))) + QStringLiteral("</i>");
    // Struck last, so the line runs through the fruits, extras and options as well as the title.
    if (struck)
        h = QStringLiteral("<s>") + h + QStringLiteral("</s>");
    return h;
}

}  // namespace

OrderCard::OrderCard(const KitchenCard &card, QWidget *parent) : QFrame(parent), m_card(card)
{
    const int n = card.order.numero;
    setObjectName(QStringLiteral("cardPedido_%1").arg(n));
    setProperty("papel", QStringLiteral("cartao"));
    setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(4);

    m_header = new TapArea(this);
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setObjectName(QStringLiteral("cabecalhoPedido_%1").arg(n));
    m_header->setProperty("papel", QStringLiteral("cabecalho"));
    auto *h = new QHBoxLayout(m_header);
    h->setContentsMargins(10, 4, 10, 4);
    m_positionLabel = new QLabel(m_header);
    m_positionLabel->setObjectName(QStringLiteral("lblPosicao_%1").arg(n));
    m_positionLabel->setProperty("papel", QStringLiteral("posicao"));
    m_positionLabel->setAlignment(Qt::AlignCenter);
    m_number = new QLabel(QString::number(n), m_header);
    m_number->setObjectName(QStringLiteral("lblNumero_%1").arg(n));
    m_number->setProperty("papel", QStringLiteral("numero"));
    // The counter that sold it, small beside the number, when the orders of
    // several counters share the screen.
    m_counter = new QLabel(card.order.terminal, m_header);
    m_counter->setObjectName(QStringLiteral("lblCaixa_%1").arg(n));
    m_counter->setProperty("papel", QStringLiteral("caixa"));
    m_counter->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_counter->setVisible(!card.order.terminal.isEmpty());
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    m_elapsed = new QLabel(m_header);
    m_elapsed->setObjectName(QStringLiteral("lblTempo_%1").arg(n));
    m_elapsed->setProperty("papel", QStringLiteral("tempo"));
    m_elapsed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_customer = new QLabel(m_header);
    m_customer->setObjectName(QStringLiteral("lblCliente_%1").arg(n));
    m_customer->setProperty("papel", QStringLiteral("cliente"));
    m_customer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_elapsed);
    right->addWidget(m_customer);
    h->addWidget(m_positionLabel);
    const bool hasCounter = !card.order.terminal.isEmpty();
    // The spare width goes to the counter if there is one, else to the number; either way the time
    // and customer stay at the right edge.
    h->addWidget(m_number, hasCounter ? 0 : 1);
    h->addWidget(m_counter, hasCounter ? 1 : 0);
    h->addLayout(right);
    // Taps on these labels pass through to the header beneath, which makes its whole surface one
    // target.
    for (QLabel *l : {m_positionLabel, m_number, m_counter, m_elapsed, m_customer})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The key is read from m_card at the moment of the tap, so it is the one setCard() stored
    // last.
    connect(m_header, &TapArea::tapped, this, [this] { Q_EMIT readyRequested(m_card.order.key); });
    v->addWidget(m_header);

    m_units = new QVBoxLayout;
    m_units->setContentsMargins(10, 2, 10, 2);
    m_units->setSpacing(6);
    v->addLayout(m_units);

    m_ready = new QPushButton(QStringLiteral("Pronto"), this);
    m_ready->setObjectName(QStringLiteral("btnPronto_%1").arg(n));
    m_ready->setFocusPolicy(Qt::NoFocus);
    m_ready->setMinimumHeight(44);
    connect(m_ready, &QPushButton::clicked, this, [this] { Q_EMIT readyRequested(m_card.order.key); });
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(10, 0, 10, 0);
    footer->addWidget(m_ready);
    v->addLayout(footer);

    m_customer->setText(card.order.customer);
    m_customer->setVisible(!card.order.customer.isEmpty());
    rebuildUnits();
    // The "idade" property is still unset here, so this first tick() applies the style even though
    // the ageing equals the one already in m_card.
    tick(card.seconds, card.ageing);
}

void OrderCard::rebuildUnits()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    delete m_separator;
    m_separator = nullptr;
    const int n = m_card.order.numero;
    for (int i = 0; i < m_card.order.units.size(); ++i) {
        const KitchenUnit &u = m_card.order.units[i];
        // The heading goes in once, before the first unit that needs no preparing. Units keep the
        // order they came in, so it heads the right ones only when those units come last.
        if (!u.needsPreparing && !m_separator) {
            m_separator = new QLabel(QStringLiteral("Sem preparo"), this);
            m_separator->setProperty("papel", QStringLiteral("separador"));
            m_units->addWidget(m_separator);
        }
        auto *l = new TapLabel(this);
        l->setObjectName(QStringLiteral("itemPedido_%1_%2").arg(n).arg(i));
        l->setProperty("papel", u.needsPreparing ? QStringLiteral("item") : QStringLiteral("itemSimples"));
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        // Copied for the lambda, which outlives the loop's reference. The signal carries the
        // unit's position, while the object name uses the list index.
        const int order = u.position;
        connect(l, &TapLabel::tapped, this, [this, order] { Q_EMIT unitTapped(m_card.order.key, order); });
        m_units->addWidget(l);
        m_labels.append(l);
    }
}

void OrderCard::setCard(const KitchenCard &card, int pos, bool chosen)
{
    // Must be worked out before m_card is replaced: afterwards tick() compares the new ageing with
    // itself and would not restyle.
    const bool restyle = pos != m_position || chosen != m_chosen || card.ageing != m_card.ageing;
    m_card = card;
    m_position = pos;
    m_chosen = chosen;
    // Positions 1 to 9 show their own digit and 10 shows 0, as 10 % 10 gives; 0 or 11 leaves the
    // label empty and hidden.
    m_positionLabel->setText(pos > 0 && pos <= 10 ? QString::number(pos % 10) : QString());
    m_positionLabel->setVisible(pos > 0 && pos <= 10);
    // Labels and units are paired by index, so the new card should list the same units in the same
    // order as the one the labels were built from.
    for (int i = 0; i < m_labels.size() && i < m_card.order.units.size(); ++i) {
        const KitchenUnit &u = m_card.order.units[i];
        const bool struck = m_card.struck.contains(u.position);
        const QString html = unitHtml(u, struck);
        if (m_labels[i]->text() != html)
            m_labels[i]->setText(html);
        // Style sheet rules that select on a property are not looked up again when it changes;
        // unpolish and polish force that, and only for a label whose mark changed.
        if (m_labels[i]->property("riscado").toBool() != struck) {
            m_labels[i]->setProperty("riscado", struck);
            m_labels[i]->style()->unpolish(m_labels[i]);
            m_labels[i]->style()->polish(m_labels[i]);
        }
    }
    tick(card.seconds, card.ageing);
    if (restyle)
        applyStyle();
}

QString OrderCard::elapsedText(qint64 seconds)
{
    // 125 seconds give 2:05 and 3599 give 59:59; from one hour on the seconds are dropped, so 3725
    // give 1h02.
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1h%2").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
}

void OrderCard::tick(qint64 seconds, Ageing age)
{
    const QString t = elapsedText(seconds);
    if (m_elapsed->text() != t)
        m_elapsed->setText(t);
    if (age != m_card.ageing || property("idade").isNull()) {
        m_card.ageing = age;
        applyStyle();
    }
}

void OrderCard::applyStyle()
{
    // The colours are the window's style sheet's, chosen by these properties.
    const char *shownName = m_card.ageing == Ageing::Late ? "atraso" : m_card.ageing == Ageing::Alert ? "alerta" : "normal";
    setProperty("idade", QLatin1String(shownName));
    setProperty("escolhido", m_chosen);
    m_header->setProperty("idade", QLatin1String(shownName));
    // The frame and the header each carry "idade", so both must be polished again for the new
    // colours to show.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_header)}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    QFrame::update();
}

void OrderCard::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    // Reported once in the card's life, after the frame has drawn itself; later repaints stay
    // quiet.
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstPainted(m_card.order.numero);
    }
}

}  // namespace quorbit::preparo
