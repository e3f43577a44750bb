#include "kitchen/ordersource.h"

#include <QDir>

namespace quorbit {

JournalSource::JournalSource(const QString &dataDir, QObject *parent)
    : OrderSource(parent), m_reader(dataDir + QStringLiteral("Diario.db"))
{
}

bool JournalSource::readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *trouble)
{
    QString error;
    if (m_reader.readNew(since, fresh, takenOut, &error))
        return true;
    // The terminal has not created its journal yet: the screen waits for it.
    if (m_reader.waiting())
        return true;
    *trouble = QStringLiteral("Diário de vendas ilegível (%1): %2. Os pedidos novos não aparecem.")
                    .arg(QDir::toNativeSeparators(m_reader.path()), error);
    // Read again from the start once it can be read.
    m_reader.rewind();
    return false;
}

QString JournalSource::waiting() const
{
    return m_reader.waiting() ? QStringLiteral("Aguardando o diário de vendas do terminal (%1).")
                                    .arg(QDir::toNativeSeparators(m_reader.path()))
                              : QString();
}

QStringList JournalSource::watchedFiles() const
{
    // In WAL mode new commits go to the -wal file first, so the main file alone may show no
    // change.
    return {m_reader.path(), m_reader.path() + QStringLiteral("-wal")};
}

}  // namespace quorbit
