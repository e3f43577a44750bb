#pragma once
// The main window of the terminal: header with the sale value, the central
// pages (product menu, functions menu, checkout, reduced product page), the
// order panel on the right and the bottom bar with the clock. The parts are
// widgets of their own; the window composes them, paints the theme and
// switches pages.

#include "core/operator.h"
#include "order/panelview.h"
#include "ui/kit/sidepages.h"

#include <QHash>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QTimer>

#include <memory>

class QLabel;
class QScreen;

namespace quorbit {

class CheckoutPage;
class FunctionsPage;
class OrderPanel;
class PixOverlay;
class TfrmCliente;
class ProductPage;
class SlidingPages;
class Terminal;
class Veil;

class TfrmQuorbit : public QMainWindow {
    Q_OBJECT
public:
    TfrmQuorbit(Terminal &terminal, QWidget *parent = nullptr);
    ~TfrmQuorbit() override;

    // Theme painting and layout choice; runs as soon as start-up has read the
    // theme (Terminal::themeChanged), before its first notice.
    void applyTheme();
    // First showing: price labels, pictures of the fruits, first render.
    void firstShow();
    // Keep the window full screen on every refresh tick (off in tests and screenshots).
    void setKeepFullScreen(bool on) { m_keepFullScreen = on; }
    // Animations off: page switches and panel width change at once (tests, screenshots).
    void setAnimationsEnabled(bool on);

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
    // Opens a page the features registered (ui::SidePages) by its objectName:
    // asks whether it may open, builds it the first time, readies it and
    // shows it with the order panel collapsed.
    void showSidePage(const QString &name);

    // The customer's screen, with telaCliente on (null otherwise).
    TfrmCliente *customerWindow() const { return m_cliente.get(); }

    QPixmap fruitImage(int index) const;
    int panelWidth() const;

protected:
    // Shown full screen, the window takes its screen's geometry itself: without
    // a window manager (a kiosk session) nobody else does.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The window system's close request is the exit key: it asks first.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildHeader();
    // The product menu views, filled from the terminal's menu for the layout in use.
    void buildMenus();
    void renderPanelMenus();
    void animatePanelWidth(int width);
    void applyNarrowSizes(int panelWidth);
    void fillScreen();
    void followScreen(QScreen *screen);

    Terminal &m_terminal;
    OrderPanelView m_last;
    bool m_rendered = false;
    bool m_keepFullScreen = false;
    bool m_animations = true;
    bool m_firstShown = false;
    QTimer tmrHora;
    QMetaObject::Connection m_screenGeometry;
    QMetaObject::Connection m_screenChange;

    QWidget *central = nullptr;
    SlidingPages *TabControl = nullptr;
    ProductPage *m_productPage = nullptr;  // tabPrincipal
    FunctionsPage *m_functions = nullptr;  // tabMenu
    CheckoutPage *m_checkout = nullptr;    // tabFinalizacao
    ProductPage *m_reducedPage = nullptr;  // tabProdutos
    // The pages opened from the functions page, each registered by its feature.
    ui::SidePages m_sidePages;
    QHash<QString, ui::SidePage *> m_builtPages;
    ui::SidePage *sidePage(const ui::SidePages::Page &page);
    OrderPanel *m_orderPanel = nullptr;
    Veil *m_veil = nullptr;
    PixOverlay *m_pixOverlay = nullptr;
    std::unique_ptr<TfrmCliente> m_cliente;

    // Header controls the render writes.
    QLabel *lblvalor = nullptr, *lblvalordecimal = nullptr, *lblnumeropedido = nullptr;
    QLabel *quorbit_logo = nullptr;
};

}  // namespace quorbit
