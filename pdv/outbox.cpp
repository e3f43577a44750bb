#include "pdv/outbox.h"
#include "pdv/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
std::atomic<int> g_conexoes{0};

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
}  // namespace

bool JournalOutbox::replaced() const
{
    quint64 file = 0, disk = 0;
    return m_aberto && (!Identity(m_path, &file, &disk) || file != m_arquivo || disk != m_disco);
}

JournalOutbox::JournalOutbox(QString path) : m_path(std::move(path))
{
    m_conexao = QStringLiteral("quorbit-saida-%1").arg(++g_conexoes);
}

JournalOutbox::~JournalOutbox()
{
    close();
}

void JournalOutbox::close()
{
    if (QSqlDatabase::contains(m_conexao)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_conexao);
    }
    m_aberto = false;
}

bool JournalOutbox::fail(const QString &error)
{
    m_erro = error;
    return false;
}

bool JournalOutbox::open()
{
    close();
    // Opening would create the file: the journal is the terminal's to create.
    if (!QFileInfo(m_path).isFile() || !Identity(m_path, &m_arquivo, &m_disco))
        return fail(QStringLiteral("o diário %1 ainda não existe").arg(m_path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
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
    m_diario = q.value(0).toString();
    m_aberto = true;
    m_erro.clear();
    return true;
}

bool JournalOutbox::next(qint64 after, int limit, QList<OutboxEvent> *out)
{
    out->clear();
    if (!m_aberto && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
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

bool JournalOutbox::counts(qint64 *last, qint64 *confirmed)
{
    if (!m_aberto && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    if (!q.exec(QStringLiteral("SELECT (SELECT COALESCE(MAX(seq), 0) FROM saida), (SELECT MAX(confirmado) FROM envio)"))
        || !q.next())
        return fail(q.lastError().text());
    *last = q.value(0).toLongLong();
    *confirmed = q.value(1).toLongLong();
    return true;
}

QDateTime JournalOutbox::oldestWaiting()
{
    if (!m_aberto && !open())
        return {};
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    if (!q.exec(QStringLiteral("SELECT quando FROM saida WHERE seq > (SELECT MAX(confirmado) FROM envio)"
                               " ORDER BY seq LIMIT 1"))
        || !q.next())
        return {};
    return QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool JournalOutbox::confirm(qint64 until)
{
    if (!m_aberto && !open())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.prepare(QStringLiteral("UPDATE envio SET confirmado = ? WHERE confirmado < ?"));
    q.addBindValue(until);
    q.addBindValue(until);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

}  // namespace quorbit
