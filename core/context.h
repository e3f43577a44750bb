#pragma once
// What every part of one terminal shares: its folders, the operator, the
// configuration, the log, the theme, the catalogue, the sale being composed,
// the screen's state, the order counters and the product menu. The terminal
// owns one and hands it to each subsystem; every test builds its own on its
// own temporary folder.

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
#include <QSet>
#include <functional>

namespace quorbit {

// What the main window shows besides the order panel.
struct ScreenState {
    MainPage mainPage = MainPage::Principal;
    OrderPage orderPage = OrderPage::PedidoWait;
    QString statusSefaz = QStringLiteral("STATUS SERVIÇO");  // lblStatusSefaz and Label33
    bool statusSefazVisible = true;
};

// The order number and drink counters shown on the order panel.
struct OrderCounters {
    int NumeroPedido = 0;  // number of the next order
    int QtdBatidos = 0;    // drinks sold
};

class Context : public QObject {
    Q_OBJECT
public:
    Context(const Paths &paths, Operator &op, QObject *parent = nullptr);
    ~Context() override;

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
    // Ends the sale on screen, whatever ended it, and puts a new, empty sale
    // in its place: the one way a sale ends.
    void startNewSale(SalePhase outcome = SalePhase::Cancelled);
    // Moves the sale on screen to another phase of its life.
    void setSalePhase(SalePhase phase);
    ScreenState &screen() { return m_screen; }
    const ScreenState &screen() const { return m_screen; }
    OrderCounters &counters() { return m_counters; }
    const OrderCounters &counters() const { return m_counters; }
    // Order numbers kept locally ("vazuzade.txt" in the executable's folder).
    bool localNumbering() const { return m_localNumbering; }
    void setLocalNumbering(bool on) { m_localNumbering = on; }

    // Random integer in [0, bound]; injectable for tests.
    int random(int bound) const { return m_random(bound); }
    void setRandom(std::function<int(int)> fn) { m_random = std::move(fn); }
    // The terminal's clock; injectable for tests.
    QDateTime clock() const { return m_clock(); }
    void setClock(std::function<QDateTime()> fn) { m_clock = std::move(fn); }

    // Screen navigation, recorded in `screen` and passed to the operator.
    void showMainPage(MainPage page);
    void showOrderPage(OrderPage page);
    void showHomePage();  // tabPrincipal with "lunabela", tabProdutos otherwise
    void collapsePanel();
    void expandPanel();
    bool isLunabela() const;
    bool smallScreen() const { return m_op.screenWidth() <= 1280; }

    // The product menu: Cardapio.txt of the data folder when there is one
    // (read at start-up after the catalogue), the built-in menu otherwise.
    // It keeps the file's buttons whose product the catalogue lacks.
    const Menu &menu() const { return m_menu; }
    // The menu as the main page shows it: the file's buttons whose product
    // the catalogue lacks are left out (the built-in menu is shown whole).
    Menu screenMenu() const;
    bool menuFromFile() const { return m_menuFromFile; }
    // Puts a menu in use (read at start-up, or just saved to Cardapio.txt):
    // the main page is rebuilt at once (menuChanged).
    void setMenu(const Menu &m);
    // The product codes a menu button may carry (those of the catalogue).
    QSet<QString> productCodes() const;

    // Runs an operator action; an error that nothing caught ends the action
    // and is shown as a notice and logged, as the toolkit's error report would.
    void guarded(const std::function<void()> &action);
    // Logs an error and shows it to the operator.
    void reportError(const QString &message);

    // Ends the application: the operator's window closes and the event loops
    // end with the exit code (non-zero when start-up failed).
    void quit(int exitCode);
    bool quitting() const { return m_quitting; }
    int exitCode() const { return m_exitCode; }

Q_SIGNALS:
    void panelUpdated();    // the order panel view model changed or was recomputed
    void statusChanged();   // status labels
    void historyChanged();  // a sale was added to the last-orders box
    void quitRequested();
    void menuChanged();     // the product menu was replaced (setMenu)
    // The theme was read (TemaAtual): the screen takes its colours before
    // start-up can show its first notice.
    void themeChanged();
    void saleFinished(int number);  // a made sale left the screen under that order number

protected:
    Config m_config;
    TTheme m_tema;
    Catalogue m_catalogue;
    SaleState m_sale;
    ScreenState m_screen;
    OrderCounters m_counters;
    bool m_localNumbering = false;
    Menu m_menu = menu::builtin();
    bool m_menuFromFile = false;

private:
    Paths m_paths;
    Operator &m_op;
    Log m_log;
    std::function<int(int)> m_random;
    std::function<QDateTime()> m_clock;
    bool m_quitting = false;
    int m_exitCode = 0;
};

}  // namespace quorbit
