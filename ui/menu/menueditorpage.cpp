/*
 * Lets the operator edit the product menu on a touch screen, with a live preview beside the
 * editing keys and a letter keyboard for captions. The constructor builds and wires the widgets,
 * and open() asks for authorization, loads the menu into m_editor and creates the preview on the
 * first opening. The key handlers change m_editor or the selection, and refresh() then redraws
 * preview, labels and enabled keys from that state. m_code holds the chosen button, m_group the
 * group used when no button is chosen, and m_renaming tells whether a caption is being typed. The
 * main page changes on save(), and leave() emits backRequested.
 */
#include "ui/menu/menueditorpage.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/letterkeyboard.h"
#include "ui/order/menuview.h"
#include "ui/kit/style.h"

#include "core/context.h"
#include "terminal/menuchange.h"
#include "terminal/terminal.h"
#include "core/theme.h"
#include "till/till.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorbit {

namespace {

// The editor's action keys share the width of their column.
const ui::KeyLook kActionKey{.pt = 14, .min = QSize(-1, 52), .focus = false,
                             .policy = QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed)};

QLabel *makeLabel(QWidget *parent, const QString &name, int pt)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(ui::antipasto(pt));
    // Wrapped, so a long caption or message grows downwards instead of widening the side column.
    l->setWordWrap(true);
    return l;
}

// A list of keys that scrolls when it is longer than its room.
QWidget *scrollingList(QWidget *parent, const QString &name, QVBoxLayout *into)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the area, so keys that ignore their own width hint, as
    // kActionKey does, fill the list from side to side.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // The layout is already on the content here, as QScrollArea expects; a layout added after
    // setWidget() would leave the content unseen. The area takes ownership of the content. Callers
    // get the content back, not the area, because keys are added to its layout.
    area->setWidget(content);
    ui::enableTouchScrolling(area);
    into->addWidget(area, 1);
    return content;
}

// Empties a list made by scrollingList, including the stretch at its end, whose widget() is null
// and harmless to delete. Widgets are deleted at once, not with deleteLater(), so this must not
// run from the click of a key inside the same list; both callers are started by keys outside it.
void clearList(QWidget *list)
{
    QLayout *l = list->layout();
    while (QLayoutItem *item = l->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Makes an error text fit in the middle of a longer message: "Disco cheio " becomes "Disco
// cheio.", a text that already ends in a full stop gains none, and an empty one stays empty.
QString sentence(QString s)
{
    s = s.trimmed();
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('.')))
        s += QLatin1Char('.');
    return s;
}

}  // namespace

// Builds the fixed widgets and connects them, but loads no menu and makes no preview: m_view stays
// null until open() succeeds once, and refresh() returns early until then.
MenuEditorPage::MenuEditorPage(Context &context, Till &till, Journal &journal, QWidget *parent)
    : ui::SidePage(parent), m_context(context), m_till(till), m_journal(journal), m_editor(context)
{
    setObjectName(QStringLiteral("tabEditarCardapio"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(10);
    // An empty place for the preview; open() puts the MenuView here once the theme is known.
    m_previewBox = new QVBoxLayout;
    m_previewBox->setContentsMargins(0, 0, 0, 0);
    middle->addLayout(m_previewBox, 1);

    // The keys of the chosen button and its group.
    m_side = new QStackedWidget(this);
    m_side->setObjectName(QStringLiteral("pCardapioLado"));
    m_side->setFixedWidth(300);
    auto *actions = new QWidget;
    actions->setObjectName(QStringLiteral("pgCardapioAcoes"));
    auto *av = new QVBoxLayout(actions);
    av->setContentsMargins(0, 0, 0, 0);
    av->setSpacing(6);
    m_buttonLabel = makeLabel(actions, QStringLiteral("lblCardapioBotao"), 14);
    m_buttonLabel->setMinimumHeight(48);
    av->addWidget(m_buttonLabel);
    auto *bg = new QGridLayout;
    bg->setSpacing(6);
    m_rename = ui::key(actions, QStringLiteral("btnRenomearBotao"), QStringLiteral("Renomear"), kActionKey);
    m_hide = ui::key(actions, QStringLiteral("btnOcultarBotao"), QStringLiteral("Ocultar"), kActionKey);
    m_up = ui::key(actions, QStringLiteral("btnSubirBotao"), QStringLiteral("▲ Subir"), kActionKey);
    m_down = ui::key(actions, QStringLiteral("btnDescerBotao"), QStringLiteral("▼ Descer"), kActionKey);
    m_toGroup = ui::key(actions, QStringLiteral("btnMudarGrupo"), QStringLiteral("Outro grupo"), kActionKey);
    // Removing is the one destructive key: its own style, apart from the others.
    ui::KeyLook removeKey = kActionKey;
    removeKey.style = QLatin1String(ui::kDestructiveStyle);
    m_remove = ui::key(actions, QStringLiteral("btnRemoverBotao"), QStringLiteral("Remover"), removeKey);
    bg->addWidget(m_rename, 0, 0);
    bg->addWidget(m_hide, 0, 1);
    bg->addWidget(m_up, 1, 0);
    bg->addWidget(m_down, 1, 1);
    bg->addWidget(m_toGroup, 2, 0, 1, 2);
    av->addLayout(bg);
    av->addSpacing(ui::kDestructiveGap);
    av->addWidget(m_remove);
    av->addSpacing(ui::kDestructiveGap);
    m_groupLabel = makeLabel(actions, QStringLiteral("lblCardapioGrupo"), 14);
    av->addWidget(m_groupLabel);
    auto *gg = new QGridLayout;
    gg->setSpacing(6);
    m_renameGroup = ui::key(actions, QStringLiteral("btnRenomearGrupo"), QStringLiteral("Renomear grupo"), kActionKey);
    m_groupLeft = ui::key(actions, QStringLiteral("btnGrupoEsquerda"), QStringLiteral("◀ Antes"), kActionKey);
    m_groupRight = ui::key(actions, QStringLiteral("btnGrupoDireita"), QStringLiteral("Depois ▶"), kActionKey);
    gg->addWidget(m_renameGroup, 0, 0, 1, 2);
    gg->addWidget(m_groupLeft, 1, 0);
    gg->addWidget(m_groupRight, 1, 1);
    av->addLayout(gg);
    av->addSpacing(6);
    auto *add = ui::key(actions, QStringLiteral("btnAdicionarBotao"), QStringLiteral("Adicionar botão"),
                        ui::pageKey(14, QStringLiteral("Quorbit_Btn_Light1"), QSize(48, 52)));
    av->addWidget(add);
    av->addStretch(1);
    // The pages of m_side are switched by number: 0 for these actions, 1 for the choice of group,
    // 2 for the products to add. The three addWidget calls must keep this order, or
    // setCurrentIndex() elsewhere shows the wrong page.
    m_side->addWidget(actions);

    auto *groups = new QWidget;
    groups->setObjectName(QStringLiteral("pgCardapioGrupos"));
    auto *gv = new QVBoxLayout(groups);
    gv->setContentsMargins(0, 0, 0, 0);
    auto *gt = makeLabel(groups, QStringLiteral("lblCardapioMoverPara"), 14);
    gt->setText(QStringLiteral("Mover para o grupo:"));
    gv->addWidget(gt);
    m_groupList = scrollingList(groups, QStringLiteral("sbCardapioGrupos"), gv);
    auto *cancelGroups = ui::key(groups, QStringLiteral("btnCancelarGrupo"), QStringLiteral("Cancelar"), kActionKey);
    gv->addWidget(cancelGroups);
    m_side->addWidget(groups);

    auto *adding = new QWidget;
    adding->setObjectName(QStringLiteral("pgCardapioAdicionar"));
    auto *adv = new QVBoxLayout(adding);
    adv->setContentsMargins(0, 0, 0, 0);
    m_addTitle = makeLabel(adding, QStringLiteral("lblCardapioAdicionar"), 14);
    adv->addWidget(m_addTitle);
    m_addList = scrollingList(adding, QStringLiteral("sbCardapioAdicionar"), adv);
    auto *cancelAdd = ui::key(adding, QStringLiteral("btnCancelarAdicionar"), QStringLiteral("Cancelar"), kActionKey);
    adv->addWidget(cancelAdd);
    m_side->addWidget(adding);
    middle->addWidget(m_side);
    root->addLayout(middle, 1);

    // The caption being typed, with the letter keyboard.
    m_renameBar = new QFrame(this);
    m_renameBar->setObjectName(QStringLiteral("pCardapioLegenda"));
    m_renameBar->setProperty("quorbitStyle", QStringLiteral("QuorbitCard"));
    auto *rv = new QVBoxLayout(m_renameBar);
    rv->setContentsMargins(10, 8, 10, 8);
    rv->setSpacing(6);
    auto *rt = new QHBoxLayout;
    m_renameTitle = makeLabel(m_renameBar, QStringLiteral("lblCardapioLegenda"), 14);
    m_renameTitle->setWordWrap(false);
    m_edit = new QLineEdit(m_renameBar);
    m_edit->setObjectName(QStringLiteral("edtCardapioLegenda"));
    m_edit->setFont(ui::antipasto(16, false));
    m_edit->setMinimumHeight(48);
    m_caps = ui::key(m_renameBar, QStringLiteral("btnMaiusculas"), QStringLiteral("Maiúsculas"), kActionKey);
    // Checkable, because typeKey reads its state for each letter; it stays on until tapped again
    // or until the next rename starts.
    m_caps->setCheckable(true);
    m_caps->setFixedWidth(130);
    auto *ok = ui::key(m_renameBar, QStringLiteral("btnConfirmarLegenda"), QStringLiteral("OK"),
                       ui::pageKey(14, QStringLiteral("Quorbit_Btn_Light1"), QSize(48, 52)));
    auto *cancel = ui::key(m_renameBar, QStringLiteral("btnCancelarLegenda"), QStringLiteral("Cancelar"), kActionKey);
    ok->setFixedWidth(110);
    cancel->setFixedWidth(130);
    // kActionKey ignores its width hint, which suits a column that stretches its keys; in this row
    // the keys keep the widths set for them and the text field takes the rest.
    for (QPushButton *b : {m_caps, ok, cancel})
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rt->addWidget(m_renameTitle);
    rt->addWidget(m_edit, 1);
    rt->addWidget(m_caps);
    rt->addWidget(ok);
    rt->addWidget(cancel);
    rv->addLayout(rt);
    auto *keys = new QHBoxLayout;
    keys->setSpacing(4);
    auto *keyboard = new ui::LetterKeyboard(ui::LetterKeyboard::Variant::Identify, m_renameBar);
    // Looked up by object name and hidden when present; a keyboard without this key is left as it
    // is.
    if (auto *only = keyboard->findChild<QPushButton *>(QStringLiteral("btnApenasCPF")))
        only->hide();
    keys->addWidget(keyboard, 1);
    // The accented letters of the bar's captions, which the letter keyboard lacks.
    auto *accents = new QGridLayout;
    accents->setSpacing(4);
    const QString letters = QStringLiteral("áâãàéêíóôõúü-&");
    for (int i = 0; i < letters.size(); ++i) {
        // Qt takes a single "&" in a button's text as the mark of a shortcut letter, so the face
        // needs "&&" to show one. The click handler captures the plain letter, so only one "&"
        // reaches the caption.
        auto *b = new QPushButton(QString(letters.mid(i, 1)).replace(QLatin1Char('&'), QStringLiteral("&&")), m_renameBar);
        b->setObjectName(QStringLiteral("btnacento_%1").arg(i));
        b->setProperty("quorbitStyle", QStringLiteral("QuorbitKey1"));
        b->setMinimumSize(48, 48);
        // Without focus of its own, the key leaves the focus and the cursor in the caption field
        // while it is tapped.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, c = letters.mid(i, 1)] { typeKey(c); });
        // Four keys to a row: the "&" at index 13 goes to row 13 / 4 = 3, column 13 % 4 = 1.
        accents->addWidget(b, i / 4, i % 4);
    }
    keys->addLayout(accents);
    rv->addLayout(keys);
    m_renameBar->hide();
    root->addWidget(m_renameBar);

    // Undo, restore, what is going on, back and save.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    m_undo = ui::key(this, QStringLiteral("btnDesfazerCardapio"), QStringLiteral("Desfazer"), kActionKey);
    auto *restore = ui::key(this, QStringLiteral("btnRestaurarCardapio"), QStringLiteral("Restaurar padrão"),
                            kActionKey);
    m_statusLabel = makeLabel(this, QStringLiteral("lblCardapioAviso"), 13);
    // The width hint is ignored, so a long warning wraps in the room between the keys instead of
    // pushing the row wider.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    // As in every form: the way back on the left in the light style, the
    // confirming key on the right in the accent style.
    auto *back = ui::key(this, QStringLiteral("btnVoltarCardapio"), QStringLiteral("Voltar"),
                         ui::pageKey(14, QStringLiteral("Quorbit_Btn_Light1"), QSize(48, 52)));
    m_save = ui::key(this, QStringLiteral("btnSalvarCardapio"), QStringLiteral("Salvar"), kActionKey);
    for (QPushButton *b : {m_undo, restore, back, m_save}) {
        b->setFixedWidth(190);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    bottom->addWidget(m_undo);
    bottom->addWidget(restore);
    bottom->addWidget(m_statusLabel, 1);
    bottom->addWidget(back);
    bottom->addWidget(m_save);
    root->addLayout(bottom);

    // Connects a key so that its work runs inside m_context.guarded(). The function is captured by
    // value, since the reference ends with the call to act while the connection lives on.
    auto act = [this](QPushButton *b, const std::function<void()> &fn) {
        connect(b, &QPushButton::clicked, this, [this, fn] { m_context.guarded(fn); });
    };
    act(m_rename, [this] { beginRename(Renaming::Button); });
    act(m_renameGroup, [this] { beginRename(Renaming::Group); });
    act(m_hide, [this] {
        // The new state is the opposite of the one in the menu, so the same key hides and shows;
        // refresh() then changes its text between "Ocultar" and "Mostrar".
        if (const MenuButton *b = m_editor.menu().find(m_code))
            m_editor.setHidden(m_code, !b->hidden);
        refresh();
    });
    // No limit is tested in the two moving handlers: refresh() enables this key only when the
    // button is not first in its group, and the other only when it is not last.
    act(m_up, [this] {
        m_editor.moveButton(m_code, -1);
        refresh();
    });
    act(m_down, [this] {
        m_editor.moveButton(m_code, 1);
        refresh();
    });
    act(m_remove, [this] {
        // Read before the removal, because currentGroup() finds the group through the chosen
        // button, which is about to go.
        const int g = currentGroup();
        m_editor.removeButton(m_code);
        m_code.clear();
        // Keeps the view on the same group, or on the last one if fewer remain: g = 2 with two
        // groups left gives 1, and no groups at all gives -1.
        m_group = std::min(g, int(m_editor.menu().groups.size()) - 1);
        refresh();
    });
    act(m_groupLeft, [this] {
        // m_group follows only when the move took place. It matters when no button is chosen; with
        // one chosen, currentGroup() finds the moved group through the button.
        const int g = currentGroup();
        if (m_editor.moveGroup(g, -1))
            m_group = g - 1;
        refresh();
    });
    act(m_groupRight, [this] {
        const int g = currentGroup();
        if (m_editor.moveGroup(g, 1))
            m_group = g + 1;
        refresh();
    });
    act(m_toGroup, [this] { showGroupChoice(); });
    act(add, [this] { showCandidates(); });
    act(cancelGroups, [this] { m_side->setCurrentIndex(0); });
    act(cancelAdd, [this] { m_side->setCurrentIndex(0); });
    act(ok, [this] { finishRename(); });
    act(cancel, [this] { cancelRename(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { m_context.guarded([this] { finishRename(); }); });
    // Brings typing on a physical keyboard into the preview at once. setText() does not emit
    // textEdited, so beginRename() has to refresh by itself.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { refresh(); });
    connect(keyboard, &ui::LetterKeyboard::keyClicked, this, [this](const QString &c) { typeKey(c); });
    connect(keyboard, &ui::LetterKeyboard::delClicked, this, [this] {
        m_edit->backspace();
        refresh();
    });
    connect(keyboard, &ui::LetterKeyboard::clearClicked, this, [this] {
        m_edit->clear();
        refresh();
    });
    // The action runs only after a yes, and it sets the state before confirmThen() refreshes, so
    // the new menu and the cleared message appear together.
    act(m_undo, [this] {
        confirmThen(QStringLiteral("Desfazer as alterações e voltar ao cardápio de quando esta tela foi aberta?"),
                    [this] {
                        m_editor.undo();
                        m_status.clear();
                    });
    });
    act(restore, [this] {
        confirmThen(QStringLiteral("Trocar este cardápio pelo cardápio padrão do sistema? "
                                   "A tela principal só muda ao salvar."),
                    [this] {
                        // Replaces only the menu in the editor. The buttons of the default menu
                        // that could not be taken over are then named in the status line, or the
                        // line is cleared when there are none.
                        m_editor.restoreDefault();
                        m_status = m_editor.leftOut().isEmpty()
                            ? QString()
                            : QStringLiteral("Ficaram de fora botões do cardápio padrão sem produto no cadastro: %1.")
                                  .arg(m_editor.leftOut().join(QStringLiteral(", ")));
                    });
    });
    act(m_save, [this] { save(); });
    act(back, [this] { leave(); });
}

// Hides the minimum that the layout would report, so this page, with its keyboard and fixed-width
// columns, cannot force its container to grow.
QSize MenuEditorPage::minimumSizeHint() const
{
    return QSize(0, 0);
}

// Prepares the page for a new visit and returns whether it may be shown. When authorization is
// refused it returns false before anything is loaded or reset, so the caller must not show the
// page.
bool MenuEditorPage::open()
{
    if (!m_till.authorizeMenuEditor())
        return false;
    m_editor.open();
    // Created on the first successful opening, because its measures depend on the theme in use;
    // later openings use the same view.
    if (!m_view) {
        const bool full = IsLunabela(m_context.TemaAtual());
        m_view = new MenuView(full ? MenuView::fullMetrics() : MenuView::compactMetrics(),
                              QStringLiteral("sbCardapioEditor"), QStringLiteral("pCardapioEditor"), this);
        m_view->setAnimationsEnabled(false);
        connect(m_view, &MenuView::buttonClicked, this, [this](const QString &code) {
            // Taps on the preview are ignored while a caption is typed: choosing another button
            // would change m_code, and finishRename() would give the typed text to that button.
            if (m_renaming == Renaming::None)
                select(code);
        });
        m_previewBox->addWidget(m_view, 1);
    }
    // Clears what an earlier visit left behind. The first group becomes current with no button
    // chosen; -1 stands for a menu without groups.
    m_code.clear();
    m_group = m_editor.menu().groups.isEmpty() ? -1 : 0;
    m_renaming = Renaming::None;
    m_renameBar->hide();
    m_side->setCurrentIndex(0);
    m_status = m_editor.leftOut().isEmpty()
        ? QString()
        : QStringLiteral("Ficaram de fora botões do cardápio padrão sem produto no cadastro: %1.")
              .arg(m_editor.leftOut().join(QStringLiteral(", ")));
    refresh();
    return true;
}

void MenuEditorPage::hideEvent(QHideEvent *event)
{
    // The keys of the preview carry the codes as names, as the main page's do:
    // only one of them stands while the editor is closed.
    if (m_view)
        m_view->clear();
    // The view object itself stays; the refresh() at the end of open() fills it again.
    QWidget::hideEvent(event);
}

// The group of the chosen button comes first and m_group is the fallback: with a button of group 2
// chosen the result is 2 even if m_group is 0. It can be -1 when the menu has no groups, so test
// it before using it as an index.
int MenuEditorPage::currentGroup() const
{
    const int g = m_editor.groupOf(m_code);
    return g >= 0 ? g : m_group;
}

void MenuEditorPage::select(const QString &code)
{
    m_code = code;
    // Remembered as well, so the same group stays current if the button is later dropped from the
    // selection, as confirmThen() may do.
    m_group = m_editor.groupOf(code);
    // Also closes the list of groups or products from which the button was picked.
    m_side->setCurrentIndex(0);
    refresh();
    // The chosen key is brought into sight (a key just moved to a group off
    // the screen, or just added at the end of one), once the preview is laid out.
    QTimer::singleShot(0, this, [this, code] {
        // The timer fires after control returns to the event loop, when another button may have
        // been chosen; an outdated request must not scroll the preview away from it.
        if (code != m_code || !m_view)
            return;
        // Preview keys have the button's code as object name. From the key upwards, each scroll
        // area below the view is moved first, then the view's own, with a margin of 8 pixels;
        // scrolling only one could leave the key hidden by another.
        auto *key = m_view->findChild<QPushButton *>(code);
        for (QWidget *w = key ? key->parentWidget() : nullptr; w && w != m_view; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(key, 8, 8);
        if (key)
            m_view->scrollArea()->ensureWidgetVisible(key, 8, 8);
    });
}

// Draws the whole page from the editor and the members m_code, m_group, m_renaming and m_status.
// Call it after any change to them; it changes no menu data, so an extra call costs only time.
void MenuEditorPage::refresh()
{
    if (!m_view)
        return;
    const Menu &menu = m_editor.menu();
    // The menu may have lost groups since the last call, for example by an undo. With 3 groups
    // left, an m_group of 4 becomes 2; with none it becomes -1.
    if (m_group >= menu.groups.size())
        m_group = int(menu.groups.size()) - 1;
    const int g = currentGroup();
    // Points into the editor's menu, so it is good only while that menu is not changed, which
    // holds throughout this method.
    const MenuButton *chosen = menu.find(m_code);

    // The preview: every button shown, the hidden ones dimmed; while a
    // caption is typed, it stands on its key as it will on the main page.
    Menu shown = menu;
    // Only the copy is altered. The flags and unfinished captions set here never reach m_editor,
    // so cancelling a rename has nothing to restore.
    for (MenuGroup &group : shown.groups)
        for (MenuButton &b : group.buttons) {
            b.hidden = false;
            if (m_renaming == Renaming::Button && b.code == m_code)
                b.caption = m_edit->text();
        }
    if (m_renaming == Renaming::Group && g >= 0)
        shown.groups[g].heading = m_edit->text();
    m_view->setMenu(shown);
    // A theme whose lightColor is 0 gets the fixed accent colour instead.
    const QString accent = ui::cssColor(m_context.TemaAtual().lightColor ? ui::toQColor(m_context.TemaAtual().lightColor) : QColor(0xE3, 0x21, 0x55));
    // Walks the editor's menu and not the copy, because the copy has just lost its hidden flags.
    for (const MenuGroup &group : menu.groups)
        for (const MenuButton &b : group.buttons) {
            auto *key = m_view->findChild<QPushButton *>(b.code);
            if (!key)
                continue;
            QString css;
            const bool missing = m_editor.isMissing(b.code);
            // A missing product takes precedence over a hidden button, so one that is both gets
            // the red look.
            if (missing)
                css += QStringLiteral("color: #F08A8A; border: 2px dashed #E05A5A;");
            else if (b.hidden)
                css += QStringLiteral("color: #8A8A90; border: 2px dashed #8A8A90;");
            // Added last, so its border replaces the dashed one while the text colour stays: a
            // hidden button that is chosen shows grey text in a solid accent frame.
            if (b.code == m_code)
                css += QStringLiteral("border: 4px solid %1;").arg(accent);
            key->setProperty("cardapioOculto", b.hidden);
            key->setProperty("cardapioSemProduto", missing);
            // Setting a style sheet makes Qt work out the widget's style again, so keys whose look
            // has not changed are skipped; refresh() runs on each typed letter.
            if (key->styleSheet() != css)
                key->setStyleSheet(css.isEmpty() ? QString() : QStringLiteral("QPushButton { %1 }").arg(css));
        }

    if (chosen) {
        // All four texts go in through one arg() call, so a caption that itself contains something
        // like "%2" is not filled in by a later one.
        m_buttonLabel->setText(QStringLiteral("Botão: %1 (%2)%3%4")
                                   .arg(chosen->caption, chosen->code,
                                        chosen->hidden ? QStringLiteral(" · oculto") : QString(),
                                        m_editor.isMissing(chosen->code) ? QStringLiteral(" · sem produto no cadastro")
                                                                         : QString()));
    } else {
        m_buttonLabel->setText(QStringLiteral("Toque um botão do cardápio para alterá-lo."));
    }
    m_groupLabel->setText(g >= 0 ? QStringLiteral("Grupo: %1 (%2 de %3)")
                                       .arg(menu.groups[g].heading)
                                       .arg(g + 1)
                                       .arg(menu.groups.size())
                                 : QString());
    const bool idle = m_renaming == Renaming::None;
    // Position in the group, used for the moving keys: in a group of 3, position 0 gives Up off
    // and Down on (0 + 1 < 3), position 2 gives Up on and Down off (3 < 3 fails). Where the group
    // is indexed below, the test of chosen comes first, because g can be -1 without a chosen
    // button.
    const int at = chosen ? int(menu.groups[g].buttons.indexOf(*chosen)) : -1;
    m_rename->setEnabled(idle && chosen);
    m_hide->setEnabled(idle && chosen);
    m_hide->setText(chosen && chosen->hidden ? QStringLiteral("Mostrar") : QStringLiteral("Ocultar"));
    m_up->setEnabled(idle && chosen && at > 0);
    m_down->setEnabled(idle && chosen && at + 1 < menu.groups[g].buttons.size());
    m_toGroup->setEnabled(idle && chosen && menu.groups.size() > 1);
    m_remove->setEnabled(idle && chosen);
    m_renameGroup->setEnabled(idle && g >= 0);
    m_groupLeft->setEnabled(idle && g > 0);
    m_groupRight->setEnabled(idle && g >= 0 && g + 1 < menu.groups.size());
    m_side->setVisible(idle);  // the keyboard takes the room
    m_undo->setEnabled(idle && m_editor.changed());
    m_save->setEnabled(idle);
    QStringList status;
    if (!m_status.isEmpty()) {
        status << m_status;
    } else {
        // The buttons the main page leaves out, for as long as they are here.
        const QStringList missing = m_editor.missing();
        if (!missing.isEmpty())
            status << QStringLiteral("Sem produto no cadastro, fora da tela principal: %1. Remova-os, ou mantenha-os "
                                     "para quando o produto voltar.")
                          .arg(missing.join(QStringLiteral(", ")));
        if (m_editor.changed())
            status << QStringLiteral("Alterações não salvas: a tela principal muda ao salvar.");
    }
    m_statusLabel->setText(status.join(QLatin1Char(' ')));
}

void MenuEditorPage::beginRename(Renaming what)
{
    const int g = currentGroup();
    const MenuButton *b = m_editor.menu().find(m_code);
    // Renaming a button needs a chosen one, and both kinds need a current group; otherwise nothing
    // starts. The lines below rely on this when they use b and index the groups with g.
    if ((what == Renaming::Button && !b) || g < 0)
        return;
    m_renaming = what;
    m_renameTitle->setText(what == Renaming::Button ? QStringLiteral("Legenda:") : QStringLiteral("Grupo:"));
    // Starts from the present text, so the operator can mend it. It must be set before refresh(),
    // which from now on copies the field's text onto the preview.
    m_edit->setText(what == Renaming::Button ? b->caption : m_editor.menu().groups[g].heading);
    m_caps->setChecked(false);
    m_renameBar->show();
    m_edit->setFocus();
    refresh();
}

// Used by the letter keyboard and the accent keys. With "Maiúsculas" off, "U", "V", "A" typed into
// an empty field give "Uva"; with it on they give "UVA". The test is for an empty field, not for
// the cursor position, so a letter put before existing text is small too.
void MenuEditorPage::typeKey(const QString &caption)
{
    QString c = caption;
    // Small letters but at the start, unless "Maiúsculas" is on.
    if (!m_caps->isChecked() && !m_edit->text().isEmpty())
        c = c.toLower();
    else if (m_caps->isChecked() || m_edit->text().isEmpty())
        c = c.toUpper();
    // Goes in at the cursor and replaces any selected text.
    m_edit->insert(c);
    refresh();
}

void MenuEditorPage::finishRename()
{
    const QString text = m_edit->text();
    // The editor answers with the reason for a refusal, and an empty string means the caption was
    // accepted. After a refusal the mode and the bar stay as they are, so the operator can correct
    // the text and confirm again.
    const QString why = m_renaming == Renaming::Button ? m_editor.renameButton(m_code, text)
                                                       : m_editor.renameGroup(currentGroup(), text);
    if (!why.isEmpty()) {
        m_context.op().notice(why);  // the caption stays to be mended
        return;
    }
    m_renaming = Renaming::None;
    m_renameBar->hide();
    refresh();
}

// Nothing needs to be put back in the editor: the typed text was only in the field and in the
// preview's copy, which refresh() draws anew from the menu.
void MenuEditorPage::cancelRename()
{
    m_renaming = Renaming::None;
    m_renameBar->hide();
    refresh();
}

// Builds the list anew each time, with one key for each group except the current one. The keys
// hold group indexes, which stay right while the list is up because a move, an undo or a restore
// returns to page 0 and a new list is made next time.
void MenuEditorPage::showGroupChoice()
{
    clearList(m_groupList);
    const int from = currentGroup();
    const Menu &menu = m_editor.menu();
    for (int i = 0; i < menu.groups.size(); ++i) {
        if (i == from)
            continue;
        auto *b = ui::key(m_groupList, QStringLiteral("btnParaGrupo_%1").arg(i), menu.groups[i].heading, kActionKey);
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_context.guarded([this, i] {
                const QString code = m_code;
                m_editor.moveButtonToGroup(code, i);
                // Makes the target group current, returns to the action keys and scrolls the
                // preview to the button's new place.
                select(code);
            });
        });
        m_groupList->layout()->addWidget(b);
    }
    // addStretch() belongs to QBoxLayout, not QLayout; the cast holds because scrollingList always
    // installs a QVBoxLayout. The stretch keeps a short list at the top and is removed by the next
    // clearList().
    static_cast<QVBoxLayout *>(m_groupList->layout())->addStretch(1);
    m_side->setCurrentIndex(1);
}

void MenuEditorPage::showCandidates()
{
    clearList(m_addList);
    const Menu &menu = m_editor.menu();
    // The target is fixed when the list is built, matching the title above it. A menu without
    // groups gives -1, which is passed on to addButton(); if groups exist but none is current, the
    // first one is used.
    const int g = menu.groups.isEmpty() ? -1 : std::max(0, currentGroup());
    m_addTitle->setText(g >= 0 ? QStringLiteral("Adicionar ao grupo %1:").arg(menu.groups[g].heading)
                               : QStringLiteral("Adicionar:"));
    const QList<MenuEditor::Candidate> all = m_editor.candidates();
    for (const MenuEditor::Candidate &c : all) {
        auto *b = ui::key(m_addList, QStringLiteral("btnAdicionar_") + c.code, c.code + QStringLiteral(" · ") + c.caption + QLatin1Char('\n') + c.description,
                          ui::pageKey(11, QStringLiteral("QuorbitButton1"), QSize(48, 52)));
        b->setMinimumHeight(58);
        connect(b, &QPushButton::clicked, this, [this, code = c.code, g] {
            m_context.guarded([this, code, g] {
                // As with renaming, a non-empty answer is the reason for a refusal. The list then
                // stays open for another choice; on success select() closes it and shows the new
                // button.
                const QString why = m_editor.addButton(code, g);
                if (!why.isEmpty()) {
                    m_context.op().notice(why);
                    return;
                }
                select(code);
            });
        });
        m_addList->layout()->addWidget(b);
    }
    if (all.isEmpty()) {
        auto *none = makeLabel(m_addList, QStringLiteral("lblCardapioNadaAdicionar"), 13);
        none->setText(QStringLiteral("Todos os produtos do cadastro já estão no cardápio."));
        m_addList->layout()->addWidget(none);
    }
    static_cast<QVBoxLayout *>(m_addList->layout())->addStretch(1);
    m_side->setCurrentIndex(2);
}

// Asks first and does nothing unless the answer is yes. The action may replace the whole menu, so
// a chosen code that no longer exists is dropped, and the side returns to the action keys because
// the other lists were built from the earlier menu.
void MenuEditorPage::confirmThen(const QString &question, const std::function<void()> &action)
{
    if (m_context.op().confirm(question) != mrYes)
        return;
    action();
    if (!m_editor.menu().find(m_code))
        m_code.clear();
    m_side->setCurrentIndex(0);
    refresh();
}

// Writes the menu after a confirmation. If writing fails, the reason is shown and the method
// returns with the edits still in the editor, so saving can be tried again.
void MenuEditorPage::save()
{
    if (m_context.op().confirm(QStringLiteral("Salvar o cardápio? A tela principal passa a mostrar o cardápio como está aqui."))
        != mrYes)
        return;
    QString error;
    if (!m_editor.save(&error)) {
        m_context.op().notice(QStringLiteral("O cardápio não foi salvo: %1 O arquivo Cardapio.txt e a tela principal "
                                   "continuam como estavam.")
                        .arg(sentence(error)));
        return;
    }
    // Reached only after a successful write, so a failed save leaves no record of a change.
    recordMenuChange(m_context, m_journal);
    m_status = QStringLiteral("Cardápio salvo.");
    refresh();
}

void MenuEditorPage::leave()
{
    // An unfinished caption is dropped first; the question below then concerns only changes
    // already accepted by the editor. A no keeps the operator on the page.
    if (m_renaming != Renaming::None)
        cancelRename();
    if (m_editor.changed()
        && m_context.op().confirm(QStringLiteral("Sair sem salvar? As alterações do cardápio serão perdidas.")) != mrYes)
        return;
    Q_EMIT backRequested();
}

// The page is built by the factory given here, which holds the terminal by reference, so the
// terminal must outlive the registered pages. The first name is the same one the constructor sets
// as the page's object name; keep the two alike.
void registerMenuPages(ui::SidePages &pages, Terminal &terminal)
{
    // The page asks for the supervisor's password itself (open).
    pages.add({QStringLiteral("tabEditarCardapio"), QStringLiteral("btnEditarCardapio"), QString::fromUtf8("Editar Cardápio"),
               [&terminal] { return new MenuEditorPage(terminal, terminal.till(), terminal.journal()); }, {}});
}

}  // namespace quorbit
