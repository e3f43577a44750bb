/*
 * Checks a typed password by hashing it and looking for that digest in the given list.
 */
#include "till/supervisor.h"

#include <QCryptographicHash>

namespace quorbit {

QString SupervisorDigest(const QString &password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

bool supervisorPasswordAccepted(const QString &password, const QStringList &digests)
{
    // The comparison is case-sensitive, so stored lines must use upper-case hexadecimal; an empty
    // list accepts nothing.
    const QString digest = SupervisorDigest(password);
    bool aceita = false;
    for (const QString &line : digests)
        aceita = aceita || line == digest;
    return aceita;
}

}  // namespace quorbit
