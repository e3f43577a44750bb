#pragma once
// The write-ahead records of the till's cash operations sent to the PDV:
// withdrawals (9), supplies (10) and receipt cancellations (4, 11).
//
// Before such a command is written, what it does goes to a small file in the
// data folder, "OperacaoPendente" + id + ".txt". The record lives until the
// operation's outcome is known: its answer in time, its late answer (in the
// same run or read at the next start-up), or a supervisor's decision on
// "Vendas pendentes". An operation the PDV carried out is kept in the journal
// as the record describes it: the amount of the last receipt cancelled is the
// one of the newest sale when the command went, not when the answer came.
//
// File: Windows-1252, CR LF, fields followed by ";". The text has "%", ";"
// and line breaks written as %25, %3B, %0D, %0A.
//   OPERACAO;<id>;<command>;<text>;<yyyy-MM-ddTHH:mm:ss.zzz>;<amount in cents, or -1>;

#include "core/records.h"
#include "pdv/journal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorbit {

class Context;
class Exchange;

struct CashRecord {
    int id = 0;          // the command's id
    int comando = 0;     // 4, 9, 10 or 11
    QString texto;       // the command's text
    QDateTime quando;    // when it was sent
    std::optional<Money> valor;  // the amount moved or cancelled; none when not known
    // Of this run: nobody waits for its answer on screen any more.
    bool desistida = false;
};

class CashRecords {
public:
    CashRecords(Context &context, Exchange &exchange);

    // The commands that move the till's money and get a record.
    static bool isCashOperation(int kind);

    QString fileName(int id) const;
    // Writes the record of a command about to be sent. Raises QuorbitError,
    // naming the file, when it cannot be written.
    CashRecord &write(const TComandoQuorbit &command, std::optional<Money> amount);
    CashRecord *find(int id);
    const CashRecord *find(int id) const;
    const QList<CashRecord> &all() const { return m_records; }
    // Forgets the record and removes its file.
    void remove(int id);

    // The journal's event of the operation carried out.
    static JournalEvent eventOf(const CashRecord &r);
    // "a sangria de R$ 50,00", "o cancelamento do cupom 123", ...: the
    // operation as the operator's notices name it.
    static QString operationName(const CashRecord &r);
    // "Sangria", "Suprimento", "Cancelamento do último cupom", "Cancelamento do cupom 123".
    static QString title(const CashRecord &r);

    // The operations given up whose outcome nobody knows yet, in the order sent.
    QList<const CashRecord *> unsettled() const;

    // Start-up: the records left by an earlier run are settled from the
    // answers already in the commands folder; those still without one are
    // watched for, and the operator is told. A record that cannot be read is
    // set aside (renamed, never deleted).
    void settleAtStartup();
    static QString waitingNotice(const QList<const CashRecord *> &waiting);
    // The names of the record files set aside as damaged, in the data folder.
    QStringList setAsideFiles() const;

    static QByteArray toBytes(const CashRecord &r);
    static bool fromBytes(const QByteArray &bytes, CashRecord *r, QString *error);

private:
    void setAside(const QString &fileName, const QString &reason);

    Context &m_context;
    Exchange &m_exchange;
    QList<CashRecord> m_records;
};

}  // namespace quorbit
