#pragma once
// The plumbing the terminal's databases share, the journal's SQLite and the
// central server's PostgreSQL: connections by name, opened and let go the
// way Qt wants them (the handles gone before the name is removed), the
// schema's steps run in order, and one text for a driver's error.

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace quorbit::sqldb {

// A connection name no other connection of this process has: "prefix-N".
QString uniqueName(const QString &prefix);

// Adds the connection `name` (one already of that name is closed first)
// for the database `databaseName` (empty: none, as PostgreSQL takes it in
// `options`) with the driver's connect options, and opens it. On failure
// the connection is removed again and *error holds why.
bool open(const QString &driver, const QString &name, const QString &databaseName, const QString &options,
          QSqlError *error);
// Closes and removes the connection `name`, if there is one.
void close(const QString &name);

// Runs the statements of the schema's steps after version `from` up to
// version `to`: steps[n - 1] takes the database from version n - 1 to n.
// Stops at the first statement that fails, its error in *error. The caller
// holds the transaction and records the version.
bool runSteps(QSqlQuery &q, const QList<QStringList> &steps, int from, int to, QSqlError *error);

// What went wrong, for the log or a status line: the database's own message,
// else the driver's, never empty.
QString errorText(const QSqlError &e);

}  // namespace quorbit::sqldb
