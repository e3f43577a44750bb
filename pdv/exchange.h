#pragma once
// The command exchange with the PDV: command files, answer files, the pending
// list, the poller and the waiting dialog.
//
// A command is written as "COMANDO" + id + ".xml" into the commands folder;
// the PDV answers with "RESPOSTA" + id + ".xml". Only the oldest pending
// command (the head) is looked for. The poller tmrResposta ticks every 500 ms
// while something is pending; a watcher on the commands folder wakes it at
// once when an answer file appears.

#include "core/records.h"
#include "pdv/cashrecords.h"
#include "pdv/salerecords.h"
#include "pdv/settlement.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

namespace quorbit {

class Context;
class History;
class Journal;
class WaitForm;

class Exchange : public QObject {
    Q_OBJECT
public:
    Exchange(Context &context, History &history, Journal &journal);
    ~Exchange() override;

    // Sends a command; returns when its waiting dialog closes (at once for
    // types 8 and 13 and when a waiting dialog is already open).
    void EnviarComando(int kind, const QString &messageText);
    // Closes the waiting dialog if one is open and nothing is pending.
    void fecharMensagemEspera();
    // Removes the head command, deletes its answer file and closes the waiting
    // dialog if nothing else is pending.
    void consumeHead();

    const QList<TComandoQuorbit> &ListaComandos() const { return m_commands; }

    // Commands no longer waited for (given up after a time-out, or sales
    // still pending from an earlier run): their answers are still read when
    // they come, at every tick, and the answer of a sale is settled against
    // its record (Checkout::handleLateSaleAnswer); others are logged and
    // removed.
    const QList<TComandoQuorbit> &givenUp() const { return m_abandoned; }
    void watch(const TComandoQuorbit &c);
    // Stops watching a command (its outcome was decided by hand).
    void forget(int id);
    // Reads at once the answers of watched commands already in the folder.
    void readLateAnswers() { checkGivenUp(); }
    Journal &journal() { return m_journal; }
    // The write-ahead records of the sale commands.
    SaleRecords &saleRecords() { return m_records; }
    // The write-ahead records of the cash operations (4, 9, 10, 11).
    CashRecords &cashRecords() { return m_cash; }

    // The answer of a command other than a sale. A withdrawal, supply or
    // receipt cancellation the PDV carried out goes into the journal as its
    // record describes it, and its record goes; a late answer is told to the
    // operator (a refusal with the PDV's reason). Other commands' late
    // answers are logged and dropped.
    void settleCashAnswer(const TComandoQuorbit &c, const RespostaPDV &answer, AnswerPhase moment);
    // How many answers of commands 2 and 3 gave the terminal the PDV's
    // counters so far: a closing compares them to know both were read.
    struct CounterReads {
        int orderNumber = 0;
        int drinkCount = 0;
    };
    CounterReads counterReads() const { return m_counterReads; }
    // Id of the last sale command sent, 0 before the first.
    int lastSaleId() const { return m_lastSale; }
    // The answer of a sale command read while its sender waited for it: the
    // poller only reads and consumes it, and the sender settles it once the
    // wait has ended. None when the wait ended without it (given up).
    std::optional<RespostaPDV> takeSaleAnswer(int id)
    {
        if (!m_saleAnswers.contains(id))
            return std::nullopt;
        return m_saleAnswers.take(id);
    }

    // One tick of the poller.
    void tmrRespostaTimer();
    // The waiting dialog's time-out.
    void tTimeOutTimer();

    int iPassoAtual() const { return m_step; }
    // Type of the last command whose answer was consumed; 0 at start.
    int UltimoProcesso() const { return m_lastProcessed; }
    // The open waiting dialog, or null.
    WaitForm *waitForm() const { return m_dialog; }

    // The watcher on the commands folder (on by default). Off, the poller
    // alone finds answers.
    void setWatcherEnabled(bool on);
    bool watcherEnabled() const { return m_watcherEnabled; }

    // File names in the commands folder.
    QString commandFile(int id) const;
    QString answerFile(int id) const;

    // The bytes of a command file.
    static QByteArray CommandXml(int kind, const QString &textLine);
    // Reads an answer file: tipo "-1" when it cannot be read or parsed, or
    // lacks one of tipo, resposta, mensagem under its root element.
    static RespostaPDV readAnswer(const QString &path);
    // The same reading over the bytes of an answer file.
    static RespostaPDV readAnswerBytes(const QByteArray &bytes);

    // An unreadable answer file modified this recently is taken as still
    // being written, and the poller waits for it.
    static constexpr int BusyWindowMs = 1000;

    QTimer tmrResposta;

Q_SIGNALS:
    // The answer of a sale command whose sender did not wait for it (sent
    // while another wait was open), settled by checkout as it is read.
    void saleAnswered(int id, const RespostaPDV &answer);
    // The answer of a sale command the operator gave up, read later.
    void lateSaleAnswered(int id, const RespostaPDV &answer);
    // A cash operation given up was settled by its late answer.
    void lateCashAnswered(int id);
    // The PDV's service status for the status labels ("SEFAZ ONLINE",
    // "SEFAZ OFFLINE", or empty in offline mode): the answer to command 1.
    void statusReported(const QString &text);
    // The PDV's order number and drink count (commands 2 and 3), when the
    // terminal takes them from the PDV.
    void orderNumberReported(int number);
    void drinkCountReported(int count);

private:
    int newId() const;
    void dispatch(const TComandoQuorbit &head, const QString &answerText, const QString &messageText);
    void failureNotice(const QString &prefixo, const QString &messageText);
    bool fileBusy(const QString &path) const;
    void removeCommand(int id);
    void onDirectoryChanged();
    void onKeepWaiting();
    void onGiveUp();
    void armTimeOut();
    void closeDialog();
    void ensureWatching();
    void checkGivenUp();
    void rearm();

    Context &m_context;
    Journal &m_journal;
    QList<TComandoQuorbit> m_commands;
    int m_lastProcessed = 0;
    WaitForm *m_dialog = nullptr;
    int m_step = 0;
    QFileSystemWatcher m_watcher;
    bool m_watcherEnabled = true;
    bool m_wakePending = false;
    QList<TComandoQuorbit> m_abandoned;
    SaleRecords m_records;
    CashRecords m_cash;
    int m_lastSale = 0;
    QSet<int> m_awaitedSales;                 // sale commands whose sender waits in EnviarComando
    QHash<int, RespostaPDV> m_saleAnswers;    // their answers, until the sender takes them
    CounterReads m_counterReads;
};

}  // namespace quorbit
