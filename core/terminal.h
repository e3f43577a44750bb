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
    bool smallScreen() const { return op.screenWidth() <= 1280; }

    // Main-screen handlers.
    void btnMenuClick();
    void btnMenuVoltarClick();
    void pOcultarMenuLateralClick();
    void btnminimizarClick();
    void lblStatusSefazClick();
    void btnImprimirPedidoClick();
    QString arrowText = QStringLiteral("<");  // locultarmenulateral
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
    // Information bar prices: label objectName -> "R$ 11,50", for classes 1 to 4.
    QList<QPair<QString, QString>> PriceLabels() const;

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
    int random(int bound) const { return randomFn(bound); }

    Paths paths;
    Operator &op;
    Config config;
    Log log;
    TTheme TemaAtual;
    Catalogue catalogue;
    SaleState sale;
    ScreenState screen;

    int NumeroPedido = 0;
    int QtdBatidos = 0;
    int UltimoProcesso = 0;
    bool localNumbering = false;  // "vazuzade.txt"
    QStringList arguments;        // command line; "-nf" first forces offline mode

    std::function<int(int)> randomFn;
    std::function<QDateTime()> clock;
    QTimer tmrAtualizaTela;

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
