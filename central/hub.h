#pragma once
// The central server of a shop that outgrew one machine: a PostgreSQL
// database where the events of every terminal's journal arrive, once.
//
// The schema is append-only: events (eventos) are inserted, never changed
// nor deleted; what the server refuses goes to a quarantine (quarentena)
// with the reason, so that the queue drains past it. An event is known by
// its id (uid) and by its place in its journal's sequence (loja, terminal,
// diario, seq): a resend is a no-op, and a different event at a place
// already taken is refused into the quarantine rather than dropped.

#include "pdv/outbox.h"
#include "pdv/sqldb.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

namespace quorbit::hub {

// The version of the central schema this program creates and writes.
constexpr int kSchemaVersion = 4;
// The oldest version whose events carry their transaction (xact), which the
// preparation screen of another PC reads by.
constexpr int kSchemaWithTransactions = 2;
// The channel of the server's notices of new events (payload: the shop).
inline const QString kChannel = QStringLiteral("quorbit_eventos");

// The connection string from the configuration, checked: "chave=valor"
// pairs as PostgreSQL takes them. A password is refused: it goes in the
// PostgreSQL password file (~/.pgpass), never in the configuration.
bool checkConnectionString(const QString &connection, QString *error);

// The "chave=valor" pairs of a connection string, values unquoted as libpq
// reads them ('...' with \\ and \' inside). False on a string libpq would
// refuse (a key without "=", an unclosed quote).
bool parseConnectionString(const QString &connection, QMap<QString, QString> *out);
// The server a connection reaches over the network without TLS: a host that
// is neither this machine (localhost, 127.0.0.0/8, ::1) nor a Unix socket
// (a folder, "@name"), with sslmode other than require, verify-ca or
// verify-full (the environment's PGHOST, PGHOSTADDR and PGSSLMODE count when
// the string names none). Empty when the connection is local or encrypted.
QString unencryptedRemoteHost(const QString &connection);

// Opens a QPSQL connection named `name` on this thread. False with the
// reason (never the connection string) in *error.
bool connect(const QString &name, const QString &connection, const QString &application, QString *error);
void disconnect(const QString &name);

// An error of the server that refuses the event itself (bad data, a broken
// rule), not the connection or the server's state.
bool isRefusal(const QSqlError &e);
// The text of a server's error: the one of every database (pdv/sqldb.h).
using sqldb::errorText;

// Creates the schema or brings it to this version. False when the server's
// schema is of a newer program (left as it is) or on an error.
bool init(QSqlDatabase db, QString *error, int *versionBefore = nullptr);
// The version on the server (0: none), and the oldest version of the
// uploader that can still write to it.
bool schemaVersion(QSqlDatabase db, int *version, int *compatible, QString *error);

// Whose events a batch carries.
struct Source {
    QString shop, terminal, journal;
};

struct BatchResult {
    bool ok = false;
    int inserted = 0;  // new on the server
    int repeated = 0;  // the server had them already
    int refused = 0;   // set aside in the quarantine
    QString error;
};

// Sends the events in one server transaction: each one inserted, a resend
// a no-op, a refused one into the quarantine. Their data goes as
// serverData() leaves it (no customer's CPF, surname nor code). beforeCommit, if set, runs
// just before the commit (tests stop the server there).
BatchResult sendBatch(QSqlDatabase db, const Source &source, const QList<OutboxEvent> &events,
                      const std::function<void()> &beforeCommit = {});

// What the server holds of one journal of one terminal.
struct JournalStatus {
    QString shop, terminal, journal;
    qint64 events = 0;                  // accepted
    qint64 quarantined = 0;             // refused
    qint64 lastSeq = 0;                 // the highest number received
    QDateTime lastReceived;             // when the last arrived
    QDateTime firstReceived;            // when the first arrived
    QDateTime from, until;              // the first and last event's moment, the terminal's clock (invalid: none accepted)
    QList<QPair<qint64, qint64>> gaps;  // numbers missing, first and last of each run
};

// One entry per journal, a terminal's journals together in the order they
// began to arrive.
bool status(QSqlDatabase db, QList<JournalStatus> *out, QString *error);
// The status as quorbit-hub prints it: each terminal, then each of its
// journals with its events and its gaps ("LACUNA: ...").
QString statusText(const QList<JournalStatus> &journals);

}  // namespace quorbit::hub
