// The operator's real path: the real main window, the real forms and the real
// operator, driven with mouse and key events. Every way out of a form but its
// own confirming keys cancels; the wait for the PDV cannot be escaped; the
// sale's totals are those of the moment; a failed start-up ends the program.
#include "checkout/checkout.h"
#include "core/pix.h"
#include "core/textfile.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "tests/support/screenfixture.h"
#include "checkout/customerdisplay.h"
#include "ui/shell/app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <functional>
#include <memory>

using namespace quorbit;

namespace {

// Taps a control once it is on screen (rows built by a tap show a moment later).
void tap(QWidget *root, const QString &name)
{
    auto visible = [&]() -> QWidget * {
        for (QWidget *w : root->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    QTRY_VERIFY2(visible(), qPrintable("no visible control " + name));
    QWidget *b = visible();
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Taps the controls one after the other, as the operator's finger does.
void tapAll(QWidget *root, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        tap(root, QLatin1String(name));
}

// Escape as a physical keyboard sends it: to the focused control of the form,
// from where an unhandled key goes up to the form.
void pressEscape(QDialog *form)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && form->isAncestorOf(focus) ? focus : form;
    QTest::keyClick(target, Qt::Key_Escape);
}

// Answers the modal forms as they show, until stopped: a form with a handler
// gets it once; a notice is acknowledged with Escape and a confirmation
// answered with Escape ("Não") unless a handler says otherwise.
class FormDriver : public QObject {
public:
    QHash<QString, std::function<void(QDialog *)>> handlers;
    QStringList seen;  // objectNames of the forms, in order of appearance
    QStringList texts; // lblMensagem of the notices and confirmations

    FormDriver()
    {
        connect(&m_timer, &QTimer::timeout, this, &FormDriver::poll);
        m_timer.start(5);
    }

private:
    void poll()
    {
        auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        // The confirmation and the notice are kept and shown again: each
        // showing of a form is handled once.
        const int showing = form->property("vezesExibido").toInt();
        for (const auto &[h, n] : std::as_const(m_handled))
            if (h == form && n == showing)
                return;
        m_handled.append({form, showing});
        const QString name = form->objectName();
        seen << name;
        if (auto *l = form->findChild<QLabel *>(QStringLiteral("lblMensagem")))
            texts << l->text();
        // The handler runs as an event of its own: a form it opens in turn
        // (a nested modal loop) is still seen by the next poll.
        const auto h = handlers.value(name);
        QPointer<QDialog> target = form;
        QTimer::singleShot(0, this, [h, target, name] {
            if (!target)
                return;
            if (h)
                h(target);
            else if (name == QLatin1String("TfrmQuorbitMessageAviso") || name == QLatin1String("TfrmQuorbitMessage"))
                pressEscape(target);
        });
    }

    QTimer m_timer;
    QList<QPair<QPointer<QDialog>, int>> m_handled;
};

// The command types of the command files in the commands folder.
QList<int> commandTypes(const Terminal &t)
{
    QList<int> types;
    for (const PdvCommand &c : PdvStandIn::readCommandFiles(t.paths().commandsDir))
        types << c.tipo;
    std::sort(types.begin(), types.end());
    return types;
}

int commandId(const Terminal &t, int tipo)
{
    for (const TComandoQuorbit &c : const_cast<Terminal &>(t).exchange().ListaComandos())
        if (c.nr == tipo)
            return c.id;
    return -1;
}

// One line of CSB001 in the sale, as the product button would leave it.
void addLine(Terminal &t, double preco = 12.0)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{QStringLiteral("CSB001"), 1, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Batido")};
    p->Ftamanho = QStringLiteral("M");
    p->Ftotal = Money::fromReais(preco);
    t.sale().ListaPedidos.append(p);
    p->FCodigo = QString::number(t.sale().ListaPedidos.size());
    t.showOrderPage(OrderPage::PedidoLista);
    t.expandPanel();
    t.AtualizarTela();
}

struct SaleOnScreen {
    int lines, payments, cliente;
    Money desconto, acrescimo;
    bool operator==(const SaleOnScreen &) const = default;
};

SaleOnScreen snapshot(const Terminal &t)
{
    const SaleState &s = t.sale();
    return {int(s.ListaPedidos.size()), int(s.ListaPagamentos.size()), s.iCodCliente, s.DescontoNota, s.AcrescimoNota};
}

// Runs the child of startupFailureEnds: the whole application on the folder
// given, acknowledging every notice with its "Ok" key and printing its text.
int runChild(int argc, char **argv)
{
    static QString printed;
    qAddPreRoutine([] {
        auto *timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [] {
            auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!form || !form->isVisible() || form->objectName() != QLatin1String("TfrmQuorbitMessageAviso"))
                return;
            // The notice form is kept and shown again: each showing is acknowledged once.
            const QVariant showing = form->property("vezesExibido");
            if (form->property("acknowledged") == showing)
                return;
            form->setProperty("acknowledged", showing);
            if (auto *l = form->findChild<QLabel *>(QStringLiteral("lblMensagem")))
                fprintf(stdout, "AVISO: %s\n", l->text().toUtf8().constData());
            fflush(stdout);
            auto *ok = form->findChild<QWidget *>(QStringLiteral("btnSim"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        timer->start(20);
    });
    char *childArgv[] = {argv[0], nullptr};
    int childArgc = 1;
    Q_UNUSED(argc);
    return quorbit::runApplication(childArgc, childArgv, {QString::fromLocal8Bit(argv[2])});
}

}  // namespace

class TstOperatorPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formsCancelOnEveryWayOut_data();
    void formsCancelOnEveryWayOut();
    void waitingFormCannotBeEscaped();
    void daySpecialStraightToCheckout();
    void givenUpDeliveryLeavesNothing();
    void saleRefused_data();
    void saleRefused();
    void pixCodeNeverMoreThanMissing_data();
    void pixCodeNeverMoreThanMissing();
    void startupFailureEnds();
};

void TstOperatorPath::formsCancelOnEveryWayOut_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QString>("setup");       // "", "sale" (one line) or "checkout" (one line, checkout open)
    QTest::addColumn<QStringList>("open");    // main-window controls tapped to open the form
    QTest::addColumn<QString>("form");        // the form's objectName
    QTest::addColumn<QStringList>("typing");  // controls tapped, or "text:..." typed, inside the form
    QTest::addColumn<QString>("way");         // "escape" or "close"
    QTest::addColumn<QList<int>>("commands"); // command types written from the form's showing on
    QTest::addColumn<int>("cliente");         // iCodCliente afterwards (-1: unchanged)

    const QStringList noPasswords = {"bSenhaGaveta=0", "bSenhaCancelaCupom=0", "bSenhaSangSup=0"};
    const QStringList passwords = {"bSenhaGaveta=1", "bSenhaCancelaCupom=1", "bSenhaSangSup=1", "senhaDescAcres=1"};
    const QStringList menu = {"btnMenu"};

    QTest::newRow("supervisor password, drawer") << passwords << "" << (menu + QStringList{"btnAbrirGaveta"})
                                                 << "TfrmQuorbitSenhaSup" << QStringList{"btncalc1", "btncalc2", "btncalc3", "btncalc4"}
                                                 << "escape" << QList<int>{} << -1;
    QTest::newRow("supervisor password, closed") << passwords << "" << (menu + QStringList{"btnopemcaixa"})
                                                 << "TfrmQuorbitSenhaSup" << QStringList{"btncalc1", "btncalc2", "btncalc3", "btncalc4"}
                                                 << "close" << QList<int>{} << -1;
    QTest::newRow("cancel receipt, escape") << noPasswords << "" << (menu + QStringList{"btnCancelarUltimoCupom"})
                                            << "TfrmQuorbitCancelaCupom" << QStringList{"btncalc4", "btncalc2"}
                                            << "escape" << QList<int>{3} << -1;
    QTest::newRow("cancel receipt, typed, closed") << noPasswords << "" << (menu + QStringList{"btnCancelarUltimoCupom"})
                                                   << "TfrmQuorbitCancelaCupom" << QStringList{"text:42"}
                                                   << "close" << QList<int>{3} << -1;
    QTest::newRow("withdrawal, escape") << noPasswords << "" << (menu + QStringList{"btnopemcaixa"})
                                        << "Tfrmquorbit_SangriaSuprimento" << QStringList{"text:50", "edtrazao", "text:Fundo"}
                                        << "escape" << QList<int>{} << -1;
    QTest::newRow("supply, closed") << noPasswords << "" << (menu + QStringList{"btnopemcaixa"})
                                    << "Tfrmquorbit_SangriaSuprimento" << QStringList{"rSuprimento", "text:80"}
                                    << "close" << QList<int>{} << -1;
    QTest::newRow("stock") << noPasswords << "" << (menu + QStringList{"bnEstoque"}) << "TfrmQuorbitAlteraEstoque"
                           << QStringList{"btnsomaprodut_0", "btnsomaprodut_0"} << "escape" << QList<int>{} << -1;
    QTest::newRow("discount") << noPasswords << "sale" << (menu + QStringList{"btnDarDescontoNota"}) << "TfrmQuorbitDescAcres"
                              << QStringList{"btncalc5"} << "escape" << QList<int>{} << -1;
    QTest::newRow("surcharge, closed") << noPasswords << "sale" << (menu + QStringList{"btnAcresDescontoNota"})
                                       << "TfrmQuorbitDescAcres" << QStringList{"btncalc5"} << "close" << QList<int>{} << -1;
    QTest::newRow("discount, supervisor password") << passwords << "sale" << (menu + QStringList{"btnDarDescontoNota"})
                                                   << "TfrmQuorbitSenhaSup" << QStringList{"btncalc1"} << "escape"
                                                   << QList<int>{} << -1;
    QTest::newRow("payment method choice") << noPasswords << "checkout" << QStringList{"btncalc2", "btncalc0", "btnforma_3"}
                                           << "TfrmQuorbitSelecionarForma" << QStringList{} << "escape" << QList<int>{} << -1;
    QTest::newRow("customer identification") << noPasswords << "checkout" << QStringList{"btnIdentificarCliente2"}
                                              << "Tfrmquorbit_identificarcliente" << QStringList{"text:ANA"} << "escape"
                                              << QList<int>{} << 99999999;
    QTest::newRow("customer registration") << noPasswords << "checkout" << QStringList{"btnIdentificarCliente2"}
                                           << "Tfrmquorbit_cadastrarcliente" << QStringList{"text:Maria"} << "escape"
                                           << QList<int>{101} << 99999999;
    QTest::newRow("drink options") << noPasswords << "" << QStringList{"CSB001"} << "TfrmQuorbitMensagemBatido"
                                   << QStringList{"CGrande"} << "escape" << QList<int>{} << -1;
    QTest::newRow("drink options, closed") << noPasswords << "" << QStringList{"CSB016"} << "TfrmQuorbitMensagemBatido"
                                           << QStringList{"CMedio"} << "close" << QList<int>{} << -1;
    QTest::newRow("waffle") << (noPasswords + QStringList{"att_waffle=1"}) << "" << QStringList{"btn_wa_trad"}
                            << "TfrmQuorbitMensagemWaffle" << QStringList{} << "escape" << QList<int>{} << -1;
    QTest::newRow("coffee") << noPasswords << "" << QStringList{"btn_coffee"} << "TfrmQuorbitMensagemCoffee"
                            << QStringList{} << "close" << QList<int>{} << -1;
    QTest::newRow("closing confirmation") << noPasswords << "checkout"
                                          << QStringList{"btncalc2", "btncalc0", "btnforma_1", "btnFinalizarNota"}
                                          << "TfrmQuorbitMessage" << QStringList{} << "escape" << QList<int>{} << -1;
    QTest::newRow("close the till, confirmation") << noPasswords << "" << (menu + QStringList{"btnFecharCaixa"})
                                                  << "TfrmQuorbitMessage" << QStringList{} << "close" << QList<int>{} << -1;
}

void TstOperatorPath::formsCancelOnEveryWayOut()
{
    QFETCH(QStringList, config);
    QFETCH(QString, setup);
    QFETCH(QStringList, open);
    QFETCH(QString, form);
    QFETCH(QStringList, typing);
    QFETCH(QString, way);
    QFETCH(QList<int>, commands);
    QFETCH(int, cliente);

    ScreenFixture f(config, 1416, 788);
    QVERIFY(f.started);
    int quits = 0;
    f.op.onQuit = [&quits] { ++quits; };
    if (setup == QLatin1String("sale") || setup == QLatin1String("checkout"))
        addLine(*f.t);
    if (setup == QLatin1String("checkout")) {
        tap(f.w.get(), QStringLiteral("btnFinalizarNotaAux"));
        QCOMPARE(f.t->screen().mainPage, MainPage::Finalizacao);
    }
    // What the sale and the commands folder held when the form showed.
    QList<int> before;
    SaleOnScreen sale{};
    FormDriver driver;
    bool reached = false;
    driver.handlers.insert(form, [&](QDialog *w) {
        reached = true;
        before = commandTypes(*f.t);
        sale = snapshot(*f.t);
        for (const QString &step : typing) {
            if (step.startsWith(QLatin1String("text:"))) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClicks(focus && w->isAncestorOf(focus) ? focus : w, step.mid(5));
            } else {
                tap(w, step);
            }
        }
        if (way == QLatin1String("close")) {
            w->close();
        } else {
            pressEscape(w);
            if (w->isVisible())  // the discount form's first Escape goes to "Cancelar"
                pressEscape(w);
        }
        QVERIFY2(!w->isVisible(), "the form stayed open");
    });
    if (form == QLatin1String("Tfrmquorbit_cadastrarcliente")) {
        // Registration opens from the identification's "+"; the identification is then escaped too.
        driver.handlers.insert(QStringLiteral("Tfrmquorbit_identificarcliente"), [&](QDialog *w) {
            tap(w, QStringLiteral("btncadastrarcliente"));
            QTRY_VERIFY(reached);
            pressEscape(w);
        });
    }

    for (const QString &name : open)
        tap(f.w.get(), name);
    QTRY_VERIFY(reached);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QList<int> written = commandTypes(*f.t);
    for (int c : before)
        written.removeOne(c);
    QCOMPARE(written, commands);
    SaleOnScreen expected = sale;
    if (cliente != -1)
        expected.cliente = cliente;
    QVERIFY(snapshot(*f.t) == expected);
    QCOMPARE(quits, 0);
    QVERIFY(!QFile::exists(f.t->paths().data(QStringLiteral("CLI.xml"))));
    QVERIFY(!QFile::exists(f.t->paths().data(QStringLiteral("MOVESTQ.xml"))));
}

// A sale sent to a PDV that has not answered yet: the waiting form stays
// through Escape and the close request, the screen behind it takes no tap,
// and the answer, when it comes, records exactly the sale that was sent.
void TstOperatorPath::waitingFormCannotBeEscaped()
{
    ScreenFixture f({}, 1416, 788);
    QVERIFY(f.started);
    f.t->config().modoTeste = false;  // the answer comes from the folder from now on
    addLine(*f.t);
    tapAll(f.w.get(), {"btnFinalizarNotaAux", "btncalc2", "btncalc0", "btnforma_1"});

    PdvStandIn pdv(*f.t);
    pdv.silence();  // the sale is answered by hand below
    FormDriver driver;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessage"), [](QDialog *w) { tap(w, QStringLiteral("btnSim")); });
    bool waited = false;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessageEspera"), [&](QDialog *w) {
        pressEscape(w);
        QVERIFY(w->isVisible());
        w->close();
        QVERIFY(w->isVisible());
        // The screen behind takes no tap while the sale is pending: the
        // form is the application's modal window.
        QCOMPARE(QGuiApplication::modalWindow(), w->windowHandle());
        QCOMPARE(int(f.t->sale().ListaPedidos.size()), 1);
        waited = true;
        const int id = commandId(*f.t, 99);
        QVERIFY(id > 0);
        pdv.answer(id, PdvReply::ok());
    });
    // Commands 2 and 3 after the sale, if any, are answered as they come.
    tap(f.w.get(), QStringLiteral("btnFinalizarNota"));
    QTRY_VERIFY(waited);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.t->history().count(), 1);
    QCOMPARE(f.t->history().ListaHistorico.first().size(), 1);
    QVERIFY(f.t->sale().ListaPedidos.isEmpty());
}

// "Domingo", medium, no extra, and at once "Finalizar Nota": the special's
// price, 10,00, is the total, and 10,00 in cash closes the sale.
void TstOperatorPath::daySpecialStraightToCheckout()
{
    ScreenFixture f({}, 1416, 788);
    QVERIFY(f.started);
    f.t->tmrAtualizaTela().stop();  // no redraw tick may come to the rescue
    FormDriver driver;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMensagemBatido"), [](QDialog *w) {
        tap(w, QStringLiteral("CMedio"));
        tap(w, QStringLiteral("btnConfirmar"));
    });
    tap(f.w.get(), QStringLiteral("BOA007"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(int(f.t->sale().ListaPedidos.size()), 1);
    tap(f.w.get(), QStringLiteral("btnFinalizarNotaAux"));
    QCOMPARE(f.t->sale().TotalNota(), 10.0);
    QCOMPARE(f.w->findChild<QLabel *>(QStringLiteral("lblvalor"))->text(), QStringLiteral("10"));
    tapAll(f.w.get(), {"btncalc1", "btncalc0", "btnforma_1"});
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessage"), [](QDialog *w) { tap(w, QStringLiteral("btnSim")); });
    tap(f.w.get(), QStringLiteral("btnFinalizarNota"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY2(!driver.texts.contains(QStringLiteral("Valor total do pagamento menor que total da nota.")),
             qPrintable(driver.texts.join(" | ")));
    QCOMPARE(f.t->history().count(), 1);
    QCOMPARE(f.t->history().vendas().first().total, 10.0);
}

// A delivery paid by debit card, its wait given up, and the row taken away
// with its "X": through the real forms, the next walk-in sale goes to the
// PDV without the customer, the fee or any change.
void TstOperatorPath::givenUpDeliveryLeavesNothing()
{
    ScreenFixture f({"usaDelivery=1", "valorDelivery=5,00", "timeOut=300"}, 1416, 788);
    QVERIFY(f.started);
    f.t->config().modoTeste = false;  // the answers come from the folder from now on
    addLine(*f.t, 16.5);
    f.t->sale().iCodCliente = 101;  // identified
    tapAll(f.w.get(), {"btnFinalizarNotaAux", "btncalc2", "btncalc1", "btncalcv", "btncalc5", "btnforma_4"});
    QCOMPARE(f.t->sale().ListaPagamentos.size(), 1);

    PdvStandIn pdv(*f.t);
    pdv.silence();  // nothing is answered: every wait is given up
    FormDriver driver;
    bool delivery = true;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessage"), [&](QDialog *w) {
        const auto *l = w->findChild<QLabel *>(QStringLiteral("lblMensagem"));
        if (l && l->text().contains(QLatin1String("delivery")) && !delivery)
            pressEscape(w);
        else
            tap(w, QStringLiteral("btnSim"));
    });
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessageEspera"),
                           [](QDialog *w) { tap(w, QStringLiteral("btnDesistir")); });
    tap(f.w.get(), QStringLiteral("btnFinalizarNota"));
    QTRY_COMPARE(f.t->sale().phase, SalePhase::GivenUp);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.t->sale().EDelivery);

    tap(f.w.get(), QStringLiteral("btnforma_voltar"));
    tap(f.w.get(), QStringLiteral("btnremovebatido_0"));
    QVERIFY(f.t->sale().ListaPedidos.isEmpty());
    QCOMPARE(f.t->sale().iCodCliente, -1);
    QVERIFY(!f.t->sale().EDelivery);

    // The next customer: one drink of 16,50 by debit card, no delivery,
    // answered at once.
    driver.handlers.remove(QStringLiteral("TfrmQuorbitMessageEspera"));
    pdv.rule = nullptr;
    delivery = false;
    addLine(*f.t, 16.5);
    tapAll(f.w.get(), {"btnFinalizarNotaAux", "btncalc1", "btncalc6", "btncalcv", "btncalc5", "btnforma_4"});
    tap(f.w.get(), QStringLiteral("btnFinalizarNota"));
    QTRY_COMPARE(f.t->history().count(), 1);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const HistorySale &feita = f.t->history().vendas().first();
    QCOMPARE(feita.total, 16.5);
    QCOMPARE(feita.pago, 16.5);
    QByteArray env;
    QVERIFY(textfile::readBytes(f.t->paths().command(QStringLiteral("ENV%1.xml").arg(f.t->exchange().lastSaleId())), &env));
    QVERIFY2(env.contains("<CodCliente>-1</CodCliente>"), env.constData());
    QVERIFY(env.contains("<EDelivery>0</EDelivery>"));
    for (const QString &t : std::as_const(driver.texts))
        QVERIFY2(!t.contains(QLatin1String("Troco")), qPrintable(t));
}

// The PDV refuses the sale: once its wait has closed, the refusal is told
// and the operator asked whether to try again; "Sim" sends "CONTINUA" and the
// sale is made with its change, "Não" sends "CANCELA" and the sale is given up.
void TstOperatorPath::saleRefused_data()
{
    QTest::addColumn<bool>("again");
    QTest::newRow("tried again, made") << true;
    QTest::newRow("given up, cancelled") << false;
}

void TstOperatorPath::saleRefused()
{
    QFETCH(bool, again);
    ScreenFixture f({}, 1416, 788);
    QVERIFY(f.started);
    f.t->config().modoTeste = false;  // the answers come from the folder from now on
    addLine(*f.t);
    tapAll(f.w.get(), {"btnFinalizarNotaAux", "btncalc5", "btncalc0", "btnforma_1"});

    PdvStandIn pdv(*f.t);
    pdv.queue(99, QStringLiteral("REALIZAR"), PdvReply::erro(QStringLiteral("Rejeição 539: duplicidade")));
    pdv.queue(99, QStringLiteral("CONTINUA"), PdvReply::ok());
    pdv.queue(99, QStringLiteral("CANCELA"), PdvReply::with(QStringLiteral("CANCELA")));
    FormDriver driver;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessage"), [&](QDialog *w) {
        const auto *l = w->findChild<QLabel *>(QStringLiteral("lblMensagem"));
        if (l && l->text() == QLatin1String("Deseja tentar novamente?") && !again)
            tap(w, QStringLiteral("btnNao"));
        else
            tap(w, QStringLiteral("btnSim"));
    });
    bool refusalOverWait = false;
    driver.handlers.insert(QStringLiteral("TfrmQuorbitMessageAviso"), [&](QDialog *w) {
        const auto *l = w->findChild<QLabel *>(QStringLiteral("lblMensagem"));
        if (l && l->text().startsWith(QLatin1String("Erro ao realizar venda")) && f.t->exchange().waitForm())
            refusalOverWait = true;
        tap(w, QStringLiteral("btnSim"));
    });
    tap(f.w.get(), QStringLiteral("btnFinalizarNota"));
    QTRY_VERIFY(pdv.log().contains(again ? QStringLiteral("99 CONTINUA") : QStringLiteral("99 CANCELA")));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(f.t->sale().ListaPedidos.isEmpty());

    QVERIFY2(driver.texts.contains(QStringLiteral("Erro ao realizar venda: \r\nRejeição 539: duplicidade")),
             qPrintable(driver.texts.join(" | ")));
    QVERIFY(driver.texts.contains(QStringLiteral("Deseja tentar novamente?")));
    QVERIFY2(!refusalOverWait, qPrintable(driver.seen.join(" ")));  // the wait had closed: it only shows the wait
    QCOMPARE(f.t->exchange().ListaComandos().size(), 0);
    if (again) {
        QCOMPARE(f.t->history().count(), 1);
        QCOMPARE(f.t->history().vendas().first().total, 12.0);
        QVERIFY2(driver.texts.contains(QStringLiteral("Valor total: R$12,00")), qPrintable(driver.texts.join(" | ")));
        QCOMPARE(f.t->checkout().lastNotice().change, Money::fromCents(3800));
    } else {
        QCOMPARE(f.t->history().count(), 0);
        for (const QString &t : std::as_const(driver.texts))
            QVERIFY2(!t.contains(QLatin1String("Troco")), qPrintable(t));
    }
}

void TstOperatorPath::pixCodeNeverMoreThanMissing_data()
{
    QTest::addColumn<QStringList>("keys");    // tapped on the checkout page of a 16,50 sale
    QTest::addColumn<QString>("amount");      // the amount in the code; "" no code
    QTest::addColumn<QString>("aviso");       // said in its place
    QTest::newRow("the whole sale") << QStringList{"btncalccomp", "btnforma_11"} << "16.50" << "";
    QTest::newRow("the rest after cash") << QStringList{"btncalc1", "btncalc0", "btnforma_1", "btncalccomp", "btnforma_11"}
                                         << "6.50" << "";
    QTest::newRow("16500 typed for 16,50")
        << QStringList{"btncalc1", "btncalc6", "btncalc5", "btncalc0", "btncalc0", "btnforma_11"} << ""
        << "Pix de R$ 16.500,00 maior que o valor que falta (R$ 16,50).";
    QTest::newRow("after a card that pays it all") << QStringList{"btncalccomp", "btnforma_4", "btncalc1", "btnforma_11"}
                                                   << "" << "Pix de R$ 1,00 maior que o valor que falta (R$ 0,00).";
}

// A Pix payment through the real keys: the operator's "QR Pix" and the
// customer's screen show a code only for what the sale still misses, and
// say why otherwise.
void TstOperatorPath::pixCodeNeverMoreThanMissing()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, amount);
    QFETCH(QString, aviso);
    ScreenFixture f({"chavePix=pix@bar.com.br", "nomePix=Bar do Suco", "cidadePix=Recife"}, 1416, 788,
                    {}, true, {{QStringLiteral("Formas.txt"), {"Dinheiro;0", "Cartão Débito;3", "Pix;10"}}});
    QVERIFY(f.started);
    addLine(*f.t, 16.5);
    tap(f.w.get(), QStringLiteral("btnFinalizarNotaAux"));
    for (const QString &k : keys)
        tap(f.w.get(), k);
    QVERIFY(!f.t->sale().ListaPagamentos.isEmpty());
    QCOMPARE(f.t->sale().ListaPagamentos.last().tipo, 2);  // Pix: the third line of Formas.txt

    tap(f.w.get(), QStringLiteral("btnQrPix"));
    auto *overlay = f.w->findChild<QWidget *>(QStringLiteral("pnlQrPix"));
    QTRY_VERIFY(overlay && overlay->isVisible());
    auto *code = overlay->findChild<QLabel *>(QStringLiteral("lblPixCopiaECola"));
    auto *said = overlay->findChild<QLabel *>(QStringLiteral("lblQrPixAviso"));
    QCOMPARE(pix::fieldValue(code->text(), QStringLiteral("54")), amount);
    QCOMPARE(code->isVisible(), !amount.isEmpty());
    QCOMPARE(said->isVisible() ? said->text() : QString(), aviso);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->rect().center());
    QTRY_VERIFY(!overlay->isVisible());

    // What the customer's window draws (on a second screen, tst_customerscreen).
    const CustomerView &v = f.t->customerDisplay().view();
    QCOMPARE(int(v.page), int(CustomerPage::Pix));
    QCOMPARE(pix::fieldValue(v.pixPayload, QStringLiteral("54")), amount);
    QCOMPARE(v.pixAviso, aviso);
}

// The PDV cannot collect the master data: the application shows the two
// notices and ends with a non-zero exit code, without reaching the main page.
void TstOperatorPath::startupFailureEnds()
{
    TestDataDir data;
    data.writeDefaults();
    data.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("ativaBlur=0"), QStringLiteral("timeOut=60000")});
    QDir().mkpath(data.paths().commandsDir);

    QProcess sim;
    sim.start(QStringLiteral(QUORBIT_BINARY_DIR "/tools/pdvsim/pdv-sim"),
              {QStringLiteral("--data"), data.paths().dataDir, QStringLiteral("--quiet"), QStringLiteral("--rule"),
               QStringLiteral("100:erro:Banco de dados indisponível")});
    QVERIFY(sim.waitForStarted());

    QProcess app;
    app.setProcessEnvironment([] {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }());
    app.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), data.base()});
    QVERIFY(app.waitForStarted());
    const bool ended = app.waitForFinished(60000);
    sim.kill();
    sim.waitForFinished();
    QVERIFY2(ended, "the terminal went on after the failed start-up");
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() != 0, qPrintable(out));
    QVERIFY2(out.contains(QString::fromUtf8("AVISO: Erro na coleta de dados Majoritários: \r\nBanco de dados indisponível")),
             qPrintable(out));
    QVERIFY2(out.contains(QString::fromUtf8("AVISO: A aplicação será encerrada.")), qPrintable(out));
    QByteArray log;
    QVERIFY(textfile::readBytes(data.paths().logFile, &log));
    const QString text = QString::fromLatin1(log);
    QVERIFY(text.contains(QStringLiteral("Setup iniciado")));
    QVERIFY(text.contains(QStringLiteral("Banco de dados indispon")));
    QVERIFY(!text.contains(QStringLiteral("Classes inicializadas.")));
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TstOperatorPath tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_operatorpath.moc"
