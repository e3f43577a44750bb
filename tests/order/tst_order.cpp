// Product inclusion, the option dialogs, fruits and extras, the order list.
#include "core/lookups.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "tests/support/terminalfixture.h"

#include <QTest>

using namespace quorbit;

// Drives the order subsystem the way an operator would and checks the order lines, totals, screens
// and prompts that result. Qt Test runs the private slots one by one, and a slot ending in _data
// fills the table whose rows the slot of the same name fetches. Tests that need a terminal build
// their own local OrderFixture, so order lines are not carried from one test or row to the next.
// Scripted answers must be set before the call under test, because dialogs and questions are
// answered inside that call. Afterwards the tests read the sale state, the view and the operator's
// record of prompts.
class TstOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inclusion_data();
    void inclusion();
    void inclusionCancelled();
    void inclusionOptionRules();
    void followUp_data();
    void followUp();
    void lineNumbersAndDefaultFruits();
    void daysSpecial_data();
    void daysSpecial();
    void emptyCatalogue();
    void openLineByRow();

    void drinkDefaults_data();
    void drinkDefaults();
    void drinkSwitches();
    void drinkCancelKeepsChoices();
    void waffle_data();
    void waffle();
    void coffee();
    void dialogButtonsAndCaptions();

    void fruitPicker();
    void extraFruitBoughtAndReturned();
    void deleteFruit();
    void fullLineTakesNoFruit();
    void toppingRemoval();
    void extrasPicker();
    void extraRemovalDropsSurplusFruit();

    void grouping();
    void quantityAndRemoval();
    void leaveEditor();
};

// ---------------------------------------------------------------------------
// Inclusion

void TstOrder::inclusion_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<double>("total");
    // The extras are compared as an ordered list, so a row fails if the right codes are added in
    // another sequence.
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QString>("nome");

    // This is the caption handed in with the product code. Rows expecting it back show classes
    // whose line is named after the button; the other known products get a fixed name that
    // replaces it.
    const QString cap = QStringLiteral("Botão");
    QTest::newRow("class 3 defaults") << "CSB013" << QStringList{} << "M" << 12.0
                                      << QStringList{"CSEB04", "CSEB14"} << cap;
    QTest::newRow("class 3 CSB016 presets") << "CSB016" << QStringList{} << "M" << 13.0
                                            << QStringList{"CSEB04", "CSEB02", "CSEB09"} << cap;
    QTest::newRow("class 4 CSB023 presets") << "CSB023" << QStringList{} << "M" << 15.0
                                            << QStringList{"CSEB04", "CSEB14", "CSEB07", "CSEB08"} << "Milkshake";
    QTest::newRow("class 4 large, milk") << "CSB021" << QStringList{"CGrande", "rLeite"} << "G" << 17.0
                                         << QStringList{"CSEB04", "CSEB01", "CSEB14"} << "Milkshake";
    // The large choice still sets the price here (19.00), but the line is stored with size P
    // instead of G.
    QTest::newRow("class 7 large becomes P") << "CSB036" << QStringList{"CGrande"} << "P" << 19.0
                                             << QStringList{"CSEB04", "CSEB14"} << QString::fromUtf8("Açaí");
    QTest::newRow("class 21 honey") << "CSB052" << QStringList{"rMel"} << "P" << 11.0
                                    << QStringList{"CSEB04", "CSEB14", "CSEB10"} << "Sorvete";
    // Size G comes without any tap on CGrande, and the sweetener replaces the default sugar:
    // CSEB05 appears where untouched rows have CSEB04.
    QTest::newRow("class 10 always large") << "CSB050" << QStringList{"rAdocante"} << "G" << 22.0
                                           << QStringList{"CSEB05"} << "Tigela";
    QTest::newRow("class 11 no dialog") << "CSB049" << QStringList{} << "X" << 6.0 << QStringList{} << cap;
    // More sugar (CSEB13) is kept together with the sweetener (CSEB05), and its code comes first
    // although it was tapped second.
    QTest::newRow("class 1 sweetener, more, tasting")
        << "CSB001" << QStringList{"rAdocante", "rMaisAcucar", "rProva"} << "M" << 12.0
        << QStringList{"CSEB13", "CSEB05", "CSEB16"} << "Mix de Frutas";
    QTest::newRow("class 2 large, less sugar") << "CSB006" << QStringList{"rMenosAcucar", "CGrande"} << "G" << 17.0
                                               << QStringList{"CSEB04", "CSEB12"} << cap;
    // More sugar is tapped last but adds no CSEB13, because no sugar (CSEB06) is selected. The
    // yoghurt code CSEB15 takes the place of the default ice cream code CSEB14.
    QTest::newRow("class 19 no sugar, orange, yoghurt")
        << "CSB053" << QStringList{"rSemAcucar", "rLaranja", "rYogurte", "rMaisAcucar"} << "M" << 10.0
        << QStringList{"CSEB06", "CSEB03", "CSEB15"} << cap;
    // Taps run in base, complement, flavour order. Milk, water and orange can all be on at once
    // and give CSEB01, CSEB02 and CSEB03, while rNenhum swaps the default CSEB14 for CSEB09.
    QTest::newRow("class 24 all bases, vanilla, cinnamon")
        << "CSB048" << QStringList{"rLeite", "rAgua", "rLaranja", "rNenhum", "rBaunilha", "rCanela"} << "M" << 13.0
        << QStringList{"CSEB04", "CSEB01", "CSEB02", "CSEB03", "CSEB09", "CSEB07", "CSEB08"} << "Especial";
    QTest::newRow("class 20 named by class") << "CSB051" << QStringList{} << "M" << 8.0 << QStringList{"CSEB04"}
                                             << "Suco";
    // Both taps are accepted by the dialog, yet only the sugar code reaches the line: class 1 adds
    // neither base nor complement codes.
    QTest::newRow("class 1 ignores base choices") << "CSB002" << QStringList{"rLeite", "rNenhum"} << "M" << 9.5
                                                  << QStringList{"CSEB04"} << "Mix de Frutas";
    // An unknown code is not rejected. The dialog still opens and a line is still added, with an
    // empty name, a zero total and the default medium size and sugar.
    QTest::newRow("unknown code") << "CSB099" << QStringList{} << "M" << 0.0 << QStringList{"CSEB04"} << "";
}

// Runs one inclusion per row with the dialog confirmed, then checks the returned line. It must be
// the very object stored in the sale list, since later edits go through that shared pointer.
void TstOrder::inclusion()
{
    QFETCH(QString, codigo);
    QFETCH(QStringList, clicks);
    OrderFixture f;
    f.op.answerDrink(clicks, mrOk);
    const PedidoPtr p = f.order().ProcessarInclusaoBatido(codigo, QStringLiteral("Botão"));
    QVERIFY(p);
    QCOMPARE(f.sale().ListaPedidos.size(), 1);
    QCOMPARE(f.sale().ListaPedidos.first(), p);
    QTEST(p->Ftamanho, "tamanho");
    QTEST_REAIS(p->Ftotal, "total");
    QTEST(extraCodes(*p), "extras");
    QTEST(p->FProduto.nome, "nome");
    // Extras that come from dialog options keep showbtn false. An extra bought from the extras
    // picker has it true, as extraFruitBoughtAndReturned checks.
    for (const TExtra &e : p->Fextras)
        QVERIFY(!e.showbtn);
    QCOMPARE(p->Fdesconto, 0.0);
    // CSB049 is the one product in the table that is included without opening the drink dialog.
    QCOMPARE(f.op.drinkDialogs, codigo == QLatin1String("CSB049") ? 0 : 1);
}

// After a cancel the caller still gets a non-null line, but a blank one that was not put in the
// list. Callers therefore can't use the pointer alone to tell whether the inclusion succeeded.
void TstOrder::inclusionCancelled()
{
    OrderFixture f;
    f.op.answerDrink({"CGrande"}, mrCancel);
    const PedidoPtr p = f.order().ProcessarInclusaoBatido(QStringLiteral("CSB013"), QStringLiteral("X"));
    QVERIFY(p);
    QVERIFY(p->Ftamanho.isEmpty());
    QVERIFY(p->Fextras.isEmpty());
    QVERIFY(f.sale().ListaPedidos.isEmpty());
    QVERIFY(f.op.confirmations.isEmpty());
}

void TstOrder::inclusionOptionRules()
{
    OrderFixture f;
    // CSB034 never gets base or complement extras, whatever its class.
    for (TProduto &p : f.t->catalogue().ListaBatidos)
        if (p.codigo == QLatin1String("CSB034"))
            p.classe = 3;
    // An option extra with a price still leaves the line at its size price.
    for (TExtra &e : f.t->catalogue().ListaExtras)
        if (e.codigo == QLatin1String("CSEB04"))
            e.preco = R(2.0);
    // In class 3 this tap would normally add the milk code CSEB01, and the default complement
    // would add CSEB14. The single CSEB04 expected below shows that the product code overrides the
    // class.
    f.op.answerDrink({"rLeite"}, mrOk);
    const PedidoPtr p = f.order().ProcessarInclusaoBatido(QStringLiteral("CSB034"), QStringLiteral("Salada"));
    QCOMPARE(extraCodes(*p), QStringList{"CSEB04"});
    // The total stays at the medium price of 11.00; the 2.00 just put on CSEB04 is not added to
    // it.
    QCOMPARE(p->Ftotal, 11.0);
}

// After inclusion a line takes one of two paths. Class 1 asks about an extra, and the answer
// decides whether the line is opened; classes 6, 10 and 20 skip the question and go straight to
// the fruit picker.
void TstOrder::followUp_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("page");

    QTest::newRow("class 1, no extra") << "CSB001" << int(mrNo) << true << false << int(OrderPage::PedidoLista);
    QTest::newRow("class 1, extra") << "CSB001" << int(mrYes) << true << true << int(OrderPage::PedidoExtras);
    // The answer is mrYes although no question is expected, so a stray prompt would be recorded in
    // confirmations and fail the row.
    QTest::newRow("class 6 fruit picker") << "CSB034" << int(mrYes) << false << true << int(OrderPage::PedidoFrutas);
    QTest::newRow("class 10 fruit picker") << "CSB050" << int(mrYes) << false << true << int(OrderPage::PedidoFrutas);
    QTest::newRow("class 20 fruit picker") << "CSB051" << int(mrYes) << false << true << int(OrderPage::PedidoFrutas);
}

void TstOrder::followUp()
{
    QFETCH(QString, codigo);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    QFETCH(int, page);
    OrderFixture f;
    f.op.defaultConfirm = answer;
    f.order().AdicionarBatido(codigo, QStringLiteral("Botão"));
    QCOMPARE(f.op.confirmations, asked ? QStringList{"Deseja adicionar um extra?"} : QStringList{});
    QCOMPARE(bool(f.sale().PedidoAtual), opened);
    // When a line is opened, the current line has to be the one just added at the end of the list,
    // as the picker pages edit PedidoAtual.
    if (opened)
        QCOMPARE(f.sale().PedidoAtual, f.sale().ListaPedidos.last());
    QCOMPARE(int(f.t->screen().orderPage), page);
    QVERIFY(f.op.expands >= 1);
}

void TstOrder::lineNumbersAndDefaultFruits()
{
    OrderFixture f;
    for (int i = 0; i < 3; ++i)
        f.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("Mix"));
    const ListaDePedidos &l = f.sale().ListaPedidos;
    QCOMPARE(l[0]->FCodigo, QStringLiteral("1"));
    QCOMPARE(l[2]->FCodigo, QStringLiteral("3"));
    // The list is filled up to eight slots: three default fruits, then five entries with an empty
    // code. Counting fruits therefore means counting non-empty codes, not taking the list size.
    QCOMPARE(fruitCodes(*l[0]), (QStringList{"FRUTA003", "FRUTA015", "FRUTA010", "", "", "", "", ""}));
    // Default fruits carry only their code. A fruit chosen in the picker also gets its name, as
    // fruitPicker checks.
    QVERIFY(l[0]->Ffrutas[0].nome.isEmpty());
    // The number is the count of lines: after a removal it repeats.
    f.order().decreaseLine(0);
    f.order().AdicionarBatido(QStringLiteral("CSB013"), QStringLiteral("X"));
    // Three lines less one leaves two, so the new line is the third and takes "3" again. FCodigo
    // is thus not a unique key for a line.
    QCOMPARE(f.sale().ListaPedidos.last()->FCodigo, QStringLiteral("3"));
    // A product without default fruits starts with none.
    QVERIFY(f.sale().ListaPedidos.last()->Ffrutas.isEmpty());
}

void TstOrder::daysSpecial_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("desconto");

    // The total keeps the full 12.00 and the discount is held apart: 12.00 - 10.00 = 2.00. A large
    // special, as in the next row, gets no discount.
    QTest::newRow("Sunday medium 12.00") << "BOA007" << QStringList{} << int(mrOk) << 1 << "Mix de Frutas" << 12.0 << 2.0;
    QTest::newRow("Sunday large") << "BOA007" << QStringList{"CGrande"} << int(mrOk) << 1 << "Mix de Frutas" << 15.0
                                  << 0.0;
    // Below 10.00 a medium special keeps its price: no negative discount.
    QTest::newRow("Monday medium 9.50") << "BOA001" << QStringList{} << int(mrOk) << 1 << "Mix de Frutas" << 9.5 << 0.0;
    // With zero lines expected, the name, total and discount of this row are not compared, so
    // "Domingo" has no effect.
    QTest::newRow("Sunday cancelled") << "BOA007" << QStringList{} << int(mrCancel) << 0 << "Domingo" << 0.0 << 0.0;
    QTest::newRow("unknown button") << "BOA009" << QStringList{} << int(mrOk) << 0 << "" << 0.0 << 0.0;
}

void TstOrder::daysSpecial()
{
    QFETCH(QString, button);
    QFETCH(QStringList, clicks);
    QFETCH(int, result);
    QFETCH(int, lines);
    OrderFixture f;
    // The same call covers confirmed and cancelled dialogs, because the row's result is what the
    // scripted dialog returns.
    f.op.answerDrink(clicks, result);
    f.order().AdicionarBatidoPromocional(button);
    QCOMPARE(f.sale().ListaPedidos.size(), lines);
    if (lines) {
        const TPedido &p = *f.sale().ListaPedidos.first();
        QTEST(p.FProduto.nome, "nome");
        QTEST_REAIS(p.Ftotal, "total");
        QTEST_REAIS(p.Fdesconto, "desconto");
    }
}

// With no products loaded, inclusion stops before the dialog opens and adds no line. The call is
// wrapped in guarded, after which the operator has received the message as a single notice.
void TstOrder::emptyCatalogue()
{
    OrderFixture f;
    f.t->catalogue().ListaBatidos.clear();
    f.t->guarded([&] { f.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("Mix")); });
    QCOMPARE(f.op.notices, QStringList{QString::fromUtf8("Componente não carregado : 'Batidos'")});
    QVERIFY(f.sale().ListaPedidos.isEmpty());
    QCOMPARE(f.op.drinkDialogs, 0);
}

void TstOrder::openLineByRow()
{
    OrderFixture f;
    f.order().AdicionarBatido(QStringLiteral("CSB013"), QStringLiteral("A"));
    f.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("B"));

    // Tapping a row opens the line only under the right theme: with "outro" the same call leaves
    // PedidoAtual null.
    f.t->TemaAtual().name = QStringLiteral("outro");
    f.order().openLine(1);
    QVERIFY(!f.sale().PedidoAtual);

    f.t->TemaAtual().name = QStringLiteral("lunabela");
    f.order().openLine(1);
    QCOMPARE(f.sale().PedidoAtual, f.sale().ListaPedidos[1]);
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoPrincipal);
    QCOMPARE(f.sale().ListaInsumoTimage.size(), 8);
    // Picture names count from 1 while the list counts from 0, so index 1 is ifruta_2. Each entry
    // ties a picture to the fruit code in the same slot, and an unfilled slot has an empty code.
    QCOMPARE(f.sale().ListaInsumoTimage[1].timage, QStringLiteral("ifruta_2"));
    QCOMPARE(f.sale().ListaInsumoTimage[1].fruta, QStringLiteral("FRUTA015"));
    QCOMPARE(f.sale().ListaInsumoTimage[7].fruta, QString());
}

// ---------------------------------------------------------------------------
// Option dialogs

void TstOrder::drinkDefaults_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("classe");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<bool>("agua");
    QTest::addColumn<int>("complemento");
    QTest::addColumn<bool>("banilhaCanela");
    // Each letter marks a section that must be visible, and a missing letter one that must be
    // hidden. "BH", for example, means base and honey are shown while size and milkshake are not.
    QTest::addColumn<QString>("sections");  // S size, B base, M milkshake, H honey, h honey in base place
    QTest::addColumn<int>("height");

    QTest::newRow("class 3") << "CSB013" << 3 << 1 << false << 1 << false << "SB" << 700;
    QTest::newRow("class 19") << "CSB053" << 19 << 1 << false << 1 << false << "SB" << 700;
    QTest::newRow("CSB016") << "CSB016" << 3 << 1 << true << 3 << false << "S" << 480;
    // The product code wins over the class here: CSB017 is given class 24 but gets the same preset
    // as CSB016 in class 3, with water on, no complement and no base section.
    QTest::newRow("CSB017 in class 24") << "CSB017" << 24 << 1 << true << 3 << false << "S" << 480;
    QTest::newRow("class 4") << "CSB021" << 4 << 1 << false << 1 << false << "SB" << 700;
    QTest::newRow("CSB023") << "CSB023" << 4 << 1 << false << 1 << true << "SM" << 600;
    QTest::newRow("CSB024") << "CSB024" << 4 << 1 << false << 1 << true << "SM" << 600;
    QTest::newRow("CSB036") << "CSB036" << 7 << 1 << false << 1 << false << "BH" << 600;
    QTest::newRow("class 21") << "CSB052" << 21 << 1 << false << 1 << false << "Hh" << 400;
    // A bowl starts at size 2 (large) and hides the size section, leaving no size buttons on show
    // to change it.
    QTest::newRow("class 10") << "CSB050" << 10 << 2 << false << 1 << false << "" << 300;
    QTest::newRow("class 1") << "CSB001" << 1 << 1 << false << 1 << false << "S" << 480;
    QTest::newRow("class 0") << "" << 0 << 1 << false << 1 << false << "S" << 480;
}

// Builds the form directly from a product, without a terminal or an operator, and reads the
// choices, highlights and layout once onShow has run. Choices and highlights are checked
// separately because a highlight that drifts from Resultado would show the operator the wrong
// order.
void TstOrder::drinkDefaults()
{
    QFETCH(QString, codigo);
    QFETCH(int, classe);
    QFETCH(int, tamanho);
    QFETCH(bool, agua);
    QFETCH(bool, banilhaCanela);
    QFETCH(QString, sections);
    TProduto p;
    p.codigo = codigo;
    p.classe = classe;
    p.nome = QStringLiteral("Vitamina");
    DrinkForm d(p);
    d.onShow();
    QCOMPARE(d.title(), QStringLiteral("Configuração de Pedido - Vitamina"));
    const TRetornoBatido &r = d.Resultado;
    QCOMPARE(r.tamanho, tamanho);
    QCOMPARE(r.base.agua, agua);
    QVERIFY(!r.base.leite && !r.base.laranja);
    QTEST(r.complemento, "complemento");
    QCOMPARE(r.tipo2, 1);
    // maismenos has three states: -1 for neither, 0 for more sugar and 1 for less. Zero is a real
    // choice, so it can't be tested as "not set".
    QCOMPARE(r.maismenos, -1);
    QCOMPARE(r.banilha, banilhaCanela);
    QCOMPARE(r.canela, banilhaCanela);
    QVERIFY(!r.mel && !r.prova);
    // Highlights follow the choices.
    QCOMPARE(d.isSelected(DrinkChoice::Medium), tamanho == 1);
    QCOMPARE(d.isSelected(DrinkChoice::Large), tamanho == 2);
    QCOMPARE(d.isSelected(DrinkChoice::Water), agua);
    QCOMPARE(d.isSelected(DrinkChoice::NoComplement), r.complemento == 3);
    QCOMPARE(d.isSelected(DrinkChoice::IceCream), r.complemento == 1);
    QVERIFY(d.isSelected(DrinkChoice::Sugar));
    QCOMPARE(d.isSelected(DrinkChoice::Vanilla), banilhaCanela);
    QVERIFY(!d.isSelected(DrinkChoice::MoreSugar) && !d.isSelected(DrinkChoice::LessSugar));
    // Layout.
    const DrinkFormLayout &l = d.layout();
    QCOMPARE(l.sizeVisible, sections.contains(QLatin1Char('S')));
    QCOMPARE(l.baseVisible, sections.contains(QLatin1Char('B')));
    QCOMPARE(l.milkshakeVisible, sections.contains(QLatin1Char('M')));
    QCOMPARE(l.honeyVisible, sections.contains(QLatin1Char('H')));
    QCOMPARE(l.honeyInBasePlace, sections.contains(QLatin1Char('h')));
    QVERIFY(l.sweetVisible);
    QTEST(l.height, "height");
}

// Checks which choices toggle and which replace one another. Bases, flavours, honey and tasting
// switch on and off independently, while size, complement, sugar type and more/less sugar each
// hold one value.
void TstOrder::drinkSwitches()
{
    TProduto p;
    p.codigo = QStringLiteral("CSB013");
    p.classe = 3;
    DrinkForm d(p);
    d.onShow();
    d.choose(DrinkChoice::Water);
    d.choose(DrinkChoice::Water);
    // Two taps cancel out: the first turns water on and the second turns it off again.
    QVERIFY(!d.Resultado.base.agua);
    QVERIFY(!d.isSelected(DrinkChoice::Water));
    d.choose(DrinkChoice::Milk);
    d.choose(DrinkChoice::Orange);
    QVERIFY(d.Resultado.base.leite && d.Resultado.base.laranja);
    QVERIFY(d.isSelected(DrinkChoice::Milk) && d.isSelected(DrinkChoice::Orange));

    // More or less sugar: never back to -1.
    d.choose(DrinkChoice::MoreSugar);
    d.choose(DrinkChoice::MoreSugar);
    QCOMPARE(d.Resultado.maismenos, 0);
    QVERIFY(d.isSelected(DrinkChoice::MoreSugar) && !d.isSelected(DrinkChoice::LessSugar));
    d.choose(DrinkChoice::LessSugar);
    QCOMPARE(d.Resultado.maismenos, 1);
    d.choose(DrinkChoice::NoSugar);
    // Choosing no sugar leaves the earlier "less" in place. The leftover value is harmless at the
    // form level, because the inclusion row for class 19 shows it being ignored when the line is
    // built.
    QCOMPARE(d.Resultado.maismenos, 1);
    QCOMPARE(d.Resultado.tipo2, 3);
    QVERIFY(!d.isSelected(DrinkChoice::Sugar) && d.isSelected(DrinkChoice::NoSugar));

    // Selectors and toggles.
    d.choose(DrinkChoice::Large);
    d.choose(DrinkChoice::Yogurt);
    QCOMPARE(d.Resultado.tamanho, 2);
    QCOMPARE(d.Resultado.complemento, 2);
    QVERIFY(!d.isSelected(DrinkChoice::Medium) && d.isSelected(DrinkChoice::Yogurt));
    // These choices take effect even though the vanilla, cinnamon and honey sections are hidden
    // for CSB013. The form does not filter choices by layout; what reaches the line is decided at
    // inclusion.
    for (DrinkChoice c : {DrinkChoice::Vanilla, DrinkChoice::Cinnamon, DrinkChoice::Honey, DrinkChoice::Taste})
        d.choose(c);
    QVERIFY(d.Resultado.banilha && d.Resultado.canela && d.Resultado.mel && d.Resultado.prova);
    d.choose(DrinkChoice::Honey);
    QVERIFY(!d.Resultado.mel && !d.isSelected(DrinkChoice::Honey));
    QVERIFY(d.isSelected(DrinkChoice::Taste));

    // A bowl keeps its large size whatever else is tapped.
    p.classe = 10;
    DrinkForm bowl(p);
    bowl.onShow();
    bowl.choose(DrinkChoice::Sweetener);
    QCOMPARE(bowl.Resultado.tamanho, 2);
}

// A cancelled dialog returns its taps along with the cancel code 2. Callers must look at result
// before using the other fields, as the inclusion does when it returns a blank line.
void TstOrder::drinkCancelKeepsChoices()
{
    OrderFixture f;
    f.op.answerDrink({"CGrande", "rMel"}, mrCancel);
    TProduto p;
    p.classe = 3;
    const TRetornoBatido r = f.order().ExibirMensagemCfgBatido(p);
    QCOMPARE(r.result, 2);
    QCOMPARE(r.tamanho, 2);
    QVERIFY(r.mel);
}

void TstOrder::waffle_data()
{
    QTest::addColumn<int>("mix");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<double>("total");
    QTest::newRow("traditional") << 0 << "Waffle Tradicional" << "TR" << 15.0;
    QTest::newRow("mix 1") << 1 << "Waffle Mix 1" << "M1" << 18.0;
    QTest::newRow("mix 2") << 2 << "Waffle Mix 2" << "M2" << 21.0;
}

void TstOrder::waffle()
{
    QFETCH(int, mix);
    OrderFixture f;
    // The three prices serve the three kinds of waffle: the first (18.00) is charged for mix 1,
    // the second (21.00) for mix 2 and the third (15.00) for the traditional one.
    f.t->catalogue().ListaBatidos.append(TProduto{QStringLiteral("CSW004"), 30, Money::fromCents(1800), Money::fromCents(2100), Money::fromCents(1500), QString()});
    // Starting at -1, which is no valid mix, makes the later comparison fail if the dialog is
    // never opened.
    int seenMix = -1;
    bool closed = false;
    // The handler only records what it sees, and the checks come after the call. QCOMPARE returns
    // without a value on failure, so it can't stand directly in a lambda that returns int.
    f.op.on<WaffleForm>() = [&](WaffleForm &d) {
        seenMix = d.mix_selecionado;
        d.AdicionarWaffle(QStringLiteral("CSW004"));
        closed = d.fechado;
        return int(mrOk);
    };
    if (mix == 0)
        f.order().btn_wa_tradClick();
    else if (mix == 1)
        f.order().btn_wa_mix1Click();
    else
        f.order().btn_wa_mix2Click();
    QCOMPARE(seenMix, mix);
    QVERIFY(closed);
    // The line is added by AdicionarWaffle while the dialog is open. The mrOk returned afterwards
    // must not add a second one.
    QCOMPARE(f.sale().ListaPedidos.size(), 1);
    const TPedido &p = *f.sale().ListaPedidos.first();
    QTEST(p.FProduto.nome, "nome");
    QTEST(p.Ftamanho, "tamanho");
    QTEST_REAIS(p.Ftotal, "total");
    QCOMPARE(f.op.confirmations, QStringList{"Deseja adicionar um extra?"});
}

void TstOrder::coffee()
{
    OrderFixture f;
    f.op.on<CoffeeForm>() = [&](CoffeeForm &d) {
        // The inner lambda returns nothing, which lets QCOMPARE be used inside a handler returning
        // int. A failure leaves only that inner lambda, so the handler still goes on to add the
        // coffee.
        [&] { QCOMPARE(d.mix_selecionado, 2); }();
        d.AdicionarCoffee(QStringLiteral("CSC002"));
        return int(mrOk);
    };
    f.order().btn_coffeeClick();
    QCOMPARE(f.sale().ListaPedidos.size(), 1);
    const TPedido &p = *f.sale().ListaPedidos.first();
    QCOMPARE(p.FProduto.nome, QString::fromUtf8("Café"));
    QCOMPARE(p.Ftamanho, QStringLiteral("M"));
    QCOMPARE(p.Ftotal, 6.5);
    QVERIFY(p.Ffrutas.isEmpty());
    // Cancelled without a tap: nothing added.
    f.op.on<CoffeeForm>() = nullptr;
    f.order().btn_coffeeClick();
    QCOMPARE(f.sale().ListaPedidos.size(), 1);
}

void TstOrder::dialogButtonsAndCaptions()
{
    OrderFixture f;
    const QStringList w = WaffleForm::buttons();
    // Codes run from CSW001 to CSW013 with CSW005 left out, which gives 12 buttons.
    QCOMPARE(w.size(), 12);
    QVERIFY(!w.contains(QStringLiteral("CSW005")));
    QCOMPARE(w.first(), QStringLiteral("CSW001"));
    QCOMPARE(w.last(), QStringLiteral("CSW013"));
    const QStringList c = CoffeeForm::buttons();
    QCOMPARE(c.size(), 10);
    QCOMPARE(c.last(), QStringLiteral("CSC010"));
    WaffleForm wd(f.t->order(), 0);
    CoffeeForm cd(f.t->order());
    QStringList captions;
    for (const QString &b : w)
        captions << wd.caption(b);
    for (const QString &b : c)
        captions << cd.caption(b);
    for (const QString &cap : captions)
        QVERIFY2(!cap.isEmpty() && !cap.startsWith(QLatin1String("CS")), qPrintable(cap));
    // removeDuplicates returns how many entries it dropped, so 0 means that all 22 captions,
    // waffles and coffees together, are different.
    QCOMPARE(captions.removeDuplicates(), 0);
    QCOMPARE(cd.caption(QStringLiteral("CSC003")), QStringLiteral("Cappuccino"));
}

// ---------------------------------------------------------------------------
// Fruits and extras

void TstOrder::fruitPicker()
{
    OrderFixture f;
    // Nineteen fruits in rows of three make six full rows and a seventh holding only FRUTA019,
    // padded with empty codes so that each row keeps three cells.
    const QList<QStringList> rows = f.order().CarregarListaFrutas(19);
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0], (QStringList{"FRUTA001", "FRUTA002", "FRUTA003"}));
    // Row 5, column 1 is fruit number 5 * 3 + 1 + 1 = 17.
    QCOMPARE(rows[5][1], QStringLiteral("FRUTA017"));
    QCOMPARE(rows[6], (QStringList{"FRUTA019", "", ""}));
    QVERIFY(f.order().CarregarListaFrutas(0).isEmpty());
    // The picker shows each name with its picture.
    QCOMPARE(Order::fruitPictureIndex(QStringLiteral("FRUTA001")), 0);
    // The picture index is the number in the code less one. An empty or non-numeric code gives -1,
    // meaning no picture.
    QCOMPARE(Order::fruitPictureIndex(QStringLiteral("FRUTA019")), 18);
    QCOMPARE(Order::fruitPictureIndex(QString()), -1);
    QCOMPARE(Order::fruitPictureIndex(QStringLiteral("FRUTAxyz")), -1);

    // A salad takes one fruit from the picker.
    f.order().AdicionarBatido(QStringLiteral("CSB034"), QStringLiteral("Salada"));
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoFrutas);
    f.order().FrutaClick(QStringLiteral("FRUTA015"));
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoPrincipal);
    const TPedido &p = *f.sale().PedidoAtual;
    QCOMPARE(p.Ffrutas[0].codigo, QStringLiteral("FRUTA015"));
    QCOMPARE(p.Ffrutas[0].nome, QStringLiteral("Morango"));
    QCOMPARE(f.sale().ListaInsumoTimage.last().timage, QStringLiteral("ifruta_1"));
    // This is the reverse lookup, from picture name back to fruit code, and it relies on
    // ListaInsumoTimage being rebuilt after the fruit was added.
    QCOMPARE(f.order().localizarfrutatimage(QStringLiteral("ifruta_1")), QStringLiteral("FRUTA015"));
    QVERIFY(!f.order().view().addVisible);
    // A code that is not a fruit leaves the slot empty.
    f.order().AdicionarFruta(QStringLiteral("FRUTA999"));
    QCOMPARE(p.Ffrutas[1].codigo, QString());
}

// Follows one extra fruit from purchase to return. The extra raises the number of fruits the line
// may hold by one, which brings the add button back until the slot is filled.
void TstOrder::extraFruitBoughtAndReturned()
{
    OrderFixture f;
    f.op.defaultConfirm = mrYes;
    f.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("Mix"));
    const PedidoPtr p = f.sale().PedidoAtual;
    QVERIFY(p);
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoExtras);
    QVERIFY(!f.order().view().addVisible);  // three default fruits, no more

    f.order().AdicionarExtrabtn(QStringLiteral("CSE004"));
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoPrincipal);
    // 12.00 for the medium drink plus 3.00 for the extra fruit.
    QCOMPARE(p->Ftotal, 15.0);
    QVERIFY(p->Fextras.last().showbtn);
    QVERIFY(f.order().view().addVisible);
    f.order().PedidoFrutasAddBtnClick();
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoFrutas);
    f.order().FrutaClick(QStringLiteral("FRUTA005"));
    QCOMPARE(fruitCodes(*p).mid(0, 4), (QStringList{"FRUTA003", "FRUTA015", "FRUTA010", "FRUTA005"}));
    QVERIFY(!f.order().view().addVisible);

    // Removing the extra fruit returns its price and its fruit.
    const int pos = int(p->Fextras.size()) - 1;
    // The queued mrNo answers the first removal only, which must change nothing. The second falls
    // back to defaultConfirm, mrYes, and goes through.
    f.op.confirmAnswers = {mrNo};
    f.order().removeExtra(pos);
    QCOMPARE(p->Fextras.size(), pos + 1);
    f.order().removeExtra(pos);
    QCOMPARE(f.op.confirmations.last(), QStringLiteral("Deseja realmente remover o Extra:\r\nFruta extra?"));
    QCOMPARE(p->Ftotal, 12.0);
    QCOMPARE(extraCodes(*p), QStringList{"CSEB04"});
    // Without the extra, only three fruits are allowed, so the fourth (FRUTA005) goes too. Its
    // slot is taken out rather than blanked, leaving seven entries instead of eight.
    QCOMPARE(fruitCodes(*p), (QStringList{"FRUTA003", "FRUTA015", "FRUTA010", "", "", "", ""}));
}

void TstOrder::deleteFruit()
{
    OrderFixture f;
    f.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("Mix"));
    f.order().CarregarBatidoProc(0);
    const PedidoPtr p = f.sale().PedidoAtual;
    f.op.confirmAnswers = {mrNo, mrYes};
    // removeFruit counts positions from 1, so 2 is the second fruit, FRUTA015. removeExtra and
    // CarregarBatidoProc count from 0.
    f.order().removeFruit(2);
    QCOMPARE(f.op.confirmations.last(), QStringLiteral("Deseja remover a fruta \r\nMorango ?"));
    QCOMPARE(p->Ffrutas.size(), 8);
    f.order().removeFruit(2);
    QCOMPARE(fruitCodes(*p), (QStringList{"FRUTA003", "FRUTA010", "", "", "", "", ""}));
    QCOMPARE(f.sale().ListaInsumoTimage.size(), 7);
    // The fruits behind the removed one move up: FRUTA010 now stands second, with picture index 10
    // - 1 = 9.
    QCOMPARE(f.order().view().frutas[1].imageIndex, 9);
    QVERIFY(!f.order().view().frutas[2].removeVisible);
}

void TstOrder::fullLineTakesNoFruit()
{
    OrderFixture f;
    f.sale().ListaPedidos.append(orderLine(
        "CSB001", 1, "M", 12, {"FRUTA001", "FRUTA002", "FRUTA003", "FRUTA004", "FRUTA005", "FRUTA006", "FRUTA007",
                               "FRUTA008"}));
    f.order().CarregarBatidoProc(0);
    const int pages = f.op.orderPages.size();
    f.order().PedidoFrutasAddBtnClick();
    // The number of recorded page changes must not grow: with eight slots filled, the add button
    // doesn't even open the picker. AdicionarFruta is then called directly to show that it refuses
    // a ninth fruit by itself.
    QCOMPARE(f.op.orderPages.size(), pages);
    f.order().AdicionarFruta(QStringLiteral("FRUTA009"));
    QVERIFY(!fruitCodes(*f.sale().PedidoAtual).contains(QStringLiteral("FRUTA009")));
    // After one removal, position 8 shows nothing.
    f.op.defaultConfirm = mrYes;
    f.order().removeFruit(1);
    QCOMPARE(f.order().view().frutas[7].imageIndex, -1);
    QVERIFY(!f.order().view().frutas[7].removeVisible);
    // The line now has seven fruits, but the view still has eight places. FRUTA008 moved to index
    // 6 and shows picture 7, and the last place must be cleared or it would keep showing the old
    // fruit.
    QCOMPARE(f.order().view().frutas[6].imageIndex, 7);
}

// A bowl shows the fruit in its fourth slot as a topping with its own remove button. Once it is
// gone the topping is hidden and the add button is captioned "T".
void TstOrder::toppingRemoval()
{
    OrderFixture f;
    f.sale().ListaPedidos.append(
        orderLine("CSB050", 10, "G", 22, {"FRUTA001", "FRUTA002", "FRUTA003", "FRUTA017", "", "", "", ""}));
    f.order().CarregarBatidoProc(0);
    f.op.defaultConfirm = mrYes;
    f.order().btnexcluirtoppingClick();
    QCOMPARE(fruitCodes(*f.sale().PedidoAtual), (QStringList{"FRUTA001", "FRUTA002", "FRUTA003", "", "", "", ""}));
    QCOMPARE(f.op.confirmations.last(), QString::fromUtf8("Deseja remover a fruta \r\nAçaí ?"));
    QVERIFY(!f.order().view().toppingVisible);
    QCOMPARE(f.order().view().addCaption, QStringLiteral("T"));
}

void TstOrder::extrasPicker()
{
    OrderFixture f;
    QStringList codes;
    for (const TExtra &e : f.order().CarregarListaExtras(0))
        codes << e.codigo;
    // Never the first line, never an option extra, never another class.
    QCOMPARE(codes, (QStringList{"CSE001", "CSE002", "CSE003", "CSE004"}));
    // Captions use Brazilian number format, with a comma for decimals and, in the next check, a
    // dot for thousands, after three spaces and "R$".
    QCOMPARE(Order::extraPickerCaption(f.order().CarregarListaExtras(0).at(1)), QString::fromUtf8("Leite em pó   R$ 2,50"));
    QCOMPARE(Order::extraPickerCaption(TExtra{.codigo = QStringLiteral("CSE099"), .extra = QStringLiteral("Kit"), .preco = R(1234.5)}),
             QStringLiteral("Kit   R$ 1.234,50"));
    codes.clear();
    for (const TExtra &e : f.order().CarregarListaExtras(1))
        codes << e.codigo;
    QCOMPARE(codes, QStringList{"CSE005"});

    QCOMPARE(f.order().paginaExtra(), QStringLiteral("Pagina 1"));
    f.order().btnAvancarPaginaExtraClick();
    QCOMPARE(f.order().paginaExtra(), QStringLiteral("Pagina 2"));
    // There are two pages, and going forward from the second wraps round to the first.
    f.order().btnAvancarPaginaExtraClick();
    QCOMPARE(f.order().paginaExtra(), QStringLiteral("Pagina 1"));
}

void TstOrder::extraRemovalDropsSurplusFruit()
{
    // A salad without default fruits holds one fruit: removing any extra
    // also removes that fruit (0 default + 0 extra fruits < 1 filled).
    OrderFixture f;
    f.order().AdicionarBatido(QStringLiteral("CSB034"), QStringLiteral("Salada"));
    f.order().FrutaClick(QStringLiteral("FRUTA003"));
    f.order().AdicionarExtrabtn(QStringLiteral("CSE001"));
    const PedidoPtr p = f.sale().PedidoAtual;
    QCOMPARE(p->Ftotal, 13.0);
    f.op.defaultConfirm = mrYes;
    // Index 1 is CSE001, since the sugar code CSEB04 from the dialog is at 0. Its 2.00 comes off
    // the total: 13.00 - 2.00 = 11.00.
    f.order().removeExtra(1);
    QCOMPARE(p->Ftotal, 11.0);
    QCOMPARE(ContarFrutasPedido(*p), 0);
}

// ---------------------------------------------------------------------------
// Order list

void TstOrder::grouping()
{
    const PedidoPtr a = orderLine("CSB001", 1, "M", 12, {"FRUTA001", "FRUTA002"}, {"CSE001"});
    PedidoPtr b = std::make_shared<TPedido>(*a);
    b->FCodigo = QStringLiteral("9");
    b->Ftotal = Money::fromReais(99);
    b->Fdesconto = Money::fromReais(2);
    b->Ffrutas[0].nome = QStringLiteral("outro nome");
    b->Fextras[0].showbtn = false;
    b->FProduto.precoT = R(7);
    QVERIFY(Order::CompararPedidos(*a, *b));

    // Makes a fresh copy of the line for each change, so every check below tests one difference
    // alone.
    auto differs = [&](auto change) {
        PedidoPtr c = std::make_shared<TPedido>(*a);
        change(*c);
        return !Order::CompararPedidos(*a, *c);
    };
    // Fruits are compared slot by slot: the same fruits in another order, or one more empty slot,
    // already make a different line.
    QVERIFY(differs([](TPedido &c) { std::swap(c.Ffrutas[0], c.Ffrutas[1]); }));
    QVERIFY(differs([](TPedido &c) { c.Ffrutas.append(TInsumo{}); }));
    QVERIFY(differs([](TPedido &c) { c.Fextras.append(c.Fextras[0]); }));
    QVERIFY(differs([](TPedido &c) { c.Ftamanho = QStringLiteral("G"); }));
    QVERIFY(differs([](TPedido &c) { c.FProduto.nome = QStringLiteral("csb001"); }));
    QVERIFY(differs([](TPedido &c) { c.FProduto.precoG = R(1); }));
    QVERIFY(differs([](TPedido &c) { c.FProduto.classe = 2; }));
}

void TstOrder::quantityAndRemoval()
{
    OrderFixture f;
    // Line a and its copy a2 are separate objects with equal contents, while adding a unit with
    // "+" stores the same pointer twice. The test needs both kinds, because removal must work by
    // content and not by pointer.
    const PedidoPtr a = orderLine("CSB001", 1, "M", 12, {"FRUTA001"});
    const PedidoPtr b = orderLine("CSB013", 3, "M", 12);
    const PedidoPtr a2 = std::make_shared<TPedido>(*a);
    ListaDePedidos &l = f.sale().ListaPedidos;
    l = {b, a};
    // "+" adds another reference: later changes show in both units.
    f.order().increaseLine(1);
    QCOMPARE(l.size(), 3);
    QCOMPARE(l[2], a);
    // Opens the second unit, at list position 2, and changes it. As it is the same object as
    // position 1, both units rise to 15.00 and stay in one group with quantity 2.
    f.order().CarregarBatidoProc(2);
    f.op.defaultConfirm = mrYes;
    f.order().AdicionarExtrabtn(QStringLiteral("CSE004"));
    f.order().FrutaClick(QStringLiteral("FRUTA002"));
    f.order().btnFinalizarPedidoClick();
    QCOMPARE(f.order().view().rows.size(), 2);
    QCOMPARE(f.order().view().rows[1].quantity, 2);
    QCOMPARE(f.sale().TotalNota(), 12.0 + 15.0 + 15.0);

    // "X" removes every equal line, wherever it stands.
    *a2 = *a;
    l.append(b);
    l.append(a2);
    f.order().removeLineAll(1);
    QCOMPARE(l, (ListaDePedidos{b, b}));
    // "-" removes the group's first entry.
    f.order().decreaseLine(0);
    QCOMPARE(l.size(), 1);
    f.order().decreaseLine(0);
    QVERIFY(l.isEmpty());
    QVERIFY(f.order().view().rows.isEmpty());
    // A stale position does nothing.
    f.order().decreaseLine(4);
}

// Finishing a line clears PedidoAtual, closes the editor in the view and returns to the list page.
// All three have to happen together, or the editor and the sale would disagree on whether a line
// is open.
void TstOrder::leaveEditor()
{
    OrderFixture f;
    f.order().AdicionarBatido(QStringLiteral("CSB013"), QStringLiteral("A"));
    f.order().CarregarBatidoProc(0);
    QVERIFY(f.order().view().lineOpen);
    f.order().btnFinalizarPedidoClick();
    QVERIFY(!f.sale().PedidoAtual);
    QVERIFY(!f.order().view().lineOpen);
    QCOMPARE(f.t->screen().orderPage, OrderPage::PedidoLista);
}

// Supplies a main that runs the slots under QCoreApplication, without a GUI. The .moc include
// after it is needed because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstOrder)
#include "tst_order.moc"
