/*
 * Drives the window turned towards the customer: four stacked pages that mirror the view held by
 * CustomerDisplay and take no focus. The constructor builds the widgets once but neither themes
 * nor places the window; applyTheme() and place() do that. From then on a change signal queues
 * render(), which copies the view's texts into the labels and keeps a copy in m_last, so an equal
 * view is skipped. place() picks another screen or a free strip beside the operator's window, and
 * m_screen, m_waitingForScreen and m_placeQueued tell the event filter and the screen slots when
 * to call it again. Since render() does nothing while the window is hidden, place() calls it right
 * after show().
 */
#include "ui/customerscreen/customerwindow.h"
#include "ui/kit/logo.h"
#include "ui/customerscreen/pixcode.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include "ui/kit/logging.h"
#include "core/context.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace quorbit {

using ui::card;

namespace {

// A label whose size is that of a screen 600 pixels high (scaleFonts).
QLabel *label(QWidget *parent, const QString &name, const QString &text, int pt, bool bold = true)
{
    QLabel *l = ui::label(parent, name, text, pt, bold);
    // The base size is kept apart from the font because scaleLabels() overwrites the font's size.
    // Scaling always starts from this number, so repeated resizes do not compound.
    l->setProperty("clientePt", pt);
    return l;
}

// The texts grow with the screen: their sizes are those of a screen 600
// pixels high, up to twice as large.
void scaleLabels(const QList<QLabel *> &labels, int height)
{
    // A height of 900 gives 1.5, so a 20 point label becomes 30. Heights under 600 stay at 1.0 and
    // those from 1200 up at 2.0.
    const double f = qBound(1.0, height / 600.0, 2.0);
    for (QLabel *l : labels) {
        const QVariant pt = l->property("clientePt");
        // Labels made without label(), such as the two logos, carry no base size and are left
        // alone.
        if (!pt.isValid())
            continue;
        const int size = qRound(pt.toInt() * f);
        // Setting a font makes the layout run again, so labels already at the right size are not
        // touched.
        if (l->font().pointSize() != size) {
            QFont font = l->font();
            font.setPointSize(size);
            l->setFont(font);
        }
    }
}

// A figure of the totals: its title at the left, its value at the right,
// in a row that hides when the figure is not there.
QLabel *figure(QWidget *parent, QVBoxLayout *into, const QString &rowName, const QString &title,
               const QString &valueName, int pt)
{
    // The value label is a direct child of this row. setFigure() depends on that: it hides the
    // label's parent to hide title and value together.
    auto *row = new QWidget(parent);
    row->setObjectName(rowName);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *t = label(row, rowName + QStringLiteral("Titulo"), title, pt, false);
    auto *v = label(row, valueName, QString(), pt);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(t);
    h->addStretch(1);
    h->addWidget(v);
    into->addWidget(row);
    return v;
}

// Takes a value label made by figure(). An empty text hides its whole row; with any other label,
// the parent that disappears could be an entire card.
void setFigure(QLabel *value, const QString &text)
{
    value->setText(text);
    value->parentWidget()->setVisible(!text.isEmpty());
}

// Shared by buildPix() and render(), so the normal hint comes back word for word once a notice has
// gone.
const QString kPixDica =
    QStringLiteral("Abra o app do seu banco, escolha Pix e leia o código, ou use o Pix Copia e Cola.");

}  // namespace

TfrmCliente::TfrmCliente(Context &context, CustomerDisplay &display, QWidget *operatorWindow)
    : QWidget(nullptr), m_context(context), m_display(display), m_operator(operatorWindow)
{
    setObjectName(QStringLiteral("TfrmCliente"));
    setWindowTitle(QStringLiteral("Cliente - Quorbit Module"));
    // Never the focus, never an input: the operator's window keeps both.
    setWindowFlags(Qt::Window | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the operator's window can still end the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    resize(1024, 600);
    buildUi();

    // Queued, so drawing happens after the code that emitted the signal has returned. render()
    // reads the view as it stands at that moment; after a burst of signals the first call draws
    // the latest state and the rest find nothing new.
    connect(&m_display, &CustomerDisplay::changed, this, &TfrmCliente::render, Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::screenRemoved, this, &TfrmCliente::screenRemoved);
    connect(qApp, &QGuiApplication::screenAdded, this, &TfrmCliente::screenAdded);
    if (m_operator)
        m_operator->installEventFilter(this);
}

TfrmCliente::~TfrmCliente() = default;

// ---------------------------------------------------------------- building

void TfrmCliente::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 20);
    root->setSpacing(12);
    stkCliente = new QStackedWidget(this);
    stkCliente->setObjectName(QStringLiteral("stkCliente"));
    // The stack numbers the pages in the order they are added, 0 for pgBemVindo up to 3 for
    // pgObrigado, and render() casts v.page straight to that index. A new page must take the same
    // position here and in the enum.
    pgBemVindo = buildWelcome();
    pgPedido = buildOrder();
    pgPix = buildPix();
    pgObrigado = buildThanks();
    // In the order of CustomerPage.
    for (QWidget *page : {pgBemVindo, pgPedido, pgPix, pgObrigado})
        stkCliente->addWidget(page);
    root->addWidget(stkCliente, 1);
}

QWidget *TfrmCliente::buildWelcome()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgClienteBemVindo"));
    auto *v = new QVBoxLayout(page);
    // Stretches of 2 above and 3 below set the block slightly above the middle: of 500 spare
    // pixels, 200 go above and 300 below.
    v->addStretch(2);
    // Stays blank until applyTheme() gives it a pixmap.
    lblClienteLogo = new QLabel(page);
    lblClienteLogo->setObjectName(QStringLiteral("lblClienteLogo"));
    lblClienteLogo->setAlignment(Qt::AlignCenter);
    v->addWidget(lblClienteLogo);
    v->addSpacing(24);
    auto *ola = label(page, QStringLiteral("lblClienteBemVindo"), QStringLiteral("Bem-vindo!"), 40);
    ola->setAlignment(Qt::AlignCenter);
    v->addWidget(ola);
    auto *dica = label(page, QStringLiteral("lblClienteBemVindoDica"), QStringLiteral("Seu pedido aparece aqui."),
                           20, false);
    dica->setAlignment(Qt::AlignCenter);
    v->addWidget(dica);
    v->addStretch(3);
    return page;
}

QWidget *TfrmCliente::buildOrder()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgClientePedido"));
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);

    // The lines, the newest in sight.
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    lblClienteLogoPedido = new QLabel(page);
    lblClienteLogoPedido->setObjectName(QStringLiteral("lblClienteLogoPedido"));
    left->addWidget(lblClienteLogoPedido);
    auto *titulo = label(page, QStringLiteral("lblClienteSeuPedido"), QStringLiteral("Seu pedido"), 22);
    left->addWidget(titulo);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    linesBox = new QWidget;
    linesBox->setObjectName(QStringLiteral("pClienteLinhas"));
    linesLayout = new QVBoxLayout(linesBox);
    linesLayout->setContentsMargins(0, 0, 8, 0);
    linesLayout->setSpacing(10);
    // This stretch stays last: renderLines() inserts each row before it, which keeps a short order
    // packed at the top.
    linesLayout->addStretch(1);
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("sbClienteLinhas"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still holds the scroll range, and renderLines() moves it to reach the
    // last row.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(linesBox);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the automatic background fill on for the widget it
    // receives.
    linesBox->setAutoFillBackground(false);
    left->addWidget(scroll, 1);
    h->addLayout(left, 3);

    // The totals and, in checkout, what was paid.
    auto *totals = card(page, QStringLiteral("pClienteTotais"));
    auto *tv = new QVBoxLayout(totals);
    tv->setContentsMargins(20, 16, 20, 16);
    tv->setSpacing(6);
    // render() sets this text directly, so the subtotal row stays even when empty, unlike the
    // discount, surcharge and delivery rows, which go through setFigure().
    lblClienteSubtotal = figure(totals, tv, QStringLiteral("pClienteSubtotal"), QStringLiteral("Subtotal"),
                                QStringLiteral("lblClienteSubtotal"), 16);
    lblClienteDesconto = figure(totals, tv, QStringLiteral("pClienteDesconto"), QStringLiteral("Desconto"),
                                QStringLiteral("lblClienteDesconto"), 16);
    lblClienteAcrescimo = figure(totals, tv, QStringLiteral("pClienteAcrescimo"), QStringLiteral("Acréscimo"),
                                 QStringLiteral("lblClienteAcrescimo"), 16);
    lblClienteEntrega = figure(totals, tv, QStringLiteral("pClienteEntrega"), QStringLiteral("Taxa de entrega"),
                               QStringLiteral("lblClienteEntrega"), 16);
    tv->addSpacing(6);
    auto *totalTitulo = label(totals, QStringLiteral("lblClienteTotalTitulo"), QStringLiteral("Total"), 20, false);
    tv->addWidget(totalTitulo);
    lblClienteTotal = label(totals, QStringLiteral("lblClienteTotal"), QStringLiteral("R$ 0,00"), 44);
    lblClienteTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tv->addWidget(lblClienteTotal);
    // One parent for the three payment rows, so that render() shows or hides them with a single
    // call according to v.checkout.
    pClientePagamento = new QWidget(totals);
    pClientePagamento->setObjectName(QStringLiteral("pClientePagamento"));
    auto *pv = new QVBoxLayout(pClientePagamento);
    pv->setContentsMargins(0, 10, 0, 0);
    pv->setSpacing(6);
    lblClientePago = figure(pClientePagamento, pv, QStringLiteral("pClientePago"), QStringLiteral("Pago"),
                            QStringLiteral("lblClientePago"), 18);
    lblClienteFalta = figure(pClientePagamento, pv, QStringLiteral("pClienteFalta"), QStringLiteral("Falta"),
                             QStringLiteral("lblClienteFalta"), 18);
    lblClienteTroco = figure(pClientePagamento, pv, QStringLiteral("pClienteTroco"), QStringLiteral("Troco"),
                             QStringLiteral("lblClienteTroco"), 18);
    tv->addWidget(pClientePagamento);
    tv->addStretch(1);
    h->addWidget(totals, 2);
    return page;
}

QWidget *TfrmCliente::buildPix()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgClientePix"));
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(28);
    // The code on white, so that every phone reads it whatever the theme.
    auto *codeCard = new QFrame(page);
    codeCard->setObjectName(QStringLiteral("pClientePixCodigo"));
    // The id selector limits the white box and its corners to the card itself. The QLabel rule
    // keeps the notice inside it dark on white under a dark theme too.
    codeCard->setStyleSheet(QStringLiteral("#pClientePixCodigo { background: white; border-radius: 12px; }"
                                           "#pClientePixCodigo QLabel { color: #202020; background: transparent; }"));
    auto *cv = new QVBoxLayout(codeCard);
    cv->setContentsMargins(8, 8, 8, 8);
    m_pixCode = new PixCodeView(codeCard);
    cv->addWidget(m_pixCode);
    // In place of the code when the amount is more than the sale misses.
    lblPixAviso = label(codeCard, QStringLiteral("lblPixAviso"), QString(), 22);
    lblPixAviso->setAlignment(Qt::AlignCenter);
    lblPixAviso->setWordWrap(true);
    // The notice and the code share this card; render() shows one and hides the other depending on
    // whether pixAviso is empty.
    lblPixAviso->hide();
    cv->addWidget(lblPixAviso, 1);
    h->addWidget(codeCard, 5);

    auto *side = new QVBoxLayout;
    side->setSpacing(10);
    side->addStretch(1);
    auto *titulo = label(page, QStringLiteral("lblPixTitulo"), QStringLiteral("Pague com Pix"), 26);
    side->addWidget(titulo);
    lblPixValor = label(page, QStringLiteral("lblPixValor"), QString(), 48);
    side->addWidget(lblPixValor);
    lblPixTotal = label(page, QStringLiteral("lblPixTotal"), QString(), 16, false);
    side->addWidget(lblPixTotal);
    side->addSpacing(16);
    // Kept in a member because render() swaps this text while a notice is up; the title and the
    // confirmation line never change.
    auto *dica = lblPixDica = label(page, QStringLiteral("lblPixDica"), kPixDica, 16, false);
    dica->setWordWrap(true);
    side->addWidget(dica);
    auto *confirma = label(page, QStringLiteral("lblPixConfirma"),
                               QStringLiteral("O atendente confirma o pagamento."), 16, false);
    confirma->setWordWrap(true);
    side->addWidget(confirma);
    side->addStretch(2);
    h->addLayout(side, 4);
    return page;
}

QWidget *TfrmCliente::buildThanks()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgClienteObrigado"));
    auto *v = new QVBoxLayout(page);
    v->addStretch(2);
    auto *obrigado = label(page, QStringLiteral("lblClienteObrigado"), QStringLiteral("Obrigado!"), 56);
    obrigado->setAlignment(Qt::AlignCenter);
    v->addWidget(obrigado);
    // Empty until render() reaches the thanks page, the one case in which it writes the order
    // number.
    lblClientePedido = label(page, QStringLiteral("lblClientePedido"), QString(), 30);
    lblClientePedido->setAlignment(Qt::AlignCenter);
    v->addWidget(lblClientePedido);
    auto *dica = label(page, QStringLiteral("lblClienteObrigadoDica"),
                           QStringLiteral("Aguarde a chamada do seu pedido."), 20, false);
    dica->setAlignment(Qt::AlignCenter);
    v->addWidget(dica);
    v->addStretch(3);
    return page;
}

// ---------------------------------------------------------------- theme and size

void TfrmCliente::applyTheme()
{
    const TTheme &th = m_context.TemaAtual();
    const ui::ThemeColours tc = ui::themeColours(th);
    ui::paintFill(this, th.backgroundColor);
    setStyleSheet(QStringLiteral("#TfrmCliente { background-color: %1; }").arg(ui::cssColor(th.backgroundColor)));
    // Labels are found by object name, and a name that matches nothing is skipped silently.
    // Renaming a label in the build methods therefore needs the same change here, or it loses its
    // accent colour.
    for (const char *n : {"lblClienteTotal", "lblClienteBemVindo", "lblClienteObrigado", "lblPixValor",
                          "lblClienteFalta", "lblClienteTroco"})
        if (auto *w = findChild<QWidget *>(QLatin1String(n)))
            ui::paintText(w, tc.accentText);
    lblClienteLogo->setPixmap(ui::shopLogo(th, 96));
    lblClienteLogoPedido->setPixmap(ui::shopLogo(th, 48));
}

void TfrmCliente::scaleFonts()
{
    // Covers the labels of all four pages, hidden ones included, so switching pages needs no
    // rescaling. Rows added later are scaled by renderLines() as it creates them.
    scaleLabels(findChildren<QLabel *>(), height());
}

void TfrmCliente::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    scaleFonts();
}

// ---------------------------------------------------------------- screens

int TfrmCliente::chooseScreen(int screenCount, int operatorScreen, int configured)
{
    // A configured index that exists is final: if it is the operator's own screen the answer is
    // -1, even when other screens are free. An index out of range falls through to the first
    // screen that is not the operator's. With two screens and the operator on 0, a configured -1
    // or 5 gives 1, while 0 gives -1.
    if (configured >= 0 && configured < screenCount)
        return configured == operatorScreen ? -1 : configured;
    for (int i = 0; i < screenCount; ++i)
        if (i != operatorScreen)
            return i;
    return -1;
}

QRect TfrmCliente::roomBeside(const QRect &available, const QRect &operatorWindow, const QSize &most,
                              const QSize &least)
{
    // Only the part of the operator's window on this screen takes up room. With no overlap, or an
    // empty rectangle for a missing window, the customer's window may start at the corner of the
    // available area.
    const QRect op = operatorWindow.intersected(available);
    if (op.isEmpty())
        return QRect(available.topLeft(), available.size().boundedTo(most));
    // QRect::right() and bottom() are the last pixels inside, hence the +1 and -1. On an available
    // area of 1920 by 1080 with the operator at 0,0 and 1280 by 1080, the right strip starts at x
    // 1280 and is 640 wide, and the other three have no width or no height. With a most of 1024 by
    // 600 the result is 640 by 600 at 1280,0, provided least fits in that.
    const QRect strips[] = {
        QRect(QPoint(op.right() + 1, available.top()), available.bottomRight()),  // right
        QRect(available.topLeft(), QPoint(op.left() - 1, available.bottom())),    // left
        QRect(QPoint(available.left(), op.bottom() + 1), available.bottomRight()),  // below
        QRect(available.topLeft(), QPoint(available.right(), op.top() - 1)),        // above
    };
    QRect best;
    for (const QRect &r : strips) {
        if (r.width() < least.width() || r.height() < least.height())
            continue;
        // The largest area wins, and on a tie the earlier strip in the list stays. The areas are
        // computed in 64 bits so that the product cannot overflow an int.
        if (best.isNull() || qint64(r.width()) * r.height() > qint64(best.width()) * best.height())
            best = r;
    }
    if (best.isNull())
        return QRect();
    // Anchored at the strip's top left corner, so in the left strip the window sits at the
    // screen's edge and not against the operator's window.
    return QRect(best.topLeft(), best.size().boundedTo(most));
}

void TfrmCliente::place()
{
    // Cleared first, so that a move of the operator's window from here on can queue another
    // placement.
    m_placeQueued = false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *operatorScreen = m_operator ? m_operator->screen() : QGuiApplication::primaryScreen();
    const int configured = m_context.config().telaClienteMonitor;
    const int i = chooseScreen(int(screens.size()), int(screens.indexOf(operatorScreen)), configured);
    // A negative setting gives no message; one is logged when the setting names a screen beyond
    // those present.
    if (configured >= screens.size())
        m_context.log().log(QStringLiteral("Tela do cliente: a tela %1 (telaClienteMonitor) não existe; %2.")
                        .arg(configured)
                        .arg(i < 0 ? QStringLiteral("aberta ao lado da janela do operador, se houver espaço")
                                   : QStringLiteral("aberta na tela %1").arg(i)));
    if (i < 0 && m_waitingForScreen)
        return;  // its screen is gone: it never covers the operator's window
    m_waitingForScreen = false;
    // setWindowFlags() hides a window that is showing, so it is called just when the flags differ;
    // the show() further down brings the window back.
    const Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    if (windowFlags() != flags)
        setWindowFlags(flags);
    QScreen *target = nullptr;
    QRect geometry;
    if (i >= 0) {
        target = screens[i];
        // On its own screen the window covers the full geometry. Beside the operator it keeps to
        // the available geometry, which leaves out taskbars and panels.
        geometry = target->geometry();
    } else if (operatorScreen) {
        // One screen: beside the operator's window, never over it.
        target = operatorScreen;
        // The frame rectangle includes the title bar and borders, which must not be covered
        // either.
        const QRect operatorFrame = m_operator ? m_operator->frameGeometry() : QRect();
        geometry = roomBeside(operatorScreen->availableGeometry(), operatorFrame, QSize(1024, 600),
                              kLeastSize.expandedTo(minimumSizeHint()));
    }
    // Where it would land, whatever its least size: never over the operator's window.
    const QRect landing(geometry.topLeft(), geometry.size().expandedTo(minimumSize()));
    // The overlap test applies only in the one-screen case. It catches a minimum size that would
    // stretch the window past the strip that was found.
    if (!target || geometry.isEmpty()
        || (i < 0 && m_operator && landing.intersects(m_operator->frameGeometry()))) {
        // With m_screen null the event filter keeps watching, so the window opens by itself once
        // the operator's window leaves enough room.
        m_screen = nullptr;
        hide();
        // Said once per spell without room: place() runs again after the operator's window moves,
        // and the flag is reset when a placement succeeds.
        if (!m_noRoomSaid)
            m_context.log().log(QStringLiteral("Tela do cliente: não há uma segunda tela nem espaço ao lado da janela "
                                                "do operador; a janela do cliente só abre quando houver."));
        m_noRoomSaid = true;
        return;
    }
    m_noRoomSaid = false;
    // Null also when the window sits beside the operator. That lets eventFilter() keep following
    // and screenAdded() move it to a new screen.
    m_screen = i >= 0 ? target : nullptr;
    // The screen first: a window made on the operator's screen and moved
    // afterwards stays there on a second X screen.
    setScreen(target);
    setGeometry(geometry);
    show();
    // Changes that arrived while the window was hidden were skipped by render(), so it has to
    // catch up here.
    render();
}

// With one screen the window follows the room the operator's window leaves.
bool TfrmCliente::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing to follow when the window has its own screen, or while it waits for a lost one to
    // return. m_placeQueued folds the many events of a drag into one pending call.
    if (watched == m_operator.data() && !m_screen && !m_waitingForScreen && !m_placeQueued) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            m_placeQueued = true;
            // Queued because a filter sees the event before the operator's window has handled it.
            QMetaObject::invokeMethod(this, &TfrmCliente::place, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    // The base call lets the event go on, so the operator's window still receives everything that
    // is watched here.
    return QWidget::eventFilter(watched, event);
}

void TfrmCliente::screenRemoved(QScreen *screen)
{
    // Beside the operator m_screen is null, so losing some other screen changes nothing.
    if (!m_screen || screen != m_screen)
        return;
    // Before the platform moves the window onto the operator's screen.
    m_screen = nullptr;
    // Keeps eventFilter() and place() from reopening the window beside the operator. The flag is
    // dropped when place() finds a screen for the customer again.
    m_waitingForScreen = true;
    hide();
    m_context.log().log(QStringLiteral("Tela do cliente desconectada; as vendas seguem na tela do operador."));
}

void TfrmCliente::screenAdded(QScreen *)
{
    // A screen for the customer, where there was none (or it had gone).
    if (!m_screen)
        place();
}

// ---------------------------------------------------------------- render

void TfrmCliente::render()
{
    // m_last is left as it was, so the next visible render compares with what was really drawn.
    if (!isVisible())
        return;
    try {
        const CustomerView &v = m_display.view();
        // m_rendered forces the first pass: a first view equal to a default m_last would otherwise
        // leave the texts set at build time.
        if (m_rendered && v == m_last)
            return;
        stkCliente->setCurrentIndex(int(v.page));
        renderLines(v);
        lblClienteSubtotal->setText(v.subtotal);
        setFigure(lblClienteDesconto, v.desconto);
        setFigure(lblClienteAcrescimo, v.acrescimo);
        setFigure(lblClienteEntrega, v.entrega);
        lblClienteTotal->setText(v.total);
        pClientePagamento->setVisible(v.checkout);
        lblClientePago->setText(v.pago);
        lblClienteFalta->setText(v.falta);
        lblClienteTroco->setText(v.troco);
        m_pixCode->setPayload(v.pixPayload);
        m_pixCode->setVisible(v.pixAviso.isEmpty());
        lblPixAviso->setText(v.pixAviso);
        lblPixAviso->setVisible(!v.pixAviso.isEmpty());
        lblPixDica->setText(v.pixAviso.isEmpty() ? kPixDica : QStringLiteral("Aguarde: o atendente corrige o valor."));
        lblPixValor->setText(v.pixValor);
        // Shown when the Pix amount differs from the total: R$ 20,00 of an order of R$ 50,00 adds
        // "Total do pedido: R$ 50,00", while equal texts leave the line blank.
        lblPixTotal->setText(v.pixValor == v.total ? QString() : QStringLiteral("Total do pedido: ") + v.total);
        if (v.page == CustomerPage::Thanks)
            lblClientePedido->setText(QStringLiteral("Pedido Nº %1").arg(v.numeroPedido));
        // Stored last, so a pass cut short by an exception is not taken for drawn and the next
        // change tries again. renderLines() also needs the previous lines in m_last until here.
        m_last = v;
        m_rendered = true;
    } catch (const std::exception &e) {
        // The customer's screen never stands in the way of a sale.
        qCWarning(lcUi) << "customer screen:" << e.what();
    }
}

// Brings the row widgets in line with v.linhas, reusing them by index. Surplus rows are deleted
// from the end: when B goes from A, B, C, the third row is deleted and the second is rewritten
// with C's texts.
void TfrmCliente::renderLines(const CustomerView &v)
{
    if (m_rendered && v.linhas == m_last.linhas)
        return;
    // Rows kept by position: only the texts that changed are touched.
    while (m_lineRows.size() > v.linhas.size())
        delete m_lineRows.takeLast();
    for (qsizetype n = 0; n < v.linhas.size(); ++n) {
        const CustomerLineView &l = v.linhas[n];
        // Rows are added and removed only at the end, so n is never beyond the size and the number
        // in each object name always equals the row's position. The lookups by name below rely on
        // that.
        if (n == m_lineRows.size()) {
            auto *row = new QWidget(linesBox);
            row->setObjectName(QStringLiteral("pClienteLinha_%1").arg(n));
            auto *g = new QHBoxLayout(row);
            g->setContentsMargins(0, 0, 0, 0);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *line = label(row, QStringLiteral("lblClienteLinha_%1").arg(n), QString(), 20);
            line->setWordWrap(true);
            auto *detalhe = label(row, QStringLiteral("lblClienteLinhaDetalhe_%1").arg(n), QString(), 14, false);
            detalhe->setWordWrap(true);
            // A new detail label is empty and hidden. The update below changes its visibility only
            // when the text changes, so a line without details keeps it hidden.
            detalhe->hide();
            texts->addWidget(line);
            texts->addWidget(detalhe);
            g->addLayout(texts, 1);
            auto *amount = label(row, QStringLiteral("lblClienteLinhaValor_%1").arg(n), QString(), 20);
            amount->setAlignment(Qt::AlignRight | Qt::AlignTop);
            g->addWidget(amount, 0, Qt::AlignTop);
            // Position n lies just before the trailing stretch that buildOrder() added.
            linesLayout->insertWidget(int(n), row);
            m_lineRows.append(row);
            // No resize event follows a new row, so its labels are scaled to the current height
            // here.
            scaleLabels(row->findChildren<QLabel *>(), height());
        }
        QWidget *row = m_lineRows[n];
        const QString linhaText = l.quantidade + QLatin1Char(' ') + l.produto;
        auto *line = row->findChild<QLabel *>(QStringLiteral("lblClienteLinha_%1").arg(n));
        auto *detalhe = row->findChild<QLabel *>(QStringLiteral("lblClienteLinhaDetalhe_%1").arg(n));
        auto *amount = row->findChild<QLabel *>(QStringLiteral("lblClienteLinhaValor_%1").arg(n));
        if (line->text() != linhaText)
            line->setText(linhaText);
        if (detalhe->text() != l.detalhes) {
            detalhe->setText(l.detalhes);
            detalhe->setVisible(!l.detalhes.isEmpty());
        }
        if (amount->text() != l.valor)
            amount->setText(l.valor);
    }
    // The newest line in sight.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("sbClienteLinhas")); scroll && !m_lineRows.isEmpty()) {
        // Gives the box its new height now, so that the scroll bar's maximum read next takes in
        // the rows just added.
        linesBox->adjustSize();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
}

}  // namespace quorbit
