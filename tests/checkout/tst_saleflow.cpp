// The sale through the command exchange: a PDV stand-in answers every command
// file while the waiting dialog is open, and the checkout handles the answers.
#include "pdv/exchange.h"
#include "pdv/waitdialog.h"
#include "tests/checkout/fixture.h"

#include <QDir>
#include <QEventLoop>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct Command {
    int id = 0;
    int tipo = 0;
    QString texto;
};

// Reads the command files and writes "RESPOSTA" + id + ".xml" for each one
// not yet answered; `answer` gives resposta and mensagem.
struct PdvStandIn {
    QString dir;
    QSet<int> answered;
    QList<Command> received;
    std::function<QPair<QString, QString>(const Command &)> answer;

    QList<Command> commandFiles() const
    {
        QList<Command> out;
        const QStringList files = QDir(dir).entryList({QStringLiteral("COMANDO*.xml")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QString &name : files) {
            Command c;
            c.id = name.mid(7, name.size() - 11).toInt();
            QFile f(dir + name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QXmlStreamReader x(&f);
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("QUORBIT"))
                    continue;
                if (x.name() == QLatin1String("tipo"))
                    c.tipo = x.readElementText().toInt();
                else if (x.name() == QLatin1String("texto"))
                    c.texto = x.readElementText();
                else
                    x.skipCurrentElement();
            }
            out.append(c);
        }
        return out;
    }

    void respondAll()
    {
        for (const Command &c : commandFiles()) {
            if (answered.contains(c.id))
                continue;
            answered.insert(c.id);
            received.append(c);
            const auto [resposta, mensagem] = answer(c);
            QFile f(dir + QStringLiteral("RESPOSTA") + QString::number(c.id) + QStringLiteral(".xml"));
            if (!f.open(QIODevice::WriteOnly))
                continue;
            QXmlStreamWriter w(&f);
            w.setAutoFormatting(true);
            w.writeStartDocument();
            w.writeStartElement(QStringLiteral("QUORBIT"));
            w.writeTextElement(QStringLiteral("tipo"), QString::number(c.tipo));
            w.writeTextElement(QStringLiteral("resposta"), resposta);
            w.writeTextElement(QStringLiteral("mensagem"), mensagem);
            w.writeEndElement();
            w.writeEndDocument();
        }
    }

    QStringList log() const
    {
        QStringList out;
        for (const Command &c : received)
            out << QString::number(c.tipo) + QLatin1Char(' ') + c.texto;
        return out;
    }
};

}  // namespace

class TstSaleFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void okWithChange();
    void twoCardsRealizada();
    void erroThenRetry();
    void erroThenCancel();
    void unknownAnswer_data();
    void unknownAnswer();
    void doubleTapSendsOneSale();
    void deliveryAndPrintQuestions();
    void reprint();

private:
    void attach();

    std::unique_ptr<CheckoutFixture> f;
    PdvStandIn pdv;
    // (tipo, texto) -> answers, taken in order; missing: "OK" with the counters unchanged.
    QHash<QString, QList<QPair<QString, QString>>> script;
    std::function<void(const Command &)> onCommand;
};

void TstSaleFlow::init()
{
    f = std::make_unique<CheckoutFixture>(QStringList{"timeOut=4000"});
    pdv = PdvStandIn{};
    pdv.dir = f->t->paths.commandsDir;
    QDir().mkpath(pdv.dir);
    script.clear();
    onCommand = nullptr;
    pdv.answer = [this](const Command &c) -> QPair<QString, QString> {
        if (onCommand)
            onCommand(c);
        auto &queue = script[QString::number(c.tipo) + QLatin1Char(' ') + c.texto];
        if (!queue.isEmpty())
            return queue.takeFirst();
        if (c.tipo == 2)
            return {QStringLiteral("OK"), QString::number(f->t->NumeroPedido)};
        if (c.tipo == 3)
            return {QStringLiteral("OK"), QString::number(f->t->QtdBatidos)};
        return {QStringLiteral("OK"), QString()};
    };
    attach();
}

void TstSaleFlow::cleanup()
{
    f.reset();
}

void TstSaleFlow::attach()
{
    f->op.onWait = [this](WaitDialog &d) {
        QEventLoop loop;
        QObject::connect(&d, &WaitDialog::closeRequested, &loop, &QEventLoop::quit);
        QObject::connect(&d, &WaitDialog::giveUpChosen, &loop, &QEventLoop::quit);
        QObject::connect(&d, &WaitDialog::timedOutChanged, &loop, [&d](bool on) {
            if (on)
                d.giveUp();
        });
        QTimer answers;
        QObject::connect(&answers, &QTimer::timeout, &loop, [this] { pdv.respondAll(); });
        answers.start(20);
        loop.exec();
    };
}

void TstSaleFlow::okWithChange()
{
    f->venda({12, 18});
    f->pagar(pagamentos("50:0"));
    f->t->sale.iCodCliente = 1;
    f->t->NumeroPedido = 20;
    f->t->QtdBatidos = 3;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->op.confirmations, QStringList{QStringLiteral("Confirma finalização da nota?\r\nTotal: R$30,00")});
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("Valor total: R$30,00\r\nTroco: R$ 20,00")});
    QCOMPARE(f->t->history().count(), 1);
    QCOMPARE(f->t->history().panel(0).title, QStringLiteral("Pedido Nº 20"));
    QCOMPARE(f->t->NumeroPedido, 21);
    QCOMPARE(f->t->QtdBatidos, 5);
    QVERIFY(f->t->sale.ListaPedidos.isEmpty());
    QVERIFY(f->t->sale.ListaPagamentos.isEmpty());
    QCOMPARE(f->t->sale.iCodCliente, -1);
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
    QCOMPARE(f->op.orderPages.last(), OrderPage::PedidoWait);
    QVERIFY(QFile::exists(f->t->paths.dataDir + QStringLiteral("Peds.txt")));
}

void TstSaleFlow::twoCardsRealizada()
{
    script[QStringLiteral("99 REALIZAR")] = {{QStringLiteral("REALIZADA"), QString()}};
    f->venda({30});
    f->pagar(pagamentos("20:2,10:1"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), QStringList{"99 REALIZAR"});
    QVERIFY(f->op.notices.isEmpty());
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->sale.ListaPedidos.isEmpty());
}

void TstSaleFlow::erroThenRetry()
{
    script[QStringLiteral("99 REALIZAR")] = {{QStringLiteral("ERRO"), QStringLiteral("SEFAZ fora do ar")}};
    f->op.confirmAnswers = {mrYes, mrYes};
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), (QStringList{"99 REALIZAR", "99 CONTINUA"}));
    QCOMPARE(f->op.notices, QStringList{QStringLiteral("Erro ao realizar venda: \r\nSEFAZ fora do ar")});
    QCOMPARE(f->op.confirmations.value(1), QStringLiteral("Deseja tentar novamente?"));
    QCOMPARE(f->t->history().count(), 1);
    QVERIFY(f->t->sale.ListaPedidos.isEmpty());
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
}

void TstSaleFlow::erroThenCancel()
{
    script[QStringLiteral("99 REALIZAR")] = {{QStringLiteral("ERRO"), QStringLiteral("Rejeição 999")}};
    script[QStringLiteral("99 CANCELA")] = {{QStringLiteral("CANCELA"), QString()}};
    f->op.confirmAnswers = {mrYes, mrNo};
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->sale.iCodCliente = 2;
    f->t->NumeroPedido = 8;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), (QStringList{"99 REALIZAR", "99 CANCELA"}));
    QVERIFY(f->t->sale.ListaPedidos.isEmpty());
    QCOMPARE(f->t->history().count(), 0);
    QCOMPARE(f->t->NumeroPedido, 8);
    QCOMPARE(f->t->sale.iCodCliente, -1);  // a given-up sale leaves no customer behind
    QVERIFY(f->t->exchange().ListaComandos().isEmpty());
}

void TstSaleFlow::unknownAnswer_data()
{
    QTest::addColumn<int>("numberStep");
    QTest::addColumn<int>("drinksStep");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("counters unchanged") << 0 << 0 << false;
    QTest::newRow("order number moved") << 1 << 0 << true;
    QTest::newRow("drinks moved") << 0 << 2 << true;
}

void TstSaleFlow::unknownAnswer()
{
    QFETCH(int, numberStep);
    QFETCH(int, drinksStep);
    QFETCH(bool, cleared);
    f->t->NumeroPedido = 30;
    f->t->QtdBatidos = 100;
    script[QStringLiteral("99 REALIZAR")] = {{QStringLiteral("PROCESSANDO"), QString()}};
    script[QStringLiteral("2 ")] = {{QStringLiteral("OK"), QString::number(30 + numberStep)}};
    script[QStringLiteral("3 ")] = {{QStringLiteral("OK"), QString::number(100 + drinksStep)}};
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->sale.iCodCliente = 1;
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), (QStringList{"99 REALIZAR", "2 ", "3 "}));
    QCOMPARE(f->t->sale.ListaPedidos.isEmpty(), cleared);
    QCOMPARE(f->t->history().count(), 0);
    QVERIFY(f->op.notices.isEmpty());
    QCOMPARE(f->t->sale.iCodCliente, cleared ? -1 : 1);  // the customer goes with the sale
    if (cleared)
        QCOMPARE(f->op.orderPages.last(), OrderPage::PedidoWait);
}

void TstSaleFlow::doubleTapSendsOneSale()
{
    int taps = 0;
    onCommand = [this, &taps](const Command &c) {
        // Taps on "Finalizar Nota" while the PDV has the sale.
        if (c.tipo == 99 && taps++ == 0) {
            f->t->checkout().btnFinalizarNotaClick();
            f->t->checkout().btnFinalizarNotaClick();
        }
    };
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    int sales = 0;
    for (const Command &c : pdv.commandFiles())
        sales += c.tipo == 99 ? 1 : 0;
    QCOMPARE(sales, 1);
    QCOMPARE(pdv.log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->op.confirmations.size(), 1);
    QCOMPARE(f->t->history().count(), 1);
    // Once the sale is made, a new tap has nothing to pay for.
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(pdv.log(), QStringList{"99 REALIZAR"});
}

void TstSaleFlow::deliveryAndPrintQuestions()
{
    f = std::make_unique<CheckoutFixture>(
        QStringList{"timeOut=4000", "usaDelivery=1", "valorDelivery=5,00", "perguntaImpressao=1"});
    pdv.dir = f->t->paths.commandsDir;
    QDir().mkpath(pdv.dir);
    attach();
    f->op.confirmAnswers = {mrYes, mrNo, mrNo};  // confirm, not a delivery, no print
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->checkout().btnFinalizarNotaClick();
    QCOMPARE(f->op.confirmations.value(1), QStringLiteral("É delivery?"));
    QCOMPARE(f->op.confirmations.value(2), QStringLiteral("Deseja Imprimir o cupom?"));
    QVERIFY(!f->t->sale.ImprimirCupom);
    QVERIFY(!f->t->sale.EDelivery);
    QCOMPARE(pdv.log(), QStringList{"99 REALIZAR"});
    QCOMPARE(f->t->history().count(), 1);
    QCOMPARE(f->t->history().vendas()[0].total, 30.0);
}

void TstSaleFlow::reprint()
{
    f->venda({30});
    f->pagar(pagamentos("30:0"));
    f->t->history().AdicionaNaListagemdeUltimosBatidos(false);
    f->t->history().AdicionaNaListagemdeUltimosBatidos(false);
    f->t->history().reimprimircupomclick(1);
    QCOMPARE(pdv.log(), QStringList{"12 1"});
}

QTEST_GUILESS_MAIN(TstSaleFlow)
#include "tst_saleflow.moc"
