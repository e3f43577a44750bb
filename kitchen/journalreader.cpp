/*
 * Pulls new sales out of a SQLite journal by remembering the highest row id already taken. Each
 * call reopens the file, checks which columns the vendas table has, fetches the sales past that id
 * that fall in the time window, then attaches their itens rows through an id-to-index map. The
 * remembered id moves forward only after both queries succeed, so a failed call can be repeated
 * without losing sales.
 */
#include "kitchen/journalreader.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace quorbit {

namespace {

// Numbers the readers so that each gets a Qt connection name of its own; addDatabase with a name
// already in use would replace the other connection.
std::atomic<int> g_leitores{0};

QString Texto(const QSqlError &e)
{
    // Prefers the database's own message, then the driver's; the combined text serves only when
    // both are empty.
    const QString s = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    return s.isEmpty() ? e.text() : s;
}

}  // namespace

JournalReader::JournalReader(QString path)
    : m_path(std::move(path)), m_conexao(QStringLiteral("quorbit-preparo-diario-%1").arg(++g_leitores))
{
}

JournalReader::~JournalReader()
{
    // The connection is registered by the first read that finds the file, so there may be nothing
    // to remove.
    if (QSqlDatabase::contains(m_conexao))
        QSqlDatabase::removeDatabase(m_conexao);
}

bool JournalReader::readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QString *error)
{
    // The file may be replaced (a damaged journal renamed aside and a new one
    // started): each read opens it afresh, which costs well under a millisecond.
    if (!QFileInfo::exists(m_path)) {
        *error = QStringLiteral("o arquivo %1 não existe").arg(m_path);
        return false;
    }
    bool ok = false;
    {
        // The false keeps database() from opening the connection before the path and options are
        // set. The enclosing block ends the life of db, since Qt wants no copy of it in use when
        // the destructor removes the connection.
        QSqlDatabase db = QSqlDatabase::contains(m_conexao) ? QSqlDatabase::database(m_conexao, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
        db.setDatabaseName(m_path);
        // Options count only when set before open. A lock held by a writer is waited on for up to
        // 500 ms.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=500"));
        if (!db.open()) {
            *error = Texto(db.lastError());
        } else {
            // The lambda destroys the query on every return path before db.close() runs.
            ok = [&] {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // One read transaction: the sale and its units from the same snapshot.
                if (!q.exec(QStringLiteral("BEGIN"))) {
                    *error = Texto(q.lastError());
                    return false;
                }
                // finish() releases the active statement so that COMMIT can end the read
                // transaction.
                auto end = [&](bool r) {
                    q.finish();
                    q.exec(QStringLiteral("COMMIT"));
                    return r;
                };
                bool temDelivery = false;
                if (!q.exec(QStringLiteral("PRAGMA table_info(vendas)"))) {
                    *error = Texto(q.lastError());
                    return end(false);
                }
                bool temVendas = false;
                while (q.next()) {
                    temVendas = true;
                    // table_info gives one row per column, its name in field 1, and no rows for a
                    // missing table.
                    temDelivery = temDelivery || q.value(1).toString() == QLatin1String("delivery");
                }
                if (!temVendas) {
                    *error = QStringLiteral("o arquivo não tem a tabela de vendas");
                    return end(false);
                }
                if (!q.exec(QStringLiteral("SELECT MAX(id) FROM vendas")) || !q.next()) {
                    *error = Texto(q.lastError());
                    return end(false);
                }
                // An empty table gives one NULL row, read here as 0.
                const qint64 most = q.value(0).toLongLong();
                // With 120 read last and 3 now the highest id, the mark drops to 0 and rows 1 to 3
                // are read.
                if (most < m_ultimo)
                    m_ultimo = 0;  // a journal started anew
                if (most == m_ultimo)
                    return end(true);

                // The window: rows after the last read, made at or after `desde`.
                const QString day = since.date().toString(QStringLiteral("yyyy-MM-dd"));
                const QString time = since.time().toString(QStringLiteral("HH:mm:ss"));
                // Day and time compare as text, which works because both are zero-padded, largest
                // part first. From 2024-05-10 22:15:00, any hour of 2024-05-11 passes, but on the
                // 10th only 22:15:00 onwards. A journal without the delivery column yields a
                // constant 0, so the field positions stay the same.
                q.prepare(QStringLiteral("SELECT id, dia, hora, numero, cliente_nome, entrega, %1 FROM vendas"
                                         " WHERE id > ? AND id <= ? AND (dia > ? OR (dia = ? AND hora >= ?))"
                                         " ORDER BY id")
                              .arg(temDelivery ? QStringLiteral("delivery") : QStringLiteral("0")));
                q.addBindValue(m_ultimo);
                q.addBindValue(most);
                q.addBindValue(day);
                q.addBindValue(day);
                q.addBindValue(time);
                if (!q.exec()) {
                    *error = Texto(q.lastError());
                    return end(false);
                }
                QHash<qint64, int> position;
                QList<KitchenOrder> readCount;
                while (q.next()) {
                    KitchenOrder o;
                    o.id = q.value(0).toLongLong();
                    o.quando = QDateTime(QDate::fromString(q.value(1).toString(), Qt::ISODate),
                                         QTime::fromString(q.value(2).toString(), QStringLiteral("HH:mm:ss")));
                    o.numero = q.value(3).toInt();
                    o.chave = orderKey(o.quando, o.numero);
                    const bool delivery = q.value(6).toInt() != 0 || q.value(5).toLongLong() > 0;
                    o.cliente = delivery ? QStringLiteral("Delivery") : firstName(q.value(4).toString());
                    // Taken before the append, so the size is the index this sale is about to get.
                    position.insert(o.id, int(readCount.size()));
                    readCount.append(o);
                }
                if (!readCount.isEmpty()) {
                    q.prepare(QStringLiteral("SELECT venda, ordem, codigo, classe, nome, tamanho, frutas, extras"
                                             " FROM itens WHERE venda >= ? AND venda <= ? ORDER BY venda, ordem"));
                    q.addBindValue(readCount.first().id);
                    q.addBindValue(most);
                    if (!q.exec()) {
                        *error = Texto(q.lastError());
                        return end(false);
                    }
                    while (q.next()) {
                        const auto p = position.constFind(q.value(0).toLongLong());
                        // The id range may also span sales the time window left out; their lines
                        // are skipped.
                        if (p == position.constEnd())
                            continue;
                        readCount[*p].unidades.append(unitOfLine(q.value(1).toInt(), q.value(2).toString(),
                                                             q.value(3).toInt(), q.value(4).toString(),
                                                             q.value(5).toString(), q.value(6).toString(),
                                                             q.value(7).toString()));
                    }
                }
                for (KitchenOrder &o : readCount)
                    sortUnits(o.unidades);
                *fresh += readCount;
                // Set last: any earlier failure leaves the mark, and the caller's list, without
                // these rows.
                m_ultimo = most;
                return end(true);
            }();
        }
        db.close();
    }
    return ok;
}

}  // namespace quorbit
