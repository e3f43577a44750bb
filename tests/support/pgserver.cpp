#include "tests/support/pgserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace quorbit {

PgServer::PgServer() : m_dir(QDir::tempPath() + QStringLiteral("/quorbit-pg-XXXXXX"))
{
    // The newest installed version.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions)
        if (QFileInfo(root.filePath(v + QStringLiteral("/bin/pg_ctl"))).isExecutable()) {
            m_bin = root.filePath(v + QStringLiteral("/bin"));
            break;
        }
#ifdef Q_OS_WIN
    m_asPostgres = false;  // no PostgreSQL there: the tests that need it skip
#else
    m_asPostgres = geteuid() == 0;
#endif
    m_port = 20000 + int(QCoreApplication::applicationPid() % 20000);
}

PgServer::~PgServer()
{
    if (m_running)
        stop(true);
}

bool PgServer::run(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    const QString exe = m_bin + QLatin1Char('/') + program;
    if (m_asPostgres)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe} + args);
    else
        p.start(exe, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("%1 did not finish: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed (%2): %3").arg(program).arg(p.exitCode()).arg(QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool PgServer::start()
{
    if (m_running)
        return true;
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL not found under /usr/lib/postgresql/*/bin: install the Debian package "
                                 "postgresql (./test installs the packages of scripts/packages.txt)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!m_created) {
        if (m_asPostgres && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_dir.path()}) != 0) {
            m_error = QStringLiteral("chown postgres %1 failed (is there a postgres user?)").arg(m_dir.path());
            return false;
        }
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                                            QStringLiteral("-U"), QStringLiteral("quorbit"), QStringLiteral("-E"),
                                            QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")}))
            return false;
    }
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c max_connections=40"
                                           " -c shared_buffers=16MB")
                                .arg(m_dir.path())
                                .arg(m_port);
    if (!run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                                        QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                                        options, QStringLiteral("start")}))
        return false;
    m_running = true;
    if (!m_created) {
        if (!run(QStringLiteral("createdb"), {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(m_port),
                                              QStringLiteral("-U"), QStringLiteral("quorbit"), QStringLiteral("quorbit")}))
            return false;
        m_created = true;
    }
    return true;
}

bool PgServer::stop(bool immediate)
{
    if (!m_running)
        return true;
    const bool ok = run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                                                   immediate ? QStringLiteral("immediate") : QStringLiteral("fast"),
                                                   QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = !ok;
    return ok;
}

QString PgServer::connectionString() const
{
    return QStringLiteral("host=%1 port=%2 dbname=quorbit user=quorbit").arg(m_dir.path()).arg(m_port);
}

}  // namespace quorbit
