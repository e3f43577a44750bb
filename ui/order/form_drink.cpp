// The drink, waffle and coffee option forms.
#include "ui/kit/dialogbase.h"
#include "ui/order/forms.h"
#include "ui/kit/formviews.h"
#include "ui/kit/style.h"

#include "core/context.h"
#include "order/drinkform.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHash>
#include <memory>
#include <tuple>

namespace quorbit::ui {

namespace {

// The label becomes a child of parent but has no place yet: the caller still has to add it to a
// layout.
QLabel *sectionHeading(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setFont(antipasto(16));
    l->setProperty("quorbitStyle", QStringLiteral("Heading"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A small picture drawn from an emoji, shown beside a caption.
QIcon emojiIcon(const QString &emoji)
{
    return QIcon(glyphPicture(emoji, 28));
}

// One choice key of a form. Nothing is connected here: createDrinkForm later finds the keys by
// name and wires them to the logic. min is a lower bound, so a long caption may still widen the
// key, and an empty picture leaves it without an icon.
QPushButton *option(QWidget *parent, const QString &name, const QString &caption, QSize min = QSize(150, 60),
                    const QString &picture = {})
{
    auto *b = ui::key(parent, name, caption, {.style = QStringLiteral("QuorbitOption")});
    b->setProperty("quorbitOneLine", true);
    if (!picture.isEmpty()) {
        b->setIcon(emojiIcon(picture));
        b->setIconSize(QSize(24, 24));
    }
    b->setFont(antipasto(16));
    b->setMinimumSize(min);
    // A key that takes no focus leaves the keyboard focus where it was when it is tapped.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A frame that groups a heading with its rows, so that a whole group can be shown, hidden or moved
// as one widget. Its layout must stay a QVBoxLayout: createDrinkForm casts it back without a check
// to add rows.
QFrame *section(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    auto *v = new QVBoxLayout(f);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(8);
    return f;
}

// Starts a row with a stretch. The caller adds its keys and then a second stretch; the two equal
// stretches share the spare width and so centre the keys. Without the closing one the keys would
// sit at the right. The row has no parent, so the caller must also hand it to a widget or another
// layout.
QHBoxLayout *centredRow()
{
    auto *h = new QHBoxLayout;
    h->setSpacing(12);
    h->addStretch(1);
    return h;
}

// The product grid of the waffle and coffee forms: a tap adds the line and closes.
int execProductForm(QWidget *parent, Context &t, const QString &formName, const QString &headingText,
                    const QStringList &codes, const std::function<QString(const QString &)> &caption,
                    const std::function<bool(const QString &)> &add)
{
    // The dialog lives on the stack until execFaded returns, and its keys go with it, so the click
    // handlers may hold d and t by reference.
    ThemedDialog d(parent, t.TemaAtual(), formName, QString::fromUtf8("Configuração de Pedido"));
    d.setMinimumWidth(820);
    d.body()->addWidget(sectionHeading(&d, headingText));
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    int i = 0;
    for (const QString &code : codes) {
        auto *b = ui::key(&d, code, caption(code), {.style = QStringLiteral("QuorbitProduct")});
        b->setFont(antipasto(15));
        b->setMinimumSize(180, 72);
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QPushButton::clicked, &d, [&d, &t, add, code] {
            // The form closes once the line was added; after an error it stays.
            bool added = false;
            // The answer leaves the guarded call through added. It starts as false, so an add that
            // throws counts as not added.
            t.guarded([&] { added = add(code); });
            if (added)
                d.done(mrOk);
        });
        // Four keys to a row: the sixth product has i = 5 and goes to row 1, column 1.
        grid->addWidget(b, i / 4, i % 4);
        ++i;
    }
    d.body()->addLayout(grid);
    auto *cancel = ui::key(&d, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"),
                           {.style = QLatin1String(kCancelStyle)});
    cancel->setFont(antipasto(16));
    cancel->setMinimumSize(200, 60);
    QObject::connect(cancel, &QPushButton::clicked, &d, [&d] { d.done(mrCancel); });
    d.body()->addSpacing(6);
    d.body()->addWidget(cancel, 0, Qt::AlignLeft);  // cancel at the left, as in every form
    d.adjustSize();
    return d.execFaded();
}

}  // namespace

// Builds the drink form over its logic; exposed for the screenshot tool through execDrinkForm.
// A selected choice is drawn in the accent fill, an unselected one in the
// surface colour with its caption as legible as the selected one: a faded
// key would read as disabled.
static void refreshDrink(QDialog &form, DrinkForm &d)
{
    // Every choice is read again after a tap, not just the tapped one, because choosing one may
    // clear another in the logic. A choice without a key in the form is passed over. setChecked
    // does not emit clicked, so this cannot call the click handler again.
    for (int i = 0; i < DrinkForm::kChoices; ++i)
        if (auto *b = form.findChild<QPushButton *>(DrinkForm::buttonOf(DrinkChoice(i))))
            b->setChecked(d.isSelected(DrinkChoice(i)));
}

// Builds every section whatever the product, then hides those the layout does not want; hidden
// sections take no room, and their keys can still be found by name. The handlers keep references
// to t and d, so both must outlive the form. The caller owns the returned form, which is always a
// ThemedDialog, and execDrinkForm relies on that.
QDialog *createDrinkForm(QWidget *parent, Context &t, DrinkForm &d)
{
    auto *form = new ThemedDialog(parent, t.TemaAtual(), QStringLiteral("TfrmQuorbitMensagemBatido"),
                                  d.title().isEmpty() ? QString::fromUtf8("Configuração de Pedido") : d.title());
    form->setFixedWidth(760);
    const DrinkFormLayout &lay = d.layout();
    QVBoxLayout *body = form->body();

    auto *lblMensagem = sectionHeading(form, QStringLiteral("Escolha o Tamanho"));
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    body->addWidget(lblMensagem);
    auto *sizes = new QWidget(form);
    sizes->setObjectName(QStringLiteral("pTamanhos"));
    auto *sh = centredRow();
    sizes->setLayout(sh);
    // The first text of each pair is the key's object name, the second its caption. The names must
    // agree with DrinkForm::buttonOf, or the key is never wired.
    for (const auto &[name, caption] : {std::pair{"CMedio", "M"}, std::pair{"CGrande", "G"}}) {
        auto *b = option(sizes, QLatin1String(name), QLatin1String(caption), QSize(80, 80));
        b->setProperty("quorbitStyle", QStringLiteral("QuorbitCircle"));
        b->setFixedSize(80, 80);
        b->setFont(antipasto(26));
        sh->addWidget(b);
    }
    sh->addStretch(1);
    body->addWidget(sizes);
    // The size heading and its keys stand directly in the body without a section around them, so
    // both have to be shown or hidden.
    lblMensagem->setVisible(lay.sizeVisible);
    sizes->setVisible(lay.sizeVisible);

    auto *kind = section(form, QStringLiteral("RPrincipal_tipo"));
    kind->layout()->addWidget(sectionHeading(kind, QStringLiteral("Escolha a Base")));
    auto *baseRow = centredRow();
    // The captions go through fromUtf8 because of accents: "Água" read as Latin-1 would show two
    // wrong characters in place of the first letter. The names are plain ASCII.
    for (const auto &[name, caption, picture] : {std::tuple{"rLeite", "Leite", "🥛"}, std::tuple{"rAgua", "Água", "💧"},
                                                 std::tuple{"rLaranja", "Laranja", "🍊"}})
        baseRow->addWidget(option(kind, QLatin1String(name), QString::fromUtf8(caption), QSize(150, 60),
                                  QString::fromUtf8(picture)));
    baseRow->addStretch(1);
    // addLayout belongs to the box layout, not to QLayout, hence the cast. It holds because
    // section() installs a QVBoxLayout.
    static_cast<QVBoxLayout *>(kind->layout())->addLayout(baseRow);
    kind->layout()->addWidget(sectionHeading(kind, QStringLiteral("Escolha o Complemento")));
    auto *compRow = centredRow();
    // An empty third text means no picture, as for "Yogurte" and "Nenhum".
    for (const auto &[name, caption, picture] : {std::tuple{"rSorvete", "Sorvete", "🍨"},
                                                 std::tuple{"rYogurte", "Yogurte", ""}, std::tuple{"rNenhum", "Nenhum", ""}})
        compRow->addWidget(option(kind, QLatin1String(name), QString::fromUtf8(caption), QSize(150, 60),
                                  QString::fromUtf8(picture)));
    compRow->addStretch(1);
    static_cast<QVBoxLayout *>(kind->layout())->addLayout(compRow);
    body->addWidget(kind);
    kind->setVisible(lay.baseVisible);

    auto *milk = section(form, QStringLiteral("RPrincipal_milkshake"));
    milk->layout()->addWidget(sectionHeading(milk, QStringLiteral("MilkShake")));
    auto *milkRow = centredRow();
    milkRow->addWidget(option(milk, QStringLiteral("rBaunilha"), QStringLiteral("Baunilha")));
    milkRow->addWidget(option(milk, QStringLiteral("rCanela"), QStringLiteral("Canela")));
    milkRow->addStretch(1);
    static_cast<QVBoxLayout *>(milk->layout())->addLayout(milkRow);
    body->addWidget(milk);
    milk->setVisible(lay.milkshakeVisible);

    auto *mel = section(form, QStringLiteral("RPrincipal_Mel"));
    mel->layout()->addWidget(sectionHeading(mel, QStringLiteral("Com ou sem Mel")));
    auto *melRow = centredRow();
    melRow->addWidget(option(mel, QStringLiteral("rMel"), QStringLiteral("Mel"), QSize(150, 60), QString::fromUtf8("🍯")));
    melRow->addStretch(1);
    static_cast<QVBoxLayout *>(mel->layout())->addLayout(melRow);
    // The honey section is not in the body yet: its place beside the sweetening section is settled
    // below, once both are built.
    mel->setVisible(lay.honeyVisible);

    auto *tipo2 = section(form, QStringLiteral("RPrincipal_tipo2"));
    tipo2->layout()->addWidget(sectionHeading(tipo2, QStringLiteral("Forma de adoçar")));
    auto *sweetRow = centredRow();
    for (const auto &[name, caption] : {std::pair{"rAcucar", "Açúcar"}, std::pair{"rAdocante", "Adoçante"},
                                        std::pair{"rSemAcucar", "Sem Açúcar"}})
        sweetRow->addWidget(option(tipo2, QLatin1String(name), QString::fromUtf8(caption), QSize(140, 60)));
    sweetRow->addSpacing(10);
    sweetRow->addWidget(option(tipo2, QStringLiteral("rMaisAcucar"), QStringLiteral("+"), QSize(60, 60)));
    sweetRow->addWidget(option(tipo2, QStringLiteral("rMenosAcucar"), QStringLiteral("-"), QSize(60, 60)));
    sweetRow->addStretch(1);
    static_cast<QVBoxLayout *>(tipo2->layout())->addLayout(sweetRow);
    tipo2->setVisible(lay.sweetVisible);

    // With honeyInBasePlace the honey section follows directly on the sections above and
    // sweetening comes after it; otherwise sweetening comes first. Each is added once, in
    // whichever order applies.
    if (lay.honeyInBasePlace) {
        body->addWidget(mel);
        body->addWidget(tipo2);
    } else {
        body->addWidget(tipo2);
        body->addWidget(mel);
    }

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    auto *prova = option(form, QStringLiteral("rProva"), QStringLiteral("Prova"), QSize(120, 60));
    auto *cancel = ui::key(form, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"),
                           {.style = QLatin1String(kCancelStyle)});
    auto *confirm = ui::key(form, QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"),
                            {.style = QLatin1String(kConfirmStyle)});
    for (QPushButton *b : {cancel, confirm}) {
        b->setFont(antipasto(17));
        b->setMinimumSize(180, 64);
        b->setFocusPolicy(Qt::NoFocus);
    }
    bottom->addWidget(prova);
    bottom->addStretch(1);
    bottom->addSpacing(16);
    bottom->addWidget(cancel);
    bottom->addSpacing(4);
    bottom->addWidget(confirm);
    // Takes up the spare height when the form is made taller than its content, which keeps the
    // bottom keys at the lower edge.
    body->addStretch(1);
    body->addLayout(bottom);

    // Wires the choices by name. A choice whose key does not exist is skipped, so the logic may
    // know more choices than the form draws.
    for (int i = 0; i < DrinkForm::kChoices; ++i) {
        const auto choice = DrinkChoice(i);
        auto *b = form->findChild<QPushButton *>(DrinkForm::buttonOf(choice));
        if (!b)
            continue;
        b->setCheckable(true);
        QObject::connect(b, &QPushButton::clicked, form, [form, &d, &t, choice] {
            t.guarded([&] { d.choose(choice); });
            // Qt has already toggled the checkable key when clicked arrives. Redrawing from the
            // logic puts that right: a tap on a selected key that the logic keeps selected would
            // otherwise leave it looking unselected. It also runs when choose failed inside
            // guarded.
            refreshDrink(*form, d);
        });
    }
    // Closing only reports how the form ended. The choices were written to d at each tap, so
    // cancelling here does not take them back.
    QObject::connect(confirm, &QPushButton::clicked, form, [form] { form->done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, form, [form] { form->done(mrCancel); });

    // onShow comes before the first refresh, so a selection it makes is already drawn when the
    // form appears.
    d.onShow();
    refreshDrink(*form, d);
    form->adjustSize();
    // The layout's height is capped at 720, but the content has the last word. With a layout
    // height of 900 and content of 600 the form is 720 high; with 500 and 560 it is 560.
    form->setFixedHeight(qMax(form->sizeHint().height(), qMin(lay.height, 720)));
    return form;
}

int execDrinkForm(QWidget *parent, Context &t, DrinkForm &d)
{
    // The pointer deletes the form on return, even though it has a parent that would otherwise
    // keep it until its own end.
    std::unique_ptr<QDialog> form(createDrinkForm(parent, t, d));
    const int r = static_cast<ThemedDialog *>(form.get())->execFaded();
    // Whatever ends the form other than confirming counts as a cancel. The result is left in d as
    // well as returned, so the logic's owner can read it there.
    d.Resultado.result = r == mrOk ? mrOk : mrCancel;
    return d.Resultado.result;
}

int execWaffleForm(QWidget *parent, Context &t, WaffleForm &d)
{
    // AdicionarWaffle returns nothing; fechado, read straight after it, says whether the form may
    // close. While it is false the form stays open for another tap.
    return execProductForm(parent, t, QStringLiteral("TfrmQuorbitMensagemWaffle"), QStringLiteral("Escolha o Recheio"),
                           WaffleForm::buttons(), [&d](const QString &c) { return d.caption(c); },
                           [&d](const QString &c) {
                               d.AdicionarWaffle(c);
                               return d.fechado;
                           });
}

int execCoffeeForm(QWidget *parent, Context &t, CoffeeForm &d)
{
    // Works as the waffle form does: the tap goes to the logic, and its fechado flag decides
    // whether the form closes.
    return execProductForm(parent, t, QStringLiteral("TfrmQuorbitMensagemCoffee"), QString::fromUtf8("Café"),
                           CoffeeForm::buttons(), [&d](const QString &c) { return d.caption(c); },
                           [&d](const QString &c) {
                               d.AdicionarCoffee(c);
                               return d.fechado;
                           });
}

void registerOrderForms(FormViews &views)
{
    // The logic type is the key of each entry, so each function has to take exactly that type as
    // its last argument.
    views.add<DrinkForm>(execDrinkForm);
    views.add<WaffleForm>(execWaffleForm);
    views.add<CoffeeForm>(execCoffeeForm);
}

}  // namespace quorbit::ui
