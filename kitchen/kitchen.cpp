#include "kitchen/kitchen.h"
#include "core/catalogue.h"
#include "core/lookups.h"
#include "kitchen/logging.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace quorbit {

Kitchen::Kitchen(const QString &dataDir, const KitchenSettings &settings, Clock clock, QObject *parent)
    : Kitchen(dataDir, settings, std::make_unique<JournalSource>(dataDir), std::move(clock), parent)
{
}

Kitchen::Kitchen(const QString &dataDir, const KitchenSettings &settings, std::unique_ptr<OrderSource> source,
                 Clock clock, QObject *parent)
    : QObject(parent),
      m_dataDir(dataDir),
      m_settings(settings),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_source(std::move(source)),
      m_state(PrepState::defaultFile(dataDir))
{
    connect(m_source.get(), &OrderSource::arrived, this, &Kitchen::scheduleRefresh);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &Kitchen::refresh);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &Kitchen::watched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Files came or went (a -wal file, a journal started anew): watch them afresh.
        m_pastaMudou = true;
        watched();
    });
    m_seguir.setSingleShot(true);
    connect(&m_seguir, &QTimer::timeout, this, &Kitchen::refresh);
}

Kitchen::~Kitchen() = default;

void Kitchen::start()
{
    refresh();
    m_source->start();
    m_poll.start();
}

void Kitchen::watched()
{
    // SQLite writes a transaction's pages to the -wal file (which the
    // watcher reports) before its fsync and before it publishes them: a read
    // at once may not see them yet. A few reads follow shortly after, until
    // one finds something new.
    m_tentativas = 0;
    m_seguindo = true;
    scheduleRefresh();
}

void Kitchen::scheduleRefresh()
{
    if (m_pendente)
        return;
    m_pendente = true;
    QTimer::singleShot(0, this, [this] {
        m_pendente = false;
        refresh();
    });
}

void Kitchen::rewatch()
{
    // Files that were replaced or created since drop out of (or never were
    // in) the watch list; the folder tells of the -wal files coming and going.
    if (m_pastaMudou && !m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_pastaMudou = false;
    QStringList querer{QDir::cleanPath(m_dataDir)};
    for (const QString &p : m_source->watchedFiles() + QStringList{m_state.path(), m_state.path() + QStringLiteral("-wal")})
        if (QFileInfo::exists(p))
            querer << p;
    QStringList faltam;
    const QStringList ja = m_watcher.files() + m_watcher.directories();
    for (const QString &p : querer)
        if (!ja.contains(p))
            faltam << p;
    if (!faltam.isEmpty())
        m_watcher.addPaths(faltam);
}

void Kitchen::refresh()
{
    const QDateTime rightNow = m_clock();
    QString error;
    if (!m_state.isOpen()) {
        if (!m_state.open(rightNow, &error)) {
            m_erroEstado = QStringLiteral("Não foi possível abrir %1: %2.")
                               .arg(QDir::toNativeSeparators(m_state.path()), error);
            qCWarning(lcKitchen).noquote() << m_erroEstado;
        } else {
            m_erroEstado.clear();
            QString e;
            m_state.prune(rightNow.addDays(-1), &e);
        }
    }
    bool hasChanged = false;
    if (m_state.isOpen()) {
        PrepSnapshot s;
        if (m_state.load(&s, &error)) {
            if (!m_erroEstado.isEmpty())
                hasChanged = true;
            m_erroEstado.clear();
            if (s.prontos.size() != m_estado.prontos.size() || s.riscados != m_estado.riscados || !m_carregado
                || std::any_of(s.prontos.cbegin(), s.prontos.cend(), [this](const ReadyOrder &r) {
                       const auto o = m_estado.prontos.constFind(r.chave);
                       return o == m_estado.prontos.cend() || o->seq != r.seq;
                   })) {
                applyState(s, m_carregado);
                hasChanged = true;
            }
        } else {
            const QString e = QStringLiteral("Não foi possível ler %1: %2.")
                                  .arg(QDir::toNativeSeparators(m_state.path()), error);
            hasChanged = hasChanged || e != m_erroEstado;
            m_erroEstado = e;
        }
    }

    // The orders: sales made since the screen's first start, within the window.
    QDateTime since = rightNow.addSecs(-3600 * kWindowHours);
    if (m_estado.inicio.isValid() && m_estado.inicio > since)
        since = m_estado.inicio;
    since = QDateTime(since.date(), QTime(since.time().hour(), since.time().minute(), since.time().second()));
    QList<KitchenOrder> fresh;
    QStringList takenOut;
    QString trouble;
    if (m_source->readNew(since, &fresh, &takenOut, &trouble)) {
        if (!m_erroDiario.isEmpty())
            hasChanged = true;
        m_erroDiario.clear();
    } else {
        if (trouble != m_erroDiario) {
            qCWarning(lcKitchen).noquote() << trouble;
            hasChanged = true;
        }
        m_erroDiario = trouble;
    }
    const QString espera = m_source->waiting();
    if (espera != m_esperaRelatada) {
        // Said once, and not as a fault: the terminal creates its journal at its start.
        if (!espera.isEmpty() && m_report)
            m_report(QStringLiteral("Preparo: ") + espera);
        m_esperaRelatada = espera;
        hasChanged = true;
    }
    // What was taken out goes first: a sale recorded again after it comes back.
    for (const QString &key : std::as_const(takenOut))
        hasChanged = takeOut(key, rightNow) || hasChanged;
    if (loadFruitNames()) {
        for (KitchenOrder &o : m_pedidos)
            nameFruits(o);
        hasChanged = true;
    }
    // A source that started over returns orders already on the screen: kept once.
    for (KitchenOrder &o : fresh) {
        if (!m_pedidos.contains(o.chave)) {
            nameFruits(o);
            m_pedidos.insert(o.chave, o);
            hasChanged = true;
        }
    }
    const QDateTime noticeLimit = rightNow.addSecs(-kNoticeSeconds);
    while (!m_avisos.isEmpty() && m_avisos.first().when < noticeLimit) {
        m_avisos.removeFirst();
        hasChanged = true;
    }
    // Orders older than the window leave the screen.
    const QDateTime limit = rightNow.addSecs(-3600 * kWindowHours);
    for (auto it = m_pedidos.begin(); it != m_pedidos.end();) {
        if (it->quando < limit) {
            it = m_pedidos.erase(it);
            hasChanged = true;
        } else {
            ++it;
        }
    }
    m_carregado = true;
    rewatch();
    static constexpr int kSeguir[] = {2, 4, 8, 15, 30, 60, 120, 250};
    if (m_seguindo) {
        if (hasChanged || m_tentativas >= int(std::size(kSeguir))) {
            m_seguindo = false;
        } else {
            m_seguir.start(kSeguir[m_tentativas++]);
        }
    }
    const QString saude = health();
    if (saude != m_saudeRelatada) {
        if (m_report)
            m_report(saude.isEmpty() ? QStringLiteral("Preparo: %1 e estado lidos normalmente.").arg(m_source->name())
                                     : QStringLiteral("Preparo: ") + saude);
        m_saudeRelatada = saude;
    }
    if (hasChanged)
        Q_EMIT changed();
}

bool Kitchen::takeOut(const QString &key, const QDateTime &rightNow)
{
    const auto o = m_pedidos.constFind(key);
    if (o == m_pedidos.cend())
        return false;
    const QString caixa = counterOf(key);
    const QString pedido = caixa.isEmpty() ? QString::number(o->numero)
                                           : QStringLiteral("%1 (%2)").arg(o->numero).arg(caixa);
    // Being made: some of it crossed off, or already handed to the counter.
    if (m_estado.prontos.contains(key) || !m_estado.riscados.value(key).isEmpty())
        m_avisos.append({rightNow, QStringLiteral("Pedido %1 cancelado pelo PDV: não entregue.").arg(pedido)});
    if (m_report)
        m_report(QStringLiteral("Preparo: pedido %1 retirado da tela: o PDV não realizou a venda.").arg(pedido));
    m_pedidos.erase(o);
    return true;
}

QStringList Kitchen::notices() const
{
    const QDateTime limit = m_clock().addSecs(-kNoticeSeconds);
    QStringList n;
    for (const Notice &a : m_avisos)
        if (a.when >= limit)
            n << a.text;
    return n;
}

bool Kitchen::loadFruitNames()
{
    const QFileInfo file(m_dataDir + QStringLiteral("Frutas.txt"));
    const QString stamp = file.exists() ? file.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                                              + QString::number(file.size())
                                        : QString();
    if (stamp == m_fruitsStamp)
        return false;
    m_fruitsStamp = stamp;
    Catalogue c;
    if (file.exists()) {
        try {
            c.CarregarFrutas(m_dataDir);
        } catch (const QuorbitError &e) {
            // The lines before the bad one still name their fruits.
            const QString text = QStringLiteral("Preparo: %1").arg(e.message());
            qCWarning(lcKitchen).noquote() << text;
            if (m_report)
                m_report(text);
        }
    }
    QHash<QString, QString> names;
    for (const TInsumo &f : std::as_const(c.ListaFrutas))
        if (!f.codigo.isEmpty() && !f.nome.trimmed().isEmpty())
            names.insert(f.codigo, f.nome.trimmed());  // the last one wins, as in the terminal
    const bool changed = names != m_fruitNames;
    m_fruitNames = names;
    return changed;
}

void Kitchen::nameFruits(KitchenOrder &o) const
{
    // A fruit kept without its name shows its code: the catalogue names it.
    for (KitchenUnit &u : o.unidades)
        for (QString &f : u.frutas)
            if (const auto n = m_fruitNames.constFind(f); n != m_fruitNames.cend())
                f = *n;
}

void Kitchen::applyState(const PrepSnapshot &s, bool announce)
{
    if (announce) {
        QList<ReadyOrder> fresh;
        for (const ReadyOrder &r : s.prontos) {
            const auto o = m_estado.prontos.constFind(r.chave);
            if (o == m_estado.prontos.cend() || o->seq != r.seq)
                fresh.append(r);
        }
        std::sort(fresh.begin(), fresh.end(), [](const ReadyOrder &a, const ReadyOrder &b) { return a.seq < b.seq; });
        m_estado = s;
        for (const ReadyOrder &r : fresh)
            Q_EMIT orderReady(r.numero);
        return;
    }
    m_estado = s;
}

Ageing Kitchen::ageing(qint64 segundos) const
{
    if (segundos >= qint64(m_settings.preparoAtraso) * 60)
        return Ageing::Late;
    if (segundos >= qint64(m_settings.preparoAlerta) * 60)
        return Ageing::Alert;
    return Ageing::OnTime;
}

QList<KitchenCard> Kitchen::cards() const
{
    const QDateTime rightNow = m_clock();
    QList<KitchenCard> c;
    for (const KitchenOrder &o : m_pedidos) {
        if (m_estado.prontos.contains(o.chave))
            continue;
        KitchenCard k;
        k.pedido = o;
        k.riscados = m_estado.riscados.value(o.chave);
        k.segundos = std::max<qint64>(0, o.quando.secsTo(rightNow));
        k.idade = ageing(k.segundos);
        c.append(k);
    }
    std::sort(c.begin(), c.end(), [](const KitchenCard &a, const KitchenCard &b) {
        if (a.pedido.quando != b.pedido.quando)
            return a.pedido.quando < b.pedido.quando;
        return a.pedido.chave < b.pedido.chave;
    });
    return c;
}

QList<ReadyOrder> Kitchen::lastReady(int n) const
{
    QList<ReadyOrder> r;
    for (const ReadyOrder &p : m_estado.prontos)
        if (m_pedidos.contains(p.chave))
            r.append(p);
    std::sort(r.begin(), r.end(), [](const ReadyOrder &a, const ReadyOrder &b) { return a.seq > b.seq; });
    if (r.size() > n)
        r.resize(n);
    return r;
}

QList<int> Kitchen::boardPreparing() const
{
    QList<int> n;
    for (const BoardNumber &b : boardPreparingNumbers())
        n.append(b.numero);
    return n;
}

QList<int> Kitchen::boardReady() const
{
    QList<int> n;
    for (const BoardNumber &b : boardReadyNumbers())
        n.append(b.numero);
    return n;
}

QList<BoardNumber> Kitchen::boardPreparingNumbers() const
{
    const bool several = severalCounters();
    QList<BoardNumber> n;
    for (const KitchenCard &c : cards())
        n.append({c.pedido.numero, several ? c.pedido.terminal : QString()});
    return n;
}

QList<BoardNumber> Kitchen::boardReadyNumbers() const
{
    const QDateTime limit = m_clock().addSecs(-60 * qint64(m_settings.painelPronto));
    QList<BoardNumber> n;
    for (const ReadyOrder &r : lastReady(1000))
        if (r.prontoEm > limit)
            n.append({r.numero, counterOf(r.chave)});
    return n;
}

bool Kitchen::severalCounters() const
{
    if (m_pedidos.isEmpty())
        return false;
    const QString first = m_pedidos.cbegin()->terminal;
    return std::any_of(m_pedidos.cbegin(), m_pedidos.cend(), [&](const KitchenOrder &o) { return o.terminal != first; });
}

QString Kitchen::counterOf(const QString &key) const
{
    return severalCounters() ? m_pedidos.value(key).terminal : QString();
}

QString Kitchen::health() const
{
    QStringList s;
    if (!m_erroDiario.isEmpty())
        s << m_erroDiario;
    if (!m_erroEstado.isEmpty())
        s << m_erroEstado;
    return s.join(QLatin1Char(' '));
}

bool Kitchen::act(const std::function<bool(QString *)> &write)
{
    QString error;
    if (!m_state.isOpen() && !m_state.open(m_clock(), &error)) {
        m_erroEstado = QStringLiteral("Não foi possível gravar em %1: %2.")
                           .arg(QDir::toNativeSeparators(m_state.path()), error);
        Q_EMIT changed();
        return false;
    }
    if (!write(&error)) {
        m_erroEstado = QStringLiteral("Não foi possível gravar em %1: %2.")
                           .arg(QDir::toNativeSeparators(m_state.path()), error);
        qCWarning(lcKitchen).noquote() << m_erroEstado;
        Q_EMIT changed();
        return false;
    }
    refresh();
    return true;
}

bool Kitchen::markReady(const QString &key)
{
    const auto o = m_pedidos.constFind(key);
    if (o == m_pedidos.cend() || m_estado.prontos.contains(key))
        return false;
    const int number = o->numero;
    return act([&](QString *e) { return m_state.markReady(key, number, m_clock(), e); });
}

bool Kitchen::undoLastReady()
{
    const QList<ReadyOrder> r = lastReady(1);
    return !r.isEmpty() && recall(r.first().chave);
}

bool Kitchen::recall(const QString &key)
{
    if (!m_estado.prontos.contains(key))
        return false;
    return act([&](QString *e) { return m_state.recall(key, e); });
}

bool Kitchen::toggleUnit(const QString &key, int position)
{
    if (!m_pedidos.contains(key))
        return false;
    const bool riscar = !m_estado.riscados.value(key).contains(position);
    return act([&](QString *e) { return m_state.setStruck(key, position, riscar, m_clock(), e); });
}

}  // namespace quorbit
