// Promotions, the sale's money and the order panel's view model.
#include "core/config.h"
#include "core/numbers.h"
#include "core/lookups.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "tests/support/terminalfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorbit;

namespace {

// A sale written as lines "code/class/size/total[/fruits[/extras]]", fruits and
// extras comma-separated.
ListaDePedidos parseSale(const QString &spec)
{
    ListaDePedidos l;
    // Skipping empty parts lets a spec end in a space, as the loop-built one in unchangedRedraw
    // does, without producing a blank item.
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike in the other splits, so an item with extras but no
        // fruits can be written "code/class/size/total//extras" and the extras still land in f[5].
        const QStringList f = item.split(QLatin1Char('/'));
        l.append(orderLine(f[0], f[1].toInt(), f[2], f[3].toDouble(),
                           f.size() > 4 ? f[4].split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList{},
                           f.size() > 5 ? f[5].split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList{}));
    }
    return l;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus "_data". Most of the view tests follow one path: fill the sale of a new OrderFixture,
// call AtualizarTela() and read the totals or the view. Order actions such as CarregarBatidoProc,
// removeLineAll and decreaseLine refresh the view themselves, so their results are read without
// another redraw.
class TstOrderPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void promotions_data();
    void promotions();
    void promotionsInRedraw();
    void totals_data();
    void totals();
    void daysSpecialAtCheckout();
    void emptySaleClearsDiscounts();

    void valueDisplay_data();
    void valueDisplay();
    void rowsNamedByPosition();
    void payments_data();
    void payments();
    void customerLine();
    void orderNumberAndSwitches();
    void narrowScreenCollapses();
    void lineEditor_data();
    void lineEditor();
    void extrasRows();
    void badFruitCodeIsLogged();
    void unchangedRedraw();
};

// ---------------------------------------------------------------------------
// Promotions

void TstOrderPanel::promotions_data()
{
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("sale");
    QTest::addColumn<double>("expected");

    // The discount is a quarter of the snack's total: 10 x 0.25 = 2.5. Class 8 is the snack here
    // and size G makes the drink large.
    QTest::newRow("promo2 large drink then snack") << "2" << "CSB013/3/G/15 CSB037/8/M/10" << 2.5;
    QTest::newRow("promo2 snack first is eligible too") << "2" << "CSB037/8/M/10 CSB013/3/G/15" << 2.5;
    // The snacks limit the pairs: a second large drink without a snack of its own adds nothing.
    QTest::newRow("promo2 two large, one snack") << "2" << "CSB013/3/G/15 CSB001/1/G/15 CSB037/8/M/10" << 2.5;
    // Two pairs, each discounted by its own snack: 10 x 0.25 + 8 x 0.25 = 4.5.
    QTest::newRow("promo2 two large, two snacks") << "2" << "CSB013/3/G/15 CSB037/8/M/10 CSB001/1/G/15 CSB037/8/M/8"
                                                  << 4.5;
    QTest::newRow("promo2 medium drink") << "2" << "CSB013/3/M/12 CSB037/8/M/10" << 0.0;
    // Size G alone is not enough. A class 8 line does not stand in for the drink, even when
    // another class 8 line is there to be its snack.
    QTest::newRow("promo2 large snack is no drink") << "2" << "CSB037/8/G/10 CSB037/8/G/10" << 0.0;
    QTest::newRow("promo2 off") << "" << "CSB013/3/G/15 CSB037/8/M/10" << 0.0;
    // CSB045 must pair with another CSB045; a different code of the same class and size does not
    // complete the pair.
    QTest::newRow("promo3 one") << "3" << "CSB045/1/M/12 CSB001/1/M/12" << 0.0;
    QTest::newRow("promo3 two") << "3" << "CSB045/1/M/12 CSB045/1/M/12" << 10.0;
    // The discount is 10 for each complete pair, so the third line is left over. Sizes may be
    // mixed.
    QTest::newRow("promo3 three") << "3" << "CSB045/1/M/12 CSB045/1/M/12 CSB045/1/G/15" << 10.0;
    QTest::newRow("promo3 four") << "3" << "CSB045/1/M/12 CSB045/1/M/12 CSB045/1/M/12 CSB045/1/M/12" << 20.0;
    QTest::newRow("promo3 single line") << "3" << "CSB045/1/M/12" << 0.0;
    const QString f4 = QStringLiteral("CSB006/2/M/14/FRUTA017,FRUTA005,FRUTA005/CSE004,CSE004");
    QTest::newRow("promo4 single line") << "4" << f4 << 4.0;
    // The count is not reset between lines, nor by the other drink in the middle. Separate counts
    // would give 4 + 4 = 8; here the second line is worth 8 by itself, so 4 + 8 = 12.
    QTest::newRow("promo4 count carries on") << "4" << f4 + " CSB001/1/M/12 " + f4 << 12.0;
    QTest::newRow("promo4 without FRUTA017") << "4" << "CSB006/2/M/14/FRUTA005/CSE004" << 0.0;
    QTest::newRow("promo4 other class") << "4" << "CSB001/1/M/14/FRUTA017,FRUTA005/CSE004" << 0.0;
    // The discount is what brings the pair down to its combo price: 15 + 14 = 29, less 0.5, leaves
    // 28.5.
    QTest::newRow("promo5 class 3 medium") << "5" << "CSW002/30/M1/15 CSB013/3/M/14" << 0.5;
    // The result may be negative. The large size raises the combo price to 29.5 while the lines
    // add up to 29, so the "discount" is -0.5 and must not be clamped to zero.
    QTest::newRow("promo5 class 3 large") << "5" << "CSW002/30/M1/15 CSB013/3/G/14" << -0.5;
    // CSW008 has combo prices of its own: 18 + 9 = 27, less 6.01, leaves 20.99.
    QTest::newRow("promo5 second group, class 1") << "5" << "CSW008/30/M1/18 CSB001/1/M/9" << 6.01;
    // The drink may come before the waffle. Here 14 + 15 = 29 goes down to 26.5.
    QTest::newRow("promo5 class 4") << "5" << "CSB021/4/M/14 CSW001/30/TR/15" << 2.5;
    QTest::newRow("promo5 second waffle has no drink") << "5" << "CSW002/30/M1/15 CSW001/30/M1/15 CSB013/3/M/14"
                                                       << 0.5;
    // Each waffle takes one drink, and the two differences add up: 0.5 for the class 3 drink and
    // 1.5 for the class 1 drink (15 + 9 = 24, down to 22.5).
    QTest::newRow("promo5 two pairs") << "5" << "CSW002/30/M1/15 CSW001/30/M1/15 CSB013/3/M/14 CSB001/1/M/9"
                                      << 0.5 + 1.5;
    QTest::newRow("promo5 no combo waffle") << "5" << "CSW012/30/M1/15 CSB013/3/M/14" << 0.0;
    QTest::newRow("promo5 single line") << "5" << "CSW002/30/M1/15" << 0.0;
    // The promotions add up without excluding one another. Switch 5 is on too, but with no waffle
    // in the sale it contributes nothing.
    QTest::newRow("all together") << "2345" << "CSB013/3/G/15 CSB037/8/M/10 CSB045/1/M/12 CSB045/1/M/12 " + f4
                                  << 2.5 + 10.0 + 4.0;
}

void TstOrderPanel::promotions()
{
    QFETCH(QString, switches);
    QFETCH(QString, sale);
    Config c;
    // Each digit in the row's string turns on the promotion of that number, so "2345" sets all
    // four and an empty string none.
    c.promo2 = switches.contains(QLatin1Char('2'));
    c.promo3 = switches.contains(QLatin1Char('3'));
    c.promo4 = switches.contains(QLatin1Char('4'));
    c.promo5 = switches.contains(QLatin1Char('5'));
    // This overload takes the sale and the configuration as arguments, so the rules are checked
    // without a terminal or a redraw.
    QTEST_REAIS(Order::Promocoes(parseSale(sale), c), "expected");
}

void TstOrderPanel::promotionsInRedraw()
{
    OrderFixture f;
    f.t->config().promo1 = true;
    f.t->config().promo3 = true;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB045/1/M/12 CSB045/1/M/12"));
    // A discount on the line itself, apart from the promotions, so that the two sources can be
    // told apart below.
    f.sale().ListaPedidos[1]->Fdesconto = Money::fromReais(2.0);
    f.t->AtualizarTela();
    // 2 from the line plus 10 from the CSB045 pair. Promocoes() without arguments gives just the
    // 10.
    QCOMPARE(f.sale().DescontoPromocional(), 12.0);
    QCOMPARE(f.order().Promocoes(), 10.0);
    QVERIFY(f.order().view().promo1Visible);
    // Composing does not subtract it yet.
    QCOMPARE(f.sale().TotalNota(), 24.0);
}

// ---------------------------------------------------------------------------
// Money

void TstOrderPanel::totals_data()
{
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("acrescimo");
    QTest::addColumn<bool>("delivery");
    QTest::addColumn<double>("total");
    QTest::newRow("plain") << 0.0 << 0.0 << false << 20.5;
    // 12 + 8.5 = 20.5, then - 2 + 1 + 5 for delivery = 24.5.
    QTest::newRow("discount, surcharge, delivery") << 2.0 << 1.0 << true << 24.5;
    QTest::newRow("discount only") << 2.0 << 0.0 << false << 18.5;
}

void TstOrderPanel::totals()
{
    QFETCH(double, desconto);
    QFETCH(double, acrescimo);
    QFETCH(bool, delivery);
    OrderFixture f;
    // The fee is configured for all the rows but counts only when EDelivery is set; the "plain"
    // row stays at 20.5 with the fee in place.
    f.t->config().valorDelivery = Money::fromReais(5.0);
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB001/1/M/12 CSB002/1/M/8.5"));
    f.sale().DescontoNota = Money::fromReais(desconto);
    f.sale().AcrescimoNota = Money::fromReais(acrescimo);
    f.sale().EDelivery = delivery;
    f.t->AtualizarTela();
    QTEST_REAIS(f.sale().TotalNota(), "total");

    // While a line is open the total keeps its value.
    const Money before = f.sale().TotalNota();
    // Opens the line at index 0 for editing. From here the value display shows that line's total
    // instead of the sale's.
    f.order().CarregarBatidoProc(0);
    f.sale().ListaPedidos[0]->Ftotal = Money::fromReais(50);
    f.t->AtualizarTela();
    QCOMPARE(f.sale().TotalNota(), before);
    QCOMPARE(f.order().view().valorReais, QStringLiteral("50"));
}

void TstOrderPanel::daysSpecialAtCheckout()
{
    OrderFixture f;
    f.order().AdicionarBatidoPromocional(QStringLiteral("BOA007"));
    f.t->AtualizarTela();
    QCOMPARE(f.sale().TotalNota(), 12.0);
    // The discount is reported at once, but the total above is still the full 12 until the amount
    // is copied into DescontoNota.
    QCOMPARE(f.sale().DescontoPromocional(), 2.0);
    // Checkout takes the promotional discount as the sale discount.
    f.sale().DescontoNota = f.sale().DescontoPromocional();
    f.t->AtualizarTela();
    QCOMPARE(f.sale().TotalNota(), 10.0);
}

void TstOrderPanel::emptySaleClearsDiscounts()
{
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB001/1/M/12"));
    f.sale().DescontoNota = Money::fromReais(2);
    f.sale().AcrescimoNota = Money::fromReais(1);
    f.t->AtualizarTela();
    // Shows that a redraw with a line in the sale keeps the discount, so the zeros below come from
    // removing the last line.
    QCOMPARE(f.sale().DescontoNota, 2.0);
    f.order().removeLineAll(0);
    QCOMPARE(f.sale().DescontoNota, 0.0);
    QCOMPARE(f.sale().AcrescimoNota, 0.0);
    QCOMPARE(f.sale().TotalNota(), 0.0);
    // An empty sale shows "0" and "00", not empty strings.
    QCOMPARE(f.order().view().valorReais, QStringLiteral("0"));
    QCOMPARE(f.order().view().valorCentavos, QStringLiteral("00"));
}

// ---------------------------------------------------------------------------
// View model

void TstOrderPanel::valueDisplay_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("reais");
    QTest::addColumn<QString>("centavos");
    QTest::newRow("12.5") << 12.5 << "12" << "50";
    QTest::newRow("12.05") << 12.05 << "12" << "05";
    // Rounding to centavos must carry into the reais: 9.999 becomes 10 and 00, not 9 and 100.
    QTest::newRow("9.999") << 9.999 << "10" << "00";
    // The double nearest to 2.675 lies slightly below it, so plain binary rounding to two places
    // would give 67. The display must round as the decimal number does.
    QTest::newRow("2.675") << 2.675 << "2" << "68";
    // This display has no thousands separator, unlike the payment texts, where the same kind of
    // amount reads "1.213,50".
    QTest::newRow("1234.5") << 1234.5 << "1234" << "50";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0" << "30";
}

void TstOrderPanel::valueDisplay()
{
    QFETCH(double, amount);
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB001/1/M/0"));
    // Setting the amount through Money::fromReais hands over the row's exact double, such as the
    // sum 0.1 + 0.2, without passing it through text.
    f.sale().ListaPedidos[0]->Ftotal = Money::fromReais(amount);
    f.t->AtualizarTela();
    QTEST(f.order().view().valorReais, "reais");
    QTEST(f.order().view().valorCentavos, "centavos");
}

void TstOrderPanel::rowsNamedByPosition()
{
    OrderFixture f;
    ListaDePedidos l = parseSale(QStringLiteral("CSB001/1/M/12/FRUTA001 CSB001/1/M/12/FRUTA001 CSB013/3/M/12 "
                                                "CSB001/1/M/12/FRUTA001 CSB001/1/M/12/FRUTA002"));
    f.sale().ListaPedidos = l;
    f.t->AtualizarTela();
    // Equal lines share a row even when they are not adjacent: indexes 0, 1 and 3 make the group
    // of 3. The row keeps the index of its first entry, and the "#" number is that index plus one.
    // Index 4 has another fruit and so gets a row of its own.
    const QList<OrderRowView> expected = {{0, QStringLiteral("CSB001 #1"), 3},
                                          {2, QStringLiteral("CSB013 #3"), 1},
                                          {4, QStringLiteral("CSB001 #5"), 1}};
    QCOMPARE(f.order().view().rows, expected);
    // "-" on a group deletes its first entry; the row moves to the next one.
    f.order().decreaseLine(0);
    QCOMPARE(f.order().view().rows.first(), (OrderRowView{0, QStringLiteral("CSB001 #1"), 2}));
    // With entry 0 gone the later lines move down by one, so the CSB013 row goes from position 2
    // to 1. Positions read before a change must not be reused after it.
    QCOMPARE(f.order().view().rows[1].position, 1);
}

void TstOrderPanel::payments_data()
{
    QTest::addColumn<QList<double>>("valores");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("acrescimo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");

    QTest::newRow("short of the total") << QList<double>{10.0} << 0.0 << 0.0 << "R$ 10,00" << 80;
    QTest::newRow("exact") << QList<double>{10.0, 10.0} << 0.0 << 0.0 << "R$ 20,00" << 80;
    // 25 paid on a total of 20 leaves 5 of change. The text now has two lines, and the height
    // grows by 80 for each line.
    QTest::newRow("with change") << QList<double>{10.0, 15.0} << 0.0 << 0.0
                                 << "Total: R$ 20,00\nTroco: R$ 5,00" << 160;
    // Only the discount is written out, though both amounts still count in the total: 20 - 2 + 1 =
    // 19, and with 10 paid there is no change to show.
    QTest::newRow("discount wins over surcharge") << QList<double>{10.0} << 2.0 << 1.0
                                                  << "R$ 10,00\nDesconto R$ -2,00" << 160;
    // The surcharge makes the total 21, so the change is 1234.50 - 21 = 1213.50. Three lines give
    // a height of 3 x 80 = 240.
    QTest::newRow("surcharge") << QList<double>{1234.5} << 0.0 << 1.0
                               << "Total: R$ 21,00\nTroco: R$ 1.213,50\nAcrescimo R$ +1,00" << 240;
}

void TstOrderPanel::payments()
{
    QFETCH(QList<double>, valores);
    QFETCH(double, desconto);
    QFETCH(double, acrescimo);
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB001/1/M/12 CSB002/1/M/8"));
    f.sale().DescontoNota = Money::fromReais(desconto);
    f.sale().AcrescimoNota = Money::fromReais(acrescimo);
    // The first payment uses form 0 and later ones form 4, which the captions below show as
    // "Dinheiro" and "Cartão Débito".
    for (int i = 0; i < valores.size(); ++i)
        f.sale().ListaPagamentos.append(TPagamento{R(valores[i]), i == 0 ? 0 : 4});
    // The payment being typed is not in ListaPagamentos. It appears in formaPgto and valorPag but
    // adds no row and does not count in TotalPago().
    f.sale().PagamentoAtual = TPagamento{R(7.5), 2};
    f.t->AtualizarTela();
    const OrderPanelView &v = f.order().view();
    QVERIFY(v.paymentBlockDrawn);
    QTEST(v.totalPag, "text");
    QTEST(v.totalPagHeight, "height");
    QCOMPARE(v.payments.size(), valores.size());
    QCOMPARE(v.payments[0], (PaymentRowView{0, "Dinheiro R$ " + FormatMoney(R(valores[0]))}));
    if (valores.size() > 1)
        QCOMPARE(v.payments[1].caption, QString::fromUtf8("Cartão Débito R$ ") + FormatMoney(R(valores[1])));
    QCOMPARE(v.formaPgto, QString::fromUtf8("Visa Crédito"));
    QCOMPARE(v.valorPag, QStringLiteral("7,50"));
    double pago = 0;
    for (double x : valores)
        pago += x;
    QCOMPARE(f.sale().TotalPago(), pago);
}

void TstOrderPanel::customerLine()
{
    OrderFixture f;
    SaleState &s = f.sale();
    // The reference is taken once and read after each redraw, so view() must keep returning the
    // same object, updated in place. A view replaced by a new object would leave these checks
    // reading old values.
    const OrderPanelView &v = f.order().view();
    f.t->AtualizarTela();
    // With no customer the line holds three spaces, not an empty string, and the payments sit at
    // the smaller margin.
    QCOMPARE(v.consumidor, QStringLiteral("   "));
    QCOMPARE(v.pagamentosTopMargin, 10);

    s.iCodCliente = 2;
    f.t->AtualizarTela();
    QCOMPARE(v.consumidor, QStringLiteral("Consumidor: MARIA SOUZA"));
    QCOMPARE(v.pagamentosTopMargin, 50);

    // Identification cancelled: no customer has that code, the line stays.
    s.iCodCliente = 99999999;
    f.t->AtualizarTela();
    QCOMPARE(v.consumidor, QStringLiteral("Consumidor: MARIA SOUZA"));
    QCOMPARE(v.pagamentosTopMargin, 50);

    // With no customer code, the data typed for this sale is shown instead: first the document
    // number, then the name once bENome is set.
    s.iCodCliente = -1;
    s.bCliSomenteCPF = true;
    s.sCliCPF = QStringLiteral("12345678901");
    s.sCliNome = QStringLiteral("Ana");
    f.t->AtualizarTela();
    QCOMPARE(v.consumidor, QStringLiteral("CPF/CNPJ: 12345678901"));
    // bCliSomenteCPF is still true here, so bENome takes precedence over it.
    s.bENome = true;
    f.t->AtualizarTela();
    QCOMPARE(v.consumidor, QStringLiteral("Nome: Ana"));

    // Unlike a code that matches no customer, a reset does clear the line and bring the margin
    // back to 10.
    s.resetCustomer();
    f.t->AtualizarTela();
    QCOMPARE(v.consumidor, QStringLiteral("   "));
    QCOMPARE(v.pagamentosTopMargin, 10);
}

void TstOrderPanel::orderNumberAndSwitches()
{
    OrderFixture f;
    f.t->counters().NumeroPedido = 152;
    f.t->counters().QtdBatidos = 37;
    f.t->AtualizarTela();
    const OrderPanelView &v = f.order().view();
    QCOMPARE(v.numeroPedido, QString::fromUtf8("Nº 152\n37 bat."));
    QVERIFY(!v.waffleVisible && !v.fecharOperacoesVisible && !v.promo1Visible);
    // This flag follows the theme's name: it is true for the fixture's theme and goes false once
    // the name is changed below.
    QVERIFY(v.lunabela);
    f.t->config().att_waffle = true;
    f.t->config().bbtnFecharOperacoes = true;
    f.t->TemaAtual().name = QStringLiteral("outro");
    f.t->AtualizarTela();
    QVERIFY(v.waffleVisible && v.fecharOperacoesVisible);
    QVERIFY(!v.lunabela);
}

void TstOrderPanel::narrowScreenCollapses()
{
    OrderFixture f;
    f.t->screen().mainPage = MainPage::Finalizacao;
    f.t->AtualizarTela();
    // At the fixture's own width the Finalizacao page does not collapse the panel.
    QCOMPARE(f.op.collapses, 0);
    f.op.width = 1280;
    f.t->AtualizarTela();
    QCOMPARE(f.op.collapses, 1);
    // The counter is cumulative, so staying at 1 means that the redraw on Principal asked for no
    // collapse, although the screen is still 1280 wide.
    f.t->screen().mainPage = MainPage::Principal;
    f.t->AtualizarTela();
    QCOMPARE(f.op.collapses, 1);
}

void TstOrderPanel::lineEditor_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("images");
    QTest::addColumn<bool>("addVisible");
    QTest::addColumn<QString>("addCaption");
    QTest::addColumn<int>("topping");
    QTest::addColumn<QString>("nome");

    // In the rows below, an image index is the fruit's number minus one: FRUTA003 gives 2 and
    // FRUTA015 gives 14.
    const QString mix = QStringLiteral("Mix de Frutas");
    QTest::newRow("class 1 full by default") << "CSB001/1/M/12/FRUTA003,FRUTA015,FRUTA010"
                                             << QList<int>{2, 14, 9} << false << "+" << -1 << mix;
    // An extra CSE004 makes room for one more fruit, so the add button comes back although the
    // three fruits are there.
    QTest::newRow("class 1 with extra fruit") << "CSB001/1/M/12/FRUTA003,FRUTA015,FRUTA010/CSE004"
                                              << QList<int>{2, 14, 9} << true << "+" << -1 << mix;
    QTest::newRow("class 1 after a removal") << "CSB001/1/M/12/FRUTA003,FRUTA015" << QList<int>{2, 14} << true << "+"
                                             << -1 << mix;
    // Class 6 takes a single fruit: the add button shows while there is none and goes away with
    // the first, as the next row checks.
    QTest::newRow("class 6 empty") << "CSB034/6/M/11" << QList<int>{} << true << "+" << -1 << "Salada de Frutas";
    QTest::newRow("class 6 one fruit") << "CSB034/6/M/11/FRUTA001" << QList<int>{0} << false << "+" << -1
                                       << "Salada de Frutas";
    QTest::newRow("class 20 one fruit") << "CSB051/20/M/8/FRUTA007" << QList<int>{6} << false << "+" << -1 << "Suco";
    QTest::newRow("class 10 two") << "CSB050/10/G/22/FRUTA001,FRUTA002" << QList<int>{0, 1} << true << "+" << -1
                                  << "Tigela";
    // After three fruits a class 10 line can still take a topping, so the button stays visible and
    // its caption changes from "+" to "T".
    QTest::newRow("class 10 three") << "CSB050/10/G/22/FRUTA001,FRUTA002,FRUTA003" << QList<int>{0, 1, 2} << true
                                    << "T" << -1 << "Tigela";
    // FRUTA017 goes to the topping's own place (17 - 1 = 16) and not among the fruit images. With
    // it the line is full and the button is hidden.
    QTest::newRow("class 10 topping") << "CSB050/10/G/22/FRUTA001,FRUTA002,FRUTA003,FRUTA017"
                                      << QList<int>{0, 1, 2} << false << "T" << 16 << "Tigela";
}

void TstOrderPanel::lineEditor()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, images);
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(line);
    f.order().CarregarBatidoProc(0);
    const OrderPanelView &v = f.order().view();
    QVERIFY(v.lineOpen);
    QTEST(v.pedidoNome, "nome");
    QCOMPARE(v.pedidoTamanho, f.sale().PedidoAtual->Ftamanho);
    // All eight places are checked, so one left over from a longer line would be caught: an unused
    // place has image -1 and no remove button.
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(v.frutas[k].imageIndex, k < images.size() ? images[k] : -1);
        QCOMPARE(v.frutas[k].removeVisible, k < images.size());
    }
    QTEST(v.addVisible, "addVisible");
    QTEST(v.addCaption, "addCaption");
    QTEST(v.toppingImage, "topping");
    QCOMPARE(v.toppingVisible, v.toppingImage >= 0);
}

void TstOrderPanel::extrasRows()
{
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB013/3/M/12"));
    const PedidoPtr p = f.sale().ListaPedidos[0];
    f.order().CarregarBatidoProc(0);
    f.order().AdicionarExtra(QStringLiteral("CSEB04"), false, p);
    f.order().AdicionarExtra(QStringLiteral("CSE999"), true, p);  // unknown: an empty extra
    f.order().AdicionarExtrabtn(QStringLiteral("CSE001"));
    // The unknown code still takes index 1 in the line's extras but gets no row, hence the jump
    // from 0 to 2. Rows must carry the index in the extras, not their own place on the screen.
    const QList<ExtraRowView> expected = {{0, QString::fromUtf8("Açúcar"), false}, {2, QStringLiteral("Granola"), true}};
    QCOMPARE(f.order().view().extras, expected);
    // The total of 12 goes up by 2 over the three calls, without a separate redraw.
    QCOMPARE(p->Ftotal, 14.0);
}

void TstOrderPanel::badFruitCodeIsLogged()
{
    OrderFixture f;
    f.sale().ListaPedidos = parseSale(QStringLiteral("CSB001/1/M/12/FRUTA001,FRUTAXYZ CSB013/3/M/9"));
    f.t->AtualizarTela();
    // The list alone does not trip over FRUTAXYZ while no line is open. The code is read as a
    // number when the line's fruits are drawn, which starts with the next call.
    QCOMPARE(f.order().view().rows.size(), 2);
    f.order().CarregarBatidoProc(0);
    QVERIFY(f.logText().contains(QStringLiteral("Erro ao desenhar tela: 'XYZ' is not a valid integer value")));
    // The steps before the error took effect; the order list was skipped.
    QVERIFY(f.order().view().lineOpen);
    QCOMPARE(f.order().view().valorReais, QStringLiteral("12"));
    f.sale().ListaPedidos.removeLast();
    f.t->AtualizarTela();
    // The sale now has one line, but the open line fails again before the list is reached, so the
    // two old rows remain.
    QCOMPARE(f.order().view().rows.size(), 2);
    // Once the line is closed the redraw completes again.
    f.order().btnFinalizarPedidoClick();
    QCOMPARE(f.order().view().rows.size(), 1);
}

void TstOrderPanel::unchangedRedraw()
{
    OrderFixture f;
    QString sale;
    // Ten different codes, CSB000 to CSB009, so that no lines are grouped and each has its own
    // row.
    for (int i = 0; i < 10; ++i)
        sale += QStringLiteral("CSB00%1/1/M/12/FRUTA001 ").arg(i);
    f.sale().ListaPedidos = parseSale(sale);
    f.t->AtualizarTela();
    const quint64 rev = f.order().viewRevision();
    // QList shares its data between copies, so an unchanged address below means the same list was
    // kept, not an equal one built again.
    const OrderRowView *rowsData = f.order().view().rows.constData();
    // Created after the first redraw, so it counts only the second one.
    QSignalSpy spy(f.t.get(), &Terminal::panelUpdated);
    f.t->AtualizarTela();
    // The signal is emitted even when nothing changed. Listeners tell a real change by the
    // revision, which stays the same.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(f.order().viewRevision(), rev);
    // The rows are not rebuilt: the view's comparison is a pointer check.
    QCOMPARE(f.order().view().rows.constData(), rowsData);
    f.order().increaseLine(3);
    // One action raises the revision by exactly one; a second increase would mean that the view
    // was published twice.
    QCOMPARE(f.order().viewRevision(), rev + 1);
}

QTEST_GUILESS_MAIN(TstOrderPanel)
#include "tst_orderpanel.moc"
