/*
 * Copies a terminal's data folder into a dated folder under a backup root, and puts such a copy
 * back. Both directions list the files with setOf, which refuses symbolic links, and copy them
 * with copySet. make works in a hidden partial folder and renames it once whole, then removes the
 * oldest copies; restore checks the copy, takes the terminal's lock, saves the present data
 * through make and only then writes. MenuBackup runs make on a worker thread under a time limit,
 * and its handlers on the main side log the outcome and tell the operator.
 */
#include "till/backup.h"
#include "core/config.h"
#include "core/context.h"
#include "core/operator.h"
#include "core/paths.h"
#include "pdv/journal.h"
#include "till/till.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <sqlite3.h>

namespace quorbit::backup {

namespace {

const QString kJournal = QStringLiteral("Diario.db");
const QStringList kTextFiles = {QStringLiteral("Peds.txt"), QStringLiteral("Cardapio.txt"),
                                QStringLiteral("QuorbitConfig.ini")};
const QString kThemes = QStringLiteral("Temas");

// Gives forward slashes and one at the end, so that the other functions can join a file name by
// plain concatenation.
QString slash(QString dir)
{
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Matches 2026-12-14_031500 and, for a further copy in the same second, 2026-12-14_031500-2. list
// and restore both go by it, so a folder with another name, a hidden partial one included, is
// never pruned or restored.
const QRegularExpression &datedName()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?$"));
    return re;
}

// Owns one SQLite handle. A failed open can still leave a handle that must be closed and that
// holds the error text; it is null only when SQLite had no memory for it, and closing null does
// nothing.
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
    // The result is the error text, and an empty one means success; checkDatabase and copyFile
    // keep the same rule.
    Db src, dst;
    // Without the create flag a missing journal is an error here, and not a new, empty database
    // copied as if it were the real one.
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
    // A busy or locked database is tried up to 100 times with 50 ms between the tries, about 5
    // seconds of pauses on top of the busy timeout. Any other result ends the loop.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(b);
    // A complete copy ends with SQLITE_DONE. SQLITE_OK would mean that pages are still to be
    // copied, so it counts as a failure too.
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
    // A sound database gives a single row, "ok". Otherwise the first row already names a problem
    // and is enough for the message.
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
    // readAll returns what it got even when the read broke off, so the error state has to be asked
    // for, or a shortened file would pass as the whole.
    if (in.error() != QFile::NoError)
        return in.errorString();
    // QSaveFile writes beside the target and replaces it only in commit, so a full disk or a
    // failed write leaves an earlier file of that name as it was.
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

// cleanPath takes off the final slash that slash() adds; with it, the path would name what is
// inside the folder and a linked folder would go unnoticed.
bool isLink(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).isSymLink();
}

QString linkSentence(const QString &what, const QString &path)
{
    return QStringLiteral("%1: %2 é um link simbólico; por segurança nada foi feito.")
        .arg(what, QDir::toNativeSeparators(QDir::cleanPath(path)));
}

// The files of the set found in a data folder's layout, relative to it:
// the journal, the text files, the records of sales waiting for the PDV and
// the themes. A link among them (or the themes' folder as a link) is named
// in *link and the list is not to be used.
QStringList setOf(const QString &from, QString *link)
{
    QStringList names;
    // exists() follows a link and is false when its target is gone. Asking isLink as well keeps a
    // dangling link in the list, so that it is refused below and not passed over as a missing
    // file.
    if (QFileInfo(from + kJournal).exists() || isLink(from + kJournal))
        names << kJournal;
    for (const QString &f : kTextFiles)
        if (QFileInfo(from + f).exists() || isLink(from + f))
            names << f;
    // The write-ahead records of the sales still waiting for the PDV: a sale
    // the PDV may have made lives only there until its answer comes.
    names << QDir(from).entryList({QStringLiteral("VendaPendente*.txt"), QStringLiteral("OperacaoPendente*.txt")},
                                  QDir::Files | QDir::System, QDir::Name);
    // Tested before the folder is listed, since listing would already go through the link.
    if (isLink(from + kThemes)) {
        *link = from + kThemes;
        return {};
    }
    const QDir temas(from + kThemes);
    if (temas.exists())
        for (const QString &f : temas.entryList(QDir::Files | QDir::System, QDir::Name))
            names << kThemes + QLatin1Char('/') + f;
    for (const QString &f : names)
        if (isLink(from + f)) {
            *link = from + f;
            return {};
        }
    // An empty *link tells the caller that the list may be used. An empty list alone says nothing,
    // as a new data folder has no files yet.
    link->clear();
    return names;
}

// Copies the files of the set from `from` into `to` (both data folders'
// layout). Missing files are not an error: a new terminal has no Peds.txt.
bool copySet(const QString &from, const QString &to, const QStringList &names, Result &r, bool journalOnline,
             const std::atomic_bool *stop)
{
    // Sets the error as it answers, so callers only have to return false. Without a flag, as in a
    // restore, the copy cannot be interrupted. It is asked between files, so one long copy runs to
    // its end first.
    auto stopped = [&] {
        if (!stop || !stop->load())
            return false;
        r.error = QStringLiteral("Cópia de segurança interrompida.");
        return true;
    };
    if (names.contains(kJournal)) {
        const QString target = to + kJournal;
        QString errorText;
        // The journal of a working terminal may be open, so make copies it through SQLite. The
        // other branch is for restore, which holds the terminal's lock.
        if (journalOnline) {
            errorText = copyDatabase(from + kJournal, target);
        } else {
            // From a backup (one file, no WAL) into a stopped terminal: a
            // checked file under a temporary name, with an identity of its
            // own, then renamed over.
            const QString temp = target + QStringLiteral(".restaurando");
            errorText = copyDatabase(from + kJournal, temp);
            if (errorText.isEmpty())
                errorText = checkDatabase(temp);
            // The new identity is given while the file still has its temporary name, so the
            // restored journal never stands in the data folder under the id it had in the backup.
            if (errorText.isEmpty())
                errorText = renewJournalIdentity(temp);
            if (errorText.isEmpty()) {
                // The write-ahead files belong to the database being replaced. Left beside the new
                // one, SQLite could take them for its own. The journal goes as well, because
                // QFile::rename does not overwrite.
                QFile::remove(target + QStringLiteral("-wal"));
                QFile::remove(target + QStringLiteral("-shm"));
                QFile::remove(target);
                if (!QFile::rename(temp, target))
                    errorText = QStringLiteral("não foi possível renomear %1").arg(temp);
            }
            QFile::remove(temp);
        }
        // For a backup this is the only check of the copied journal; for a restore it is the
        // second, now under the final name.
        if (errorText.isEmpty())
            errorText = checkDatabase(target);
        if (!errorText.isEmpty()) {
            r.error = sentence(from + kJournal, errorText);
            return false;
        }
        r.files << kJournal;
    }
    // copyFile creates no folders, so the one for the themes has to exist first. It is made only
    // when there is a theme to put in it.
    if (std::any_of(names.cbegin(), names.cend(), [](const QString &f) { return f.startsWith(kThemes + QLatin1Char('/')); })
        && !QDir().mkpath(to + kThemes)) {
        r.error = sentence(from + kThemes, QStringLiteral("a pasta %1 não pôde ser criada").arg(to + kThemes));
        return false;
    }
    // Only the listed names are written. In a restore, a text file, pending record or theme that
    // the data folder has and the copy lacks stays where it is.
    for (const QString &f : names) {
        if (f == kJournal)
            continue;
        if (stopped())
            return false;
        const QString errorText = copyFile(from + f, to + f);
        if (!errorText.isEmpty()) {
            r.error = sentence(from + f, errorText);
            return false;
        }
        r.files << f;
    }
    // A stop that arrives during the last file still counts, so make does not keep that copy.
    return !stopped();
}

// Removes a folder of the backup folder: a link is removed as a link, never
// through; links inside are removed as links too (QDir::removeRecursively).
bool removeBackupFolder(const QString &path)
{
    if (isLink(path))
        return QFile::remove(QDir::cleanPath(path));
    return QDir(path).removeRecursively();
}

// A second copy within the same second gets -2, the next -3. Partial folders are looked at too,
// since the final name is joined to the partial one.
QString uniqueName(const QDir &root, const QDateTime &now)
{
    const QString base = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
    QString name = base;
    for (int i = 2; root.exists(name) || root.exists(QLatin1Char('.') + name + QStringLiteral(".parcial")); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    return name;
}

}  // namespace

// The folder set in pastaBackup wins. Otherwise data under /var/lib/ goes to the system's backup
// folder, and any other data to a Backups folder beside its own: /opt/till/data gives
// /opt/till/Backups.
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

// Oldest first: the names start with year, month, day and time at fixed widths, so their order is
// the order in time. make relies on this for the newest copy and for those to remove.
QStringList list(const QString &root)
{
    QStringList r;
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        if (datedName().match(name).hasMatch())
            r << name;
    return r;
}

Result make(const QString &dataDir, const QString &root, const QDateTime &now, int keep, const std::atomic_bool *stop)
{
    Result r;
    const QString data = slash(dataDir);
    const QString what = QStringLiteral("Cópia de segurança");
    if (isLink(data) || isLink(root)) {
        r.error = linkSentence(what, isLink(data) ? data : root);
        return r;
    }
    if (!QFileInfo(data).isDir()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta de dados %1 não existe.").arg(data);
        return r;
    }
    QString link;
    const QStringList names = setOf(data, &link);
    if (!link.isEmpty()) {
        r.error = linkSentence(what, link);
        return r;
    }
    QDir rootNode(root);
    if (!QDir().mkpath(root) || !rootNode.exists()) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(root);
        return r;
    }
    // What an interrupted backup left behind.
    for (const QString &name : rootNode.entryList({QStringLiteral(".*.parcial")}, QDir::Dirs | QDir::Hidden))
        removeBackupFolder(rootNode.filePath(name));

    const QString name = uniqueName(rootNode, now);
    // Listed before the new folder gets its final name, so that the clock is compared with earlier
    // copies only.
    const QStringList before = list(root);
    // The first 17 characters are the date and time without a -2 suffix, so a second copy in the
    // same second gives no warning. An older clock only warns; the copy goes on.
    if (!before.isEmpty() && name.left(17) < before.last().left(17))
        r.warning = QStringLiteral("Aviso: o relógio do computador (%1) está antes da cópia mais nova (%2): confira a data e a "
                                   "hora. A cópia feita agora foi guardada.")
                        .arg(now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), before.last());
    const QString partial = rootNode.filePath(QLatin1Char('.') + name + QStringLiteral(".parcial"));
    if (!QDir().mkpath(partial)) {
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser criada.").arg(partial);
        return r;
    }
    if (!copySet(data, slash(partial), names, r, true, stop)) {
        removeBackupFolder(partial);
        return r;
    }
    // The dated name appears only after each file was copied and checked. An interrupted run
    // leaves a hidden folder that list does not return and the next make clears away.
    if (!rootNode.rename(QLatin1Char('.') + name + QStringLiteral(".parcial"), name)) {
        removeBackupFolder(partial);
        r.error = QStringLiteral("Cópia de segurança: a pasta %1 não pôde ser renomeada.").arg(partial);
        return r;
    }
    r.folder = rootNode.filePath(name);
    r.ok = true;

    // The newest stay, by name; the copy just made always stays, even when
    // the clock is behind the copies already there.
    QStringList others = list(root);
    others.removeAll(name);
    // With keep = 3 and five other copies, 5 + 1 - 3 = 3, so the three oldest go. A keep below 1
    // counts as 1, which also keeps the index inside the list. A folder that cannot be removed is
    // just absent from removed.
    const int excess = int(others.size()) + 1 - std::max(1, keep);
    for (int i = 0; i < excess; ++i)
        if (removeBackupFolder(rootNode.filePath(others[i])))
            r.removed << others[i];
    return r;
}

Result restore(const QString &folder, const QString &dataDir, const QString &safetyRoot, const QDateTime &now)
{
    Result r;
    const QString what = QStringLiteral("Restauração");
    const QString origin = slash(folder);
    const QString data = slash(dataDir);
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    if (folder.trimmed().isEmpty() || !datedName().match(name).hasMatch() || !QFileInfo(origin).isDir()
        || !QFileInfo(origin + kJournal).isFile()) {
        r.error = QStringLiteral("Restauração: %1 não é uma cópia de segurança (uma pasta com a data, como "
                                 "2026-12-14_031500, com o diário Diario.db); nada foi restaurado.")
                      .arg(folder.trimmed().isEmpty() ? QStringLiteral("\"\"") : QDir::toNativeSeparators(folder));
        return r;
    }
    if (isLink(origin) || isLink(data)) {
        r.error = linkSentence(what, isLink(origin) ? origin : data);
        return r;
    }
    QString link;
    const QStringList names = setOf(origin, &link);
    if (!link.isEmpty()) {
        r.error = linkSentence(what, link);
        return r;
    }
    // Nothing is written through a link the data folder holds where a file
    // of the set goes.
    QStringList targets = names;
    targets << kThemes << kJournal + QStringLiteral("-wal") << kJournal + QStringLiteral("-shm")
            << kJournal + QStringLiteral(".restaurando");
    for (const QString &f : targets)
        if (isLink(data + f)) {
            r.error = linkSentence(what, data + f);
            return r;
        }
    {
        // Checked before the lock and the safety copy, so a damaged backup ends the restore while
        // the data folder is still untouched.
        const QString errorText = checkDatabase(origin + kJournal);
        if (!errorText.isEmpty()) {
            r.error = QStringLiteral("Restauração: a cópia %1 está danificada: %2").arg(origin + kJournal, errorText);
            return r;
        }
    }
    // On a new machine the folder may not exist, and make refuses a missing one. Created empty, it
    // simply gives a safety copy without files.
    if (!QDir().mkpath(data)) {
        r.error = QStringLiteral("Restauração: a pasta de dados %1 não pôde ser criada.").arg(data);
        return r;
    }
    // A running terminal holds its data folder; the restore holds it too
    // until it ends, so that no terminal starts on half of it.
    QLockFile lock(terminalLockFile(data));
    lock.setStaleLockTime(0);  // a lock is only stale when its program ended
    if (!lock.tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &app))
            r.error = QStringLiteral("Restauração: um terminal está usando a pasta de dados %1 (%2, processo %3): feche-o "
                                     "antes (sudo systemctl stop quorbit-kiosk). Nada foi restaurado.")
                          .arg(QDir::toNativeSeparators(data), app.isEmpty() ? QStringLiteral("quorbit") : app)
                          .arg(pid);
        else
            r.error = QStringLiteral("Restauração: a pasta de dados %1 não pôde ser travada (%2). Nada foi restaurado.")
                          .arg(QDir::toNativeSeparators(data),
                               lock.error() == QLockFile::PermissionError ? QStringLiteral("sem permissão")
                                                                          : QStringLiteral("está em uso"));
        return r;
    }
    // The data as it is now, before anything is put over it.
    const Result before = make(data, safetyRoot, now, std::numeric_limits<int>::max());
    if (!before.ok) {
        r.error = before.error;
        return r;
    }
    // Set before the files are written, so the caller can name the safety copy even when copySet
    // fails halfway.
    r.safetyCopy = before.folder;
    r.folder = QDir::cleanPath(folder);
    r.ok = copySet(origin, data, names, r, false, nullptr);
    return r;
}

// ---------------------------------------------------------------------------

struct MenuBackup::Job {
    // Set by the main side and read by the worker while it runs, hence atomic. The result needs no
    // such care: it is read only after the thread has ended.
    std::atomic_bool stop{false};
    Result result;
    QThread *thread = nullptr;
    QTimer timer;
    bool timedOut = false;
    QString root;
};

MenuBackup::MenuBackup(Context &context, Till &till, QObject *parent)
    : QObject(parent), m_context(context), m_till(till)
{
    work = [](const QString &dataDir, const QString &root, const QDateTime &now, const std::atomic_bool &stop) {
        return make(dataDir, root, now, kKeep, &stop);
    };
}

MenuBackup::~MenuBackup()
{
    if (!m_job || !m_job->thread)
        return;
    // The worker sees the flag only between files, so it gets up to ten seconds. If it is still
    // running after that, its function holds its own share of the Job, and flag and result outlive
    // this object.
    m_job->stop = true;
    if (m_job->thread->wait(10000)) {
        delete m_job->thread;
        return;
    }
    // A write that never returns (a stick gone bad): the thread is left to
    // end on its own, never deleted under it.
    m_context.log().log(QStringLiteral("Cópia de segurança: ainda em andamento ao fechar o programa."));
    QObject::disconnect(m_job->thread, nullptr, this, nullptr);
}

void MenuBackup::start()
{
    if (m_running) {
        m_context.op().notice(QStringLiteral("Uma cópia de segurança já está em andamento."));
        return;
    }
    if (!m_till.Autorizar(true))
        return;
    auto job = std::make_shared<Job>();
    job->root = defaultRoot(m_context.paths().dataDir);
    const QString dataDir = m_context.paths().dataDir;
    const QDateTime now = m_context.clock();
    auto fn = work;
    Job *raw = job.get();
    // The function keeps a share of the Job and touches nothing of MenuBackup, so it can go on
    // after the menu is gone.
    job->thread = QThread::create([job, fn, dataDir, now] { job->result = fn(dataDir, job->root, now, job->stop); });
    job->thread->setObjectName(QStringLiteral("quorbit-backup"));
    // With this as receiver, the handler runs in the menu's thread and not in the worker.
    // Comparing the pointer drops a late signal from a job that is no longer the current one.
    connect(job->thread, &QThread::finished, this, [this, raw] {
        if (m_job.get() == raw)
            finished();
    });
    job->timer.setSingleShot(true);
    connect(&job->timer, &QTimer::timeout, this, [this, raw] {
        if (m_job.get() == raw)
            timedOut();
    });
    // Set before the timer and the thread start, because both handlers compare their job with it.
    m_job = job;
    m_running = true;
    Q_EMIT runningChanged(true);
    m_context.log().log(QStringLiteral("Cópia de segurança iniciada em %1.").arg(job->root));
    job->timer.start(timeoutMs);
    job->thread->start(QThread::LowPriority);
}

void MenuBackup::timedOut()
{
    m_job->timedOut = true;
    // Only asks the worker to end. m_running stays true until finished() runs, so a second backup
    // cannot start while this one is still stuck in a write.
    m_job->stop = true;
    // Rounded up to whole minutes: 90000 ms gives 149999 / 60000 = 2, and a limit below a minute
    // still reads as 1.
    const int minutes = std::max(1, (timeoutMs + 59999) / 60000);
    const QString text = QStringLiteral("A cópia de segurança em %1 passou de %2 minuto(s) e foi interrompida: o destino "
                                        "pode estar lento ou com defeito. Confira o pendrive e tente de novo.")
                             .arg(m_job->root)
                             .arg(minutes);
    m_context.log().log(text);
    m_context.op().notice(text);
}

void MenuBackup::finished()
{
    std::shared_ptr<Job> job = m_job;
    job->timer.stop();
    // The finished signal comes from the thread just before it ends, and a QThread must not be
    // deleted while it runs.
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    m_running = false;
    Q_EMIT runningChanged(false);
    const Result &r = job->result;
    // Already told it was interrupted: only a copy that ended well all the
    // same is told again.
    if (job->timedOut && !r.ok) {
        m_context.log().log(r.error);
        return;
    }
    report(r);
}

void MenuBackup::report(const Result &r)
{
    if (!r.ok) {
        m_context.log().log(r.error);
        m_context.op().notice(r.error);
        return;
    }
    m_context.log().log(QStringLiteral("Cópia de segurança feita em %1 (%2 arquivos).").arg(r.folder).arg(r.files.size()));
    if (!r.warning.isEmpty())
        m_context.log().log(r.warning);
    // The operator sees one notice, with the clock's warning on a second line; the log has the two
    // as separate entries.
    m_context.op().notice(QStringLiteral("Cópia de segurança feita em %1.").arg(r.folder)
                          + (r.warning.isEmpty() ? QString() : QStringLiteral("\r\n") + r.warning));
}

}  // namespace quorbit::backup
