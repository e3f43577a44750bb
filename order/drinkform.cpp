/*
 * Holds the logic behind the drink, waffle and coffee dialogs, apart from any widgets. In the
 * drink dialog, choose() passes each choice to a switch or a click handler, which updates
 * Resultado and the highlights in m_selected together. onShow() has to run after construction and
 * before the first choice, so that the size switch agrees with the preset. The waffle and coffee
 * dialogs have no such steps: one product code builds an item, adds it to the order and sets
 * fechado.
 */
#include "order/drinkform.h"
#include "core/lookups.h"
#include "core/context.h"
#include "order/order.h"

namespace quorbit {

// ---------------------------------------------------------------------------
// Drink dialog

DrinkForm::DrinkForm(const TProduto &product) : m_produto(product)
{
    // Every button starts dimmed; the defaults below highlight their choices.
    for (const char *n : {"CMedio", "CGrande", "rLeite", "rAgua", "rLaranja", "rSorvete", "rYogurte", "rNenhum",
                          "rAcucar", "rAdocante", "rSemAcucar", "rMaisAcucar", "rMenosAcucar", "rBaunilha",
                          "rCanela", "rMel", "rProva"})
        m_selected.insert(QLatin1String(n), false);

    // Creation: nothing carries over from an earlier dialog.
    m_size = m_sweet = m_complement = 0;
    // Position 0 flips no base. The other switches are still 0 here, so the refresh writes just
    // the three base highlights.
    AlternarSwitch(0, 21);  // bases stay off
    AlternarSwitch(1, 1);   // medium
    AlternarSwitch(1, 22);  // ice cream
    AlternarSwitch(1, 3);   // sugar
    // In maismenos, -1 means neither button was pressed, 0 more sugar and 1 less sugar.
    Resultado.banilha = Resultado.canela = Resultado.mel = Resultado.prova = false;
    Resultado.maismenos = -1;

    // Opening for a product: medium, then the layout and presets of its class.
    Resultado.tamanho = 1;
    // Each branch writes only what differs from the layout's defaults; a class not named below
    // keeps them, with medium, ice cream and sugar preset.
    const int c = product.classe;
    const QString &cod = product.codigo;
    DrinkFormLayout &l = m_layout;
    if (QList<int>{ProductClass::MorningSpecial, ProductClass::Vitamin, ProductClass::SeasonalDrink}.contains(c)) {
        // The base buttons are not switched on for these two codes, so the base and complement are
        // preset here. Switch 21 toggles: a second call with 2 would take the water out again.
        if (cod == QLatin1String("CSB016") || cod == QLatin1String("CSB017")) {
            l.height = 480;
            AlternarSwitch(2, 21);  // water
            AlternarSwitch(3, 22);  // no complement
        } else {
            l.baseVisible = true;
            l.height = 700;
        }
    } else if (c == ProductClass::Milkshake) {
        // Flag and highlight are set as a pair, because the click handlers flip them from the
        // flag. For CSB023 the first click on vanilla therefore turns both off.
        if (cod == QLatin1String("CSB023") || cod == QLatin1String("CSB024")) {
            l.milkshakeVisible = true;
            l.milkshakeMoveUp = 100;
            l.height = 600;
            Resultado.banilha = true;
            Resultado.canela = true;
            m_selected[QStringLiteral("rBaunilha")] = true;
            m_selected[QStringLiteral("rCanela")] = true;
        } else {
            l.baseVisible = true;
            l.height = 700;
        }
    } else if (c == ProductClass::FruitSalad || c == ProductClass::YogurtWithFruit) {
        l.sizeVisible = false;
        l.honeyVisible = true;
        // With the size row hidden the groups below move up. CSB036 keeps the base group and adds
        // honey; the other products of these classes show honey where the base would be.
        if (cod == QLatin1String("CSB036")) {
            l.baseVisible = true;
            l.baseMoveUp = l.sweetMoveUp = l.honeyMoveUp = 200;
            l.height = 600;
        } else {
            l.honeyInBasePlace = true;
            l.sweetMoveUp = 200;
            l.height = 400;
        }
    } else if (c == ProductClass::AcaiBowl) {
        // The size cannot be chosen, so it is preset to 2 in Resultado alone, while m_size is
        // still 1. onShow() brings m_size to 2; a choice handled by a switch before that would
        // write 1 back through AtualizarSwitchs().
        l.sizeVisible = false;
        l.sweetMoveUp = 200;
        l.height = 300;
        Resultado.tamanho = 2;
    }
}

QString DrinkForm::title() const
{
    return QStringLiteral("Configuração de Pedido - ") + m_produto.nome;
}

// swno names the group and sw the position in it. Size (1), sweetening (3) and complement (22)
// hold one position, the new one replacing the old. Bases (21) are independent toggles: milk then
// orange leaves both on, and milk again removes just the milk. Positions are stored unchecked,
// since AtualizarSwitchs() tests the range.
void DrinkForm::AlternarSwitch(int sw, int swno)
{
    switch (swno) {
    case 1:
        m_size = sw;
        break;
    case 3:
        m_sweet = sw;
        break;
    case 22:
        m_complement = sw;
        break;
    case 21:
        if (sw == 1)
            Resultado.base.leite = !Resultado.base.leite;
        else if (sw == 2)
            Resultado.base.agua = !Resultado.base.agua;
        else if (sw == 3)
            Resultado.base.laranja = !Resultado.base.laranja;
        break;
    default:
        break;
    }
    AtualizarSwitchs();
}

// Copies the switch positions into Resultado and the highlights. A position out of range, such as
// the 0 during construction, leaves the earlier result and highlight of its group as they were.
void DrinkForm::AtualizarSwitchs()
{
    auto sel = [this](const char *name, bool on) { m_selected[QLatin1String(name)] = on; };
    if (m_size == 1 || m_size == 2) {
        sel("CMedio", m_size == 1);
        sel("CGrande", m_size == 2);
        Resultado.tamanho = m_size;
    }
    sel("rLeite", Resultado.base.leite);
    sel("rAgua", Resultado.base.agua);
    sel("rLaranja", Resultado.base.laranja);
    if (m_complement >= 1 && m_complement <= 3) {
        sel("rSorvete", m_complement == 1);
        sel("rYogurte", m_complement == 2);
        sel("rNenhum", m_complement == 3);
        Resultado.complemento = m_complement;
    }
    // This return ends the whole refresh, so a group added after the sweetening would be skipped
    // while m_sweet is 0. New groups belong above it.
    if (m_sweet < 1 || m_sweet > 3)
        return;
    sel("rAcucar", m_sweet == 1);
    sel("rAdocante", m_sweet == 2);
    sel("rSemAcucar", m_sweet == 3);
    Resultado.tipo2 = m_sweet;
}

// More and less sugar exclude each other. Pressing the active one again changes nothing, and
// neither handler goes back to -1.
void DrinkForm::rMaisAcucarClick()
{
    if (Resultado.maismenos == 0)
        return;
    m_selected[QStringLiteral("rMaisAcucar")] = true;
    m_selected[QStringLiteral("rMenosAcucar")] = false;
    Resultado.maismenos = 0;
}

void DrinkForm::rMenosAcucarClick()
{
    if (Resultado.maismenos == 1)
        return;
    m_selected[QStringLiteral("rMaisAcucar")] = false;
    m_selected[QStringLiteral("rMenosAcucar")] = true;
    Resultado.maismenos = 1;
}

// The highlight is taken from the flag before the flag flips, so the two agree afterwards even if
// they differed before. Swapping the lines would invert the highlight.
static void toggle(bool &flag, bool &selected)
{
    selected = !flag;
    flag = !flag;
}

void DrinkForm::rBaunilhaClick() { toggle(Resultado.banilha, m_selected[QStringLiteral("rBaunilha")]); }
void DrinkForm::rCanelaClick() { toggle(Resultado.canela, m_selected[QStringLiteral("rCanela")]); }
void DrinkForm::rMelClick() { toggle(Resultado.mel, m_selected[QStringLiteral("rMel")]); }
void DrinkForm::rProvaClick() { toggle(Resultado.prova, m_selected[QStringLiteral("rProva")]); }

// Sends the preset size through the switch, so that m_size, Resultado and the two size buttons
// agree. For an açaí bowl this moves m_size from 1 to 2 and highlights CGrande; for a medium
// preset nothing changes.
void DrinkForm::onShow()
{
    AlternarSwitch(Resultado.tamanho, 1);
}

// A name that was never registered counts as not selected.
bool DrinkForm::isSelected(const QString &buttonName) const
{
    return m_selected.value(buttonName, false);
}

namespace {
// The controls of the choices, in the order of DrinkChoice.
constexpr const char *kChoiceButtons[DrinkForm::kChoices] = {
    "CMedio",   "CGrande",   "rLeite",     "rAgua",       "rLaranja",     "rSorvete",  "rYogurte", "rNenhum", "rAcucar",
    "rAdocante", "rSemAcucar", "rMaisAcucar", "rMenosAcucar", "rBaunilha", "rCanela", "rMel",     "rProva"};
}  // namespace

// The enumerator's value is the index into kChoiceButtons. A new choice needs its name at the same
// place there, the same name in the constructor's list, and a case in choose().
QString DrinkForm::buttonOf(DrinkChoice choice)
{
    return QLatin1String(kChoiceButtons[int(choice)]);
}

// Choosing is not the same as switching on: repeating a base, vanilla, cinnamon, honey or taste
// choice takes it back, while repeating a size, complement or sweetening changes nothing.
void DrinkForm::choose(DrinkChoice c)
{
    using C = DrinkChoice;
    switch (c) {
    case C::Medium: AlternarSwitch(1, 1); break;
    case C::Large: AlternarSwitch(2, 1); break;
    case C::Milk: AlternarSwitch(1, 21); break;
    case C::Water: AlternarSwitch(2, 21); break;
    case C::Orange: AlternarSwitch(3, 21); break;
    case C::IceCream: AlternarSwitch(1, 22); break;
    case C::Yogurt: AlternarSwitch(2, 22); break;
    case C::NoComplement: AlternarSwitch(3, 22); break;
    case C::Sugar: AlternarSwitch(1, 3); break;
    case C::Sweetener: AlternarSwitch(2, 3); break;
    case C::NoSugar: AlternarSwitch(3, 3); break;
    case C::MoreSugar: rMaisAcucarClick(); break;
    case C::LessSugar: rMenosAcucarClick(); break;
    case C::Vanilla: rBaunilhaClick(); break;
    case C::Cinnamon: rCanelaClick(); break;
    case C::Honey: rMelClick(); break;
    case C::Taste: rProvaClick(); break;
    }
}

// ---------------------------------------------------------------------------
// Waffle and coffee dialogs

// Fillings and coffees have no names in the catalogue; the buttons carry these.
QString friendlyCaption(const QString &productCode)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("CSW001"), QStringLiteral("Nutella com Morango")},
        {QStringLiteral("CSW002"), QStringLiteral("Doce de Leite")},
        {QStringLiteral("CSW003"), QStringLiteral("Nutella")},
        {QStringLiteral("CSW004"), QStringLiteral("Banana com Canela")},
        {QStringLiteral("CSW006"), QStringLiteral("Brigadeiro")},
        {QStringLiteral("CSW007"), QStringLiteral("Leite Ninho")},
        {QStringLiteral("CSW008"), QStringLiteral("Leite Ninho com Morango")},
        {QStringLiteral("CSW009"), QStringLiteral("Goiabada com Queijo")},
        {QStringLiteral("CSW010"), QStringLiteral("Chocolate Branco")},
        {QStringLiteral("CSW011"), QStringLiteral("Frutas Vermelhas")},
        {QStringLiteral("CSW012"), QStringLiteral("Queijo e Presunto")},
        {QStringLiteral("CSW013"), QStringLiteral("Frango com Catupiry")},
        {QStringLiteral("CSC001"), QStringLiteral("Expresso")},
        {QStringLiteral("CSC002"), QStringLiteral("Expresso Duplo")},
        {QStringLiteral("CSC003"), QStringLiteral("Cappuccino")},
        {QStringLiteral("CSC004"), QStringLiteral("Café com Leite")},
        {QStringLiteral("CSC005"), QStringLiteral("Café Coado")},
        {QStringLiteral("CSC006"), QStringLiteral("Latte")},
        {QStringLiteral("CSC007"), QStringLiteral("Macchiato")},
        {QStringLiteral("CSC008"), QStringLiteral("Mocha")},
        {QStringLiteral("CSC009"), QStringLiteral("Chocolate Quente")},
        {QStringLiteral("CSC010"), QStringLiteral("Café Gelado")},
    };
    // An unlisted code such as CSW005 gives an empty string, which callers read as "no caption":
    // productCaption() goes on to the catalogue, and unitOfLine() leaves the choice empty.
    return captions.value(productCode);
}

namespace {

// Tries the fixed caption, then the catalogue's name, then the code itself, so a button is not
// left blank for a known code. The catalogue is searched from the end: if a code occurs twice, the
// later entry wins.
QString productCaption(const Context &context, const QString &productCode)
{
    const QString friendly = friendlyCaption(productCode);
    if (!friendly.isEmpty())
        return friendly;
    // A catalogue that names its product is taken at its word.
    for (qsizetype i = context.catalogue().ListaBatidos.size() - 1; i >= 0; --i)
        if (context.catalogue().ListaBatidos[i].codigo == productCode)
            return context.catalogue().ListaBatidos[i].nome.isEmpty() ? productCode : context.catalogue().ListaBatidos[i].nome;
    return productCode;
}

}  // namespace

WaffleForm::WaffleForm(Order &order, int mix) : mix_selecionado(mix), m_order(order), m_context(order.context()) {}

// Each of these codes has an entry in friendlyCaption(), so caption() does not need the catalogue
// for them. A code added here without one shows its catalogue name or the bare code.
QStringList WaffleForm::buttons()
{
    return {QStringLiteral("CSW001"), QStringLiteral("CSW002"), QStringLiteral("CSW003"), QStringLiteral("CSW004"),
            QStringLiteral("CSW006"), QStringLiteral("CSW007"), QStringLiteral("CSW008"), QStringLiteral("CSW009"),
            QStringLiteral("CSW010"), QStringLiteral("CSW011"), QStringLiteral("CSW012"), QStringLiteral("CSW013")};
}

void WaffleForm::AdicionarWaffle(const QString &productCode)
{
    auto thisOrder = std::make_shared<TPedido>();
    thisOrder->FProduto = LocalizarProduto(productCode, m_context.catalogue().ListaBatidos);
    // The mix decides name, size code and which of the product's three prices applies; the filling
    // stays in the product code. CSW003 with mix 1 becomes "Waffle Mix 1", size M1, at precoM.
    // Only the item's own copy of the product is renamed, not the catalogue.
    switch (mix_selecionado) {
    case 0:
        thisOrder->FProduto.nome = QStringLiteral("Waffle Tradicional");
        thisOrder->Ftamanho = QStringLiteral("TR");
        thisOrder->Ftotal = thisOrder->FProduto.precoT;
        break;
    case 1:
        thisOrder->FProduto.nome = QStringLiteral("Waffle Mix 1");
        thisOrder->Ftamanho = QStringLiteral("M1");
        thisOrder->Ftotal = thisOrder->FProduto.precoM;
        break;
    case 2:
        thisOrder->FProduto.nome = QStringLiteral("Waffle Mix 2");
        thisOrder->Ftamanho = QStringLiteral("M2");
        thisOrder->Ftotal = thisOrder->FProduto.precoG;
        break;
    default:
        break;
    }
    m_order.AdicionarItem(thisOrder);
    // Set last, so the item is already in the order when fechado reads true.
    fechado = true;
}

QString WaffleForm::caption(const QString &productCode) const
{
    return productCaption(m_context, productCode);
}

CoffeeForm::CoffeeForm(Order &order) : m_order(order), m_context(order.context()) {}

QStringList CoffeeForm::buttons()
{
    QStringList b;
    // The number is padded to three digits, so 1 gives CSC001 and 10 gives CSC010. All ten codes
    // have a fixed caption.
    for (int i = 1; i <= 10; ++i)
        b << QStringLiteral("CSC%1").arg(i, 3, 10, QLatin1Char('0'));
    return b;
}

void CoffeeForm::AdicionarCoffee(const QString &productCode)
{
    auto thisOrder = std::make_shared<TPedido>();
    thisOrder->FProduto = LocalizarProduto(productCode, m_context.catalogue().ListaBatidos);
    // The product must be looked up first, because its classe selects the name. The item then
    // bears the name of its class, and the code alone tells which coffee it is; friendlyCaption()
    // turns CSC006 back into "Latte".
    thisOrder->FProduto.nome = LocalizarClasse(thisOrder->FProduto.classe, m_context.catalogue().ListaClasses).nome;
    // Coffees have a single size here, so the size code and the price are both the medium ones.
    thisOrder->Ftamanho = QStringLiteral("M");
    thisOrder->Ftotal = thisOrder->FProduto.precoM;
    m_order.AdicionarItem(thisOrder);
    fechado = true;
}

QString CoffeeForm::caption(const QString &productCode) const
{
    return productCaption(m_context, productCode);
}

}  // namespace quorbit
