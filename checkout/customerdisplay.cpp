#include "checkout/customerdisplay.h"
#include "core/context.h"
#include "checkout/logging.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "order/order.h"

namespace quorbit {

namespace {

qint64 cents(Money m)
{
    return m.cents();
}

QString money(qint64 c)
{
    return QStringLiteral("R$ ") + FormatMoney(Money::fromCents(c));
}

// Sizes other than M and G get no suffix, so the product name stands alone.
QString sizeText(const QString &size)
{
    if (size == QLatin1String("M"))
        return QStringLiteral(" - Médio");
    if (size == QLatin1String("G"))
        return QStringLiteral(" - Grande");
    return QString();
}

// The fruits by name, then the extras: "Banana, Morango + Granola, Leite".
QString details(const TPedido &p, const Catalogue &c)
{
    QStringList fruits, extras;
    for (const TInsumo &f : p.Ffrutas) {
        if (f.codigo.isEmpty() && f.nome.isEmpty())
            continue;
        // A fruit without a name is looked up by code; if the catalogue gives no name either, the
        // code itself is shown.
        const QString shownName = f.nome.isEmpty() ? LocalizarInsumo(f.codigo, c.ListaFrutas).nome : f.nome;
        fruits << (shownName.isEmpty() ? f.codigo : shownName);
    }
    for (const TExtra &e : p.Fextras)
        if (!e.extra.isEmpty())
            extras << e.extra;
    QString text = fruits.join(QStringLiteral(", "));
    // The plus sign only separates fruits from extras: with no fruits the text is just "Granola,
    // Leite".
    if (!extras.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" + ")) + extras.join(QStringLiteral(", "));
    return text;
}

// The payments other than the last one of the Pix kind (the one the code is
// made for), in cents.
qint64 otherThanLastPix(const QList<TPagamento> &payments, const Catalogue &c)
{
    qsizetype pixAt = -1;
    for (qsizetype i = 0; i < payments.size(); ++i)
        if (LocalizarForma(payments[i].tipo, c.ListaFormas).tipo == PaymentKind::Pix)
            pixAt = i;
    qint64 sum = 0;
    for (qsizetype i = 0; i < payments.size(); ++i)
        if (i != pixAt)
            sum += payments[i].valor.cents();
    return sum;
}

}  // namespace

CustomerDisplay::CustomerDisplay(Context &term, Order &order, QObject *parent)
    : QObject(parent), m_context(term), m_order(order)
{
    // Single shot, so the timer is already inactive when its timeout calls refresh(), and an empty
    // sale then falls back to the welcome page.
    m_thanks.setSingleShot(true);
    m_thanks.setInterval(kThanksMs);
    connect(&m_thanks, &QTimer::timeout, this, &CustomerDisplay::refresh);
    connect(&m_context, &Context::panelUpdated, this, &CustomerDisplay::refresh);
    connect(&m_context, &Context::saleFinished, this, &CustomerDisplay::saleFinished);
}

const pix::Receiver &CustomerDisplay::receiver()
{
    const Config &cfg = m_context.config();
    // The cached source starts empty while this text holds at least two line breaks, so the first
    // call always builds the receiver.
    const QString source = cfg.chavePix + QLatin1Char('\n') + cfg.nomePix + QLatin1Char('\n') + cfg.cidadePix;
    if (source != m_receiverSource) {
        m_receiverSource = source;
        m_receiver = pix::Receiver::from(cfg.chavePix, cfg.nomePix, cfg.cidadePix);
        // A key written but unusable is said once; no key is no Pix code.
        if (!cfg.chavePix.trimmed().isEmpty() && !m_receiver.valid())
            m_context.log().log(QStringLiteral("Código Pix desativado: ") + m_receiver.problem());
    }
    return m_receiver;
}

// The sale's lines must be gone by now: with any left, compute() stops the timer just started and
// no thanks appear.
void CustomerDisplay::saleFinished(int number)
{
    m_thanksNumber = number;
    m_thanks.start();
    refresh();
}

void CustomerDisplay::refresh()
{
    CustomerView v;
    try {
        v = compute();
    } catch (const std::exception &e) {
        // The customer's screen never stands in the way of a sale.
        qCWarning(lcCheckout) << "customer screen:" << e.what();
        // The previous view stays on screen.
        return;
    }
    if (v == m_view)
        return;
    m_view = std::move(v);
    Q_EMIT changed();
}

CustomerView CustomerDisplay::compute()
{
    const SaleState &s = m_context.sale();
    const OrderPanelView &panel = m_order.view();
    CustomerView v;

    // The lines as the order panel groups them: each row sums the lines it stands for.
    const ListaDePedidos &l = s.ListaPedidos;
    QList<qint64> sum(panel.rows.size(), 0);
    for (const PedidoPtr &e : l) {
        for (qsizetype r = 0; r < panel.rows.size(); ++r) {
            const int p = panel.rows[r].position;
            if (p >= 0 && p < l.size() && Order::CompararPedidos(*l[p], *e)) {
                sum[r] += cents(e->Ftotal);
                break;
            }
        }
    }
    qint64 subtotal = 0;
    for (qsizetype r = 0; r < panel.rows.size(); ++r) {
        const OrderRowView &row = panel.rows[r];
        if (row.position < 0 || row.position >= l.size())
            continue;
        const TPedido &p = *l[row.position];
        v.linhas.append({QString::number(row.quantity) + QLatin1Char('x'), p.FProduto.nome + sizeText(p.Ftamanho),
                         details(p, m_context.catalogue()), money(sum[r])});
        subtotal += sum[r];
    }
    v.subtotal = money(subtotal);

    // The total as the sale computes it with no line open in the editor.
    SaleState sale = s;
    sale.PedidoAtual.reset();
    Order::CalcularValores(sale, m_context.config());
    v.total = money(cents(sale.TotalNota()));
    if (cents(s.DescontoNota) > 0)
        v.desconto = QStringLiteral("- ") + money(cents(s.DescontoNota));
    if (cents(s.AcrescimoNota) > 0)
        v.acrescimo = QStringLiteral("+ ") + money(cents(s.AcrescimoNota));
    if (s.EDelivery)
        v.entrega = money(cents(sale.figures.deliveryFee));

    v.checkout = !l.isEmpty() && m_context.screen().mainPage == MainPage::Finalizacao;
    if (v.checkout) {
        v.pago = panel.pago;
        v.falta = panel.falta;
        v.troco = panel.troco;
    }

    if (panel.pixCentavos > 0 && !l.isEmpty()) {
        v.pixValor = money(panel.pixCentavos);
        if (receiver().valid()) {
            // What the Pix may pay: the total less every other payment. A
            // code for more would be paid by the customer and then refused
            // by the closing.
            const qint64 missing = cents(sale.TotalNota()) - otherThanLastPix(s.ListaPagamentos, m_context.catalogue());
            if (panel.pixCentavos > missing)
                v.pixAviso = QStringLiteral("Pix de %1 maior que o valor que falta (%2).")
                                 .arg(money(panel.pixCentavos), money(qMax<qint64>(missing, 0)));
            else
                v.pixPayload =
                    pix::payload(receiver(), panel.pixCentavos, QString::number(m_context.counters().NumeroPedido));
        }
    }

    if (!l.isEmpty()) {
        m_thanks.stop();
        v.page = v.pixPayload.isEmpty() && v.pixAviso.isEmpty() ? CustomerPage::Order : CustomerPage::Pix;
    } else if (m_thanks.isActive()) {
        v.page = CustomerPage::Thanks;
        v.numeroPedido = m_thanksNumber;
    }
    return v;
}

}  // namespace quorbit
