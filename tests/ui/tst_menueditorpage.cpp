// "Editar Cardápio" on the real window, offscreen: the supervisor guard, the
// changes made with taps on the page, nothing on the main page before
// "Salvar", then the main page's buttons, a sale named by the new caption and
// the file's bytes; undo, the built-in menu, a refused caption, leaving with
// changes, a save that cannot be written, and the buttons whose product the
// catalogue no longer has.
#include "tests/support/modalscript.h"
#include "core/menu.h"
#include "core/menueditor.h"
#include "terminal/terminal.h"
#include "order/order.h"
#include "pdv/journal.h"
#include "tests/support/screenfixture.h"
#include "ui/kit/style.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace quorbit;

namespace {

const QStringList kCardapio = {"Da Casa;CSB001;Mix da Casa", "Da Casa;CSB002;Mix Tropical",
                               "Funcionais;CSB006;Detox", "Funcionais;BOA001;Segunda", "Prontos;CSB049;Água"};

void tap(QWidget *root, const QString &name)
{
    auto *b = root->findChild<QWidget *>(name);
    QVERIFY2(b, qPrintable("no control " + name));
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable("not usable: " + name));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Answers the next confirmation and keeps its question.
void answer(const QString &button, QString *question = nullptr)
{
    onDialog(QStringLiteral("TfrmQuorbitMessage"), [button, question](QDialog *d) {
        if (question)
            *question = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        tap(d, button);
    });
}

// Closes the next notice and keeps its text.
void readNotice(QString *text)
{
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [text](QDialog *d) {
        *text = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        tap(d, QStringLiteral("btnSim"));
    });
}

struct EditorScreen {
    std::unique_ptr<ScreenFixture> s;
    explicit EditorScreen(const QStringList &cardapio = kCardapio, const QString &theme = QStringLiteral("lunabela"))
    {
        QList<QPair<QString, QStringList>> files;
        if (!cardapio.isEmpty())
            files.append({menu::kFileName, cardapio});
        QList<QPair<QString, QStringList>> themes;
        if (theme != QLatin1String("lunabela"))
            themes.append({theme, {QStringLiteral("lightColor=#FF2EC4B6")}});
        s = std::make_unique<ScreenFixture>(QStringList{QStringLiteral("tema=") + theme}, 1366, 768, themes, true,
                                            files);
    }
    QWidget *page() const { return s->w->findChild<QWidget *>(QStringLiteral("tabEditarCardapio")); }
    QWidget *current() const
    {
        return s->w->findChild<QStackedWidget *>(QStringLiteral("TabControl"))->currentWidget();
    }
    QString home() const { return s->t->isLunabela() ? QStringLiteral("tabPrincipal") : QStringLiteral("tabProdutos"); }
    // A key of the main page, by its code.
    QPushButton *mainKey(const QString &code) const
    {
        return s->w->findChild<QWidget *>(home())->findChild<QPushButton *>(code);
    }
    QString caption(QPushButton *key) const { return key->text().replace(QLatin1Char('\n'), QLatin1Char(' ')); }
    QString dir() const { return s->t->paths().dataDir; }
    QByteArray file(const QString &name) const
    {
        QFile f(dir() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void open()
    {
        s->t->btnMenuClick();
        onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) {
            for (const char *k : {"btncalc1", "btncalc2", "btncalc3", "btncalc4", "btnSim"})
                tap(d, QLatin1String(k));
        });
        tap(s->w.get(), QStringLiteral("btnEditarCardapio"));
        QTRY_COMPARE(current(), page());
    }
    void choose(const QString &code) { tap(page()->findChild<QWidget *>(QStringLiteral("sbCardapioEditor")), code); }
    void type(const QString &caption)
    {
        tap(page(), QStringLiteral("btnclear"));
        for (const QChar c : caption)
            tap(page(), c == QLatin1Char(' ') ? QStringLiteral("btnespaco") : QStringLiteral("btntecla_") + c.toUpper());
    }
    QString edited() const { return page()->findChild<QLineEdit *>(QStringLiteral("edtCardapioLegenda"))->text(); }
};

}  // namespace

class TstMenuEditorPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void supervisorGuard();
    void editAndSave_data();
    void editAndSave();
    void undoRestoreAndLeave();
    void refusedCaption();
    void saveThatCannotBeWritten();
    void chosenKeyComesIntoSight();
    void buttonsWithoutProduct_data();
    void buttonsWithoutProduct();
};

void TstMenuEditorPage::supervisorGuard()
{
    EditorScreen e;
    e.s->t->btnMenuClick();
    onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) { tap(d, QStringLiteral("btnNao")); });
    QString first;
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [&first](QDialog *d) {
        first = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        tap(d, QStringLiteral("btnSim"));
        onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [](QDialog *d2) { tap(d2, QStringLiteral("btnSim")); });
    });
    tap(e.s->w.get(), QStringLiteral("btnEditarCardapio"));
    QCOMPARE(first, QStringLiteral("Operação cancelada."));
    QCOMPARE(e.current()->objectName(), QStringLiteral("tabMenu"));
    // Only the main page holds keys named by the codes while the editor is closed.
    QCOMPARE(e.s->w->findChildren<QPushButton *>(QStringLiteral("CSB001")).size(), 1);
}

void TstMenuEditorPage::editAndSave_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("lunabela") << "lunabela";
    QTest::newRow("reduced layout") << "claro";
}

void TstMenuEditorPage::editAndSave()
{
    QFETCH(QString, theme);
    EditorScreen e(kCardapio, theme);
    QVERIFY(e.s->started);
    const QByteArray before = e.file(menu::kFileName);
    e.open();
    QWidget *page = e.page();

    // Rename the ready drink (class 11: its caption names the line)...
    e.choose("CSB049");
    tap(page, "btnRenomearBotao");
    QCOMPARE(e.edited(), QStringLiteral("Água"));
    e.type("Gelo Azul");
    QCOMPARE(e.edited(), QStringLiteral("Gelo azul"));
    // ...the key of the preview shows the caption as it is typed.
    auto *preview = page->findChild<QPushButton *>("CSB049");
    QCOMPARE(e.caption(preview), QStringLiteral("Gelo azul"));
    tap(page, "btnConfirmarLegenda");
    // ...move it to the first group, and up once.
    tap(page, "btnMudarGrupo");
    tap(page, "btnParaGrupo_0");
    tap(page, "btnSubirBotao");
    // Hide one, remove one, add a missing product to the second group.
    e.choose("CSB002");
    tap(page, "btnOcultarBotao");
    QCOMPARE(page->findChild<QPushButton *>("btnOcultarBotao")->text(), QStringLiteral("Mostrar"));
    QVERIFY(page->findChild<QPushButton *>("CSB002")->isVisible());  // still in the preview, dimmed
    e.choose("BOA001");
    tap(page, "btnRemoverBotao");
    QVERIFY(!page->findChild<QPushButton *>("BOA001"));
    e.choose("CSB006");
    tap(page, "btnAdicionarBotao");
    auto *add = page->findChild<QPushButton *>("btnAdicionar_CSB013");
    QVERIFY(add);
    QVERIFY(add->text().contains(QStringLiteral("Batido da Manhã · R$ 12,00 / R$ 15,00")));
    tap(page, "btnAdicionar_CSB013");
    QCOMPARE(page->findChild<QPushButton *>("btnRemoverBotao")->isEnabled(), true);
    // The second group goes first.
    tap(page, "btnGrupoEsquerda");

    // Nothing on the main page yet, nor in the file.
    QCOMPARE(e.file(menu::kFileName), before);
    QCOMPARE(e.s->t->menu().find("CSB049")->caption, QStringLiteral("Água"));

    QString question;
    answer("btnSim", &question);
    tap(page, "btnSalvarCardapio");
    QVERIFY(question.startsWith(QStringLiteral("Salvar o cardápio?")));
    QTRY_COMPARE(page->findChild<QLabel *>("lblCardapioAviso")->text(), QStringLiteral("Cardápio salvo."));
    QCOMPARE(e.file(menu::kFileName),
             QByteArray("Funcionais;CSB006;Detox\r\nFuncionais;CSB013;A\xE7\x61\xED na Tigela\r\n"
                        "Da Casa;CSB001;Mix da Casa\r\nDa Casa;CSB049;Gelo azul\r\nDa Casa;CSB002;Mix Tropical;oculto\r\n"));
    QCOMPARE(e.file(MenuEditor::kPreviousFileName), before);
    // The change is an event of the journal, the file as saved with it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("menu-diario"));
        db.setDatabaseName(e.s->t->journal().path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT json_extract(dados, '$.conteudo') FROM saida WHERE tipo = 'cardapio'")));
        QVERIFY(q.next());
        QCOMPARE(QByteArray::fromBase64(q.value(0).toByteArray()), e.file(menu::kFileName));
        QVERIFY(!q.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("menu-diario"));

    // The main page shows it at once.
    tap(page, "btnVoltarCardapio");
    QTRY_COMPARE(e.current()->objectName(), QStringLiteral("tabMenu"));
    e.s->t->showHomePage();
    QTRY_COMPARE(e.current()->objectName(), e.home());
    QVERIFY(e.mainKey("CSB049") && e.mainKey("CSB049")->isVisible());
    QCOMPARE(e.caption(e.mainKey("CSB049")), QStringLiteral("Gelo azul"));
    QVERIFY(e.mainKey("CSB002")->isHidden());
    QVERIFY(!e.mainKey("BOA001"));
    QVERIFY(e.mainKey("CSB013")->isVisible());
    QCOMPARE(e.s->w->findChildren<QPushButton *>(QStringLiteral("CSB049")).size(), 1);
    // A sale of the renamed drink names the line with the new caption.
    answer("btnNao", &question);
    tap(e.s->w.get(), "CSB049");
    QTRY_COMPARE(e.s->t->sale().ListaPedidos.size(), 1);
    QCOMPARE(question, QStringLiteral("Deseja adicionar um extra?"));
    QCOMPARE(e.s->t->sale().ListaPedidos.first()->FProduto.nome, QStringLiteral("Gelo azul"));
    // The saved file is the one the terminal starts with.
    Menu back;
    QVERIFY(menu::load(e.dir(), e.s->t->productCodes(), &back));
    QCOMPARE(back, e.s->t->menu());
}

void TstMenuEditorPage::undoRestoreAndLeave()
{
    EditorScreen e;
    const QByteArray before = e.file(menu::kFileName);
    e.open();
    QWidget *page = e.page();
    auto *undo = page->findChild<QPushButton *>("btnDesfazerCardapio");
    QVERIFY(!undo->isEnabled());
    e.choose("CSB001");
    tap(page, "btnDescerBotao");
    tap(page, "btnRemoverBotao");
    QVERIFY(undo->isEnabled());
    // "Não" keeps the changes; "Sim" goes back to the opening menu.
    answer("btnNao");
    tap(page, "btnDesfazerCardapio");
    QVERIFY(!page->findChild<QPushButton *>("CSB001"));
    QString question;
    answer("btnSim", &question);
    tap(page, "btnDesfazerCardapio");
    QCOMPARE(question, QStringLiteral("Desfazer as alterações e voltar ao cardápio de quando esta tela foi aberta?"));
    QTRY_VERIFY(page->findChild<QPushButton *>("CSB001"));
    QVERIFY(!undo->isEnabled());

    // The built-in menu, less the products this catalogue lacks.
    answer("btnSim");
    tap(page, "btnRestaurarCardapio");
    QTRY_VERIFY(page->findChild<QPushButton *>("BOA007"));
    QVERIFY(page->findChild<QPushButton *>("btn_coffee"));
    QVERIFY(!page->findChild<QPushButton *>("CSB003"));
    QVERIFY(page->findChild<QLabel *>("lblCardapioAviso")->text().contains("CSB003"));
    QVERIFY(!e.mainKey("BOA007"));  // not before "Salvar"

    // Leaving with changes asks; "Não" stays, "Sim" leaves them.
    answer("btnNao", &question);
    tap(page, "btnVoltarCardapio");
    QCOMPARE(question, QStringLiteral("Sair sem salvar? As alterações do cardápio serão perdidas."));
    QCOMPARE(e.current(), page);
    answer("btnSim");
    tap(page, "btnVoltarCardapio");
    QTRY_COMPARE(e.current()->objectName(), QStringLiteral("tabMenu"));
    QCOMPARE(e.file(menu::kFileName), before);
    QVERIFY(!QFile::exists(e.dir() + MenuEditor::kPreviousFileName));
    // Opened again, the page starts over from the menu in use.
    e.open();
    QVERIFY(!page->findChild<QPushButton *>("BOA007"));
    QVERIFY(!undo->isEnabled());
}

void TstMenuEditorPage::refusedCaption()
{
    EditorScreen e;
    e.open();
    QWidget *page = e.page();
    e.choose("CSB006");
    tap(page, "btnRenomearBotao");
    tap(page, "btnclear");
    QString why;
    readNotice(&why);
    tap(page, "btnConfirmarLegenda");
    QTRY_COMPARE(why, QStringLiteral("A legenda do botão CSB006 está vazia."));
    // The caption stays to be mended; a ";" typed on the physical keyboard is refused too.
    QVERIFY(page->findChild<QWidget *>("pCardapioLegenda")->isVisible());
    QTest::keyClicks(page->findChild<QLineEdit *>("edtCardapioLegenda"), "Detox;Verde");
    readNotice(&why);
    tap(page, "btnConfirmarLegenda");
    QTRY_COMPARE(why, QStringLiteral("A legenda do botão CSB006 tem \";\", que separa os campos do cardápio."));
    tap(page, "btnCancelarLegenda");
    QVERIFY(!page->findChild<QWidget *>("pCardapioLegenda")->isVisible());
    QCOMPARE(e.s->t->menu().find("CSB006")->caption, QStringLiteral("Detox"));
    QVERIFY(!page->findChild<QPushButton *>("btnDesfazerCardapio")->isEnabled());
}

void TstMenuEditorPage::saveThatCannotBeWritten()
{
    // The folder refuses the copy of the previous file (tests run as root,
    // whom a read-only folder does not stop: a folder stands in its place).
    EditorScreen e;
    const QByteArray before = e.file(menu::kFileName);
    QVERIFY(QDir().mkpath(e.dir() + MenuEditor::kPreviousFileName));
    e.open();
    QWidget *page = e.page();
    e.choose("CSB001");
    tap(page, "btnRemoverBotao");
    answer("btnSim");
    QString why;
    readNotice(&why);
    tap(page, "btnSalvarCardapio");
    QTRY_VERIFY(why.startsWith(QStringLiteral("O cardápio não foi salvo: ")));
    QVERIFY2(why.endsWith(QStringLiteral(" O arquivo Cardapio.txt e a tela principal continuam como estavam.")),
             qPrintable(why));
    QVERIFY(why.contains(MenuEditor::kPreviousFileName));
    QCOMPARE(e.file(menu::kFileName), before);
    QVERIFY(e.mainKey("CSB001"));
    QVERIFY(e.s->t->menu().find("CSB001"));
    // The changes wait on the page.
    QVERIFY(!page->findChild<QPushButton *>("CSB001"));
    QVERIFY(page->findChild<QPushButton *>("btnDesfazerCardapio")->isEnabled());
}

void TstMenuEditorPage::chosenKeyComesIntoSight()
{
    // A key moved to a group beyond the preview's edge is scrolled into sight.
    QStringList wide;
    const QStringList codes = {"CSB001", "CSB002", "CSB006", "CSB016", "CSB017", "CSB013", "CSB023", "CSB021",
                               "CSB034", "CSB036", "CSB037", "CSB045", "CSB049", "CSB050", "CSB051", "CSB052",
                               "CSB053", "CSB048"};
    for (int g = 0; g < codes.size(); ++g)
        wide << QStringLiteral("Grupo %1;%2;Batido extraordinariamente comprido %1").arg(g + 1).arg(codes[g]);
    EditorScreen e(wide);
    QVERIFY(e.s->started);
    e.open();
    QWidget *page = e.page();
    auto *area = page->findChild<QScrollArea *>(QStringLiteral("sbCardapioEditor"));
    QVERIFY(area);
    QTRY_VERIFY(area->widget()->width() > area->viewport()->width());  // the preview scrolls
    e.choose("CSB001");
    tap(page, "btnMudarGrupo");
    tap(page, QStringLiteral("btnParaGrupo_%1").arg(codes.size() - 1));
    auto *key = page->findChild<QPushButton *>("CSB001");
    QVERIFY(key);
    QTRY_VERIFY(!key->visibleRegion().isEmpty());
    const QRect onView(key->mapTo(area->viewport(), QPoint(0, 0)), key->size());
    QVERIFY(area->viewport()->rect().contains(onView));
}

void TstMenuEditorPage::buttonsWithoutProduct_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("remove");
    QTest::newRow("removed by the supervisor") << "lunabela" << true;
    QTest::newRow("kept for when the product comes back") << "claro" << false;
}

void TstMenuEditorPage::buttonsWithoutProduct()
{
    // The PDV rewrote the catalogue at start-up without CSB099 and CSB098.
    QFETCH(QString, theme);
    QFETCH(bool, remove);
    QString notice, styleAtNotice;
    qApp->setStyleSheet(ui::builtinStyleSheet(TTheme{}));  // as the application starts
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [&](QDialog *d) {
        notice = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        styleAtNotice = qApp->styleSheet();
        tap(d, QStringLiteral("btnSim"));
    });
    EditorScreen e(kCardapio + QStringList{"Prontos;CSB099;Sumido", "Novos;CSB098;Também"}, theme);
    QVERIFY(e.s->started);
    // One notice for both, in the theme's colours; a log line for each.
    QCOMPARE(notice, QStringLiteral("Os produtos CSB099, CSB098, de botões do cardápio, não existem mais no cadastro: "
                                    "os botões ficaram fora da tela. Para tirá-los do cardápio, use \"Editar Cardápio\"."));
    QCOMPARE(styleAtNotice, qApp->styleSheet());
    if (theme != QLatin1String("lunabela"))  // the test data's lunabela has the built-in colours
        QVERIFY(styleAtNotice != ui::builtinStyleSheet(TTheme{}));
    auto *form = e.s->w->findChild<QDialog *>(QStringLiteral("TfrmQuorbitMessageAviso"));
    QVERIFY(form);
    QCOMPARE(form->property("vezesExibido").toInt(), 1);
    QByteArray log;
    textfile::readBytes(e.s->t->paths().logFile, &log);
    QVERIFY(textfile::decode(log).contains(QStringLiteral("Arquivo Cardapio.txt, linha 6: o código CSB099 não existe")));
    QVERIFY(textfile::decode(log).contains(QStringLiteral("Arquivo Cardapio.txt, linha 7: o código CSB098 não existe")));

    // The main page goes without them, and sells.
    QVERIFY(!e.mainKey("CSB099") && !e.mainKey("CSB098"));
    QVERIFY(e.mainKey("CSB049")->isVisible());
    answer("btnNao");
    tap(e.s->w.get(), "CSB049");
    QTRY_COMPARE(e.s->t->sale().ListaPedidos.size(), 1);

    // The editor shows them, marked, for the supervisor to decide.
    const QByteArray before = e.file(menu::kFileName);
    e.open();
    QWidget *page = e.page();
    for (const char *code : {"CSB099", "CSB098"}) {
        auto *key = page->findChild<QPushButton *>(QLatin1String(code));
        QVERIFY2(key && key->isVisible(), code);
        QCOMPARE(key->property("cardapioSemProduto").toBool(), true);
    }
    QCOMPARE(page->findChild<QPushButton *>("CSB049")->property("cardapioSemProduto").toBool(), false);
    QVERIFY(page->findChild<QLabel *>("lblCardapioAviso")->text().contains(QStringLiteral("CSB099, CSB098")));
    e.choose("CSB099");
    QVERIFY(page->findChild<QLabel *>("lblCardapioBotao")->text().contains(QStringLiteral("sem produto no cadastro")));
    if (remove) {
        tap(page, "btnRemoverBotao");
        e.choose("CSB098");
        tap(page, "btnRemoverBotao");
    } else {
        tap(page, "btnOcultarBotao");  // any change: the missing ones are saved as they are
    }
    answer("btnSim");
    tap(page, "btnSalvarCardapio");
    QTRY_COMPARE(page->findChild<QLabel *>("lblCardapioAviso")->text().startsWith(QStringLiteral("Cardápio salvo.")),
                 true);
    const QByteArray saved = e.file(menu::kFileName);
    QCOMPARE(e.file(MenuEditor::kPreviousFileName), before);
    if (remove) {
        QVERIFY(!saved.contains("CSB099") && !saved.contains("CSB098"));
        QVERIFY(!e.s->t->menu().find("CSB099"));
    } else {
        QVERIFY(saved.contains("\r\nProntos;CSB099;Sumido;oculto\r\nNovos;CSB098;Tamb\xE9m\r\n"));
        QVERIFY(e.s->t->menu().find("CSB098"));
    }
    QVERIFY(!e.mainKey("CSB099") && !e.mainKey("CSB098"));
    QVERIFY(e.mainKey("CSB049"));
}

QTEST_MAIN(TstMenuEditorPage)
#include "tst_menueditorpage.moc"
