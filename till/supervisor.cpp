#include "till/supervisor.h"

#include <QCryptographicHash>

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
    const QString key = buttonName.mid(7);
    if (key == QLatin1String("del"))
        text.chop(1);
    else if (key == QLatin1String("cl"))
        text.clear();
    else
        text += key;
}
