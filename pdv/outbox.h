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

namespace quorbit {

struct OutboxEvent {
    qint64 seq = 0;
    QString uid;
    QString tipo;
    QString quando;   // "yyyy-MM-ddTHH:mm:ss", the terminal's clock
    QByteArray dados; // JSON
};

class JournalOutbox {
public:
    explicit JournalOutbox(QString path);
    ~JournalOutbox();
    JournalOutbox(const JournalOutbox &) = delete;
    JournalOutbox &operator=(const JournalOutbox &) = delete;

    // False while the journal is missing or not of this program's schema;
    // the reason in error().
    bool open();
    bool isOpen() const { return m_aberto; }
    void close();

    // The journal's own id (events are numbered per journal).
    QString diario() const { return m_diario; }
    // The events after `after`, at most `limit`. False on a read error.
    bool next(qint64 after, int limit, QList<OutboxEvent> *out);
    // The last number recorded and the last the server confirmed.
    bool counts(qint64 *last, qint64 *confirmed);
    // The moment of the first event not yet confirmed (invalid: none).
    QDateTime oldestWaiting();
    // The server holds every event up to `ate`. Never moves back.
    bool confirm(qint64 until);

    QString error() const { return m_erro; }
    // The file at the journal's path is no longer the one opened (a damaged
    // journal renamed aside and a new one started): open() again.
    bool replaced() const;

private:
    bool fail(const QString &error);

    QString m_path;
    QString m_conexao;
    QString m_diario;
    QString m_erro;
    bool m_aberto = false;
    quint64 m_arquivo = 0, m_disco = 0;  // the file opened (inode, device)
};

}  // namespace quorbit
