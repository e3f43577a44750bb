/*
 * Adapts the journal reader to the order source interface, turning a failed read into the band's
 * text and a full reread next time.
 */
#include "kitchen/ordersource.h"

#include <QDir>

namespace quorbit {

JournalSource::JournalSource(const QString &dataDir, QObject *parent)
    : OrderSource(parent), m_reader(dataDir + QStringLiteral("Diario.db"))
{
}

bool JournalSource::readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QString *trouble)
{
    QString error;
    if (m_reader.readNew(since, fresh, &error))
        return true;
    *trouble = QStringLiteral("Diário de vendas ilegível (%1): %2. Os pedidos novos não aparecem.")
                    .arg(QDir::toNativeSeparators(m_reader.path()), error);
    // Read again from the start once it can be read.
    m_reader.rewind();
    return false;
}

QStringList JournalSource::watchedFiles() const
{
    // In WAL mode new commits go to the -wal file first, so the main file alone may show no
    // change.
    return {m_reader.path(), m_reader.path() + QStringLiteral("-wal")};
}

}  // namespace quorbit
