#pragma once
// One terminal: its configuration, catalogue, sale and subsystems. Every test
// builds its own terminal on its own temporary folder.

#include "core/catalogue.h"
#include "core/config.h"
#include "core/log.h"
#include "core/menu.h"
#include "core/operator.h"
#include "core/paths.h"
#include "core/records.h"
#include "core/sale.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class Order;      // order/order.h
class Exchange;   // pdv/exchange.h
class History;    // pdv/history.h
class Checkout;   // checkout/checkout.h
class Customers;  // customers/customers.h
class Till;       // till/till.h
class Journal;    // pdv/journal.h

// What the main window shows besides the order panel.
struct ScreenState {
    MainPage mainPage = MainPage::Principal;
    OrderPage orderPage = OrderPage::PedidoWait;
    QString statusSefaz = QStringLiteral("STATUS SERVIÇO");  // lblStatusSefaz and Label33
    bool statusSefazVisible = true;
};

// The order number and drink counters shown on the order panel.
struct OrderCounters {
    int NumeroPedido = 0;    // number of the next order
    int QtdBatidos = 0;      // drinks sold
    int UltimoProcesso = 0;  // type of the last command whose answer was consumed
};

enum class ArrowDirection { Left, Right };

// The information bar's prices of one drink class.
struct ClassPrices {
    int classe = 0;  // 1 to 4
    double precoM = 0;
    double precoG = 0;
};

class Terminal : public QObject {
    Q_OBJECT
public:
    Terminal(const Paths &paths, Operator &op, QObject *parent = nullptr);
    ~Terminal() override;

    // Start-up: creation of the main window (folders, legacy migration,
    // configuration, theme, ExecutarSetup). Returns false when start-up
    // stopped; the reason was logged and shown to the operator.
    bool FormCreate(const QStringList &arguments = {});
    // First showing: price labels, small screens, commands 1, 2, 3, "-nf".
    void FormShow();
    void ExecutarSetup();

    // Redraw of the order panel: money steps and the view model.
    // Errors are logged as "Erro ao desenhar tela: ...", never raised.
    void AtualizarTela();
    // One tick of tmrAtualizaTela.
    void tmrAtualizaTelaTimer();

    // Screen navigation, recorded in `screen` and passed to the operator.
    void showMainPage(MainPage page);
    void showOrderPage(OrderPage page);
    void showHomePage();  // tabPrincipal with "lunabela", tabProdutos otherwise
    void collapsePanel();
    void expandPanel();
    bool isLunabela() const;
    bool smallScreen() const { return m_op.screenWidth() <= 1280; }

    // Main-screen handlers.
    void btnMenuClick();
    void btnMenuVoltarClick();
    void pOcultarMenuLateralClick();
    void btnminimizarClick();
    void lblStatusSefazClick();
    void btnImprimirPedidoClick();
    // Where the side arrow points: left until the first tap.
    ArrowDirection arrowDirection() const { return m_arrow; }
    // The clock text: "Segunda-feira, 05 de janeiro de 2026    14:03".
    static QString ClockText(const QDateTime &when);
    // The product menu: Cardapio.txt of the data folder when there is one
    // (read at start-up after the catalogue), the built-in menu otherwise.
    const Menu &menu() const { return m_menu; }
    bool menuFromFile() const { return m_menuFromFile; }
    // Puts a menu just saved to Cardapio.txt in use: the main page is rebuilt
    // at once (menuChanged).
    void setMenu(const Menu &m);
    // The product codes a menu button may carry (those of the catalogue).
    QSet<QString> productCodes() const;
    // Information bar prices: medium and large of each product of classes 1 to 4.
    QList<ClassPrices> PriceLabels() const;

    // Runs an operator action; an error that nothing caught ends the action
    // and is shown as a notice and logged, as the toolkit's error report would.
    void guarded(const std::function<void()> &action);

    // Ends the application: the operator's window closes and the event loops
    // end with the exit code (non-zero when start-up failed).
    void quit(int exitCode);
    bool quitting() const { return m_quitting; }
    int exitCode() const { return m_exitCode; }

    // Computes the sale's money now (promotions, line discounts, payments,
    // total), as a redraw does, for every step that reads the totals.
    void refreshTotals();

    // Random integer in [0, bound]; injectable for tests.
    int random(int bound) const { return m_random(bound); }
    void setRandom(std::function<int(int)> fn) { m_random = std::move(fn); }
    // The terminal's clock; injectable for tests.
    QDateTime clock() const { return m_clock(); }
    void setClock(std::function<QDateTime()> fn) { m_clock = std::move(fn); }

    const Paths &paths() const { return m_paths; }
    Operator &op() const { return m_op; }
    Config &config() { return m_config; }
    const Config &config() const { return m_config; }
    Log &log() { return m_log; }
    TTheme &TemaAtual() { return m_tema; }
    const TTheme &TemaAtual() const { return m_tema; }
    Catalogue &catalogue() { return m_catalogue; }
    const Catalogue &catalogue() const { return m_catalogue; }
    SaleState &sale() { return m_sale; }
    const SaleState &sale() const { return m_sale; }
    ScreenState &screen() { return m_screen; }
    const ScreenState &screen() const { return m_screen; }
    OrderCounters &counters() { return m_counters; }
    const OrderCounters &counters() const { return m_counters; }
    // Order numbers kept locally ("vazuzade.txt" in the executable's folder).
    bool localNumbering() const { return m_localNumbering; }
    void setLocalNumbering(bool on) { m_localNumbering = on; }
    // The command line; "-nf" first forces offline mode.
    const QStringList &arguments() const { return m_arguments; }
    QTimer &tmrAtualizaTela() { return m_tmrAtualizaTela; }

    Order &order() { return *m_order; }
    Exchange &exchange() { return *m_exchange; }
    History &history() { return *m_history; }
    Checkout &checkout() { return *m_checkout; }
    Customers &customers() { return *m_customers; }
    Till &till() { return *m_till; }
    Journal &journal() { return *m_journal; }

Q_SIGNALS:
    void panelUpdated();    // the order panel view model changed or was recomputed
    void statusChanged();   // status labels
    void historyChanged();  // a sale was added to the last-orders box
    void quitRequested();
    void menuChanged();     // the product menu was replaced (setMenu)

private:
    Paths m_paths;
    Operator &m_op;
    Config m_config;
    Log m_log;
    TTheme m_tema;
    Catalogue m_catalogue;
    SaleState m_sale;
    ScreenState m_screen;
    OrderCounters m_counters;
    bool m_localNumbering = false;
    QStringList m_arguments;
    std::function<int(int)> m_random;
    std::function<QDateTime()> m_clock;
    QTimer m_tmrAtualizaTela;
    ArrowDirection m_arrow = ArrowDirection::Left;
    Menu m_menu = menu::builtin();
    bool m_menuFromFile = false;
    bool m_quitting = false;
    int m_exitCode = 0;
    std::unique_ptr<Order> m_order;
    std::unique_ptr<Exchange> m_exchange;
    std::unique_ptr<History> m_history;
    std::unique_ptr<Checkout> m_checkout;
    std::unique_ptr<Customers> m_customers;
    std::unique_ptr<Till> m_till;
    std::unique_ptr<Journal> m_journal;
};
