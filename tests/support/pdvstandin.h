#pragma once
// The PDV of the tests, in the test's own process: it sees each command the
// terminal sends and writes its answer file ("RESPOSTA" + id + ".xml") as its
// rules say: "OK", "ERRO" or any other answer with a message, at once, some
// milliseconds later, or never (the test may then answer by hand).
//
// It looks for new commands every few milliseconds and whenever the commands
// folder changes, in whatever event loop runs: the scripted operator's
// waiting dialog, QTRY_VERIFY, QTest::qWait.

#include "core/records.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "terminal/terminal.h"

namespace quorbit {

// One command as the PDV sees it.
struct PdvCommand {
    int id = 0;
    int tipo = 0;
    QString texto;
};

// What the stand-in answers to one command.
struct PdvReply {
    QString resposta = QStringLiteral("OK");
    QString mensagem;
    int afterMs = 0;      // answered this long after the command is seen
    bool never = false;   // seen, never answered by the rules
    QString tipo = {};    // the answer's tipo when it is not the command's own

    static PdvReply ok(const QString &mensagem = {}) { return {QStringLiteral("OK"), mensagem}; }
    static PdvReply erro(const QString &mensagem) { return {QStringLiteral("ERRO"), mensagem}; }
    static PdvReply with(const QString &resposta, const QString &mensagem = {}) { return {resposta, mensagem}; }
    static PdvReply silent()
    {
        PdvReply r;
        r.never = true;
        return r;
    }
    PdvReply later(int ms) const
    {
        PdvReply r = *this;
        r.afterMs = ms;
        return r;
    }
    PdvReply asTipo(const QString &t) const
    {
        PdvReply r = *this;
        r.tipo = t;
        return r;
    }
};

class PdvStandIn : public QObject {
public:
    explicit PdvStandIn(Terminal &t);
    // The terminal after a restart over the same folder; commands already
    // seen stay seen.
    void setTerminal(Terminal &t);

    // The rules, looked up in this order for each new command:
    //  1. the replies queued for its type and text, then for its type, each taken once;
    //  2. the standing reply of its type (on());
    //  3. `rule`;
    //  4. "OK"; for 2 and 3 with the terminal's order number and drinks count
    //     (the PDV's counters agree with the terminal's).
    void queue(int tipo, const PdvReply &r) { m_queued[key(tipo, nullptr)].append(r); }
    void queue(int tipo, const QString &texto, const PdvReply &r) { m_queued[key(tipo, &texto)].append(r); }
    void on(int tipo, const PdvReply &r) { m_standing.insert(tipo, r); }
    std::function<PdvReply(const PdvCommand &)> rule;
    // Answers nothing by the rules from now on (explicit answers still go).
    void silence() { rule = [](const PdvCommand &) { return PdvReply::silent(); }; }
    // Called as each new command is seen, before its answer.
    std::function<void(const PdvCommand &)> onCommand;

    // Answers a command now, whatever the rules say. The tipo is the
    // command's (looked up among the pending, given-up and seen commands)
    // unless the reply names one.
    void answer(int id, const PdvReply &r = {});
    void answer(int id, int tipo, const PdvReply &r = {});

    // Every command seen, in order, and the same as "tipo texto" lines.
    QList<PdvCommand> received;
    QStringList log() const;
    // The command files in the commands folder (as the PDV would read them),
    // oldest first.
    QList<PdvCommand> commandFiles() const { return readCommandFiles(m_dir); }
    static QList<PdvCommand> readCommandFiles(const QString &commandsDir);

    // Looks for new commands now.
    void poll();

    // The bytes of an answer file.
    static QByteArray answerXml(const QString &tipo, const QString &resposta, const QString &mensagem);

private:
    static QString key(int tipo, const QString *texto);
    PdvReply replyFor(const PdvCommand &c);
    void write(int id, const QString &tipo, const PdvReply &r);

    QPointer<Terminal> m_t;  // null while the terminal is stopped
    QString m_dir;
    QTimer m_timer;
    QFileSystemWatcher m_watcher;
    QSet<int> m_seen;
    QHash<QString, QList<PdvReply>> m_queued;
    QHash<int, PdvReply> m_standing;
};

}  // namespace quorbit
