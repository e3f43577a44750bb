// The product menu as data: the built-in menu, Cardapio.txt read and written
// back, the reasons a menu is refused, and the buttons whose product the
// catalogue no longer has, kept but left off the main page.
#include "core/lookups.h"
#include "core/menu.h"
#include "core/textfile.h"

#include <QTest>

using namespace quorbit;

namespace {

QSet<QString> products()
{
    QSet<QString> codes;
    for (int i = 1; i <= 56; ++i)
        codes.insert(QStringLiteral("CSB%1").arg(i, 3, 10, QLatin1Char('0')));
    return codes;
}

QString parseError(const QStringList &lines)
{
    try {
        menu::parse(lines, menu::kFileName, products());
    } catch (const QuorbitError &e) {
        return e.message();
    }
    return QString();
}

}  // namespace

class TstMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtinHoldsTheButtonsOfTheScreen();
    void writtenMenuReadsBackTheSame_data();
    void writtenMenuReadsBackTheSame();
    void fileRules();
    void refusedLines_data();
    void refusedLines();
    void editorReasons_data();
    void editorReasons();
    void groupsKeepTheirRoleWhenRenamed();
};

void TstMenu::builtinHoldsTheButtonsOfTheScreen()
{
    // The product buttons of the main page, the day's specials, the waffles and the coffee.
    QStringList expected;
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 29, 30, 31,
                  32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56})
        expected << QStringLiteral("CSB%1").arg(i, 3, 10, QLatin1Char('0'));
    expected += menu::fixedButtonCodes();
    const Menu m = menu::builtin();
    QStringList codes, hidden;
    for (const MenuGroup &g : m.groups) {
        QVERIFY2(!g.key.isEmpty(), qPrintable(g.heading));
        for (const MenuButton &b : g.buttons) {
            codes << b.code;
            if (b.hidden)
                hidden << b.code;
        }
    }
    codes.sort();
    expected.sort();
    QCOMPARE(codes, expected);
    QCOMPARE(hidden, (QStringList{"CSB030", "CSB029"}));
    QCOMPARE(m.find("BOA006")->caption, QStringLiteral("Sábado"));
    QCOMPARE(menu::problem(m), QString());
    QCOMPARE(menu::kindOf("BOA007"), MenuButtonKind::DaySpecial);
    QCOMPARE(menu::kindOf("btn_wa_mix2"), MenuButtonKind::Waffle);
    QCOMPARE(menu::kindOf("btn_coffee"), MenuButtonKind::Coffee);
    QCOMPARE(menu::kindOf("CSB001"), MenuButtonKind::Product);
}

void TstMenu::writtenMenuReadsBackTheSame_data()
{
    QTest::addColumn<Menu>("m");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("built-in") << menu::builtin() << false;
    Menu own;
    own.groups = {MenuGroup{"Sucos & Cia", {{"CSB001", "Açaí com Guaraná", false}, {"BOA003", "Quarta", true}}, {}},
                  MenuGroup{"Novidades", {{"btn_coffee", "Café coado", false}}, {}}};
    menu::assignKeys(&own);
    QTest::newRow("accents, a hidden button") << own << false;
    Menu emoji = own;
    emoji.groups[1].heading = QStringLiteral("Novidades 🧇");
    QTest::newRow("a character Windows-1252 lacks") << emoji << true;
}

void TstMenu::writtenMenuReadsBackTheSame()
{
    // What the writer produces is what the loader reads, byte-order mark only when needed.
    QFETCH(Menu, m);
    QFETCH(bool, utf8);
    const QByteArray bytes = menu::write(m);
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), utf8);
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), qsizetype(m.buttonCount()));
    QCOMPARE(menu::parse(textfile::splitLines(textfile::decode(bytes)), menu::kFileName, products()), m);
}

void TstMenu::fileRules()
{
    // Groups in the order of their first line; a later line of a group joins
    // it; a trailing ";" and fields past the fourth are ignored.
    const QByteArray bytes = textfile::encodeCp1252(QStringLiteral(
        "Cafés;CSB042;Expresso;\r\nMix;CSB001;Mix da Casa;oculto;x\r\nCafés;btn_coffee;Coffee\r\n"));
    const Menu m = menu::parse(textfile::splitLines(textfile::decode(bytes)), menu::kFileName, products());
    QCOMPARE(m.groups.size(), 2);
    QCOMPARE(m.groups[0].heading, QStringLiteral("Cafés"));
    QCOMPARE(m.groups[0].buttons, (QList<MenuButton>{{"CSB042", "Expresso", false}, {"btn_coffee", "Coffee", false}}));
    QCOMPARE(m.groups[1].buttons, (QList<MenuButton>{{"CSB001", "Mix da Casa", true}}));
    QCOMPARE(m.groups[0].key, QStringLiteral("coffees"));
    QCOMPARE(m.groups[1].key, QStringLiteral("fruitMixes"));

    // Products the catalogue no longer has (the PDV rewrote it): the buttons
    // stay in the menu with their lines; the main page's menu leaves them
    // out, and a group left empty with them, keeping the others' roles.
    QList<MissingButton> missing;
    const Menu withMissing = menu::parse({"Mix;CSB001;Mix da Casa", "Mix;CSB099;Sumido", "Novos;CSB098;Também",
                                          "Promo;CSB038;Laranja;oculto", "Mix;BOA001;Segunda"},
                                         menu::kFileName, products() - QSet<QString>{"CSB038"}, &missing);
    QCOMPARE(missing, (QList<MissingButton>{{"CSB099", 2}, {"CSB098", 3}, {"CSB038", 4}}));
    QCOMPARE(withMissing.buttonCount(), 5);
    const Menu shown = menu::available(withMissing, products());
    QCOMPARE(shown.groups.size(), 2);
    QCOMPARE(shown.groups[0].buttons, (QList<MenuButton>{{"CSB001", "Mix da Casa", false}, {"BOA001", "Segunda", false}}));
    QCOMPARE(shown.groups[1].key, QStringLiteral("middayPromotion"));
    QVERIFY(!menu::available(withMissing, products() - QSet<QString>{"CSB038"}).find("CSB038"));
}

void TstMenu::refusedLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    const QStringList good{"Mix;CSB001;Mix da Casa"};
    QTest::newRow("too few fields") << good + QStringList{"Mix;CSB002"}
                                    << "Erro no arquivo Cardapio.txt, linha 2: a linha tem 2 campo(s), são necessários 3";
    QTest::newRow("blank line") << QStringList{"", "Mix;CSB002;Tropical"} << "linha 1: a linha tem 1 campo(s)";
    // The PDV may drop a product at any start-up: the terminal still starts.
    QTest::newRow("a product the catalogue lacks is no reason") << good + QStringList{"Mix;CSB099;Novo"} << "";
    QTest::newRow("code written twice") << good + QStringList{"Outros;CSB001;De novo"}
                                        << "linha 2: o código CSB001 aparece mais de uma vez no cardápio.";
    QTest::newRow("empty caption") << good + QStringList{"Mix;CSB002;  "}
                                   << "linha 2: a legenda do botão CSB002 está vazia.";
    QTest::newRow("empty heading") << good + QStringList{";CSB002;Tropical"}
                                   << "linha 2: o nome do grupo está vazio.";
    QTest::newRow("\";\" inside a caption") << good + QStringList{"Mix;CSB002;Tropical; grande"}
                                            << "linha 2: o campo 4 (' grande') deve estar vazio ou ser \"oculto\"";
    QTest::newRow("empty code") << good + QStringList{"Mix;;Tropical"} << "linha 2: o código do botão está vazio.";
    QTest::newRow("empty file") << QStringList{} << "Erro no arquivo Cardapio.txt: o cardápio não tem nenhum botão.";
}

void TstMenu::refusedLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    const QString error = parseError(lines);
    if (message.isEmpty())
        QCOMPARE(error, QString());
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TstMenu::editorReasons_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty caption") << "CSB002" << "" << "A legenda do botão CSB002 está vazia.";
    QTest::newRow("\";\"") << "CSB002" << "Mix; grande"
                           << "A legenda do botão CSB002 tem \";\", que separa os campos do cardápio.";
    QTest::newRow("line break") << "CSB002" << "Mix\ngrande" << "A legenda do botão CSB002 tem uma quebra de linha.";
    QTest::newRow("same code twice") << "CSB001" << "Outro" << "O código CSB001 aparece mais de uma vez no cardápio.";
    // Kept as the supervisor decided, to come back with its product.
    QTest::newRow("not in the catalogue") << "CSB099" << "Novo" << "";
    QTest::newRow("a fine button") << "BOA001" << "Segunda" << "";
}

void TstMenu::editorReasons()
{
    // The reasons an editor shows when a change would break the menu.
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, reason);
    Menu m;
    m.groups = {MenuGroup{"Mix", {{"CSB001", "Mix da Casa", false}, {code, caption, false}}, {}}};
    QCOMPARE(menu::problem(m), reason);
    // Two groups under one heading would be read back as one.
    m.groups = {MenuGroup{"Mix", {{"CSB001", "A", false}}, {}}, MenuGroup{"Mix", {{"CSB002", "B", false}}, {}}};
    QCOMPARE(menu::problem(m), QStringLiteral("Há dois grupos com o nome \"Mix\"."));
}

void TstMenu::groupsKeepTheirRoleWhenRenamed()
{
    // The promotion and waffle groups are found by their buttons, not their headings.
    Menu m = menu::builtin();
    for (MenuGroup &g : m.groups)
        g.heading += QStringLiteral(" (novo)");
    m.groups.move(9, 0);  // the promotion first
    m.groups[0].buttons.removeFirst();
    m.groups.append(MenuGroup{"Da casa", {{"CSB025", "Novo", false}}, {}});
    const Menu read = menu::parse(textfile::splitLines(textfile::decode(menu::write(m))), menu::kFileName, products());
    QCOMPARE(read.groups[0].key, QStringLiteral("middayPromotion"));
    QCOMPARE(read.groups[10].key, QStringLiteral("waffles"));
    QCOMPARE(read.groups.last().key, QString());
}

QTEST_GUILESS_MAIN(TstMenu)
#include "tst_menu.moc"
