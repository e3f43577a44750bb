#pragma once
// Reads the terminal's sales journal (Diario.db) for the preparation screen:
// read-only, never changing the file's mode, each read in one snapshot of
// the database so that a sale is seen whole or not at all, whatever the
// terminal writes meanwhile.

#include "kitchen/ticket.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quorbit {

class JournalReader {
public:
    explicit JournalReader(QString path);
    ~JournalReader();
    JournalReader(const JournalReader &) = delete;
    JournalReader &operator=(const JournalReader &) = delete;

    // The sales made at or after `desde` that the last reads did not return.
    // A journal started anew (its rows behind the last one read) is read
    // again from its start: the caller keeps the cards by their identity.
    // False, with the reason in erro, when the journal cannot be read.
    bool readNew(const QDateTime &since, QList<KitchenOrder> *fresh, QString *error);
    // Starts the next read from the beginning.
    void rewind() { m_ultimo = 0; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_conexao;
    qint64 m_ultimo = 0;
};

}  // namespace quorbit
