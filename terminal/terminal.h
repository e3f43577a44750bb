#pragma once
// One terminal: the shared state (Context) with the subsystems built on it,
// the start-up and the main screen's own keys. Every test builds its own
// terminal on its own temporary folder.

#include "core/context.h"
#include "terminal/classprices.h"
#include "terminal/hubview.h"
#include "terminal/mainkeys.h"

#include <QTimer>
#include <memory>

class QLockFile;

namespace quorbit {

class Order;      // order/order.h
class Exchange;   // pdv/exchange.h
class History;    // pdv/history.h
class Checkout;   // checkout/checkout.h
class Customers;  // customers/customers.h
class Till;       // till/till.h
class Journal;    // pdv/journal.h
class CustomerDisplay;  // checkout/customerdisplay.h
class Uploader;         // central/uploader.h
namespace hub {
class RangeReader;      // central/summary.h
}
struct HubState;        // central/uploader.h
struct DaySummary;      // pdv/journal.h

class Terminal : public Context, public MainKeys, public HubView {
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
    // The command line; "-nf" first forces offline mode.
    const QStringList &arguments() const { return m_arguments; }

    // Redraw of the order panel: money steps and the view model.
    // Errors are logged as "Erro ao desenhar tela: ...", never raised.
    void AtualizarTela();
    // One tick of tmrAtualizaTela.
    void tmrAtualizaTelaTimer();
    QTimer &tmrAtualizaTela() { return m_tmrAtualizaTela; }
    // Computes the sale's money now (promotions, line discounts, payments,
    // total), as a redraw does, for every step that reads the totals.
    void refreshTotals();

    // The main screen's own keys (terminal/mainkeys.h).
    void btnMenuClick() override;
    void btnMenuVoltarClick() override;
    void pOcultarMenuLateralClick() override;
    ArrowDirection arrowDirection() const override { return m_arrow; }
    void btnminimizarClick() override;
    void lblStatusSefazClick() override;
    void btnImprimirPedidoClick() override;
    // The clock text: "Segunda-feira, 05 de janeiro de 2026    14:03".
    static QString ClockText(const QDateTime &when);
    // Information bar prices: medium and large of each product of classes 1 to 4.
    QList<ClassPrices> PriceLabels() const;

    Order &order() { return *m_order; }
    Exchange &exchange() { return *m_exchange; }
    History &history() { return *m_history; }
    Checkout &checkout() { return *m_checkout; }
    Customers &customers() { return *m_customers; }
    Till &till() { return *m_till; }
    Journal &journal() { return *m_journal; }
    // What the customer's screen shows (and the operator's Pix key).
    CustomerDisplay &customerDisplay() { return *m_customerDisplay; }
    // The uploader to the central server; null when the configuration
    // names none (hubConexao empty) or names it wrong (logged).
    Uploader *uploader() { return m_uploader.get(); }

    // The central server as the screen shows it (terminal/hubview.h).
    bool hubConfigured() const override { return m_uploader != nullptr; }
    QString hubStatusText() const override;
    QString hubTlsWarning() const override;
    QMetaObject::Connection onHubStateChanged(QObject *receiver, std::function<void()> slot) override;
    bool readHubSummary(hub::RangeReader &reader, HubScope scope, const QDate &from, const QDate &until) override;
    QString hubScopeName(HubScope scope) const override;
    // The owner's summary read at once, on this thread: one DaySummary per
    // day from `from` to `until`. False with the reason when the server
    // cannot be read (or none is configured).
    bool hubSummary(HubScope scope, const QDate &from, const QDate &until, QList<DaySummary> *out, QString *error);

Q_SIGNALS:
    // What hubStatusText says may have changed (onHubStateChanged).
    void hubStateChanged();

private:
    void reportMissingButtons(const QList<MissingButton> &missing);
    void startUploader();
    void lockDataFolder();

    QStringList m_arguments;
    QTimer m_tmrAtualizaTela;
    ArrowDirection m_arrow = ArrowDirection::Left;
    // Held while the terminal runs (a restore refuses meanwhile).
    std::unique_ptr<QLockFile> m_dataLock;
    std::unique_ptr<Journal> m_journal;
    std::unique_ptr<History> m_history;
    std::unique_ptr<Exchange> m_exchange;
    std::unique_ptr<Order> m_order;
    std::unique_ptr<Customers> m_customers;
    std::unique_ptr<Till> m_till;
    std::unique_ptr<Checkout> m_checkout;
    std::unique_ptr<CustomerDisplay> m_customerDisplay;
    std::unique_ptr<Uploader> m_uploader;  // stopped first: declared last
};

}  // namespace quorbit
