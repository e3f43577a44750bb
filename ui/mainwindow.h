#pragma once
// The main window of the terminal: header with the sale value, the central
// pages (product menu, functions menu, checkout, reduced product page), the
// order panel on the right and the bottom bar with the clock.

#include "core/operator.h"
#include "order/panelview.h"
#include "pdv/history.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

class QAbstractScrollArea;
class QFrame;
class QGraphicsBlurEffect;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;
class MenuView;
class SummaryPage;
class MenuEditorPage;
class Terminal;

class TfrmQuorbit : public QMainWindow {
    Q_OBJECT
public:
    TfrmQuorbit(Terminal &t, QWidget *parent = nullptr);
    ~TfrmQuorbit() override;

    // Theme painting and layout choice; called after start-up has read the theme.
    void applyTheme();
    // First showing: price labels, pictures of the fruits, first render.
    void firstShow();
    // Keep the window full screen on every refresh tick (off in tests and screenshots).
    void setKeepFullScreen(bool on) { m_keepFullScreen = on; }
    // Animations off: page switches and panel width change at once (tests, screenshots).
    void setAnimationsEnabled(bool on) { m_animations = on; }

    // Screen operations of the operator.
    void showMainPage(MainPage page);
    void showOrderPage(OrderPage page);
    void collapsePanel();
    void expandPanel();
    void setBackgroundEffect(bool on);
    void scrollMenuSideways(int animation);

    // Renders the order panel view; untouched when it equals the last one.
    void renderPanel();
    void renderHistory();
    void renderStatus();
    void tickClock();
    // "Resumo do Dia": today's summary, behind the supervisor password unless bSenhaResumo is off.
    void showSummary();
    // "Editar Cardápio": the menu editor, always behind the supervisor password.
    void showMenuEditor();

    QPixmap fruitImage(int index) const { return m_fruits.value(index); }
    int panelWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The window system's close request is the exit key: it asks first.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildProductPage();
    QWidget *buildInfoBar();
    QWidget *buildBottomBar(bool reduced);
    QWidget *buildFunctionsPage();
    QWidget *buildCheckoutPage();
    QWidget *buildReducedPage();
    QWidget *buildOrderPanel();
    QWidget *buildEditorPage();
    QWidget *buildFruitPickerPage();
    QWidget *buildWaitPage();
    QWidget *buildWait2Page();
    QWidget *buildExtrasPage();
    QWidget *buildListPage();

    // The product menu views, filled from the terminal's menu for the layout in use.
    void buildMenus();
    void renderPanelMenus();
    void menuButtonClicked(const QString &code, const QString &caption);
    QScrollArea *scrollBox(const QString &name, QWidget *content, Qt::Orientations dirs = Qt::Vertical);
    void slideTo(QStackedWidget *stack, QWidget *page);
    void animatePanelWidth(int width);
    void applyNarrowSizes(int panelWidth);
    void fillFruitPicker();
    void fillExtrasPicker();
    void showExtrasPage();
    void fillPaymentKinds();
    void renderRows(const OrderPanelView &v);
    void renderExtras(const OrderPanelView &v);
    void renderPayments(const OrderPanelView &v);
    void renderEditor(const OrderPanelView &v);
    void adjustNarrowHeader();
    void tap(const std::function<void()> &action);

    struct RowWidgets {
        QFrame *frame = nullptr;
        QLabel *name = nullptr, *qty = nullptr;
        QPushButton *x = nullptr, *plus = nullptr, *minus = nullptr;
    };

    Terminal &t;
    QList<RowWidgets> m_rowWidgets;
    OrderPanelView m_last;
    bool m_rendered = false;
    // The last-orders box shows the newest sales a page at a time, so a year
    // of history costs no more at start-up than a day.
    QWidget *historyPanel(const HistoryPanelView &hp);
    void showMoreHistory();
    int m_historyCount = -1;  // sales in the history when the box was last built
    int m_historyShown = 0;   // newest sales shown
    QPushButton *m_historyMore = nullptr;
    bool m_keepFullScreen = false;
    bool m_animations = true;
    bool m_firstShown = false;
    QList<QPixmap> m_fruits;
    QTimer tmrHora;

    QStackedWidget *TabControl = nullptr;
    QStackedWidget *TabPedido = nullptr;
    QFrame *pDireito = nullptr;
    QFrame *pDireitoFundo = nullptr;
    QWidget *central = nullptr;
    QWidget *FadeGeral = nullptr;
    QPointer<QGraphicsBlurEffect> m_blur;
    QLabel *m_blurCover = nullptr;  // still picture of the screen, blurred behind a dialog
    QPointer<QGraphicsOpacityEffect> m_veilOpacity;
    QVariantAnimation *m_widthAnim = nullptr;
    MenuView *m_menuView = nullptr;     // tabPrincipal
    MenuView *m_compactMenu = nullptr;  // tabProdutos, with a Cardapio.txt
    QWidget *m_reducedIdle = nullptr;   // tabProdutos without one
    QHash<QString, QWidget *> pages;
    SummaryPage *m_summary = nullptr;
    MenuEditorPage *m_menuEditor = nullptr;

    // Controls the render writes.
    QLabel *lblvalor = nullptr, *lblvalordecimal = nullptr, *lblnumeropedido = nullptr;
    QLabel *lbl_falta = nullptr, *lbl_troco = nullptr;
    QLabel *lbl_consumidor = nullptr, *lbl_totalpag = nullptr, *lblforma_pgto = nullptr, *lbl_valorpag = nullptr;
    QLabel *lblPedidoNome = nullptr, *lblPedidoTamanho = nullptr;
    QLabel *ifruta[8] = {};
    QPushButton *excluirFruta[8] = {};
    QLabel *ifruta_topping = nullptr, *lbltopping = nullptr;
    QPushButton *btnexcluirtopping = nullptr;
    QPushButton *PedidoFrutasAddBtn = nullptr;
    QLabel *lblPedidoFrutasAddBtn = nullptr;
    QWidget *extrasBox = nullptr, *rowsBox = nullptr, *paymentsBox = nullptr, *historyBox = nullptr;
    QScrollArea *sbExtras = nullptr, *sbListaPedidos = nullptr, *sbFormasPgto = nullptr, *sbExtrasM = nullptr;
    QWidget *fruitsBox = nullptr, *extrasMBox = nullptr, *formasBox = nullptr;
    QPushButton *btnAvancarPaginaExtra = nullptr;
    QLabel *lbl_hora = nullptr, *Label32 = nullptr, *lblStatusSefaz = nullptr, *Label33 = nullptr;
    QLabel *locultarmenulateral = nullptr;
    QGraphicsOpacityEffect *m_arrowOpacity = nullptr;
    QWidget *pCInfo = nullptr;
    QPushButton *btnFecharOperacoes = nullptr;
    QLabel *quorbit_logo = nullptr;
    QLabel *Label25 = nullptr, *Image2 = nullptr;
    QVBoxLayout *waitLayout = nullptr;
};
