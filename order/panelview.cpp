// The redraw of the order panel: the money of the sale and the view model.
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "order/order.h"
#include "pdv/exchange.h"

#include <cmath>

namespace quorbit {

namespace {

// Replaces a list only when its content changed, so that an unchanged
// redraw keeps sharing the data the view compares against.
template<typename T>
void assignList(QList<T> &target, QList<T> &&value)
{
    if (target != value)
        target = std::move(value);
}

void assignText(QString &target, const QString &value)
{
    // An equal string is not assigned, so the working copy goes on sharing its data with the
    // current view.
    if (target != value)
        target = value;
}

// "12" and "50" for 12,50.
void valorDisplay(OrderPanelView &v, Money amount)
{
    // Integer division drops the sign of amounts between -0.99 and -0.01, hence the explicit "-0"
    // below: -0.50 gives "-0" and "50", and -12.05 gives "-12" and "05".
    const qint64 reais = amount.cents() / 100;
    // The remainder takes the sign of the amount, so it is made positive before padding to two
    // digits.
    const qint64 cents = std::abs(amount.cents() % 100);
    QString reaisText = QString::number(reais);
    if (amount.cents() < 0 && reais == 0)
        reaisText = QStringLiteral("-0");
    assignText(v.valorReais, reaisText);
    assignText(v.valorCentavos, QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0')));
}

// Picture of a fruit: characters 6 to 8 of its code, minus one.
int fruitImage(const QString &productCode)
{
    // FRUTA012 yields 011 in the sense of picture 11, since pictures count from 0. A code too
    // short to have a sixth character leaves no digits and throws.
    const QString digits = productCode.mid(5, 3);
    bool ok = false;
    const int n = digits.toInt(&ok);
    // toInt accepts surrounding spaces, so the trimmed comparison is needed to refuse them. The
    // exception ends the redraw and is logged by AtualizarTela.
    if (!ok || digits.trimmed() != digits)
        throw QuorbitError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return n - 1;
}

}  // namespace

void Order::AtualizarTela()
{
    try {
        buildView();
    } catch (const QuorbitError &e) {
        m_context.log().log(QStringLiteral("Erro ao desenhar tela: ") + e.message());
    } catch (const std::exception &e) {
        m_context.log().log(QStringLiteral("Erro ao desenhar tela: ") + QString::fromStdString(e.what()));
    }
    // Sent after a failed redraw too, since buildView may already have stored part of the new
    // view.
    Q_EMIT m_context.panelUpdated();
}

void Order::refreshTotals()
{
    // Updates the sale only; the view model stays as it is and panelUpdated is not sent.
    CalcularValores(m_context.sale(), m_context.config());
}

void Order::buildView()
{
    // Starts from the current view, so a field the redraw does not set keeps its last value.
    OrderPanelView v = m_view;
    try {
        redraw(v);
    } catch (...) {
        // The steps before the error keep their effect.
        if (!(v == m_view)) {
            // Copying the partial result back is what keeps the finished steps; the rethrow then
            // lets AtualizarTela log the error.
            m_view = std::move(v);
            ++m_revision;
        }
        throw;
    }
    // An identical redraw leaves the revision alone, so a view can compare viewRevision to skip
    // needless work.
    if (!(v == m_view)) {
        m_view = std::move(v);
        ++m_revision;
    }
}

// Fills the view from top to bottom. The sale's money is computed near the start because the
// payment block and the value display read it. An exception in a later step, such as a bad fruit
// code in the line editor, leaves the order rows below it as they were.
void Order::redraw(OrderPanelView &v)
{
    SaleState &s = m_context.sale();
    const Config &cfg = m_context.config();

    // Empty sale: the sale command's waiting dialog may close.
    if (s.ListaPedidos.isEmpty() && m_exchange.UltimoProcesso() == 99)
        m_exchange.fecharMensagemEspera();

    // Money of the sale; promotions and totals.
    CalcularValores(s, cfg);
    v.promo1Visible = cfg.promo1;

    // Configuration switches.
    v.waffleVisible = cfg.att_waffle;
    v.fecharOperacoesVisible = cfg.bbtnFecharOperacoes;
    v.lunabela = m_context.isLunabela();

    // Customer line.
    if (s.bCliSomenteCPF || (s.iCodCliente != -1 && s.iCodCliente != 999999)) {
        v.pagamentosTopMargin = 50;
        // With bCliSomenteCPF set, the typed name or document is shown and the customer list is
        // not searched, even if iCodCliente holds a code.
        if (s.bCliSomenteCPF && s.bENome) {
            assignText(v.consumidor, QStringLiteral("Nome: ") + s.sCliNome);
        } else if (s.bCliSomenteCPF) {
            assignText(v.consumidor, QStringLiteral("CPF/CNPJ: ") + s.sCliCPF);
        } else {
            const QString productCode = QString::number(s.iCodCliente);
            const QList<TCliente> &cl = m_context.catalogue().ListaClientes;
            // Searched from the end, so the last of several customers with the same code is shown.
            for (qsizetype i = cl.size() - 1; i >= 0; --i) {
                if (cl[i].codigo == productCode) {
                    assignText(v.consumidor, QStringLiteral("Consumidor: ") + cl[i].nome);
                    break;
                }
            }
            // No such customer: the line keeps its text.
        }
    } else {
        v.pagamentosTopMargin = 10;
        assignText(v.consumidor, QStringLiteral("   "));
    }

    // Order number and drinks sold.
    assignText(v.numeroPedido, QStringLiteral("Nº ") + QString::number(m_context.counters().NumeroPedido) + QLatin1Char('\n')
                                   + QString::number(m_context.counters().QtdBatidos) + QStringLiteral(" bat."));

    // Narrow screens give the checkout page the whole width.
    if (m_context.smallScreen() && m_context.screen().mainPage == MainPage::Finalizacao)
        m_context.collapsePanel();

    // Payment block.
    v.paymentBlockDrawn = BlocoPagamentoVisivel(s);
    // Nothing in this block is cleared when it is not drawn; the fields keep their earlier values,
    // so paymentBlockDrawn must be consulted before using them.
    if (v.paymentBlockDrawn) {
        QList<PaymentRowView> payments;
        payments.reserve(s.ListaPagamentos.size());
        for (int i = 0; i < s.ListaPagamentos.size(); ++i) {
            const TPagamento &p = s.ListaPagamentos[i];
            // The row carries the payment's index in ListaPagamentos along with its text.
            payments.append({i, LocalizarForma(p.tipo, m_context.catalogue().ListaFormas).nome + QStringLiteral(" R$ ")
                                    + FormatMoney(p.valor)});
        }
        assignList(v.payments, std::move(payments));

        QString totalPag;
        int height;
        // Change appears only once payments exceed the total. With 20.00 paid on 15.00, the text
        // shows the total and 5.00 of change at height 160; paying exactly 15.00 gives the short
        // form at 80.
        if (s.TotalPago() <= s.TotalNota()) {
            height = 80;
            totalPag = QStringLiteral("R$ ") + FormatMoney(s.TotalPago());
        } else {
            height = 160;
            totalPag = QStringLiteral("Total: R$ ") + FormatMoney(s.TotalNota()) + QLatin1Char('\n')
                + QStringLiteral("Troco: R$ ") + FormatMoney(s.TotalPago() - s.TotalNota());
        }
        // A discount or surcharge adds one line and 80 to the height. If both are set, only the
        // discount is shown.
        if (s.DescontoNota > Money()) {
            height += 80;
            totalPag += QLatin1Char('\n') + QStringLiteral("Desconto R$ -") + FormatMoney(s.DescontoNota);
        } else if (s.AcrescimoNota > Money()) {
            height += 80;
            totalPag += QLatin1Char('\n') + QStringLiteral("Acrescimo R$ +") + FormatMoney(s.AcrescimoNota);
        }
        assignText(v.totalPag, totalPag);
        v.totalPagHeight = height;
        assignText(v.formaPgto, LocalizarForma(s.PagamentoAtual.tipo, m_context.catalogue().ListaFormas).nome);
        assignText(v.valorPag, FormatMoney(s.PagamentoAtual.valor));
        // What the amount being typed would leave missing or hand back.
        const Money due = s.TotalNota();
        // Counts the amount being typed as if already paid. With 30.00 due, 10.00 paid and 25.00
        // typed, nothing is missing, the change is 5.00 and the paid figure reads 35.00.
        const Money paid = s.TotalPago() + s.PagamentoAtual.valor;
        assignText(v.falta, QStringLiteral("R$ ") + FormatMoney(paid < due ? due - paid : Money()));
        assignText(v.troco, QStringLiteral("R$ ") + FormatMoney(paid > due ? paid - due : Money()));
        assignText(v.pago, QStringLiteral("R$ ") + FormatMoney(paid));
    }
    // Reset on each redraw, so it falls back to zero once no Pix payment is left. With several,
    // the last one's amount is kept, not their sum.
    v.pixCentavos = 0;
    for (const TPagamento &p : s.ListaPagamentos)
        if (LocalizarForma(p.tipo, m_context.catalogue().ListaFormas).tipo == PaymentKind::Pix)
            v.pixCentavos = p.valor.cents();

    // Value display and line editor.
    v.lineOpen = bool(s.PedidoAtual);
    if (s.PedidoAtual) {
        valorDisplay(v, s.PedidoAtual->Ftotal);
        drawLineEditor(v, *s.PedidoAtual);
    } else {
        valorDisplay(v, s.TotalNota());
    }

    // Order list: one row per group of equal lines, named by its first entry.
    const ListaDePedidos &l = s.ListaPedidos;
    const qsizetype n = l.size();
    QList<OrderRowView> rows;
    // Marks entries already counted in an earlier row. Up to 128 flags fit without a heap
    // allocation, and longer lists still work.
    QVarLengthArray<bool, 128> counted(n, false);
    for (qsizetype p = 0; p < n; ++p) {
        if (counted[p])
            continue;
        int quantity = 1;
        // Only later entries need checking, as earlier equal ones would have marked this one.
        // Entries A, B, A give "A #1" with quantity 2 and "B #2" with quantity 1.
        for (qsizetype k = p + 1; k < n; ++k) {
            if (!counted[k] && CompararPedidos(*l[p], *l[k])) {
                counted[k] = true;
                ++quantity;
            }
        }
        // The first number is the entry's position in the full list, not the row's, and is what
        // increaseLine, decreaseLine and removeLineAll index by.
        rows.append({int(p), l[p]->FProduto.nome + QStringLiteral(" #") + QString::number(p + 1), quantity});
    }
    assignList(v.rows, std::move(rows));
}

void Order::drawLineEditor(OrderPanelView &v, const TPedido &p)
{
    assignText(v.pedidoNome, LocalizarClasse(p.FProduto.classe, m_context.catalogue().ListaClasses).nome);
    assignText(v.pedidoTamanho, p.Ftamanho);

    // Fruit positions.
    std::array<FruitSlotView, 8> fruits{};
    for (int k = 0; k < 8; ++k) {
        if (k >= p.Ffrutas.size())
            continue;
        const TInsumo &f = p.Ffrutas[k];
        // An empty slot is skipped without moving the later ones up, so each fruit stays at its
        // own slot position.
        if (f.codigo.isEmpty() && f.nome.isEmpty())
            continue;
        fruits[k].removeVisible = true;
        fruits[k].imageIndex = fruitImage(f.codigo);
    }

    // Add button and topping, by the line's fruit allowance.
    bool toppingVisible = false;
    int toppingImage = -1;
    QString addCaption = QStringLiteral("+");
    bool addVisible = true;
    const int filled = ContarFrutasPedido(p);
    // Repeats the allowance rule of MaisFrutas and adds the bowl's topping; a change to one has to
    // be made in both.
    switch (p.FProduto.classe) {
    case ProductClass::FruitWithMilk:
    case ProductClass::FruitWithWater:
        addVisible = filled < 1;
        break;
    case ProductClass::AcaiBowl:
        // With three fruits in the bowl the next one is the topping, so the button reads T instead
        // of +.
        if (filled >= 3)
            addCaption = QStringLiteral("T");
        if (filled == 4) {
            // The fourth fruit is shown as the topping instead of in its slot. Its picture must be
            // read before the slot is blanked on the next line, or it would be lost.
            toppingImage = fruits[3].imageIndex;
            fruits[3] = FruitSlotView{};
            toppingVisible = true;
            addVisible = false;
        }
        break;
    default:
        addVisible = filled < ContarFrutasProduto(p.FProduto.codigo, m_context.catalogue().ListaBatidoFrutas)
                + ContarExtrasCSE004(p);
        break;
    }
    // Copied only now, after the topping may have emptied the fourth slot.
    v.frutas = fruits;
    v.toppingVisible = toppingVisible;
    v.toppingImage = toppingImage;
    assignText(v.addCaption, addCaption);
    v.addVisible = addVisible;

    // Extras rows.
    QList<ExtraRowView> extras;
    for (int i = 0; i < p.Fextras.size(); ++i) {
        const TExtra &e = p.Fextras[i];
        if (e.codigo.isEmpty() && e.extra.isEmpty())
            continue;
        // Keeps the index within Fextras, which is what removeExtra expects. If entry 1 is blank,
        // the rows carry 0 and 2.
        extras.append({i, e.extra, e.showbtn});
    }
    assignList(v.extras, std::move(extras));
}

}  // namespace quorbit
