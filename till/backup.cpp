#include "till/backup.h"
#include "core/config.h"
#include "core/context.h"
#include "core/operator.h"
#include "core/paths.h"
#include "till/till.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <limits>

#include <sqlite3.h>

namespace quorbit::backup {

namespace {

const QString kJournal = QStringLiteral("Diario.db");
const QStringList kTextFiles = {QStringLiteral("Peds.txt"), QStringLiteral("Cardapio.txt"),
                                QStringLiteral("QuorbitConfig.ini")};
const QString kThemes = QStringLiteral("Temas");

QString slash(QString dir)
{
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

const QRegularExpression &datedName()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?$"));
    return re;
}

struct Db {
    sqlite3 *db = nullptr;
    ~Db() { sqlite3_close_v2(db); }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sem memória"); }
};

// SQLite's online backup of `from` into a new file `to`, in one step (one
// read transaction: the copy is the database as one moment saw it). The
// copy leaves WAL mode, so it is one self-contained file.
QString copyDatabase(const QString &from, const QString &to)
{
    Db src, dst;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return src.error();
    sqlite3_busy_timeout(src.db, 5000);
    QFile::remove(to);
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return dst.error();
    sqlite3_backup *b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (!b)
        return dst.error();
    int rc = SQLITE_OK;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_errcode(dst.db) != SQLITE_OK)
        return dst.error();
    if (sqlite3_exec(dst.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return dst.error();
    return QString();
}

// Opens a copy of the journal read-only and checks it whole.
QString checkDatabase(const QString &path)
{
    Db db;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return db.error();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        return db.error();
    QString result;
    if (sqlite3_step(st) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    else
        result = db.error();
    sqlite3_finalize(st);
    return result == QLatin1String("ok") ? QString() : result;
}

// Copies a file through a temporary name and reads the copy back.
QString copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFile::NoError)
        return in.errorString();
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return out.errorString();
    QFile check(to);
    if (!check.open(QIODevice::ReadOnly))
        return check.errorString();
    if (check.readAll() != bytes)
        return QStringLiteral("a cópia não confere com o original");
    return QString();
}

QString sentence(const QString &file, const QString &reason)
{
    return QStringLiteral("Cópia de segurança: o arquivo %1 não pôde ser copiado: %2").arg(file, reason);
}

// Copies every file of the set from `from` into `to` (both data folders'
// layout). Missing files are not an error: a new terminal has no Peds.txt.
bool copySet(const QString &from, const QString &to, Result &r, bool journalOnline)
{
    if (QFileInfo::exists(from + kJournal)) {
        const QString target = to + kJournal;
        QString errorText;
        if (journalOnline) {
            errorText = copyDatabase(from + kJournal, target);
        } else {
            // From a backup (one file, no WAL) into a stopped terminal: a
            // checked file under a temporary name, then renamed over.
            const QString temp = target + QStringLiteral(".restaurando");
            errorText = copyDatabase(from + kJournal, temp);
            if (errorText.isEmpty())
                errorText = checkDatabase(temp);
            if (errorText.isEmpty()) {
                QFile::remove(target + QStringLiteral("-wal"));
                QFile::remove(target + QStringLiteral("-shm"));
                QFile::remove(target);
                if (!QFile::rename(temp, target))
                    errorText = QStringLiteral("não foi possível renomear %1").arg(temp);
            }
            QFile::remove(temp);
        }
        if (errorText.isEmpty())
            errorText = checkDatabase(target);
        if (!errorText.isEmpty()) {
            r.error = sentence(from + kJournal, errorText);
            return false;
        }
        r.files << kJournal;
    }
    QStringList arquivos = kTextFiles;
    // The write-ahead records of the sales still waiting for the PDV: a sale
    // the PDV may have made lives only there until its answer comes.
    arquivos << QDir(from).entryList({QStringLiteral("VendaPendente*.txt"), QStringLiteral("OperacaoPendente*.txt")}, QDir::Files, QDir::Name);
    const QDir temas(from + kThemes);
    if (temas.exists()) {
        if (!QDir().mkpath(to + kThemes)) {
            r.error = sentence(from + kThemes, QStringLiteral("a pasta %1 não pôde ser criada").arg(to + kThemes));
            return false;
        }
        for (const QString &f : temas.entryList(QDir::Files, QDir::Name))
            arquivos << kThemes + QLatin1Char('/') + f;
    }
    for (const QString &f : arquivos) {
        if (!QFileInfo::exists(from + f))
            continue;
        const QString errorText = copyFile(from + f, to + f);
        if (!errorText.isEmpty()) {
            r.error = sentence(from + f, errorText);
            return false;
        }
        r.files << f;
    }
    return true;
}

QString uniqueName(const QDir &root, const QDateTime &now)
{
    const QString base = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = base;
    for (int i = 2; root.exists(name) || root.exists(QLatin1Char('.') + name + QStringLiteral(".parcial")); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    return name;
}

}  // namespace

QString defaultRoot(const QString &dataDir)
{
    const QString dir = slash(dataDir);
    const QString configurada =
        IniFile::load(dir + QStringLiteral("QuorbitConfig.ini"))
            .readString(QStringLiteral("CONFIG"), QStringLiteral("pastaBackup"), QString())
            .trimmed();
    if (!configurada.isEmpty())
        return QDir::fromNativeSeparators(configurada);
    if (QDir::cleanPath(dir).startsWith(QLatin1String("/var/lib/")))
        return QStringLiteral("/var/backups/quorbit");
    return QDir::cleanPath(dir + QStringLiteral("../Backups"));
}

QStringList list(const QString &root)
{
    QStringList r;
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (datedName().match(name).hasMatch())
            r << name;
    return r;
}

Result make(const QString &dataDir, const QString &root, const QDateTime &now, int keep)
{
    Result r;
    const QString data = slash(dataDir);
    if (!QFileInfo(data).isDir()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta de dados %1 não existe.").arg(data);
        return r;
    }
    QDir rootNode(root);
    if (!QDir().mkpath(root) || !rootNode.exists()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(root);
        return r;
    }
    // What an interrupted backup left behind.
    for (const QString &name : rootNode.entryList({QStringLiteral(".*.parcial")}, QDir::Dirs | QDir::Hidden))
        QDir(rootNode.filePath(name)).removeRecursively();

    const QString name = uniqueName(rootNode, now);
    const QString partial = rootNode.filePath(QLatin1Char('.') + name + QStringLiteral(".parcial"));
    if (!QDir().mkpath(partial)) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(partial);
        return r;
    }
    if (!copySet(data, slash(partial), r, true)) {
        QDir(partial).removeRecursively();
        return r;
    }
    if (!rootNode.rename(QLatin1Char('.') + name + QStringLiteral(".parcial"), name)) {
        QDir(partial).removeRecursively();
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser renomeada.").arg(partial);
        return r;
    }
    r.folder = rootNode.filePath(name);
    r.ok = true;

    const QStringList feitas = list(root);
    for (int i = 0; i < feitas.size() - std::max(1, keep); ++i) {
        if (QDir(rootNode.filePath(feitas[i])).removeRecursively())
            r.removed << feitas[i];
    }
    return r;
}

Result restore(const QString &folder, const QString &dataDir, const QString &safetyRoot, const QDateTime &now)
{
    Result r;
    const QString origin = slash(folder);
    const QString data = slash(dataDir);
    if (!QFileInfo(origin).isDir()) {
        r.error = QStringLiteral("Restauração: a pasta %1 não existe.").arg(origin);
        return r;
    }
    if (QFileInfo::exists(origin + kJournal)) {
        const QString errorText = checkDatabase(origin + kJournal);
        if (!errorText.isEmpty()) {
            r.error = QStringLiteral("Restauração: a cópia %1 está danificada: %2").arg(origin + kJournal, errorText);
            return r;
        }
    }
    if (!QDir().mkpath(data)) {
        r.error = QStringLiteral("Restauração: a pasta de dados %1 não pôde ser criada.").arg(data);
        return r;
    }
    // The data as it is now, before anything is put over it.
    const Result before = make(data, safetyRoot, now, std::numeric_limits<int>::max());
    if (!before.ok) {
        r.error = before.error;
        return r;
    }
    r.safetyCopy = before.folder;
    r.folder = QDir::cleanPath(folder);
    r.ok = copySet(origin, data, r, false);
    return r;
}

void fromMenu(Context &t, Till &till)
{
    if (!till.Autorizar(true))
        return;
    const QString rootNode = defaultRoot(t.paths().dataDir);
    const Result r = make(t.paths().dataDir, rootNode, QDateTime::currentDateTime());
    if (r.ok) {
        t.log().log(QStringLiteral("Cópia de segurança feita em %1 (%2 arquivos).").arg(r.folder).arg(r.files.size()));
        t.op().notice(QStringLiteral("Cópia de segurança feita em %1.").arg(r.folder));
    } else {
        t.log().log(r.error);
        t.op().notice(r.error);
    }
}

}  // namespace quorbit::backup
