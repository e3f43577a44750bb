#pragma once
// The product menu of the main page: groups of buttons in screen order, each
// button a code and a caption. A bar keeps its own menu in Cardapio.txt in
// the data folder; without that file the built-in menu applies.
//
// Cardapio.txt is read with the rules of the catalogue files (byte-order mark
// or Windows-1252, CR LF, fields separated by ";", no quoting). One line per
// button, in screen order:
//
//     grupo;codigo;legenda[;oculto]
//
//   grupo    the heading of the button's group; groups appear in the order of
//            their first line, and a group's buttons in the order of their lines
//   codigo   a product code of Batidos.txt, a day's-special button BOA001 to
//            BOA007, a waffle button btn_wa_trad, btn_wa_mix1 or btn_wa_mix2,
//            or the coffee button btn_coffee
//   legenda  the caption on the button; for products of classes 2, 3, 11 and
//            19 it also names the order line
//   oculto   optional: the word "oculto" hides the button for now, keeping its
//            place and caption in the file; empty (or a trailing ";") shows it
//
// Fields after the fourth are ignored. A line that breaks these rules or a
// code written twice stops start-up with the file and the line. A product
// code the catalogue lacks does not: the PDV rewrites the catalogue at every
// start-up and may drop a product the menu still names. Such a button stays
// in the menu (and in the file "Editar Cardápio" writes) but is left off the
// main page until the product comes back or the supervisor removes it.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorbit {

enum class MenuButtonKind { Product, DaySpecial, Waffle, Coffee };

struct MenuButton {
    QString code;
    QString caption;
    bool hidden = false;
    bool operator==(const MenuButton &) const = default;
};

struct MenuGroup {
    QString heading;
    QList<MenuButton> buttons;
    // The built-in group this one stands for ("fruitMixes", "middayPromotion",
    // "waffles"...), found by the buttons they share; empty for a group of the
    // bar's own. It is not written to the file: it follows from the buttons,
    // so renaming a heading keeps it.
    QString key;
    bool operator==(const MenuGroup &) const = default;
};

// A button of Cardapio.txt whose product the catalogue lacks, with its line.
struct MissingButton {
    QString code;
    int line = 0;
    bool operator==(const MissingButton &) const = default;
};

struct Menu {
    QList<MenuGroup> groups;
    bool operator==(const Menu &) const = default;

    int buttonCount() const;
    const MenuButton *find(const QString &code) const;
};

namespace menu {

inline const QString kFileName = QStringLiteral("Cardapio.txt");
inline const QString kHiddenMark = QStringLiteral("oculto");

// The menu of a data folder without Cardapio.txt.
Menu builtin();

// How a button's tap is handled, from its code.
MenuButtonKind kindOf(const QString &code);
// The day's-special, waffle and coffee buttons: codes that are no product.
const QStringList &fixedButtonCodes();

// Reads the lines of Cardapio.txt; products are the codes of the catalogue.
// The buttons whose product it lacks stay in the menu and are listed in
// *missing, in file order. Throws QuorbitError naming the file and the line.
Menu parse(const QStringList &lines, const QString &fileName, const QSet<QString> &products,
           QList<MissingButton> *missing = nullptr);
// Reads dataDir + Cardapio.txt into *out. Returns false, leaving *out alone,
// when the folder has no such file. Throws QuorbitError on a bad file.
bool load(const QString &dataDir, const QSet<QString> &products, Menu *out,
          QList<MissingButton> *missing = nullptr);

// A product button whose product the catalogue lacks.
bool isMissing(const QString &code, const QSet<QString> &products);
// The menu less its missing buttons, as the main page shows it: a group
// left without buttons is gone, the others keep their keys.
Menu available(const Menu &m, const QSet<QString> &products);

// The bytes of Cardapio.txt for a menu, which parse reads back to the same
// menu: Windows-1252 with CR LF, or UTF-8 with a byte-order mark when a text
// holds a character Windows-1252 lacks. Hidden buttons carry "oculto".
QByteArray write(const Menu &m);

// Why a menu cannot be used, in the operator's words ("A legenda do botão
// CSB001 está vazia."); empty when it can. The same rules refuse a file; a
// missing product is no reason (see above).
QString problem(const Menu &m);

// Why a caption or a group heading cannot be used, in the operator's words,
// by the rules that refuse a file; empty when it can.
QString captionProblem(const QString &code, const QString &caption);
QString headingProblem(const QString &heading);

// Gives each group the key of the built-in group it shares the most buttons
// with (each built-in group to one group at most, in screen order).
void assignKeys(Menu *m);

}  // namespace menu

}  // namespace quorbit
