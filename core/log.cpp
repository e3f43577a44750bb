/*
 * Appends timestamped entries to a file that is opened anew for each one. An empty path turns
 * logging off, and a failure goes to the developer diagnostics instead of the caller.
 */
#include "core/log.h"
#include "core/logging.h"
#include "core/textfile.h"

#include <QFile>

namespace quorbit {

Log::Log(QString path, Clock clock) : m_path(std::move(path)), m_clock(std::move(clock)) {}

QString Log::format(const QDateTime &when, const QString &textLine)
{
    QString body = textLine;
    // Every break is reduced to LF before being expanded. Expanding directly would turn an
    // existing CR LF into CR CR LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return QLatin1Char('[') + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("] : ") + body
        + QStringLiteral("\r\n");
}

void Log::log(const QString &textLine) const
{
    if (m_path.isEmpty())
        return;
    try {
        // The clock is called inside the try, so if it throws only this entry is lost.
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            qCWarning(lcCore) << "log file cannot be opened:" << m_path << f.errorString();
            return;
        }
        f.write(textfile::encodeCp1252(format(now, textLine)));
    } catch (...) {
        // The log never fails visibly: the operator's action goes on.
        qCWarning(lcCore) << "log entry lost:" << textLine;
    }
}

}  // namespace quorbit
