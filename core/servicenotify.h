#pragma once
// Tells the service manager how the program is doing (sd_notify): "READY=1"
// once its main page is up, and "WATCHDOG=1" from the event loop at half the
// watchdog interval the manager asked for (WATCHDOG_USEC), so a loop that
// hangs stops the pings and the manager kills and restarts the program.
// Without NOTIFY_SOCKET (run by hand, in tests) it does nothing.
//
// Under the kiosk the program runs as a child of the compositor, so the
// manager's WATCHDOG_PID names the compositor: the interval counts for the
// process it names and for that process's children.

#include <QObject>
#include <QTimer>

class ServiceNotifier : public QObject {
    Q_OBJECT
public:
    explicit ServiceNotifier(QObject *parent = nullptr);

    // Starts the pings when the manager asked for a watchdog.
    void start();
    // "READY=1" with a status line (once).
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

private:
    static bool send(const QByteArray &state);

    QTimer m_timer;
    int m_intervalMs = 0;
    bool m_ready = false;
};
