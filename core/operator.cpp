/*
 * Joins a notice's text and its change, with CR LF only between the two.
 */
#include "core/operator.h"

namespace quorbit {

QString Notice::message() const
{
    if (!change)
        return text;
    QString m = text;
    if (!m.isEmpty())
        m += QStringLiteral("\r\n");
    return m + QStringLiteral("Troco: R$ ") + FormatMoney(*change);
}

}  // namespace quorbit
