#pragma once
// The preparation screen's own state, "Preparo.db" in the data folder (SQLite,
// WAL): which orders were marked ready and when, and which units were
// crossed off. Each change is one transaction, so a crash leaves the state
// as it was before or after it, never half. Several screens (the preparation
// window, the order-ready board) may use the same file at once.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace quorbit {

struct ReadyOrder {
    QString key;
    int numero = 0;
    QDateTime readyAt;
    qint64 seq = 0;  // the order of the markings, most recent highest
};

struct PrepSnapshot {
    QDateTime firstStart;              // the first start of a preparation screen on this folder
    QHash<QString, ReadyOrder> ready;  // by order key
    QHash<QString, QSet<int>> struck;  // order key -> units crossed off (the journal's positions)
};

class PrepState {
public:
    explicit PrepState(QString path);
    ~PrepState();
    PrepState(const PrepState &) = delete;
    PrepState &operator=(const PrepState &) = delete;

    static QString defaultFile(const QString &dataDir) { return dataDir + QStringLiteral("Preparo.db"); }

    // Opens (or creates) the file; the first opening records `agora` as the
    // start: sales made before it never become cards. False with the reason.
    bool open(const QDateTime &rightNow, QString *error);
    bool isOpen() const { return m_open; }
    bool load(PrepSnapshot *out, QString *error);

    bool markReady(const QString &key, int number, const QDateTime &when, QString *error);
    bool recall(const QString &key, QString *error);
    bool setStruck(const QString &key, int position, bool struck, const QDateTime &when, QString *error);
    // Forgets what is older than `limite` (orders long gone).
    bool prune(const QDateTime &limit, QString *error);

    QString path() const { return m_path; }

private:
    bool exec(const QString &sql, const QVariantList &values, QString *error);

    QString m_path;
    QString m_connection;
    bool m_open = false;
};

}  // namespace quorbit
