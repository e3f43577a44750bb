#pragma once
// "Editar Cardápio": the page where the supervisor changes the product menu
// on the touch screen. The menu is shown with the widget of the main page
// (hidden buttons dimmed, those whose product the catalogue lacks in red, the
// chosen one framed); the keys beside it act on the chosen button and its
// group through MenuEditor, which holds the changes until "Salvar".

#include "core/menueditor.h"

#include "ui/kit/sidepages.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace quorbit {

class Context;
class Journal;
class MenuView;
class Terminal;
class Till;

class MenuEditorPage : public ui::SidePage {
    Q_OBJECT
public:
    // The till asks for the supervisor's password; a saved menu is recorded
    // in the journal.
    MenuEditorPage(Context &context, Till &till, Journal &journal, QWidget *parent = nullptr);

    // Asks for the supervisor's password and starts from the menu in use;
    // false when the password was not given.
    bool open() override;

    MenuEditor &editor() { return m_editor; }
    QString selected() const { return m_code; }

    // The page shares the stack with the main pages: it must not widen the window.
    QSize minimumSizeHint() const override;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    enum class Renaming { None, Button, Group };
    void refresh();
    void select(const QString &code);
    void beginRename(Renaming what);
    void finishRename();
    void cancelRename();
    void typeKey(const QString &caption);
    void showGroupChoice();
    void showCandidates();
    void confirmThen(const QString &question, const std::function<void()> &action);
    void save();
    void leave();
    int currentGroup() const;

    Context &m_context;
    Till &m_till;
    Journal &m_journal;
    MenuEditor m_editor;
    QString m_code;        // the chosen button
    int m_group = -1;      // its group, or the group chosen by other means
    Renaming m_renaming = Renaming::None;
    QString m_status;

    QVBoxLayout *m_previewBox = nullptr;
    MenuView *m_view = nullptr;
    QStackedWidget *m_side = nullptr;
    QLabel *m_buttonLabel = nullptr, *m_groupLabel = nullptr, *m_statusLabel = nullptr;
    QLabel *m_addTitle = nullptr;
    QWidget *m_groupList = nullptr, *m_addList = nullptr;
    QWidget *m_renameBar = nullptr;
    QLabel *m_renameTitle = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_caps = nullptr;
    QPushButton *m_rename = nullptr, *m_hide = nullptr, *m_up = nullptr, *m_down = nullptr, *m_toGroup = nullptr,
                *m_remove = nullptr, *m_renameGroup = nullptr, *m_groupLeft = nullptr, *m_groupRight = nullptr;
    QPushButton *m_undo = nullptr, *m_save = nullptr;
};

// "Editar Cardápio".
void registerMenuPages(ui::SidePages &pages, Terminal &terminal);

}  // namespace quorbit
