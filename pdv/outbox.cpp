/*
 * Gives the sending side its view of the journal: JournalOutbox keeps its own SQLite connection to
 * the live file, hands out events in the order of their numbers and moves the confirmed mark
 * forward, while readSetAside recovers what it can from a damaged journal renamed aside. The
 * querying methods open the connection on first use, and open() refuses a schema other than the
 * current one. A round of sending is next() from the confirmed number, then confirm() with the
 * last number accepted. Payloads stored with more customer data than the server receives can be
 * cut down by serverData.
 */
#include "pdv/outbox.h"
#include "pdv/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace quorbit {

namespace {
// Shared by all connections made here, so that each gets a name of its own; atomic because objects
// may be made on different threads.
std::atomic<int> g_connections{0};

// Tells which file a path leads to now. The file number is unique only within its volume, so both
// values have to be compared. On Windows the handle asks for no data access and shares everything,
// so that the terminal can go on writing or renaming the file meanwhile. The outputs are set only
// when the result is true.
bool Identity(const QString &path, quint64 *file, quint64 *disk)
{
#ifdef Q_OS_WIN
    // NTFS has no inode in stat(): the file index and the volume's serial number.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return false;
    *file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    *disk = info.dwVolumeSerialNumber;
    return true;
#else
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *file = quint64(st.st_ino);
    *disk = quint64(st.st_dev);
    return true;
#endif
}
// The name space of the ids made for set-aside journals whose own id cannot
// be read: the same file gets the same id at every start.
const QUuid kSetAsideIds(QStringLiteral("{6f1c2b9e-5d1a-4c8e-9a57-3b8e0f4d2a61}"));
}  // namespace

// Blanks are trimmed and collapsed before the cut, so "  Ana   Lima " gives "Ana". A first word
// with a digit in it, such as "Ana2", gives an empty text.
QString customerFirstName(const QString &name)
{
    const QString first = name.simplified().section(QLatin1Char(' '), 0, 0);
    for (const QChar c : first)
        if (c.isDigit())
            return QString();
    return first;
}

// Removes the customer's code and CPF from a stored payload and shortens the name to its first
// word. Data that is not a JSON object, or that has nothing to remove or shorten, comes back byte
// for byte; only a changed object is written again.
QByteArray serverData(const QByteArray &dados)
{
    QJsonParseError e{};
    const QJsonDocument doc = QJsonDocument::fromJson(dados, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        return dados;
    QJsonObject o = doc.object();
    const QString cpf = QStringLiteral("clienteCpf"), code = QStringLiteral("clienteCodigo"),
                  name = QStringLiteral("clienteNome");
    const QString first = customerFirstName(o.value(name).toString());
    if (!o.contains(cpf) && !o.contains(code) && (!o.contains(name) || o.value(name).toString() == first))
        return dados;
    o.remove(cpf);
    o.remove(code);
    if (o.contains(name))
        o.insert(name, first);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QStringList setAsideJournals(const QString &journalPath)
{
    const QFileInfo info(journalPath);
    QDir dir = info.absoluteDir();
    // Only regular files: a link planted beside the journal is not followed.
    dir.setFilter(QDir::Files | QDir::NoSymLinks);
    dir.setSorting(QDir::Name);
    // For "Diario.db" the pattern is "Diario-danificado*.db", which the live journal does not
    // match.
    dir.setNameFilters({info.completeBaseName() + QStringLiteral("-danificado*.") + info.suffix()});
    QStringList out;
    for (const QString &name : dir.entryList())
        out << dir.filePath(name);
    return out;
}

// False only when the file could not be copied or opened as a database. Anything lost after that
// goes to out->problems and the result is still true, so the caller must look at both.
bool readSetAside(const QString &path, SetAsideJournal *out, QString *error)
{
    *out = SetAsideJournal{};
    out->path = path;
    const QString fileName = QFileInfo(path).fileName();
    // SQLite writes even to read a file (its write-ahead log, a recovery):
    // it reads a copy, with the log beside it, in a folder of this user's.
    QTemporaryDir tmp;
    const QString copy = tmp.filePath(QStringLiteral("separado.db"));
    if (!tmp.isValid() || !QFile::copy(path, copy)) {
        *error = QStringLiteral("o diário separado %1 não pôde ser copiado para leitura").arg(fileName);
        return false;
    }
    // SQLite finds the log by the database's name plus "-wal", so the copy needs the same ending.
    // Without it, transactions not yet moved into the main file would be missing.
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
    const QString name = QStringLiteral("quorbit-separado-%1").arg(++g_connections);
    bool ok = true;
    {
        // Qt wants every QSqlDatabase and QSqlQuery of a connection gone before removeDatabase,
        // hence this inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        QSqlQuery q(db);
        // SQLite opens a file without reading it, so a file that is not a database only shows
        // itself at the first query.
        if (!db.open() || !q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            *error = QStringLiteral("o diário separado %1 não pode ser lido: %2")
                         .arg(fileName, (db.isOpen() ? q.lastError() : db.lastError()).text());
            ok = false;
        } else {
            if (q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")) && q.next())
                out->journalId = q.value(0).toString();
            // True for an id that is missing as well as for one that is malformed. The replacement
            // is derived from the file name, so renaming the file would change it.
            if (QUuid(out->journalId).isNull()) {
                out->journalId = QUuid::createUuidV5(kSetAsideIds, fileName).toString(QUuid::WithoutBraces);
                out->problems << QStringLiteral("identificação ilegível; enviado como %1").arg(out->journalId);
            }
            if (q.exec(QStringLiteral("SELECT MAX(confirmado) FROM envio")) && q.next())
                out->confirmed = q.value(0).toLongLong();
            else
                out->problems << QStringLiteral("confirmação do servidor ilegível; tudo é enviado de novo");
            auto event = [](const QSqlQuery &r) {
                return OutboxEvent{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(),
                                   r.value(3).toString(), r.value(4).toString().toUtf8()};
            };
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT seq, uid, tipo, quando, dados FROM saida WHERE seq > ? ORDER BY seq"));
            q.addBindValue(out->confirmed);
            qint64 last = out->confirmed;
            bool whole = q.exec();
            if (!whole && q.lastError().text().contains(QLatin1String("no such table"))) {
                out->problems << QStringLiteral("o diário não tem fila de envio");
            } else {
                while (whole && q.next()) {
                    out->events.append(event(q));
                    last = out->events.constLast().seq;
                }
                if (q.lastError().isValid())
                    whole = false;
                if (!whole) {
                    // A damaged page stops the reading in order: the numbers
                    // after it are looked up one by one, up to the last one
                    // when that can be read, otherwise until a long run of
                    // numbers cannot be read.
                    qint64 top = -1;
                    QSqlQuery m(db);
                    if (m.exec(QStringLiteral("SELECT MAX(seq) FROM saida")) && m.next())
                        top = m.value(0).toLongLong();
                    QSqlQuery one(db);
                    one.prepare(QStringLiteral("SELECT seq, uid, tipo, quando, dados FROM saida WHERE seq = ?"));
                    qint64 lost = 0, firstLost = 0;
                    auto noteLost = [&](qint64 until) {
                        if (lost > 0)
                            out->problems << QStringLiteral("eventos %1 a %2 ilegíveis").arg(firstLost).arg(until);
                        lost = 0;
                    };
                    // With the last number known, the search goes up to it, but at most 1000000
                    // numbers past the last row read in order. Otherwise it ends after 1000 misses
                    // in a row. If the ordered reading ended at 40 and 41 to 43 fail, reading 44
                    // notes "eventos 41 a 43 ilegíveis" and sets the count back to 0.
                    for (qint64 seq = last + 1; top >= 0 ? seq <= std::min(top, last + 1000000) : lost < 1000; ++seq) {
                        one.addBindValue(seq);
                        if (one.exec() && one.next()) {
                            noteLost(seq - 1);
                            out->events.append(event(one));
                        } else {
                            if (lost++ == 0)
                                firstLost = seq;
                        }
                        one.finish();
                    }
                    // A run of misses that reaches the end has no later row to close it, so it is
                    // noted here. With the end unknown, the last 1000 misses may be numbers that
                    // never existed and are not reported as events.
                    if (top >= 0)
                        noteLost(top);
                    else
                        out->problems << QStringLiteral("o último número da fila de envio é ilegível");
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The mark is a row in the live journal's meta table, keyed by the bare file name that
// markSetAsideSent writes. *sent is set only when the query ran.
bool JournalOutbox::setAsideSent(const QString &fileName, bool *sent)
{
    if (!m_open && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM meta WHERE chave = ?"));
    q.addBindValue(QStringLiteral("enviado ") + fileName);
    if (!q.exec())
        return fail(q.lastError().text());
    *sent = q.next();
    return true;
}

bool JournalOutbox::markSetAsideSent(const QString &fileName, const QString &diario)
{
    if (!m_open && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(chave, valor) VALUES(?, ?)"));
    q.addBindValue(QStringLiteral("enviado ") + fileName);
    q.addBindValue(diario);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

// After a rename the open connection still holds the old file, while the path may lead to a new
// one. A path that leads nowhere also counts as replaced; an outbox that is not open does not.
// Nothing is reopened here.
bool JournalOutbox::replaced() const
{
    quint64 file = 0, disk = 0;
    return m_open && (!Identity(m_path, &file, &disk) || file != m_file || disk != m_device);
}

JournalOutbox::JournalOutbox(QString path) : m_path(std::move(path))
{
    m_connection = QStringLiteral("quorbit-saida-%1").arg(++g_connections);
}

JournalOutbox::~JournalOutbox()
{
    close();
}

// Can be called at any time, also when nothing is open. The inner block lets go of the handle
// before the connection is removed.
void JournalOutbox::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool JournalOutbox::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool JournalOutbox::open()
{
    // Clears what an earlier attempt left registered under the same name, so open() can be
    // repeated after a failure or a replacement.
    close();
    // Opening would create the file: the journal is the terminal's to create.
    if (!QFileInfo(m_path).isFile() || !Identity(m_path, &m_file, &m_device))
        return fail(QStringLiteral("o diário %1 ainda não existe").arg(m_path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // A sale waits for no one: this connection's writes are one short
    // statement, and it waits for the terminal's, not the other way round.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    int version = 0;
    if (q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'esquema'")) && q.next()
        && q.exec(QStringLiteral("SELECT MAX(versao) FROM esquema")) && q.next())
        version = q.value(0).toInt();
    // Version 0 stands for a journal without a readable esquema table. With SchemaVersion 3, a 2
    // is told as not yet prepared and a 4 as made by a newer program; neither is touched.
    if (version != Journal::SchemaVersion) {
        close();
        return fail(version > Journal::SchemaVersion
                        ? QStringLiteral("o diário é de uma versão mais nova do programa (esquema %1) e não é enviado").arg(version)
                        : QStringLiteral("o diário ainda não foi preparado para o envio (esquema %1)").arg(version));
    }
    if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")) || !q.next()) {
        const QString e = q.lastError().text();
        close();
        return fail(QStringLiteral("o diário não tem identificação: %1").arg(e));
    }
    m_journalId = q.value(0).toString();
    m_open = true;
    m_error.clear();
    return true;
}

// Does not look at the confirmed mark: the caller says where to start. With events 5 to 9, after 6
// and limit 2 give 7 and 8.
bool JournalOutbox::next(qint64 after, int limit, QList<OutboxEvent> *out)
{
    out->clear();
    if (!m_open && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT seq, uid, tipo, quando, dados FROM saida WHERE seq > ? ORDER BY seq LIMIT ?"));
    q.addBindValue(after);
    q.addBindValue(limit);
    if (!q.exec())
        return fail(q.lastError().text());
    while (q.next())
        out->append(OutboxEvent{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString().toUtf8()});
    return true;
}

// One statement reads both numbers, so they belong to the same moment even while the terminal is
// recording.
bool JournalOutbox::counts(qint64 *last, qint64 *confirmed)
{
    if (!m_open && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT (SELECT COALESCE(MAX(seq), 0) FROM saida), (SELECT MAX(confirmado) FROM envio)"))
        || !q.next())
        return fail(q.lastError().text());
    *last = q.value(0).toLongLong();
    *confirmed = q.value(1).toLongLong();
    return true;
}

// The oldest by number, not by its moment. An invalid QDateTime means that nothing waits or that
// the journal could not be read.
QDateTime JournalOutbox::oldestWaiting()
{
    if (!m_open && !open())
        return {};
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT quando FROM saida WHERE seq > (SELECT MAX(confirmado) FROM envio)"
                               " ORDER BY seq LIMIT 1"))
        || !q.next())
        return {};
    return QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool JournalOutbox::confirm(qint64 until)
{
    if (!m_open && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The mark only moves forward: at 12, confirm(10) changes no row and still returns true, while
    // confirm(15) sets 15. A late or repeated confirmation therefore does not cause events to be
    // sent again.
    q.prepare(QStringLiteral("UPDATE envio SET confirmado = ? WHERE confirmado < ?"));
    q.addBindValue(until);
    q.addBindValue(until);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

}  // namespace quorbit
