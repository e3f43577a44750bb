#pragma once
// "Editar Cardápio": the supervisor's changes to the product menu, kept apart
// from the menu in use until they are saved.
//
// The editor starts from the terminal's menu, with the buttons whose product
// the catalogue no longer has (the main page leaves them out). Each change
// is checked by the rules that refuse a Cardapio.txt, so whatever it saves is
// a file the terminal reads back at the next start-up; a refused change
// leaves the menu as it was and gives the reason in the operator's words. A
// group whose last button leaves it is gone, as it would be from the file.
//
// Saving writes Cardapio.txt whole and atomically, after copying the file it
// replaces to Cardapio-anterior.txt; only then the terminal takes the menu
// (Context::setMenu) and the main page is rebuilt.

#include "core/menu.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorbit {

class Context;

class MenuEditor {
public:
    explicit MenuEditor(Context &context);

    static inline const QString kPreviousFileName = QStringLiteral("Cardapio-anterior.txt");

    // Starts over from the terminal's menu, which becomes the opening menu.
    void open();

    const Menu &menu() const { return m_menu; }
    const Menu &opening() const { return m_opening; }
    // The menu differs from the one the page opened with.
    bool changed() const { return m_menu != m_opening; }
    // Buttons of the built-in menu left out because the catalogue lacks their
    // product, set by open (without Cardapio.txt) and restoreDefault.
    const QStringList &leftOut() const { return m_leftOut; }
    // The buttons of the bar's own menu whose product the catalogue no longer
    // has: kept (and saved) unless the supervisor removes them; the main
    // page leaves them out. In screen order.
    QStringList missing() const;
    bool isMissing(const QString &code) const;

    // The group of a button (its index), or -1.
    int groupOf(const QString &code) const;

    // The changes. The ones returning a text return the reason of a refusal,
    // empty when done; the others return false when there is nothing to do
    // (a button already at the edge, an unknown code).
    QString renameButton(const QString &code, const QString &caption);
    QString renameGroup(int group, const QString &heading);
    bool moveButton(const QString &code, int delta);          // within its group
    bool moveButtonToGroup(const QString &code, int group);   // to the end of another group
    bool moveGroup(int group, int delta);
    QString addButton(const QString &code, int group);        // at the end of group
    bool removeButton(const QString &code);
    bool setHidden(const QString &code, bool hidden);
    // Back to the opening menu, or to the built-in one.
    void undo();
    void restoreDefault();

    // A button the menu lacks and may get: a product of the catalogue or a
    // day's-special, waffle or coffee button.
    struct Candidate {
        QString code;
        QString caption;      // the caption it gets when added
        QString description;  // "Funcional · R$ 14,00 / R$ 17,00", "Especial do dia"
    };
    QList<Candidate> candidates() const;

    // Why the menu cannot be saved, or empty.
    QString problem() const;
    // Writes Cardapio.txt (keeping the file it replaces as
    // Cardapio-anterior.txt), then puts the menu in use and logs
    // "Cardápio alterado". On failure nothing of the terminal changes and
    // *error says why.
    bool save(QString *error);

private:
    QString defaultCaption(const QString &code) const;
    // Removes the buttons whose product the catalogue lacks; returns their codes.
    QStringList dropUnknown(Menu *m) const;
    void settle();  // drops empty groups, gives groups their keys

    Context &m_context;
    QSet<QString> m_products;
    Menu m_opening;
    Menu m_menu;
    QStringList m_leftOut;
};

}  // namespace quorbit
