#include "central/uploader.h"
#include "central/hub.h"
#include "pdv/outbox.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

namespace quorbit {

Q_DECLARE_LOGGING_CATEGORY(lcHub)

namespace {
std::atomic<int> g_uploaders{0};
}

// Lives on the uploader's thread; everything it touches (the journal's
// outbox connection, the server's connection) was made there.
class UploadWorker : public QObject {
public:
    UploadWorker(Uploader *u, HubSettings s)
        : m_u(u), m_s(std::move(s)), m_outbox(m_s.journalPath),
          m_nome(QStringLiteral("quorbit-central-%1").arg(++g_uploaders))
    {
    }

    void begin()
    {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { cycle(); });
        m_contagem = new QTimer(this);
        m_contagem->setInterval(1000);
        connect(m_contagem, &QTimer::timeout, this, [this] { refreshCounts(); });
        m_contagem->start();
        m_timer->start(0);
    }

    void wake()
    {
        if (!m_parado && !m_emPausa)
            m_timer->start(0);
    }

    void finish()
    {
        m_parado = true;
        if (m_timer)
            m_timer->stop();
        if (m_contagem)
            m_contagem->stop();
        hub::disconnect(m_nome);
        m_outbox.close();
    }

private:
    void publish() { m_u->publish(m_estado); }

    bool readCounts()
    {
        qint64 last = 0, confirmed = 0;
        if (!m_outbox.counts(&last, &confirmed)) {
            m_estado.erro = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            return false;
        }
        m_estado.confirmado = confirmed;
        m_proprios = std::max<qint64>(0, last - confirmed);
        const qint64 separados = m_separado ? m_separado->events.size() - m_enviadosSeparado : 0;
        m_estado.aguardando = m_proprios + separados;
        m_estado.maisAntigo = m_proprios > 0 ? m_outbox.oldestWaiting() : QDateTime();
        if (separados > 0) {
            const QDateTime first = QDateTime::fromString(m_separado->events.at(m_enviadosSeparado).when,
                                                          QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (first.isValid() && (!m_estado.maisAntigo.isValid() || first < m_estado.maisAntigo))
                m_estado.maisAntigo = first;
        }
        return true;
    }

    void refreshCounts()
    {
        if (!m_parado && readCounts())
            publish();
    }

    void pause(const QString &error)
    {
        m_pausa = m_pausa == 0 ? m_s.pausaInicial : std::min(m_pausa * 2, m_s.pausaMaxima);
        // A little spread, so that the terminals of a shop do not come back all at once.
        const int espera = int(m_pausa * (0.8 + 0.4 * QRandomGenerator::global()->generateDouble()));
        m_emPausa = true;
        m_estado.erro = error;
        publish();
        m_timer->start(espera);
    }

    void dropConnection(const QString &error)
    {
        qCWarning(lcHub) << "servidor central:" << error;
        hub::disconnect(m_nome);
        m_conectado = false;
        m_estado.conectado = false;
        pause(error);
    }

    bool ensureHub()
    {
        if (m_conectado)
            return true;
        QString error;
        if (!hub::connect(m_nome, m_s.conexao, QStringLiteral("quorbit ") + m_s.terminal, &error)) {
            m_estado.conectado = false;
            pause(error);
            return false;
        }
        int version = 0, compatible = 0;
        if (!hub::schemaVersion(QSqlDatabase::database(m_nome, false), &version, &compatible, &error)) {
            dropConnection(error);
            return false;
        }
        if (version == 0) {
            dropConnection(QStringLiteral("o servidor não tem o esquema central (quorbit-hub init)"));
            return false;
        }
        if (compatible > hub::kSchemaVersion) {
            dropConnection(QStringLiteral("o esquema central (versão %1) pede um programa mais novo").arg(version));
            return false;
        }
        m_conectado = true;
        m_estado.conectado = true;
        m_contato.start();
        return true;
    }

    void cycle()
    {
        if (m_parado)
            return;
        m_emPausa = false;
        if (m_outbox.replaced()) {
            m_outbox.close();  // a journal started anew: its own sequence, read from its start
            m_procurarSeparados = true;  // and the one set aside has its events still to send
        }
        if (!m_outbox.isOpen() && !m_outbox.open()) {
            m_estado.erro = QStringLiteral("diário: ") + m_outbox.error();
            publish();
            m_timer->start(std::max(m_s.intervalo, 1000));
            return;
        }
        if (!readCounts()) {
            publish();
            m_timer->start(std::max(m_s.intervalo, 1000));
            return;
        }
        if (m_proprios == 0 && setAsideWaiting()) {
            sendSetAside();
            return;
        }
        if (m_estado.aguardando == 0) {
            // Idle: the state shown stays true (a server gone is noticed).
            if (!m_conectado || m_contato.elapsed() > 10000) {
                if (!ensureHub())
                    return;
                QString error;
                {
                    QSqlQuery q(QSqlDatabase::database(m_nome, false));
                    if (!q.exec(QStringLiteral("SELECT 1")))
                        error = hub::errorText(q.lastError());
                }
                if (!error.isEmpty()) {
                    dropConnection(error);
                    return;
                }
                m_contato.start();
            }
            m_pausa = 0;
            m_estado.erro.clear();
            publish();
            m_timer->start(m_s.intervalo);
            return;
        }
        if (!ensureHub())
            return;
        QList<OutboxEvent> events;
        if (!m_outbox.next(m_estado.confirmado, m_s.lote, &events) || events.isEmpty()) {
            m_estado.erro = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            publish();
            m_timer->start(1000);
            return;
        }
        const int batch = ++m_lotes;
        std::function<void()> before;
        if (m_u->beforeCommit)
            before = [this, batch] { m_u->beforeCommit(batch); };
        const hub::BatchResult r = hub::sendBatch(QSqlDatabase::database(m_nome, false),
                                                  hub::Source{m_s.loja, m_s.terminal, m_outbox.journalId()}, events, before);
        if (!r.ok) {
            dropConnection(r.erro);
            return;
        }
        m_contato.start();
        if (m_u->afterCommit && !m_u->afterCommit(batch)) {
            finish();
            return;
        }
        // Not recorded (the journal busy or gone): sent again later, a no-op.
        if (!m_outbox.confirm(events.last().seq)) {
            m_estado.erro = QStringLiteral("diário: ") + m_outbox.error();
            m_outbox.close();
            publish();
            m_timer->start(1000);
            return;
        }
        m_pausa = 0;
        m_estado.recusados += r.recusados;
        m_estado.erro.clear();
        readCounts();
        publish();
        m_timer->start(0);
    }

    void report(const QString &textLine) { Q_EMIT m_u->report(QStringLiteral("Servidor central: ") + textLine); }

    // A journal set aside beside this one and not yet sent whole: read
    // (once per start) into m_separado.
    bool setAsideWaiting()
    {
        if (m_procurarSeparados) {
            m_procurarSeparados = false;
            for (const QString &path : setAsideJournals(m_s.journalPath)) {
                bool sent = false;
                if (m_tentados.contains(path) || m_filaSeparados.contains(path)
                    || !m_outbox.setAsideSent(QFileInfo(path).fileName(), &sent) || sent)
                    continue;
                m_filaSeparados << path;
            }
        }
        while (!m_separado && !m_filaSeparados.isEmpty()) {
            const QString path = m_filaSeparados.takeFirst();
            m_tentados.insert(path);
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
            m_separado = std::move(j);
            m_enviadosSeparado = 0;
        }
        return m_separado.has_value();
    }

    // The next batch of the set-aside journal, under its own id; when none
    // is left, the live journal records that it was sent.
    void sendSetAside()
    {
        const SetAsideJournal &j = *m_separado;
        if (m_enviadosSeparado >= j.events.size()) {
            if (m_outbox.markSetAsideSent(QFileInfo(j.path).fileName(), j.journalId))
                report(QStringLiteral("diário separado %1 enviado.").arg(QFileInfo(j.path).fileName()));
            m_separado.reset();
            readCounts();
            publish();
            m_timer->start(0);
            return;
        }
        if (!ensureHub())
            return;
        const QList<OutboxEvent> events = j.events.mid(m_enviadosSeparado, m_s.lote);
        const hub::BatchResult r =
            hub::sendBatch(QSqlDatabase::database(m_nome, false), hub::Source{m_s.loja, m_s.terminal, j.journalId}, events);
        if (!r.ok) {
            dropConnection(r.erro);
            return;
        }
        m_contato.start();
        m_enviadosSeparado += events.size();
        m_pausa = 0;
        m_estado.recusados += r.recusados;
        m_estado.erro.clear();
        readCounts();
        publish();
        m_timer->start(0);
    }

    Uploader *m_u;
    HubSettings m_s;
    JournalOutbox m_outbox;
    QString m_nome;
    QTimer *m_timer = nullptr;
    QTimer *m_contagem = nullptr;
    HubState m_estado;
    QElapsedTimer m_contato;
    bool m_conectado = false;
    bool m_emPausa = false;
    bool m_parado = false;
    int m_pausa = 0;
    int m_lotes = 0;
    qint64 m_proprios = 0;  // the journal's own events waiting
    bool m_procurarSeparados = true;
    QStringList m_filaSeparados;
    QSet<QString> m_tentados;  // read once per start
    std::optional<SetAsideJournal> m_separado;
    qsizetype m_enviadosSeparado = 0;
};

Uploader::Uploader(HubSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings)) {}

Uploader::~Uploader()
{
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
    connect(m_thread, &QThread::finished, w, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(w, [w] { w->begin(); }, Qt::QueuedConnection);
}

void Uploader::stop()
{
    if (!m_thread)
        return;
    auto *w = static_cast<UploadWorker *>(m_worker);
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
        QMutexLocker lock(&m_mutex);
        m_state = s;
    }
    Q_EMIT stateChanged();
}

QString describeHubState(const HubState &s, const QDateTime &now)
{
    QString t = s.conectado ? QStringLiteral("Central: conectada") : QStringLiteral("Central: sem conexão");
    if (s.aguardando == 0) {
        t += QStringLiteral(" · nada aguardando envio");
    } else {
        t += QStringLiteral(" · %1 evento(s) aguardando").arg(s.aguardando);
        if (s.maisAntigo.isValid()) {
            // A clock set back makes the oldest look newer than now.
            const qint64 seg = std::max<qint64>(0, s.maisAntigo.secsTo(now));
            QString age;
            if (seg < 60)
                age = QStringLiteral("há %1 s").arg(seg);
            else if (seg < 3600)
                age = QStringLiteral("há %1 min").arg(seg / 60);
            else if (seg < 48 * 3600)
                age = QStringLiteral("há %1 h").arg(seg / 3600);
            else
                age = QStringLiteral("há %1 dias").arg(seg / 86400);
            t += QStringLiteral(" · o mais antigo %1").arg(age);
        }
    }
    if (s.recusados > 0)
        t += QStringLiteral(" · %1 recusado(s) pelo servidor").arg(s.recusados);
    if (!s.erro.isEmpty())
        t += QStringLiteral("\n") + s.erro;
    return t;
}

}  // namespace quorbit
