#pragma once
// The write-ahead records of the sales sent to the PDV.
//
// Before a sale command (99) is written, the sale exactly as it is sent goes
// to a small file in the data folder, "VendaPendente" + id + ".txt". The
// record lives until the sale's outcome is settled: made (into the history,
// once), refused or cancelled (dropped). A sale whose wait the operator gave
// up, or that was pending when the terminal stopped, keeps its record, so
// that its answer is still settled when it comes, in the same run or at the
// next start-up.
//
// File: Windows-1252, CR LF, fields followed by ";". Texts have "%", ";" and
// line breaks written as %25, %3B, %0D, %0A.
//   VENDA;<id>;<texto>;<yyyy-MM-ddTHH:mm:ss.zzz>;<sales in the history>;<recorded at, or -1>;<made: -1 or 0>;
//   TOTAIS;<order>;<total>;<paid>;<discount>;<surcharge>;
//   CLIENTE;<code>;<only CPF/name>;<CPF>;<name>;<is a name>;
//   CONFIG;<delivery>;<print receipt>;
//   PAGAMENTO;<method>;<amount>;          one per payment
//   HISTORICO;
//   the sale as the history file holds it (header at the bottom)

#include "pdv/history.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorbit {

class Context;
class Exchange;
class History;

struct SaleRecord {
    int id = 0;                // the sale command's id
    QString texto;             // the command's text: REALIZAR, CONTINUA or CANCELA
    int historySize = 0;       // sales in the history when the command was sent
    int historyPosition = -1;  // position in the history it was recorded at, or -1
    SaleSnapshot sale;

    // Of this run only.
    bool givenUp = false;         // the operator gave up waiting for the answer
    bool withoutOutcome = false;  // its answer was read and said neither made nor refused
    int resentAs = 0;             // id of the same sale sent again after the give-up
    // Made by the PDV (kept in the record file): once it is also in the
    // history file the record goes. A record whose sale is made but could
    // not be written to the history file stays until it is.
    bool made = false;
    bool unwritten = false;       // of this run: in the list and the journal, not yet in the file
};

class SaleRecords {
public:
    SaleRecords(Context &context, Exchange &exchange, History &history);

    QString fileName(int id) const;

    // Writes the record of the sale on screen for the sale command id.
    // Raises QuorbitError, naming the file, when it cannot be written.
    SaleRecord &write(int id, const QString &textLine);
    SaleRecord *find(int id);
    const SaleRecord *find(int id) const;
    const QList<SaleRecord> &all() const { return m_records; }
    // Forgets the record and removes its file.
    void remove(int id);

    // Records a made sale from its record, once: a record already in the
    // history (the terminal stopped between the two writes, or the PDV's
    // counters showed the sale first) is not recorded again. Its order
    // number is the one it was sent with, moved past sales recorded since
    // then under the same number (the PDV numbers in the order it makes
    // them). Returns the order number; raises what recording raises.
    int record(SaleRecord &r);
    bool isRecorded(const SaleRecord &r) const;
    // The PDV made one order twice: this sale, given up, and its sending
    // again (or the other way round) were both made in this run. The other
    // one's order number, or 0.
    int madeTwiceWith(int id) const;
    // Writes into the history file the made sales whose writing failed
    // (all records marked naoGravada but `except`); each one written loses
    // its record. Stops at the first that still fails.
    void retryHistory(int except = 0);
    // Takes a recorded sale back out of the history and the journal (the PDV
    // did not make it after all); the records recorded after it keep
    // pointing at their own sales. False when it was not found there.
    bool retract(SaleRecord &r);

    // True when the two sales carry the same lines, payments, totals and
    // customer (order number and time aside).
    static bool sameSale(const SaleSnapshot &a, const SaleSnapshot &b);

    // Start-up: the records left by an earlier run are settled from the
    // answers already in the commands folder; those still without an answer
    // are watched for, and the operator is told.
    // A record that cannot be read is set aside (renamed, never deleted).
    void settleAtStartup();
    // The one start-up notice for the sales of an earlier run still waiting.
    static QString waitingNotice(const QList<int> &orderNumbers);

    // The sales given up whose outcome nobody knows yet: no answer, not made,
    // not in the history (what a supervisor settles by hand), in the order sent.
    QList<const SaleRecord *> unsettled() const;
    // The names of the record files set aside as damaged, in the data folder.
    QStringList setAsideFiles() const;

    // The bytes of a record, and their reading (false with a message naming
    // the line on a record that cannot be read).
    static QByteArray toBytes(const SaleRecord &r);
    static bool fromBytes(const QByteArray &bytes, SaleRecord *r, QString *erro);

private:
    bool save(const SaleRecord &r, QString *error);
    // Writes into the history file, oldest made first, the made sales whose
    // writing failed (but `except`); their records go at the next
    // retryHistory. False when the file still cannot be written.
    bool writeWaiting(int except);
    void setAside(const QString &fileName, const QString &reason);

    Context &m_context;
    Exchange &m_exchange;
    History &m_history;
    QList<SaleRecord> m_records;
    // Of this run: the sale's two sendings, each to the other, and the order
    // number each sending was made under.
    QHash<int, int> m_sameSale;
    QHash<int, int> m_madeNumbers;
    QList<int> m_written;  // written by writeWaiting, their records not yet removed
};

}  // namespace quorbit
