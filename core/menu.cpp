/*
 * Builds, reads, checks, filters and writes the product menu as groups of buttons. A file goes
 * from load to parse, which checks it line by line and has assignKeys label the finished groups;
 * write turns a menu back into such lines. parse and problem share the same text and button
 * checks, so a rule changed there affects both reading and validating. The built-in table supplies
 * the default menu and also the keys and codes that assignKeys matches against.
 */
#include "core/menu.h"
#include "core/catalogue.h"
#include "core/lookups.h"
#include "core/textfile.h"

#include <QFile>
#include <QHash>

namespace quorbit {

int Menu::buttonCount() const
{
    // Hidden buttons count too, so a menu made only of hidden ones is not empty to problem().
    int n = 0;
    for (const MenuGroup &g : groups)
        n += int(g.buttons.size());
    return n;
}

// The pointer leads into this menu's own lists, so it must not be kept once the groups change or
// the menu is gone. The first match wins, and nullptr means the code is absent.
const MenuButton *Menu::find(const QString &code) const
{
    for (const MenuGroup &g : groups)
        for (const MenuButton &b : g.buttons)
            if (b.code == code)
                return &b;
    return nullptr;
}

namespace menu {

namespace {

struct BuiltinButton {
    const char *code;
    const char *caption;
    bool hidden = false;
};
// The key identifies the group in code and the heading is its visible text, so a file may rename a
// group without changing its key.
struct BuiltinGroup {
    const char *key;
    const char *heading;
    QList<BuiltinButton> buttons;
};

// Today's menu of the bar, in screen order.
const QList<BuiltinGroup> &builtinGroups()
{
    // Built once, on the first call. The order also matters to assignKeys, where the earlier group
    // wins a tie.
    static const QList<BuiltinGroup> groups = {
        {"fruitMixes", "Mix de Frutas",
         {{"CSB001", "Mix da Casa"}, {"CSB002", "Mix Tropical"}, {"CSB003", "Mix Vermelho"},
          {"CSB004", "Mix Cítrico"}, {"CSB045", "Mix Amarelo"}, {"CSB005", "Monte o Seu"}}},
        {"functional", "Funcionais",
         {{"CSB012", "Energia"}, {"CSB011", "Detox Verde"}, {"CSB010", "Imunidade"}, {"CSB009", "Pré-Treino"},
          {"CSB008", "Pós-Treino"}, {"CSB007", "Relax"}, {"CSB006", "Fibras & Aveia"}}},
        {"premium", "Açaí & Premium",
         {{"CSB013", "Açaí na Tigela"}, {"CSB014", "Açaí com Morango"}, {"CSB015", "Açaí com Banana"},
          {"CSB016", "Açaí Puro"}, {"CSB017", "Açaí com Água de Coco"}, {"CSB033", "Açaí Premium"}}},
        {"milkshakes", "MilkShakes",
         {{"CSB024", "Milkshake de Baunilha"}, {"CSB023", "Milkshake de Morango"},
          {"CSB022", "Milkshake de Ovomaltine"}}},
        {"chocolate", "Chocolate", {{"CSB021", "Shake de Chocolate"}, {"CSB020", "Chocolate com Banana"}}},
        {"singleFruit", "Fruta Única",
         {{"CSB019", "Laranja com Água"}, {"CSB018", "Morango com Leite"}, {"CSB031", "Manga com Água"},
          {"CSB032", "Abacaxi com Leite"}}},
        {"breakfast", "Café da Manhã",
         {{"CSB030", "Vitamina da Manhã", true}, {"CSB029", "Vitamina Leve", true},
          {"CSB047", "Vitamina de Banana"}, {"CSB046", "Vitamina de Mamão com Aveia"}}},
        {"salads", "Saladas de Frutas", {{"CSB034", "Salada de Frutas"}, {"CSB036", "Salada com Mel"}}},
        {"coconut", "Água de Coco",
         {{"CSB053", "Água de Coco"}, {"CSB052", "Coco com Abacaxi"}, {"CSB051", "Coco com Morango"},
          {"CSB050", "Coco com Limão"}}},
        {"middayPromotion", "Promoção do Almoço",
         {{"CSB038", "Laranja do Almoço"}, {"CSB039", "Limonada do Almoço"}, {"CSB040", "Maracujá do Almoço"},
          {"CSB041", "Abacaxi com Hortelã"}}},
        {"waffles", "Waffles",
         {{"btn_wa_trad", "Waffle Tradicional"}, {"btn_wa_mix1", "Waffle Mix 1"}, {"btn_wa_mix2", "Waffle Mix 2"}}},
        {"daySpecials", "Especiais do Dia",
         {{"BOA001", "Segunda-feira"}, {"BOA002", "Terça-feira"}, {"BOA003", "Quarta-feira"},
          {"BOA004", "Quinta-feira"}, {"BOA005", "Sexta-feira"}, {"BOA006", "Sábado"}, {"BOA007", "Domingo"}}},
        {"coffees", "Cafés Gelados",
         {{"CSB044", "Cappuccino Gelado"}, {"CSB043", "Café Gelado"}, {"CSB042", "Mocha Gelado"},
          {"btn_coffee", "Coffee"}}},
        {"seasonal", "Da Estação", {{"CSB048", "Batido da Estação"}}},
        {"seasonal2", "Novidade", {{"CSB056", "Batido de Verão"}}},
        {"others", "Outros", {{"CSB049", "Suco Verde"}, {"CSB037", "Limonada Suíça"}}},
    };
    return groups;
}

QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// What is wrong with a text of the file (a heading or a caption), or empty.
QString textProblem(const QString &text, const QString &what)
{
    // The ending agrees with the article that opens what: "o nome do grupo" gives "vazio", "a
    // legenda do botão" gives "vazia". Callers must therefore pass the article in lower case.
    if (text.trimmed().isEmpty())
        return QStringLiteral("%1 está vazi%2").arg(what, what.startsWith(QLatin1String("o ")) ? "o" : "a");
    // write() does not escape anything, so a separator inside a text would be read back as an
    // extra field.
    if (text.contains(QLatin1Char(';')))
        return QStringLiteral("%1 tem \";\", que separa os campos do cardápio").arg(what);
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return QStringLiteral("%1 tem uma quebra de linha").arg(what);
    return QString();
}

// What is wrong with one button, given the codes seen before it, or empty.
QString buttonProblem(const QString &heading, const MenuButton &b, const QSet<QString> &seen)
{
    QString why = textProblem(heading, QStringLiteral("o nome do grupo"));
    if (!why.isEmpty())
        return why;
    if (b.code.isEmpty())
        return QStringLiteral("o código do botão está vazio");
    // Callers add the code to seen only after this check; added earlier, each button would be its
    // own duplicate.
    if (seen.contains(b.code))
        return QStringLiteral("o código %1 aparece mais de uma vez no cardápio").arg(b.code);
    return textProblem(b.caption, QStringLiteral("a legenda do botão %1").arg(b.code));
}

}  // namespace

Menu builtin()
{
    Menu m;
    for (const BuiltinGroup &bg : builtinGroups()) {
        MenuGroup g;
        g.key = QLatin1String(bg.key);
        // Headings and captions hold accented letters and need UTF-8 decoding; the keys and codes
        // are plain ASCII.
        g.heading = QString::fromUtf8(bg.heading);
        for (const BuiltinButton &b : bg.buttons)
            g.buttons.append(MenuButton{QLatin1String(b.code), QString::fromUtf8(b.caption), b.hidden});
        m.groups.append(g);
    }
    return m;
}

const QStringList &fixedButtonCodes()
{
    // kindOf works by position in this list, so a code added or moved here needs the limits there
    // adjusted.
    static const QStringList codes = {"BOA001",      "BOA002",      "BOA003",      "BOA004",    "BOA005",
                                      "BOA006",      "BOA007",      "btn_wa_trad", "btn_wa_mix1", "btn_wa_mix2",
                                      "btn_coffee"};
    return codes;
}

MenuButtonKind kindOf(const QString &code)
{
    // "btn_wa_mix1" is at index 8, which is not below 7 but is below 10, so it is a Waffle. A code
    // not listed gives -1 and is a Product.
    const int i = int(fixedButtonCodes().indexOf(code));
    if (i < 0)
        return MenuButtonKind::Product;
    if (i < 7)
        return MenuButtonKind::DaySpecial;
    if (i < 10)
        return MenuButtonKind::Waffle;
    return MenuButtonKind::Coffee;
}

Menu parse(const QStringList &lines, const QString &fileName, const QSet<QString> &products,
           QList<MissingButton> *missing)
{
    // Always throws, so the code after a failed check does not run and may index the fields it
    // needs. Lines are reported counting from 1.
    auto fail = [&](int line, const QString &why) {
        throw QuorbitError(QStringLiteral("Erro no arquivo %1, linha %2: %3.").arg(fileName).arg(line).arg(why));
    };
    Menu m;
    QHash<QString, int> groupIndex;
    QSet<QString> seen;
    for (int i = 0; i < lines.size(); ++i) {
        // Empty parts are kept: "Sucos;X1;" has three fields and fails later for its empty
        // caption, while a blank line has one field and fails the count.
        const QStringList f = lines[i].split(QLatin1Char(';'));
        if (f.size() < 3)
            fail(i + 1, QStringLiteral("a linha tem %1 campo(s), são necessários 3 (grupo;codigo;legenda)").arg(f.size()));
        MenuButton b{f[1], f[2], false};
        // A trailing ";" gives an empty fourth field and leaves the button visible. The tail of a
        // caption containing ";" also lands here, hence the hint in the message.
        if (f.size() > 3 && !f[3].isEmpty()) {
            if (f[3] != kHiddenMark)
                fail(i + 1, QStringLiteral("o campo 4 ('%1') deve estar vazio ou ser \"oculto\"; a legenda não pode ter \";\"")
                                .arg(f[3]));
            b.hidden = true;
        }
        const QString why = buttonProblem(f[0], b, seen);
        if (!why.isEmpty())
            fail(i + 1, why);
        seen.insert(b.code);
        // A product the catalogue lacks is not an error: the button stays in the menu and is only
        // noted with its line. A null missing skips the note.
        if (missing && isMissing(b.code, products))
            missing->append(MissingButton{b.code, i + 1});
        // Lines of one group need not be adjacent: headings A, B, A give group A with two buttons,
        // then B. The hash keeps positions instead of pointers because appending to the list may
        // move its groups.
        auto it = groupIndex.constFind(f[0]);
        if (it == groupIndex.constEnd()) {
            it = groupIndex.insert(f[0], int(m.groups.size()));
            m.groups.append(MenuGroup{f[0], {}, QString()});
        }
        m.groups[*it].buttons.append(b);
    }
    // Each accepted line creates or extends a group, so this is reached only when there were no
    // lines.
    if (m.groups.isEmpty())
        throw QuorbitError(QStringLiteral("Erro no arquivo %1: o cardápio não tem nenhum botão.").arg(fileName));
    // Done last because the key depends on all the buttons of a group.
    assignKeys(&m);
    return m;
}

bool load(const QString &dataDir, const QSet<QString> &products, Menu *out, QList<MissingButton> *missing)
{
    // False means there is no file; a file that breaks the rules throws instead. The menu in out
    // is replaced only after parse succeeds, though missing may already have gained entries. The
    // names are joined directly, so dataDir must end with a separator.
    if (!QFile::exists(dataDir + kFileName))
        return false;
    *out = parse(ReadCatalogueFile(dataDir, kFileName), kFileName, products, missing);
    return true;
}

bool isMissing(const QString &code, const QSet<QString> &products)
{
    // Day specials, waffles and the coffee button are never missing, whatever the catalogue holds.
    return kindOf(code) == MenuButtonKind::Product && !products.contains(code);
}

Menu available(const Menu &m, const QSet<QString> &products)
{
    Menu out = m;
    for (MenuGroup &g : out.groups)
        g.buttons.removeIf([&](const MenuButton &b) { return isMissing(b.code, products); });
    // Runs after the buttons are filtered, so groups emptied by that go too. The remaining groups
    // keep the keys they had, even with fewer buttons to match.
    out.groups.removeIf([](const MenuGroup &g) { return g.buttons.isEmpty(); });
    return out;
}

QByteArray write(const Menu &m)
{
    QString text;
    for (const MenuGroup &g : m.groups)
        for (const MenuButton &b : g.buttons) {
            // The heading is repeated on each line, which is how parse regroups the buttons. A
            // group without buttons writes no line and so is not read back.
            text += g.heading + QLatin1Char(';') + b.code + QLatin1Char(';') + b.caption;
            if (b.hidden)
                text += QLatin1Char(';') + kHiddenMark;
            text += QStringLiteral("\r\n");
        }
    const QByteArray cp1252 = textfile::encodeCp1252(text);
    // The round trip shows whether Windows-1252 can hold the text: "ç" comes back unchanged, but
    // "→" does not exist there, so such a menu is written as UTF-8 behind a byte order mark.
    if (textfile::decodeCp1252(cp1252) == text)
        return cp1252;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString problem(const Menu &m)
{
    QSet<QString> seen;
    for (const MenuGroup &g : m.groups) {
        // Headings are otherwise checked along with each button, so a group without buttons needs
        // its own check.
        if (g.buttons.isEmpty()) {
            const QString why = textProblem(g.heading, QStringLiteral("o nome do grupo"));
            if (!why.isEmpty())
                return capitalised(why) + QLatin1Char('.');
        }
        for (const MenuButton &b : g.buttons) {
            const QString why = buttonProblem(g.heading, b, seen);
            if (!why.isEmpty())
                return capitalised(why) + QLatin1Char('.');
            seen.insert(b.code);
        }
    }
    // Groups are told apart by their headings in the file: two groups with
    // the same heading would be read back as one.
    QSet<QString> headings;
    for (const MenuGroup &g : m.groups) {
        if (!g.buttons.isEmpty() && headings.contains(g.heading))
            return QStringLiteral("Há dois grupos com o nome \"%1\".").arg(g.heading);
        headings.insert(g.heading);
    }
    // Groups that are all empty pass the loops above, yet would be written as a file without
    // lines, which parse refuses.
    if (m.buttonCount() == 0)
        return QStringLiteral("O cardápio precisa de pelo menos um botão.");
    return QString();
}

QString captionProblem(const QString &code, const QString &caption)
{
    // Looks at the caption alone; an empty or repeated code is found only by problem().
    const QString why = textProblem(caption, QStringLiteral("a legenda do botão %1").arg(code));
    // An empty result means no problem, so it is returned without the full stop that would make it
    // look like one.
    return why.isEmpty() ? why : capitalised(why) + QLatin1Char('.');
}

QString headingProblem(const QString &heading)
{
    const QString why = textProblem(heading, QStringLiteral("o nome do grupo"));
    return why.isEmpty() ? why : capitalised(why) + QLatin1Char('.');
}

void assignKeys(Menu *m)
{
    // Each built-in key goes to at most one group, and groups earlier in the menu choose first.
    QSet<QString> taken;
    for (MenuGroup &g : m->groups) {
        // Old keys are dropped so the result depends only on the present buttons; a group sharing
        // no code with a free built-in group ends with an empty key.
        g.key.clear();
        int best = 0;
        for (const BuiltinGroup &bg : builtinGroups()) {
            const QString key = QLatin1String(bg.key);
            if (taken.contains(key))
                continue;
            // A group with CSB013, CSB014 and CSB024 shares two codes with "premium" and one with
            // "milkshakes", so it becomes "premium". A later group holding only CSB015 then finds
            // that key taken and gets none.
            int shared = 0;
            for (const BuiltinButton &b : bg.buttons)
                for (const MenuButton &mb : g.buttons)
                    shared += mb.code == QLatin1String(b.code);
            // The strict comparison keeps the earlier built-in group on a tie and stops a group
            // with no shared code from claiming a key.
            if (shared > best) {
                best = shared;
                g.key = key;
            }
        }
        if (!g.key.isEmpty())
            taken.insert(g.key);
    }
}

}  // namespace menu

}  // namespace quorbit
