#pragma once
// Tells the service manager how the program is doing (sd_notify). During
// start-up (reading the files, talking to the PDV, perhaps a question to the
// operator) the event loop asks for more time ("EXTEND_TIMEOUT_USEC") so a
// long start is not cut short while the program still runs; once its main
// page is up, "READY=1", and from then on "WATCHDOG=1" from the event loop at
// half the watchdog interval the manager asked for (WATCHDOG_USEC): a loop
// that hangs stops the pings and the manager kills and restarts the program.
// The manager arms its watchdog at READY=1. Without NOTIFY_SOCKET (run by
// hand, in tests) it does nothing.
//
// Under the kiosk the program runs as a child of the compositor, so the
// manager's WATCHDOG_PID names the compositor: the interval counts for the
// process it names and for that process's children.

#include <QObject>
#include <QTimer>

namespace quorbit {

class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    explicit ServiceNotifier(QObject *parent = nullptr);

    // Starts asking for time during start-up when the manager asked for a
    // watchdog.
    void start();
    // "READY=1" with a status line (once); the watchdog pings from then on.
    void ready(const QString &status = QString());
    // "STOPPING=1": the program ends on purpose.
    void stopping();

    bool watchdogEnabled() const { return m_intervalMs > 0; }
    int pingIntervalMs() const { return m_intervalMs; }
    bool readySent() const { return m_ready; }

    // The ping interval the environment asks for in ms (half of
    // WATCHDOG_USEC, at least 1), or 0 when there is no watchdog for this
    // process.
    static int pingIntervalFromEnvironment();
    // How much more time each start-up message asks for.
    static constexpr int kStartExtensionMs = 30000;

private:
    static bool send(const QByteArray &state);
    QByteArray extendMessage() const;

    QTimer m_timer;
    int m_intervalMs = 0;
    bool m_ready = false;
};

}  // namespace quorbit
