// The customer's screen as the logic computes it: the sale's figures (lines
// grouped as the order panel groups them, discount, surcharge, delivery fee,
// total), the page it shows, the Pix code of a payment of the Pix kind, and
// the thanks after a made sale.
#include "checkout/customerdisplay.h"
#include "core/pix.h"
#include "tests/support/terminalfixture.h"

#include <QtTest>

using namespace quorbit;

namespace {

const QList<QPair<QString, QStringList>> kFormas = {
    {QStringLiteral("Formas.txt"), {"Dinheiro;0", "Cartão Débito;3", "Pix;10"}}};
constexpr int kDinheiro = 0, kDebito = 1, kPix = 2;  // ids: positions in Formas.txt

struct Fixture : TerminalFixture {
    explicit Fixture(const QStringList &config = {"chavePix=pix@bar.com.br", "nomePix=Bar do Suco", "cidadePix=Recife"})
        : TerminalFixture(TerminalSetup{config, kFormas})
    {
    }
    const CustomerView &view()
    {
        t->AtualizarTela();
        return t->customerDisplay().view();
    }
};

}  // namespace

class TstCustomerDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data();
    void figures();
    void totalWithTheLineEditorOpen();
    void pixCode_data();
    void pixCode();
    void pixNameSavedWithoutMark();
    void thanksThenWelcome();
};

void TstCustomerDisplay::figures_data()
{
    QTest::addColumn<QList<double>>("precos");
    QTest::addColumn<double>("desconto");
    QTest::addColumn<double>("acrescimo");
    QTest::addColumn<bool>("entrega");
    QTest::addColumn<QStringList>("linhas");  // quantity and price of each row
    QTest::addColumn<QStringList>("figuras"); // subtotal, discount, surcharge, delivery fee, total
    QTest::newRow("equal lines at different prices: one row, their sum")
        << QList<double>{12, 15} << 0.0 << 0.0 << false << QStringList{"2x R$ 27,00"}
        << QStringList{"R$ 27,00", "", "", "", "R$ 27,00"};
    QTest::newRow("discount") << QList<double>{12, 12, 9.99} << 3.0 << 0.0 << false
                              << QStringList{"3x R$ 33,99"} << QStringList{"R$ 33,99", "- R$ 3,00", "", "", "R$ 30,99"};
    QTest::newRow("surcharge and delivery fee")
        << QList<double>{1234.56} << 0.0 << 2.5 << true << QStringList{"1x R$ 1.234,56"}
        << QStringList{"R$ 1.234,56", "", "+ R$ 2,50", "R$ 5,00", "R$ 1.242,06"};
}

void TstCustomerDisplay::figures()
{
    QFETCH(QList<double>, precos);
    QFETCH(double, desconto);
    QFETCH(double, acrescimo);
    QFETCH(bool, entrega);
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, figuras);
    Fixture f({"valorDelivery=5,00"});
    f.venda(precos);
    f.sale().DescontoNota = R(desconto);
    f.sale().AcrescimoNota = R(acrescimo);
    f.sale().EDelivery = entrega;
    const CustomerView &v = f.view();
    QCOMPARE(int(v.page), int(CustomerPage::Order));
    QStringList rows;
    for (const CustomerLineView &l : v.linhas)
        rows << l.quantidade + QLatin1Char(' ') + l.valor;
    QCOMPARE(rows, linhas);
    QCOMPARE((QStringList{v.subtotal, v.desconto, v.acrescimo, v.entrega, v.total}), figuras);
    QVERIFY(!v.checkout);
}

// A line open in the editor with an extra added: the customer sees the total
// with it, though the sale's total waits for the line to close.
void TstCustomerDisplay::totalWithTheLineEditorOpen()
{
    Fixture f;
    f.venda({12, 15});
    f.sale().PedidoAtual = f.sale().ListaPedidos.last();
    f.sale().PedidoAtual->Ftotal = R(17.5);
    const CustomerView &v = f.view();
    QCOMPARE(v.total, QStringLiteral("R$ 29,50"));
    QCOMPARE(v.linhas.first().valor, QStringLiteral("R$ 29,50"));
}

void TstCustomerDisplay::pixCode_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QList<TPagamento>>("pagamentos");
    QTest::addColumn<QString>("valor");  // the Pix amount shown, "" none
    QTest::addColumn<bool>("code");
    QTest::addColumn<QString>("aviso");  // said in place of the code
    const QStringList withKey = {"chavePix=pix@bar.com.br", "nomePix=Bar do Suco", "cidadePix=Recife"};
    QTest::newRow("Pix for the rest after cash")
        << withKey << QList<TPagamento>{{R(5), kDinheiro}, {R(10.5), kPix}} << "R$ 10,50" << true << "";
    QTest::newRow("no Pix") << withKey << QList<TPagamento>{{R(5), kDinheiro}, {R(10.5), kDebito}} << "" << false << "";
    QTest::newRow("Pix without a key") << QStringList{} << QList<TPagamento>{{R(15.5), kPix}} << "R$ 15,50" << false
                                       << "";
    QTest::newRow("Pix without a city") << QStringList{"chavePix=pix@bar.com.br", "nomePix=Bar do Suco"}
                                        << QList<TPagamento>{{R(15.5), kPix}} << "R$ 15,50" << false << "";
    // Never a code the closing would refuse after the customer paid it.
    QTest::newRow("Pix typed without its comma") << withKey << QList<TPagamento>{{R(1550), kPix}} << "R$ 1.550,00"
                                                 << false << "Pix de R$ 1.550,00 maior que o valor que falta (R$ 15,50).";
    QTest::newRow("Pix a cent over the rest after cash")
        << withKey << QList<TPagamento>{{R(5), kDinheiro}, {R(10.51), kPix}} << "R$ 10,51" << false
        << "Pix de R$ 10,51 maior que o valor que falta (R$ 10,50).";
    QTest::newRow("Pix before a card that pays it all")
        << withKey << QList<TPagamento>{{R(1), kPix}, {R(15.5), kDebito}} << "R$ 1,00" << false
        << "Pix de R$ 1,00 maior que o valor que falta (R$ 0,00).";
}

void TstCustomerDisplay::pixCode()
{
    QFETCH(QStringList, config);
    QFETCH(QList<TPagamento>, pagamentos);
    QFETCH(QString, valor);
    QFETCH(bool, code);
    QFETCH(QString, aviso);
    Fixture f(config);
    f.t->counters().NumeroPedido = 318;
    f.venda({15.5});
    f.t->checkout().btnFinalizarNotaAuxClick();
    f.pagar(pagamentos);
    const CustomerView &v = f.view();
    QVERIFY(v.checkout);
    QCOMPARE(v.pixValor, valor);
    QCOMPARE(v.pixAviso, aviso);
    QCOMPARE(int(v.page), int(code || !aviso.isEmpty() ? CustomerPage::Pix : CustomerPage::Order));
    QCOMPARE(v.pixPayload.isEmpty(), !code);
    if (!code)
        return;
    QVERIFY(pix::crcValid(v.pixPayload));
    QCOMPARE(pix::fieldValue(v.pixPayload, "54"), QStringLiteral("10.50"));
    QCOMPARE(pix::fieldValue(v.pixPayload, "26/01"), QStringLiteral("pix@bar.com.br"));
    QCOMPARE(pix::fieldValue(v.pixPayload, "59"), QStringLiteral("Bar do Suco"));
    QCOMPARE(pix::fieldValue(v.pixPayload, "60"), QStringLiteral("Recife"));
    QCOMPARE(pix::fieldValue(v.pixPayload, "62/05"), QStringLiteral("318"));
}

// A configuration saved as UTF-8 without a byte-order mark (Notepad's
// default): the name in the code is the one written, without its accents.
void TstCustomerDisplay::pixNameSavedWithoutMark()
{
    Fixture f;
    QVERIFY(textfile::writeAtomic(f.t->paths().configFile,
                                  QByteArray("[CONFIG]\r\nchavePix=pix@bar.com.br\r\n"
                                             "nomePix=A\xC3\xA7\x61\xC3\xAD & Sucos S\xC3\xA3o Jo\xC3\xA3o Gourmet Ltda\r\n"
                                             "cidadePix=S\xC3\xA3o Lu\xC3\xADs\r\n")));
    f.t->config() = Config::load(f.t->paths().configFile);  // as the start-up reads it
    QCOMPARE(f.t->config().nomePix, QStringLiteral("Açaí & Sucos São João Gourmet Ltda"));
    f.venda({15.5});
    f.t->checkout().btnFinalizarNotaAuxClick();
    f.pagar({{R(15.5), kPix}});
    const QString payload = f.view().pixPayload;
    QVERIFY(pix::crcValid(payload));
    QCOMPARE(pix::fieldValue(payload, "59"), QStringLiteral("Acai & Sucos Sao Joao Gou"));
    QCOMPARE(pix::fieldValue(payload, "60"), QStringLiteral("Sao Luis"));
}

// A made sale: the thanks with its number, the welcome page a moment later;
// a new line during the thanks shows the new order at once.
void TstCustomerDisplay::thanksThenWelcome()
{
    Fixture f;
    CustomerDisplay &d = f.t->customerDisplay();
    d.setThanksDuration(50);
    QCOMPARE(int(f.view().page), int(CustomerPage::Welcome));
    Q_EMIT f.t->saleFinished(152);
    QCOMPARE(int(d.view().page), int(CustomerPage::Thanks));
    QCOMPARE(d.view().numeroPedido, 152);
    QTRY_COMPARE(int(d.view().page), int(CustomerPage::Welcome));

    d.setThanksDuration(60000);
    Q_EMIT f.t->saleFinished(153);
    QCOMPARE(int(d.view().page), int(CustomerPage::Thanks));
    f.venda({12});
    QCOMPARE(int(f.view().page), int(CustomerPage::Order));
    f.venda({});
    QCOMPARE(int(f.view().page), int(CustomerPage::Welcome));
}

QTEST_GUILESS_MAIN(TstCustomerDisplay)
#include "tst_customerdisplay.moc"
