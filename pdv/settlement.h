#pragma once
// What a PDV answer means for the sale or cash operation it answers: one
// reading for the answer in time, the late answer (a wait given up), the
// answer found at the next start-up and the supervisor's decision on
// "Vendas pendentes". Each of those paths asks here and then does what the
// outcome says; none reads the answer words itself.

#include <QString>

namespace quorbit {

// What one reading of an answer file gave.
struct RespostaPDV {
    QString tipo = QStringLiteral("-2");  // "-2" no file, "-1" unreadable
    QString resposta;
    QString mensagem;
};

// When the outcome is decided.
enum class AnswerPhase {
    InTime,     // the command is still waited for
    Late,       // its wait was given up earlier in this run
    AtStartup,  // found in the commands folder when the terminal starts again
    Supervisor  // no answer came: decided by hand ("OK" stands for "Realizada")
};

enum class Outcome {
    Made,       // the PDV did it: into the history or the journal, once
    Refused,    // "ERRO": not done, the PDV's reason is told (a sale in time may be sent again)
    Cancelled,  // "CANCELA": the sale given up at the PDV
    NoOutcome,  // a sale's answer that says neither: it stays pending
    NotMade,    // not done, nothing to tell (the supervisor's "Não realizada", a late answer of another word)
    Unread      // no answer of this command yet (no file, a damaged one, another command's type): read again later
};

struct Settlement {
    Outcome outcome = Outcome::NoOutcome;
    bool tell = false;        // the operator sees a notice of it
    bool keepRecord = false;  // the write-ahead record stays: the outcome is still open
    QString reason;           // the PDV's message, for a refusal the operator is told of

    bool operator==(const Settlement &) const = default;
};

// The outcome of `answer` to a command of type `kind` (99 the sale; 4, 9,
// 10, 11 the cash operations; any other command) read in `phase`. An answer
// whose tipo is not `kind` answers nothing yet; the supervisor's decision
// carries no tipo. Answer words are compared exactly, with case.
Settlement settle(int kind, AnswerPhase phase, const RespostaPDV &answer);

// The supervisor's decision on a command the PDV never answered.
Settlement decideByHand(int kind, bool made);

}  // namespace quorbit
