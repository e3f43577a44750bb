/*
 * Keeps the state behind a preparation screen by joining three inputs: orders from an OrderSource,
 * crossed-off and ready marks from PrepState, and fruit names from Frutas.txt. The poll, the file
 * watcher and the source's signal all lead to refresh(), which reads the inputs, drops what is too
 * old and emits changed() when something differs. The operator's actions write to PrepState
 * through act() and then refresh, so the screen shows what was stored. m_orders and m_prep are
 * joined by order key only when cards(), lastReady() or the board lists are asked for.
 */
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

// Only connects the parts; no orders or marks are read before start() or refresh(). An empty clock
// is replaced by the system time, so the rest can call m_clock without a test.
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
        m_folderChanged = true;
        watched();
    });
    m_followUp.setSingleShot(true);
    connect(&m_followUp, &QTimer::timeout, this, &Kitchen::refresh);
}

Kitchen::~Kitchen() = default;

void Kitchen::start()
{
    // Reading first, while m_loaded is still false, takes over the orders already marked ready
    // without an orderReady for each.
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
    m_followUps = 0;
    m_following = true;
    scheduleRefresh();
}

void Kitchen::scheduleRefresh()
{
    // A burst of signals ends in one refresh, run when control returns to the event loop.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh() so that a signal arriving during the read schedules another
        // one.
        m_refreshPending = false;
        refresh();
    });
}

// Runs at the end of each refresh. After a change in the folder all file watches are dropped and
// set again, because a path still listed may stand for a file that was since replaced.
void Kitchen::rewatch()
{
    // Files that were replaced or created since drop out of (or never were
    // in) the watch list; the folder tells of the -wal files coming and going.
    if (m_folderChanged && !m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_folderChanged = false;
    // cleanPath removes the separator that dataDir ends with, so the folder is added and compared
    // under one spelling.
    QStringList wanted{QDir::cleanPath(m_dataDir)};
    for (const QString &p : m_source->watchedFiles() + QStringList{m_state.path(), m_state.path() + QStringLiteral("-wal")})
        if (QFileInfo::exists(p))
            wanted << p;
    QStringList missing;
    const QStringList watchedNow = m_watcher.files() + m_watcher.directories();
    for (const QString &p : wanted)
        if (!watchedNow.contains(p))
            missing << p;
    // Qt prints a warning when given an empty list, hence the test.
    if (!missing.isEmpty())
        m_watcher.addPaths(missing);
}

void Kitchen::refresh()
{
    // One moment serves the whole pass, so the window, the notices and the expiry agree.
    const QDateTime rightNow = m_clock();
    QString error;
    // Opening is tried again on each refresh until it succeeds; meanwhile the orders below are
    // still read.
    if (!m_state.isOpen()) {
        if (!m_state.open(rightNow, &error)) {
            m_stateError = QStringLiteral("Não foi possível abrir %1: %2.")
                               .arg(QDir::toNativeSeparators(m_state.path()), error);
            qCWarning(lcKitchen).noquote() << m_stateError;
        } else {
            m_stateError.clear();
            QString e;
            // The limit of one day lies well behind the 12-hour window. A failure here is not
            // reported: `e` is dropped.
            m_state.prune(rightNow.addDays(-1), &e);
        }
    }
    bool hasChanged = false;
    if (m_state.isOpen()) {
        PrepSnapshot s;
        if (m_state.load(&s, &error)) {
            // Recovery counts as a change, so that the error text leaves the screen.
            if (!m_stateError.isEmpty())
                hasChanged = true;
            m_stateError.clear();
            // Equal sizes are not enough: {A, B} and {A, C} both hold two, but C is not found in
            // m_prep. Comparing seq also catches an order whose mark was replaced by a newer one.
            if (s.ready.size() != m_prep.ready.size() || s.struck != m_prep.struck || !m_loaded
                || std::any_of(s.ready.cbegin(), s.ready.cend(), [this](const ReadyOrder &r) {
                       const auto o = m_prep.ready.constFind(r.key);
                       return o == m_prep.ready.cend() || o->seq != r.seq;
                   })) {
                applyState(s, m_loaded);
                hasChanged = true;
            }
        } else {
            const QString e = QStringLiteral("Não foi possível ler %1: %2.")
                                  .arg(QDir::toNativeSeparators(m_state.path()), error);
            // The same error met again on the next poll is no change, so the screen is not redrawn
            // every second.
            hasChanged = hasChanged || e != m_stateError;
            m_stateError = e;
        }
    }

    // The orders: sales made since the screen's first start, within the window.
    QDateTime since = rightNow.addSecs(-3600 * kWindowHours);
    // The later of the two limits wins: at 14:00 the window reaches back to 02:00, but with a
    // first start at 09:30 reading begins there.
    if (m_prep.firstStart.isValid() && m_prep.firstStart > since)
        since = m_prep.firstStart;
    // Drops the milliseconds, since sales carry whole seconds: a sale stored as 09:30:05 would
    // otherwise fall before a start at 09:30:05.400.
    since = QDateTime(since.date(), QTime(since.time().hour(), since.time().minute(), since.time().second()));
    QList<KitchenOrder> fresh;
    QStringList takenOut;
    QString trouble;
    if (m_source->readNew(since, &fresh, &takenOut, &trouble)) {
        if (!m_sourceError.isEmpty())
            hasChanged = true;
        m_sourceError.clear();
    } else {
        // A failed read leaves the orders on screen as they were, and the same trouble is logged
        // once, not at each poll.
        if (trouble != m_sourceError) {
            qCWarning(lcKitchen).noquote() << trouble;
            hasChanged = true;
        }
        m_sourceError = trouble;
    }
    const QString waitText = m_source->waiting();
    if (waitText != m_reportedWaiting) {
        // Said once, and not as a fault: the terminal creates its journal at its start.
        if (!waitText.isEmpty() && m_report)
            m_report(QStringLiteral("Preparo: ") + waitText);
        m_reportedWaiting = waitText;
        hasChanged = true;
    }
    // What was taken out goes first: a sale recorded again after it comes back.
    for (const QString &key : std::as_const(takenOut))
        hasChanged = takeOut(key, rightNow) || hasChanged;
    // Renames the orders already held; the fresh ones get their names as they are inserted below.
    if (loadFruitNames()) {
        for (KitchenOrder &o : m_orders)
            nameFruits(o);
        hasChanged = true;
    }
    // A source that started over returns orders already on the screen: kept once.
    for (KitchenOrder &o : fresh) {
        if (!m_orders.contains(o.key)) {
            nameFruits(o);
            m_orders.insert(o.key, o);
            hasChanged = true;
        }
    }
    const QDateTime noticeLimit = rightNow.addSecs(-kNoticeSeconds);
    // Notices are appended in time order, so the loop can stop at the first one still young
    // enough.
    while (!m_notices.isEmpty() && m_notices.first().when < noticeLimit) {
        m_notices.removeFirst();
        hasChanged = true;
    }
    // Orders older than the window leave the screen.
    const QDateTime limit = rightNow.addSecs(-3600 * kWindowHours);
    // erase() returns the next position, so the iterator is advanced by hand only when the order
    // stays.
    for (auto it = m_orders.begin(); it != m_orders.end();) {
        if (it->quando < limit) {
            it = m_orders.erase(it);
            hasChanged = true;
        } else {
            ++it;
        }
    }
    m_loaded = true;
    rewatch();
    static constexpr int kFollowUpMs[] = {2, 4, 8, 15, 30, 60, 120, 250};
    if (m_following) {
        // The pauses add up to 489 ms. The series ends early at the first refresh that changes
        // anything, and after the last pause the regular poll is left to find the rest.
        if (hasChanged || m_followUps >= int(std::size(kFollowUpMs))) {
            m_following = false;
        } else {
            m_followUp.start(kFollowUpMs[m_followUps++]);
        }
    }
    const QString healthText = health();
    // m_reportedHealth starts empty, so a good start is not reported; the line about normal
    // reading appears only after a problem.
    if (healthText != m_reportedHealth) {
        if (m_report)
            m_report(healthText.isEmpty() ? QStringLiteral("Preparo: %1 e estado lidos normalmente.").arg(m_source->name())
                                     : QStringLiteral("Preparo: ") + healthText);
        m_reportedHealth = healthText;
    }
    if (hasChanged)
        Q_EMIT changed();
}

// Returns true only when the order was on hand, so a key the screen never had causes neither a
// report nor a redraw.
bool Kitchen::takeOut(const QString &key, const QDateTime &rightNow)
{
    const auto o = m_orders.constFind(key);
    if (o == m_orders.cend())
        return false;
    // Must come before the erase below: counterOf looks the order up in m_orders, and removing it
    // could also leave a single counter.
    const QString counter = counterOf(key);
    const QString orderText = counter.isEmpty() ? QString::number(o->numero)
                                           : QStringLiteral("%1 (%2)").arg(o->numero).arg(counter);
    // Being made: some of it crossed off, or already handed to the counter.
    if (m_prep.ready.contains(key) || !m_prep.struck.value(key).isEmpty())
        m_notices.append({rightNow, QStringLiteral("Pedido %1 cancelado pelo PDV: não entregue.").arg(orderText)});
    if (m_report)
        m_report(QStringLiteral("Preparo: pedido %1 retirado da tela: o PDV não realizou a venda.").arg(orderText));
    m_orders.erase(o);
    return true;
}

QStringList Kitchen::notices() const
{
    // Checked again here because refresh() trims the list only when it runs, and a caller may ask
    // in between.
    const QDateTime limit = m_clock().addSecs(-kNoticeSeconds);
    QStringList n;
    for (const Notice &a : m_notices)
        if (a.when >= limit)
            n << a.text;
    return n;
}

bool Kitchen::loadFruitNames()
{
    const QFileInfo file(m_dataDir + QStringLiteral("Frutas.txt"));
    // Time of change and size stand for the content. A missing file gives an empty stamp, equal to
    // the initial one, so nothing is parsed until the file exists; if it is deleted later, the
    // names are cleared.
    const QString stamp = file.exists() ? file.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
                                              + QString::number(file.size())
                                        : QString();
    if (stamp == m_fruitsStamp)
        return false;
    // Stored before parsing, so a file with a bad line is reported once and not at every poll.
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
    // A file saved again with the same names is no change for the screen.
    const bool changed = names != m_fruitNames;
    m_fruitNames = names;
    return changed;
}

// Replaces each entry that matches a code in the table; an entry without a match stays as it is.
void Kitchen::nameFruits(KitchenOrder &o) const
{
    // A fruit kept without its name shows its code: the catalogue names it.
    for (KitchenUnit &u : o.units)
        for (QString &f : u.fruits)
            if (const auto n = m_fruitNames.constFind(f); n != m_fruitNames.cend())
                f = *n;
}

void Kitchen::applyState(const PrepSnapshot &s, bool announce)
{
    // The new marks are found against the old m_prep, which is replaced before the signals go out,
    // so a slot already sees the new state. With A at seq 4 before and A at 6, B at 5 now, B is
    // announced first, then A.
    if (announce) {
        QList<ReadyOrder> fresh;
        for (const ReadyOrder &r : s.ready) {
            const auto o = m_prep.ready.constFind(r.key);
            if (o == m_prep.ready.cend() || o->seq != r.seq)
                fresh.append(r);
        }
        std::sort(fresh.begin(), fresh.end(), [](const ReadyOrder &a, const ReadyOrder &b) { return a.seq < b.seq; });
        m_prep = s;
        for (const ReadyOrder &r : fresh)
            Q_EMIT orderReady(r.numero);
        return;
    }
    m_prep = s;
}

Ageing Kitchen::ageing(qint64 seconds) const
{
    // The later limit is tested first, as any time past it is usually past the other too. With the
    // defaults, 179 s is OnTime, 180 s Alert and 360 s Late.
    if (seconds >= qint64(m_settings.preparoAtraso) * 60)
        return Ageing::Late;
    if (seconds >= qint64(m_settings.preparoAlerta) * 60)
        return Ageing::Alert;
    return Ageing::OnTime;
}

QList<KitchenCard> Kitchen::cards() const
{
    const QDateTime rightNow = m_clock();
    QList<KitchenCard> c;
    for (const KitchenOrder &o : m_orders) {
        // A ready order stays in m_orders and is only left out here, so recall() brings its card
        // back.
        if (m_prep.ready.contains(o.key))
            continue;
        KitchenCard k;
        k.order = o;
        k.struck = m_prep.struck.value(o.key);
        // A sale stamped ahead of this clock shows 0 rather than a negative age.
        k.seconds = std::max<qint64>(0, o.quando.secsTo(rightNow));
        k.ageing = ageing(k.seconds);
        c.append(k);
    }
    std::sort(c.begin(), c.end(), [](const KitchenCard &a, const KitchenCard &b) {
        if (a.order.quando != b.order.quando)
            return a.order.quando < b.order.quando;
        // A QHash has no fixed order; the key settles sales of the same second, so that cards do
        // not swap places between calls.
        return a.order.key < b.order.key;
    });
    return c;
}

QList<ReadyOrder> Kitchen::lastReady(int n) const
{
    QList<ReadyOrder> r;
    for (const ReadyOrder &p : m_prep.ready)
        if (m_orders.contains(p.key))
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
    // cards() is already sorted oldest first, and the board keeps that order.
    for (const KitchenCard &c : cards())
        n.append({c.order.numero, several ? c.order.terminal : QString()});
    return n;
}

QList<BoardNumber> Kitchen::boardReadyNumbers() const
{
    const QDateTime limit = m_clock().addSecs(-60 * qint64(m_settings.painelPronto));
    QList<BoardNumber> n;
    for (const ReadyOrder &r : lastReady(1000))
        if (r.readyAt > limit)
            n.append({r.numero, counterOf(r.key)});
    return n;
}

bool Kitchen::severalCounters() const
{
    if (m_orders.isEmpty())
        return false;
    const QString first = m_orders.cbegin()->terminal;
    return std::any_of(m_orders.cbegin(), m_orders.cend(), [&](const KitchenOrder &o) { return o.terminal != first; });
}

// Goes through the orders on each call. A key not in m_orders gives an empty text.
QString Kitchen::counterOf(const QString &key) const
{
    return severalCounters() ? m_orders.value(key).terminal : QString();
}

QString Kitchen::health() const
{
    QStringList s;
    if (!m_sourceError.isEmpty())
        s << m_sourceError;
    if (!m_stateError.isEmpty())
        s << m_stateError;
    return s.join(QLatin1Char(' '));
}

// Runs one write on the state, opening it first if needed. It does not touch m_prep itself: after
// a success refresh() loads the stored result, and after a failure only the error text changes.
bool Kitchen::act(const std::function<bool(QString *)> &write)
{
    QString error;
    if (!m_state.isOpen() && !m_state.open(m_clock(), &error)) {
        m_stateError = QStringLiteral("Não foi possível gravar em %1: %2.")
                           .arg(QDir::toNativeSeparators(m_state.path()), error);
        Q_EMIT changed();
        return false;
    }
    if (!write(&error)) {
        m_stateError = QStringLiteral("Não foi possível gravar em %1: %2.")
                           .arg(QDir::toNativeSeparators(m_state.path()), error);
        qCWarning(lcKitchen).noquote() << m_stateError;
        Q_EMIT changed();
        return false;
    }
    refresh();
    return true;
}

bool Kitchen::markReady(const QString &key)
{
    const auto o = m_orders.constFind(key);
    // An unknown or already ready order returns false with no error text, since nothing was tried.
    if (o == m_orders.cend() || m_prep.ready.contains(key))
        return false;
    const int number = o->numero;
    return act([&](QString *e) { return m_state.markReady(key, number, m_clock(), e); });
}

bool Kitchen::undoLastReady()
{
    const QList<ReadyOrder> r = lastReady(1);
    // `r` is a copy, so its key stays valid while the refresh inside recall() replaces m_prep.
    return !r.isEmpty() && recall(r.first().key);
}

bool Kitchen::recall(const QString &key)
{
    if (!m_prep.ready.contains(key))
        return false;
    return act([&](QString *e) { return m_state.recall(key, e); });
}

bool Kitchen::toggleUnit(const QString &key, int position)
{
    if (!m_orders.contains(key))
        return false;
    // The wanted state is worked out from the marks last loaded and passed on as a value, so the
    // write sets a mark instead of flipping whatever is stored.
    const bool strike = !m_prep.struck.value(key).contains(position);
    return act([&](QString *e) { return m_state.setStruck(key, position, strike, m_clock(), e); });
}

}  // namespace quorbit
