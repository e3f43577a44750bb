#pragma once
// A real PostgreSQL for the tests and benchmarks of the central server: a
// new cluster in a temporary folder, reached only through a Unix socket in
// that folder, started once per test program. As root the server runs as
// the `postgres` user (PostgreSQL refuses root). The binaries come from
// Debian's postgresql package (/usr/lib/postgresql/<version>/bin); without
// them start() fails and says so.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quorbit {

class PgServer {
public:
    PgServer();
    ~PgServer();  // stops the server at once
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // The first call makes the cluster and its database; later ones start
    // the same cluster again. False with the reason in error().
    bool start();
    // "-m immediate" (a crash: no checkpoint, clients cut) or "-m fast".
    bool stop(bool immediate = true);
    bool isRunning() const { return m_running; }

    // "host=<folder> port=<port> dbname=quorbit user=quorbit"
    QString connectionString() const;
    QString error() const { return m_error; }
    QString binDir() const { return m_bin; }

private:
    bool run(const QString &program, const QStringList &args, int timeoutMs = 60000);

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_error;
    int m_port = 0;
    bool m_created = false;
    bool m_running = false;
    bool m_asPostgres = false;
};

}  // namespace quorbit
