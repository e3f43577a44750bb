#pragma once
// Where the preparation screen's orders come from: the sales journal of the
// terminal beside it (JournalSource) or the central server of its shop
// (HubSource, kitchen/hubsource.h). The kitchen reads a source whenever it
// says something new may be there, and at its own poll; it keeps the cards
// by their identity, so a source that starts over may return an order again.

#include "kitchen/journalreader.h"
#include "kitchen/ticket.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorbit {

class OrderSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins watching; the kitchen calls it once, after its first read.
    virtual void start() {}
    // The orders made at or after `since` that earlier reads did not return,
    // and the identities of the orders taken out since (the PDV did not make
    // the sale after all; taken out before any order of `fresh` that bears
    // the same identity). False while the orders cannot be read, with the
    // text of the screen's band in `trouble`; what was read before the
    // problem still comes.
    virtual bool readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut,
                         QString *trouble) = 0;
    // Not empty while the orders are not there yet and that is no fault (a
    // terminal that has not created its journal yet): what the screen says.
    virtual QString waiting() const { return {}; }
    // Files whose change means new orders; the kitchen watches them.
    virtual QStringList watchedFiles() const { return {}; }
    // For the log: "diário de vendas", "servidor central".
    virtual QString name() const = 0;
    // What an empty screen says while the orders cannot be read.
    virtual QString unreadableText() const = 0;

Q_SIGNALS:
    // New orders may be waiting, or the source's health changed: read soon.
    void arrived();
};

// The sales journal (Diario.db) of the data folder.
class JournalSource : public OrderSource {
    Q_OBJECT
public:
    // dataDir ends with a separator.
    explicit JournalSource(const QString &dataDir, QObject *parent = nullptr);

    bool readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *trouble) override;
    QString waiting() const override;
    QStringList watchedFiles() const override;
    QString name() const override { return QStringLiteral("diário de vendas"); }
    QString unreadableText() const override { return QStringLiteral("o diário de vendas não pôde ser lido"); }

private:
    JournalReader m_reader;
};

}  // namespace quorbit
