#include "kitchen/hubsource.h"
#include "central/hub.h"
#include "kitchen/logging.h"
#include "pdv/sqldb.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <functional>

namespace quorbit {

// What the reading thread and the screen's thread share.
struct HubSource::Shared {
    QMutex mutex;
    QList<KitchenOrder> queue;  // read, not yet taken by the kitchen
    QStringList takenOutKeys;   // the keys of the orders taken out, not yet taken by the kitchen
    QString error;              // the last failure; empty while connected
    bool connected = false;
    int rebuilds = 0;
    QDateTime since;            // the window the kitchen asks for
    std::function<void()> notifyScreen;  // tells the screen's thread; cleared when the source goes

    QElapsedTimer clock;
    std::atomic<qint64> lastContact{0};  // clock's time of the server's last answer

    void touch() { lastContact = clock.elapsed(); }
    qint64 silence() const { return clock.elapsed() - lastContact; }
    void notify()
    {
        QMutexLocker lock(&mutex);
        if (notifyScreen)
            notifyScreen();
    }
};

namespace {

// Short waits for a server gone: the band shows it within seconds, and a
// read never hangs on a dead link for long. The configuration's own values
// come after these and win.
const QString kOptions = QStringLiteral(
    "connect_timeout=2 keepalives_idle=1 keepalives_interval=1 keepalives_count=2 tcp_user_timeout=2000");

// The driver closes a connection whose socket the server closed (a
// restart, a cut): the query then fails without a word of the server's.
QString Why(const QSqlQuery &q, const QSqlDatabase &db)
{
    if (!db.isOpen())
        return QStringLiteral("a conexão com o servidor caiu");
    return sqldb::errorText(q.lastError());
}

QString FirstLine(const QString &s)
{
    // Trimming first keeps a leading line break from yielding an empty result: a blank line, then
    // "erro X", then details gives "erro X".
    const QString t = s.trimmed();
    const qsizetype n = t.indexOf(QLatin1Char('\n'));
    return (n < 0 ? t : t.left(n)).trimmed();
}

QString Joined(const QJsonValue &v)
{
    // The array ["uva","kiwi"] becomes "uva|kiwi"; a missing or non-array value becomes an empty
    // string.
    QStringList s;
    for (const QJsonValue &x : v.toArray())
        s << x.toString();
    return s.join(QLatin1Char('|'));
}

// One sale event of the server as a card's order: the units as the
// journal's itens table has them, each at its position in the sale.
bool OrderOfEvent(qint64 id, const QString &terminal, const QString &when, const QByteArray &data, KitchenOrder *o)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &e);
    if (!doc.isObject())
        return false;
    const QJsonObject d = doc.object();
    o->id = id;
    o->terminal = terminal;
    o->quando = QDateTime::fromString(when.left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    o->numero = d.value(QLatin1String("numero")).toInt();
    if (!o->quando.isValid())
        return false;
    o->key = orderKey(o->quando, o->numero, terminal);
    const bool delivery = d.value(QLatin1String("delivery")).toBool() || d.value(QLatin1String("entrega")).toInteger() > 0;
    o->customer = delivery ? QStringLiteral("Delivery") : firstName(d.value(QLatin1String("clienteNome")).toString());
    const QJsonArray items = d.value(QLatin1String("itens")).toArray();
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject u = items[i].toObject();
        o->units.append(unitOfLine(i, u.value(QLatin1String("codigo")).toString(),
                                      u.value(QLatin1String("classe")).toInt(), u.value(QLatin1String("nome")).toString(),
                                      u.value(QLatin1String("tamanho")).toString(), Joined(u.value(QLatin1String("frutas"))),
                                      Joined(u.value(QLatin1String("extras")))));
    }
    sortUnits(o->units);
    return true;
}

// Lives on the source's thread; the connection is made and used there only.
class HubReader : public QObject {
public:
    HubReader(HubSourceSettings s, std::shared_ptr<HubSource::Shared> shared)
        : m_s(std::move(s)), m_shared(std::move(shared)), m_connection(sqldb::uniqueName(QStringLiteral("quorbit-preparo-central")))
    {
    }

    void begin()
    {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] { tryConnect(); });
        m_poll = new QTimer(this);
        m_poll->setInterval(m_s.pollMs);
        connect(m_poll, &QTimer::timeout, this, [this] { read(); });
        m_liveness = new QTimer(this);
        m_liveness->setInterval(m_s.livenessMs);
        connect(m_liveness, &QTimer::timeout, this, [this] { look(); });
        m_read = new QTimer(this);
        m_read->setSingleShot(true);
        m_read->setInterval(0);
        connect(m_read, &QTimer::timeout, this, [this] { read(); });
        tryConnect();
    }

    void finish()
    {
        m_stopped = true;
        for (QTimer *t : {m_retry, m_poll, m_liveness, m_read})
            if (t)
                t->stop();
        hub::disconnect(m_connection);
        m_connected = false;
    }

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection, false); }

    void tryConnect()
    {
        if (m_stopped)
            return;
        QString error;
        if (!hub::connect(m_connection, kOptions + QLatin1Char(' ') + m_s.connection, QStringLiteral("quorbit preparo ") + m_s.shop,
                          &error)) {
            fail(error, m_s.retryMs);
            return;
        }
        int version = 0, compatible = 0;
        if (!hub::schemaVersion(db(), &version, &compatible, &error)) {
            fail(error, m_s.retryMs);
            return;
        }
        // A schema to be created or brought up to date is not fixed by trying every second.
        const int slowMs = std::max(m_s.retryMs, 5000);
        if (version == 0) {
            fail(QStringLiteral("o servidor não tem o esquema central (quorbit-hub init)"), slowMs);
            return;
        }
        if (compatible > hub::kSchemaVersion) {
            fail(QStringLiteral("o esquema central (versão %1) pede um programa mais novo").arg(version), slowMs);
            return;
        }
        if (version < hub::kSchemaWithTransactions) {
            fail(QStringLiteral("o esquema central (versão %1) é anterior à tela de preparo: atualize-o com quorbit-hub init")
                     .arg(version),
                 slowMs);
            return;
        }
        QSqlDriver *driver = db().driver();
        if (!driver->subscribeToNotification(hub::kChannel)) {
            fail(sqldb::errorText(driver->lastError()), m_s.retryMs);
            return;
        }
        connect(driver, &QSqlDriver::notification, this, [this](const QString &channel, QSqlDriver::NotificationSource,
                                                                const QVariant &shop) {
            if (channel == hub::kChannel && shop.toString() == m_s.shop && m_connected)
                m_read->start();
        });
        m_connected = true;
        m_snapshot.clear();  // a new connection: the whole window again
        m_shared->touch();
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->connected = true;
            m_shared->error.clear();
            ++m_shared->rebuilds;
        }
        qCDebug(lcKitchen) << "central server: connected, listening for the orders of" << m_s.shop;
        m_poll->start();
        m_liveness->start();
        read();
        m_shared->notify();
    }

    void fail(const QString &error, int waitText)
    {
        const QString text = FirstLine(error).isEmpty() ? QStringLiteral("erro desconhecido") : FirstLine(error);
        if (m_connected)
            qCDebug(lcKitchen).noquote() << "central server: connection lost:" << text;
        else
            qCDebug(lcKitchen).noquote() << "central server: not connected:" << text;
        for (QTimer *t : {m_poll, m_liveness, m_read})
            t->stop();
        hub::disconnect(m_connection);
        m_connected = false;
        m_snapshot.clear();
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->connected = false;
            m_shared->error = text;
        }
        m_shared->notify();
        if (!m_stopped)
            m_retry->start(waitText);
    }

    // Nothing asked of the server lately: is it still there?
    void look()
    {
        if (!m_connected || m_shared->silence() < m_s.livenessMs * 3 / 4)
            return;
        QString error;
        {
            QSqlQuery q(db());
            if (!q.exec(QStringLiteral("SELECT 1")))
                error = Why(q, db());
        }
        if (!error.isEmpty()) {
            fail(error, m_s.retryMs);
            return;
        }
        m_shared->touch();
    }

    // The sales of the shop in the window that the last read's snapshot did
    // not see (all of them on a new connection), in one snapshot.
    void read()
    {
        if (!m_connected || m_stopped)
            return;
        m_read->stop();
        const bool whole = m_snapshot.isEmpty();
        QDateTime since;
        {
            QMutexLocker lock(&m_shared->mutex);
            since = m_shared->since;
        }
        if (!since.isValid())
            since = QDateTime::currentDateTime().addDays(-1);
        QString error, rightNow;
        QList<KitchenOrder> readCount;
        QStringList takenOut;
        // The query is gone before a failure drops the connection.
        [&] {
            QSqlQuery q(db());
            q.setForwardOnly(true);
            auto failed = [&] { error = Why(q, db()); };
            if (!q.exec(QStringLiteral("START TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
                return failed();
            if (!q.exec(QStringLiteral("SELECT pg_current_snapshot()::text")) || !q.next())
                return failed();
            rightNow = q.value(0).toString();
            q.finish();
            // A sale taken out before it was read never becomes a card, as
            // with the journal, where it is no longer there to read.
            q.prepare(QStringLiteral(
                          "SELECT e.id, e.terminal, e.quando::text, e.dados::text FROM eventos e"
                          " WHERE e.loja = ? AND e.tipo = 'venda' AND e.dia >= ?::date AND e.quando >= ?::timestamp%1"
                          " AND NOT EXISTS (SELECT 1 FROM eventos r WHERE r.tipo = 'venda_retirada'"
                          "   AND r.dados->>'venda' = e.uid::text)"
                          " ORDER BY e.id")
                          .arg(whole ? QString()
                                       : QStringLiteral(" AND e.xact >= pg_snapshot_xmin(?::pg_snapshot)"
                                                        " AND NOT pg_visible_in_snapshot(e.xact, ?::pg_snapshot)")));
            q.addBindValue(m_s.shop);
            q.addBindValue(since.date().toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(since.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            if (!whole) {
                q.addBindValue(m_snapshot);
                q.addBindValue(m_snapshot);
            }
            if (!q.exec())
                return failed();
            while (q.next()) {
                KitchenOrder o;
                if (OrderOfEvent(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString().toUtf8(), &o))
                    readCount.append(o);
                else
                    qCWarning(lcKitchen) << "central server: sale event" << q.value(0).toLongLong() << "not read";
            }
            q.finish();
            // The sales taken out since the last read (all those of the window
            // on a new connection: some may have been cards before it was lost).
            // The event names the sale by its moment and number, as its card.
            q.prepare(QStringLiteral("SELECT r.terminal, r.quando::text, r.dados->>'numero' FROM eventos r"
                                     " WHERE r.loja = ? AND r.tipo = 'venda_retirada' AND r.dia >= ?::date"
                                     " AND r.quando >= ?::timestamp%1")
                          .arg(whole ? QString()
                                       : QStringLiteral(" AND r.xact >= pg_snapshot_xmin(?::pg_snapshot)"
                                                        " AND NOT pg_visible_in_snapshot(r.xact, ?::pg_snapshot)")));
            q.addBindValue(m_s.shop);
            q.addBindValue(since.date().toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(since.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            if (!whole) {
                q.addBindValue(m_snapshot);
                q.addBindValue(m_snapshot);
            }
            if (!q.exec())
                return failed();
            while (q.next()) {
                const QDateTime when = QDateTime::fromString(
                    q.value(1).toString().left(19).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
                if (when.isValid())
                    takenOut.append(orderKey(when, q.value(2).toInt(), q.value(0).toString()));
            }
            q.finish();
            if (!q.exec(QStringLiteral("COMMIT")))
                return failed();
        }();
        if (!error.isEmpty()) {
            fail(error, m_s.retryMs);
            return;
        }
        m_snapshot = rightNow;
        m_shared->touch();
        if (whole)
            qCDebug(lcKitchen) << "central server: window rebuilt," << readCount.size() << "orders";
        if (!readCount.isEmpty() || !takenOut.isEmpty()) {
            {
                QMutexLocker lock(&m_shared->mutex);
                // What this read takes out goes before what it brings: a
                // sale taken out never comes in the same read (see above).
                for (const QString &k : std::as_const(takenOut))
                    m_shared->queue.removeIf([&k](const KitchenOrder &o) { return o.key == k; });
                m_shared->takenOutKeys += takenOut;
                m_shared->queue += readCount;
            }
            m_shared->notify();
        }
    }

    HubSourceSettings m_s;
    std::shared_ptr<HubSource::Shared> m_shared;
    QString m_connection;
    QString m_snapshot;  // of the last read; empty: read the whole window
    QTimer *m_retry = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_liveness = nullptr;
    QTimer *m_read = nullptr;
    bool m_connected = false;
    bool m_stopped = false;
};

}  // namespace

HubSource::HubSource(HubSourceSettings settings, QObject *parent)
    : OrderSource(parent), m_settings(std::move(settings)), m_shared(std::make_shared<Shared>())
{
    m_settings.shop = m_settings.shop.trimmed();
    m_shared->clock.start();
    m_watchdog.setInterval(250);
    connect(&m_watchdog, &QTimer::timeout, this, &HubSource::watch);
}

HubSource::~HubSource()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->notifyScreen = nullptr;
    }
    if (!m_thread)
        return;
    auto *w = static_cast<HubReader *>(m_worker);
    QMetaObject::invokeMethod(w, [w] {
        w->finish();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    // A server that hangs mid-answer holds the thread until the link's
    // timeouts end it; the program does not wait that long to close.
    if (!m_thread->wait(5000)) {
        qCWarning(lcKitchen) << "central server: the reading thread did not stop; left behind";
        return;
    }
    delete m_thread;
}

void HubSource::start()
{
    if (m_started)
        return;
    m_started = true;
    m_shared->touch();  // the time to connect counts from here
    QString error;
    if (m_settings.shop.isEmpty())
        error = QStringLiteral("falta o nome da loja (loja) na configuração");
    else
        hub::checkConnectionString(m_settings.connection, &error);
    if (!error.isEmpty()) {
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->error = error;
        }
        Q_EMIT arrived();
        return;
    }
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->notifyScreen = [this] { QMetaObject::invokeMethod(this, [this] { Q_EMIT arrived(); }, Qt::QueuedConnection); };
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("quorbit-preparo-central"));
    auto *w = new HubReader(m_settings, m_shared);
    w->moveToThread(m_thread);
    m_worker = w;
    connect(m_thread, &QThread::finished, w, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(w, [w] { w->begin(); }, Qt::QueuedConnection);
    m_watchdog.start();
}

QString HubSource::problem() const
{
    if (!m_started)
        return QString();
    QString error;
    {
        QMutexLocker lock(&m_shared->mutex);
        error = m_shared->error;
    }
    if (error.isEmpty() && m_shared->silence() > m_settings.lostAfterMs)
        error = QStringLiteral("o servidor não responde");
    if (error.isEmpty())
        return QString();
    return QStringLiteral("Sem conexão com o servidor central: %1. Os pedidos novos não aparecem.").arg(error);
}

void HubSource::watch()
{
    if (problem() != m_lastProblem)
        Q_EMIT arrived();
}

bool HubSource::readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *trouble)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        *takenOut += m_shared->takenOutKeys;
        m_shared->takenOutKeys.clear();
        m_shared->since = since;
        for (const KitchenOrder &o : std::as_const(m_shared->queue))
            if (o.quando >= since)
                fresh->append(o);
        m_shared->queue.clear();
    }
    m_lastProblem = problem();
    if (m_lastProblem.isEmpty())
        return true;
    *trouble = m_lastProblem;
    return false;
}

bool HubSource::isConnected() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->connected;
}

int HubSource::rebuilds() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->rebuilds;
}

std::unique_ptr<OrderSource> orderSourceFor(const QString &dataDir, const QString &hubConexao, const QString &shop)
{
    if (hubConexao.trimmed().isEmpty())
        return std::make_unique<JournalSource>(dataDir);
    HubSourceSettings h;
    h.connection = hubConexao;
    h.shop = shop.trimmed();
    return std::make_unique<HubSource>(h);
}

}  // namespace quorbit
