// The preparation screen and the order-ready board through their real
// widgets, offscreen: the cards and what they say, the ageing colours with a
// fake clock, crossing off, ready, undo, the list of the last ready orders,
// the keyboard as a bump bar, the board's columns and chime, the band
// when the journal cannot be read, the wait for a journal not created yet,
// the terminal's font, and the terminal beside the screen on one data
// folder with a sale the PDV did not make after all.
#include "core/theme.h"
#include "kitchen/kitchen.h"
#include "preparo/boardwindow.h"
#include "preparo/chime.h"
#include "preparo/preparowindow.h"
#include "preparo/readylist.h"
#include "tests/support/kitchenfixture.h"
#include "tests/support/terminalfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace quorbit;

using preparo::BoardWindow;
using preparo::Chime;
using preparo::PreparoWindow;

class TstPreparoScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("QUORBIT_SEM_SOM", "1"); }
    void cardContents_data();
    void cardContents();
    void newSaleAppearsWithoutRefresh();
    void ageingColours();
    void crossOffReadyUndoAndList();
    void keyboard();
    void board();
    void band();
    void waitingAndFont();
    void terminalBeside();
};

namespace {

// A kitchen and its preparation window on the fixture's data folder. The clock callback holds the
// fixture by reference, so the fixture must outlive the Screen.
struct Screen {
    explicit Screen(KitchenFixture &f, KitchenSettings s = {})
        : kitchen(f.dataDir(), s, [&f] { return f.now; }), window(kitchen)
    {
        kitchen.start();
        window.resize(1280, 720);
        window.show();
    }
    // Gives null when no child has that name or the child is of another type. The tests use this
    // to check that a card is gone.
    template <typename T = QWidget>
    T *find(const QString &name) const { return window.findChild<T *>(name); }
    // The label holds rich text, so it is turned into plain text before comparing. An en dash
    // becomes a hyphen and each line break becomes " / ", so three lines read as "G Mix de Frutas
    // / Morango, Banana / + Granola". A missing label gives an empty string, which matches none of
    // the expected texts.
    QString itemText(int n, int i) const
    {
        auto *l = find<QLabel>(QStringLiteral("itemPedido_%1_%2").arg(n).arg(i));
        if (!l)
            return QString();
        QTextDocument d;
        d.setHtml(l->text());
        return d.toPlainText().replace(QChar(0x2013), QLatin1Char('-')).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    }
    // Declared before window, which is built on it. Members are destroyed in reverse order, so the
    // window goes first and does not outlive its kitchen.
    Kitchen kitchen;
    PreparoWindow window;
};

// Clicks the centre of the control. The null check returns from here before w is used, and callers
// poll for the effect of the click.
void tap(QWidget *w)
{
    QVERIFY2(w, "control not found");
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Empty parts are dropped, so a column without orders gives an empty list and not a list with one
// empty string.
QStringList words(const QString &s)
{
    return s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

void TstPreparoScreen::cardContents_data()
{
    // Each unit is one string with fields split by semicolons; its fruits and extras are lists
    // split by bars.
    QTest::addColumn<QStringList>("unidades");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("delivery");
    QTest::addColumn<QStringList>("textos");  // each label, in screen order
    QTest::addColumn<QString>("rotulo");
    // The label shows just the first name: "Ana Paula" becomes "Ana".
    QTest::newRow("fruits, extras, customer")
        << QStringList{"CSB001;1;Mix de Frutas;G;FRUTA001 Morango|FRUTA005 Banana;CSE001 Granola 2,00"}
        << "Ana Paula" << false << QStringList{"G Mix de Frutas / Morango, Banana / + Granola"} << "Ana";
    // The options are not shown in the order recorded: Açúcar comes first in the sale but last on
    // the card. For a delivery the label says so in place of the customer's name.
    QTest::newRow("drink form options, delivery")
        << QStringList{"CSB016;3;Vitamina da Manhã;M;FRUTA005 Banana;CSEB04 Açúcar 0,00|CSEB02 Água 0,00|CSEB09 Sem Complemento 0,00"}
        << "Ana" << true << QStringList{"M Vitamina da Manhã / Banana / Água · Sem Complemento · Açúcar"} << "Delivery";
    // The milkshake keeps its size in front, but the salad's P is left out. Without a customer the
    // label is there but empty.
    QTest::newRow("milkshake, honey, salad")
        << QStringList{"CSB023;4;Milkshakes;G;;CSEB07 Baunilha 0,00|CSEB08 Canela 0,00",
                       "CSB036;7;Salada de Frutas;P;FRUTA011 Manga;CSEB10 Mel 0,00"}
        << "" << false << QStringList{"G Milkshakes / Baunilha · Canela", "Salada de Frutas / Manga / Mel"} << "";
    // The snack is recorded first, yet it must come after the waffle and the coffee. The waffle's
    // M1 is shown as its filling, and the X of the last unit is not shown at all.
    QTest::newRow("waffle and coffee, snack apart")
        << QStringList{"CSB050;8;Salgados;M;;", "CSW009;30;Waffle Mix 1;M1;;", "CSC003;43;Cappuccino;M;;",
                       "CSB060;11;Água de Coco;X;;"}
        << "" << false
        << QStringList{"Waffle Mix 1 - Goiabada com Queijo", "M Cappuccino", "M Salgados", "Água de Coco"} << "";
}

void TstPreparoScreen::cardContents()
{
    QFETCH(QStringList, unidades);
    QFETCH(QString, cliente);
    QFETCH(bool, delivery);
    QFETCH(QStringList, textos);
    QFETCH(QString, rotulo);
    KitchenFixture f;
    // The second argument is the age of the sale in seconds: 65 must read as 1:05.
    f.record(f.sale(101, 65, unidades, cliente, delivery));
    Screen s(f);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_101")));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblNumero_101"))->text(), QStringLiteral("101"));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblTempo_101"))->text(), QStringLiteral("1:05"));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblCliente_101"))->text(), rotulo);
    for (int i = 0; i < textos.size(); ++i)
        QCOMPARE(s.itemText(101, i), textos[i]);
    // The index just past the last expected label must not exist, so an extra item on the card
    // fails the test.
    QVERIFY(!s.find(QStringLiteral("itemPedido_101_%1").arg(textos.size())));
    QVERIFY(s.find<QPushButton>(QStringLiteral("btnPronto_101")));
    // Units that need no preparation are listed apart, in the small style.
    for (int i = 0; i < textos.size(); ++i) {
        const bool simples = textos[i].contains(QStringLiteral("Salgados")) || textos[i].contains(QStringLiteral("Coco"));
        QCOMPARE(s.find(QStringLiteral("itemPedido_101_%1").arg(i))->property("papel").toString(),
                 simples ? QStringLiteral("itemSimples") : QStringLiteral("item"));
    }
}

void TstPreparoScreen::newSaleAppearsWithoutRefresh()
{
    KitchenFixture f;
    Screen s(f);
    // Waits for the empty screen first, so both sales are recorded while the window is already
    // running.
    QTRY_VERIFY(s.find<QLabel>(QStringLiteral("lblSemPedidos"))->isVisible());
    f.record(f.sale(7, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    f.record(f.sale(8, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    // The journal's files are watched: nobody calls for a refresh here.
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_8")) && s.find(QStringLiteral("cardPedido_8"))->isVisible());
    // Order 7 was recorded before order 8, so once card 8 is visible this needs no waiting.
    QVERIFY(s.find(QStringLiteral("cardPedido_7"))->isVisible());
    QVERIFY(!s.find<QLabel>(QStringLiteral("lblSemPedidos"))->isVisible());
    // Oldest first: order 7 stands left of order 8.
    QVERIFY(s.find(QStringLiteral("cardPedido_7"))->x() < s.find(QStringLiteral("cardPedido_8"))->x());
}

void TstPreparoScreen::ageingColours()
{
    KitchenFixture f;
    f.record(f.sale(5, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    KitchenSettings cfg;
    // Both limits are in minutes and are reached on the minute itself: 2:00 is already alerta and
    // 4:00 is already atraso.
    cfg.preparoAlerta = 2;
    cfg.preparoAtraso = 4;
    Screen s(f, cfg);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_5")));
    // This pointer is used across the clock changes, so the card has to be updated in place and
    // not built anew.
    QWidget *card = s.find(QStringLiteral("cardPedido_5"));
    QCOMPARE(card->property("idade").toString(), QStringLiteral("normal"));
    f.now = f.now.addSecs(2 * 60);
    QTRY_COMPARE(card->property("idade").toString(), QStringLiteral("alerta"));
    QTRY_COMPARE(s.find<QLabel>(QStringLiteral("lblTempo_5"))->text(), QStringLiteral("2:00"));
    f.now = f.now.addSecs(2 * 60);
    QTRY_COMPARE(card->property("idade").toString(), QStringLiteral("atraso"));
    // The border is drawn in the colour of the age.
    const QImage img = card->grab().toImage();
    // Half the height keeps the sampled pixel away from the corners, on the left border.
    QCOMPARE(img.pixelColor(2, img.height() / 2).name(), QStringLiteral("#e5383b"));
}

void TstPreparoScreen::crossOffReadyUndoAndList()
{
    KitchenFixture f;
    // The ages are 99, 98 and 97 seconds, so order 1 is the oldest.
    for (int n = 1; n <= 3; ++n)
        f.record(f.sale(n, 100 - n, {"CSB001;1;Mix de Frutas;M;;", "CSB002;1;Mix de Frutas;G;;"}));
    Screen s(f);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_3")));
    tap(s.find(QStringLiteral("itemPedido_1_1")));
    QTRY_VERIFY(s.find(QStringLiteral("itemPedido_1_1"))->property("riscado").toBool());
    QVERIFY(!s.find(QStringLiteral("itemPedido_1_0"))->property("riscado").toBool());

    tap(s.find(QStringLiteral("btnPronto_1")));
    QTRY_VERIFY(!s.find(QStringLiteral("cardPedido_1")));
    // The header marks the whole order ready too.
    tap(s.find(QStringLiteral("cabecalhoPedido_2")));
    QTRY_VERIFY(!s.find(QStringLiteral("cardPedido_2")));

    // Orders 1 and 2 were marked ready in that order, so one undo brings back 2 and leaves 1
    // ready.
    tap(s.find(QStringLiteral("btnDesfazerPronto")));
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_2")));
    QVERIFY(!s.find(QStringLiteral("cardPedido_1")));

    tap(s.find(QStringLiteral("btnUltimosProntos")));
    QTRY_VERIFY(s.find(QStringLiteral("frmUltimosProntos")) && s.find(QStringLiteral("frmUltimosProntos"))->isVisible());
    QWidget *lista = s.find(QStringLiteral("frmUltimosProntos"));
    QVERIFY(lista->findChild<QPushButton *>(QStringLiteral("btnRecuperar_1")));
    // Order 2 was just undone and is in preparation again, so the list must not offer it.
    QVERIFY(!lista->findChild<QPushButton *>(QStringLiteral("btnRecuperar_2")));
    tap(lista->findChild<QPushButton *>(QStringLiteral("btnRecuperar_1")));
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_1")));
    // Back with what was crossed off.
    QVERIFY(s.find(QStringLiteral("itemPedido_1_1"))->property("riscado").toBool());
    // Order 1 was the last one in the list, which stays open and now has to say that it is empty.
    QTRY_VERIFY(lista->findChild<QLabel *>(QStringLiteral("lblSemProntos")));
    tap(lista->findChild<QPushButton *>(QStringLiteral("btnFecharProntos")));
    // Closing must remove the list from the window's children, as a hidden one would still be
    // found.
    QTRY_VERIFY(!s.find(QStringLiteral("frmUltimosProntos")));
}

void TstPreparoScreen::keyboard()
{
    KitchenFixture f;
    for (int n = 1; n <= 3; ++n)
        f.record(f.sale(20 + n, 100 - n, {"CSB001;1;Mix de Frutas;M;;"}));
    Screen s(f);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_23")));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblPosicao_22"))->text(), QStringLiteral("2"));
    // 2 chooses the second card, Enter marks it ready.
    QTest::keyClick(&s.window, Qt::Key_2);
    QCOMPARE(s.window.chosen(), s.kitchen.cards()[1].order.key);
    QTest::keyClick(&s.window, Qt::Key_Return);
    QTRY_VERIFY(!s.find(QStringLiteral("cardPedido_22")));
    // Enter with no card chosen: the oldest.
    QTest::keyClick(&s.window, Qt::Key_Enter);
    QTRY_VERIFY(!s.find(QStringLiteral("cardPedido_21")));
    QCOMPARE(s.find<QLabel>(QStringLiteral("lblPosicao_23"))->text(), QStringLiteral("1"));
    // Backspace brings them back, the last first.
    QTest::keyClick(&s.window, Qt::Key_Backspace);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_21")));
    QVERIFY(!s.find(QStringLiteral("cardPedido_22")));
    QTest::keyClick(&s.window, Qt::Key_Backspace);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_22")));
    // A position without a card does nothing.
    QTest::keyClick(&s.window, Qt::Key_9);
    QVERIFY(s.window.chosen().isEmpty());
}

void TstPreparoScreen::board()
{
    KitchenFixture f;
    for (int n = 1; n <= 3; ++n)
        f.record(f.sale(30 + n, 100 - n, {"CSB001;1;Mix de Frutas;M;;"}));
    Screen s(f);
    // The board is another program: its own kitchen on the same folder.
    Kitchen k(f.dataDir(), {}, [&f] { return f.now; });
    k.start();
    Chime chime;
    BoardWindow painel(k, chime);
    painel.show();
    auto *preparando = painel.findChild<QLabel *>(QStringLiteral("painelPreparando"));
    auto *pronto = painel.findChild<QLabel *>(QStringLiteral("painelPronto"));
    QTRY_COMPARE(words(preparando->text()), QStringList({"31", "32", "33"}));
    QCOMPARE(words(pronto->text()), QStringList());

    // The two kitchens read the journal separately, so the board showing the orders does not mean
    // that this screen has its cards yet.
    QTRY_VERIFY(s.find(QStringLiteral("btnPronto_32")));
    tap(s.find(QStringLiteral("btnPronto_32")));
    QTRY_COMPARE(words(pronto->text()), QStringList({"32"}));
    QCOMPARE(words(preparando->text()), QStringList({"31", "33"}));
    // One play in total, so the three orders already in preparation when the board opened made no
    // sound.
    QCOMPARE(chime.plays(), 1);
    tap(s.find(QStringLiteral("btnPronto_31")));
    // Order 32 was ready first but 31 is listed before it, so the column does not follow the time
    // of marking.
    QTRY_COMPARE(words(pronto->text()), QStringList({"31", "32"}));
    QCOMPARE(chime.plays(), 2);
    // painelPronto minutes later they leave the board.
    f.now = f.now.addSecs(5 * 60);
    QTRY_COMPARE(words(pronto->text()), QStringList());
    // Order 33 was not marked ready, so the passing of time does not take it off the board.
    QCOMPARE(words(preparando->text()), QStringList({"33"}));
}

void TstPreparoScreen::band()
{
    KitchenFixture f;
    f.record(f.sale(9, 10, {"CSB001;1;Mix de Frutas;M;;"}));
    Screen s(f);
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_9")));
    QVERIFY(!s.find(QStringLiteral("lblSaude"))->isVisible());
    // Closed first, so that the fixture's own connection is released before the database and its
    // two side files are removed.
    f.journal.close();
    for (const char *x : {"", "-wal", "-shm"})
        QFile::remove(f.journalFile() + QLatin1String(x));
    // Within 3 s the band says so, and the cards stay.
    QTRY_VERIFY_WITH_TIMEOUT(s.find(QStringLiteral("lblSaude"))->isVisible(), 3000);
    QVERIFY(s.find<QLabel>(QStringLiteral("lblSaude"))->text().startsWith(QStringLiteral("Diário de vendas ilegível")));
    QVERIFY(s.find(QStringLiteral("cardPedido_9"))->isVisible());
    // Back: the band goes, the new sale comes.
    QVERIFY(f.journal.open(f.now));
    f.record(f.sale(10, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_10")));
    QTRY_VERIFY(!s.find(QStringLiteral("lblSaude"))->isVisible());
    // Order 9 was recorded before the files were removed, and its card must outlast the return of
    // the journal.
    QVERIFY(s.find(QStringLiteral("cardPedido_9")));
}

// A clean first start: the screen waits for the journal the terminal is
// creating, says so without the band, in the terminal's font.
void TstPreparoScreen::waitingAndFont()
{
    KitchenFixture f;
    f.journal.close();
    for (const char *x : {"", "-wal", "-shm"})
        QFile::remove(f.journalFile() + QLatin1String(x));
    Screen s(f);
    auto *vazio = s.find<QLabel>(QStringLiteral("lblSemPedidos"));
    QTRY_VERIFY(vazio->isVisible());
    QCOMPARE(vazio->text(), QStringLiteral("Aguardando o diário de vendas do terminal (%1).")
                                .arg(QDir::toNativeSeparators(f.journalFile())));
    QVERIFY(!s.find(QStringLiteral("lblSaude"))->isVisible());
    QVERIFY(f.journal.open(f.now));
    f.record(f.sale(5, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    QTRY_VERIFY(s.find(QStringLiteral("cardPedido_5")));
    QVERIFY(!s.find(QStringLiteral("lblSaude"))->isVisible());

    // The terminal's face (the first of its families on this machine), not the machine's default.
    QString face;
    for (const QString &family : themeFontFamilies())
        if (face.isEmpty() && QFontDatabase::hasFamily(family))
            face = family;
    QVERIFY2(!face.isEmpty(), "none of the terminal's fonts is installed (scripts/packages.txt)");
    QCOMPARE(QFontInfo(s.find<QLabel>(QStringLiteral("lblNumero_5"))->font()).family(), face);
    Chime chime;
    BoardWindow painel(s.kitchen, chime);
    QCOMPARE(QFontInfo(painel.findChild<QLabel *>(QStringLiteral("painelPreparando"))->font()).family(), face);
    preparo::ReadyList lista(s.kitchen, nullptr);
    QCOMPARE(QFontInfo(lista.findChild<QLabel *>(QStringLiteral("lblSemProntos"))->font()).family(), face);
}

// The terminal and the preparation screen on one data folder, as a bar
// runs them. Sale 20 is given up and counted as made by the PDV's
// counters, so it becomes a card and is begun; the PDV's late "ERRO" takes it
// out: its card goes and the staff are told. Sale 21 then takes the row
// sale 20 had in the journal, and is a card all the same, its drink's
// default fruits named.
void TstPreparoScreen::terminalBeside()
{
    TerminalFixture t({"timeOut=4000"});
    t.pdv();
    const QString data = t.t->paths().dataDir;
    Kitchen kitchen(data, {});
    kitchen.start();
    PreparoWindow window(kitchen);
    window.resize(1280, 720);
    window.show();
    auto find = [&window](const QString &name) { return window.findChild<QWidget *>(name); };

    t.t->config().timeOut = 300;
    t.venda({12, 18});
    t.pagar(pagamentos("50:0"));
    t.t->counters().NumeroPedido = 20;
    t.t->counters().QtdBatidos = 3;
    t.t->exchange().EnviarComando(Command::OrderNumber, QString());
    t.t->exchange().EnviarComando(Command::DrinkCount, QString());
    t.pdv().queue(99, "REALIZAR", PdvReply::silent());
    t.pdv().queue(2, PdvReply::ok(QStringLiteral("21")));
    t.pdv().queue(3, PdvReply::ok(QStringLiteral("5")));
    int id = 0;
    t.op.onWaitTimedOut = [&](WaitForm &) {
        id = t.t->exchange().lastSaleId();
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    t.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(t.t->history().count(), 1);
    QTRY_VERIFY(find(QStringLiteral("cardPedido_20")));
    tap(find(QStringLiteral("itemPedido_20_0")));
    QTRY_VERIFY(find(QStringLiteral("itemPedido_20_0"))->property("riscado").toBool());

    t.pdv().answer(id, PdvReply::erro(QStringLiteral("Rejeição 204")));
    QTRY_VERIFY(t.t->exchange().givenUp().isEmpty());
    QCOMPARE(t.t->history().count(), 0);
    QTRY_VERIFY(!find(QStringLiteral("cardPedido_20")));
    auto *aviso = window.findChild<QLabel *>(QStringLiteral("lblAvisoRetirado"));
    QTRY_VERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(), QStringLiteral("Pedido 20 cancelado pelo PDV: não entregue."));

    // Sale 21: a drink with its default fruits, through the order's own rules.
    t.t->config().timeOut = 4000;
    t.op.confirmAnswers = {mrNo};  // no extra
    t.op.answerDrink({}, mrOk);
    t.order().AdicionarBatido(QStringLiteral("CSB001"), QStringLiteral("CSB001"));
    QCOMPARE(t.sale().ListaPedidos.size(), 1);
    t.pagar(pagamentos("50:0"));
    t.t->checkout().btnFinalizarNotaClick();
    QCOMPARE(t.t->history().count(), 1);
    QTRY_VERIFY(find(QStringLiteral("cardPedido_21")));
    QVERIFY(!find(QStringLiteral("cardPedido_20")));
    const QList<KitchenCard> cards = kitchen.cards();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards[0].order.units[0].fruits, QStringList({"Banana", "Morango", "Mamão"}));
    QVERIFY(kitchen.health().isEmpty());
}

// Widgets need a QApplication, which this macro creates when QtWidgets is in use.
QTEST_MAIN(TstPreparoScreen)
#include "tst_preparoscreen.moc"
