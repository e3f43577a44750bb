// Product inclusion and the order list.
#include "order/order.h"
#include "core/lookups.h"
#include "core/menu.h"
#include "core/numbers.h"
#include "core/context.h"
#include "order/drinkform.h"

namespace quorbit {

// Both arguments are kept as references, so they must outlive the order.
Order::Order(Context &term, Exchange &exchange) : m_context(term), m_exchange(exchange) {}
Order::~Order() = default;

void Order::AdicionarBatido(const QString &codigo, const QString &caption)
{
    ProcessarInclusaoBatido(codigo, caption);
}

void Order::AdicionarBatidoPromocional(const QString &code)
{
    struct Especial {
        const char *botao, *codigo, *nome;
    };
    static const Especial especiais[] = {
        {"BOA001", "CSB002", "Segunda-feira"}, {"BOA002", "CSB007", "Terça-feira"},
        {"BOA003", "CSB024", "Quarta-feira"},  {"BOA004", "CSB054", "Quinta-feira"},
        {"BOA005", "CSB005", "Sexta-feira"},   {"BOA006", "CSB055", "Sabado"},
        {"BOA007", "CSB045", "Domingo"},
    };
    for (const Especial &e : especiais) {
        // A code outside the table matches no entry, and the call ends without adding a line.
        if (code != QLatin1String(e.botao))
            continue;
        // The name is decoded as UTF-8 because of the ç in Terça-feira; the product codes are
        // plain ASCII.
        const PedidoPtr p = ProcessarInclusaoBatido(QLatin1String(e.codigo), QString::fromUtf8(e.nome));
        // A medium day's special costs 10.00 net; one that already costs
        // less than that keeps its price.
        if (p && p->Ftamanho == QLatin1String("M")) {
            const Money net = Money::fromCents(1000);
            // Set only now because ProcessarInclusaoBatido clears the discount as its last step.
            // The list holds the same shared line, so the discount reaches it. A total of 14.00
            // gets 4.00 off; one of 9.00 gets none.
            p->Fdesconto = p->Ftotal >= net ? p->Ftotal - net : Money();
            AtualizarTela();  // the value shown is the special's at once
        }
        return;
    }
}

void Order::menuButtonClicked(const QString &code, const QString &caption)
{
    switch (menu::kindOf(code)) {
    case MenuButtonKind::Product:
        AdicionarBatido(code, caption);
        return;
    case MenuButtonKind::DaySpecial:
        AdicionarBatidoPromocional(code);
        return;
    // Any waffle code other than the two named here opens the second mix.
    case MenuButtonKind::Waffle:
        if (code == QLatin1String("btn_wa_trad"))
            btn_wa_tradClick();
        else if (code == QLatin1String("btn_wa_mix1"))
            btn_wa_mix1Click();
        else
            btn_wa_mix2Click();
        return;
    case MenuButtonKind::Coffee:
        btn_coffeeClick();
        return;
    }
}

// Builds a line from a product code: the dialog's answers become extras, then size and price are
// set, then AdicionarItem lists it. The line is returned even when the dialog was not accepted, so
// a non-null result does not mean that it is in the list.
PedidoPtr Order::ProcessarInclusaoBatido(const QString &codigo, const QString &nome)
{
    if (m_context.smallScreen())
        m_context.expandPanel();
    auto thisOrder = std::make_shared<TPedido>();
    thisOrder->FProduto = LocalizarProduto(codigo, m_context.catalogue().ListaBatidos);
    // The caption replaces the catalogue name. It counts when lines are compared, so it also
    // affects how rows are grouped.
    thisOrder->FProduto.nome = nome;
    const int drinkClass = thisOrder->FProduto.classe;

    TRetornoBatido r;
    if (drinkClass == ProductClass::ReadyDrink) {
        r = TRetornoBatido{};
        r.maismenos = 0;
        // A ready drink skips the dialog and takes the accepted path below. Its size X remains
        // only if tamanho is neither 1 nor 2, because those values overwrite it with M or G.
        r.result = 1;
        thisOrder->Ftamanho = QStringLiteral("X");
    } else {
        r = ExibirMensagemCfgBatido(thisOrder->FProduto);
    }

    if (r.result == 1) {
        // The line is passed explicitly because it is neither listed nor open yet. These extras
        // carry showbtn false, unlike those chosen in the picker.
        auto extra = [&](const char *c) { AdicionarExtra(QLatin1String(c), false, thisOrder); };
        if (r.prova)
            extra("CSEB13");
        // CompararPedidos compares extras position by position, so the fixed order of these steps
        // lets equal choices form equal lines. Sweetening 1 with maismenos 0 adds CSEB04 and then
        // CSEB11; with a value other than 0 or 1 it adds CSEB04 alone.
        if (r.tipo2 == 1) {
            extra("CSEB04");
            if (r.maismenos == 0)
                extra("CSEB11");
            else if (r.maismenos == 1)
                extra("CSEB12");
        } else if (r.tipo2 == 2) {
            extra("CSEB05");
            if (r.maismenos == 0)
                extra("CSEB16");
            else if (r.maismenos == 1)
                extra("CSEB17");
        } else if (r.tipo2 == 3) {
            extra("CSEB06");
        }
        // Base and complement become extras only for these classes, and never for CSB034, whatever
        // the dialog returned.
        if (QList<int>{ProductClass::MorningSpecial, ProductClass::Milkshake, ProductClass::FruitSalad, ProductClass::Vitamin, ProductClass::YogurtWithFruit, ProductClass::SeasonalDrink}.contains(drinkClass) && codigo != QLatin1String("CSB034")) {
            if (r.base.leite)
                extra("CSEB01");
            if (r.base.agua)
                extra("CSEB02");
            if (r.base.laranja)
                extra("CSEB03");
            if (r.complemento == 1)
                extra("CSEB14");
            else if (r.complemento == 2)
                extra("CSEB15");
            else if (r.complemento == 3)
                extra("CSEB09");
        }
        if (r.banilha)
            extra("CSEB07");
        if (r.canela)
            extra("CSEB08");
        if (r.mel)
            extra("CSEB10");

        // Size and price; the option extras never count in the price.
        const TProduto &pr = thisOrder->FProduto;
        // These two classes have a single size, P at the large price, whatever size was chosen.
        // The total is assigned, not added to, so this must stay after the option extras to
        // discard the prices they added.
        if (drinkClass == ProductClass::FruitSalad || drinkClass == ProductClass::YogurtWithFruit) {
            thisOrder->Ftamanho = QStringLiteral("P");
            thisOrder->Ftotal = pr.precoG;
        } else if (r.tamanho == 1) {
            thisOrder->Ftamanho = QStringLiteral("M");
            thisOrder->Ftotal = pr.precoM;
        } else if (r.tamanho == 2) {
            thisOrder->Ftamanho = QStringLiteral("G");
            thisOrder->Ftotal = pr.precoG;
        } else {
            thisOrder->Ftotal = pr.precoG;
        }

        // Classes outside these four are listed under their class name instead of the caption.
        // This has to happen before AdicionarItem, which redraws the list.
        if (!QList<int>{ProductClass::Functional, ProductClass::MorningSpecial, ProductClass::ReadyDrink, ProductClass::Vitamin}.contains(drinkClass))
            thisOrder->FProduto.nome = LocalizarClasse(drinkClass, m_context.catalogue().ListaClasses).nome;

        AdicionarItem(thisOrder);
    }
    // Runs after the line is listed, so a caller that wants a discount or surcharge has to set it
    // on the returned line.
    thisOrder->Fdesconto = Money();
    thisOrder->Facrescimo = Money();
    return thisOrder;
}

void Order::AdicionarItem(const PedidoPtr &thisOrder)
{
    SaleState &s = m_context.sale();
    // Replaces whatever fruits the line held with the product's default ones.
    thisOrder->Ffrutas = FrutasDoProduto(thisOrder->FProduto.codigo, m_context.catalogue().ListaBatidoFrutas);
    // The code is the position the line is about to take, counted from 1: with three lines listed,
    // the new one gets "4".
    thisOrder->FCodigo = QString::number(s.ListaPedidos.size() + 1);
    s.ListaPedidos.append(thisOrder);
    if (m_context.screen().orderPage != OrderPage::PedidoLista)
        m_context.showOrderPage(OrderPage::PedidoLista);
    // Closing the previous line before the redraw makes the value display show the sale's total
    // instead of that line's.
    s.PedidoAtual.reset();
    AtualizarTela();
    m_context.expandPanel();

    const int drinkClass = thisOrder->FProduto.classe;
    if (drinkClass == ProductClass::FruitWithMilk || drinkClass == ProductClass::AcaiBowl || drinkClass == ProductClass::FruitWithWater) {
        // The new line is the last entry. It has to be opened first, since the fruit page acts on
        // PedidoAtual.
        CarregarBatidoProc(int(s.ListaPedidos.size()) - 1);
        PedidoFrutasAddBtnClick();
        // Other classes reach the extras page only on a yes, which opens the line first for the
        // same reason; on a no, no line is left open.
        AtualizarTela();
    } else if (m_context.op().confirm(QStringLiteral("Deseja adicionar um extra?")) == mrYes) {
        CarregarBatidoProc(int(s.ListaPedidos.size()) - 1);
        btnAdicionarExtraClick();
        AtualizarTela();
    }
}

void Order::CarregarBatidoProc(int index)
{
    SaleState &s = m_context.sale();
    if (index < 0 || index >= s.ListaPedidos.size())
        return;  // a row of an earlier redraw
    s.PedidoAtual = s.ListaPedidos[index];
    // Rebuilt from scratch so that entry i belongs to fruit slot i, empty slots included.
    // removeFruit relies on this when it drops the same index from both lists.
    s.ListaInsumoTimage.clear();
    const QList<TInsumo> &fruits = s.PedidoAtual->Ffrutas;
    for (int i = 0; i < fruits.size(); ++i)
        s.ListaInsumoTimage.append({QStringLiteral("ifruta_") + QString::number(i + 1), fruits[i].codigo});
    if (m_context.screen().orderPage != OrderPage::PedidoPrincipal)
        m_context.showOrderPage(OrderPage::PedidoPrincipal);
    AtualizarTela();
}

// The isLunabela check applies only to taps on a row; AdicionarItem opens its new line through
// CarregarBatidoProc directly.
void Order::openLine(int position)
{
    if (!m_context.isLunabela())
        return;
    CarregarBatidoProc(position);
}

TRetornoBatido Order::ExibirMensagemCfgBatido(const TProduto &product)
{
    m_context.op().backgroundEffect(true);
    DrinkForm d(product);
    m_context.op().backgroundEffect(true);
    // Showing the dialog highlights the size already set (class 10: large).
    d.onShow();
    // The value returned by run becomes the result, and ProcessarInclusaoBatido adds the line only
    // when it is 1.
    d.Resultado.result = m_context.op().run(d);
    const TRetornoBatido r = d.Resultado;
    m_context.op().backgroundEffect(false);
    return r;
}

// The value returned by run is ignored because the form has the order and adds the line itself.
static void openWaffle(Order &order, Context &context, int mix)
{
    WaffleForm d(order, mix);
    context.op().backgroundEffect(true);
    context.op().run(d);
    context.op().backgroundEffect(false);
}

void Order::btn_wa_tradClick() { openWaffle(*this, m_context, 0); }
void Order::btn_wa_mix1Click() { openWaffle(*this, m_context, 1); }
void Order::btn_wa_mix2Click() { openWaffle(*this, m_context, 2); }

void Order::btn_coffeeClick()
{
    CoffeeForm d(*this);
    d.mix_selecionado = 2;
    m_context.op().backgroundEffect(true);
    m_context.op().run(d);
    m_context.op().backgroundEffect(false);
}

// ---------------------------------------------------------------------------
// Order list

bool Order::CompararBatidos(const TProduto &a, const TProduto &b)
{
    // The name and both prices count too, so one code listed under two captions makes two
    // different products.
    return a.codigo == b.codigo && a.classe == b.classe && a.precoM == b.precoM && a.precoG == b.precoG
        && a.nome == b.nome;
}

// Fruits and extras must match in order as well as content: extras A, B differ from B, A. Totals,
// discounts, surcharges and FCodigo take no part.
bool Order::CompararPedidos(const TPedido &a, const TPedido &b)
{
    // Entries made by increaseLine point to the same line, so this answers at once for them.
    if (&a == &b)
        return true;
    if (a.Ffrutas.size() != b.Ffrutas.size() || a.Fextras.size() != b.Fextras.size())
        return false;
    for (qsizetype i = 0; i < a.Ffrutas.size(); ++i)
        if (a.Ffrutas[i].codigo != b.Ffrutas[i].codigo)
            return false;
    for (qsizetype i = 0; i < a.Fextras.size(); ++i)
        if (a.Fextras[i].codigo != b.Fextras[i].codigo)
            return false;
    return a.Ftamanho == b.Ftamanho && CompararBatidos(a.FProduto, b.FProduto);
}

void Order::increaseLine(int p)
{
    ListaDePedidos &l = m_context.sale().ListaPedidos;
    if (p < 0 || p >= l.size())
        return;
    // Appends the same shared line, not a copy, so a later edit to its fruits or extras shows in
    // every entry that shares it.
    l.append(l[p]);
    AtualizarTela();
}

void Order::decreaseLine(int p)
{
    ListaDePedidos &l = m_context.sale().ListaPedidos;
    if (p < 0 || p >= l.size())
        return;
    l.removeAt(p);
    // Comes before the redraw, so that the panel already shows the new sale when the last line has
    // gone.
    endSaleIfEmpty();
    AtualizarTela();
}

void Order::removeLineAll(int p)
{
    ListaDePedidos &l = m_context.sale().ListaPedidos;
    if (p < 0 || p >= l.size())
        return;
    // Holds its own pointer, because the entry at p is itself removed while the others are still
    // being compared with it.
    const PedidoPtr modelo = l[p];
    l.removeIf([&](const PedidoPtr &e) { return CompararPedidos(*e, *modelo); });
    endSaleIfEmpty();
    AtualizarTela();
}

void Order::endSaleIfEmpty()
{
    // The last line gone ends the sale: its customer, delivery, payments,
    // discount and surcharge go with it.
    if (m_context.sale().ListaPedidos.isEmpty())
        m_context.startNewSale(SalePhase::Cancelled);
}

void Order::btnFinalizarPedidoClick()
{
    m_context.showOrderPage(OrderPage::PedidoLista);
    // With no line open, the redraw shows the sale's total in the value display.
    m_context.sale().PedidoAtual.reset();
    AtualizarTela();
}

}  // namespace quorbit
