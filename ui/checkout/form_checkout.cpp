// The checkout's modal forms: "Selecione a Forma" and the discount/surcharge
// dialog. The forms only show the logic's state and forward taps to it.
#include "ui/checkout/forms.h"
#include "ui/kit/formviews.h"

#include "checkout/discountform.h"
#include "checkout/paymentmethodform.h"
#include "core/context.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorbit::ui {

namespace {

// "Selecione a Forma": one button per method of the kind.
class TfrmQuorbitSelecionarForma : public ThemedDialog {
public:
    TfrmQuorbitSelecionarForma(QWidget *parent, const TTheme &theme, const QList<TForma> &metodos)
        : ThemedDialog(parent, theme, QStringLiteral("TfrmQuorbitSelecionarForma"), QStringLiteral("Selecione a Forma"))
    {
        // Escape and the close request choose nothing.
        setCancelAction([this] { btncancelaClick(); });
        auto *topo = new QHBoxLayout;
        auto *cancela = ui::key(this, QStringLiteral("btncancela"), QStringLiteral("X"),
                                {.style = QLatin1String(kCancelStyle)});
        connect(cancela, &QPushButton::clicked, this, [this] { btncancelaClick(); });
        topo->addWidget(cancela);  // the cancelling key stands at the left, as in every form
        topo->addStretch(1);
        body()->addLayout(topo);
        // One key per method, one under the other; a kind with more methods
        // than a 768 px screen holds in one column gets more columns, filled
        // top to bottom.
        const int count = int(metodos.size());
        const int columns = qMax(1, (count + kMaxRows - 1) / kMaxRows);
        const int rows = qMax(1, (count + columns - 1) / columns);
        auto *grade = new QGridLayout;
        grade->setVerticalSpacing(10);
        for (int i = 0; i < count; ++i) {
            const TForma &m = metodos.at(i);
            auto *b = ui::key(this, QStringLiteral("btnforma_") + QString::number(m.id + 1), m.nome);
            b->setFixedHeight(40);
            const int id = m.id;
            connect(b, &QPushButton::clicked, this, [this, id] { SelecionarForma(id); });
            grade->addWidget(b, i % rows, i / rows);
        }
        body()->addLayout(grade);
        body()->addStretch(1);
        resize(360 * columns, 120 + 50 * rows);
    }

    int iForma = -1;

private:
    // Keys as tall as two lines of caption: eight of them and the heading fit 768 px.
    static constexpr int kMaxRows = 8;

    void SelecionarForma(int id)
    {
        iForma = id;
        done(mrOk);
    }
    void btncancelaClick()
    {
        iForma = -1;
        done(mrCancel);
    }
};

// The discount/surcharge dialog over DiscountForm.
class TfrmQuorbitDescAcres : public ThemedDialog {
public:
    TfrmQuorbitDescAcres(QWidget *parent, Context &t, DiscountForm &d)
        : ThemedDialog(parent, t.TemaAtual(), QStringLiteral("TfrmQuorbitDescAcres"),
                       QStringLiteral("Digite o Valor a ser Aplicado")),
          m_context(t), m_form(d)
    {
        auto *line = new QHBoxLayout;
        m_unidade = new QLabel(m_form.Label10, this);
        m_unidade->setObjectName(QStringLiteral("Label10"));
        m_unidade->setStyleSheet(QStringLiteral("color: white; font-size: 20pt;"));
        line->addWidget(m_unidade);
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QStringLiteral("edt_valorpag"));
        m_edit->setReadOnly(true);
        m_edit->setAlignment(Qt::AlignRight);
        m_edit->setText(m_form.edt_valorpag);
        m_edit->installEventFilter(this);
        line->addWidget(m_edit, 1);
        m_alterna = ui::key(this, QStringLiteral("btnalterna"), m_form.btnalterna);
        connect(m_alterna, &QPushButton::clicked, this, [this] {
            m_context.guarded([this] {
                m_form.btnalternaClick();
                mostrar();
            });
        });
        line->addWidget(m_alterna);
        body()->addLayout(line);

        body()->addLayout(makeKeypad(this, KeypadKeys{.comma = true},
                                     [this](KeypadKey k) {
                                         m_context.guarded([&] {
                                             m_form.pressKey(k);
                                             mostrar();
                                         });
                                     }));

        m_sim = ui::key(this, QStringLiteral("btnSim"), QStringLiteral("Confirmar"));
        m_nao = ui::key(this, QStringLiteral("btnNao"), QStringLiteral("Cancelar"));
        connect(m_sim, &QPushButton::clicked, this, [this] { done(mrOk); });
        connect(m_nao, &QPushButton::clicked, this, [this] { done(mrCancel); });
        for (QPushButton *b : {m_nao, m_sim})
            b->setMinimumHeight(60);
        body()->addLayout(cancelConfirmRow(m_nao, m_sim));
        resize(420, 520);
        setCancelResult(mrCancel);  // Escape on a key or the close request: nothing applied
    }

protected:
    void showEvent(QShowEvent *e) override
    {
        ThemedDialog::showEvent(e);
        m_edit->setFocus();
    }

    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (obj == m_edit && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            switch (m_form.edt_valorpagKeyDown(k->key(), k->text())) {
            case DiscountForm::KeyAction::FocusConfirm:
                m_sim->setFocus();
                return true;
            case DiscountForm::KeyAction::FocusCancel:
                m_nao->setFocus();
                return true;
            case DiscountForm::KeyAction::Handled:
                mostrar();
                return true;
            case DiscountForm::KeyAction::Ignored:
                break;
            }
        }
        return ThemedDialog::eventFilter(obj, e);
    }

private:
    void mostrar()
    {
        m_edit->setText(m_form.edt_valorpag);
        m_edit->deselect();
        m_unidade->setText(m_form.Label10);
        m_alterna->setText(m_form.btnalterna);
        m_edit->setFocus();
    }

    Context &m_context;
    DiscountForm &m_form;
    QLabel *m_unidade = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_alterna = nullptr;
    QPushButton *m_sim = nullptr;
    QPushButton *m_nao = nullptr;
};

}  // namespace

int execPaymentMethodForm(QWidget *parent, Context &t, PaymentMethodForm &f)
{
    TfrmQuorbitSelecionarForma dlg(parent, t.TemaAtual(), f.methods());
    dlg.execFaded();
    return f.choose(dlg.iForma) ? mrOk : mrCancel;
}

int execDiscountForm(QWidget *parent, Context &t, DiscountForm &d)
{
    TfrmQuorbitDescAcres dlg(parent, t, d);
    const int r = dlg.execFaded();
    return r == mrOk ? mrOk : mrCancel;
}

void registerCheckoutForms(FormViews &views)
{
    views.add<PaymentMethodForm>(execPaymentMethodForm);
    views.add<DiscountForm>(execDiscountForm);
}

}  // namespace quorbit::ui
