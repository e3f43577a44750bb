/*
 * Sends state messages to the service manager from a timer on the event loop. start() takes the
 * interval from the environment and begins asking for more time; ready() turns the same timer's
 * messages into watchdog pings, and stopping() ends them. The flag m_ready decides what a tick
 * sends.
 */
#include "core/servicenotify.h"
#include "core/logging.h"

#include <QLoggingCategory>

#include <algorithm>

#ifndef Q_OS_WIN
#include <systemd/sd-daemon.h>
#include <unistd.h>
#endif

namespace quorbit {

ServiceNotifier::ServiceNotifier(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        send(m_ready ? QByteArray("WATCHDOG=1") : extendMessage());
    });
}

int ServiceNotifier::pingIntervalFromEnvironment()
{
#ifdef Q_OS_WIN
    return 0;  // Windows has no service manager that speaks this
#else
    if (qEnvironmentVariableIsEmpty("NOTIFY_SOCKET"))
        return 0;
    bool ok = false;
    const qulonglong usec = qEnvironmentVariable("WATCHDOG_USEC").toULongLong(&ok);
    if (!ok || usec == 0)
        return 0;
    if (qEnvironmentVariableIsSet("WATCHDOG_PID")) {
        const qlonglong pid = qEnvironmentVariable("WATCHDOG_PID").toLongLong(&ok);
        if (!ok || (pid != getpid() && pid != getppid()))
            return 0;
    }
    // Half the interval, from microseconds to milliseconds: 30000000 gives 15000. The lower bound
    // keeps a tiny interval from becoming 0, which means no watchdog; the upper one, a day, fits
    // an int.
    return static_cast<int>(std::clamp<qulonglong>(usec / 2000, 1, 24ULL * 3600 * 1000));
#endif
}

void ServiceNotifier::start()
{
    m_intervalMs = pingIntervalFromEnvironment();
    if (m_intervalMs <= 0)
        return;
    // Sent at once because the timer's first tick comes only after a whole interval.
    send(extendMessage());
    m_timer.start(m_intervalMs);
}

QByteArray ServiceNotifier::extendMessage() const
{
    // Four intervals leave room for late ticks: 15000 ms asks for 60000 ms, while 5000 ms gets the
    // 30000 ms minimum.
    const qint64 usec = std::max<qint64>(kStartExtensionMs, 4LL * m_intervalMs) * 1000;
    return "EXTEND_TIMEOUT_USEC=" + QByteArray::number(usec);
}

void ServiceNotifier::ready(const QString &status)
{
    if (m_ready)
        return;
    m_ready = true;
    QByteArray state("READY=1");
    if (!status.isEmpty())
        state += "\nSTATUS=" + status.toUtf8();
    send(state);
    // READY=1 goes out even without a watchdog; pings need an interval.
    if (m_intervalMs > 0) {
        send("WATCHDOG=1");
        m_timer.start(m_intervalMs);
    }
}

void ServiceNotifier::stopping()
{
    // Stopped first so that no ping follows the stopping message.
    m_timer.stop();
    send("STOPPING=1");
}

bool ServiceNotifier::send(const QByteArray &state)
{
#ifdef Q_OS_WIN
    Q_UNUSED(state);
    return false;
#else
    if (qEnvironmentVariableIsEmpty("NOTIFY_SOCKET"))
        return false;
    // The pid is our own: with NotifyAccess=all the manager takes messages
    // from every process of the service.
    const int r = sd_notify(0, state.constData());
    if (r < 0)
        qCWarning(lcCore) << "sd_notify failed:" << r << state;
    return r > 0;
#endif
}

}  // namespace quorbit
