#pragma once
// The journal's outbox as the uploader reads it: a connection of its own on
// the journal's file, for a thread of its own. It reads the events in the
// order of their numbers and records how far the central server confirmed
// them; it never changes nor deletes an event, and never touches a journal
// of another schema (a newer program's stays as it is).

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorbit {

struct OutboxEvent {
    qint64 seq = 0;
    QString uid;
    QString kind;
    QString when;     // "yyyy-MM-ddTHH:mm:ss", the terminal's clock
    QByteArray data;  // JSON
};

// What the central server may hold of an event's data. A sale's customer
// goes as the first name at most (what the preparation card shows): never
// the CPF/CNPJ, the surname nor the customer's code. Events recorded before
// the journal left these out are cut the same way when they are sent. Data
// that is not a JSON object goes as it is (the server refuses it).
QByteArray serverData(const QByteArray &dados);
// The first word of a customer's name as typed; empty when it holds a digit
// (a CPF or a telephone typed as a name).
QString customerFirstName(const QString &name);

// A journal set aside as damaged (renamed to "Diario-danificado-<moment>.db"
// beside the journal, a new one started in its place), as read for the
// central server. It is read from a copy: the file itself stays as it was
// set aside.
struct SetAsideJournal {
    QString path;
    QString journalId;          // its own id (one made of its file name when unreadable)
    qint64 confirmed = 0;       // how far the server had confirmed it
    QList<OutboxEvent> events;  // the events after that which could be read, in order
    QStringList problems;       // what could not be read
};

// The journals set aside beside the journal at journalPath, oldest first.
QStringList setAsideJournals(const QString &journalPath);
// False when nothing of it could be read; the reason in error.
bool readSetAside(const QString &path, SetAsideJournal *out, QString *error);

class JournalOutbox {
public:
    explicit JournalOutbox(QString path);
    ~JournalOutbox();
    JournalOutbox(const JournalOutbox &) = delete;
    JournalOutbox &operator=(const JournalOutbox &) = delete;

    // False while the journal is missing or not of this program's schema;
    // the reason in error().
    bool open();
    bool isOpen() const { return m_open; }
    void close();

    // The journal's own id (events are numbered per journal).
    QString journalId() const { return m_journalId; }
    // The events after `after`, at most `limit`. False on a read error.
    bool next(qint64 after, int limit, QList<OutboxEvent> *out);
    // The last number recorded and the last the server confirmed.
    bool counts(qint64 *last, qint64 *confirmed);
    // The moment of the first event not yet confirmed (invalid: none).
    QDateTime oldestWaiting();
    // The server holds every event up to `ate`. Never moves back.
    bool confirm(qint64 until);

    // A journal set aside beside this one whose readable events the server
    // holds, known by its file name: not read again.
    bool setAsideSent(const QString &fileName, bool *sent);
    bool markSetAsideSent(const QString &fileName, const QString &diario);

    QString error() const { return m_error; }
    // The file at the journal's path is no longer the one opened (a damaged
    // journal renamed aside and a new one started): open() again.
    bool replaced() const;

private:
    bool fail(const QString &error);

    QString m_path;
    QString m_connection;
    QString m_journalId;
    QString m_error;
    bool m_open = false;
    quint64 m_file = 0, m_device = 0;  // the file opened (inode, device)
};

}  // namespace quorbit
