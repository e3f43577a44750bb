#pragma once
// Reads the terminal's sales journal (Diario.db) for the preparation screen:
// read-only, never changing the file's mode, each read in one snapshot of
// the database so that a sale is seen whole or not at all, whatever the
// terminal writes meanwhile.
//
// The journal's outbox numbers every sale recorded and every sale taken out
// again (the PDV did not make it after all) in the order it happened, and a
// number is never given twice; the reader follows that number. A sale's own
// row id may be given again once the newest sale is taken out, so it is no
// reading position.

#include "kitchen/ticket.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlQuery;

namespace quorbit {

class JournalReader {
public:
    explicit JournalReader(QString path);
    ~JournalReader();
    JournalReader(const JournalReader &) = delete;
    JournalReader &operator=(const JournalReader &) = delete;

    // The sales made at or after `since` that the last reads did not
    // return, and the identities (orderKey) of the sales taken out since:
    // a key may be in both when a sale taken out was recorded again; it was
    // taken out first. A journal started anew (another identity, or fewer
    // events than already read) is read again from its start: the caller
    // keeps the cards by their identity. False, with the reason in error,
    // when the journal cannot be read.
    bool readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *error);
    // Starts the next read from the beginning.
    void rewind() { m_last = 0; }
    // The last failure was a journal not created yet (no file, or one the
    // terminal is still creating) and none was ever read: the terminal has
    // not started on this folder yet. Not an error.
    bool waiting() const { return m_waiting; }
    QString path() const { return m_path; }

private:
    bool readOutbox(QSqlQuery &q, const QDateTime &since, QList<KitchenOrder> *fresh, QStringList *takenOut,
                    QString *error);
    bool readRows(QSqlQuery &q, const QDateTime &since, bool hasDelivery, QList<KitchenOrder> *fresh,
                  QString *error);

    QString m_path;
    QString m_connection;
    QString m_identity;     // the journal's own id (meta 'diario')
    qint64 m_last = 0;      // the last outbox number (or, in a journal without one, row) read
    bool m_everRead = false;
    bool m_waiting = false;
};

}  // namespace quorbit
