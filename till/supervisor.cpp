#include "till/supervisor.h"

#include <QCryptographicHash>

namespace quorbit {

QString SupervisorDigest(const QString &senha)
{
    return QString::fromLatin1(QCryptographicHash::hash(senha.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

bool supervisorPasswordAccepted(const QString &senha, const QStringList &digests)
{
    const QString digest = SupervisorDigest(senha);
    bool aceita = false;
    for (const QString &linha : digests)
        aceita = aceita || linha == digest;
    return aceita;
}

void TextKeypad(QString &text, const QString &buttonName)
{
    if (const std::optional<KeypadKey> k = KeypadKey::fromName(buttonName); k && k->kind != KeypadKey::Kind::Comma)
        pressTextKey(text, *k);
    else
        text += buttonName.mid(7);
}

}  // namespace quorbit
