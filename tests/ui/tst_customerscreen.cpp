// The customer's screen through the real widgets: the real main window and
// its customer window on a second offscreen screen, driven by taps. The
// lines follow the sale, the checkout's figures, the Pix code only for a
// payment of the Pix kind and only with a key (read back from its image by
// zbarimg), the thanks, and a screen that goes away.
#include "checkout/customerdisplay.h"
#include "core/pix.h"
#include "core/textfile.h"
#include "tests/support/modalscript.h"
#include "tests/support/screenfixture.h"
#include "ui/customerscreen/customerwindow.h"
#include "ui/customerscreen/qrcode.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace quorbit;

namespace {

const QStringList kPixConfig = {"telaCliente=1", "chavePix=+55 (11) 98765-4321", "nomePix=Sucos Maracujá & Cia",
                                "cidadePix=São José dos Campos"};
const QList<QPair<QString, QStringList>> kFormas = {
    {QStringLiteral("Formas.txt"), {"Dinheiro;0", "Cartão Débito;3", "Pix;10"}}};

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

struct Screen : ScreenFixture {
    explicit Screen(const QStringList &config = kPixConfig)
        : ScreenFixture(config, 1366, 768, {}, true, kFormas)
    {
        t->customerDisplay().setThanksDuration(300);
    }
    TfrmCliente *cliente() const { return w->customerWindow(); }
    QString logText() const
    {
        QByteArray bytes;
        textfile::readBytes(t->paths().logFile, &bytes);
        return textfile::decode(bytes);
    }
    QString text(const QString &name) const
    {
        auto *l = cliente()->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<no %1>").arg(name);
    }
    QString page() const
    {
        return cliente()->findChild<QStackedWidget *>(QStringLiteral("stkCliente"))->currentWidget()->objectName();
    }
    // A drink through the real drink form, extras declined.
    void addDrink(const QString &code, const QString &size)
    {
        onDialog(QStringLiteral("TfrmQuorbitMensagemBatido"), [size](QDialog *form) {
            tap(form, size);
            tap(form, QStringLiteral("btnConfirmar"));
        });
        onDialog(QStringLiteral("TfrmQuorbitMessage"), [](QDialog *form) { tap(form, QStringLiteral("btnNao")); });
        tap(w.get(), code);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    void keys(const QStringList &names)
    {
        for (const QString &n : names)
            tap(w.get(), n);
    }
};

// The second offscreen screen (the platform lists the screens in its own order).
QScreen *customerScreen()
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String("cliente"))
            return screen;
    return nullptr;
}

// What zbarimg reads in an image; empty when it reads nothing.
QString zbarRead(const QImage &image)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("pix.png"));
    if (!image.save(png))
        return QString();
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    if (!z.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
}

// The child of onTheSecondXScreen, on the X display of its environment:
// the terminal and its customer's window; prints the X window ids of both
// once they are shown, and stays until the file `done` exists.
int runOnXScreens(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString done = QString::fromLocal8Bit(argv[2]);
    ScreenFixture s(kPixConfig, 1280, 800, {}, true, kFormas);
    TfrmCliente *c = s.w->customerWindow();
    if (!s.started || !c)
        return 2;
    QElapsedTimer clock;
    clock.start();
    auto exposed = [](QWidget *w) { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); };
    while (!(exposed(s.w.get()) && exposed(c)) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("OPERADOR 0x%llx\nCLIENTE 0x%llx\n", static_cast<unsigned long long>(s.w->winId()),
                static_cast<unsigned long long>(c->winId()));
    std::fflush(stdout);
    while (!QFile::exists(done) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return 0;
}

// The windows of an X screen as xwininfo lists them under its root.
QString xWindows(const QString &screen)
{
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), screen, QStringLiteral("-root"), QStringLiteral("-tree")});
    x.waitForFinished(10000);
    return QString::fromLocal8Bit(x.readAllStandardOutput());
}

// The line of a window in xwininfo's tree; empty when it is not there.
QString xWindowLine(const QString &tree, const QString &id)
{
    for (const QString &line : tree.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(id + QLatin1Char(' ')))
            return line;
    return QString();
}

}  // namespace

class TstCustomerScreen : public QObject {
    Q_OBJECT
public:
    // Two offscreen screens side by side: the operator's and the customer's.
    static void initMain()
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen")
            return;
        // Read once, when the platform starts (initTestCase removes it).
        screensFile() = QDir::temp().filePath(QStringLiteral("quorbit-two-screens-%1.json").arg(QCoreApplication::applicationPid()));
        const QString &path = screensFile();
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(R"({"screens": [
                {"name": "operador", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                {"name": "cliente", "x": 1366, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
            ]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }

private:
    static QString &screensFile()
    {
        static QString path;
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QFile::remove(screensFile()); }
    void chooseScreen_data();
    void chooseScreen();
    void onTheSecondScreenWithoutFocus();
    void roomBeside_data();
    void roomBeside();
    void oneScreenNeverCovered();
    void followsTheSale();
    void pixOnlyForPixKindWithKey_data();
    void pixOnlyForPixKindWithKey();
    void noCodeForMoreThanMissing();
    void codeReadsBack_data();
    void codeReadsBack();
    void screenUnplugged();
    void onTheSecondXScreen();
};

void TstCustomerScreen::chooseScreen_data()
{
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("operatorScreen");
    QTest::addColumn<int>("configured");
    QTest::addColumn<int>("chosen");  // -1: an ordinary window
    QTest::newRow("one screen") << 1 << 0 << -1 << -1;
    QTest::newRow("two, operator on the first") << 2 << 0 << -1 << 1;
    QTest::newRow("two, operator on the second") << 2 << 1 << -1 << 0;
    QTest::newRow("three, the third configured") << 3 << 0 << 2 << 2;
    QTest::newRow("configured screen missing") << 2 << 0 << 5 << 1;
    QTest::newRow("configured screen missing, one screen") << 1 << 0 << 1 << -1;
    QTest::newRow("the operator's screen configured") << 2 << 0 << 0 << -1;
}

void TstCustomerScreen::chooseScreen()
{
    QFETCH(int, screens);
    QFETCH(int, operatorScreen);
    QFETCH(int, configured);
    QFETCH(int, chosen);
    QCOMPARE(TfrmCliente::chooseScreen(screens, operatorScreen, configured), chosen);
}

// The window fills the screen that is not the operator's, frameless, and the
// operator's window keeps the focus; with telaCliente off there is none.
void TstCustomerScreen::onTheSecondScreenWithoutFocus()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    {
        Screen off(QStringList{"chavePix=pix@bar.com.br", "nomePix=Bar", "cidadePix=Recife"});
        QVERIFY(off.started);
        QVERIFY(!off.cliente());
    }
    Screen s;
    QVERIFY(s.started);
    QApplication::setActiveWindow(s.w.get());
    TfrmCliente *c = s.cliente();
    QVERIFY(c);
    QTRY_VERIFY(c->isVisible());
    QScreen *second = customerScreen();
    QVERIFY(second && s.w->screen() != second);
    QCOMPARE(c->customerScreen(), second);
    QTRY_COMPARE(c->geometry(), second->geometry());
    QVERIFY(c->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(c->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(c->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(s.page(), QStringLiteral("pgClienteBemVindo"));
    // Taps on the operator's window: the focus never goes to the customer's.
    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CMedio"));
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePedido"));
    QVERIFY(QApplication::activeWindow() != c);
    QVERIFY(!c->isActiveWindow());
    for (QWidget *child : c->findChildren<QWidget *>())
        QVERIFY2(!child->hasFocus(), qPrintable(child->objectName()));
}

void TstCustomerScreen::roomBeside_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("operatorWindow");
    QTest::addColumn<QRect>("room");
    QTest::newRow("operator's window full screen") << QRect(0, 0, 1416, 788) << QRect(0, 0, 1416, 788) << QRect();
    QTest::newRow("room at the right") << QRect(0, 0, 2440, 800) << QRect(0, 0, 1416, 788)
                                       << QRect(1416, 0, 1024, 600);
    QTest::newRow("room at the left, smaller than the most")
        << QRect(0, 0, 1920, 1080) << QRect(1320, 0, 600, 1080) << QRect(0, 0, 1024, 600);
    QTest::newRow("below wider than at the right") << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1500, 700)
                                                   << QRect(0, 700, 1024, 380);
    QTest::newRow("strips too thin") << QRect(0, 0, 1366, 768) << QRect(100, 100, 1100, 600) << QRect();
    QTest::newRow("operator's window elsewhere") << QRect(0, 0, 800, 600) << QRect(900, 0, 400, 400)
                                                 << QRect(0, 0, 800, 600);
}

void TstCustomerScreen::roomBeside()
{
    QFETCH(QRect, available);
    QFETCH(QRect, operatorWindow);
    QFETCH(QRect, room);
    QCOMPARE(TfrmCliente::roomBeside(available, operatorWindow, QSize(1024, 600)), room);
}

// The operator's screen named for the customer too: no room beside the
// operator's window, no customer's window (said once in the log); room made,
// the window opens there, and never over the operator's.
void TstCustomerScreen::oneScreenNeverCovered()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    qsizetype operador = 0;
    while (operador < screens.size() && screens[operador]->name() != QLatin1String("operador"))
        ++operador;
    Screen s(kPixConfig + QStringList{QStringLiteral("telaClienteMonitor=%1").arg(operador)});
    QVERIFY(s.started);
    TfrmCliente *c = s.cliente();
    QVERIFY(c);
    QApplication::processEvents();
    QVERIFY(!c->isVisible());
    QCOMPARE(s.logText().count(QStringLiteral("Tela do cliente: não há uma segunda tela")), 1);

    // The operator's window moved right, still on its screen: a strip too
    // narrow for the customer's window leaves it closed, a wide one opens it.
    s.w->move(c->minimumSizeHint().width() - 20, 0);
    for (int k = 0; k < 3; ++k)
        QApplication::processEvents();  // the queued placing
    QVERIFY(!c->isVisible());
    s.w->move(640, 0);
    QTRY_VERIFY(c->isVisible());
    QCOMPARE(c->frameGeometry(), QRect(0, 0, s.w->frameGeometry().left(), 600));
    QVERIFY(!c->frameGeometry().intersects(s.w->frameGeometry()));
    s.w->move(0, 0);
    QTRY_VERIFY(!c->isVisible());
}

// Lines appear and change as the operator taps, then the checkout's figures,
// the thanks with the order number and the welcome page again.
void TstCustomerScreen::followsTheSale()
{
    Screen s;
    QVERIFY(s.started);
    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CGrande"));
    QTRY_COMPARE(s.text("lblClienteLinha_0"), QStringLiteral("1x Mix de Frutas - Grande"));
    QCOMPARE(s.text("lblClienteLinhaValor_0"), QStringLiteral("R$ 15,00"));
    QCOMPARE(s.text("lblClienteLinhaDetalhe_0"), QStringLiteral("Banana, Morango, Mamão + Açúcar"));
    QCOMPARE(s.text("lblClienteTotal"), QStringLiteral("R$ 15,00"));

    s.keys({"btnsomabatido_0"});
    QTRY_COMPARE(s.text("lblClienteLinha_0"), QStringLiteral("2x Mix de Frutas - Grande"));
    QCOMPARE(s.text("lblClienteLinhaValor_0"), QStringLiteral("R$ 30,00"));
    QCOMPARE(s.text("lblClienteTotal"), QStringLiteral("R$ 30,00"));

    s.addDrink(QStringLiteral("CSB002"), QStringLiteral("CMedio"));
    QTRY_COMPARE(s.text("lblClienteLinha_1"), QStringLiteral("1x Mix de Frutas - Médio"));
    QCOMPARE(s.text("lblClienteLinhaValor_1"), QStringLiteral("R$ 9,50"));
    QTRY_COMPARE(s.text("lblClienteTotal"), QStringLiteral("R$ 39,50"));

    s.keys({"btndimibatido_0"});
    QTRY_COMPARE(s.text("lblClienteLinha_0"), QStringLiteral("1x Mix de Frutas - Grande"));
    QTRY_COMPARE(s.text("lblClienteTotal"), QStringLiteral("R$ 24,50"));
    QVERIFY(!s.cliente()->findChild<QWidget *>(QStringLiteral("pClientePagamento"))->isVisible());

    // Checkout: paid, missing and change as the amount is typed.
    s.keys({"btnFinalizarNotaAux", "btncalc1", "btncalc0"});
    QTRY_VERIFY(s.cliente()->findChild<QWidget *>(QStringLiteral("pClientePagamento"))->isVisible());
    QTRY_COMPARE(s.text("lblClientePago"), QStringLiteral("R$ 10,00"));
    QCOMPARE(s.text("lblClienteFalta"), QStringLiteral("R$ 14,50"));
    QCOMPARE(s.text("lblClienteTroco"), QStringLiteral("R$ 0,00"));
    s.keys({"btncalc0"});
    QTRY_COMPARE(s.text("lblClientePago"), QStringLiteral("R$ 100,00"));
    QCOMPARE(s.text("lblClienteFalta"), QStringLiteral("R$ 0,00"));
    QCOMPARE(s.text("lblClienteTroco"), QStringLiteral("R$ 75,50"));
    s.keys({"btnforma_1"});
    QTRY_COMPARE(int(s.t->sale().ListaPagamentos.size()), 1);
    QCOMPARE(s.page(), QStringLiteral("pgClientePedido"));  // cash: no Pix code

    // The sale made: thanks with its number, then the welcome page.
    s.t->counters().NumeroPedido = 152;  // as the PDV would have said
    onDialog(QStringLiteral("TfrmQuorbitMessage"), [](QDialog *form) { tap(form, QStringLiteral("btnSim")); });
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [](QDialog *form) { tap(form, QStringLiteral("btnSim")); });
    s.keys({"btnFinalizarNota"});
    QTRY_COMPARE(s.page(), QStringLiteral("pgClienteObrigado"));
    QCOMPARE(s.text("lblClienteObrigado"), QStringLiteral("Obrigado!"));
    QCOMPARE(s.text("lblClientePedido"), QStringLiteral("Pedido Nº 152"));
    QCOMPARE(s.t->history().count(), 1);
    QTRY_COMPARE(s.page(), QStringLiteral("pgClienteBemVindo"));
}

void TstCustomerScreen::pixOnlyForPixKindWithKey_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QString>("kindKey");  // the payment-kind key tapped
    QTest::addColumn<bool>("code");        // a Pix code on both screens
    QTest::addColumn<bool>("logged");      // "Código Pix desativado: ..." in the log
    QTest::newRow("Pix with a key") << kPixConfig << "btnforma_11" << true << false;
    QTest::newRow("debit card with a key") << kPixConfig << "btnforma_4" << false << false;
    QTest::newRow("Pix without a key") << QStringList{"telaCliente=1"} << "btnforma_11" << false << false;
    QTest::newRow("Pix with a telephone without +55")
        << QStringList{"telaCliente=1", "chavePix=11987654321", "nomePix=Bar", "cidadePix=Recife"} << "btnforma_11"
        << false << true;
}

// The Pix page and the operator's "QR Pix" only for a payment of the Pix
// kind and only with a key: the code is for the amount paid, with the
// configured key, name and city and the order number.
void TstCustomerScreen::pixOnlyForPixKindWithKey()
{
    QFETCH(QStringList, config);
    QFETCH(QString, kindKey);
    QFETCH(bool, code);
    QFETCH(bool, logged);
    Screen s(config);
    QVERIFY(s.started);
    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CGrande"));
    s.keys({"btnFinalizarNotaAux", "btncalccomp", kindKey});
    QTRY_COMPARE(s.text("lblClientePago"), QStringLiteral("R$ 15,00"));
    auto *btnQrPix = s.w->findChild<QPushButton *>(QStringLiteral("btnQrPix"));
    QVERIFY(btnQrPix);
    QCOMPARE(s.logText().contains(QStringLiteral("Código Pix desativado: Chave Pix inválida")), logged);
    if (!code) {
        QCOMPARE(s.page(), QStringLiteral("pgClientePedido"));
        QVERIFY(!btnQrPix->isVisible());
        return;
    }
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePix"));
    QCOMPARE(s.text("lblPixValor"), QStringLiteral("R$ 15,00"));
    const QString payload = s.text("lblPixCopiaECola");
    QCOMPARE(payload, s.t->customerDisplay().view().pixPayload);
    QVERIFY(pix::crcValid(payload));
    QCOMPARE(pix::fieldValue(payload, "54"), QStringLiteral("15.00"));
    QCOMPARE(pix::fieldValue(payload, "26/01"), QStringLiteral("+5511987654321"));
    QCOMPARE(pix::fieldValue(payload, "59"), QStringLiteral("Sucos Maracuja & Cia"));
    QCOMPARE(pix::fieldValue(payload, "60"), QStringLiteral("Sao Jose dos Ca"));
    QCOMPARE(pix::fieldValue(payload, "62/05"), QString::number(s.t->counters().NumeroPedido));
    QVERIFY(!s.cliente()->findChild<QLabel *>(QStringLiteral("imgPix"))->pixmap().isNull());

    // The operator's key shows the same code over the whole window until a tap.
    QTRY_VERIFY(btnQrPix->isVisible());
    tap(s.w.get(), QStringLiteral("btnQrPix"));
    auto *overlay = s.w->findChild<QWidget *>(QStringLiteral("pnlQrPix"));
    QTRY_VERIFY(overlay && overlay->isVisible());
    QCOMPARE(overlay->geometry(), s.w->rect());
    QCOMPARE(overlay->findChild<QLabel *>(QStringLiteral("lblPixCopiaECola"))->text(), payload);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->rect().center());
    QTRY_VERIFY(!overlay->isVisible());

    // The payment taken back: no code on either screen.
    s.keys({"btnformapgto_0"});
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePedido"));
    QTRY_VERIFY(!btnQrPix->isVisible());
}

// 16500 typed on a 15,00 sale and the Pix key tapped: no code for the
// customer to pay, the reason in its place.
void TstCustomerScreen::noCodeForMoreThanMissing()
{
    Screen s;
    QVERIFY(s.started);
    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CGrande"));
    s.keys({"btnFinalizarNotaAux", "btncalc1", "btncalc6", "btncalc5", "btncalc0", "btncalc0", "btnforma_11"});
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePix"));
    auto *aviso = s.cliente()->findChild<QLabel *>(QStringLiteral("lblPixAviso"));
    QTRY_VERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Pix de R$ 16.500,00 maior que o valor que falta (R$ 15,00)."));
    QVERIFY(!s.cliente()->findChild<QLabel *>(QStringLiteral("imgPix"))->isVisible());
    QVERIFY(s.text("lblPixCopiaECola").isEmpty());
    QCOMPARE(s.text("lblPixDica"), QStringLiteral("Aguarde: o atendente corrige o valor."));

    // The payment taken back and typed right: the code, for the amount.
    s.keys({"btnformapgto_0", "btncalccomp", "btnforma_11"});
    QTRY_VERIFY(!aviso->isVisible());
    QCOMPARE(pix::fieldValue(s.text("lblPixCopiaECola"), "54"), QStringLiteral("15.00"));
}

void TstCustomerScreen::codeReadsBack_data()
{
    QTest::addColumn<QStringList>("amountKeys");
    QTest::addColumn<QString>("amount");
    QTest::newRow("one cent") << QStringList{"btncalc0", "btncalcv", "btncalc0", "btncalc1"} << "0.01";
    QTest::newRow("ten reais") << QStringList{"btncalc1", "btncalc0"} << "10.00";
    QTest::newRow("1.234,56") << QStringList{"btncalc1", "btncalc2", "btncalc3", "btncalc4", "btncalcv", "btncalc5",
                                             "btncalc6"}
                              << "1234.56";
}

// The QR image the customer's window shows, read back by a reader the
// project does not contain (zbarimg of Debian's zbar-tools), is the payload.
void TstCustomerScreen::codeReadsBack()
{
    QFETCH(QStringList, amountKeys);
    QFETCH(QString, amount);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(),
             "zbarimg is missing: install zbar-tools (scripts/packages.txt)");
    Screen s;
    QVERIFY(s.started);
    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CGrande"));
    // The amount typed is the Pix payment's, up to what the sale misses.
    s.t->sale().ListaPedidos.first()->Ftotal = Money::fromReais(2000);
    s.keys(QStringList{"btnFinalizarNotaAux"} + amountKeys + QStringList{"btnforma_11"});
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePix"));
    const QString payload = s.t->customerDisplay().view().pixPayload;
    QCOMPARE(pix::fieldValue(payload, "54"), amount);
    auto *img = s.cliente()->findChild<QLabel *>(QStringLiteral("imgPix"));
    QTRY_VERIFY(!img->pixmap().isNull());
    // At least four pixels a module on the 1024 x 600 screen.
    const QImage shown = img->pixmap().toImage();
    QVERIFY2(shown.width() >= 4 * ui::qrModules(payload), qPrintable(QString::number(shown.width())));
    QCOMPARE(zbarRead(shown), payload);
}

// The customer's screen unplugged: the window hides at once, the sale goes
// on on the operator's screen, and it comes back with the screen.
void TstCustomerScreen::screenUnplugged()
{
    Screen s;
    QVERIFY(s.started);
    TfrmCliente *c = s.cliente();
    QScreen *second = customerScreen();
    QTRY_VERIFY(c->isVisible());
    // What the platform sends before it takes a screen away.
    Q_EMIT qApp->screenRemoved(second);
    QVERIFY(!c->isVisible());
    QVERIFY(c->waitingForScreen());
    QVERIFY(s.logText().contains(QStringLiteral("Tela do cliente desconectada")));

    s.addDrink(QStringLiteral("CSB001"), QStringLiteral("CMedio"));
    s.keys({"btnFinalizarNotaAux", "btncalccomp", "btnforma_11"});
    QTRY_COMPARE(int(s.t->sale().ListaPagamentos.size()), 1);
    QVERIFY(!c->isVisible());

    Q_EMIT qApp->screenAdded(second);
    QTRY_VERIFY(c->isVisible());
    QCOMPARE(c->customerScreen(), second);
    QTRY_COMPARE(s.page(), QStringLiteral("pgClientePix"));
}

// The customer's monitor as a second X screen, with no window manager: the
// window is made on that screen and fills it; the operator's screen holds
// only the operator's window.
void TstCustomerScreen::onTheSecondXScreen()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QVERIFY2(!xvfb.isEmpty(), "Xvfb is missing: install xvfb (scripts/packages.txt)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty(),
             "xwininfo is missing: install x11-utils (scripts/packages.txt)");
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    int display = -1;
    for (int n = 70 + int(QCoreApplication::applicationPid() % 200); n < 400 && display < 0; n += 7) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x800x24"), QStringLiteral("-screen"), QStringLiteral("1"),
                            QStringLiteral("1024x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) || server.state() == QProcess::NotRunning, 10000);
        if (server.state() == QProcess::Running)
            display = n;
        else
            server.waitForFinished();
    }
    QVERIFY2(display > 0, "no X display could be started");
    const QString name = QStringLiteral(":%1").arg(display);

    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("fim"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), name);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--x-screens"), done});
    QString out;
    QTRY_VERIFY_WITH_TIMEOUT((out += QString::fromLocal8Bit(child.readAllStandardOutput())).contains(QLatin1String("CLIENTE"))
                                 || child.state() == QProcess::NotRunning,
                             40000);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QString operador = lines[0].section(QLatin1Char(' '), 1), cliente = lines[1].section(QLatin1Char(' '), 1);

    const QString first = xWindows(name + QStringLiteral(".0")), second = xWindows(name + QStringLiteral(".1"));
    QFile(done).open(QIODevice::WriteOnly);
    QVERIFY(child.waitForFinished(20000));
    server.terminate();
    server.waitForFinished(5000);

    QVERIFY2(!xWindowLine(first, operador).isEmpty(), qPrintable(first));
    QVERIFY2(xWindowLine(first, cliente).isEmpty(), qPrintable(first));
    const QString line = xWindowLine(second, cliente);
    QVERIFY2(line.contains(QLatin1String("1024x600+0+0")), qPrintable(second));
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--x-screens") == 0)
        return runOnXScreens(argc, argv);
    TstCustomerScreen::initMain();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstCustomerScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_customerscreen.moc"
