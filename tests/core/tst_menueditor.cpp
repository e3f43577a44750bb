// The menu editor as logic: each change on a small menu and the file it
// leads to, the refusals in the operator's words, undo and the built-in
// menu, the buttons that may be added, and saving with the previous file
// kept and the failures that leave everything as it was.
#include "core/menu.h"
#include "core/menueditor.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "tests/support/terminalfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quorbit;

namespace {

// Drives a MenuEditor over a real Terminal and checks both what the editor holds and what reaches
// the disk. A Fixture puts the start lines into Cardapio.txt, loads them into the terminal and
// opens the editor on that menu. Tests then send changes as short text steps through run() and
// compare the resulting menu in file form, through linesOf(). The terminal's own menu must stay as
// it was until save() succeeds, so the save tests also watch menuChanged, the menu file and the
// copy of the previous one.
const QStringList kStart = {"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical", "B;CSB006;Detox", "B;BOA001;Segunda",
                            "C;CSB049;Água"};

// The editor holds on to the terminal owned by the base class. As a member of the derived struct
// it is destroyed before the base, so the terminal outlives it.
struct Fixture : TerminalFixture {
    std::unique_ptr<MenuEditor> editor;
    // An empty list means no Cardapio.txt at all. Pass it in braces, as in Fixture
    // none{QStringList()}, because with parentheses that line would declare a function instead of
    // an object.
    explicit Fixture(const QStringList &cardapio = kStart) : TerminalFixture(setup(cardapio))
    {
        Menu m;
        // The menu must be in the terminal before open(), since the editor starts from the
        // terminal's menu. When load() returns false the terminal keeps the menu it already had.
        if (menu::load(t->paths().dataDir, t->productCodes(), &m))
            t->setMenu(m);
        editor = std::make_unique<MenuEditor>(*t);
        editor->open();
    }
    // Static because it runs to build the base's argument, before any part of this object exists.
    static TerminalSetup setup(const QStringList &cardapio)
    {
        TerminalSetup s;
        if (!cardapio.isEmpty())
            s.files.append({menu::kFileName, cardapio});
        return s;
    }
    QString dir() const { return t->paths().dataDir; }
    QByteArray file(const QString &name) const
    {
        QFile f(dir() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

// Goes through the writer, so menus are compared by what their file would say: heading, code,
// caption and hidden mark. Group keys are not in the lines and so are not compared here.
QStringList linesOf(const Menu &m)
{
    return textfile::splitLines(textfile::decode(menu::write(m)));
}

// Runs one change written as "op|argument|argument"; returns the refusal,
// "false" for a change with nothing to do, or empty.
QString run(MenuEditor &e, const QString &step)
{
    // Empty parts are kept, so "renameGroup|2|" still has an a[2], the empty heading. An argument
    // cannot itself contain "|".
    const QStringList a = step.split(QLatin1Char('|'));
    const QString &op = a[0];
    auto done = [](bool ok) { return ok ? QString() : QStringLiteral("false"); };
    // A step writes a line break as a backslash and an "n", turned into a real one here. The copy
    // is needed because replace() changes the string in place and the list is const.
    if (op == QLatin1String("rename"))
        return e.renameButton(a[1], QString(a[2]).replace(QLatin1String("\\n"), QLatin1String("\n")));
    if (op == QLatin1String("renameGroup"))
        return e.renameGroup(a[1].toInt(), a[2]);
    // The number is an offset, -1 for up and 1 for down. moveGroup takes a group index and then
    // such an offset, while toGroup, add and renameGroup take a group index counted from 0.
    if (op == QLatin1String("move"))
        return done(e.moveButton(a[1], a[2].toInt()));
    if (op == QLatin1String("toGroup"))
        return done(e.moveButtonToGroup(a[1], a[2].toInt()));
    if (op == QLatin1String("moveGroup"))
        return done(e.moveGroup(a[1].toInt(), a[2].toInt()));
    if (op == QLatin1String("add"))
        return e.addButton(a[1], a[2].toInt());
    if (op == QLatin1String("remove"))
        return done(e.removeButton(a[1]));
    if (op == QLatin1String("hide"))
        return done(e.setHidden(a[1], a[2] == QLatin1String("1")));
    // Not a refusal the editor gives, so a mistyped last step in a table row fails the comparison
    // with its expected answer.
    return QStringLiteral("unknown step ") + op;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data first fills the rows for the
// one it is named after. A new table needs both slots under matching names.
class TstMenuEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void changes_data();
    void changes();
    void undoAndBuiltinMenu();
    void candidatesAreWhatTheMenuLacks();
    void saveKeepsThePreviousFile();
    void saveThatCannotBeWritten_data();
    void saveThatCannotBeWritten();
};

void TstMenuEditor::changes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("answer");  // of the last step
    QTest::addColumn<QStringList>("lines");
    const QStringList same = kStart;
    QTest::newRow("rename a caption") << QStringList{"rename|CSB002|Tropical Gelado"} << ""
                                      << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Tropical Gelado",
                                                     "B;CSB006;Detox", "B;BOA001;Segunda", "C;CSB049;Água"};
    QTest::newRow("empty caption") << QStringList{"rename|CSB001|  "} << "A legenda do botão CSB001 está vazia."
                                   << same;
    QTest::newRow("caption with ;") << QStringList{"rename|CSB001|Mix;Casa"}
                                    << "A legenda do botão CSB001 tem \";\", que separa os campos do cardápio."
                                    << same;
    QTest::newRow("caption with a line break") << QStringList{"rename|CSB001|Mix\\nCasa"}
                                               << "A legenda do botão CSB001 tem uma quebra de linha." << same;
    QTest::newRow("rename a group") << QStringList{"renameGroup|1|Funcionais"} << ""
                                    << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical",
                                                   "Funcionais;CSB006;Detox", "Funcionais;BOA001;Segunda",
                                                   "C;CSB049;Água"};
    QTest::newRow("a heading another group has") << QStringList{"renameGroup|1|A"}
                                                 << "Já existe um grupo com o nome \"A\"." << same;
    QTest::newRow("empty heading") << QStringList{"renameGroup|2|"} << "O nome do grupo está vazio." << same;
    // The first step moves CSB002 from second to first place. The second finds nothing above it
    // and answers "false", but the first move stays in the expected lines.
    QTest::newRow("move up, then at the top") << QStringList{"move|CSB002|-1", "move|CSB002|-1"} << "false"
                                              << QStringList{"A;CSB002;Mix Tropical", "A;CSB001;Mix da Casa",
                                                             "B;CSB006;Detox", "B;BOA001;Segunda", "C;CSB049;Água"};
    QTest::newRow("move down at the bottom") << QStringList{"move|BOA001|1"} << "false" << same;
    // CSB049 is the only button of C. Moved to group 0 it lands after CSB002, at the end of A, and
    // C disappears with its last button.
    QTest::newRow("to another group, the emptied group goes")
        << QStringList{"toGroup|CSB049|0"} << ""
        << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical", "A;CSB049;Água", "B;CSB006;Detox",
                       "B;BOA001;Segunda"};
    QTest::newRow("group to the left") << QStringList{"moveGroup|2|-1"} << ""
                                       << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical",
                                                      "C;CSB049;Água", "B;CSB006;Detox", "B;BOA001;Segunda"};
    QTest::newRow("last group to the right") << QStringList{"moveGroup|2|1"} << "false" << same;
    QTest::newRow("add a product, the built-in caption")
        << QStringList{"add|CSB013|1"} << ""
        << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical", "B;CSB006;Detox", "B;BOA001;Segunda",
                       "B;CSB013;Açaí na Tigela", "C;CSB049;Água"};
    QTest::newRow("add a product, its class as caption")
        << QStringList{"add|CSW001|2"} << ""
        << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical", "B;CSB006;Detox", "B;BOA001;Segunda",
                       "C;CSB049;Água", "C;CSW001;Waffle"};
    QTest::newRow("add the coffee button") << QStringList{"add|btn_coffee|0"} << ""
                                           << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical",
                                                          "A;btn_coffee;Coffee", "B;CSB006;Detox",
                                                          "B;BOA001;Segunda", "C;CSB049;Água"};
    QTest::newRow("add a code already there") << QStringList{"add|CSB001|2"} << "O código CSB001 já está no cardápio."
                                              << same;
    // Stricter than reading the file: a line whose product is gone stays in the menu, but a new
    // button needs a product in the catalogue.
    QTest::newRow("add a code the catalogue lacks")
        << QStringList{"add|CSB099|0"} << "O código CSB099 não existe no cadastro de produtos (Batidos.txt)." << same;
    QTest::newRow("hide, then hide again") << QStringList{"hide|CSB006|1", "hide|CSB006|1"} << "false"
                                           << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical",
                                                          "B;CSB006;Detox;oculto", "B;BOA001;Segunda",
                                                          "C;CSB049;Água"};
    QTest::newRow("hide and show") << QStringList{"hide|CSB006|1", "hide|CSB006|0"} << "" << same;
    QTest::newRow("remove the last of a group") << QStringList{"remove|CSB049"} << ""
                                                << QStringList{"A;CSB001;Mix da Casa", "A;CSB002;Mix Tropical",
                                                               "B;CSB006;Detox", "B;BOA001;Segunda"};
}

// Only the last answer is kept; an earlier step that went wrong shows up in the lines instead.
// Rows with a refusal expect the start lines, so a refused change must leave nothing half done.
void TstMenuEditor::changes()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, answer);
    QFETCH(QStringList, lines);
    Fixture f;
    QString last;
    for (const QString &step : steps)
        last = run(*f.editor, step);
    QCOMPARE(last, answer);
    QCOMPARE(linesOf(f.editor->menu()), lines);
    // The editor must compare contents, not count steps: hiding CSB006 and showing it again gives
    // the start lines, and changed() has to be false.
    QCOMPARE(f.editor->changed(), lines != kStart);
    // Whatever the editor holds is a menu the terminal accepts.
    QCOMPARE(f.editor->problem(), QString());
    // Nothing reaches the terminal before saving.
    QCOMPARE(linesOf(f.t->menu()), kStart);
}

void TstMenuEditor::undoAndBuiltinMenu()
{
    Fixture f;
    run(*f.editor, "rename|CSB001|Outro");
    run(*f.editor, "remove|CSB049");
    // One call takes back both steps above, so undo() returns to the menu as opened, not to the
    // state before the last change.
    f.editor->undo();
    QVERIFY(!f.editor->changed());
    QCOMPARE(linesOf(f.editor->menu()), kStart);

    // The built-in menu, less the products this catalogue lacks (a file
    // with them would be refused).
    f.editor->restoreDefault();
    QVERIFY(f.editor->changed());
    QVERIFY(f.editor->leftOut().contains("CSB003"));
    QVERIFY(!f.editor->leftOut().contains("CSB001"));
    QCOMPARE(f.editor->problem(), QString());
    QCOMPARE(f.editor->menu().find("CSB016")->caption, QStringLiteral("Açaí Puro"));
    QVERIFY(f.editor->menu().find("BOA007"));
    QCOMPARE(f.editor->menu().groups.first().key, QStringLiteral("fruitMixes"));

    // Without Cardapio.txt the editor opens on that same menu.
    Fixture none{QStringList()};
    QVERIFY(!none.t->menuFromFile());
    QCOMPARE(none.editor->menu(), f.editor->menu());
    QVERIFY(!none.editor->changed());
}

// Offers what the menu does not yet hold, catalogue products as well as fixed buttons such as the
// coffee. The variable csb006 receives the entry of CSB013.
void TstMenuEditor::candidatesAreWhatTheMenuLacks()
{
    Fixture f;
    QStringList codes;
    QString csb006, coffee;
    for (const MenuEditor::Candidate &c : f.editor->candidates()) {
        codes << c.code;
        if (c.code == QLatin1String("CSB013"))
            csb006 = c.caption + " | " + c.description;
        if (c.code == QLatin1String("btn_coffee"))
            coffee = c.caption + " | " + c.description;
    }
    QVERIFY(!codes.contains("CSB001"));
    QVERIFY(!codes.contains("BOA001"));
    QVERIFY(codes.contains("CSW008"));
    // CSB013 is both a catalogue product and a button of the built-in menu, yet it must be offered
    // once.
    QCOMPARE(codes.count("CSB013"), 1);
    QCOMPARE(csb006, QStringLiteral("Açaí na Tigela | Batido da Manhã · R$ 12,00 / R$ 15,00"));
    QCOMPARE(coffee, QStringLiteral("Coffee | Café"));
    QCOMPARE(codes.last(), QStringLiteral("btn_coffee"));
}

void TstMenuEditor::saveKeepsThePreviousFile()
{
    Fixture f;
    const QByteArray before = f.file(menu::kFileName);
    // Created before the save so that it records the signal. Two edits and one save must give
    // exactly one menuChanged.
    QSignalSpy changed(f.t.get(), &Terminal::menuChanged);
    run(*f.editor, "rename|CSB006|Detox Verde");
    run(*f.editor, "hide|CSB002|1");
    QString error;
    QVERIFY2(f.editor->save(&error), qPrintable(error));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!f.editor->changed());
    QCOMPARE(f.file(MenuEditor::kPreviousFileName), before);
    // Windows-1252 without a byte-order mark, where "Á" is the single byte C1. The escape ends
    // there only because "g" is not a hex digit; a following letter from a to f would be read as
    // part of it.
    QCOMPARE(f.file(menu::kFileName),
             QByteArray("A;CSB001;Mix da Casa\r\nA;CSB002;Mix Tropical;oculto\r\nB;CSB006;Detox Verde\r\n"
                        "B;BOA001;Segunda\r\nC;CSB049;\xC1gua\r\n"));
    QCOMPARE(f.t->menu(), f.editor->menu());
    QVERIFY(f.t->menuFromFile());
    QFile log(f.t->paths().logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = textfile::decode(log.readAll());
    QVERIFY2(text.contains(QStringLiteral("Cardápio alterado")), qPrintable(text));

    // The file reads back as what was saved.
    Menu back;
    QVERIFY(menu::load(f.dir(), f.t->productCodes(), &back));
    QCOMPARE(back, f.t->menu());

    // Saving over a folder that had no Cardapio.txt: nothing to keep.
    Fixture none{QStringList()};
    // This editor has no changes, and save() still writes the file.
    QVERIFY(none.editor->save(&error));
    QVERIFY(QFile::exists(none.dir() + menu::kFileName));
    QVERIFY(!QFile::exists(none.dir() + MenuEditor::kPreviousFileName));
}

void TstMenuEditor::saveThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("blocked");  // a folder standing where a file must go
    QTest::newRow("previous file blocked") << true << MenuEditor::kPreviousFileName;
    QTest::newRow("Cardapio.txt blocked") << false << menu::kFileName;
}

// A failed save must change nothing: no signal, the same terminal menu, the same menuFromFile()
// and, where there was a file, the same bytes in it.
void TstMenuEditor::saveThatCannotBeWritten()
{
    QFETCH(bool, withFile);
    QFETCH(QString, blocked);
    Fixture f(withFile ? kStart : QStringList());
    const Menu before = f.t->menu();
    const QByteArray file = f.file(menu::kFileName);
    // A folder under the file's name makes the write fail. It is created after the fixture has
    // loaded its menu, so only the save meets it.
    QVERIFY(QDir().mkpath(f.dir() + blocked));
    QSignalSpy changed(f.t.get(), &Terminal::menuChanged);
    // CSB001 is in the start lines and also in the built-in menu this catalogue allows, so the
    // step makes a real change in both rows.
    run(*f.editor, "remove|CSB001");
    QString error;
    QVERIFY(!f.editor->save(&error));
    QVERIFY2(error.contains(blocked), qPrintable(error));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.t->menu(), before);
    QCOMPARE(f.t->menuFromFile(), withFile);
    if (withFile)
        QCOMPARE(f.file(menu::kFileName), file);
    QVERIFY(f.editor->changed());  // the changes wait on the page
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstMenuEditor)
#include "tst_menueditor.moc"
