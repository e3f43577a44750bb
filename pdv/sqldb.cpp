/*
 * Opens, closes and migrates Qt connections by name; open() clears any old connection of that name
 * through close(), and uses it again to tidy up after a failed opening.
 */
#include "pdv/sqldb.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>

namespace quorbit::sqldb {

namespace {
std::atomic<int> g_connections{0};
}

QString uniqueName(const QString &prefix)
{
    // Counting up in one atomic step gives two threads different numbers; the first name for
    // prefix "x" is "x-1".
    return QStringLiteral("%1-%2").arg(prefix).arg(++g_connections);
}

bool open(const QString &driver, const QString &name, const QString &databaseName, const QString &options,
          QSqlError *error)
{
    close(name);
    bool opened = false;
    {
        // The inner block ends the handle's life before close() below can remove the name, which
        // Qt wants free of handles.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        if (!databaseName.isEmpty())
            db.setDatabaseName(databaseName);
        db.setConnectOptions(options);
        opened = db.open();
        if (!opened && error)
            *error = db.lastError();
    }
    if (!opened)
        close(name);
    return opened;
}

void close(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The false keeps Qt from opening a closed connection just to fetch its handle.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool runSteps(QSqlQuery &q, const QList<QStringList> &steps, int from, int to, QSqlError *error)
{
    // From 2 to 4 runs steps.at(2), then steps.at(3); with from equal to to nothing runs.
    for (int step = from + 1; step <= to; ++step)
        for (const QString &sql : steps.at(step - 1))
            if (!q.exec(sql)) {
                if (error)
                    *error = q.lastError();
                return false;
            }
    return true;
}

QString errorText(const QSqlError &e)
{
    QString s = e.databaseText().trimmed();
    if (s.isEmpty())
        s = e.driverText().trimmed();
    if (s.isEmpty())
        s = e.text().trimmed();
    return s.isEmpty() ? QStringLiteral("erro desconhecido") : s;
}

}  // namespace quorbit::sqldb
