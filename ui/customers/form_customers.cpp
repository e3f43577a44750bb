// The customer forms: identification (search list, letter keyboard in
// append mode) and registration (letter keyboard in keystroke mode).
#include "core/context.h"
#include "customers/identify.h"
#include "customers/register.h"
#include "ui/kit/dialogbase.h"
#include "ui/customers/forms.h"
#include "ui/kit/formviews.h"
#include "ui/kit/letterkeyboard.h"
#include "ui/kit/style.h"

#include <QIcon>

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorbit::ui {

namespace {


// The customer rows of sb_clientes. Only the rows in sight exist as widgets:
// a small pool of rows is bound to the results under the viewport as it
// scrolls, each named after the customer it shows ("clipanel_" + code, with
// "btnver_", "btnimp_" and "btnsel_" + code).
class CustomerList : public QScrollArea {
public:
    static constexpr int RowStep = 60;  // 50 high, 5 of margin above and below

    // The content is sized and the rows are placed by hand, with no layout, since most customers
    // have no widget that a layout could measure. That is why setWidgetResizable is off.
    CustomerList(QWidget *parent, QColor textColor) : QScrollArea(parent), m_color(textColor)
    {
        setObjectName(QStringLiteral("sb_clientes"));
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content = new QWidget;
        m_content->setObjectName(QStringLiteral("sb_clientesConteudo"));
        setWidget(m_content);
        // Each scroll step binds the pool again; without it the list would scroll into blank
        // space.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { bind(); });
    }

    // Handlers set by the form after the list is built. The buttons keep the address of these
    // members, not a copy, so a later assignment still reaches rows that already exist.
    std::function<void(const QString &customerCode)> onVer, onImp, onSel;  // the row's customer code

    // The rows are replaced before the scroll bar moves, because setValue may call bind at once
    // and that should already see the new results. When the bar is at 0 already no signal comes,
    // and the bind inside relayout does the work.
    void setRows(const QList<IdentifyForm::Linha> &rows)
    {
        m_rows = rows;
        verticalScrollBar()->setValue(0);
        relayout();
    }

protected:
    // A new size changes both the width of the rows and how many are in sight, so the pool may
    // have to grow.
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        relayout();
    }

private:
    // Plain pointers to one pooled row. Qt's parent tree owns the widgets: the panel belongs to
    // m_content and the rest to the panel, so copying a Row inside the list is harmless.
    struct Row {
        QFrame *panel;
        QLabel *name, *cpf;
        QPushButton *ver, *imp, *sel;
    };

    // Gives the content the height of the full list, so the scroll bar behaves as if each row
    // existed: 200 results make 200 * 60 = 12000 px. An empty list keeps 1 px. bind must follow,
    // since the rows take their width from the content.
    void relayout()
    {
        m_content->resize(viewport()->width(), qMax(1, int(m_rows.size()) * RowStep));
        bind();
    }

    // Builds an unbound row: no names, texts or customer code yet. bind fills them in and does so
    // again each time the row is used for another customer.
    Row makeRow()
    {
        Row r;
        r.panel = new QFrame(m_content);
        r.panel->setProperty("quorbitStyle", QStringLiteral("pdireitostyle1"));
        r.panel->setFrameShape(QFrame::StyledPanel);
        auto *h = new QHBoxLayout(r.panel);
        h->setContentsMargins(8, 4, 8, 4);
        QFont f;
        f.setFamily(QStringLiteral("Antipasto"));
        f.setPointSize(20);
        r.name = new QLabel(r.panel);
        r.cpf = new QLabel(r.panel);
        for (auto *l : {r.name, r.cpf}) {
            l->setFont(f);
            l->setStyleSheet(QStringLiteral("color: %1;").arg(m_color.name()));
        }
        // Name and CPF share the width left by the three 40 px buttons in the proportion 55 to 22,
        // so the columns line up from row to row.
        h->addWidget(r.name, 55);
        h->addWidget(r.cpf, 22);
        auto button = [&](const QString &glyph, std::function<void(const QString &)> *handler) {
            auto *b = new QPushButton(r.panel);
            b->setIcon(QIcon(glyphPicture(glyph, 32)));
            b->setIconSize(QSize(26, 26));
            b->setAccessibleName(glyph);
            b->setProperty("quorbitStyle", QStringLiteral("QuorbitImageButton1"));
            b->setFixedSize(40, 40);
            // The buttons never take the focus, so the search field keeps it while the operator
            // taps through the rows.
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            // The code is read from the button at the moment of the tap. Capturing it here would
            // tie the button to the first customer it showed, although the row serves others after
            // scrolling.
            connect(b, &QPushButton::clicked, this, [b, handler] {
                // A handler that was never set is an empty std::function, and calling one throws;
                // the test makes the tap do nothing instead.
                if (*handler)
                    (*handler)(b->property("codigo").toString());
            });
            h->addWidget(b);
            return b;
        };
        r.ver = button(QStringLiteral("👁"), &onVer);
        r.imp = button(QStringLiteral("🖨"), &onImp);
        r.sel = button(QStringLiteral("✔"), &onSel);
        return r;
    }

    // Binds the pool to the results in sight. Scrolling, resizing and new results all end here,
    // and it can be called at any time, as each call sets every pooled row afresh.
    void bind()
    {
        // Index of the topmost row at least partly in sight: scrolled to 150 px, 150 / 60 = 2, so
        // rows 0 and 1 are above the view.
        const int first = verticalScrollBar()->value() / RowStep;
        // The 2 covers a row cut at the top and one cut at the bottom. A 350 px view scrolled to
        // 30 px spans 30 to 380, which touches rows 0 to 6, and 350 / 60 + 2 = 7. With one less,
        // the last would stay blank.
        const int visible = viewport()->height() / RowStep + 2;
        // Stops at the end of the results: 10 rows from index 5 leave 5 to bind, even when 7 would
        // fit. Should the scroll position lie past a list that got shorter, the difference is
        // negative and qMax makes it 0.
        const int count = qMax(0, qMin(visible, int(m_rows.size()) - first));
        // The pool only grows, up to the number of rows that fit the tallest view so far, and is
        // used again from then on.
        while (m_pool.size() < count)
            m_pool.append(makeRow());
        for (int k = 0; k < m_pool.size(); ++k) {
            Row &r = m_pool[k];
            if (k >= count) {
                r.panel->hide();
                // A spare row also gives up its names. Otherwise a search by name could find a
                // hidden row for a customer who is no longer shown.
                r.panel->setObjectName(QString());
                r.ver->setObjectName(QString());
                r.imp->setObjectName(QString());
                r.sel->setObjectName(QString());
                continue;
            }
            const int i = first + k;
            const auto &row = m_rows[i];
            r.panel->setObjectName(QStringLiteral("clipanel_") + row.codigo);
            r.ver->setObjectName(QStringLiteral("btnver_") + row.codigo);
            r.imp->setObjectName(QStringLiteral("btnimp_") + row.codigo);
            r.sel->setObjectName(QStringLiteral("btnsel_") + row.codigo);
            // The three buttons carry the code that their click handler reads, so it must change
            // together with the visible texts; a row left with an old code would act on another
            // customer.
            for (QPushButton *b : {r.ver, r.imp, r.sel})
                b->setProperty("codigo", row.codigo);
            r.name->setText(row.nome);
            r.cpf->setText(row.cpf);
            // Placed in the content's coordinates, so it scrolls with it: row 2 starts at 2 * 60 +
            // 5 = 125 and is 50 high, leaving 5 px free on each side.
            r.panel->setGeometry(5, i * RowStep + 5, m_content->width() - 10, RowStep - 10);
            r.panel->show();
        }
    }

    QColor m_color;
    QWidget *m_content = nullptr;
    QList<IdentifyForm::Linha> m_rows;
    QList<Row> m_pool;
};

}  // namespace

// Shows the search over an IdentifyForm and returns the modal result. The lambdas below capture
// locals by reference, which holds because execFaded runs the dialog before this function returns
// and dlg is destroyed with them.
int execIdentifyForm(QWidget *parent, Context &t, IdentifyForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("Tfrmquorbit_identificarcliente"),
                     QStringLiteral("Identificar Cliente"));
    dlg.resize(1100, 760);
    auto *top = new QHBoxLayout;
    auto *edit = makeEdit(&dlg, QStringLiteral("edtcliente"),
                          QStringLiteral("Nome, Apelido, CNPJ/CPF ou Número de Telefone"));
    // The text is set before textChanged is connected, so filling the field does not count as
    // typing.
    edit->setText(d.edtcliente);
    auto *atualiza = ui::key(&dlg, QStringLiteral("btnatualizalista"), QStringLiteral("O"));
    auto *cadastra = ui::key(&dlg, QStringLiteral("btncadastrarcliente"), QStringLiteral("+"));
    auto *cancela = ui::key(&dlg, QStringLiteral("btncancela"), QStringLiteral("X"),
                            {.style = QLatin1String(kCancelStyle)});
    // These keys leave the focus in the search field, so a physical keyboard goes on typing there
    // after a tap.
    for (auto *b : {atualiza, cadastra, cancela})
        b->setFocusPolicy(Qt::NoFocus);
    top->addWidget(cancela);  // cancel at the left, as in every form
    top->addWidget(edit, 1);
    top->addWidget(atualiza);
    top->addWidget(cadastra);
    dlg.body()->addLayout(top);

    // A zero contrastFont means that the theme sets none, and white is used.
    const QColor textColor = t.TemaAtual().contrastFont ? toQColor(t.TemaAtual().contrastFont) : QColor(Qt::white);
    auto *list = new CustomerList(&dlg, textColor);
    list->setMinimumHeight(300);
    dlg.body()->addWidget(list, 1);
    auto *semResultado = new QLabel(QStringLiteral("Sem resultados."), &dlg);
    semResultado->setObjectName(QStringLiteral("lbl_semresultado"));
    semResultado->setAlignment(Qt::AlignCenter);
    semResultado->hide();
    dlg.body()->addWidget(semResultado);

    auto *teclado = new LetterKeyboard(LetterKeyboard::Variant::Identify, &dlg);
    dlg.body()->addWidget(teclado);

    // Reads rows and empty notice from the form together, so the notice can't disagree with the
    // list.
    auto refresh = [&] {
        list->setRows(d.linhas());
        semResultado->setVisible(d.semResultado());
    };
    // Every edit of the field, by a physical key or by setText, passes through here: the form gets
    // the text first and then the list is drawn from its results.
    QObject::connect(edit, &QLineEdit::textChanged, &dlg, [&, refresh](const QString &text) {
        d.setTexto(text);
        refresh();
    });
    // Keys that change the search text: the field shows it and keeps the focus.
    auto typed = [&, refresh] {
        if (edit->text() != d.edtcliente)
            edit->setText(d.edtcliente);  // rebuilds through textChanged
        else
            refresh();
        edit->setFocus(Qt::OtherFocusReason);
        edit->deselect();
        // The screen keyboard works in append mode, so the cursor goes to the end, where the next
        // letter will appear.
        edit->setCursorPosition(edit->text().size());
    };
    QObject::connect(teclado, &LetterKeyboard::keyClicked, &dlg, [&, typed](const QString &c) {
        d.digitarletra(c);
        typed();
    });
    QObject::connect(teclado, &LetterKeyboard::delClicked, &dlg, [&, typed] {
        d.btndelClick();
        typed();
    });
    QObject::connect(teclado, &LetterKeyboard::clearClicked, &dlg, [&, typed] {
        d.btnclearClick();
        typed();
    });
    // The form's methods answer with a modal result, and 0 means stay open. done(0) would close
    // the dialog, hence the test.
    auto closeIf = [&dlg](int r) {
        if (r)
            dlg.done(r);
    };
    QObject::connect(teclado, &LetterKeyboard::apenasCpfClicked, &dlg,
                     [&, closeIf] { t.guarded([&] { closeIf(d.btnApenasCPFClick()); }); });
    QObject::connect(cancela, &QPushButton::clicked, &dlg,
                     [&, closeIf] { t.guarded([&] { closeIf(d.btncancelaClick()); }); });
    // An empty search leaves the list as it is; only with a text is it drawn again after the
    // update.
    QObject::connect(atualiza, &QPushButton::clicked, &dlg, [&, refresh] {
        t.guarded([&] {
            d.btnatualizalistaClick();
            if (!d.edtcliente.isEmpty())
                refresh();
        });
    });
    // The list is drawn again afterwards, so a customer just registered can appear if the current
    // text matches.
    QObject::connect(cadastra, &QPushButton::clicked, &dlg, [&, refresh] {
        t.guarded([&] {
            d.btncadastrarclienteClick();
            if (!d.edtcliente.isEmpty())
                refresh();
        });
    });
    // Row buttons: the customer code follows the seven-character prefix.
    list->onVer = [&](const QString &customerCode) { t.guarded([&] { d.verclick(customerCode); }); };
    list->onImp = [&](const QString &customerCode) { t.guarded([&] { d.imprimeclick(customerCode); }); };
    // Of the three row actions only this one can close the dialog, when confirmaclick returns a
    // result other than 0.
    list->onSel = [&, closeIf](const QString &customerCode) { t.guarded([&] { closeIf(d.confirmaclick(customerCode)); }); };
    // Escape or the close request: the identification is cancelled, as by "X".
    dlg.setCancelAction([&] { dlg.done(d.cancelar()); });

    noAutoDefault(dlg);
    edit->setFocus();
    return dlg.execFaded();
}

// Shows the registration fields over a RegisterForm. The fields write straight into the form's
// strings as they change, so nothing is collected at the end and btnkOKClick already finds the
// current values. d must outlive the dialog.
int execRegisterForm(QWidget *parent, Context &t, RegisterForm &d)
{
    ThemedDialog dlg(parent, t.TemaAtual(), QStringLiteral("Tfrmquorbit_cadastrarcliente"),
                     QStringLiteral("Cadastro de Clientes"));
    auto *cancela = ui::key(&dlg, QStringLiteral("btncancela"), QStringLiteral("X"),
                            {.style = QLatin1String(kCancelStyle)});
    cancela->setFocusPolicy(Qt::NoFocus);
    auto *top = new QHBoxLayout;
    top->addWidget(cancela);  // cancel at the left, as in every form
    top->addStretch(1);
    dlg.body()->addLayout(top);

    // Created before the fields, because each one is handed to watch as it is made; it joins the
    // layout after the grid and so stands below it.
    auto *teclado = new LetterKeyboard(LetterKeyboard::Variant::Entry, &dlg);
    // Three fields to a row, each under its caption: the form, keyboard
    // included, stays well inside a 1366 by 768 screen.
    constexpr int columns = 3;
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int n = 0;
    // Adds one captioned field bound to a string of the form. Field n takes two grid rows: n = 4
    // (Número) has its caption in row (4 / 3) * 2 = 2 and its edit in row 3, both in column 4 % 3
    // = 1.
    auto field = [&](const QString &label, const QString &name, const QString &placeholder, QString *target) {
        auto *e = makeEdit(&dlg, name, placeholder);
        e->setText(*target);
        // Connected after setText, so the first filling writes nothing back. The pointer is
        // captured by value: target is a parameter and ends with the call, but the string it
        // points to belongs to d.
        QObject::connect(e, &QLineEdit::textChanged, &dlg, [target](const QString &s) { *target = s; });
        grid->addWidget(new QLabel(label, &dlg), (n / columns) * 2, n % columns);
        grid->addWidget(e, (n / columns) * 2 + 1, n % columns);
        ++n;
        teclado->watch(e);
        return e;
    };
    auto *name = field(QStringLiteral("Nome"), QStringLiteral("edtnome"), QStringLiteral("Ex: Maria da Silva"), &d.edtnome);
    field(QStringLiteral("CPF"), QStringLiteral("edtcpf"), QStringLiteral("000.000.000-00"), &d.edtcpf);
    field(QStringLiteral("Endereço"), QStringLiteral("edtendereco"), QStringLiteral("Ex: Rua das Flores"), &d.edtendereco);
    field(QStringLiteral("Complemento"), QStringLiteral("edtcomplemento"), QStringLiteral("Ex: Apto 101"),
          &d.edtcomplemento);
    field(QStringLiteral("Número"), QStringLiteral("edtnumero"), QStringLiteral("Ex: 123"), &d.edtnumero);
    field(QStringLiteral("Bairro"), QStringLiteral("edtbairro"), QStringLiteral("Ex: Centro"), &d.edtbairro);
    field(QStringLiteral("Cidade"), QStringLiteral("edtcidade"), QStringLiteral("Ex: Rio de Janeiro"), &d.edtcidade);

    auto *uf = new QComboBox(&dlg);
    uf->setObjectName(QStringLiteral("edtuf"));
    uf->setEditable(true);
    uf->setCompleter(nullptr);  // the keys type what they say, nothing is completed
    uf->addItems(RegisterForm::UFs());
    // Must follow addItems, which selects the first entry of an empty box and would otherwise
    // leave that state showing instead of the customer's.
    uf->setCurrentText(d.edtuf);
    uf->setMinimumHeight(44);
    // Connected last for the same reason: with the connection made earlier, addItems would
    // overwrite d.edtuf with the first entry of the list.
    QObject::connect(uf, &QComboBox::currentTextChanged, &dlg, [&](const QString &s) { d.edtuf = s; });
    grid->addWidget(new QLabel(QStringLiteral("UF"), &dlg), (n / columns) * 2, n % columns);
    grid->addWidget(uf, (n / columns) * 2 + 1, n % columns);
    // The box is placed without the field helper, so the count is moved on by hand; without this
    // CEP would land in the same cell.
    ++n;
    teclado->watch(uf);

    field(QStringLiteral("CEP"), QStringLiteral("edtcep"), QStringLiteral("00000-000"), &d.edtcep);
    field(QStringLiteral("Telefone 1"), QStringLiteral("telefone1"), QStringLiteral("(099)99999-9999"), &d.telefone1);
    field(QStringLiteral("Telefone 2"), QStringLiteral("telefone2"), QStringLiteral("(099)99999-9999"), &d.telefone2);
    field(QStringLiteral("Telefone 3"), QStringLiteral("telefone3"), QStringLiteral("(099)99999-9999"), &d.telefone3);
    dlg.body()->addLayout(grid);
    dlg.body()->addWidget(teclado);
    // Screen keys go to the name until another field is chosen, matching the focus set at the end.
    teclado->setTarget(name);

    // A result of 0 keeps the dialog open with the typed values in place; any other closes it and
    // becomes the return value.
    QObject::connect(teclado, &LetterKeyboard::okClicked, &dlg, [&] {
        t.guarded([&] {
            if (const int r = d.btnkOKClick())
                dlg.done(r);
        });
    });
    // The X key asks the form, which may answer 0 and keep the dialog open, while Escape gives
    // mrCancel without calling btncancelaClick.
    QObject::connect(cancela, &QPushButton::clicked, &dlg, [&] {
        t.guarded([&] {
            if (const int r = d.btncancelaClick())
                dlg.done(r);
        });
    });
    dlg.setCancelResult(mrCancel);  // Escape or the close request: nothing registered
    noAutoDefault(dlg);
    name->setFocus();
    return dlg.execFaded();
}

// Ties both customer forms to their functions, with the plain backdrop for each. The template type
// is the key, so it must match the form type that the function takes.
void registerCustomerForms(FormViews &views)
{
    using B = FormViews::Backdrop;
    views.add<IdentifyForm>(execIdentifyForm, B::Plain);
    views.add<RegisterForm>(execRegisterForm, B::Plain);
}

}  // namespace quorbit::ui
