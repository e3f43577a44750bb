#pragma once
// The operator's log: one line per entry, "[dd/mm/yyyy hh:mm:ss] : text",
// CR LF, Windows-1252, appended. It never raises.

#include <QDateTime>
#include <QString>
#include <functional>

namespace quorbit {

class Log {
public:
    using Clock = std::function<QDateTime()>;
    explicit Log(QString path = QString(), Clock clock = {});
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }
    void log(const QString &textLine) const;
    static QString format(const QDateTime &when, const QString &textLine);

private:
    QString m_path;
    Clock m_clock;
};

}  // namespace quorbit
