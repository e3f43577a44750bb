#include "ui/shell/qtoperator.h"
#include "ui/kit/dialogbase.h"
#include "ui/checkout/forms.h"
#include "ui/customers/forms.h"
#include "ui/order/forms.h"
#include "ui/till/forms.h"
#include "ui/kit/logging.h"
#include "ui/shell/mainwindow.h"
#include "ui/kit/style.h"

#include "terminal/terminal.h"
#include "pdv/waitform.h"
#include "core/numbers.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quorbit {

namespace ui {

static QLabel *messageLabel(QWidget *parent, const QString &message)
{
    auto *lbl = new QLabel(message, parent);
    lbl->setObjectName(QStringLiteral("lblMensagem"));
    lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl->setWordWrap(true);
    lbl->setFont(antipasto(18, false));
    lbl->setTextInteractionFlags(Qt::NoTextInteraction);
    return lbl;
}

QDialog *createConfirmationForm(QWidget *parent, const TTheme &theme, const QString &message)
{
    auto *d = new ThemedDialog(parent, theme, QStringLiteral("TfrmQuorbitMessage"),
                               QString::fromUtf8("Mensagem de Confirmação"));
    const int width = 660;
    d->setFixedWidth(width);
    auto *lbl = messageLabel(d, message);
    d->body()->addWidget(lbl);
    d->body()->addStretch(1);
    auto *nao = ui::key(d, QStringLiteral("btnNao"), QString::fromUtf8("Não"));
    auto *yes = ui::key(d, QStringLiteral("btnSim"), QStringLiteral("Sim"));
    for (QPushButton *b : {nao, yes}) {
        b->setMinimumSize(180, 64);
        b->setFont(antipasto(18));
    }
    yes->setDefault(true);
    d->body()->addLayout(cancelConfirmRow(nao, yes));
    QObject::connect(yes, &QPushButton::clicked, d, [d] { d->done(mrYes); });
    QObject::connect(nao, &QPushButton::clicked, d, [d] { d->done(mrNo); });
    d->setCancelResult(mrNo);  // Escape answers with the safe choice
    setConfirmationMessage(d, message);
    return d;
}

void setConfirmationMessage(QDialog *d, const QString &message)
{
    auto *lbl = d->findChild<QLabel *>(QStringLiteral("lblMensagem"));
    lbl->setText(message);
    // The label's wrapped height plus 200 for the title and the buttons.
    const int labelHeight = lbl->heightForWidth(d->width() - 2 * 24);
    d->setFixedHeight(qMax(labelHeight, lbl->fontMetrics().height()) + 200);
    if (auto *yes = d->findChild<QPushButton *>(QStringLiteral("btnSim")))
        yes->setDefault(true);
}

QDialog *createNoticeForm(QWidget *parent, const TTheme &theme, const Notice &notice)
{
    auto *d = new ThemedDialog(parent, theme, QStringLiteral("TfrmQuorbitMessageAviso"),
                               QStringLiteral("Mensagem de Aviso"));
    d->setFixedSize(720, 450);
    auto *lbl = messageLabel(d, notice.text);
    lbl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    d->body()->addWidget(lbl, 1);
    // The change to hand back: its caption and, largest of all, the amount.
    auto *caption = new QLabel(d);
    caption->setObjectName(QStringLiteral("lblTrocoTitulo"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(antipasto(24));
    caption->setProperty("quorbitStyle", QStringLiteral("Heading"));
    d->body()->addWidget(caption);
    auto *amount = new QLabel(d);
    amount->setObjectName(QStringLiteral("lblTrocoValor"));
    amount->setAlignment(Qt::AlignCenter);
    amount->setFont(antipasto(60));
    d->body()->addWidget(amount, 2);
    auto *ok = ui::key(d, QStringLiteral("btnSim"), QStringLiteral("Ok"));
    ok->setMinimumSize(220, 64);
    ok->setFont(antipasto(18));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    d->body()->addWidget(ok, 0, Qt::AlignHCenter);
    QObject::connect(ok, &QPushButton::clicked, d, [d] { d->done(mrOk); });
    d->setFocusProxy(ok);
    d->setCancelResult(mrOk);  // Escape acknowledges
    setNoticeMessage(d, notice);
    return d;
}

void setNoticeMessage(QDialog *d, const Notice &notice)
{
    auto *lbl = d->findChild<QLabel *>(QStringLiteral("lblMensagem"));
    auto *caption = d->findChild<QLabel *>(QStringLiteral("lblTrocoTitulo"));
    auto *amount = d->findChild<QLabel *>(QStringLiteral("lblTrocoValor"));
    const bool change = notice.change.has_value();
    d->setProperty("mensagem", notice.message());
    lbl->setText(notice.text);
    lbl->setSizePolicy(QSizePolicy::Preferred, change ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    if (change) {
        caption->setText(QStringLiteral("Troco"));
        amount->setText(QStringLiteral("R$ ") + FormatMoney(*notice.change));
    }
    lbl->setVisible(!notice.text.isEmpty() || !change);
    caption->setVisible(change);
    amount->setVisible(change);
}

QDialog *createWaitForm(QWidget *parent, const TTheme &theme, WaitForm &logic)
{
    auto *d = new ThemedDialog(parent, theme, QStringLiteral("TfrmQuorbitMessageEspera"),
                               QStringLiteral("Envio de Comando"));
    d->setFixedSize(560, 300);
    auto *lbl = messageLabel(d, QStringLiteral("Aguardando retorno..."));
    d->body()->addWidget(lbl);
    auto *busy = new QProgressBar(d);
    busy->setObjectName(QStringLiteral("pbEspera"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedHeight(10);
    d->body()->addWidget(busy);
    d->body()->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *cont = ui::key(d, QStringLiteral("btnContinuarAguardando"), QStringLiteral("Continuar aguardando"));
    auto *desistir = ui::key(d, QStringLiteral("btnDesistir"), QStringLiteral("Desistir"),
                             {.style = QStringLiteral("Quorbit_Btn_Light1")});
    for (QPushButton *b : {desistir, cont}) {
        b->setMinimumSize(200, 60);
        b->setFont(antipasto(16));
        b->setVisible(logic.isTimedOut());
        row->addWidget(b);
    }
    d->body()->addLayout(row);
    QObject::connect(cont, &QPushButton::clicked, d, [&logic] { logic.keepWaiting(); });
    QObject::connect(desistir, &QPushButton::clicked, d, [&logic] { logic.giveUp(); });
    QObject::connect(&logic, &WaitForm::timedOutChanged, d, [cont, desistir, lbl](bool timedOut) {
        cont->setVisible(timedOut);
        desistir->setVisible(timedOut);
        lbl->setText(timedOut ? QStringLiteral("Aguardando retorno...\nO PDV ainda não respondeu.")
                              : QStringLiteral("Aguardando retorno..."));
    });
    // A command is pending while the form is open: neither a key nor the
    // window system closes it, only the answer or the operator's give-up.
    d->setCloseRefused(true);
    QObject::connect(&logic, &WaitForm::closeRequested, d, [d] { d->done(mrOk); });
    QObject::connect(&logic, &WaitForm::giveUpChosen, d, [d] { d->done(mrCancel); });
    return d;
}

static int execWaitForm(QWidget *parent, Context &t, WaitForm &w)
{
    // The answer may arrive while the form is being built: then it never opens.
    bool closedEarly = false;
    auto early = QObject::connect(&w, &WaitForm::closeRequested, [&closedEarly] { closedEarly = true; });
    QPointer<QDialog> d = createWaitForm(parent, t.TemaAtual(), w);
    QObject::disconnect(early);
    int r = mrOk;
    if (!closedEarly)
        r = static_cast<ThemedDialog *>(d.data())->execFaded();
    if (d)
        d->deleteLater();
    return r;
}

}  // namespace ui

QtOperator::QtOperator(QObject *parent) : QObject(parent)
{
    // Each feature registers the views of its own forms.
    ui::registerOrderForms(m_views);
    ui::registerCheckoutForms(m_views);
    ui::registerTillForms(m_views);
    ui::registerCustomerForms(m_views);
    m_views.add<WaitForm>(ui::execWaitForm, ui::FormViews::Backdrop::Plain);
}
QtOperator::~QtOperator() = default;

QWidget *QtOperator::parentWidget() const
{
    return m_window.data();
}

Terminal &QtOperator::term() const
{
    Q_ASSERT(m_terminal);
    return *m_terminal;
}

static TTheme themeOf(Terminal *t)
{
    return t ? t->TemaAtual() : TTheme{};
}

// The confirmation and the notice are built once and filled anew for each
// message: a question on every product tap costs no widget building. A form
// whose modal loop still runs (a notice replaced by a newer one, a
// confirmation asked from inside another) is never reused: the newer message
// gets a form of its own.
static bool busy(const QDialog *form)
{
    return form->property("emUso").toBool();
}

QDialog *QtOperator::messageForm(QPointer<QDialog> &kept, const Notice &message, bool notice)
{
    const QString tema = themeOf(m_terminal).name;
    if (kept && !busy(kept) && kept->parentWidget() == parentWidget() && kept->property("tema").toString() == tema) {
        if (notice)
            ui::setNoticeMessage(kept, message);
        else
            ui::setConfirmationMessage(kept, message.text);
        return kept;
    }
    QDialog *d = notice ? ui::createNoticeForm(parentWidget(), themeOf(m_terminal), message)
                        : ui::createConfirmationForm(parentWidget(), themeOf(m_terminal), message.text);
    d->setProperty("tema", tema);
    if (!kept || !busy(kept)) {
        if (kept)
            kept->deleteLater();
        kept = d;
    }
    return d;
}

static int execMessageForm(QDialog *d)
{
    d->setProperty("emUso", true);
    const int r = static_cast<ui::ThemedDialog *>(d)->execFaded();
    d->setProperty("emUso", false);
    return r;
}

int QtOperator::confirm(const QString &message)
{
    QPointer<QDialog> d = messageForm(m_confirmForm, message, false);
    backgroundEffect(true);
    const int r = execMessageForm(d);
    backgroundEffect(false);
    if (d && d != m_confirmForm)
        d->deleteLater();
    return r == mrYes ? mrYes : mrNo;
}

void QtOperator::notice(const Notice &message)
{
    if (m_notice) {
        m_notice->done(mrOk);
        m_notice = nullptr;
    }
    QPointer<QDialog> d = messageForm(m_noticeForm, message, true);
    m_notice = d;
    Q_EMIT noticeOpenChanged(true);
    backgroundEffect(true);
    if (d)
        execMessageForm(d);
    backgroundEffect(false);
    if (m_notice == d) {
        m_notice = nullptr;
        Q_EMIT noticeOpenChanged(false);
    }
    if (d && d != m_noticeForm)
        d->deleteLater();
}

int QtOperator::run(Form &form)
{
    const ui::FormViews::View *view = m_views.find(form);
    if (!view) {
        qCWarning(lcUi) << "no view registered for the form" << typeid(form).name();
        return form.dismissedResult();
    }
    const bool faded = view->backdrop == ui::FormViews::Backdrop::Faded;
    if (faded)
        backgroundEffect(true);
    const int r = view->show(parentWidget(), term(), form);
    if (faded)
        backgroundEffect(false);
    return r;
}

void QtOperator::showMainPage(MainPage page)
{
    if (m_window)
        m_window->showMainPage(page);
}

void QtOperator::showOrderPage(OrderPage page)
{
    if (m_window)
        m_window->showOrderPage(page);
}

void QtOperator::collapsePanel()
{
    if (m_window)
        m_window->collapsePanel();
}

void QtOperator::expandPanel()
{
    if (m_window)
        m_window->expandPanel();
}

void QtOperator::backgroundEffect(bool on)
{
    if (m_window)
        m_window->setBackgroundEffect(on);
}

int QtOperator::screenWidth() const
{
    if (m_screenWidth > 0)
        return m_screenWidth;
    QScreen *s = m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1416;
}

void QtOperator::minimize()
{
    // The refresh tick leaves a minimised window alone and makes a restored one full screen again.
    if (m_window)
        m_window->showMinimized();
}

void QtOperator::scrollMenuSideways(int animation)
{
    if (m_window)
        m_window->scrollMenuSideways(animation);
}

void QtOperator::quit()
{
    if (onQuit)
        onQuit();
    else
        QCoreApplication::exit(m_terminal ? m_terminal->exitCode() : 0);
}

}  // namespace quorbit
