#pragma once
// Backups of the data folder: the journal through SQLite's online backup
// (a consistent copy while sales go on, never a plain copy of a live
// database), Peds.txt, Cardapio.txt, the configuration and the themes, into
// a dated folder ("2026-12-14_031500") under the backup folder. Each copy is
// checked by opening it; the newest `keep` folders stay, older ones go. A
// folder is only given its dated name once everything in it was checked.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quorbit {

class Context;
class Till;

namespace backup {

constexpr int kKeep = 14;

struct Result {
    bool ok = false;
    QString folder;       // the dated folder made, or the one restored from
    QString error;        // what went wrong, naming the file (Portuguese)
    QStringList files;    // what was copied, relative to the data folder
    QStringList removed;  // older folders removed to keep the newest
    QString safetyCopy;   // restore: the copy of the data taken before it
};

// The backup folder: "pastaBackup" of the configuration's [CONFIG] when set
// (a USB stick), otherwise /var/backups/quorbit for an installed terminal
// (data under /var/lib/) and "Backups" beside the data folder elsewhere.
QString defaultRoot(const QString &dataDir);

// Copies the data folder's files into a new dated folder under root.
Result make(const QString &dataDir, const QString &root, const QDateTime &now, int keep = kKeep);

// Puts a backup folder's files back into the data folder; the terminal must
// not be running. The data as it was goes first into a backup of its own
// under safetyRoot, so a restore of the wrong day loses nothing.
Result restore(const QString &folder, const QString &dataDir, const QString &safetyRoot, const QDateTime &now);

// The dated folders under root, oldest first.
QStringList list(const QString &root);

// The functions menu's key: behind the supervisor password, a backup into
// the configured folder, and a notice of where it went or what failed.
void fromMenu(Context &t, Till &till);

}  // namespace backup

}  // namespace quorbit
