/*
 * Brings newly recorded sales out of an SQLite journal as KitchenOrder values with their units.
 * readNew opens the database read-only, starts a transaction, looks at which tables exist and
 * passes its query object on: to readOutbox when there is a "saida" table, otherwise to readRows.
 * Both share m_last, the position reached, and m_identity, which tells whether that position
 * belongs to the journal now open. They fill the caller's lists and advance m_last only after
 * their last query has succeeded, so a read that fails halfway is repeated in full by the next
 * call.
 */
#include "kitchen/journalreader.h"

#include "pdv/sqldb.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace quorbit {

namespace {

// SQLITE_BUSY, SQLITE_LOCKED: another connection holds the file for now.
bool Busy(const QSqlError &e)
{
    // SQLite's extended codes keep the primary code in the low byte: 261 & 0xff is 5, so a busy
    // variant counts as busy too. Text that is no number gives 0 and matches neither.
    const int code = e.nativeErrorCode().toInt();
    return (code & 0xff) == 5 || (code & 0xff) == 6;
}

QDateTime Moment(const QString &day, const QString &time)
{
    // An unreadable day gives an invalid moment, which readOutbox tests for; an unreadable time
    // with a good day gives midnight.
    return QDateTime(QDate::fromString(day, Qt::ISODate), QTime::fromString(time, QStringLiteral("HH:mm:ss")));
}

// The columns (from the 4th on) of a sale's row: dia, hora, numero, cliente_nome, entrega, delivery.
KitchenOrder OrderOfRow(const QSqlQuery &q, int first)
{
    // `first` is the index of dia, so each query can put columns of its own before it: readOutbox
    // passes 2 (after seq and id), readRows passes 1. The id is left for the caller to fill in.
    KitchenOrder o;
    o.quando = Moment(q.value(first).toString(), q.value(first + 1).toString());
    o.numero = q.value(first + 2).toInt();
    o.key = orderKey(o.quando, o.numero);
    // Either sign is enough. For a journal without the delivery column readRows selects 0 in its
    // place, and entrega alone decides.
    const bool delivery = q.value(first + 5).toInt() != 0 || q.value(first + 4).toLongLong() > 0;
    o.customer = delivery ? QStringLiteral("Delivery") : firstName(q.value(first + 3).toString());
    return o;
}

// The units of the sales read, from rows of (venda, ordem, codigo, classe, nome, tamanho, frutas, extras).
void ReadUnits(QSqlQuery &q, const QHash<qint64, int> &position, QList<KitchenOrder> &orders)
{
    while (q.next()) {
        // The lines are fetched by a range of sale ids, which can cover sales that were not
        // selected: with sales 10 and 14 wanted, the lines of 12 come as well and are dropped
        // here.
        const auto p = position.constFind(q.value(0).toLongLong());
        if (p == position.constEnd())
            continue;
        orders[*p].units.append(unitOfLine(q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(),
                                              q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                                              q.value(7).toString()));
    }
    for (KitchenOrder &o : orders)
        sortUnits(o.units);
}

}  // namespace

JournalReader::JournalReader(QString path)
    : m_path(std::move(path)), m_connection(sqldb::uniqueName(QStringLiteral("quorbit-preparo-diario")))
{
}

JournalReader::~JournalReader()
{
    sqldb::close(m_connection);
}

bool JournalReader::readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *error)
{
    // Cleared first, so that waiting() speaks of this call alone.
    m_waiting = false;
    // The file may be replaced (a damaged journal renamed aside and a new one
    // started): each read opens it afresh, which costs well under a millisecond.
    const QFileInfo info(m_path);
    // SQLite opens a file of zero bytes as a valid database without tables, so that case is caught
    // here and gets its own message.
    if (!info.exists() || (info.isFile() && info.size() == 0)) {
        *error = info.exists() ? QStringLiteral("o arquivo %1 está vazio").arg(m_path)
                               : QStringLiteral("o arquivo %1 não existe").arg(m_path);
        // Once any read has succeeded, a missing file is an ordinary error and no longer a wait.
        m_waiting = !m_everRead;
        return false;
    }
    bool ok = false;
    {
        // Passing false keeps Qt from opening the connection at once: the path and the options
        // below take effect only when set before open().
        QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        // Read-only also means that SQLite will not create a missing file. A statement that meets
        // a lock waits up to 500 ms before it fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=500"));
        if (!db.open()) {
            *error = sqldb::errorText(db.lastError());
        } else {
            // The lambda owns the query, so on every return path q is gone before db.close()
            // closes the connection it uses.
            ok = [&] {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // The terminal creating the journal holds it for a moment.
                auto failed = [&] {
                    *error = sqldb::errorText(q.lastError());
                    m_waiting = !m_everRead && Busy(q.lastError());
                    return false;
                };
                // One read transaction: the sale and its units from the same snapshot.
                if (!q.exec(QStringLiteral("BEGIN")))
                    return failed();
                // Used as end(failed()): the argument is evaluated first, so the error text is
                // taken before COMMIT replaces q's last error.
                auto end = [&](bool r) {
                    q.finish();
                    q.exec(QStringLiteral("COMMIT"));
                    return r;
                };
                // A plain BEGIN takes no snapshot yet; this first SELECT fixes the one that the
                // later queries see.
                if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                    return end(failed());
                QStringList tables;
                while (q.next())
                    tables << q.value(0).toString();
                if (!tables.contains(QLatin1String("vendas"))) {
                    *error = QStringLiteral("o arquivo não tem a tabela de vendas");
                    m_waiting = !m_everRead;
                    return end(false);
                }
                if (tables.contains(QLatin1String("saida")))
                    return end(readOutbox(q, since, fresh, takenOut, error));
                // A journal of a terminal from before the outbox: its sales by row.
                bool hasDelivery = false;
                // Column 1 of table_info is the column's name. Selecting a column the table lacks
                // would make the whole query fail, hence the check.
                if (!q.exec(QStringLiteral("PRAGMA table_info(vendas)")))
                    return end(failed());
                while (q.next())
                    hasDelivery = hasDelivery || q.value(1).toString() == QLatin1String("delivery");
                return end(readRows(q, since, hasDelivery, fresh, error));
            }();
        }
        db.close();
    }
    if (ok)
        m_everRead = true;
    return ok;
}

// Collects the events numbered above m_last and up to `most` as steps, from two queries, then
// replays them in order of seq to decide which sales are still standing.
bool JournalReader::readOutbox(QSqlQuery &q, const QDateTime &since, QList<KitchenOrder> *fresh,
                               QStringList *takenOut, QString *error)
{
    auto failed = [&] {
        *error = sqldb::errorText(q.lastError());
        return false;
    };
    // A journal started anew (a damaged one set aside, a copy restored) has
    // an identity of its own and numbers its events from 1 again.
    if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")))
        return failed();
    const QString identity = q.next() ? q.value(0).toString() : QString();
    // readRows leaves m_identity empty, so moving from a journal read by row to one with an
    // identity also resets m_last: row ids and event numbers cannot be compared.
    if (identity != m_identity) {
        m_identity = identity;
        m_last = 0;
    }
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM saida")) || !q.next())
        return failed();
    const qint64 most = q.value(0).toLongLong();
    // Fewer events than already read means another journal: with m_last at 40 and `most` at 12,
    // events 1 to 12 are read again.
    if (most < m_last)
        m_last = 0;
    if (most == m_last)
        return true;

    // The window: events after the last read, of sales made at or after `since`.
    const QString day = since.date().toString(QStringLiteral("yyyy-MM-dd"));
    // The SQL compares days and times as text, which follows time order because both are
    // zero-padded.
    const QString time = since.time().toString(QStringLiteral("HH:mm:ss"));
    const QString moment = day + QLatin1Char('T') + time;
    struct Step {
        qint64 seq;
        int sale;      // position in `sales`, or -1
        QString key;   // of a sale taken out
    };
    QList<Step> steps;
    QList<KitchenOrder> sales;
    QHash<qint64, int> position;
    qint64 lowest = 0, highest = 0;
    // The journal's own rows of the sales recorded (the sales' index by day first).
    q.prepare(QStringLiteral("SELECT s.seq, v.id, v.dia, v.hora, v.numero, v.cliente_nome, v.entrega, v.delivery"
                             " FROM vendas v CROSS JOIN saida s ON s.uid = v.uid"
                             " WHERE (v.dia > ? OR (v.dia = ? AND v.hora >= ?)) AND s.seq > ? AND s.seq <= ?"
                             " AND s.tipo = 'venda'"));
    // Bound in the order of the placeholders: the day twice, the time, then the range of seq.
    for (const QVariant &v : {QVariant(day), QVariant(day), QVariant(time), QVariant(m_last), QVariant(most)})
        q.addBindValue(v);
    if (!q.exec())
        return failed();
    while (q.next()) {
        KitchenOrder o = OrderOfRow(q, 2);
        o.id = q.value(1).toLongLong();
        // Seeded from the first row, since a minimum starting at 0 would stay there. The rows come
        // in no stated order, so both ends are tracked.
        lowest = sales.isEmpty() ? o.id : std::min(lowest, o.id);
        highest = std::max(highest, o.id);
        position.insert(o.id, int(sales.size()));
        steps.append({q.value(0).toLongLong(), int(sales.size()), QString()});
        sales.append(o);
    }
    q.prepare(QStringLiteral("SELECT seq, dados FROM saida WHERE seq > ? AND seq <= ? AND tipo = 'venda_retirada'"
                             " AND quando >= ?"));
    q.addBindValue(m_last);
    q.addBindValue(most);
    q.addBindValue(moment);
    if (!q.exec())
        return failed();
    while (q.next()) {
        const QJsonObject d = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        const QDateTime when = Moment(d.value(QLatin1String("dia")).toString(), d.value(QLatin1String("hora")).toString());
        // The key is built from the event's own JSON, with no need for a row in vendas, and has
        // the form OrderOfRow gives. Without a valid moment there is no key, and the event is
        // passed over.
        if (when.isValid())
            steps.append({q.value(0).toLongLong(), -1, orderKey(when, d.value(QLatin1String("numero")).toInt())});
    }
    if (!sales.isEmpty()) {
        q.prepare(QStringLiteral("SELECT venda, ordem, codigo, classe, nome, tamanho, frutas, extras"
                                 " FROM itens WHERE venda >= ? AND venda <= ? ORDER BY venda, ordem"));
        q.addBindValue(lowest);
        q.addBindValue(highest);
        if (!q.exec())
            return failed();
        ReadUnits(q, position, sales);
    }
    // In the order they happened: a sale taken out before this read never
    // shows, one recorded again after it was taken out does.
    std::sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.seq < b.seq; });
    // With events 5 (sale A), 6 (A taken out) and 7 (A again), `kept` gains the first copy, loses
    // it and gains the second: A ends up in takenOut and once in fresh.
    QList<int> kept;
    for (const Step &s : std::as_const(steps)) {
        if (s.sale >= 0) {
            kept.append(s.sale);
            continue;
        }
        // The key is reported even when nothing is removed here, because an earlier read may have
        // returned that sale.
        kept.removeIf([&](int i) { return sales[i].key == s.key; });
        takenOut->append(s.key);
    }
    for (int i : std::as_const(kept))
        fresh->append(sales[i]);
    // Advances past events outside the window too, so they are not looked at again.
    m_last = most;
    return true;
}

// Follows the row id instead of an event number. Rows that disappear leave no trace here, so there
// is no list of sales taken out.
bool JournalReader::readRows(QSqlQuery &q, const QDateTime &since, bool hasDelivery, QList<KitchenOrder> *fresh,
                             QString *error)
{
    auto failed = [&] {
        *error = sqldb::errorText(q.lastError());
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT MAX(id) FROM vendas")) || !q.next())
        return failed();
    // MAX over an empty table is NULL, which reads as 0.
    const qint64 most = q.value(0).toLongLong();
    // An identity left by readOutbox means that m_last is an event number, of no use as a row id.
    if (most < m_last || !m_identity.isEmpty())
        m_last = 0;  // a journal started anew
    m_identity.clear();
    if (most == m_last)
        return true;
    const QString day = since.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = since.time().toString(QStringLiteral("HH:mm:ss"));
    q.prepare(QStringLiteral("SELECT id, dia, hora, numero, cliente_nome, entrega, %1 FROM vendas"
                             " WHERE id > ? AND id <= ? AND (dia > ? OR (dia = ? AND hora >= ?))"
                             " ORDER BY id")
                  .arg(hasDelivery ? QStringLiteral("delivery") : QStringLiteral("0")));
    for (const QVariant &v : {QVariant(m_last), QVariant(most), QVariant(day), QVariant(day), QVariant(time)})
        q.addBindValue(v);
    if (!q.exec())
        return failed();
    QHash<qint64, int> position;
    QList<KitchenOrder> sales;
    while (q.next()) {
        KitchenOrder o = OrderOfRow(q, 1);
        o.id = q.value(0).toLongLong();
        position.insert(o.id, int(sales.size()));
        sales.append(o);
    }
    if (!sales.isEmpty()) {
        q.prepare(QStringLiteral("SELECT venda, ordem, codigo, classe, nome, tamanho, frutas, extras"
                                 " FROM itens WHERE venda >= ? AND venda <= ? ORDER BY venda, ordem"));
        // The sales came ordered by id, so the first one is the lower end of the range.
        q.addBindValue(sales.first().id);
        q.addBindValue(most);
        if (!q.exec())
            return failed();
        ReadUnits(q, position, sales);
    }
    *fresh += sales;
    m_last = most;
    return true;
}

}  // namespace quorbit
