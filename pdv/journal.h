#pragma once
// The sales journal: an SQLite database in the data folder ("Diario.db") that
// keeps every sale the PDV made with its time, payments and lines, and the
// till events (receipt cancellations, withdrawals, supplies) the PDV
// confirmed. The history file keeps neither the time nor the payments of a
// sale; the day's summary is computed from here.
//
// The journal never stands in the way of a sale: a failure to open or write
// it is logged and reported once, and the sale goes on without it.

#include "pdv/daysummary.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QSqlQuery;
class QJsonObject;

namespace quorbit {

class Context;
struct SaleSnapshot;


struct JournalPayment {
    QString forma;        // method name ("Dinheiro", "Cartão Crédito" ...)
    int id = 0;           // the method's position in the catalogue
    int tipo = 0;         // its kind
    Money valor;   // as typed
    Money liquido; // what stays in the till: the change is taken from the cash lines
};

struct JournalLine {
    QString codigo;
    int classe = 0;
    QString nome;
    QString tamanho;
    Money valor;     // unit price (Ftotal)
    Money desconto;  // line discount (Fdesconto)
    QStringList frutas;     // "FRUTA001 Morango"
    QStringList extras;     // "CSE004 Fruta extra 3,00"
};

// One sale as the journal keeps it; one entry of `linhas` per unit sold.
struct JournalSale {
    QDateTime quando;
    int numero = 0;
    Money bruto;        // sum of the unit prices
    Money total;        // what the customer owed (TotalNota)
    Money pago;         // sum of the payments
    Money troco;
    Money desconto;     // sale discount, promotional part included
    Money acrescimo;
    Money entrega;      // delivery fee, 0 when not a delivery
    bool delivery = false;  // a delivery, whatever its fee (free deliveries too)
    Money promocional;  // the part of the discount that came from promotions
    int clienteCodigo = -1;    // -1: no registered customer
    QString clienteCpf;
    QString clienteNome;
    QList<JournalPayment> pagamentos;
    QList<JournalLine> linhas;
};

// The sale on screen, as the PDV has just made it.
JournalSale JournalSaleOf(const Context &t, const SaleSnapshot &sale);

// PendenteRealizada / PendenteNaoRealizada: a supervisor's decision on a sale
// the PDV never answered (comando 99, cupom the order number, valor its total,
// razao the sale command's id). A sale decided made is also in `vendas`.
enum class JournalEventKind { Cancelamento, Sangria, Suprimento, PendenteRealizada, PendenteNaoRealizada };

struct JournalEvent {
    QDateTime quando;
    JournalEventKind tipo = JournalEventKind::Cancelamento;
    int comando = 0;     // 4, 9, 10 or 11
    QString cupom;       // the receipt cancelled: "ULTIMO" or the number typed
    std::optional<Money> valor;  // none when not known (a receipt cancelled by number)
    QString razao;
    // The amount was taken when the command went (the last receipt's, then
    // the newest sale's total): recording never looks it up again.
    bool amountTaken = false;
};

// A till event from a command the PDV answered "OK" (4, 11, 9, 10 with its
// text). False for any other command.
bool eventOfCommand(int kind, const QString &textLine, const QDateTime &when, JournalEvent *out);


class Journal {
public:
    using Report = std::function<void(const QString &)>;

    // log receives every error; notify the first one only (shown to the operator).
    Journal(QString path, Report log, Report notify);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    static QString defaultFile(const QString &dataDir) { return dataDir + QStringLiteral("Diario.db"); }
    // 3: the outbox (saida), numbered per terminal, for the central server.
    static constexpr int SchemaVersion = 3;

    // Opens (or creates) the database. A file that is not a database, or a
    // damaged one, is renamed aside and a new one started. False when the
    // journal cannot be used; the reason was reported.
    bool open(const QDateTime &agora = QDateTime::currentDateTime());
    bool isOpen() const { return m_open; }
    void close();

    // One transaction per sale. Never throws; false when the sale could not
    // be recorded (reported).
    bool recordSale(const JournalSale &sale);
    // Several sales in one transaction (bulk loads).
    bool recordSales(const QList<JournalSale> &sales);
    bool recordEvent(const JournalEvent &event);
    // The total of the newest sale recorded: the last receipt of the till,
    // what cancelling the last receipt takes back. None when there is none.
    std::optional<Money> lastSaleTotal();
    // Takes a recorded sale out again (the PDV did not make it after all):
    // the sale with this moment, number and total, with its lines and
    // payments, in one transaction. False when it could not be removed.
    // The outbox keeps the sale and gets a "venda_retirada" event naming it.
    bool removeSale(const JournalSale &venda);
    // A change of the menu: the file as it was saved.
    bool recordMenuChange(const QDateTime &when, const QString &file, const QByteArray &content);
    // Called after each transaction that put an event in the outbox (the
    // uploader is told there is something to send). Runs on the recording
    // thread; it must not block.
    void setRecordedHook(std::function<void()> hook) { m_recorded = std::move(hook); }

    DaySummary summary(const QDate &day);
    // The day the journal began.
    QDate firstDay() const { return m_firstDay; }
    int schemaVersion();

    QString path() const { return m_path; }
    QString lastError() const { return m_lastError; }
    // The last failure as told to the operator: a Portuguese sentence
    // ("O arquivo Diario.db não pôde ser usado: o disco está cheio.").
    QString lastReason() const { return m_lastReason; }
    // The name the last damaged file was renamed to, or empty.
    QString renamedTo() const { return m_renamedTo; }

private:
    // Each returns the error, empty on success.
    QString openOnce(const QDateTime &now, bool *damaged);
    QString migrate(const QDateTime &now, bool *damaged);
    void renameDamaged(const QDateTime &now);
    // Reading the version first, read-only: the error of a journal of a
    // newer program (or a damaged one), empty otherwise.
    QString checkVersion(bool *damaged);
    QString newerVersion(int version);
    // frase: the operator's sentence (shown once); texto: the details, logged.
    void report(const QString &sentence, const QString &textLine);
    bool writeSales(const QList<JournalSale> &sales, bool *damaged);
    // The outbox. Every function that records an event calls enqueue inside
    // its transaction, with the event's kind, moment and data, and recorded()
    // after the commit. False on failure, the error in q.lastError().
    bool enqueue(QSqlQuery &q, const QString &tipo, const QDateTime &quando, const QJsonObject &dados,
                 QString *uid = nullptr);
    void recorded();
    bool backfillOutbox(QSqlQuery &q);

    QString m_path;
    QString m_connection;
    Report m_log, m_notify;
    bool m_open = false;
    bool m_notified = false;
    QDate m_firstDay;
    QString m_lastError;
    QString m_lastReason;
    QString m_reason;  // why the last step failed, in the operator's words
    QString m_renamedTo;
    std::function<void()> m_recorded;
};

// A journal put back from a backup becomes a journal of its own: a new id
// (meta 'diario'; the one it had is kept as 'diario_anterior'). Its events
// keep their numbers and ids, and what the central server confirmed stays
// confirmed: an event the server already holds is a no-op when sent again
// (the server knows events by their id), the others go under the new id,
// as do the events recorded from then on, whose numbers the server never
// gave to this id. For a file no program has open. Returns the error,
// empty on success; a journal without an id (an older schema) is left as it
// is: it gets a new one when opened.
QString renewJournalIdentity(const QString &file);


}  // namespace quorbit
