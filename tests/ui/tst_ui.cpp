// The terminal on screen: the real main window and forms, offscreen, driven by
// objectNames.

#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"
#include "ui/kit/style.h"
#include "ui/shell/app.h"

#include "core/theme.h"

#include "core/menu.h"
#include "terminal/terminal.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "tests/support/modalscript.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testdata.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace quorbit;

namespace {

// Runs fn on the next modal form of that name as soon as it shows.
void onModal(const QString &formName, const std::function<void(QWidget *)> &fn)
{
    // The name is captured by value because the predicate is called later, when the caller's
    // string may already be gone.
    onNextModal([formName](QWidget *w) { return w->objectName() == formName; }, fn);
}

// QPushButton::click() fires the button's signal without mouse events, so it also works on a page
// that is not showing, though not on a disabled button. As in any helper, a failed QVERIFY2 leaves
// this function alone and not the test.
void click(QWidget *form, const QString &name)
{
    auto *b = form->findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// A 1366 by 768 screen with optional settings. The theme lines are written under the name "claro",
// so a test that passes them also has to put "tema=claro" in the configuration for them to be
// used.
struct Screen : ScreenFixture {
    explicit Screen(const QStringList &config = {}, const QStringList &themeLines = {},
                    const QList<QPair<QString, QStringList>> &dataFiles = {})
        : ScreenFixture(config, 1366, 768,
                        themeLines.isEmpty() ? QList<QPair<QString, QStringList>>{}
                                             : QList<QPair<QString, QStringList>>{{QStringLiteral("claro"), themeLines}},
                        true, dataFiles)
    {
    }
    // Searches this window alone and gives null when nothing matches. Naming a type narrows the
    // search, so a control of another class under the same name is passed over.
    template <typename T = QWidget>
    T *find(const QString &name) const { return w->findChild<T *>(name); }
    // Gives the objectName of the page a stack is showing. The name passed must be that of an
    // existing QStackedWidget, as the result is used directly.
    QString page(const char *stack) const
    {
        return find<QStackedWidget>(QLatin1String(stack))->currentWidget()->objectName();
    }

    // Taps a product, confirms the drink form with the given taps, declines the extra.
    void addDrink(const QString &code, const QStringList &taps = {})
    {
        onModal(QStringLiteral("TfrmQuorbitMensagemBatido"), [taps](QWidget *form) {
            for (const QString &n : taps)
                click(form, n);
            click(form, QStringLiteral("btnConfirmar"));
        });
        onModal(QStringLiteral("TfrmQuorbitMessage"), [](QWidget *form) { click(form, QStringLiteral("btnNao")); });
        find<QPushButton>(code)->click();
    }
};

}  // namespace

// Tests that need a window build their own, yet the style sheet belongs to the application and is
// shared by all windows in the process. A test that checks it has to set it up itself.
class TstUi : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it creates the QApplication, the last moment at which the
    // platform can still be chosen. A platform already set in the environment is kept, so the
    // tests can be watched on a real screen.
    static void initMain()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

private Q_SLOTS:
    void startupShowsMainPage();
    void namedControls_data();
    void namedControls();
    void drinkFromFormBecomesRow();
    void rowButtonsChangeQuantity();
    void confirmationAnswersAndGrows();
    void newerNoticeReplacesOlder();
    void reducedLayoutForOtherTheme();
    void menuFromCardapio_data();
    void menuFromCardapio();
    void themeColoursPaintElements();
    void styleFileReplacesBuiltinStyle();
    void startUpStyleSheetOfTheTheme();
    void sidePanelCollapsesAndExpands();
    void tapTargetsAreLargeEnough();
    void narrowScreenFollowsThePanel();
};

void TstUi::startupShowsMainPage()
{
    Screen s;
    QVERIFY(s.started);
    QCOMPARE(s.page("TabControl"), QStringLiteral("tabPrincipal"));
    // With no sale open, the order panel rests on its waiting page.
    QCOMPARE(s.page("TabPedido"), QStringLiteral("TabPedidoWait"));
    QCOMPARE(s.w->windowTitle(), QStringLiteral("Principal - Quorbit Module"));
    // The information bar shows the catalogue's prices (class 4: CSB021 comes last and wins).
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblMixdeFrutasValor1"))->text(), QStringLiteral("R$ 12,00"));
    QCOMPARE(s.find<QLabel>(QStringLiteral("Label15"))->text(), QStringLiteral("R$ 17,00"));
}

// Makes one row for each objectName, so a missing control is reported by name and does not hide
// the others. Renaming a control in the interface means changing it here too.
void TstUi::namedControls_data()
{
    QTest::addColumn<QString>("name");
    QStringList names = {"TabControl", "tabPrincipal", "tabMenu", "tabFinalizacao", "tabProdutos", "pDireito",
                         "TabPedido", "tabPedidoPrincipal", "TabPedidoFrutas", "TabPedidoWait", "TabPedidoWait2",
                         "TabPedidoExtras", "tabPedidoLista", "pOcultarMenuLateral", "locultarmenulateral",
                         "quorbit_logo", "lblvalor1", "lblvalor2", "lblvalor", "lblvalor3", "lblvalordecimal",
                         "rctValor", "lblnumeropedido", "btnminimizar", "btnMenu", "lbl_hora", "lblStatusSefaz",
                         "Button3", "Label32", "Label33", "pCInfo", "pCMenu101", "pCMenu1Promo1",
                         "btnDarDescontoNota", "btnAcresDescontoNota",
                         "btnIdentificarCliente", "btnAbrirGaveta", "btnCancelarUltimoCupom", "btnFecharCaixa",
                         "btnopemcaixa", "btnFecharOperacoes", "bnEstoque", "btnSair", "btnMenuVoltar",
                         "btncalcv", "btncalcdel", "btncalccl", "btncalccomp", "btncalctx", "sbFormas",
                         "sbFormasPgto", "lbl_consumidor", "lbl_totalpag", "lblforma_pgto", "lbl_valorpag",
                         "btnFinalizarNota", "btnforma_voltar", "btnIdentificarCliente2", "Button1", "Button2",
                         "lblPedidoNome", "lblPedidoTamanho", "ifruta_topping", "btnexcluirtopping", "lbltopping",
                         "PedidoFrutasAddBtn", "lblPedidoFrutasAddBtn", "sbExtras", "btnAdicionarExtra",
                         "btnFinalizarPedido", "btnImprimirPedido", "sbFrutas", "btnFrutasVoltar", "sbExtrasM",
                         "btnAvancarPaginaExtra", "btnExtrasVoltar", "btnFinalizarNotaAux", "btnNotaVoltar",
                         "sbUltimosPedidos", "sbListaPedidos", "Label25", "Image2", "FadeGeral", "sbPrincipal",
                         "sbMenu1", "sbMenu2", "sbMenu3", "sbMenu4", "sbMenu5", "sbMenu7", "sbMenu8", "sbMenu9",
                         "pCMenu1Promo1con", "ScrollBox1", "ScrollBox2", "ScrollBox3", "ScrollBox4", "ScrollBox5"};
    for (int i = 0; i <= 9; ++i)
        names << QStringLiteral("btncalc%1").arg(i);
    // Each fruit place has a picture and a button to remove it, which adds sixteen names.
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("ifruta_%1").arg(i) << QStringLiteral("excluirFruta%1").arg(i);
    // Every button of the menu, by its code.
    for (const MenuGroup &g : menu::builtin().groups)
        for (const MenuButton &b : g.buttons)
            names << b.code;
    for (const QString &n : names)
        QTest::newRow(qPrintable(n)) << n;
}

void TstUi::namedControls()
{
    // QtTest calls this slot once for each row, and building a window each time would be slow. It
    // is made on first use because a widget cannot exist before the QApplication does.
    static Screen *s = nullptr;
    if (!s)
        s = new Screen;  // one window for all rows; it lives until the process ends
    QFETCH(QString, name);
    QVERIFY2(s->find<QWidget>(name), qPrintable(name));
}

void TstUi::drinkFromFormBecomesRow()
{
    Screen s;
    // CGrande is tapped in the drink form and must reach the sale as size "G".
    s.addDrink(QStringLiteral("CSB013"), {QStringLiteral("CGrande"), QStringLiteral("rLeite")});
    // The row may appear only after the event loop has run, hence the retry; the entry in the sale
    // can then be read directly.
    QTRY_VERIFY(s.find(QStringLiteral("PanelBatido_0")));
    QCOMPARE(s.t->sale().ListaPedidos.size(), 1);
    QCOMPARE(s.t->sale().ListaPedidos.first()->Ftamanho, QStringLiteral("G"));
    // The header and the editor show what the view says.
    const OrderPanelView &v = s.t->order().view();
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblPedidoTamanho"))->text(), v.pedidoTamanho);
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblvalor"))->text(), v.valorReais);
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblvalordecimal"))->text(), v.valorCentavos);
    // Guards against a hollow pass: the labels would also agree with the view if the price had
    // never been worked out.
    QVERIFY(v.valorReais != QLatin1String("0"));
}

void TstUi::rowButtonsChangeQuantity()
{
    Screen s;
    s.addDrink(QStringLiteral("CSB013"));
    QTRY_VERIFY(s.find(QStringLiteral("PanelBatido_0")));
    // The pointer is kept to tell a surviving row from a new one with the same name; a rebuild
    // would put another widget in its place.
    QWidget *row = s.find(QStringLiteral("PanelBatido_0"));
    // An unchanged redraw rebuilds nothing.
    s.t->AtualizarTela();
    QCOMPARE(s.find(QStringLiteral("PanelBatido_0")), row);

    s.find<QPushButton>(QStringLiteral("btnsomabatido_0"))->click();
    // Raising the quantity adds a second entry to the sale, while the view gathers the equal
    // entries into one row with quantity 2. The sale's size and the number of rows are thus
    // different things.
    QTRY_COMPARE(s.t->sale().ListaPedidos.size(), 2);
    // value(0) gives an empty row when the list has none, so the retries can start before the view
    // is filled.
    QTRY_COMPARE(s.t->order().view().rows.value(0).quantity, 2);
    // Looks the row up afresh on each call, since a changed quantity may have replaced the widget.
    // It gathers the text of all labels in the row and must be called only while the row exists.
    auto qtyShown = [&s] {
        QStringList texts;
        for (QLabel *l : s.find(QStringLiteral("PanelBatido_0"))->findChildren<QLabel *>())
            texts << l->text();
        return texts;
    };
    QVERIFY(qtyShown().contains(QStringLiteral("2")));

    s.find<QPushButton>(QStringLiteral("btndimibatido_0"))->click();
    // The minus button takes one entry away, from 2 to 1, and the row stays.
    QTRY_COMPARE(s.t->sale().ListaPedidos.size(), 1);
    QTRY_VERIFY(qtyShown().contains(QStringLiteral("1")));

    s.find<QPushButton>(QStringLiteral("btnremovebatido_0"))->click();
    // Removing the last entry takes the row with it. The widget may go a little later than the
    // click, so its absence is awaited.
    QTRY_VERIFY(!s.find(QStringLiteral("PanelBatido_0")));
    QVERIFY(s.t->sale().ListaPedidos.isEmpty());
}

void TstUi::confirmationAnswersAndGrows()
{
    Screen s;
    // The heights are copied out while each form is open, because the forms cannot be measured
    // once confirm() has returned.
    int oneLine = 0, threeLines = 0;
    onModal(QStringLiteral("TfrmQuorbitMessage"), [&](QWidget *f) {
        oneLine = f->height();
        QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lblTitulo"))->text(), QString::fromUtf8("Mensagem de Confirmação"));
        click(f, QStringLiteral("btnNao"));
    });
    // confirm() blocks until a button is tapped, then returns that button's answer: mrNo for
    // btnNao here and mrYes for btnSim below.
    QCOMPARE(s.op.confirm(QStringLiteral("Deseja sair?")), int(mrNo));
    onModal(QStringLiteral("TfrmQuorbitMessage"), [&](QWidget *f) {
        threeLines = f->height();
        click(f, QStringLiteral("btnSim"));
    });
    QCOMPARE(s.op.confirm(QStringLiteral("Linha 1\r\nLinha 2\r\nLinha 3")), int(mrYes));
    // Only the order of the two heights is checked, so the test does not depend on the font's
    // exact size.
    QVERIFY2(threeLines > oneLine, qPrintable(QStringLiteral("%1 vs %2").arg(threeLines).arg(oneLine)));
}

void TstUi::newerNoticeReplacesOlder()
{
    Screen s;
    // A fixed clock with ticks made by hand keeps the expected text exact: 5 January 2026 is a
    // Monday.
    s.t->setClock([] { return QDateTime(QDate(2026, 1, 5), QTime(14, 3)); });
    s.w->tickClock();
    const QString before = s.find<QLabel>(QStringLiteral("lbl_hora"))->text();
    QCOMPARE(before, QStringLiteral("Segunda-feira, 05 de janeiro de 2026    14:03"));

    // A QPointer turns null when its widget is destroyed, so it can be tested safely after the
    // first notice has gone.
    QPointer<QWidget> first;
    // These flags show that the scripts really ran. A check inside a script that is never called
    // cannot fail, so the results are verified again after the notices close.
    bool secondShown = false, clockFrozen = false;
    onModal(QStringLiteral("TfrmQuorbitMessageAviso"), [&](QWidget *f) {
        first = f;
        QVERIFY(s.op.noticeOpen());
        // The clock stands still while a notice is open.
        s.t->setClock([] { return QDateTime(QDate(2026, 1, 5), QTime(15, 0)); });
        s.w->tickClock();
        clockFrozen = s.find<QLabel>(QStringLiteral("lbl_hora"))->text() == QStringLiteral("Segunda-feira, 05 de janeiro de 2026    14:03");
        // Registered from inside the first notice, before the second is raised, because the nested
        // notice() call blocks in its turn.
        onModal(QStringLiteral("TfrmQuorbitMessageAviso"), [&](QWidget *g) {
            // If the script were handed the old form again, it would leave here with secondShown
            // still false, and the check at the end would fail.
            if (g == first)
                return;
            secondShown = true;
            // The older notice may be either destroyed or merely hidden by now; both count as
            // replaced.
            QVERIFY(!first || !first->isVisible());
            QCOMPARE(g->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), QStringLiteral("segundo"));
            // Enter dismisses the notice.
            QTest::keyClick(g->findChild<QPushButton *>(QStringLiteral("btnSim")), Qt::Key_Return);
        });
        s.op.notice(QStringLiteral("segundo"));
    });
    s.op.notice(QStringLiteral("primeiro"));
    QVERIFY(secondShown);
    QVERIFY(clockFrozen);
    // Closing the second notice must release both nested calls, with none left open. The next tick
    // then shows 15:00, the time held back until now.
    QVERIFY(!s.op.noticeOpen());
    s.w->tickClock();
    QCOMPARE(s.find<QLabel>(QStringLiteral("lbl_hora"))->text(), QStringLiteral("Segunda-feira, 05 de janeiro de 2026    15:00"));
}

void TstUi::reducedLayoutForOtherTheme()
{
    // A theme other than "lunabela" selects the reduced layout, in which tabProdutos takes the
    // place of tabPrincipal as the home page.
    Screen s({QStringLiteral("tema=claro")},
             {QStringLiteral("lightColor=#FF2EC4B6"), QStringLiteral("backgroundColor=#FF0E1417")});
    QVERIFY(s.started);
    QCOMPARE(s.page("TabControl"), QStringLiteral("tabProdutos"));
    // Without a Cardapio.txt the reduced page holds no menu.
    QVERIFY(s.find(QStringLiteral("tabProdutos"))->findChildren<QPushButton *>(QStringLiteral("CSB001")).isEmpty());
    QVERIFY(s.find(QStringLiteral("pProdutos"))->isVisible());
    // isHidden() is true only for a widget hidden itself, not for one whose page is out of sight,
    // so this proves that the layout switched the control off.
    QVERIFY(s.find(QStringLiteral("lblnumeropedido"))->isHidden());
    QVERIFY(s.find(QStringLiteral("Image2"))->isHidden());
    QCOMPARE(s.find<QLabel>(QStringLiteral("Label25"))->text(), QStringLiteral("CAIXA LIVRE"));
    // The style is chosen by a dynamic property on each button. Ordinary buttons share one style
    // in this layout, and the minimise button has the rounded one.
    for (const char *n : {"btnMenu", "Button3", "btncalc5", "btnSair", "btnFinalizarNota"})
        QCOMPARE(s.find(QLatin1String(n))->property("quorbitStyle").toString(), QStringLiteral("Quorbit_Btn_Light1"));
    QCOMPARE(s.find(QStringLiteral("btnminimizar"))->property("quorbitStyle").toString(),
             QStringLiteral("Quorbit_Btn_Rounded1"));
    // "Voltar" of the functions menu goes back to the reduced page.
    s.find<QPushButton>(QStringLiteral("Button3"))->click();
    // The page is awaited before going back, so the second check cannot pass merely because the
    // first click had not yet taken effect.
    QTRY_COMPARE(s.page("TabControl"), QStringLiteral("tabMenu"));
    s.find<QPushButton>(QStringLiteral("btnMenuVoltar"))->click();
    QTRY_COMPARE(s.page("TabControl"), QStringLiteral("tabProdutos"));
}

// Runs the same menu through both layouts, since each one places it on a different page.
void TstUi::menuFromCardapio_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("lunabela") << "lunabela";
    QTest::newRow("reduced layout") << "claro";
}

void TstUi::menuFromCardapio()
{
    // The bar's own menu: its groups and captions on the main page of either
    // layout; a renamed caption names the line of a class 2, 3, 11 or 19
    // product, and a class 1 product is still named by its class.
    QFETCH(QString, theme);
    // Each line holds group, product code and caption, with an optional fourth field: "oculto"
    // keeps the button out of sight.
    const QStringList cardapio = {"Da Casa;CSB006;Detox da Casa", "Da Casa;CSB001;Meu Mix",
                                  "Prontos;CSB049;Água Gelada",  "Prontos;CSB053;Vitamina Power",
                                  "Prontos;CSB013;Açaí Turbo",   "Especiais;BOA001;Segunda",
                                  "Especiais;CSB016;Escondido;oculto"};
    Screen s({QStringLiteral("tema=") + theme}, {QStringLiteral("lightColor=#FF2EC4B6")},
             {{QStringLiteral("Cardapio.txt"), cardapio}});
    QVERIFY(s.started);
    const QString home = theme == QLatin1String("lunabela") ? QStringLiteral("tabPrincipal") : QStringLiteral("tabProdutos");
    QCOMPARE(s.page("TabControl"), home);
    QWidget *page = s.find(home);
    auto *detox = page->findChild<QPushButton *>(QStringLiteral("CSB006"));
    QVERIFY(detox && detox->isVisible());
    // A long caption may be broken over several lines to fit its button, so the breaks are turned
    // back into blanks before comparing.
    QCOMPARE(detox->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), QStringLiteral("Detox da Casa"));
    // A hidden product still has its button, unlike CSB002 in the next check, which is not in the
    // file and gets none.
    QVERIFY(page->findChild<QPushButton *>(QStringLiteral("CSB016"))->isHidden());
    QVERIFY(!page->findChild<QPushButton *>(QStringLiteral("CSB002")));  // not in the bar's menu
    // The menu stands on one page only.
    QCOMPARE(s.w->findChildren<QPushButton *>(QStringLiteral("CSB006")).size(), 1);

    s.addDrink(QStringLiteral("CSB006"));
    s.addDrink(QStringLiteral("CSB053"));
    s.addDrink(QStringLiteral("CSB013"));
    s.addDrink(QStringLiteral("CSB001"));
    // This script is set by hand because addDrink() would also leave one waiting for a drink form
    // that this product does not open.
    onModal(QStringLiteral("TfrmQuorbitMessage"), [](QWidget *form) { click(form, QStringLiteral("btnNao")); });
    s.find<QPushButton>(QStringLiteral("CSB049"))->click();  // class 11: no drink form
    QTRY_COMPARE(s.t->sale().ListaPedidos.size(), 5);
    QStringList names;
    for (const PedidoPtr &p : s.t->sale().ListaPedidos)
        names << p->FProduto.nome;
    // The names follow the order of the taps, not that of the file. CSB001 keeps "Mix de Frutas"
    // although its button reads "Meu Mix"; the other four take their captions.
    QCOMPARE(names, (QStringList{"Detox da Casa", "Vitamina Power", "Açaí Turbo", "Mix de Frutas", "Água Gelada"}));
}

void TstUi::themeColoursPaintElements()
{
    Screen s;  // lightColor #FFE32155, backgroundColor #FF121212
    // Lets pending layout and style work finish, so that the grabbed pictures show the final
    // state.
    QApplication::processEvents();
    const QImage underline = s.find(QStringLiteral("rctValor"))->grab().toImage();
    // The middle pixel is read to stay clear of borders and softened edges.
    QCOMPARE(underline.pixelColor(underline.width() / 2, underline.height() / 2), QColor(0xE3, 0x21, 0x55));
    // The sale's value is in the accent, in the shade that reads on the dark bar.
    QWidget *value = s.find(QStringLiteral("lblvalor"));
    // Style sheet colours enter the palette when a widget is polished, which may not have happened
    // yet for one that has not been shown.
    value->ensurePolished();
    const QColor accentText = value->palette().color(QPalette::WindowText);
    QCOMPARE(accentText, ui::themeColours(s.t->TemaAtual()).accentText);
    // The shade may be lightened for contrast but must keep its hue. This accent has a hue of
    // about 344 degrees, far enough from the wrap at 360 for a plain difference with a limit of 3
    // to work.
    QVERIFY(qAbs(accentText.hue() - QColor(0xE3, 0x21, 0x55).hue()) <= 3);
    QVERIFY(ui::contrastRatio(accentText, QColor(0x12, 0x12, 0x12)) >= ui::kMinContrast);
    const QImage list = s.find(QStringLiteral("tabPedidoListaBackground"))->grab().toImage();
    QCOMPARE(list.pixelColor(list.width() / 2, list.height() / 2), QColor(0x12, 0x12, 0x12));
}

void TstUi::styleFileReplacesBuiltinStyle()
{
    {
        Screen s;
        QVERIFY(qApp->styleSheet().contains(QLatin1String("QuorbitButton1")));
    }
    Screen s2;
    QFile f(s2.data.paths().styleFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QPushButton { background: rgb(1, 2, 3); }");
    // Closing the file writes out its buffer; applyTheme() could otherwise read an empty or
    // partial style file.
    f.close();
    s2.w->applyTheme();
    // Equality, not contains(), shows that the file takes the place of the built-in sheet and is
    // not added to it.
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QPushButton { background: rgb(1, 2, 3); }"));
}

// The sheet set before the window is built: the configured theme's, and the
// built-in one (never an exception) when the theme cannot be read.
void TstUi::startUpStyleSheetOfTheTheme()
{
    // A data directory is enough here, as the sheet is worked out from files before there is a
    // window.
    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({QStringLiteral("tema=claro")});
    d.write(QStringLiteral("Temas/claro.fmt"), {QStringLiteral("lightColor=#FF2EC4B6")});
    const QString themed = quorbit::startUpStyleSheet(d.paths());
    QCOMPARE(themed, ui::styleSheetFor(d.paths().styleFile, CarregarTema(d.paths().themesDir, QStringLiteral("claro"))));
    // Without this, the comparison above would also hold if both sides had fallen back to the
    // default theme.
    QVERIFY(themed != ui::builtinStyleSheet(TTheme{}));
    // "ZZ" is not hexadecimal, so the theme cannot be read and the result must equal the built-in
    // sheet with default colours.
    d.write(QStringLiteral("Temas/claro.fmt"), {QStringLiteral("lightColor=#FFZZC4B6")});
    QCOMPARE(quorbit::startUpStyleSheet(d.paths()), ui::builtinStyleSheet(TTheme{}));
}

void TstUi::sidePanelCollapsesAndExpands()
{
    Screen s;
    QCOMPARE(s.w->panelWidth(), 462);
    s.op.collapsePanel();
    // The width may change only after events are processed, so 70 is awaited. The tap then starts
    // from a panel that is really collapsed.
    QTRY_COMPARE(s.w->panelWidth(), 70);
    // The arrow: with olddash on (default) the first tap expands the panel.
    QTest::mouseClick(s.find(QStringLiteral("pOcultarMenuLateral")), Qt::LeftButton);
    QTRY_COMPARE(s.w->panelWidth(), 462);
    QCOMPARE(s.find<QLabel>(QStringLiteral("locultarmenulateral"))->text(), QStringLiteral(">"));
}

void TstUi::tapTargetsAreLargeEnough()
{
    // At 1366 by 768 every visible button of every page is at least 44 by 44.
    Screen s;
    s.addDrink(QStringLiteral("CSB013"));
    QTRY_VERIFY(s.find(QStringLiteral("PanelBatido_0")));
    // Offending buttons are gathered with page, name and size and reported together, so one run
    // shows all that need changing.
    QStringList small;
    auto check = [&](const QString &where) {
        // Sizes are final only after the layout has run for the page just shown.
        QApplication::processEvents();
        for (QPushButton *b : s.w->findChildren<QPushButton *>()) {
            // Buttons on other pages are left out because they may not have been laid out yet.
            // Each page therefore has to be brought up before it is checked.
            if (b->isVisible() && (b->width() < 44 || b->height() < 44))
                small << QStringLiteral("%1/%2 %3x%4").arg(where, b->objectName()).arg(b->width()).arg(b->height());
        }
    };
    // The order list is shown first so that the buttons of the drink's row are measured along with
    // each main page.
    s.t->showOrderPage(OrderPage::PedidoLista);
    for (MainPage page : {MainPage::Principal, MainPage::Menu, MainPage::Finalizacao}) {
        s.t->showMainPage(page);
        check(s.page("TabControl"));
    }
    // Opens the first order line in the editor, whose buttons are not visible until then. It needs
    // the drink added at the start.
    s.t->order().CarregarBatidoProc(0);
    check(QStringLiteral("editor"));
    QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
}

void TstUi::narrowScreenFollowsThePanel()
{
    // At 1280 pixels the order panel starts collapsed with the price bar shown;
    // a product expands the panel and the price bar gives its room up.
    ScreenFixture s({}, 1280, 800);
    QVERIFY(s.started);
    auto *info = s.w->findChild<QWidget *>(QStringLiteral("pCInfo"));
    auto *valor1 = s.w->findChild<QLabel *>(QStringLiteral("lblvalor1"));
    QTRY_VERIFY(info->isVisible());
    // The size with the price bar showing is the reference: it must shrink when the panel opens
    // and return to exactly this value afterwards.
    const int big = valor1->font().pointSize();
    s.t->expandPanel();
    // The price bar's disappearance marks the end of the change, so the font can then be read
    // without a retry.
    QTRY_VERIFY(!info->isVisible());
    QVERIFY(valor1->font().pointSize() < big);
    s.t->collapsePanel();
    QTRY_VERIFY(info->isVisible());
    QCOMPARE(valor1->font().pointSize(), big);
}

// Calls initMain() first, then creates the QApplication and runs the slots in the order they are
// declared.
QTEST_MAIN(TstUi)
#include "tst_ui.moc"
