#pragma once
// Backups of the data folder: the journal through SQLite's online backup
// (a consistent copy while sales go on, never a plain copy of a live
// database), Peds.txt, Cardapio.txt, the configuration and the themes, into
// a dated folder ("2026-12-14_031500") under the backup folder. Each copy is
// checked by opening it; the newest `keep` folders stay, older ones go, and
// never the one just made. A folder is only given its dated name once
// everything in it was checked.
//
// Nothing here follows a symbolic link in the data folder or the backup
// folder: a link where a file or folder of the set is expected stops the
// backup or the restore before anything is written, naming it; a link among
// the backup folder's entries is never a backup and never removed through.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace quorbit {

class Context;
class Till;

namespace backup {

constexpr int kKeep = 14;

struct Result {
    bool ok = false;
    QString folder;       // the dated folder made, or the one restored from
    QString error;        // what went wrong, naming the file (Portuguese)
    QString warning;      // done, but something to look at (the clock behind the newest copy)
    QStringList files;    // what was copied, relative to the data folder
    QStringList removed;  // older folders removed to keep the newest
    QString safetyCopy;   // restore: the copy of the data taken before it
};

// The backup folder: "pastaBackup" of the configuration's [CONFIG] when set
// (a USB stick), otherwise /var/backups/quorbit for an installed terminal
// (data under /var/lib/) and "Backups" beside the data folder elsewhere.
QString defaultRoot(const QString &dataDir);

// Copies the data folder's files into a new dated folder under root. A
// `stop` set meanwhile ends it at the next file, leaving nothing behind.
Result make(const QString &dataDir, const QString &root, const QDateTime &now, int keep = kKeep,
            const std::atomic_bool *stop = nullptr);

// Puts a backup's files back into the data folder. `folder` must be a dated
// backup folder holding a journal; the terminal must not be running (its
// lock on the data folder is checked, and held meanwhile). The data as it
// was goes first into a backup of its own under safetyRoot, so a restore of
// the wrong day loses nothing. The journal put back gets an identity of its
// own for the central server (renewJournalIdentity).
Result restore(const QString &folder, const QString &dataDir, const QString &safetyRoot, const QDateTime &now);

// The dated folders under root, oldest first (links are not backups).
QStringList list(const QString &root);

// The functions menu's key: behind the supervisor password, a backup into
// the configured folder on a thread of its own, so that the screen and the
// service manager's watchdog pings go on meanwhile. While it runs the key
// waits (running()); its end is a notice of where it went or what failed.
// One that takes longer than the time-out is told so at once and asked to
// stop; its real end is told again.
class MenuBackup : public QObject {
    Q_OBJECT
public:
    MenuBackup(Context &context, Till &till, QObject *parent = nullptr);
    ~MenuBackup() override;

    void start();
    bool running() const { return m_running; }

    static constexpr int kTimeoutMs = 5 * 60 * 1000;
    int timeoutMs = kTimeoutMs;
    // The copy itself, on the worker thread (the backup into the configured
    // folder); tests put a slow one in its place.
    std::function<Result(const QString &dataDir, const QString &root, const QDateTime &now, const std::atomic_bool &stop)>
        work;

Q_SIGNALS:
    void runningChanged(bool running);

private:
    struct Job;
    void timedOut();
    void finished();
    void report(const Result &r);

    Context &m_context;
    Till &m_till;
    std::shared_ptr<Job> m_job;
    bool m_running = false;
};

}  // namespace backup

}  // namespace quorbit
