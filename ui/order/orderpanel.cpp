/*
 * Builds the right-hand panel of the order screen and keeps it in step with the order. The
 * constructor creates six pages once, and the render methods then fill them from a view, redrawing
 * most parts only where it differs from the view drawn before. Taps go the other way: each handler
 * calls the order, the checkout, the main keys or the history inside guarded and leaves the
 * decision to them. The two pickers are filled when showPage opens them, not at construction. The
 * side toggle folds the panel by animating its fixed width.
 */
#include "ui/order/orderpanel.h"
#include "ui/order/fruitpictures.h"
#include "ui/order/historybox.h"
#include "ui/order/orderrow.h"
#include "ui/kit/slidingpages.h"
#include "ui/kit/style.h"
#include "ui/kit/widgets.h"

#include "checkout/checkout.h"
#include "ui/kit/logging.h"
#include "core/context.h"
#include "terminal/mainkeys.h"
#include "order/order.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <exception>

namespace quorbit {

using ui::card;
using ui::label;

namespace {

// A page of the panel with its heading centred on top; returns its column.
QVBoxLayout *titledPage(QWidget *page, const QString &pageName, const QString &titleName, const QString &title)
{
    page->setObjectName(pageName);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto *heading = label(page, titleName, title, 20);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);
    return v;
}

// A list that scrolls inside its frame: `content` gets a column with the
// given spacing; returns the scroll box.
QScrollArea *framedList(QWidget *scrollParent, QFrame *frame, const QString &scrollName, QWidget *content,
                        int spacing)
{
    // Both the frame and the content must come without a layout, since this gives each its own.
    // Callers may then cast content->layout() to QVBoxLayout.
    auto *fv = new QVBoxLayout(frame);
    fv->setContentsMargins(8, 8, 8, 8);
    auto *cv = new QVBoxLayout(content);
    cv->setContentsMargins(0, 0, 4, 0);
    cv->setSpacing(spacing);
    QScrollArea *area = ui::scrollBox(scrollParent, scrollName, content);
    fv->addWidget(area, 1);
    return area;
}

}  // namespace

// The order, checkout, history and keys are held by reference and used by the handlers, so they
// must outlive the panel.
OrderPanel::OrderPanel(Context &context, Order &order, Checkout &checkout, History &history, MainKeys &keys,
                       QWidget *parent)
    : QFrame(parent), m_context(context), m_order(order), m_checkout(checkout), m_history(history), m_keys(keys)
{
    auto *pDireito = this;
    pDireito->setObjectName(QStringLiteral("pDireito"));
    pDireito->setProperty("quorbitStyle", QStringLiteral("pdireitostyle1"));
    pDireito->setFixedWidth(kExpanded);
    auto *h = new QHBoxLayout(pDireito);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    auto *toggle = new ui::ClickableFrame(pDireito);
    toggle->setObjectName(QStringLiteral("pOcultarMenuLateral"));
    toggle->setFixedWidth(56);
    toggle->setCursor(Qt::PointingHandCursor);
    auto *tv = new QVBoxLayout(toggle);
    tv->setContentsMargins(0, 0, 0, 0);
    locultarmenulateral = label(toggle, QStringLiteral("locultarmenulateral"), QStringLiteral("<"), 28);
    locultarmenulateral->setAlignment(Qt::AlignCenter);
    m_arrowOpacity = new QGraphicsOpacityEffect(locultarmenulateral);
    m_arrowOpacity->setOpacity(1.0);
    locultarmenulateral->setGraphicsEffect(m_arrowOpacity);
    tv->addWidget(locultarmenulateral);
    connect(toggle, &ui::ClickableFrame::clicked, this, [this] {
        // The arrow is read after the main keys have handled the tap, so it shows the state they
        // ended in. If the call failed and nothing changed, the arrow stays as it was.
        m_context.guarded([this] { m_keys.pOcultarMenuLateralClick(); });
        locultarmenulateral->setText(m_keys.arrowDirection() == ArrowDirection::Left ? QStringLiteral("<")
                                                                                    : QStringLiteral(">"));
    });
    h->addWidget(toggle);

    pDireitoFundo = new QFrame(pDireito);
    pDireitoFundo->setObjectName(QStringLiteral("pDireitoFundo"));
    auto *fv = new QVBoxLayout(pDireitoFundo);
    fv->setContentsMargins(10, 10, 10, 10);
    // The pages in the order of OrderPage.
    TabPedido = new SlidingPages(QStringLiteral("TabPedido"), pDireitoFundo);
    // showPage turns an OrderPage straight into an index, so a page added or moved here needs the
    // same change in the enum, or another page opens. The braces run the builders from left to
    // right.
    for (QWidget *page : {buildEditorPage(), buildFruitPickerPage(), buildWaitPage(), buildWait2Page(),
                          buildExtrasPage(), buildListPage()})
        TabPedido->addWidget(page);
    TabPedido->setCurrentIndex(int(OrderPage::PedidoWait));
    fv->addWidget(TabPedido);
    h->addWidget(pDireitoFundo, 1);

    m_widthAnim = new QVariantAnimation(this);
    m_widthAnim->setDuration(200);
    m_widthAnim->setEasingCurve(QEasingCurve::OutCirc);
    // Each step sets a fixed width, which makes the surrounding layout give or take the room as
    // the panel moves. The content is hidden at 150 or less instead of being squeezed;
    // animateWidth repeats that limit for the case without animation, and the two must agree.
    connect(m_widthAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const int w = v.toInt();
        setFixedWidth(w);
        pDireitoFundo->setVisible(w > 150);
    });
}

void OrderPanel::setAnimationsEnabled(bool on)
{
    // Kept for animateWidth, and passed on so that the page slides follow the same switch.
    m_animations = on;
    TabPedido->setAnimationsEnabled(on);
}

// Changes the widgets buildWaitPage made: the picture goes, the caption becomes a large notice,
// and the top margin grows from 10 to 50.
void OrderPanel::useReducedWaitPage()
{
    Image2->hide();
    Label25->setText(QStringLiteral("CAIXA LIVRE"));
    Label25->setFont(ui::antipasto(30));
    waitLayout->setContentsMargins(0, 50, 0, 0);
}

void OrderPanel::paintAccent(const QColor &accent, const QColor &onAccent)
{
    pDireitoFundo->setAttribute(Qt::WA_StyledBackground, true);
    // The selectors keep the colours from spreading. The background goes to pDireitoFundo alone,
    // and the text colour only to labels that are direct children of a page, such as its heading.
    // Labels inside a card keep their own colour. Both depend on the object names set in this
    // file.
    pDireitoFundo->setStyleSheet(QStringLiteral("#pDireitoFundo { background-color: %1; border-radius: 18px; }"
                                                "QStackedWidget#TabPedido > QWidget > QLabel { color: %2; }")
                                     .arg(ui::cssColor(accent), ui::cssColor(onAccent)));
}

// Lays out the order being edited: name and size, fruit slots, extras and the bottom keys. The
// texts and pictures start empty, and renderEditor and renderExtras fill them in.
QWidget *OrderPanel::buildEditorPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabPedidoPrincipal"));
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    auto *top = card(page, QStringLiteral("pPedidoTopo"));
    auto *th = new QHBoxLayout(top);
    th->setContentsMargins(14, 8, 14, 8);
    lblPedidoNome = label(top, QStringLiteral("lblPedidoNome"), QString(), 18);
    lblPedidoNome->setWordWrap(true);
    lblPedidoTamanho = label(top, QStringLiteral("lblPedidoTamanho"), QString(), 20);
    lblPedidoTamanho->setAlignment(Qt::AlignCenter);
    lblPedidoTamanho->setMinimumSize(48, 48);
    lblPedidoTamanho->setProperty("quorbitStyle", QStringLiteral("Heading"));
    th->addWidget(lblPedidoNome, 1);
    th->addWidget(lblPedidoTamanho);
    v->addWidget(top);

    auto *fruits = card(page, QStringLiteral("pFrutas"));
    auto *fg = new QGridLayout(fruits);
    fg->setContentsMargins(8, 8, 8, 8);
    fg->setSpacing(6);
    // Makes one slot and stores its picture and remove key in the members passed by reference. The
    // two are placed by fixed coordinates, without a layout. The key starts hidden, and
    // renderEditor shows it when the slot has something to remove.
    auto slot = [&](QLabel *&img, QPushButton *&del, const QString &imgName, const QString &delName) {
        auto *s = new QWidget(fruits);
        // The remove key stands beside the picture, not over it.
        s->setFixedSize(100, 82);
        img = new QLabel(s);
        img->setObjectName(imgName);
        img->setGeometry(0, 0, 76, 82);
        img->setAlignment(Qt::AlignCenter);
        del = ui::key(s, delName, QStringLiteral("X"),
                      ui::pageKey(12, QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(44, 44)));
        del->setGeometry(56, 0, 44, 44);
        del->setMaximumSize(44, 44);
        del->hide();
        return s;
    };
    // Eight slots in two rows of four. k counts from 0 for the arrays and the grid, while object
    // names and removeFruit count from 1: k = 4 is slot 5, at row 1, column 0.
    for (int k = 0; k < 8; ++k) {
        QWidget *s = slot(ifruta[k], excluirFruta[k], QStringLiteral("ifruta_%1").arg(k + 1),
                          QStringLiteral("excluirFruta%1").arg(k + 1));
        fg->addWidget(s, k / 4, k % 4);
        // A copy per slot: the handler needs the number of its own slot, not the loop variable,
        // which is gone by the time of a tap.
        const int slotNumber = k + 1;
        connect(excluirFruta[k], &QPushButton::clicked, this,
                [this, slotNumber] { m_context.guarded([this, slotNumber] { m_order.removeFruit(slotNumber); }); });
    }
    // The topping uses the same kind of slot in the third row, with its own remove handler and its
    // caption in the next column.
    QWidget *ts = slot(ifruta_topping, btnexcluirtopping, QStringLiteral("ifruta_topping"),
                       QStringLiteral("btnexcluirtopping"));
    fg->addWidget(ts, 2, 0);
    connect(btnexcluirtopping, &QPushButton::clicked, this,
            [this] { m_context.guarded([this] { m_order.btnexcluirtoppingClick(); }); });
    lbltopping = label(fruits, QStringLiteral("lbltopping"), QStringLiteral("Topping"), 13);
    lbltopping->hide();
    fg->addWidget(lbltopping, 2, 1);
    PedidoFrutasAddBtn = ui::key(fruits, QStringLiteral("PedidoFrutasAddBtn"), QString(),
                                 ui::pageKey(24, QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(82, 82)));
    PedidoFrutasAddBtn->setMaximumSize(82, 82);
    // The caption is a label laid over the key, so that renderEditor can change it apart from the
    // key.
    auto *al = new QVBoxLayout(PedidoFrutasAddBtn);
    al->setContentsMargins(0, 0, 0, 0);
    lblPedidoFrutasAddBtn = label(PedidoFrutasAddBtn, QStringLiteral("lblPedidoFrutasAddBtn"), QStringLiteral("+"), 30);
    lblPedidoFrutasAddBtn->setAlignment(Qt::AlignCenter);
    // Without this the label would take the taps in the middle of the key.
    lblPedidoFrutasAddBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    al->addWidget(lblPedidoFrutasAddBtn);
    fg->addWidget(PedidoFrutasAddBtn, 2, 3);
    connect(PedidoFrutasAddBtn, &QPushButton::clicked, this,
            [this] { m_context.guarded([this] { m_order.PedidoFrutasAddBtnClick(); }); });
    v->addWidget(fruits);

    auto *extras = card(page, QStringLiteral("pExtras"));
    auto *ev = new QVBoxLayout(extras);
    ev->setContentsMargins(8, 8, 8, 8);
    ev->setSpacing(6);
    extrasBox = new QWidget;
    auto *xv = new QVBoxLayout(extrasBox);
    xv->setContentsMargins(0, 0, 4, 0);
    xv->setSpacing(5);
    // Keeps the rows at the top. renderExtras clears the whole layout, so it adds this stretch
    // again each time.
    xv->addStretch(1);
    sbExtras = ui::scrollBox(this, QStringLiteral("sbExtras"), extrasBox);
    ev->addWidget(sbExtras, 1);
    auto *add = ui::key(extras, QStringLiteral("btnAdicionarExtra"), QStringLiteral("+ Adicionar Extra"),
                        ui::pageKey(15, QStringLiteral("QuorbitButton1"), QSize(120, 52)));
    connect(add, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_order.btnAdicionarExtraClick(); }); });
    ev->addWidget(add);
    v->addWidget(extras, 1);

    auto *bottom = new QHBoxLayout;
    auto *back = ui::key(page, QStringLiteral("btnFinalizarPedido"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56)));
    auto *print = ui::key(page, QStringLiteral("btnImprimirPedido"), QStringLiteral("🖨 Imprimir"),
                          ui::pageKey(15, QStringLiteral("QuorbitButtonOnAccent"), QSize(120, 56)));
    bottom->addWidget(back, 1);
    bottom->addWidget(print, 1);
    v->addLayout(bottom);
    // "Voltar" ends in the order's btnFinalizarPedidoClick, while "Imprimir" goes to the main
    // keys, not to the order.
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_order.btnFinalizarPedidoClick(); }); });
    connect(print, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_keys.btnImprimirPedidoClick(); }); });
    return page;
}

QWidget *OrderPanel::buildFruitPickerPage()
{
    auto *page = new QWidget;
    auto *v = titledPage(page, QStringLiteral("TabPedidoFrutas"), QStringLiteral("Label20"),
                         QStringLiteral("Selecione a Fruta"));
    auto *c = card(page, QStringLiteral("pFrutasM"));
    auto *cv = new QVBoxLayout(c);
    cv->setContentsMargins(8, 8, 8, 8);
    fruitsBox = new QWidget;
    // The empty grid is also a sign: showPage fills the picker when it finds no item in it.
    new QGridLayout(fruitsBox);
    cv->addWidget(ui::scrollBox(this, QStringLiteral("sbFrutas"), fruitsBox), 1);
    v->addWidget(c, 1);
    auto *back = ui::key(page, QStringLiteral("btnFrutasVoltar"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56)));
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_order.btnFrutasVoltarClick(); }); });
    v->addWidget(back);
    return page;
}

// Label25, Image2 and the layout are kept as members because useReducedWaitPage alters them later.
// The history box takes the height that is left and stays empty until renderHistory is called.
QWidget *OrderPanel::buildWaitPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoWait"));
    waitLayout = new QVBoxLayout(page);
    waitLayout->setContentsMargins(0, 10, 0, 0);
    waitLayout->setSpacing(8);
    Label25 = label(page, QStringLiteral("Label25"), QString::fromUtf8("Aguardando seleção de produto 🥤 ..."), 18);
    Label25->setAlignment(Qt::AlignCenter);
    Label25->setWordWrap(true);
    waitLayout->addWidget(Label25);
    Image2 = new QLabel(page);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ui::glyphPicture(QStringLiteral("🍹"), 96));
    Image2->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(Image2);
    auto *ult = label(page, QStringLiteral("Label26"), QStringLiteral("Ultimos Pedidos:"), 15);
    waitLayout->addWidget(ult);
    m_historyBox = new HistoryBox(m_context, m_history, page);
    waitLayout->addWidget(m_historyBox, 1);
    return page;
}

QWidget *OrderPanel::buildWait2Page()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabPedidoWait2"));
    auto *v = new QVBoxLayout(page);
    auto *l = label(page, QStringLiteral("Label27"), QStringLiteral("..."), 48);
    l->setAlignment(Qt::AlignCenter);
    v->addWidget(l);
    return page;
}

QWidget *OrderPanel::buildExtrasPage()
{
    auto *page = new QWidget;
    auto *v = titledPage(page, QStringLiteral("TabPedidoExtras"), QStringLiteral("Label21"),
                         QStringLiteral("Selecione o Extra"));
    auto *c = card(page, QStringLiteral("pExtrasM"));
    extrasMBox = new QWidget;
    sbExtrasM = framedList(this, c, QStringLiteral("sbExtrasM"), extrasMBox, 6);
    // The list follows its page once its length is known (after a rebuild or a resize).
    connect(sbExtrasM->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showExtrasPage(); });
    v->addWidget(c, 1);
    auto *bottom = new QHBoxLayout;
    auto *back = ui::key(page, QStringLiteral("btnExtrasVoltar"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 56)));
    btnAvancarPaginaExtra = ui::key(page, QStringLiteral("btnAvancarPaginaExtra"), QStringLiteral("Pagina 1"),
                                    ui::pageKey(15, QStringLiteral("QuorbitButtonOnAccent"), QSize(120, 56)));
    bottom->addWidget(back, 1);
    bottom->addWidget(btnAvancarPaginaExtra, 1);
    v->addLayout(bottom);
    // Shares its handler with the back key of the fruit page.
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_order.btnFrutasVoltarClick(); }); });
    // The order turns the page first; the caption and the scroll position are then read from it.
    // The other way round, the key would show the page just left.
    connect(btnAvancarPaginaExtra, &QPushButton::clicked, this, [this] {
        m_context.guarded([this] { m_order.btnAvancarPaginaExtraClick(); });
        btnAvancarPaginaExtra->setText(m_order.paginaExtra());
        showExtrasPage();
    });
    return page;
}

QWidget *OrderPanel::buildListPage()
{
    auto *page = new QWidget;
    auto *v = titledPage(page, QStringLiteral("tabPedidoLista"), QStringLiteral("Label24"),
                         QStringLiteral("Lista de Pedidos"));
    auto *bg = new QFrame(page);
    bg->setObjectName(QStringLiteral("tabPedidoListaBackground"));
    rowsBox = new QWidget;
    sbListaPedidos = framedList(this, bg, QStringLiteral("sbListaPedidos"), rowsBox, 4);
    // renderRows inserts its rows before this stretch and never clears the layout, so it is added
    // just once.
    static_cast<QVBoxLayout *>(rowsBox->layout())->addStretch(1);
    v->addWidget(bg, 1);
    auto *bottom = new QHBoxLayout;
    auto *back = ui::key(page, QStringLiteral("btnNotaVoltar"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(120, 60)));
    auto *fin = ui::key(page, QStringLiteral("btnFinalizarNotaAux"), QStringLiteral("Finalizar Nota"),
                        ui::pageKey(17, QStringLiteral("QuorbitButtonOnAccent"), QSize(160, 60)));
    bottom->addWidget(back, 1);
    bottom->addWidget(fin, 2);
    v->addLayout(bottom);
    // The keys of this page belong to the checkout, unlike those of the pickers, which call the
    // order.
    connect(back, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnNotaVoltarClick(); }); });
    connect(fin, &QPushButton::clicked, this, [this] { m_context.guarded([this] { m_checkout.btnFinalizarNotaAuxClick(); }); });
    return page;
}

// ---------------------------------------------------------------- pickers

void OrderPanel::fillFruitPicker()
{
    auto *grid = static_cast<QGridLayout *>(fruitsBox->layout());
    // Starts from an empty grid, so a second call cannot lay keys over the old ones.
    ui::clearLayout(grid);
    grid->setSpacing(8);
    grid->setContentsMargins(0, 0, 4, 0);
    // The image list holds 19 fruit pictures, FRUTA001 to FRUTA019.
    const QList<QStringList> rows = m_order.CarregarListaFrutas(19);
    const QList<QPixmap> pictures = ui::fruitPictures(m_context.catalogue().ListaFrutas, 96);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString name = rows[r][c];
            // An empty name leaves its cell free. The others keep the row and column the order
            // gave them.
            if (name.isEmpty())
                continue;
            auto *b = new QPushButton(fruitsBox);
            b->setObjectName(name);
            b->setProperty("quorbitStyle", QStringLiteral("QuorbitImageButton1"));
            // The index comes from the fruit's code, FRUTA001 being 0. value() gives an empty
            // picture for an index outside the list, so such a fruit still gets a key, only
            // without an image.
            b->setIcon(QIcon(pictures.value(Order::fruitPictureIndex(name))));
            b->setIconSize(QSize(96, 96));
            b->setFixedSize(108, 108);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, name] { m_context.guarded([this, name] { m_order.FrutaClick(name); }); });
            grid->addWidget(b, r, c);
        }
    // The row after the last takes the spare height and keeps the fruits at the top.
    grid->setRowStretch(rows.size(), 1);
}

// Rebuilds the list from the catalogue's extras, so a key marked by an earlier tap is replaced by
// a fresh one.
void OrderPanel::fillExtrasPicker()
{
    auto *l = static_cast<QVBoxLayout *>(extrasMBox->layout());
    ui::clearLayout(l);
    QList<TExtra> extras;
    // A list that cannot be loaded leaves the picker empty with a line in the log. The rest still
    // runs, so the page opens and its back key works.
    try {
        extras = m_order.CarregarListaExtras(0);
    } catch (const std::exception &e) {
        qCWarning(lcUi) << "extras picker left empty:" << e.what();
    }
    for (const TExtra &e : extras) {
        auto *b = ui::key(extrasMBox, e.codigo, Order::extraPickerCaption(e),
                          ui::pageKey(15, QStringLiteral("QuorbitProduct"), QSize(120, 56)));
        const QString code = e.codigo;
        // The key is marked before the order is told, not after, so nothing here depends on the
        // key still existing once AdicionarExtrabtn returns. The code is copied because the list
        // of extras ends with this method.
        connect(b, &QPushButton::clicked, this, [this, b, code] {
            ui::setStyleClass(b, QStringLiteral("QuorbitButton1"));  // the tapped row stays marked until the next rebuild
            m_context.guarded([this, code] { m_order.AdicionarExtrabtn(code); });
        });
        l->addWidget(b);
    }
    l->addStretch(1);
    btnAvancarPaginaExtra->setText(m_order.paginaExtra());
    // The new rows may not be laid out yet, so the bar can still have its old range. The
    // rangeChanged connection made in buildExtrasPage repeats this call when the true length is
    // known.
    showExtrasPage();
}

// The extras picker shows one long list as two pages: "Pagina 1" its start,
// "Pagina 2" its end. The page button's caption names the page shown.
void OrderPanel::showExtrasPage()
{
    QScrollBar *bar = sbExtrasM->verticalScrollBar();
    // Any caption other than "Pagina 2" counts as the first page. With a range of 0 to 300 the
    // second page stands at 300; when the list fits the box, both pages stand at the same place.
    bar->setValue(m_order.paginaExtra() == QLatin1String("Pagina 2") ? bar->maximum() : bar->minimum());
}

// ---------------------------------------------------------------- pages and width

QPixmap OrderPanel::fruitImage(int index) const
{
    // Outside 0 to 18 there is no fruit picture, and the caller gets an empty one.
    if (index < 0 || index >= 19)
        return QPixmap();
    // Pictures are drawn on first use and kept by index, so the slots and the topping share them
    // and a redraw costs only a lookup.
    auto it = m_fruits.find(index);
    if (it == m_fruits.end())
        it = m_fruits.insert(index, ui::fruitPictureOf(m_context.catalogue().ListaFrutas, index, 80));
    return *it;
}

// The extras are rebuilt at each opening, which also removes the mark from a tapped row. The
// fruits are built at the first opening and kept afterwards. Filling comes before the slide, so
// the page moves in complete.
void OrderPanel::showPage(OrderPage page)
{
    if (page == OrderPage::PedidoExtras)
        fillExtrasPicker();
    if (page == OrderPage::PedidoFrutas && fruitsBox->layout()->count() == 0)
        fillFruitPicker();
    TabPedido->slideTo(TabPedido->widget(int(page)));
}

void OrderPanel::animateWidth(int width)
{
    auto fade = [this](double to) {
        auto *a = new QPropertyAnimation(m_arrowOpacity, "opacity", this);
        a->setDuration(300);
        a->setEndValue(to);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    };
    if (!m_animations) {
        // A running animation has to be stopped first, or its next step would overwrite the width
        // set here.
        m_widthAnim->stop();
        setFixedWidth(width);
        pDireitoFundo->setVisible(width > 150);
        return;
    }
    fade(0.0);
    fade(1.0);
    // The movement starts from the width the panel has at this moment, so a tap halfway through
    // turns it round from there without a jump.
    m_widthAnim->stop();
    m_widthAnim->setStartValue(this->width());
    m_widthAnim->setEndValue(width);
    m_widthAnim->start();
}

// ---------------------------------------------------------------- render

void OrderPanel::render(const OrderPanelView &v, const OrderPanelView *last)
{
    // last is the view drawn before, or null when there is none, and then everything is drawn. The
    // rows also depend on lunabela, because their key style does: a change of layout redraws them
    // even when the lines are equal.
    renderEditor(v, last);
    if (!last || v.extras != last->extras)
        renderExtras(v);
    if (!last || v.rows != last->rows || v.lunabela != last->lunabela)
        renderRows(v);
}

// Kept apart from render: the history box compares the number of sales itself and needs no earlier
// view.
void OrderPanel::renderHistory()
{
    m_historyBox->render();
}

void OrderPanel::renderEditor(const OrderPanelView &v, const OrderPanelView *last)
{
    lblPedidoNome->setText(v.pedidoNome);
    lblPedidoTamanho->setText(v.pedidoTamanho);
    for (int k = 0; k < 8; ++k) {
        // Slots equal to those of the last view are skipped, so removing one fruit touches just
        // the slots that changed. A negative imageIndex means no picture, and the remove key
        // follows its own flag.
        const FruitSlotView &s = v.frutas[k];
        if (last && s == last->frutas[k])
            continue;
        if (s.imageIndex >= 0)
            ifruta[k]->setPixmap(fruitImage(s.imageIndex));
        else
            ifruta[k]->clear();
        excluirFruta[k]->setVisible(s.removeVisible);
    }
    if (!last || v.toppingVisible != last->toppingVisible || v.toppingImage != last->toppingImage) {
        // The topping may be visible without a picture: the slot, its key and the caption then
        // show with the image left empty.
        if (v.toppingVisible && v.toppingImage >= 0)
            ifruta_topping->setPixmap(fruitImage(v.toppingImage));
        else
            ifruta_topping->clear();
        ifruta_topping->setVisible(v.toppingVisible);
        btnexcluirtopping->setVisible(v.toppingVisible);
        lbltopping->setVisible(v.toppingVisible);
    }
    lblPedidoFrutasAddBtn->setText(v.addCaption);
    PedidoFrutasAddBtn->setVisible(v.addVisible);
}

// Clears and rebuilds the rows, unlike renderRows, which keeps its own. The scroll position is
// read before the clearing and set again at the end; the bar holds it within its range if the list
// is now shorter.
void OrderPanel::renderExtras(const OrderPanelView &v)
{
    const int scroll = sbExtras->verticalScrollBar()->value();
    auto *l = static_cast<QVBoxLayout *>(extrasBox->layout());
    ui::clearLayout(l);
    for (const ExtraRowView &e : v.extras) {
        auto *row = new QFrame(extrasBox);
        row->setObjectName(QStringLiteral("PanelExtra_%1").arg(e.index));
        row->setProperty("quorbitStyle", QStringLiteral("pCTopStyle1"));
        row->setFixedHeight(50);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(10, 3, 3, 3);
        auto *txt = label(row, QString(), e.text, 14);
        txt->setAlignment(Qt::AlignCenter);
        ui::paintText(txt, ui::themeColours(m_context.TemaAtual()).accentText);
        h->addWidget(txt, 1);
        if (e.removable) {
            auto *x = ui::key(row, QStringLiteral("btnremoveextra_%1").arg(e.index), QStringLiteral("X"),
                              ui::pageKey(14, QStringLiteral("PedidoFrutasAddBtnStyle1"), QSize(56, 44)));
            x->setMaximumWidth(60);
            // The handler sends the index from the view, which is the one the order knows, and
            // copies it because e belongs to the view being drawn.
            const int position = e.index;
            connect(x, &QPushButton::clicked, this,
                    [this, position] { m_context.guarded([this, position] { m_order.removeExtra(position); }); });
            h->addWidget(x);
        }
        l->addWidget(row);
    }
    l->addStretch(1);
    sbExtras->verticalScrollBar()->setValue(scroll);
}

void OrderPanel::renderRows(const OrderPanelView &v)
{
    // Rows are kept and renamed in place: a tap changes one quantity, so only
    // texts change and nothing is created, the list does not flicker and the
    // scroll position stays put.
    const int scroll = sbListaPedidos->verticalScrollBar()->value();
    auto *l = static_cast<QVBoxLayout *>(rowsBox->layout());
    const QString style = v.lunabela ? QStringLiteral("PedidoFrutasAddBtnStyle1") : QStringLiteral("Quorbit_Btn_Light2");
    // Rows are not tied to a product, so it does not matter which ones go. When five rows become
    // three, the last two are deleted and the first three take the new contents.
    while (m_rows.size() > v.rows.size()) {
        OrderRow *r = m_rows.takeLast();
        l->removeWidget(r);
        delete r;
    }
    for (int i = 0; i < v.rows.size(); ++i) {
        // i reaches the size of m_rows only when every row before it exists, so at most one row is
        // missing at a time. Inserting at i places it after the earlier rows and before the
        // stretch.
        if (i == m_rows.size()) {
            auto *r = new OrderRow(m_context, m_order, style, rowsBox);
            l->insertWidget(i, r);
            m_rows.append(r);
        }
        // The style is passed again at each render, because a kept row may have been made under
        // the other layout.
        m_rows[i]->render(v.rows[i], style);
    }
    sbListaPedidos->verticalScrollBar()->setValue(scroll);
}

}  // namespace quorbit
