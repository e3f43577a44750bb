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
    QString resultado;
    if (sqlite3_step(st) == SQLITE_ROW)
        resultado = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    else
        resultado = db.error();
    sqlite3_finalize(st);
    return resultado == QLatin1String("ok") ? QString() : resultado;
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

QString sentence(const QString &arquivo, const QString &motivo)
{
    return QStringLiteral("Cópia de segurança: o arquivo %1 não pôde ser copiado: %2").arg(arquivo, motivo);
}

// Copies every file of the set from `from` into `to` (both data folders'
// layout). Missing files are not an error: a new terminal has no Peds.txt.
bool copySet(const QString &from, const QString &to, Result &r, bool journalOnline)
{
    if (QFileInfo::exists(from + kJournal)) {
        const QString destino = to + kJournal;
        QString erro;
        if (journalOnline) {
            erro = copyDatabase(from + kJournal, destino);
        } else {
            // From a backup (one file, no WAL) into a stopped terminal: a
            // checked file under a temporary name, then renamed over.
            const QString temp = destino + QStringLiteral(".restaurando");
            erro = copyDatabase(from + kJournal, temp);
            if (erro.isEmpty())
                erro = checkDatabase(temp);
            if (erro.isEmpty()) {
                QFile::remove(destino + QStringLiteral("-wal"));
                QFile::remove(destino + QStringLiteral("-shm"));
                QFile::remove(destino);
                if (!QFile::rename(temp, destino))
                    erro = QStringLiteral("não foi possível renomear %1").arg(temp);
            }
            QFile::remove(temp);
        }
        if (erro.isEmpty())
            erro = checkDatabase(destino);
        if (!erro.isEmpty()) {
            r.error = sentence(from + kJournal, erro);
            return false;
        }
        r.files << kJournal;
    }
    QStringList arquivos = kTextFiles;
    // The write-ahead records of the sales still waiting for the PDV: a sale
    // the PDV may have made lives only there until its answer comes.
    arquivos << QDir(from).entryList({QStringLiteral("VendaPendente*.txt")}, QDir::Files, QDir::Name);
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
        const QString erro = copyFile(from + f, to + f);
        if (!erro.isEmpty()) {
            r.error = sentence(from + f, erro);
            return false;
        }
        r.files << f;
    }
    return true;
}

QString uniqueName(const QDir &root, const QDateTime &now)
{
    const QString base = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString nome = base;
    for (int i = 2; root.exists(nome) || root.exists(QLatin1Char('.') + nome + QStringLiteral(".parcial")); ++i)
        nome = base + QLatin1Char('-') + QString::number(i);
    return nome;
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
    for (const QString &nome : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (datedName().match(nome).hasMatch())
            r << nome;
    return r;
}

Result make(const QString &dataDir, const QString &root, const QDateTime &now, int keep)
{
    Result r;
    const QString dados = slash(dataDir);
    if (!QFileInfo(dados).isDir()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta de dados %1 não existe.").arg(dados);
        return r;
    }
    QDir raiz(root);
    if (!QDir().mkpath(root) || !raiz.exists()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(root);
        return r;
    }
    // What an interrupted backup left behind.
    for (const QString &nome : raiz.entryList({QStringLiteral(".*.parcial")}, QDir::Dirs | QDir::Hidden))
        QDir(raiz.filePath(nome)).removeRecursively();

    const QString nome = uniqueName(raiz, now);
    const QString parcial = raiz.filePath(QLatin1Char('.') + nome + QStringLiteral(".parcial"));
    if (!QDir().mkpath(parcial)) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(parcial);
        return r;
    }
    if (!copySet(dados, slash(parcial), r, true)) {
        QDir(parcial).removeRecursively();
        return r;
    }
    if (!raiz.rename(QLatin1Char('.') + nome + QStringLiteral(".parcial"), nome)) {
        QDir(parcial).removeRecursively();
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser renomeada.").arg(parcial);
        return r;
    }
    r.folder = raiz.filePath(nome);
    r.ok = true;

    const QStringList feitas = list(root);
    for (int i = 0; i < feitas.size() - std::max(1, keep); ++i) {
        if (QDir(raiz.filePath(feitas[i])).removeRecursively())
            r.removed << feitas[i];
    }
    return r;
}

Result restore(const QString &folder, const QString &dataDir, const QString &safetyRoot, const QDateTime &now)
{
    Result r;
    const QString origem = slash(folder);
    const QString dados = slash(dataDir);
    if (!QFileInfo(origem).isDir()) {
        r.error = QStringLiteral("Restauração: a pasta %1 não existe.").arg(origem);
        return r;
    }
    if (QFileInfo::exists(origem + kJournal)) {
        const QString erro = checkDatabase(origem + kJournal);
        if (!erro.isEmpty()) {
            r.error = QStringLiteral("Restauração: a cópia %1 está danificada: %2").arg(origem + kJournal, erro);
            return r;
        }
    }
    if (!QDir().mkpath(dados)) {
        r.error = QStringLiteral("Restauração: a pasta de dados %1 não pôde ser criada.").arg(dados);
        return r;
    }
    // The data as it is now, before anything is put over it.
    const Result antes = make(dados, safetyRoot, now, std::numeric_limits<int>::max());
    if (!antes.ok) {
        r.error = antes.error;
        return r;
    }
    r.safetyCopy = antes.folder;
    r.folder = QDir::cleanPath(folder);
    r.ok = copySet(origem, dados, r, false);
    return r;
}

void fromMenu(Context &t, Till &till)
{
    if (!till.Autorizar(true))
        return;
    const QString raiz = defaultRoot(t.paths().dataDir);
    const Result r = make(t.paths().dataDir, raiz, QDateTime::currentDateTime());
    if (r.ok) {
        t.log().log(QStringLiteral("Cópia de segurança feita em %1 (%2 arquivos).").arg(r.folder).arg(r.files.size()));
        t.op().notice(QStringLiteral("Cópia de segurança feita em %1.").arg(r.folder));
    } else {
        t.log().log(r.error);
        t.op().notice(r.error);
    }
}

}  // namespace quorbit::backup
