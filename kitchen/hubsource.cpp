#include "kitchen/hubsource.h"
#include "central/hub.h"
#include "pdv/sqldb.h"
#include "kitchen/logging.h"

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
    QList<KitchenOrder> fila;  // read, not yet taken by the kitchen
    QStringList retiradas;     // the keys of the orders taken out, not yet taken by the kitchen
    QString erro;              // the last failure; empty while connected
    bool conectado = false;
    int reconstrucoes = 0;
    QDateTime desde;           // the window the kitchen asks for
    std::function<void()> avisar;  // tells the screen's thread; cleared when the source goes

    QElapsedTimer relogio;
    std::atomic<qint64> contato{0};  // relogio's time of the server's last answer

    void touch() { contato = relogio.elapsed(); }
    qint64 silence() const { return relogio.elapsed() - contato; }
    void notify()
    {
        QMutexLocker lock(&mutex);
        if (avisar)
            avisar();
    }
};

namespace {

std::atomic<int> g_fontes{0};

// Short waits for a server gone: the band shows it within seconds, and a
// read never hangs on a dead link for long. The configuration's own values
// come after these and win.
const QString kOpcoes = QStringLiteral(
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
    const QString t = s.trimmed();
    const qsizetype n = t.indexOf(QLatin1Char('\n'));
    return (n < 0 ? t : t.left(n)).trimmed();
}

QString Joined(const QJsonValue &v)
{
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
    o->chave = orderKey(o->quando, o->numero, terminal);
    const bool delivery = d.value(QLatin1String("delivery")).toBool() || d.value(QLatin1String("entrega")).toInteger() > 0;
    o->cliente = delivery ? QStringLiteral("Delivery") : firstName(d.value(QLatin1String("clienteNome")).toString());
    const QJsonArray items = d.value(QLatin1String("itens")).toArray();
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject u = items[i].toObject();
        o->unidades.append(unitOfLine(i, u.value(QLatin1String("codigo")).toString(),
                                      u.value(QLatin1String("classe")).toInt(), u.value(QLatin1String("nome")).toString(),
                                      u.value(QLatin1String("tamanho")).toString(), Joined(u.value(QLatin1String("frutas"))),
                                      Joined(u.value(QLatin1String("extras")))));
    }
    sortUnits(o->unidades);
    return true;
}

// Lives on the source's thread; the connection is made and used there only.
class HubReader : public QObject {
public:
    HubReader(HubSourceSettings s, std::shared_ptr<HubSource::Shared> shared)
        : m_s(std::move(s)), m_sh(std::move(shared)), m_nome(QStringLiteral("quorbit-preparo-central-%1").arg(++g_fontes))
    {
    }

    void begin()
    {
        m_tentar = new QTimer(this);
        m_tentar->setSingleShot(true);
        connect(m_tentar, &QTimer::timeout, this, [this] { tryConnect(); });
        m_poll = new QTimer(this);
        m_poll->setInterval(m_s.pollMs);
        connect(m_poll, &QTimer::timeout, this, [this] { read(); });
        m_vida = new QTimer(this);
        m_vida->setInterval(m_s.livenessMs);
        connect(m_vida, &QTimer::timeout, this, [this] { look(); });
        m_ler = new QTimer(this);
        m_ler->setSingleShot(true);
        m_ler->setInterval(0);
        connect(m_ler, &QTimer::timeout, this, [this] { read(); });
        tryConnect();
    }

    void finish()
    {
        m_parado = true;
        for (QTimer *t : {m_tentar, m_poll, m_vida, m_ler})
            if (t)
                t->stop();
        hub::disconnect(m_nome);
        m_conectado = false;
    }

private:
    QSqlDatabase db() const { return QSqlDatabase::database(m_nome, false); }

    void tryConnect()
    {
        if (m_parado)
            return;
        QString erro;
        if (!hub::connect(m_nome, kOpcoes + QLatin1Char(' ') + m_s.conexao, QStringLiteral("quorbit preparo ") + m_s.loja,
                          &erro)) {
            fail(erro, m_s.retryMs);
            return;
        }
        int version = 0, compatible = 0;
        if (!hub::schemaVersion(db(), &version, &compatible, &erro)) {
            fail(erro, m_s.retryMs);
            return;
        }
        // A schema to be created or brought up to date is not fixed by trying every second.
        const int devagar = std::max(m_s.retryMs, 5000);
        if (version == 0) {
            fail(QStringLiteral("o servidor não tem o esquema central (quorbit-hub init)"), devagar);
            return;
        }
        if (compatible > hub::kSchemaVersion) {
            fail(QStringLiteral("o esquema central (versão %1) pede um programa mais novo").arg(version), devagar);
            return;
        }
        if (version < hub::kSchemaWithTransactions) {
            fail(QStringLiteral("o esquema central (versão %1) é anterior à tela de preparo: atualize-o com quorbit-hub init")
                     .arg(version),
                 devagar);
            return;
        }
        QSqlDriver *driver = db().driver();
        if (!driver->subscribeToNotification(hub::kChannel)) {
            fail(sqldb::errorText(driver->lastError()), m_s.retryMs);
            return;
        }
        connect(driver, &QSqlDriver::notification, this, [this](const QString &canal, QSqlDriver::NotificationSource,
                                                                const QVariant &shop) {
            if (canal == hub::kChannel && shop.toString() == m_s.loja && m_conectado)
                m_ler->start();
        });
        m_conectado = true;
        m_snapshot.clear();  // a new connection: the whole window again
        m_sh->touch();
        {
            QMutexLocker lock(&m_sh->mutex);
            m_sh->conectado = true;
            m_sh->erro.clear();
            ++m_sh->reconstrucoes;
        }
        qCDebug(lcKitchen) << "central server: connected, listening for the orders of" << m_s.loja;
        m_poll->start();
        m_vida->start();
        read();
        m_sh->notify();
    }

    void fail(const QString &erro, int espera)
    {
        const QString text = FirstLine(erro).isEmpty() ? QStringLiteral("erro desconhecido") : FirstLine(erro);
        if (m_conectado)
            qCDebug(lcKitchen).noquote() << "central server: connection lost:" << text;
        else
            qCDebug(lcKitchen).noquote() << "central server: not connected:" << text;
        for (QTimer *t : {m_poll, m_vida, m_ler})
            t->stop();
        hub::disconnect(m_nome);
        m_conectado = false;
        m_snapshot.clear();
        {
            QMutexLocker lock(&m_sh->mutex);
            m_sh->conectado = false;
            m_sh->erro = text;
        }
        m_sh->notify();
        if (!m_parado)
            m_tentar->start(espera);
    }

    // Nothing asked of the server lately: is it still there?
    void look()
    {
        if (!m_conectado || m_sh->silence() < m_s.livenessMs * 3 / 4)
            return;
        QString erro;
        {
            QSqlQuery q(db());
            if (!q.exec(QStringLiteral("SELECT 1")))
                erro = Why(q, db());
        }
        if (!erro.isEmpty()) {
            fail(erro, m_s.retryMs);
            return;
        }
        m_sh->touch();
    }

    // The sales of the shop in the window that the last read's snapshot did
    // not see (all of them on a new connection), in one snapshot.
    void read()
    {
        if (!m_conectado || m_parado)
            return;
        m_ler->stop();
        const bool inteira = m_snapshot.isEmpty();
        QDateTime desde;
        {
            QMutexLocker lock(&m_sh->mutex);
            desde = m_sh->desde;
        }
        if (!desde.isValid())
            desde = QDateTime::currentDateTime().addDays(-1);
        QString erro, rightNow;
        QList<KitchenOrder> readCount;
        QStringList takenOut;
        // The query is gone before a failure drops the connection.
        [&] {
            QSqlQuery q(db());
            q.setForwardOnly(true);
            auto failed = [&] { erro = Why(q, db()); };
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
                          .arg(inteira ? QString()
                                       : QStringLiteral(" AND e.xact >= pg_snapshot_xmin(?::pg_snapshot)"
                                                        " AND NOT pg_visible_in_snapshot(e.xact, ?::pg_snapshot)")));
            q.addBindValue(m_s.loja);
            q.addBindValue(desde.date().toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(desde.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            if (!inteira) {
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
                          .arg(inteira ? QString()
                                       : QStringLiteral(" AND r.xact >= pg_snapshot_xmin(?::pg_snapshot)"
                                                        " AND NOT pg_visible_in_snapshot(r.xact, ?::pg_snapshot)")));
            q.addBindValue(m_s.loja);
            q.addBindValue(desde.date().toString(QStringLiteral("yyyy-MM-dd")));
            q.addBindValue(desde.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            if (!inteira) {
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
        if (!erro.isEmpty()) {
            fail(erro, m_s.retryMs);
            return;
        }
        m_snapshot = rightNow;
        m_sh->touch();
        if (inteira)
            qCDebug(lcKitchen) << "central server: window rebuilt," << readCount.size() << "orders";
        if (!readCount.isEmpty() || !takenOut.isEmpty()) {
            {
                QMutexLocker lock(&m_sh->mutex);
                // What this read takes out goes before what it brings: a
                // sale taken out never comes in the same read (see above).
                for (const QString &k : std::as_const(takenOut))
                    m_sh->fila.removeIf([&k](const KitchenOrder &o) { return o.chave == k; });
                m_sh->retiradas += takenOut;
                m_sh->fila += readCount;
            }
            m_sh->notify();
        }
    }

    HubSourceSettings m_s;
    std::shared_ptr<HubSource::Shared> m_sh;
    QString m_nome;
    QString m_snapshot;  // of the last read; empty: read the whole window
    QTimer *m_tentar = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_vida = nullptr;
    QTimer *m_ler = nullptr;
    bool m_conectado = false;
    bool m_parado = false;
};

}  // namespace

HubSource::HubSource(HubSourceSettings settings, QObject *parent)
    : OrderSource(parent), m_settings(std::move(settings)), m_shared(std::make_shared<Shared>())
{
    m_settings.loja = m_settings.loja.trimmed();
    m_shared->relogio.start();
    m_vigia.setInterval(250);
    connect(&m_vigia, &QTimer::timeout, this, &HubSource::watch);
}

HubSource::~HubSource()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->avisar = nullptr;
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
    if (m_iniciado)
        return;
    m_iniciado = true;
    m_shared->touch();  // the time to connect counts from here
    QString erro;
    if (m_settings.loja.isEmpty())
        erro = QStringLiteral("falta o nome da loja (loja) na configuração");
    else
        hub::checkConnectionString(m_settings.conexao, &erro);
    if (!erro.isEmpty()) {
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->erro = erro;
        }
        Q_EMIT arrived();
        return;
    }
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->avisar = [this] { QMetaObject::invokeMethod(this, [this] { Q_EMIT arrived(); }, Qt::QueuedConnection); };
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("quorbit-preparo-central"));
    auto *w = new HubReader(m_settings, m_shared);
    w->moveToThread(m_thread);
    m_worker = w;
    connect(m_thread, &QThread::finished, w, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(w, [w] { w->begin(); }, Qt::QueuedConnection);
    m_vigia.start();
}

QString HubSource::problem() const
{
    if (!m_iniciado)
        return QString();
    QString erro;
    {
        QMutexLocker lock(&m_shared->mutex);
        erro = m_shared->erro;
    }
    if (erro.isEmpty() && m_shared->silence() > m_settings.lostAfterMs)
        erro = QStringLiteral("o servidor não responde");
    if (erro.isEmpty())
        return QString();
    return QStringLiteral("Sem conexão com o servidor central: %1. Os pedidos novos não aparecem.").arg(erro);
}

void HubSource::watch()
{
    if (problem() != m_ultimoProblema)
        Q_EMIT arrived();
}

bool HubSource::readNew(const QDateTime &desde, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *trouble)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        *takenOut += m_shared->retiradas;
        m_shared->retiradas.clear();
        m_shared->desde = desde;
        for (const KitchenOrder &o : std::as_const(m_shared->fila))
            if (o.quando >= desde)
                fresh->append(o);
        m_shared->fila.clear();
    }
    m_ultimoProblema = problem();
    if (m_ultimoProblema.isEmpty())
        return true;
    *trouble = m_ultimoProblema;
    return false;
}

bool HubSource::isConnected() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->conectado;
}

int HubSource::rebuilds() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->reconstrucoes;
}

std::unique_ptr<OrderSource> orderSourceFor(const QString &dataDir, const QString &hubConexao, const QString &shop)
{
    if (hubConexao.trimmed().isEmpty())
        return std::make_unique<JournalSource>(dataDir);
    HubSourceSettings h;
    h.conexao = hubConexao;
    h.loja = shop.trimmed();
    return std::make_unique<HubSource>(h);
}

}  // namespace quorbit
