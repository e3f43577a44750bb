#pragma once
// The orders of every counter of a shop, read from the central server, for a
// preparation screen on a PC of its own.
//
// The server is read on a thread of its own with a connection of its own,
// so a server that stops answering never freezes the screen. It listens to
// the server's notices of new events (LISTEN quorbit_eventos, the shop as
// payload) and reads at each notice of its shop, with a slower poll behind
// in case a notice is lost. Each read takes exactly the sales committed
// since the last one: the snapshot of the last read is kept, and the rows
// it could not see are the new ones (ids alone would miss a batch that
// commits after a later one). On every new connection the whole window is
// read again; the kitchen keeps the cards by their identity, so nothing
// shows twice. A connection lost (an error, or no answer for lostAfterMs)
// is in the band within a few seconds.

#include "kitchen/ordersource.h"

#include <QTimer>

#include <memory>

class QThread;

namespace quorbit {

struct HubSourceSettings {
    QString connection;      // hubConexao: "host=... dbname=... user=..."
    QString shop;            // the shop whose orders are shown
    int pollMs = 5000;       // a read without a notice (one may be lost)
    int livenessMs = 1000;   // a look at the connection when nothing else was asked
    int lostAfterMs = 2000;  // no answer for this long: shown as lost
    int retryMs = 1000;      // between attempts to connect
};

class HubSource : public OrderSource {
    Q_OBJECT
public:
    explicit HubSource(HubSourceSettings settings, QObject *parent = nullptr);
    ~HubSource() override;  // stops the reading thread

    void start() override;
    bool readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *trouble) override;
    QString name() const override { return QStringLiteral("servidor central"); }
    QString unreadableText() const override { return QStringLiteral("sem conexão com o servidor central"); }

    bool isConnected() const;
    // How many times the whole window was read (once per connection).
    int rebuilds() const;

    struct Shared;

private:
    QString problem() const;
    void watch();

    HubSourceSettings m_settings;
    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    QTimer m_watchdog;  // notices a server that stopped answering
    QString m_lastProblem;
    bool m_started = false;
};

// The preparation screen's orders as configured: from the central server
// when hubConexao is set (the shop named by loja), otherwise from the data
// folder's journal. dataDir ends with a separator.
std::unique_ptr<OrderSource> orderSourceFor(const QString &dataDir, const QString &hubConexao, const QString &shop);

}  // namespace quorbit
