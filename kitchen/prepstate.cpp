/*
 * Keeps the preparation marks in a SQLite file, so they outlast a restart and can be shared
 * between screens. open() must succeed first: it creates the tables and records the first start.
 * load() reads the whole state at once, and later changes go through exec() as single statements
 * on the same named connection. Failures come back as false with the reason in error.
 */
#include "kitchen/prepstate.h"

#include "pdv/sqldb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>


namespace quorbit {

namespace {

// Fixed width, largest unit first, so the text sorts like the time itself; prune() relies on this
// when it compares in SQL. The zone is not written.
QString Iso(const QDateTime &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Needs the same pattern as Iso(); text in another form gives an invalid QDateTime.
QDateTime DeIso(const QString &s)
{
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace

PrepState::PrepState(QString path)
    : m_path(std::move(path)), m_connection(sqldb::uniqueName(QStringLiteral("quorbit-preparo-estado")))
{
}

PrepState::~PrepState()
{
    sqldb::close(m_connection);
}

bool PrepState::exec(const QString &sql, const QVariantList &values, QString *error)
{
    // With false the connection is taken as it is, not opened here, so before a successful open()
    // the statement fails.
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *error = sqldb::errorText(q.lastError());
    return false;
}

bool PrepState::open(const QDateTime &rightNow, QString *error)
{
    if (m_open)
        return true;
    // After a failed open() the name stays registered with Qt; a new attempt reuses that
    // connection instead of adding it twice.
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        *error = sqldb::errorText(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    const QStringList steps = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS prontos(chave TEXT PRIMARY KEY, numero INTEGER NOT NULL,"
                       " pronto_em TEXT NOT NULL, seq INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS riscados(chave TEXT NOT NULL, ordem INTEGER NOT NULL,"
                       " em TEXT NOT NULL, PRIMARY KEY(chave, ordem))"),
    };
    for (const QString &sql : steps) {
        if (!q.exec(sql)) {
            *error = sqldb::errorText(q.lastError());
            // The error text is taken before this, since another exec() replaces lastError(). If
            // no transaction has begun, the ROLLBACK merely fails.
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
            return false;
        }
    }
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO meta(chave, valor) VALUES('inicio', ?)"));
    q.addBindValue(Iso(rightNow));
    if (!q.exec() || !q.exec(QStringLiteral("COMMIT"))) {
        *error = sqldb::errorText(q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        db.close();
        return false;
    }
    m_open = true;
    return true;
}

bool PrepState::load(PrepSnapshot *out, QString *error)
{
    if (!m_open) {
        *error = QStringLiteral("o estado do preparo não está aberto");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    PrepSnapshot s;
    auto failure = [&] {
        *error = sqldb::errorText(q.lastError());
        q.finish();
        q.exec(QStringLiteral("COMMIT"));
        return false;
    };
    // One read transaction, so the three SELECTs see the same state even if another screen writes
    // in between. *out is assigned only at the end; a failed load leaves it untouched.
    if (!q.exec(QStringLiteral("BEGIN")))
        return failure();
    if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'inicio'")))
        return failure();
    if (q.next())
        s.firstStart = DeIso(q.value(0).toString());
    if (!q.exec(QStringLiteral("SELECT chave, numero, pronto_em, seq FROM prontos")))
        return failure();
    while (q.next()) {
        ReadyOrder r{q.value(0).toString(), q.value(1).toInt(), DeIso(q.value(2).toString()), q.value(3).toLongLong()};
        s.ready.insert(r.key, r);
    }
    if (!q.exec(QStringLiteral("SELECT chave, ordem FROM riscados")))
        return failure();
    while (q.next())
        s.struck[q.value(0).toString()].insert(q.value(1).toInt());
    q.finish();
    q.exec(QStringLiteral("COMMIT"));
    *out = s;
    return true;
}

// seq is worked out inside the INSERT, so two screens cannot draw the same number. With seq 1 to 4
// stored, marking the order of seq 2 again replaces its row with seq 5.
bool PrepState::markReady(const QString &key, int number, const QDateTime &when, QString *error)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO prontos(chave, numero, pronto_em, seq)"
                               " VALUES(?, ?, ?, (SELECT IFNULL(MAX(seq), 0) + 1 FROM prontos))"),
                {key, number, Iso(when)}, error);
}

// Also succeeds when the order was not marked; its crossed-off units stay as they are.
bool PrepState::recall(const QString &key, QString *error)
{
    return exec(QStringLiteral("DELETE FROM prontos WHERE chave = ?"), {key}, error);
}

bool PrepState::setStruck(const QString &key, int position, bool struck, const QDateTime &when, QString *error)
{
    if (struck)
        return exec(QStringLiteral("INSERT OR REPLACE INTO riscados(chave, ordem, em) VALUES(?, ?, ?)"),
                    {key, position, Iso(when)}, error);
    return exec(QStringLiteral("DELETE FROM riscados WHERE chave = ? AND ordem = ?"), {key, position}, error);
}

// A row exactly at the limit stays.
bool PrepState::prune(const QDateTime &limit, QString *error)
{
    return exec(QStringLiteral("DELETE FROM prontos WHERE pronto_em < ?"), {Iso(limit)}, error)
        && exec(QStringLiteral("DELETE FROM riscados WHERE em < ?"), {Iso(limit)}, error);
}

}  // namespace quorbit
