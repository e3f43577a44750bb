/*
 * Moves journal events to the central server from a single-shot timer loop: one pass of cycle()
 * sends at most one batch and then restarts the timer, at once while events remain, slower when
 * idle, and after a growing pause when the server fails. The worker keeps its own state on its own
 * thread and hands copies to Uploader, whose mutex guards the one that other threads read. A batch
 * is committed on the server before the journal records it, so a break between the two leads to a
 * repeat, not a loss. Set-aside journals get their turn only while the live journal has nothing
 * waiting.
 */
#include "central/uploader.h"
#include "central/hub.h"
#include "central/logging.h"
#include "pdv/outbox.h"
#include "pdv/sqldb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <optional>

namespace quorbit {

// Lives on the uploader's thread; everything it touches (the journal's
// outbox connection, the server's connection) was made there.
class UploadWorker : public QObject {
public:
    // Runs on the thread that calls Uploader::start(), so nothing is opened here; begin() and
    // cycle() do that later on the worker's thread. The outbox takes its path from m_s, which must
    // therefore stay declared before m_outbox.
    UploadWorker(Uploader *u, HubSettings s)
        : m_u(u), m_s(std::move(s)), m_outbox(m_s.journalPath),
          m_connection(sqldb::uniqueName(QStringLiteral("quorbit-central")))
    {
    }

    void begin()
    {
        // Made here and not in the constructor, so that the timers belong to the thread whose
        // event loop fires them.
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { cycle(); });
        m_countTimer = new QTimer(this);
        m_countTimer->setInterval(1000);
        connect(m_countTimer, &QTimer::timeout, this, [this] { refreshCounts(); });
        m_countTimer->start();
        m_timer->start(0);
    }

    void wake()
    {
        // A nudge during a pause is dropped, otherwise each new sale would cut the pause short and
        // hammer a server that is away. The events go out when the pause ends.
        if (!m_stopped && !m_paused)
            m_timer->start(0);
    }

    void finish()
    {
        // Set first, so that a wake() or a count still queued behind this call does nothing. May
        // run twice, once from cycle() when afterCommit returns false and again from stop().
        m_stopped = true;
        if (m_timer)
            m_timer->stop();
        if (m_countTimer)
            m_countTimer->stop();
        hub::disconnect(m_connection);
        m_outbox.close();
    }

private:
    void publish() { m_u->publish(m_state); }

    bool readCounts()
    {
        qint64 last = 0, confirmed = 0;
        if (!m_outbox.counts(&last, &confirmed)) {
            m_state.error = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            return false;
        }
        m_state.confirmed = confirmed;
        // With last 1950 and confirmed 1200, 750 are waiting. Never below zero, even if the
        // confirmed number is ahead of the last one.
        m_ownWaiting = std::max<qint64>(0, last - confirmed);
        const qint64 setAsideLeft = m_setAside ? m_setAside->events.size() - m_setAsideSent : 0;
        m_state.waiting = m_ownWaiting + setAsideLeft;
        m_state.oldestWaiting = m_ownWaiting > 0 ? m_outbox.oldestWaiting() : QDateTime();
        // Something left means m_setAsideSent is a valid index. A time that does not parse is
        // ignored, and the live journal's oldest event stands.
        if (setAsideLeft > 0) {
            const QDateTime first = QDateTime::fromString(m_setAside->events.at(m_setAsideSent).when,
                                                          QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (first.isValid() && (!m_state.oldestWaiting.isValid() || first < m_state.oldestWaiting))
                m_state.oldestWaiting = first;
        }
        return true;
    }

    void refreshCounts()
    {
        if (!m_stopped && readCounts())
            publish();
    }

    void pause(const QString &error)
    {
        // With the default settings the pauses run 1000, 2000, 4000 and so on to 32000, then stay
        // at 60000 ms. The spread below gives 800 to 1200 ms for the first; it is not stored, so
        // the doubling starts from the plain figure.
        m_pauseMs = m_pauseMs == 0 ? m_s.firstPauseMs : std::min(m_pauseMs * 2, m_s.maxPauseMs);
        // A little spread, so that the terminals of a shop do not come back all at once.
        const int waitMs = int(m_pauseMs * (0.8 + 0.4 * QRandomGenerator::global()->generateDouble()));
        m_paused = true;
        m_state.error = error;
        publish();
        m_timer->start(waitMs);
    }

    void dropConnection(const QString &error)
    {
        // Ends by starting the retry timer through pause(), so callers must return at once and not
        // start it again themselves.
        qCWarning(lcHub) << "central server connection dropped:" << error;
        hub::disconnect(m_connection);
        m_connected = false;
        m_state.connected = false;
        pause(error);
    }

    bool ensureHub()
    {
        // Tells only that the last contact worked; a server lost since then shows up when the next
        // query or batch fails.
        if (m_connected)
            return true;
        QString error;
        if (!hub::connect(m_connection, m_s.connection, QStringLiteral("quorbit ") + m_s.terminal, &error)) {
            m_state.connected = false;
            pause(error);
            return false;
        }
        int version = 0, compatible = 0;
        // The false keeps Qt from opening the connection again by itself; a lost one has to come
        // back through hub::connect and the checks below.
        if (!hub::schemaVersion(QSqlDatabase::database(m_connection, false), &version, &compatible, &error)) {
            dropConnection(error);
            return false;
        }
        // Retried after a pause like any other failure, so a schema created later is picked up
        // without a restart.
        if (version == 0) {
            dropConnection(QStringLiteral("o servidor não tem o esquema central (quorbit-hub init)"));
            return false;
        }
        // A newer schema is accepted as long as it still admits this program: if kSchemaVersion
        // were 3, version 5 with compatible 3 would pass and with compatible 4 would not.
        if (compatible > hub::kSchemaVersion) {
            dropConnection(QStringLiteral("o esquema central (versão %1) pede um programa mais novo").arg(version));
            return false;
        }
        m_connected = true;
        m_state.connected = true;
        m_sinceContact.start();
        qCDebug(lcHub) << "connected to the central server, schema version" << version;
        return true;
    }

    void cycle()
    {
        // Each way out of this method, except once stopped, must leave m_timer started, here or in
        // a method it calls, or sending would halt until the next nudge.
        if (m_stopped)
            return;
        m_paused = false;
        if (m_outbox.replaced()) {
            m_outbox.close();  // a journal started anew: its own sequence, read from its start
            m_lookForSetAside = true;  // and the one set aside has its events still to send
        }
        if (!m_outbox.isOpen() && !m_outbox.open()) {
            m_state.error = QStringLiteral("diário: ") + m_outbox.error();
            publish();
            m_timer->start(std::max(m_s.idleMs, 1000));
            return;
        }
        if (!readCounts()) {
            publish();
            m_timer->start(std::max(m_s.idleMs, 1000));
            return;
        }
        // Looked at only when the live journal is drained, so new sales go ahead of old set-aside
        // events, even between two batches of these.
        if (m_ownWaiting == 0 && setAsideWaiting()) {
            sendSetAside();
            return;
        }
        if (m_state.waiting == 0) {
            // Idle: the state shown stays true (a server gone is noticed).
            if (!m_connected || m_sinceContact.elapsed() > 10000) {
                if (!ensureHub())
                    return;
                QString error;
                {
                    // The block ends the query before dropConnection() takes down the connection
                    // it uses.
                    QSqlQuery q(QSqlDatabase::database(m_connection, false));
                    if (!q.exec(QStringLiteral("SELECT 1")))
                        error = sqldb::errorText(q.lastError());
                }
                if (!error.isEmpty()) {
                    dropConnection(error);
                    return;
                }
                m_sinceContact.start();
            }
            m_pauseMs = 0;
            m_state.error.clear();
            publish();
            m_timer->start(m_s.idleMs);
            return;
        }
        if (!ensureHub())
            return;
        QList<OutboxEvent> events;
        if (!m_outbox.next(m_state.confirmed, m_s.batchSize, &events) || events.isEmpty()) {
            m_state.error = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            publish();
            m_timer->start(1000);
            return;
        }
        // Counts attempts, failed ones too. Set-aside batches are not numbered and do not run the
        // test hooks.
        const int batch = ++m_batches;
        std::function<void()> before;
        if (m_u->beforeCommit)
            before = [this, batch] { m_u->beforeCommit(batch); };
        const hub::BatchResult r = hub::sendBatch(QSqlDatabase::database(m_connection, false),
                                                  hub::Source{m_s.shop, m_s.terminal, m_outbox.journalId()}, events, before);
        if (!r.ok) {
            dropConnection(r.error);
            return;
        }
        m_sinceContact.start();
        // Stops with the batch committed but unconfirmed and no timer running; the next start
        // reads the old confirmed number and sends the same events again.
        if (m_u->afterCommit && !m_u->afterCommit(batch)) {
            finish();
            return;
        }
        // Not recorded (the journal busy or gone): sent again later, a no-op.
        if (!m_outbox.confirm(events.last().seq)) {
            m_state.error = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            publish();
            m_timer->start(1000);
            return;
        }
        qCDebug(lcHub) << "batch" << batch << "confirmed up to" << events.last().seq << "-" << r.inserted << "new,"
                       << r.repeated << "already there," << r.refused << "refused";
        m_pauseMs = 0;
        m_state.refused += r.refused;
        m_state.error.clear();
        readCounts();
        publish();
        m_timer->start(0);
    }

    void report(const QString &textLine) { Q_EMIT m_u->report(QStringLiteral("Servidor central: ") + textLine); }

    // A journal set aside beside this one and not yet sent whole: read
    // (once per start) into m_setAside.
    bool setAsideWaiting()
    {
        // Looked for on the first drained pass and again after the live journal was replaced, not
        // on every idle pass.
        if (m_lookForSetAside) {
            m_lookForSetAside = false;
            for (const QString &path : setAsideJournals(m_s.journalPath)) {
                bool sent = false;
                if (m_tried.contains(path) || m_setAsideQueue.contains(path)
                    || !m_outbox.setAsideSent(QFileInfo(path).fileName(), &sent) || sent)
                    continue;
                m_setAsideQueue << path;
            }
        }
        while (!m_setAside && !m_setAsideQueue.isEmpty()) {
            const QString path = m_setAsideQueue.takeFirst();
            // Marked before reading, so that a journal that cannot be read is reported once and
            // not tried again in this run.
            m_tried.insert(path);
            SetAsideJournal j;
            QString error;
            if (!readSetAside(path, &j, &error)) {
                report(error + QLatin1Char('.'));
                continue;
            }
            report(QStringLiteral("diário separado %1 (diário %2): %3 evento(s) a enviar%4.")
                       .arg(QFileInfo(path).fileName(), j.journalId)
                       .arg(j.events.size())
                       .arg(j.problems.isEmpty() ? QString() : QStringLiteral("; ") + j.problems.join(QStringLiteral("; "))));
            m_setAside = std::move(j);
            m_setAsideSent = 0;
        }
        return m_setAside.has_value();
    }

    // The next batch of the set-aside journal, under its own id; when none
    // is left, the live journal records that it was sent.
    void sendSetAside()
    {
        const SetAsideJournal &j = *m_setAside;
        // Also true at once for a journal with no readable events, which is then marked sent
        // without contacting the server.
        if (m_setAsideSent >= j.events.size()) {
            if (m_outbox.markSetAsideSent(QFileInfo(j.path).fileName(), j.journalId))
                report(QStringLiteral("diário separado %1 enviado.").arg(QFileInfo(j.path).fileName()));
            // Ends the life of j, which refers into m_setAside. If marking failed, m_tried still
            // keeps the journal from being read again before the next start.
            m_setAside.reset();
            readCounts();
            publish();
            m_timer->start(0);
            return;
        }
        if (!ensureHub())
            return;
        const QList<OutboxEvent> events = j.events.mid(m_setAsideSent, m_s.batchSize);
        const hub::BatchResult r =
            hub::sendBatch(QSqlDatabase::database(m_connection, false), hub::Source{m_s.shop, m_s.terminal, j.journalId}, events);
        if (!r.ok) {
            dropConnection(r.error);
            return;
        }
        m_sinceContact.start();
        // Kept in memory only: after a restart a half-sent journal goes again from its first
        // event.
        m_setAsideSent += events.size();
        m_pauseMs = 0;
        m_state.refused += r.refused;
        m_state.error.clear();
        readCounts();
        publish();
        m_timer->start(0);
    }

    Uploader *m_u;
    HubSettings m_s;
    JournalOutbox m_outbox;
    QString m_connection;
    QTimer *m_timer = nullptr;
    QTimer *m_countTimer = nullptr;
    // The worker's own copy, used without a lock; other threads see it only through publish().
    HubState m_state;
    QElapsedTimer m_sinceContact;
    bool m_connected = false;
    bool m_paused = false;
    bool m_stopped = false;
    // Zero means no server failure since the last success.
    int m_pauseMs = 0;
    int m_batches = 0;
    qint64 m_ownWaiting = 0;  // the journal's own events waiting
    bool m_lookForSetAside = true;
    QStringList m_setAsideQueue;
    QSet<QString> m_tried;  // read once per start
    std::optional<SetAsideJournal> m_setAside;
    qsizetype m_setAsideSent = 0;
};

Uploader::Uploader(HubSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings)) {}

Uploader::~Uploader()
{
    // The worker holds a bare pointer to this object, so its thread must have ended before the
    // members go.
    stop();
}

void Uploader::start()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("quorbit-central"));
    auto *w = new UploadWorker(this, m_settings);
    w->moveToThread(m_thread);
    m_worker = w;
    // The worker and its child timers are deleted on their own thread as it ends, which wait() in
    // stop() sits out.
    connect(m_thread, &QThread::finished, w, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(w, [w] { w->begin(); }, Qt::QueuedConnection);
}

void Uploader::stop()
{
    if (!m_thread)
        return;
    auto *w = static_cast<UploadWorker *>(m_worker);
    // Waits for a batch under way to end, since finish() queues behind it. Calling stop() on the
    // uploader's own thread, as from a slot connected directly to report, would deadlock.
    QMetaObject::invokeMethod(w, [w] { w->finish(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
}

void Uploader::nudge()
{
    if (auto *w = static_cast<UploadWorker *>(m_worker))
        QMetaObject::invokeMethod(w, [w] { w->wake(); }, Qt::QueuedConnection);
}

HubState Uploader::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void Uploader::publish(const HubState &s)
{
    {
        // Released before the signal, because a slot connected directly may call state(), which
        // takes the same mutex.
        QMutexLocker lock(&m_mutex);
        m_state = s;
    }
    Q_EMIT stateChanged();
}

QString describeHubState(const HubState &s, const QDateTime &now)
{
    QString t = s.connected ? QStringLiteral("Central: conectada") : QStringLiteral("Central: sem conexão");
    if (s.waiting == 0) {
        t += QStringLiteral(" · nada aguardando envio");
    } else {
        t += QStringLiteral(" · %1 evento(s) aguardando").arg(s.waiting);
        if (s.oldestWaiting.isValid()) {
            // A clock set back makes the oldest look newer than now.
            const qint64 secs = std::max<qint64>(0, s.oldestWaiting.secsTo(now));
            // Whole units, rounded down: 150 s gives "há 2 min", 172799 s "há 47 h" and 172800 s
            // "há 2 dias".
            QString age;
            if (secs < 60)
                age = QStringLiteral("há %1 s").arg(secs);
            else if (secs < 3600)
                age = QStringLiteral("há %1 min").arg(secs / 60);
            else if (secs < 48 * 3600)
                age = QStringLiteral("há %1 h").arg(secs / 3600);
            else
                age = QStringLiteral("há %1 dias").arg(secs / 86400);
            t += QStringLiteral(" · o mais antigo %1").arg(age);
        }
    }
    if (s.refused > 0)
        t += QStringLiteral(" · %1 recusado(s) pelo servidor").arg(s.refused);
    if (!s.error.isEmpty())
        t += QStringLiteral("\n") + s.error;
    return t;
}

}  // namespace quorbit
