// The service manager's side of the program, without a service manager: the
// test's own datagram socket stands at NOTIFY_SOCKET and reads what the
// program says. Pings come from the event loop only, so a loop that does not
// run sends none and the manager's watchdog fires.

#include "core/servicenotify.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorbit;

namespace {

class NotifySocket {
public:
    explicit NotifySocket(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        std::memcpy(a.sun_path, p.constData(), size_t(p.size()));
        m_ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~NotifySocket() { ::close(m_fd); }
    bool ok() const { return m_ok; }
    // What arrived since the last call.
    QList<QByteArray> take()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n < 0)
                break;
            m_received.append(QByteArray(buf, int(n)));
        }
        QList<QByteArray> r;
        r.swap(m_received);
        return r;
    }
    int count(const QByteArray &state)
    {
        m_seen += take();
        return int(std::count(m_seen.begin(), m_seen.end(), state));
    }
    QList<QByteArray> m_seen;

private:
    int m_fd = -1;
    bool m_ok = false;
    QList<QByteArray> m_received;
};

// Sets the environment for one test and puts it back.
struct Env {
    explicit Env(const QList<QPair<const char *, QByteArray>> &vars)
    {
        for (const auto &[k, v] : vars) {
            if (v.isNull())
                qunsetenv(k);
            else
                qputenv(k, v);
        }
    }
    ~Env()
    {
        for (const char *k : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"})
            qunsetenv(k);
    }
};

}  // namespace

class TestServiceNotify : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void interval_data();
    void interval();
    void pingsFromTheEventLoop();
    void silentWithoutManager();
};

void TestServiceNotify::interval_data()
{
    QTest::addColumn<QByteArray>("socket");
    QTest::addColumn<QByteArray>("usec");
    QTest::addColumn<QByteArray>("pid");
    QTest::addColumn<int>("expected");
    const QByteArray self = QByteArray::number(qint64(getpid()));
    const QByteArray parent = QByteArray::number(qint64(getppid()));
    QTest::newRow("3 s watchdog") << QByteArray("/run/x") << QByteArray("3000000") << QByteArray() << 1500;
    QTest::newRow("for this process") << QByteArray("/run/x") << QByteArray("3000000") << self << 1500;
    QTest::newRow("for the compositor above it") << QByteArray("/run/x") << QByteArray("3000000") << parent << 1500;
    QTest::newRow("for another process") << QByteArray("/run/x") << QByteArray("3000000") << QByteArray("1") << 0;
    QTest::newRow("no socket") << QByteArray() << QByteArray("3000000") << QByteArray() << 0;
    QTest::newRow("no watchdog") << QByteArray("/run/x") << QByteArray() << QByteArray() << 0;
    QTest::newRow("zero") << QByteArray("/run/x") << QByteArray("0") << QByteArray() << 0;
    QTest::newRow("garbage") << QByteArray("/run/x") << QByteArray("3s") << QByteArray() << 0;
    QTest::newRow("tiny") << QByteArray("/run/x") << QByteArray("1") << QByteArray() << 1;
}

void TestServiceNotify::interval()
{
    QFETCH(QByteArray, socket);
    QFETCH(QByteArray, usec);
    QFETCH(QByteArray, pid);
    QFETCH(int, expected);
    Env env({{"NOTIFY_SOCKET", socket.isEmpty() ? QByteArray() : socket},
             {"WATCHDOG_USEC", usec.isEmpty() ? QByteArray() : usec},
             {"WATCHDOG_PID", pid.isEmpty() ? QByteArray() : pid}});
    QCOMPARE(ServiceNotifier::pingIntervalFromEnvironment(), expected);
}

void TestServiceNotify::pingsFromTheEventLoop()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notify"));
    NotifySocket sock(path);
    QVERIFY(sock.ok());
    Env env({{"NOTIFY_SOCKET", QFile::encodeName(path)}, {"WATCHDOG_USEC", "100000"}});

    ServiceNotifier n;
    n.start();
    QVERIFY(n.watchdogEnabled());
    QCOMPARE(n.pingIntervalMs(), 50);
    // Start-up asks for time (the first at once) and sends no ping: the
    // manager arms its watchdog at READY=1.
    const QByteArray extend = "EXTEND_TIMEOUT_USEC=30000000";
    QCOMPARE(sock.count(extend), 1);
    QTRY_VERIFY(sock.count(extend) >= 4);
    QCOMPARE(sock.count("WATCHDOG=1"), 0);

    n.ready(QStringLiteral("Tela principal"));
    n.ready(QStringLiteral("again"));
    QCOMPARE(sock.count("READY=1\nSTATUS=Tela principal"), 1);
    QVERIFY(n.readySent());
    QCOMPARE(sock.count("WATCHDOG=1"), 1);  // the first at once
    const int extended = sock.count(extend);
    QTRY_VERIFY(sock.count("WATCHDOG=1") >= 4);
    QCOMPARE(sock.count(extend), extended);

    // A loop that does not run (a hang) sends nothing, however long.
    sock.take();
    sock.m_seen.clear();
    QThread::msleep(300);
    QCOMPARE(sock.take().size(), 0);
    // And it pings again once it runs.
    QTRY_VERIFY(sock.count("WATCHDOG=1") >= 1);

    n.stopping();
    QTRY_COMPARE(sock.count("STOPPING=1"), 1);
    sock.take();
    sock.m_seen.clear();
    QTest::qWait(200);
    QCOMPARE(sock.count("WATCHDOG=1"), 0);
}

void TestServiceNotify::silentWithoutManager()
{
    Env env({{"NOTIFY_SOCKET", QByteArray()}, {"WATCHDOG_USEC", "100000"}});
    ServiceNotifier n;
    n.start();
    QVERIFY(!n.watchdogEnabled());
    n.ready();
    n.stopping();
}

QTEST_GUILESS_MAIN(TestServiceNotify)
#include "tst_servicenotify.moc"
