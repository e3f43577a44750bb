/*
 * Edits a working copy of the product menu and puts it in use only once it is on disk. open takes
 * the terminal's menu and the catalogue's product codes; the changes then act on m_menu alone,
 * while m_opening stays as the point that undo returns to and that changed compares with. Buttons
 * are addressed by code and groups by index. Changes that can empty a group or alter which buttons
 * it holds end in settle, so an index held by a caller may be out of date afterwards. save checks
 * the bytes by reading them back, keeps the previous file, writes the new one and only then hands
 * the menu to the Context.
 */
#include "core/menueditor.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"

#include <QFile>

namespace quorbit {

// Only the reference is kept, so the Context must outlive the editor. The menu and the product
// codes stay empty until open runs.
MenuEditor::MenuEditor(Context &term) : m_context(term) {}

void MenuEditor::open()
{
    // Taken before dropUnknown, which judges the buttons by this set. It is a copy: a catalogue
    // loaded later counts for the missing-product checks only after another open.
    m_products = m_context.productCodes();
    m_opening = m_context.menu();
    // The bar's own buttons stay, missing products included, for the
    // supervisor to decide; the built-in menu is the system's, offered as
    // restoreDefault offers it.
    m_leftOut = m_context.menuFromFile() ? QStringList() : dropUnknown(&m_opening);
    m_menu = m_opening;
    settle();
    // Copied again after settle, so dropped groups and newly given keys do not make changed() true
    // before the supervisor has touched anything.
    m_opening = m_menu;
}

QStringList MenuEditor::missing() const
{
    QStringList codes;
    for (const MenuGroup &g : m_menu.groups)
        for (const MenuButton &b : g.buttons)
            if (menu::isMissing(b.code, m_products))
                codes << b.code;
    return codes;
}

bool MenuEditor::isMissing(const QString &code) const
{
    return m_menu.find(code) && menu::isMissing(code, m_products);
}

// Walks each group backwards so that removing a button does not shift those still to be visited;
// prepending puts the codes of a group back in screen order. Groups left empty stay here, so
// callers run settle afterwards.
QStringList MenuEditor::dropUnknown(Menu *m) const
{
    QStringList dropped;
    for (MenuGroup &g : m->groups)
        for (qsizetype i = g.buttons.size() - 1; i >= 0; --i)
            if (menu::isMissing(g.buttons[i].code, m_products)) {
                dropped.prepend(g.buttons[i].code);
                g.buttons.removeAt(i);
            }
    return dropped;
}

// Empty groups go first, so that keys are shared out among the groups that remain. Removing one
// shifts the index of every group after it.
void MenuEditor::settle()
{
    m_menu.groups.removeIf([](const MenuGroup &g) { return g.buttons.isEmpty(); });
    menu::assignKeys(&m_menu);
}

int MenuEditor::groupOf(const QString &code) const
{
    for (int i = 0; i < m_menu.groups.size(); ++i)
        for (const MenuButton &b : m_menu.groups[i].buttons)
            if (b.code == code)
                return i;
    return -1;
}

namespace {

int indexIn(const MenuGroup &g, const QString &code)
{
    for (int i = 0; i < g.buttons.size(); ++i)
        if (g.buttons[i].code == code)
            return i;
    return -1;
}

}  // namespace

QString MenuEditor::renameButton(const QString &code, const QString &caption)
{
    const int g = groupOf(code);
    if (g < 0)
        return QStringLiteral("O botão %1 não está no cardápio.").arg(code);
    const QString why = menu::captionProblem(code, caption);
    if (!why.isEmpty())
        return why;
    // groupOf has found the code in this group, so indexIn cannot return -1 here.
    m_menu.groups[g].buttons[indexIn(m_menu.groups[g], code)].caption = caption;
    return QString();
}

QString MenuEditor::renameGroup(int group, const QString &heading)
{
    if (group < 0 || group >= m_menu.groups.size())
        return QStringLiteral("Escolha um grupo.");
    const QString why = menu::headingProblem(heading);
    if (!why.isEmpty())
        return why;
    // The file ties a button to its group by the heading alone, so two groups with one heading
    // would be read back as one. The group itself is skipped, which lets it keep its present
    // heading.
    for (int i = 0; i < m_menu.groups.size(); ++i)
        if (i != group && m_menu.groups[i].heading == heading)
            return QStringLiteral("Já existe um grupo com o nome \"%1\".").arg(heading);
    m_menu.groups[group].heading = heading;
    return QString();
}

bool MenuEditor::moveButton(const QString &code, int delta)
{
    const int g = groupOf(code);
    if (g < 0)
        return false;
    QList<MenuButton> &buttons = m_menu.groups[g].buttons;
    const int from = indexIn(m_menu.groups[g], code);
    const int to = from + delta;
    if (to < 0 || to >= buttons.size())
        return false;
    buttons.move(from, to);
    return true;
}

// Refuses the button's own group, so this never serves to send a button to the end of its group.
// If the button was the last of group 0 and went to group 2, settle drops group 0 and the target
// is then group 1.
bool MenuEditor::moveButtonToGroup(const QString &code, int group)
{
    const int g = groupOf(code);
    if (g < 0 || group < 0 || group >= m_menu.groups.size() || group == g)
        return false;
    const int i = indexIn(m_menu.groups[g], code);
    m_menu.groups[group].buttons.append(m_menu.groups[g].buttons.takeAt(i));
    settle();
    return true;
}

// Only the order changes and no group can become empty, so settle is not run; save works out the
// keys afresh before it compares.
bool MenuEditor::moveGroup(int group, int delta)
{
    const int to = group + delta;
    if (group < 0 || group >= m_menu.groups.size() || to < 0 || to >= m_menu.groups.size())
        return false;
    m_menu.groups.move(group, to);
    return true;
}

QString MenuEditor::addButton(const QString &code, int group)
{
    if (m_menu.find(code))
        return QStringLiteral("O código %1 já está no cardápio.").arg(code);
    if (menu::isMissing(code, m_products))
        return QStringLiteral("O código %1 não existe no cadastro de produtos (Batidos.txt).").arg(code);
    // Removing the last button of the last group leaves a menu without groups. The first button
    // added then gets a group of its own, whatever index the caller passed.
    if (m_menu.groups.isEmpty()) {
        m_menu.groups.append(MenuGroup{QStringLiteral("Cardápio"), {}, QString()});
        group = 0;
    }
    if (group < 0 || group >= m_menu.groups.size())
        return QStringLiteral("Escolha um grupo.");
    m_menu.groups[group].buttons.append(MenuButton{code, defaultCaption(code), false});
    settle();
    return QString();
}

bool MenuEditor::removeButton(const QString &code)
{
    const int g = groupOf(code);
    if (g < 0)
        return false;
    m_menu.groups[g].buttons.removeAt(indexIn(m_menu.groups[g], code));
    settle();
    return true;
}

bool MenuEditor::setHidden(const QString &code, bool hidden)
{
    const int g = groupOf(code);
    if (g < 0)
        return false;
    // A reference, not a copy: the flag has to change in the menu itself. An unchanged flag
    // returns false, so a caller can tell that nothing was done.
    MenuButton &b = m_menu.groups[g].buttons[indexIn(m_menu.groups[g], code)];
    if (b.hidden == hidden)
        return false;
    b.hidden = hidden;
    return true;
}

// After a successful save the opening menu is the saved one, so this goes back to the last save
// and not beyond it.
void MenuEditor::undo()
{
    m_menu = m_opening;
}

// m_opening is left alone, so undo can still bring back the bar's own menu.
void MenuEditor::restoreDefault()
{
    m_menu = menu::builtin();
    m_leftOut = dropUnknown(&m_menu);
    settle();
}

// Tries the built-in menu's caption, then the name of the product's class, then the code itself,
// so the caption falls back to the code when no name is found.
QString MenuEditor::defaultCaption(const QString &code) const
{
    static const Menu builtin = menu::builtin();
    if (const MenuButton *b = builtin.find(code))
        return b->caption;
    for (const TProduto &p : m_context.catalogue().ListaBatidos) {
        if (p.codigo != code)
            continue;
        for (const TClasse &c : m_context.catalogue().ListaClasses)
            if (c.codigo.toInt() == p.classe && !c.nome.trimmed().isEmpty())
                return c.nome;
    }
    return code;
}

QList<MenuEditor::Candidate> MenuEditor::candidates() const
{
    QList<Candidate> out;
    QSet<QString> listed;
    for (const TProduto &p : m_context.catalogue().ListaBatidos) {
        // A code that occurs twice in the catalogue is offered once, with the data of its first
        // entry.
        if (m_menu.find(p.codigo) || listed.contains(p.codigo))
            continue;
        listed.insert(p.codigo);
        QString className = QStringLiteral("Classe %1").arg(p.classe);
        for (const TClasse &c : m_context.catalogue().ListaClasses)
            if (c.codigo.toInt() == p.classe && !c.nome.trimmed().isEmpty())
                className = c.nome;
        QStringList prices;
        // Zero prices and repeats are left out: 14,00, 14,00 and 17,00 give "R$ 14,00 / R$ 17,00".
        for (Money v : {p.precoT, p.precoM, p.precoG})
            if (v > Money() && !prices.contains(QStringLiteral("R$ ") + FormatMoney(v)))
                prices << QStringLiteral("R$ ") + FormatMoney(v);
        out.append({p.codigo, defaultCaption(p.codigo),
                    prices.isEmpty() ? className : className + QStringLiteral(" · ") + prices.join(QStringLiteral(" / "))});
    }
    for (const QString &code : menu::fixedButtonCodes()) {
        if (m_menu.find(code))
            continue;
        QString what;
        switch (menu::kindOf(code)) {
        case MenuButtonKind::DaySpecial: what = QStringLiteral("Especial do dia"); break;
        case MenuButtonKind::Waffle: what = QStringLiteral("Waffle"); break;
        case MenuButtonKind::Coffee: what = QStringLiteral("Café"); break;
        case MenuButtonKind::Product: break;
        }
        out.append({code, defaultCaption(code), what});
    }
    return out;
}

QString MenuEditor::problem() const
{
    return menu::problem(m_menu);
}

bool MenuEditor::save(QString *error)
{
    QString why = problem();
    const QByteArray bytes = menu::write(m_menu);
    if (why.isEmpty()) {
        // What the loader will read from these bytes.
        try {
            Menu back = menu::parse(textfile::splitLines(textfile::decode(bytes)), menu::kFileName, m_products);
            // Keys are not in the file and depend on the order of the groups, which moveGroup
            // changes without renewing them. They are worked out on a copy, so the comparison does
            // not fail on an outdated key.
            Menu mine = m_menu;
            menu::assignKeys(&mine);
            if (!(back == mine))
                why = QStringLiteral("O cardápio gravado não seria lido de volta igual.");
        } catch (const QuorbitError &e) {
            why = e.message();
        }
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const QString dir = m_context.paths().dataDir;
    // Joined without a separator, so dataDir has to end with one.
    const QString path = dir + menu::kFileName;
    // The copy comes first, and its failure ends the save with the current file untouched. Each
    // save overwrites the earlier copy, so only one previous menu is kept.
    if (QFile::exists(path)) {
        QByteArray previous;
        QString e;
        if (!textfile::readBytes(path, &previous, &e) || !textfile::writeAtomic(dir + kPreviousFileName, previous, &e)) {
            m_context.log().log(QStringLiteral("Cardápio não salvo: ") + e);
            if (error)
                *error = e;
            return false;
        }
    }
    QString e;
    if (!textfile::writeAtomic(path, bytes, &e)) {
        m_context.log().log(QStringLiteral("Cardápio não salvo: ") + e);
        if (error)
            *error = e;
        return false;
    }
    // Reached only with the file written, so a failed save leaves the menu in use, the opening
    // menu and the pending changes as they were.
    m_opening = m_menu;
    m_context.setMenu(m_menu);
    m_context.log().log(QStringLiteral("Cardápio alterado"));
    return true;
}

}  // namespace quorbit
