// The till's forms: supervisor password, receipt cancellation, cash
// withdrawal and supply, stock movements.
#include "core/context.h"
#include "till/cashops.h"
#include "till/stock.h"
#include "till/supervisor.h"
#include "ui/kit/dialogbase.h"
#include "ui/till/forms.h"
#include "ui/kit/formviews.h"
#include "ui/kit/letterkeyboard.h"
#include "ui/kit/style.h"

#include <QDoubleSpinBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quorbit::ui {

namespace {


// Calls a handler on every key release of a widget.
class KeyReleaseFilter : public QObject {
public:
    // The filter is a child of the parent passed in and is deleted with it. Whatever the handler
    // captures by reference must therefore outlive that widget.
    KeyReleaseFilter(QObject *parent, std::function<void(QKeyEvent *)> onRelease)
        : QObject(parent), m_onRelease(std::move(onRelease)) {}
    // Returning false passes the event on, so the watched widget still handles its own keys.
    // QLineEdit inserts a character on the press, so a handler that runs on the release already
    // reads the text with the new character in it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            m_onRelease(static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    std::function<void(QKeyEvent *)> m_onRelease;
};

// Writes back what the form logic holds after an on-screen key. setText emits textChanged but not
// textEdited, and leaves the cursor at the end. Focus returns to the field because the tap may
// have moved it, and no text stays selected, so the next typed character is appended instead of
// replacing the whole text.
void showText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    edit->deselect();
}

}  // namespace

// Input reaches the logic by two paths: keypad keys change d.sSenha through pressKey and the field
// is refreshed from it, while typed keys change the field first and lbl_senhaKeyUp is given its
// text. The return value is the code the dialog was closed with.
int execSupervisorForm(QWidget *parent, Context &t, SupervisorForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("TfrmQuorbitSenhaSup"),
                     QStringLiteral("Insira a Senha de Supervisor"));
    auto *edit = makeEdit(&dlg, QStringLiteral("lbl_senha"), QStringLiteral("-"), 18);
    edit->setEchoMode(QLineEdit::Password);
    // The validator filters typing only: letters are refused and an empty field is accepted. Text
    // written with setText is not filtered, so keypad input appears exactly as d.sSenha holds it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setAlignment(Qt::AlignCenter);
    dlg.body()->addWidget(edit);
    dlg.body()->addLayout(makeKeypad(&dlg, KeypadKeys{},
                                     [&](KeypadKey k) {
                                         t.guarded([&] {
                                             d.pressKey(k);
                                             showText(edit, d.sSenha);
                                         });
                                     }));
    // Both Enter keys count, the main one and the one on the numeric pad. The logic decides
    // whether a release ends the form: releasing a digit passes the text with enter false, and the
    // dialog closes with mrOk only when lbl_senhaKeyUp returns true.
    edit->installEventFilter(new KeyReleaseFilter(edit, [&](QKeyEvent *e) {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (d.lbl_senhaKeyUp(edit->text(), enter))
            dlg.done(mrOk);
    }));
    dlg.setCancelResult(mrNo);
    auto *yes = ui::key(&dlg, QStringLiteral("btnSim"), QStringLiteral("Confirmar"));
    auto *nao = ui::key(&dlg, QStringLiteral("btnNao"), QStringLiteral("Cancelar"));
    QObject::connect(yes, &QPushButton::clicked, &dlg, [&] { dlg.done(mrOk); });
    QObject::connect(nao, &QPushButton::clicked, &dlg, [&] { dlg.done(mrNo); });
    dlg.body()->addLayout(cancelConfirmRow(nao, yes));
    noAutoDefault(dlg);
    edit->setFocus();
    return dlg.execFaded();
}

// The number lives in d.lbl_codigo; the field mirrors it. "Confirmar" may leave the dialog open,
// while the other two keys close it with whatever code their handler in d returns.
int execCancelReceiptForm(QWidget *parent, Context &t, CancelReceiptForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("TfrmQuorbitCancelaCupom"),
                     QStringLiteral("Digite o Numero do Cupom"));
    auto *edit = makeEdit(&dlg, QStringLiteral("lbl_codigo"), QStringLiteral("-"), 18);
    edit->setAlignment(Qt::AlignCenter);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setText(d.lbl_codigo);
    // textEdited reports only changes made by the user. The initial setText and the write-back in
    // showText therefore do not come round to lbl_codigoChange, which would otherwise run a second
    // time for a number the logic already has.
    QObject::connect(edit, &QLineEdit::textEdited, &dlg,
                     [&](const QString &text) { t.guarded([&] { d.lbl_codigoChange(text); }); });
    dlg.body()->addWidget(edit);
    dlg.body()->addLayout(makeKeypad(&dlg, KeypadKeys{},
                                     [&](KeypadKey k) {
                                         t.guarded([&] {
                                             d.pressKey(k);
                                             showText(edit, d.lbl_codigo);
                                         });
                                     }));
    // The object name says btnAbrirGaveta, but the key is the one captioned for cancelling the
    // last receipt, and its click runs btnAbrirGavetaClick.
    auto *lastOne = ui::key(&dlg, QStringLiteral("btnAbrirGaveta"), QStringLiteral("Cancelar ultimo cupom"),
                           {.style = QLatin1String(kDestructiveStyle)});
    auto *yes = ui::key(&dlg, QStringLiteral("btnSim"), QStringLiteral("Confirmar"));
    auto *nao = ui::key(&dlg, QStringLiteral("btnNao"), QStringLiteral("Cancelar"));
    QObject::connect(yes, &QPushButton::clicked, &dlg, [&] {
        t.guarded([&] {
            // A result of 0 means the number was not accepted: the dialog stays open with the
            // field as it was. A non-zero result closes it and becomes the return value of this
            // function.
            if (const int r = d.btnSimClick())
                dlg.done(r);
        });
    });
    QObject::connect(nao, &QPushButton::clicked, &dlg, [&] { dlg.done(d.btnNaoClick()); });
    QObject::connect(lastOne, &QPushButton::clicked, &dlg, [&] { dlg.done(d.btnAbrirGavetaClick()); });
    // Escape or the close request: as "Cancelar", the field is emptied.
    dlg.setCancelAction([&] { dlg.done(d.btnNaoClick()); });
    // The key that cancels a receipt at once stands apart from the keypad and
    // from "Cancelar"/"Confirmar".
    dlg.body()->addSpacing(kDestructiveGap + 8);
    dlg.body()->addWidget(lastOne);
    dlg.body()->addSpacing(kDestructiveGap + 8);
    dlg.body()->addLayout(cancelConfirmRow(nao, yes));
    noAutoDefault(dlg);
    edit->setFocus();
    return dlg.execFaded();
}

// Each edit is written to d at once, so the logic has the current reason and amount when OK is
// pressed. iSangSup holds the selected operation: 0 for "Sangria", 1 for "Suprimento".
int execCashForm(QWidget *parent, Context &t, CashForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("Tfrmquorbit_SangriaSuprimento"),
                     QStringLiteral("Sangria ou Suprimento"));
    auto *top = new QHBoxLayout;
    auto *rSangria = ui::key(&dlg, QStringLiteral("rSangria"), QStringLiteral("Sangria"));
    auto *rSuprimento = ui::key(&dlg, QStringLiteral("rSuprimento"), QStringLiteral("Suprimento"));
    auto *cancela = ui::key(&dlg, QStringLiteral("btncancela"), QStringLiteral("X"),
                            {.style = QLatin1String(kCancelStyle)});
    // These keys take no focus, so choosing the operation halfway through an entry leaves the
    // cursor in the reason or amount field.
    rSangria->setFocusPolicy(Qt::NoFocus);
    rSuprimento->setFocusPolicy(Qt::NoFocus);
    cancela->setFocusPolicy(Qt::NoFocus);
    top->addWidget(cancela);  // cancel at the left, as in every form
    top->addWidget(rSangria, 1);
    top->addWidget(rSuprimento, 1);
    dlg.body()->addLayout(top);

    // The selected operation is opaque, the other one faded.
    auto *opSangria = new QGraphicsOpacityEffect(rSangria);
    auto *opSuprimento = new QGraphicsOpacityEffect(rSuprimento);
    rSangria->setGraphicsEffect(opSangria);
    rSuprimento->setGraphicsEffect(opSuprimento);
    // No start value is set, so the animation begins at the current opacity: a key caught at 0.6
    // by a quick change of mind goes on from 0.6 without a jump. Each animation deletes itself
    // when it ends, or goes with the dialog if that closes first.
    auto fade = [&dlg](QGraphicsOpacityEffect *effect, double to) {
        auto *anim = new QPropertyAnimation(effect, "opacity", &dlg);
        anim->setDuration(400);
        anim->setEndValue(to);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    };
    // The opening state is set without animation. With iSangSup 0, "Sangria" is at 1.0 and
    // "Suprimento" at 0.3; with a value other than 0 and 1 both are faded.
    opSangria->setOpacity(d.iSangSup == 0 ? 1.0 : 0.3);
    opSuprimento->setOpacity(d.iSangSup == 1 ? 1.0 : 0.3);
    QObject::connect(rSangria, &QPushButton::clicked, &dlg, [&, opSangria, opSuprimento] {
        // The keys fade only when the logic reports true; otherwise the display stays as it is.
        if (d.rSangriaClick()) {
            fade(opSangria, 1.0);
            fade(opSuprimento, 0.3);
        }
    });
    QObject::connect(rSuprimento, &QPushButton::clicked, &dlg, [&, opSangria, opSuprimento] {
        if (d.rSuprimentoClick()) {
            fade(opSuprimento, 1.0);
            fade(opSangria, 0.3);
        }
    });

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("Razão"), &dlg), 0, 0);
    auto *reason = makeEdit(&dlg, QStringLiteral("edtrazao"),
                           QStringLiteral("Ex: Almoço funcionário X, Fundo de Troco, e etc"), 18);
    reason->setText(d.edtrazao);
    // Connected after the initial setText, so opening the form writes nothing back. textChanged,
    // unlike textEdited, also reports text set by code.
    QObject::connect(reason, &QLineEdit::textChanged, &dlg, [&](const QString &s) { d.edtrazao = s; });
    form->addWidget(reason, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Valor"), &dlg), 1, 0);
    auto *amount = new QDoubleSpinBox(&dlg);
    amount->setObjectName(QStringLiteral("edtvalor"));
    // The Brazilian locale makes the comma the decimal sign. With the group separator off, fifteen
    // hundred reads 1500,00.
    amount->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    amount->setDecimals(2);
    // The range must be set before the value: a QDoubleSpinBox starts with a maximum of 99.99, so
    // an amount of 150.00 set earlier would be cut to 99.99. The lower bound of 0 keeps negative
    // amounts out.
    amount->setRange(0, CashForm::ValorMaximo.reais());
    amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
    amount->setGroupSeparatorShown(false);
    amount->setMinimumHeight(48);
    QFont vf = amount->font();
    vf.setPointSize(18);
    amount->setFont(vf);
    amount->setValue(d.valor().reais());
    // The spin box reports while the user types, not only on leaving the field: typing 1 and then
    // 2 in an empty field passes 1 and then 12 to setValor.
    QObject::connect(amount, &QDoubleSpinBox::valueChanged, &dlg, [&](double v) { d.setValor(Money::fromReais(v)); });
    form->addWidget(amount, 1, 1);
    dlg.body()->addLayout(form);

    auto *teclado = new LetterKeyboard(LetterKeyboard::Variant::Entry, &dlg);
    teclado->watch(reason);
    teclado->watch(amount);
    teclado->setTarget(amount);
    // Runs before an on-screen key is delivered. For the amount, PosicaoCursor works out from the
    // shown text where the key should land; a negative position leaves the cursor alone. The
    // reason field returns early and keeps its own cursor.
    teclado->beforeKeystroke = [amount](QWidget *target) {
        if (target != amount)
            return;
        auto *edit = qobject_cast<QLineEdit *>(LetterKeyboard::keyReceiver(amount));
        const int pos = edit ? CashForm::PosicaoCursor(edit->text()) : -1;
        if (pos >= 0)
            edit->setCursorPosition(pos);
    };
    dlg.body()->addWidget(teclado);

    // Closing can make the spin box interpret its text once more and emit valueChanged, which
    // would overwrite the amount in d. Every way out of this form must go through here, not
    // straight to dlg.done.
    auto finish = [&dlg, amount](int r) {
        amount->blockSignals(true);  // the amount the logic holds is final
        dlg.done(r);
    };
    QObject::connect(teclado, &LetterKeyboard::okClicked, &dlg, [&, finish] {
        t.guarded([&] {
            if (const int r = d.btnkOKClick())
                finish(r);
        });
    });
    QObject::connect(cancela, &QPushButton::clicked, &dlg, [&, finish] {
        t.guarded([&] {
            if (const int r = d.btncancelaClick())
                finish(r);
        });
    });
    // Escape or the close request: nothing is withdrawn or supplied.
    dlg.setCancelAction([&, finish] {
        // Only d is set to zero; the spin box still shows the old figure, say 50,00. Since finish
        // blocks its signals, that figure cannot get back into d.
        d.setValor(Money());
        finish(mrCancel);
    });
    noAutoDefault(dlg);
    amount->setFocus();
    // The zero timer fires once the dialog's event loop runs, after the focus handling of the
    // opening, which could otherwise drop the selection.
    QTimer::singleShot(0, amount, [amount] { amount->selectAll(); });
    return dlg.execFaded();
}

// The quantities live in d alone. A tap on plus or minus changes d, and the whole list is then
// rebuilt from it, so the labels are never updated in place.
int execStockForm(QWidget *parent, Context &t, StockForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("TfrmQuorbitAlteraEstoque"),
                     QStringLiteral("Selecione a Quantidade de Estoque a ser Movimentada"));
    auto *sb = new QScrollArea(&dlg);
    sb->setObjectName(QStringLiteral("sbListaProdutos"));
    sb->setWidgetResizable(true);
    sb->setMinimumSize(560, 420);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("sbListaProdutosConteudo"));
    auto *rowsLayout = new QVBoxLayout(content);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // The stretch takes the spare height, so a short list stays at the top with its rows at their
    // fixed height.
    rowsLayout->addStretch(1);
    sb->setWidget(content);
    dlg.body()->addWidget(sb, 1);

    const QColor light = themeColours(t.TemaAtual()).accentText;
    const QString btnStyle = t.TemaAtual().name == QLatin1String("lunabela") ? QStringLiteral("PedidoFrutasAddBtnStyle1")
                                                                           : QStringLiteral("Quorbit_Btn_Light2");
    // Declared before it is assigned because the row keys created inside it call it again. They
    // hold it by reference, so it must exist as long as the dialog can receive clicks.
    std::function<void()> render;
    render = [&] {
        // Read before the rows go: emptying the list shortens the content and can move the bar.
        const int scroll = sb->verticalScrollBar()->value();
        // Rows go away after the click that rebuilt them has returned.
        for (auto *old : content->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Deletion is deferred, so old rows exist for a while beside the new ones. Out of the
            // layout and hidden, they take no space and are not painted. Only direct children are
            // searched, because the labels inside a row are QFrames too.
            rowsLayout->removeWidget(old);
            old->hide();
            // The new rows reuse the same object names. Clearing the old ones makes a lookup by
            // name find the live widgets, not those waiting for deletion.
            old->setObjectName(QString());
            for (auto *child : old->findChildren<QWidget *>())
                child->setObjectName(QString());
            old->deleteLater();
        }
        const auto lines = d.RenderizarLista();
        for (int i = 0; i < lines.size(); ++i) {
            const auto &l = lines[i];
            auto *row = new QFrame(content);
            row->setObjectName(l.panelName);
            row->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
            // 70 is the 50 of the keys plus the margins of 10 above and below; change the three
            // together.
            row->setFixedHeight(70);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(10, 10, 10, 10);
            QFont big;
            big.setFamily(QStringLiteral("Antipasto"));
            big.setPointSize(20);
            auto *plus = ui::key(row, l.plusName, QStringLiteral("+"), {.style = btnStyle});
            auto *minus = ui::key(row, l.minusName, QStringLiteral("-"), {.style = btnStyle});
            for (auto *b : {plus, minus}) {
                b->setFixedSize(50, 50);
                b->setAutoDefault(false);
                b->setFocusPolicy(Qt::NoFocus);
            }
            auto *quantity = new QLabel(QString::number(l.quantidade), row);
            quantity->setObjectName(QStringLiteral("lblqtdprodut_") + QString::number(i));
            quantity->setFixedWidth(35);
            quantity->setAlignment(Qt::AlignCenter);
            auto *shownName = new QLabel(l.nome, row);
            shownName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            for (auto *lbl : {quantity, shownName}) {
                lbl->setFont(big);
                lbl->setStyleSheet(QStringLiteral("color: %1;").arg(light.name()));
            }
            h->addWidget(plus);
            h->addWidget(quantity);
            h->addWidget(minus);
            h->addWidget(shownName, 1);
            // Copied because l refers into lines, which is gone when this call of render returns,
            // long before a click.
            const QString productCode = l.codigo;
            QObject::connect(plus, &QPushButton::clicked, &dlg, [&, productCode] {
                t.guarded([&, productCode] {
                    d.AlterarQuantidadeSelecionado(productCode, +1);
                    render();
                });
            });
            QObject::connect(minus, &QPushButton::clicked, &dlg, [&, productCode] {
                t.guarded([&, productCode] {
                    d.AlterarQuantidadeSelecionado(productCode, -1);
                    render();
                });
            });
            // Index i puts the row ahead of the stretch: three rows take 0, 1 and 2 and the
            // stretch moves to 3. This relies on the old rows having left the layout.
            rowsLayout->insertWidget(i, row);
        }
        // Lays the new rows out now instead of at a later event, before the position is restored;
        // a scroll bar clamps a value outside its range.
        content->layout()->activate();
        sb->horizontalScrollBar()->setValue(0);
        sb->verticalScrollBar()->setValue(scroll);
    };
    render();

    auto *yes = ui::key(&dlg, QStringLiteral("btnSim"), QStringLiteral("Confirmar"));
    auto *nao = ui::key(&dlg, QStringLiteral("btnNao"), QStringLiteral("Cancelar"));
    QObject::connect(yes, &QPushButton::clicked, &dlg, [&] {
        t.guarded([&] {
            if (const int r = d.btnSimClick())
                dlg.done(r);
        });
    });
    // Leaves without calling d, which keeps the quantities changed so far; the caller learns of
    // the cancellation only from mrNo.
    QObject::connect(nao, &QPushButton::clicked, &dlg, [&] { dlg.done(mrNo); });
    dlg.body()->addLayout(cancelConfirmRow(nao, yes));
    dlg.setCancelResult(mrNo);
    noAutoDefault(dlg);
    return dlg.execFaded();
}

// Ties each logic type to the function that shows it. The template argument must match the type of
// that function's last parameter.
void registerTillForms(FormViews &views)
{
    using B = FormViews::Backdrop;
    views.add<SupervisorForm>(execSupervisorForm, B::Plain);
    views.add<CancelReceiptForm>(execCancelReceiptForm, B::Plain);
    views.add<CashForm>(execCashForm, B::Plain);
    views.add<StockForm>(execStockForm, B::Plain);
}

}  // namespace quorbit::ui
