#include "kitchen/ordersource.h"

#include <QDir>

namespace quorbit {

JournalSource::JournalSource(const QString &dataDir, QObject *parent)
    : OrderSource(parent), m_reader(dataDir + QStringLiteral("Diario.db"))
{
}

bool JournalSource::readNew(const QDateTime &desde, QList<KitchenOrder> *novos, QString *problema)
{
    QString erro;
    if (m_reader.readNew(desde, novos, &erro))
        return true;
    *problema = QStringLiteral("Diário de vendas ilegível (%1): %2. Os pedidos novos não aparecem.")
                    .arg(QDir::toNativeSeparators(m_reader.path()), erro);
    // Read again from the start once it can be read.
    m_reader.rewind();
    return false;
}

QStringList JournalSource::watchedFiles() const
{
    return {m_reader.path(), m_reader.path() + QStringLiteral("-wal")};
}

}  // namespace quorbit
