/*
 * Holds login sessions and the waits imposed after failed attempts, both in memory. Sessions hands
 * out a random token and later finds the session by that token's hash, dropping expired ones on
 * the way. Throttle counts failures per key and answers how many seconds that key still has to
 * wait. The caller passes in the current time.
 */
#include "web/guard.h"
#include "web/accounts.h"

#include <QCryptographicHash>

#include <algorithm>

namespace quorbit::web {

namespace {

// Not shorter than the longest wait, or a failure during a wait could find the count forgotten and
// start again from zero.
constexpr qint64 kForgetSecs = 15 * 60;
constexpr qint64 kMaxWaitSecs = 15 * 60;
constexpr qint64 kFirstWaitSecs = 5;

}  // namespace

// The map is keyed by the hash, so the token itself is not kept in it.
QByteArray Sessions::keyOf(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

void Sessions::expire(const QDateTime &now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->aberta.secsTo(now) > m_maxSecs || it->usada.secsTo(now) > m_idleSecs)
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

QByteArray Sessions::open(const QString &user, const QByteArray &account, const QDateTime &now)
{
    expire(now);
    const QByteArray token = randomToken();
    // The session also stores a second random token, different from the one returned. Both of its
    // times start at now.
    m_sessions.insert(keyOf(token), Session{user, account, randomToken(), now, now});
    return token;
}

const Sessions::Session *Sessions::find(const QByteArray &token, const QDateTime &now)
{
    if (token.isEmpty())
        return nullptr;
    expire(now);
    auto it = m_sessions.find(keyOf(token));
    if (it == m_sessions.end())
        return nullptr;
    // Use restarts the idle limit but not the total one, which runs from aberta.
    it->usada = now;
    // Points into the map, so it must not be kept across a later call that may add or remove
    // sessions.
    return &*it;
}

void Sessions::close(const QByteArray &token)
{
    m_sessions.remove(keyOf(token));
}

void Sessions::closeAll(const QString &user)
{
    m_sessions.removeIf([&](const auto &it) { return it.value().usuario == user; });
}

qint64 Throttle::wait(const QString &key, const QDateTime &now) const
{
    const auto it = m_keys.constFind(key);
    if (it == m_keys.cend() || !it->liberado.isValid())
        return 0;
    const qint64 ms = now.msecsTo(it->liberado);
    // Rounded up to whole seconds, so 1 ms left still answers 1 and never 0.
    return ms <= 0 ? 0 : (ms + 999) / 1000;
}

void Throttle::failed(const QString &key, const QDateTime &now)
{
    Entry &e = m_keys[key];
    if (e.ultima.isValid() && e.ultima.secsTo(now) > kForgetSecs)
        e = Entry{};
    ++e.falhas;
    e.ultima = now;
    if (e.falhas > m_free) {
        // The first failure beyond m_free waits 5 seconds and each further one twice as long: 10,
        // 20 and so on to 640, then 900, the ceiling. Capping the exponent at 20 keeps the shift
        // from overflowing however many failures there are.
        const int over = std::min(e.falhas - m_free - 1, 20);
        e.liberado = now.addSecs(std::min<qint64>(kFirstWaitSecs << over, kMaxWaitSecs));
    }
    // Bounded memory under a flood of names: the oldest go first.
    if (m_keys.size() > 100000) {
        for (auto it = m_keys.begin(); it != m_keys.end();)
            it = it->ultima.secsTo(now) > kForgetSecs ? m_keys.erase(it) : std::next(it);
    }
}

}  // namespace quorbit::web
