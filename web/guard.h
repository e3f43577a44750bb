#pragma once
// The web service's sessions and its brake on guessed passwords, both in the
// service's memory (its database role can write nothing): a restart logs
// everyone out and forgets the failures.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace quorbit::web {

class Sessions {
public:
    struct Session {
        QString usuario;
        QByteArray conta;       // a digest of the account's hash at the login
        QByteArray csrf;        // carried by every form that changes something
        QDateTime aberta, usada;
    };
    // Lifetime from the login, and without use.
    explicit Sessions(int maxHours = 12, int idleMinutes = 120) : m_maxSecs(maxHours * 3600), m_idleSecs(idleMinutes * 60) {}

    // A new session; returns the cookie's value.
    QByteArray open(const QString &user, const QByteArray &account, const QDateTime &now);
    // The session of a cookie's value, or nullptr (unknown, expired). A
    // session found counts as used now.
    const Session *find(const QByteArray &token, const QDateTime &now);
    void close(const QByteArray &token);
    // Ends every session of the account (its password changed or removed).
    void closeAll(const QString &user);
    int size() const { return int(m_sessions.size()); }

private:
    static QByteArray keyOf(const QByteArray &token);
    void expire(const QDateTime &now);

    // Keyed by a hash of the token: memory holds no usable cookie.
    QHash<QByteArray, Session> m_sessions;
    qint64 m_maxSecs, m_idleSecs;
};

// Failed logins, per account and per address: after `free` failures each
// further one doubles the wait before the next try is looked at (5 s, 10 s,
// 20 s... up to 15 min); failures older than 15 min are forgotten.
class Throttle {
public:
    explicit Throttle(int free) : m_free(free) {}
    // Seconds to wait before a try of this key is looked at (0: now).
    qint64 wait(const QString &key, const QDateTime &now) const;
    void failed(const QString &key, const QDateTime &now);
    void succeeded(const QString &key) { m_keys.remove(key); }

private:
    struct Entry {
        int falhas = 0;
        QDateTime ultima, liberado;
    };
    QHash<QString, Entry> m_keys;
    int m_free;
};

}  // namespace quorbit::web
