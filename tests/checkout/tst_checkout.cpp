// Checkout: payment entry, the closing checks, the sale answers that send no
// further command, discount and surcharge.
#include "checkout/discountform.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "tests/support/controlnames.h"
#include "tests/support/terminalfixture.h"

#include <QTest>

using namespace quorbit;

// Runs the checkout logic without a window: a test on the sale builds its own TerminalFixture,
// sets up lines and payments, calls a button's method, and compares the shared SaleState with the
// notices, questions and pages that the scripted operator recorded. Payments are written as
// amount:tipo, where tipo is the method's position in the catalogue and not its kind. Totals have
// to be computed before a step that reads them, which is why totais() follows a direct change of
// lines or discounts. The answer tests skip the closing and hand the reply straight to
// settleSaleAnswer. DiscountForm is tested by itself first, then through the checkout buttons that
// apply its result to the sale.
class TstCheckout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindButtons();
    // Qt Test does not run a slot ending in _data as a test: it calls it to fill the table for the
    // slot of the same name, which then runs once per row. Renaming one of the pair means renaming
    // both.
    void kindButtonsRefused_data();
    void kindButtonsRefused();
    void keypad_data();
    void keypad();
    void addPayment_data();
    void addPayment();
    void chooseKind();
    void chooseKindSpecCatalogue();
    void removePayment();
    void openAndLeaveCheckout();
    void closingChecks_data();
    void closingChecks();
    void changeNeedsCashMethod();
    void deliveryShortTakesFeeBack();
    void deliveryIdentificationCancelled();
    void deliveryPaidByCard_data();
    void deliveryPaidByCard();
    void answerOkWithChange();
    void answerOkLocalNumberingAndHistoryFailure();
    void answerCancela();
    void answerUnknown();
    void discountKeypad_data();
    void discountKeypad();
    void discountToggleAndKeys();
    void discountFigures();
    void discountRefusedAtConfirmation_data();
    void discountRefusedAtConfirmation();
    void discountWithoutLinesOrCancelled();
};

// The counts are indexed by kind: kinds 0, 1 and 3 have one method and kind 2 has two, so five
// methods give four buttons. A button's name carries the kind plus one, so kind 2 is btnforma_3 at
// index 2 of the list.
void TstCheckout::kindButtons()
{
    TerminalFixture f;
    const Checkout &c = f.t->checkout();
    QCOMPARE(c.QtdFormasPorTipo(), (QList<int>{1, 1, 2, 1}));
    QCOMPARE(c.botoesFormas().size(), 4);
    QCOMPARE(c.botoesFormas()[2].name, QStringLiteral("btnforma_3"));
    QCOMPARE(c.botoesFormas()[2].caption, QStringLiteral("Cartão Crédito"));
    QCOMPARE(Checkout::kindCaption(10), QStringLiteral("Outras"));
    QCOMPARE(Checkout::kindCaption(11), QString());

    // Kinds without methods get no button; a kind above 10 has no caption.
    f.t->catalogue().ListaFormas = {{QStringLiteral("Cheque"), 0, 1}, {QStringLiteral("Ticket"), 1, 12}};
    // The keys are not derived on the fly: after a change of ListaFormas they have to be built
    // again. The rebuild replaces the old four, and c, being a reference, shows the new list.
    // Kinds 1 and 12 give btnforma_2 and btnforma_13.
    f.t->checkout().buildPaymentKeys();
    QCOMPARE(c.botoesFormas().size(), 2);
    QCOMPARE(c.botoesFormas()[0].name, QStringLiteral("btnforma_2"));
    QCOMPARE(c.botoesFormas()[1].name, QStringLiteral("btnforma_13"));
    QCOMPARE(c.botoesFormas()[1].caption, QString());
}

void TstCheckout::kindButtonsRefused_data()
{
    QTest::addColumn<QStringList>("formas");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("empty") << QStringList{} << "nenhuma forma";
    // Kinds have to rise through the file, because a method's position is found by counting the
    // methods of the lower kinds. Here kind 1 follows kind 2 on the third line, so the message
    // names "linha 3", counted from 1.
    QTest::newRow("unordered") << QStringList{"Dinheiro;0", "Visa;2", "Cheque;1"} << "linha 3";
}

void TstCheckout::kindButtonsRefused()
{
    QFETCH(QStringList, formas);
    QFETCH(QString, fragment);
    TerminalFixture f;
    f.data.write(QStringLiteral("Formas.txt"), formas);
    // The fixture has already filled the catalogue, so the list is emptied before the test's own
    // file is loaded. The load itself does not refuse these lists; the exception is expected from
    // buildPaymentKeys, inside the try block.
    f.t->catalogue().ListaFormas.clear();
    f.t->catalogue().CarregarFormas(f.t->paths().dataDir);
    try {
        f.t->checkout().buildPaymentKeys();
        // QFAIL records the failure and leaves the slot, so a list that is accepted never reaches
        // the start-up checks further down.
        QFAIL("accepted");
    } catch (const QuorbitError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Formas.txt")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(fragment), qPrintable(e.message()));
    }

    // Start-up stops with the message, shown and logged.
    f.data.writeConfig({"tema=lunabela", "modoTeste=1"});
    // A second terminal with its own operator starts on the same folder and reads the same bad
    // Formas.txt. Here the error must not escape as an exception: FormCreate returns false and the
    // operator gets the message.
    ScriptedOperator op2;
    Terminal t2(f.data.paths(), op2);
    QVERIFY(!t2.FormCreate());
    QVERIFY(!op2.notices.isEmpty());
    QVERIFY(op2.notices.last().startsWith(QStringLiteral("Formas.txt")));
}

// Keys are the endings of the btncalc names, separated by spaces: digits, "v" for the comma,
// "del", "cl", "comp" and "tx". The text and the parsed value are checked separately because they
// can differ in form, as with "05" and 5.
void TstCheckout::keypad_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("1,50") << "" << "1 v 5 0" << 0.0 << 0.0 << "1,50" << 1.5;
    QTest::newRow("second comma ignored") << "" << "1 v 5 v 0" << 0.0 << 0.0 << "1,50" << 1.5;
    QTest::newRow("leading zero") << "0" << "5" << 0.0 << 0.0 << "05" << 5.0;
    // Deleting the last remaining character leaves "0" and not an empty text, whereas a text that
    // was already empty stays empty.
    QTest::newRow("del one char") << "7" << "del" << 0.0 << 0.0 << "0" << 0.0;
    QTest::newRow("del zero") << "0" << "del" << 0.0 << 0.0 << "0" << 0.0;
    QTest::newRow("del empty") << "" << "del" << 0.0 << 0.0 << "" << 0.0;
    QTest::newRow("del two chars") << "12" << "del" << 0.0 << 0.0 << "1" << 1.0;
    QTest::newRow("cl") << "123,4" << "cl" << 0.0 << 0.0 << "0" << 0.0;
    // "comp" fills in what is still due: 30.00 less 20.00 paid gives "10". The text drops needless
    // decimals, so 12.50 becomes "12,5".
    QTest::newRow("comp") << "" << "comp" << 30.0 << 20.0 << "10" << 10.0;
    QTest::newRow("comp 12.5") << "" << "comp" << 32.5 << 20.0 << "12,5" << 12.5;
    QTest::newRow("comp rounds") << "" << "comp" << 10.004 << 0.0 << "10" << 10.0;
    // With 35.00 paid on 30.00 nothing is due (30 - 35 = -5), so the key leaves the typed "3"
    // alone instead of writing a negative amount.
    QTest::newRow("comp negative") << "3" << "comp" << 30.0 << 35.0 << "3" << 3.0;
    QTest::newRow("tx disabled") << "4" << "tx" << 30.0 << 0.0 << "4" << 4.0;
    // A comma alone is not a number yet: the text takes it but the value stays as it was, until a
    // digit makes ",5" worth 0.50.
    QTest::newRow("lone comma keeps value") << "" << "v" << 0.0 << 0.0 << "," << 0.0;
    QTest::newRow("comma then digit") << "" << "v 5" << 0.0 << 0.0 << ",5" << 0.5;
    QTest::newRow("no digit limit") << "" << "1 2 3 4 5 6 v 7 8 9" << 0.0 << 0.0 << "123456,789" << 123456.789;
}

void TstCheckout::keypad()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(QString, text);
    QFETCH(double, value);
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.valorDigitado = start;
    // The current payment's value is set from the same starting text, since the keypad keeps the
    // two in step. Without this the rows whose key changes nothing, such as "tx" on "4", would
    // compare against a value that never matched the text.
    double inicial = 0;
    ParseAmount(start, &inicial);
    s.PagamentoAtual.valor = Money::fromReais(inicial);
    // An arbitrary method, set only to show further down that typing an amount does not touch the
    // method already chosen.
    s.PagamentoAtual.tipo = 3;
    if (total > 0)
        f.venda({total});
    if (paid > 0)
        f.pagar({{R(paid), 0}});
    for (const QString &k : keys.split(QLatin1Char(' ')))
        f.t->checkout().pressKey(keypadKeyOf(QStringLiteral("btncalc") + k));
    QCOMPARE(s.valorDigitado, text);
    QCOMPARE(s.PagamentoAtual.valor, value);
    QCOMPARE(s.PagamentoAtual.tipo, 3);
    QVERIFY(f.op.notices.isEmpty());
}

// An empty notice means that the payment is accepted. The count is the length of the payment list
// after the click, including the payments that were there before.
void TstCheckout::addPayment_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("count");
    QTest::newRow("added") << "" << "12,5" << 1 << "" << 1;
    QTest::newRow("nothing typed") << "" << "" << 1 << "Nenhum valor informado para a forma de pagamento." << 0;
    QTest::newRow("zero") << "" << "0,00" << 1 << "Nenhum valor informado para a forma de pagamento." << 0;
    QTest::newRow("lone comma") << "" << "," << 1 << "Nenhum valor informado para a forma de pagamento." << 0;
    // A method may appear once in a sale: the list already holds tipo 1, so the 7.00 is refused
    // and not added to the existing 5.00.
    QTest::newRow("repeated") << "5:1" << "7" << 1 << "Forma de pagamento repetida." << 1;
    QTest::newRow("third") << "5:0,5:1" << "7" << 2 << "" << 3;
    // Three payments are the limit. The fourth uses tipo 4, which is not in the list yet, so that
    // the notice can only come from the limit and not from the repetition check.
    QTest::newRow("fourth") << "5:0,5:1,5:2" << "7" << 4 << "Maximo de formas de pagamento atingidas." << 3;
    // Paying 500.00 on a sale of 30.00 is accepted here. Whether the excess can be given as change
    // is decided later, by the closing checks.
    QTest::newRow("more than due") << "" << "500" << 0 << "" << 1;
}

void TstCheckout::addPayment()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(int, tipo);
    QFETCH(QString, notice);
    QFETCH(int, count);
    TerminalFixture f;
    f.venda({30});
    f.pagar(pagamentos(existing));
    SaleState &s = f.t->sale();
    // Only the text and the method are set, not PagamentoAtual.valor, so the button has to take
    // the amount from the typed text.
    s.valorDigitado = typed;
    s.PagamentoAtual.tipo = tipo;
    f.t->checkout().btnadcformapgtoClick();
    QCOMPARE(s.ListaPagamentos.size(), count);
    if (notice.isEmpty()) {
        QVERIFY(f.op.notices.isEmpty());
        QCOMPARE(s.ListaPagamentos.last().tipo, tipo);
        QCOMPARE(s.valorDigitado, QString());
        QCOMPARE(s.PagamentoAtual.tipo, 0);
        QCOMPARE(s.PagamentoAtual.valor, 0.0);
    } else {
        QCOMPARE(f.op.notices, QStringList{notice});
        // A refusal keeps what the operator typed so that it can be corrected; only an empty text
        // is turned into "0". An accepted payment clears both the text and the current payment,
        // ready for the next one.
        QCOMPARE(s.valorDigitado, typed.isEmpty() ? QStringLiteral("0") : typed);
        QCOMPARE(s.PagamentoAtual.tipo, tipo);  // the chosen method stays
    }
}

// Choosing a kind resolves it to one method and then adds the payment. With one method there is
// nothing to ask; with more, the operator gets the list and answers with the id of a method, or -1
// to give up.
void TstCheckout::chooseKind()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    Checkout &c = f.t->checkout();
    QList<QList<TForma>> asked;
    // Captured by reference, so changing it later in the test changes what the same handler
    // answers.
    int answer = -1;
    f.op.onPaymentMethod = [&](const QList<TForma> &m) {
        asked.append(m);
        return answer;
    };

    // A kind with one method adds at once.
    s.valorDigitado = QStringLiteral("10");
    // Position 4 is the number of methods in the lower kinds: 1 + 1 + 2.
    c.choosePaymentKind(3);  // Cartão Débito, position 4
    QCOMPARE(s.ListaPagamentos.size(), 1);
    QCOMPARE(s.ListaPagamentos[0].tipo, 4);
    QCOMPARE(s.ListaPagamentos[0].valor, 10.0);
    QVERIFY(asked.isEmpty());

    // Two credit cards: the choice is asked; "X" adds nothing.
    s.valorDigitado = QStringLiteral("5");
    s.PagamentoAtual.tipo = 0;
    c.choosePaymentKind(2);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].size(), 2);
    QCOMPARE(asked[0][0].nome, QStringLiteral("Visa Crédito"));
    QCOMPARE(asked[0][1].id, 3);
    QCOMPARE(s.ListaPagamentos.size(), 1);
    // Giving up must leave no half-made choice: the method is still 0 and the typed 5 is kept, so
    // the next attempt can use it.
    QCOMPARE(s.PagamentoAtual.tipo, 0);
    QCOMPARE(s.valorDigitado, QStringLiteral("5"));

    // The answer is the method's id in the whole catalogue and not its index in the two offered: 3
    // is the second credit card, which stands at index 1 of the question.
    answer = 3;
    c.choosePaymentKind(2);
    QCOMPARE(s.ListaPagamentos.size(), 2);
    QCOMPARE(s.ListaPagamentos[1].tipo, 3);
    QCOMPARE(s.ListaPagamentos[1].valor, 5.0);

    // Nothing typed: "0" and the notice.
    c.choosePaymentKind(0);
    QCOMPARE(s.valorDigitado, QStringLiteral("0"));
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Nenhum valor informado para a forma de pagamento.")});
}

// Three methods of kind 0 push the others back, so kind and position no longer agree: Cheque is
// kind 1 but position 3. Code that used the kind as the payment's tipo would store 1 here.
void TstCheckout::chooseKindSpecCatalogue()
{
    TerminalFixture f;
    f.data.write(QStringLiteral("Formas.txt"), {"Dinheiro;0", "Dinheiro 2;0", "Dinheiro 3;0", "Cheque;1",
                                               "Cartão Crédito;2", "Cartão Débito;3"});
    f.t->catalogue().ListaFormas.clear();
    f.t->catalogue().CarregarFormas(f.t->paths().dataDir);
    f.t->checkout().buildPaymentKeys();
    QCOMPARE(f.t->checkout().QtdFormasPorTipo(), (QList<int>{3, 1, 1, 1}));
    int asked = 0;
    f.op.onPaymentMethod = [&](const QList<TForma> &m) {
        asked = int(m.size());
        return -1;
    };
    f.t->sale().valorDigitado = QStringLiteral("8");
    f.t->checkout().choosePaymentKind(1);
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 1);
    QCOMPARE(f.t->sale().ListaPagamentos[0].tipo, 3);
    f.t->sale().valorDigitado = QStringLiteral("8");
    f.t->checkout().choosePaymentKind(0);
    QCOMPARE(asked, 3);
    // The second choice was answered with -1, so the list still holds the cheque payment alone.
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 1);
}

void TstCheckout::removePayment()
{
    TerminalFixture f;
    f.pagar(pagamentos("5:0,6:1,7:2"));
    // Removal goes by index in the payment list and not by tipo. After index 1 is gone, the
    // payment of tipo 2 moves from index 2 to index 1.
    f.t->checkout().removePayment(1);
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 2);
    QCOMPARE(f.t->sale().ListaPagamentos[1].tipo, 2);
    f.t->checkout().removePayment(9);  // gone meanwhile: nothing
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 2);
    QVERIFY(f.op.notices.isEmpty());
}

// Opening the checkout starts the money part afresh: payments, typed text, current method and
// surcharge are dropped, and the sale's discount goes back to what the lines themselves give.
void TstCheckout::openAndLeaveCheckout()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.ListaPedidos = {saleLine(12, QStringLiteral("M"), 2)};
    s.AcrescimoNota = Money::fromReais(3);
    s.DescontoNota = Money::fromReais(1);
    f.pagar(pagamentos("5:0"));
    s.valorDigitado = QStringLiteral("4");
    s.PagamentoAtual = {R(4), 2};
    // Set by hand after the payment and different from the 1.00 in DescontoNota, so the 2.00
    // expected after opening can only come from the line discounts.
    s.figures.lineDiscounts = Money::fromReais(2);
    f.t->checkout().btnFinalizarNotaAuxClick();
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoWait2);
    QCOMPARE(f.op.mainPages.last(), MainPage::Finalizacao);
    QVERIFY(s.ListaPagamentos.isEmpty());
    QCOMPARE(s.TotalPago(), 0.0);
    QCOMPARE(s.AcrescimoNota, 0.0);
    QCOMPARE(s.DescontoNota, 2.0);
    QCOMPARE(s.valorDigitado, QString());
    QCOMPARE(s.PagamentoAtual.valor, 0.0);
    QCOMPARE(s.PagamentoAtual.tipo, 0);

    f.t->checkout().btnforma_voltarClick();
    QCOMPARE(f.op.mainPages.last(), MainPage::Principal);
    // Leaving the payment page goes back to the list of lines and keeps the order. Going back once
    // more, to the waiting page, is refused while the order has lines, and the refusal changes no
    // page.
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoLista);

    f.t->checkout().btnNotaVoltarClick();
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Impossível voltar, existem pedidos em aberto.")});
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoLista);
    s.ListaPedidos.clear();
    f.t->checkout().btnNotaVoltarClick();
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoWait);
}

// A closing without cash needs payments equal to the total; one with cash may exceed it, and the
// difference is the change. The text in the notice column is the first rule that fails.
void TstCheckout::closingChecks_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("pays");
    QTest::addColumn<QString>("notice");  // empty: the confirmation is asked
    const QString card = QStringLiteral("Valor de pagamentos em cartões devem ser iguais ao total da nota.");
    QTest::newRow("cash 50 on 30") << 30.0 << "50:0" << "";
    QTest::newRow("credit 20 + cheque 10") << 30.0 << "20:2,10:1" << "";
    QTest::newRow("credit 20 + cheque 15") << 30.0 << "20:2,15:1" << card;
    // Paid 35.00 on 30.00 gives 5.00 of change, which the 10.00 in cash covers.
    QTest::newRow("cash 10 + debit 25") << 30.0 << "10:0,25:4" << "";
    // The change is 5.00 and so is the cash, and this is refused: the cash has to be more than the
    // change, or it would all be handed straight back.
    QTest::newRow("cash 5 + debit 30") << 30.0 << "5:0,30:4" << "Valor em dinheiro menor que o troco";
    // With no payments at all there is no cash either, so 0.00 against 12.00 fails the rule of
    // equal amounts first. The notice asking for a payment appears only when the total is 0 as
    // well.
    QTest::newRow("no payment, total 12") << 12.0 << "" << card;
    QTest::newRow("no payment, total 0") << 0.0 << "" << "Favor inserir ao menos uma forma de pagamento!";
    // Both sides are compared in whole cents, so 10.004 counts as 10.00 and the exact debit
    // payment passes.
    QTest::newRow("10.004 paid 10.00") << 10.004 << "10:4" << "";
    QTest::newRow("cash short") << 30.0 << "20:0" << "Valor total do pagamento menor que total da nota.";
    QTest::newRow("cash short by a cent") << 30.0 << "29.99:0" << "Valor total do pagamento menor que total da nota.";
}

void TstCheckout::closingChecks()
{
    QFETCH(double, total);
    QFETCH(QString, pays);
    QFETCH(QString, notice);
    TerminalFixture f;
    if (total > 0)
        f.venda({total});
    f.pagar(pagamentos(pays));
    const QList<TPagamento> before = f.t->sale().ListaPagamentos;
    f.op.defaultConfirm = mrNo;  // stop at the confirmation
    f.t->checkout().btnFinalizarNotaClick();
    if (notice.isEmpty()) {
        QVERIFY(f.op.notices.isEmpty());
        QCOMPARE(f.op.confirmations.size(), 1);
        QVERIFY(f.op.confirmations[0].startsWith(QStringLiteral("Confirma finalização da nota?\r\nTotal: R$")));
    } else {
        QCOMPARE(f.op.notices, QStringList{notice});
        QVERIFY(f.op.confirmations.isEmpty());
    }
    // Nothing moved: the sale, its payments, and no command.
    QCOMPARE(f.t->sale().ListaPagamentos.size(), before.size());
    QCOMPARE(f.t->sale().ListaPedidos.size(), total > 0 ? 1 : 0);
    // PedidoWait2 is the page shown while a sale waits for its answer, so its absence shows that
    // the closing stopped before that point.
    QVERIFY(!f.op.orderPages.contains(OrderPage::PedidoWait2));
    QVERIFY(!f.t->checkout().closing());
}

void TstCheckout::changeNeedsCashMethod()
{
    // The first method of the catalogue is not cash: no change without cash,
    // and the confirmation shows the total as "#,##0.00".
    TerminalFixture f;
    f.t->catalogue().ListaFormas = {{QStringLiteral("Vale"), 0, 0}, {QStringLiteral("Cheque"), 1, 1}};
    f.t->checkout().buildPaymentKeys();
    f.venda({1234.5});
    // The change would be 65.50. Neither position 0 nor kind 0 makes a method cash, since "Vale"
    // has both and is still refused.
    f.pagar(pagamentos("1300:0"));
    f.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Troco somente com formas em dinheiro.")});

    f.op.notices.clear();
    f.op.defaultConfirm = mrNo;
    f.pagar(pagamentos("1234.5:0"));
    f.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f.op.confirmations, QStringList{QStringLiteral("Confirma finalização da nota?\r\nTotal: R$1.234,50")});
}

// The fee is known only after the second question: 30.00 covers the sale but not the 35.00 with
// delivery. The refusal then has to undo the delivery, or the sale would carry a fee that nobody
// agreed to.
void TstCheckout::deliveryShortTakesFeeBack()
{
    TerminalFixture f({"usaDelivery=1", "valorDelivery=5,00"});
    QVERIFY(f.t->config().usaDelivery);
    f.venda({30});
    f.pagar(pagamentos("30:0"));
    f.t->sale().iCodCliente = 1;  // identified before the closing
    // The second round starts from what the first one left behind, so a fee or flag that stayed in
    // the sale shows up here.
    for (int attempt = 0; attempt < 2; ++attempt) {
        f.op.notices.clear();
        f.op.confirmations.clear();
        f.t->checkout().btnFinalizarNotaClick();
        QCOMPARE(f.op.confirmations.size(), 2);
        QCOMPARE(f.op.confirmations[1], QStringLiteral("É delivery?"));
        QCOMPARE(f.op.notices, QStringList{QStringLiteral("Valor total do pagamento menor que total da nota.")});
        // The fee is taken back out: the next attempt counts it once.
        QVERIFY(!f.t->sale().EDelivery);
        QCOMPARE(f.t->sale().TotalNota(), 30.0);
        // The customer was identified before the closing and is kept, since only the payment was
        // wrong.
        QCOMPARE(f.t->sale().iCodCliente, 1);
        QVERIFY(!f.op.orderPages.contains(OrderPage::PedidoWait2));
    }
}

void TstCheckout::deliveryIdentificationCancelled()
{
    TerminalFixture f({"usaDelivery=1", "valorDelivery=5,00"});
    f.venda({30});
    // 40.00 covers the 35.00 with the fee, so the missing customer is the only reason left for the
    // refusal.
    f.pagar(pagamentos("40:0"));
    f.t->sale().iCodCliente = 99999999;  // cancelled before the closing
    f.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Cliente não identificado! Cancelando...")});
    // The mark of a cancelled identification is reset to -1, the value for no customer, so it does
    // not stay in the sale. The lines are kept and the sale can be closed again.
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QVERIFY(!f.t->sale().EDelivery);
    QCOMPARE(f.t->sale().ListaPedidos.size(), 1);
}

void TstCheckout::deliveryPaidByCard_data()
{
    QTest::addColumn<QString>("pays");
    QTest::addColumn<int>("delivery");   // the answer to "É delivery?"
    QTest::addColumn<QString>("notice"); // empty: the sale is made
    QTest::addColumn<bool>("givenUp");   // a delivery closing of this sale was sent and given up before
    const QString card = QStringLiteral("Valor de pagamentos em cartões devem ser iguais ao total da nota.");
    // 16.50 plus the fee of 5.00 is 21.50. The payment does not match the sale alone, so the check
    // for equal amounts has to wait for the answer about delivery.
    QTest::newRow("debit: total and fee, a delivery") << "21.5:4" << int(mrYes) << "" << false;
    QTest::newRow("credit + debit: total and fee, a delivery") << "10:2,11.5:4" << int(mrYes) << "" << false;
    QTest::newRow("debit: total and fee, no delivery") << "21.5:4" << int(mrNo) << card << false;
    // Here the match is lost by the answer: 16.50 was exact until "Sim" raised the total to 21.50.
    QTest::newRow("debit: the total alone, a delivery") << "16.5:4" << int(mrYes) << card << false;
    QTest::newRow("cash with change, a delivery") << "25:0" << int(mrYes) << "" << false;
    // The fee of the given-up closing does not stay: "Não" refuses the card
    // payment of total and fee instead of handing out the fee as change.
    QTest::newRow("debit: total and fee, given up, then no delivery") << "21.5:4" << int(mrNo) << card << true;
    QTest::newRow("debit: total and fee, given up, then a delivery") << "21.5:4" << int(mrYes) << "" << true;
}

// A delivery paid exactly by card (the total plus the fee) closes; payments
// that only match with the fee are refused when it is no delivery.
void TstCheckout::deliveryPaidByCard()
{
    QFETCH(QString, pays);
    QFETCH(int, delivery);
    QFETCH(QString, notice);
    QFETCH(bool, givenUp);
    TerminalFixture f({"usaDelivery=1", "valorDelivery=5,00", "modoTeste=1"});
    // The accepted rows go through the whole closing, including its command, so the commands
    // folder has to exist first.
    QDir().mkpath(f.t->paths().commandsDir);
    f.venda({16.5});
    f.pagar(pagamentos(pays));
    f.t->sale().iCodCliente = 1;  // identified before the closing
    // Answers are used in the order of the questions: first the confirmation of the closing, then
    // the delivery question.
    f.op.confirmAnswers = {mrYes, delivery};
    if (givenUp) {
        // What a delivery closing whose wait was given up leaves on screen.
        f.t->sale().EDelivery = true;
        f.t->setSalePhase(SalePhase::GivenUp);
        f.t->refreshTotals();
        // Makes sure the setup holds before the click: the recomputed total already includes the
        // fee, 16.50 + 5.00, as it would after the earlier closing.
        QCOMPARE(f.t->sale().TotalNota(), 21.5);
        f.op.confirmAnswers.prepend(mrYes);  // send it again, told it may have been made
    }
    f.t->checkout().btnFinalizarNotaClick();
    // A sale that was given up is asked about once more before the usual questions, so the
    // delivery question moves from index 1 to index 2.
    QCOMPARE(f.op.confirmations.value(givenUp ? 2 : 1), QStringLiteral("É delivery?"));
    if (notice.isEmpty()) {
        QCOMPARE(f.t->history().count(), 1);
        // The total recorded includes the fee exactly once, also in the row where it was already
        // in the sale before the click.
        QCOMPARE(f.t->history().vendas().first().total, 21.5);
        QVERIFY(f.t->sale().ListaPedidos.isEmpty());
        QVERIFY(!f.op.notices.contains(QStringLiteral("Valor total do pagamento menor que total da nota.")));
        // Change only from cash: a card sale hands nothing back.
        if (!pays.endsWith(QLatin1String(":0")))
            QVERIFY(!f.t->checkout().lastNotice().change);
    } else {
        QCOMPARE(f.op.notices, QStringList{notice});
        QCOMPARE(f.t->history().count(), 0);
        QCOMPARE(f.t->sale().ListaPedidos.size(), 1);
        QVERIFY(!f.t->sale().EDelivery);
        QCOMPARE(f.t->sale().TotalNota(), 16.5);
    }
}

// The answer of a sale that was made settles everything at once: history, counters, change notice
// and a clean sale. Both "REALIZADA" and "OK" are taken as success.
void TstCheckout::answerOkWithChange()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    f.venda({12, 18});
    f.pagar(pagamentos("50:0"));
    s.iCodCliente = 2;
    s.bCliSomenteCPF = true;
    s.sCliCPF = QStringLiteral("12345678901");
    f.t->counters().NumeroPedido = 41;
    f.t->counters().QtdBatidos = 7;
    f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("REALIZADA"), QString()});
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00")});
    QCOMPARE(f.t->history().count(), 1);
    // The history gets number 41 and the counter then moves to 42, so the sale has to be recorded
    // before the number advances.
    QCOMPARE(f.t->history().panel(0).title, QStringLiteral("Pedido Nº 41"));
    QVERIFY(f.historyText().startsWith(QStringLiteral("\r\n")));  // the newest line's empty extra block
    // QtdBatidos grows by the number of lines sold and not by one per sale: 7 + 2 = 9.
    QCOMPARE(f.t->counters().QtdBatidos, 9);
    QCOMPARE(f.t->counters().NumeroPedido, 42);
    QVERIFY(s.ListaPedidos.isEmpty());
    QVERIFY(s.ListaPagamentos.isEmpty());
    QVERIFY(!s.PedidoAtual);
    QCOMPARE(s.DescontoNota, 0.0);
    QCOMPARE(s.AcrescimoNota, 0.0);
    // The customer's data must go with the sale, or the next sale would be made out to the same
    // person.
    QCOMPARE(s.iCodCliente, -1);
    QVERIFY(!s.bCliSomenteCPF);
    QCOMPARE(s.sCliCPF, QString());
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoWait);
    QCOMPARE(f.op.mainPages.last(), MainPage::Principal);
}

void TstCheckout::answerOkLocalNumberingAndHistoryFailure()
{
    TerminalFixture f;
    f.t->setLocalNumbering(true);
    // The step is the random number plus one: 6 + 1 = 7, which takes the order number from 10 to
    // 17 below.
    f.t->setRandom([](int bound) { return bound == 8 ? 6 : 0; });  // a step of 7
    f.t->counters().NumeroPedido = 10;
    f.venda({30});
    // 10.00 and 20.00 match the total exactly, so there is no change to announce and any notice
    // would have to come from the failed write.
    f.pagar(pagamentos("10:1,20:2"));
    // The history file cannot be written: a folder stands in its place.
    QDir().mkpath(f.t->paths().dataDir + QStringLiteral("Peds.txt"));
    f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("OK"), QString()});
    QVERIFY(f.op.notices.isEmpty());  // no change, and the failure is only logged
    QStringList log;
    textfile::readLines(f.t->paths().logFile, &log);
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.last().contains(QStringLiteral("] : Erro ao adicionar batidos na lista: ")), qPrintable(log.last()));
    QCOMPARE(f.t->counters().NumeroPedido, 17);
    // The sale was already made, so a history that cannot be written must not hold it on the
    // screen: the lines are cleared and the number advances all the same.
    QVERIFY(f.t->sale().ListaPedidos.isEmpty());
}

// A cancelled sale empties the screen like a completed one but leaves no trace elsewhere: the
// order number is not used up and no history file is created.
void TstCheckout::answerCancela()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    f.venda({30});
    f.pagar(pagamentos("30:0"));
    s.DescontoNota = Money::fromReais(2);
    s.iCodCliente = 3;
    f.t->counters().NumeroPedido = 5;
    f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("CANCELA"), QString()});
    QVERIFY(s.ListaPedidos.isEmpty());
    QVERIFY(s.ListaPagamentos.isEmpty());
    QCOMPARE(s.DescontoNota, 0.0);
    QCOMPARE(s.iCodCliente, -1);  // the next sale never carries this customer
    QCOMPARE(f.t->counters().NumeroPedido, 5);
    QCOMPARE(f.t->history().count(), 0);
    QVERIFY(!QFile::exists(f.t->history().fileName()));
    QCOMPARE(f.op.orderPages.last(), OrderPage::PedidoWait);
    QVERIFY(f.op.notices.isEmpty());
}

// An answer that is neither success nor cancellation changes nothing, so the operator keeps the
// lines and payments. The lower-case "ok" shows that the status text is matched exactly.
void TstCheckout::answerUnknown()
{
    TerminalFixture f;
    f.venda({30});
    f.pagar(pagamentos("30:0"));
    f.t->counters().NumeroPedido = 5;
    f.t->checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("ok"), QStringLiteral("x")});  // case matters
    QCOMPARE(f.t->sale().ListaPedidos.size(), 1);
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 1);
    QCOMPARE(f.t->counters().NumeroPedido, 5);
    QVERIFY(f.op.notices.isEmpty());
    QVERIFY(f.op.orderPages.isEmpty());
}

// descAcres is 0 for a discount and 1 for a surcharge; tipo is 0 for reais and 1 for percent. The
// base limits a discount in reais, and 100 limits one in percent.
void TstCheckout::discountKeypad_data()
{
    QTest::addColumn<int>("descAcres");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("base");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("retorno");
    QTest::addColumn<QString>("text");
    // The second digit would make 60, above the base of 50.00, so that key is dropped and the 6
    // stays. Reaching the limit exactly is allowed, as the next row shows.
    QTest::newRow("reais 6 then 0 refused") << 0 << 0 << 50.0 << "6 0" << "6,00" << 6.0 << "6";
    QTest::newRow("reais 5 0 at the base") << 0 << 0 << 50.0 << "5 0" << "50,00" << 50.0 << "50";
    QTest::newRow("percent 101 refused") << 0 << 1 << 50.0 << "1 0 1" << "10" << 10.0 << "10";
    QTest::newRow("percent 100") << 0 << 1 << 50.0 << "1 0 0" << "100" << 100.0 << "100";
    QTest::newRow("surcharge no limit") << 1 << 0 << 50.0 << "1 2 3 4 v 5" << "1.234,50" << 1234.5 << "1234,5";
    QTest::newRow("comma once") << 0 << 0 << 50.0 << "2 v 5 v 1" << "2,51" << 2.51 << "2,51";
    // The typed text keeps its three decimals while the display and the result hold 1.00, so the
    // sale never receives a fraction of a cent.
    QTest::newRow("rounded to cents") << 1 << 0 << 0.0 << "1 v 0 0 5" << "1,00" << 1.0 << "1,005";
    QTest::newRow("del") << 0 << 0 << 50.0 << "4 2 del" << "4,00" << 4.0 << "4";
    QTest::newRow("del last char") << 0 << 0 << 50.0 << "4 del" << "0,00" << 0.0 << "0";
    QTest::newRow("cl") << 0 << 0 << 50.0 << "4 2 cl" << "0,00" << 0.0 << "0";
    // The display stays empty because a comma alone has no value to format, although the text
    // already holds it.
    QTest::newRow("lone comma keeps") << 0 << 0 << 50.0 << "v" << "" << 0.0 << ",";
    QTest::newRow("comma then digit") << 0 << 0 << 50.0 << "v 5" << "0,50" << 0.5 << ",5";
}

void TstCheckout::discountKeypad()
{
    QFETCH(int, descAcres);
    QFETCH(int, tipo);
    QFETCH(double, base);
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(double, retorno);
    QFETCH(QString, text);
    DiscountForm d(R(base), descAcres);
    // The form opens in reais, so one switch is enough to reach percent.
    if (tipo == 1)
        d.btnalternaClick();
    for (const QString &k : keys.split(QLatin1Char(' ')))
        d.pressKey(keypadKeyOf(QStringLiteral("btncalc") + k));
    QCOMPARE(d.edt_valorpag, display);
    // The result is an integer in hundredths of the unit in force, reais or percent: 2.51 is 251.
    // Rounding the expected value keeps a product just below a whole number from losing a
    // hundredth.
    QCOMPARE(d.retorno, qint64(std::llround(retorno * 100)));  // in hundredths
    QCOMPARE(d.texto, text);
}

// Switching the unit keeps the typed number and changes only its meaning and format: 12 is shown
// as "12" in percent and "12,00" in reais, with nothing converted between them.
void TstCheckout::discountToggleAndKeys()
{
    DiscountForm d(R(50), 0);
    QCOMPARE(d.Label10, QStringLiteral("R$"));
    QCOMPARE(d.btnalterna, QStringLiteral("%"));
    QCOMPARE(d.iTipo, 0);
    QVERIFY(d.pressKey(keypadKeyOf(QStringLiteral("btncalc1"))));
    QVERIFY(d.pressKey(keypadKeyOf(QStringLiteral("btncalc2"))));
    d.btnalternaClick();
    QCOMPARE(d.iTipo, 1);
    QCOMPARE(d.Label10, QStringLiteral("%"));
    QCOMPARE(d.btnalterna, QStringLiteral("%"));
    QCOMPARE(d.edt_valorpag, QStringLiteral("12"));
    QCOMPARE(d.retorno, qint64(1200));
    d.btnalternaClick();
    QCOMPARE(d.Label10, QStringLiteral("R$"));
    // The button shows the other unit only until the first switch; from then on it carries the
    // unit in force, like Label10.
    QCOMPARE(d.btnalterna, QStringLiteral("R$"));
    QCOMPARE(d.edt_valorpag, QStringLiteral("12,00"));

    using A = DiscountForm::KeyAction;
    // The keyboard goes through the same text as the buttons. Delete takes off the last character,
    // as "del" does, and Return and Escape only ask for the focus to move to a button: neither
    // confirms nor closes the form by itself.
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_Comma, QStringLiteral(",")), A::Handled);
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_5, QStringLiteral("5")), A::Handled);
    QCOMPARE(d.texto, QStringLiteral("12,5"));
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_Delete, QString()), A::Handled);
    QCOMPARE(d.texto, QStringLiteral("12,"));
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_Return, QStringLiteral("\r")), A::FocusConfirm);
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_Escape, QString()), A::FocusCancel);
    QCOMPARE(d.edt_valorpagKeyDown(Qt::Key_A, QStringLiteral("a")), A::Ignored);
    QCOMPARE(d.texto, QStringLiteral("12,"));
}

// A dialog answer: keys typed, unit toggled first when percent, then confirm.
static std::function<int(DiscountForm &)> answerWith(QList<QPair<QString, int>> script, int *calls)
{
    // The script is copied into the handler, but the counter belongs to the caller and has to
    // outlive it. Since the count is kept outside, it also tells the test how many times the
    // dialog was opened.
    return [script, calls](DiscountForm &d) mutable {
        const int i = (*calls)++;
        // Openings beyond the end of the script repeat its last step, so the script must not be
        // empty. value() returns a temporary, which the const reference keeps alive for the whole
        // call.
        const auto &[keys, tipo] = script.value(i, script.last());
        if (keys == QLatin1String("cancel"))
            return int(mrCancel);
        if (tipo == 1)
            d.btnalternaClick();
        // Empty parts are skipped, so a step without keys confirms the dialog with nothing typed.
        for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k == QLatin1String("toggle"))
                d.btnalternaClick();
            else
                d.pressKey(keypadKeyOf(QStringLiteral("btncalc") + k));
        }
        return int(mrOk);
    };
}

void TstCheckout::discountFigures()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    // Base 50.00 with a promotional discount of 2.00 already in the sale discount.
    s.ListaPedidos = {saleLine(30, QStringLiteral("M"), 2), saleLine(20)};
    s.DescontoNota = Money::fromReais(2);
    f.totais();
    f.pagar(pagamentos("48:0"));
    s.valorDigitado = QStringLiteral("3");
    QCOMPARE(s.TotalNota(), 48.0);
    int calls = 0, kind = -1;
    Money base;
    f.op.on<DiscountForm>() = [&](DiscountForm &d) {
        base = d.ValorTotal;
        kind = d.iDescAcres;
        // The handler is built anew at each opening, but it counts in the shared calls, so a
        // script of several steps would still move on.
        return answerWith({{"1 0", 1}}, &calls)(d);
    };
    f.t->checkout().btnDarDescontoNotaClick();
    QCOMPARE(base, 50.0);
    QCOMPARE(kind, 0);
    // 10 % is taken from the full 50.00 and not from the 48.00 due: 5.00 plus the promotional 2.00
    // makes 7.00.
    QCOMPARE(s.DescontoNota, 7.0);
    QCOMPARE(s.AcrescimoNota, 0.0);
    // The payments were made for the old total, so they are dropped and have to be entered again
    // for the new one.
    QVERIFY(s.ListaPagamentos.isEmpty());
    QCOMPARE(s.TotalPago(), 0.0);
    QCOMPARE(s.valorDigitado, QString());
    QVERIFY(f.op.notices.isEmpty());

    // A surcharge of 5.00 afterwards: the discount goes, the promotional part too.
    f.totais();
    calls = 0;
    f.op.on<DiscountForm>() = [&](DiscountForm &d) {
        base = d.ValorTotal;
        kind = d.iDescAcres;
        return answerWith({{"5", 0}}, &calls)(d);
    };
    f.t->checkout().btnAcresDescontoNotaClick();
    // The base is again the 50.00 of the lines: the 7.00 of discount given before is not taken off
    // it.
    QCOMPARE(base, 50.0);
    QCOMPARE(kind, 1);
    QCOMPARE(s.DescontoNota, 0.0);
    QCOMPARE(s.AcrescimoNota, 5.0);

    // A surcharge in percent: 10 % of 50.00.
    f.totais();
    calls = 0;
    f.op.on<DiscountForm>() = answerWith({{"1 0", 1}}, &calls);
    f.t->checkout().btnAcresDescontoNotaClick();
    // A new surcharge replaces the earlier one, and its percentage ignores it as well: 10 % of
    // 50.00 is 5.00, not 5.50 and not a sum of 10.00.
    QCOMPARE(s.AcrescimoNota, 5.0);
    QCOMPARE(s.DescontoNota, 0.0);

    // A discount in reais: the promotional discount plus the amount.
    f.totais();
    calls = 0;
    f.op.on<DiscountForm>() = answerWith({{"4 v 5", 0}}, &calls);
    f.t->checkout().btnDarDescontoNotaClick();
    // 4.50 typed plus 2.00 of promotion. The surcharge had set the discount to zero, so the
    // promotional part has to come from the lines again.
    QCOMPARE(s.DescontoNota, 6.5);
    QCOMPARE(s.AcrescimoNota, 0.0);
}

// The keypad checks each digit against the unit in force at that moment. A later switch, or the
// promotional discount added on top, can still break the limit, so the amount is checked once more
// when the dialog is confirmed.
void TstCheckout::discountRefusedAtConfirmation_data()
{
    QTest::addColumn<double>("secondLine");  // the first line is 30.00 with a promotional 2.00
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("startTipo");
    QTest::addColumn<double>("applied");     // -1: refused, then the fresh dialog is cancelled
    // 99 is fine as a percentage, but after the switch it means 99.00 on a base of 50.00.
    QTest::newRow("percent switched to reais, above base") << 20.0 << "9 9 toggle" << 1 << -1.0;
    // The base is 150.00 here, so 120.00 is accepted while typing and is refused only as 120 %.
    QTest::newRow("reais switched to percent, above 100") << 120.0 << "1 2 0 toggle" << 0 << -1.0;
    // 45 % of 50.00 is 22.50, and the promotional 2.00 brings it to 24.50.
    QTest::newRow("reais switched to percent, within") << 20.0 << "4 5 toggle" << 0 << 24.5;
    // 49.00 alone is within the base, but 49.00 + 2.00 is 51.00. With 48.00 the sum is exactly
    // 50.00, which is accepted and makes the sale free.
    QTest::newRow("with the promotion above the base") << 20.0 << "4 9" << 0 << -1.0;
    QTest::newRow("whole base less the promotion") << 20.0 << "4 8" << 0 << 50.0;
}

void TstCheckout::discountRefusedAtConfirmation()
{
    QFETCH(double, secondLine);
    QFETCH(QString, keys);
    QFETCH(int, startTipo);
    QFETCH(double, applied);
    TerminalFixture f;
    SaleState &s = f.t->sale();
    s.ListaPedidos = {saleLine(30, QStringLiteral("M"), 2), saleLine(secondLine)};
    s.DescontoNota = Money::fromReais(2);
    f.totais();
    int calls = 0;
    QList<int> tiposAtStart;
    // The second step cancels the dialog that opens after a refusal; without it the handler would
    // repeat the refused keys each time.
    auto script = answerWith({{keys, startTipo}, {"cancel", 0}}, &calls);
    f.op.on<DiscountForm>() = [&](DiscountForm &d) {
        tiposAtStart.append(d.iTipo);
        return script(d);
    };
    f.t->checkout().btnDarDescontoNotaClick();
    if (applied >= 0) {
        QCOMPARE(calls, 1);
        QCOMPARE(s.DescontoNota, applied);
        QVERIFY(f.op.notices.isEmpty());
        return;
    }
    QCOMPARE(calls, 2);
    QCOMPARE(tiposAtStart, (QList<int>{0, 0}));  // a fresh dialog, in reais
    // The two notices have different causes: the first is the refusal, the second comes from
    // cancelling the fresh dialog. Together they leave the promotional 2.00 as the only discount.
    QCOMPARE(f.op.notices, (QStringList{QStringLiteral("Não é possível atribuir valor de desconto maior do que o total."),
                                        QStringLiteral("Operação Abortada.")}));
    QCOMPARE(s.DescontoNota, 2.0);
    QCOMPARE(s.AcrescimoNota, 0.0);
}

// Shows at which point the payments are dropped: an empty sale or a refused supervisor check stops
// the button before that, while cancelling the dialog comes too late to keep them.
void TstCheckout::discountWithoutLinesOrCancelled()
{
    TerminalFixture f;
    SaleState &s = f.t->sale();
    f.pagar(pagamentos("10:0"));
    int calls = 0;
    f.op.on<DiscountForm>() = [&](DiscountForm &) { return ++calls, int(mrCancel); };
    f.t->checkout().btnDarDescontoNotaClick();
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Não há cupom aberto!")});
    QCOMPARE(s.ListaPagamentos.size(), 1);
    QCOMPARE(calls, 0);

    f.op.notices.clear();
    f.venda({20});
    s.AcrescimoNota = Money::fromReais(1);
    f.totais();
    f.t->checkout().btnAcresDescontoNotaClick();
    // This time the dialog did open. Cancelling it keeps the earlier surcharge of 1.00, since the
    // old values are replaced only on confirmation.
    QCOMPARE(calls, 1);
    QCOMPARE(f.op.notices, QStringList{QStringLiteral("Operação Abortada.")});
    QCOMPARE(s.AcrescimoNota, 1.0);
    QVERIFY(s.ListaPagamentos.isEmpty());  // dropped all the same

    // A supervisor is required and refuses: the payments stay.
    f.t->config().senhaDescAcres = true;
    f.pagar(pagamentos("10:0"));
    f.t->checkout().btnDarDescontoNotaClick();
    // Still one opening: the supervisor is asked before the dialog appears, so a refusal costs the
    // operator nothing already entered.
    QCOMPARE(calls, 1);
    QCOMPARE(s.ListaPagamentos.size(), 1);
}

// Generates a main() with a core application and no GUI, so what these tests reach, DiscountForm
// included, has to work without widgets. The class is declared in this source file, which is why
// its moc output is included at the end.
QTEST_GUILESS_MAIN(TstCheckout)
#include "tst_checkout.moc"
