#pragma once
// A data folder with a sales journal written by the terminal's own journal
// code, and a fake clock, for the preparation screen's tests.

#include "pdv/journal.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace quorbit {

struct KitchenFixture {
    KitchenFixture();
    QString dataDir() const { return dir.path() + QStringLiteral("/"); }
    QString journalFile() const { return dataDir() + QStringLiteral("Diario.db"); }
    // Records a made sale `segundos` before now, with its units ("CSB001;1;Mix da Casa;G;FRUTA001 Morango|...;CSE001 Granola 2,00|..."
    // : code; class; name; size; fruits; extras).
    JournalSale sale(int numero, qint64 segundosAtras, const QStringList &unidades, const QString &cliente = QString(),
                     bool delivery = false);
    void record(const JournalSale &venda);

    QTemporaryDir dir;
    QDateTime now;  // the fake clock
    Journal journal;
};

}  // namespace quorbit
