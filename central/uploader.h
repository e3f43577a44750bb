#pragma once
// The uploader: sends the journal's outbox to the central server, on a
// thread of its own with connections of its own, so that no sale ever
// waits for it. It sends what the server does not have yet in batches, one
// server transaction each, and records in the journal how far the server
// confirmed. With the server away it tries again after growing pauses; the
// queue meanwhile grows in the journal and nothing is lost. A journal set
// aside as damaged keeps its place: what can still be read of its unsent
// events goes after the journal's own, under its own id.

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace quorbit {

struct HubSettings {
    QString connection;  // hubConexao: "host=... dbname=... user=..."
    QString shop;
    QString terminal;
    QString journalPath;
    int batchSize = 500;      // events per batch
    int firstPauseMs = 1000;  // ms, the first pause after a failure
    int maxPauseMs = 60000;   // ms, the pauses grow up to this
    int idleMs = 500;         // ms between looks at an idle outbox
};

// What the functions page shows.
struct HubState {
    bool connected = false;
    qint64 waiting = 0;       // events not yet confirmed by the server (set-aside journals' too)
    QDateTime oldestWaiting;  // the moment of the oldest of them
    qint64 confirmed = 0;     // the last number the server confirmed
    qint64 refused = 0;       // set aside in the server's quarantine since start
    QString error;            // the last failure, empty after a success
};

// "Central: conectada · 3 eventos aguardando · o mais antigo há 2 min".
QString describeHubState(const HubState &s, const QDateTime &now);

class Uploader : public QObject {
    Q_OBJECT
public:
    explicit Uploader(HubSettings settings, QObject *parent = nullptr);
    ~Uploader() override;  // stops the thread

    void start();
    void stop();
    // Something was recorded: send soon. Any thread.
    void nudge();
    HubState state() const;

    // For tests, set before start(); they run on the uploader's thread.
    // beforeCommit(batch) runs inside the server transaction just before
    // its commit; afterCommit(batch) right after the commit, before the
    // journal records the confirmation: false stops the uploader there, as
    // if the terminal had been killed.
    std::function<void(int)> beforeCommit;
    std::function<bool(int)> afterCommit;

Q_SIGNALS:
    void stateChanged();
    // A line for the terminal's log (a journal set aside being sent, what
    // of it could not be read). Emitted on the uploader's thread.
    void report(const QString &textLine);

private:
    friend class UploadWorker;
    void publish(const HubState &s);

    HubSettings m_settings;
    mutable QMutex m_mutex;
    HubState m_state;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
};

}  // namespace quorbit
