#include "pdv/settlement.h"
#include "core/numbers.h"
#include "core/records.h"

namespace quorbit {

namespace {

bool isCashOperation(int kind)
{
    return kind == Command::CancelLastReceipt || kind == Command::CancelReceipt || kind == Command::Withdrawal
        || kind == Command::Supply;
}

Settlement saleSettlement(AnswerPhase phase, const RespostaPDV &a)
{
    const QString &resposta = a.resposta;
    if (resposta == QLatin1String("OK") || resposta == QLatin1String("REALIZADA"))
        return {Outcome::Made, phase == AnswerPhase::Late, false, {}};
    if (resposta == QLatin1String("ERRO"))
        return {Outcome::Refused, true, false, a.mensagem};
    if (resposta == QLatin1String("CANCELA"))
        return {Outcome::Cancelled, false, false, {}};
    // Neither made nor refused, and no other answer is to come. In time the
    // closing asks the PDV's counters; otherwise the supervisor decides.
    return {Outcome::NoOutcome, phase != AnswerPhase::InTime, true, {}};
}

Settlement cashSettlement(AnswerPhase phase, const RespostaPDV &a)
{
    const bool inTime = phase == AnswerPhase::InTime;
    if (a.resposta == QLatin1String("OK"))
        return {Outcome::Made, !inTime, false, {}};
    if (a.resposta == QLatin1String("ERRO"))
        return {Outcome::Refused, true, false, a.mensagem};
    // In time every other word is a failure with the command table's notice;
    // read late it is dropped.
    return inTime ? Settlement{Outcome::Refused, true, false, a.mensagem} : Settlement{Outcome::NotMade, false, false, {}};
}

}  // namespace

Settlement settle(int kind, AnswerPhase phase, const RespostaPDV &answer)
{
    if (phase == AnswerPhase::Supervisor)
        return decideByHand(kind, answer.resposta == QLatin1String("OK"));
    int tipo = -1;
    if (!ParseInteger(answer.tipo.trimmed(), &tipo) || tipo != kind)
        return {Outcome::Unread, false, true, {}};
    if (kind == Command::Sale)
        return saleSettlement(phase, answer);
    if (isCashOperation(kind))
        return cashSettlement(phase, answer);
    // Any other command: done on "OK"; what the operator sees is the command
    // table's.
    return {answer.resposta == QLatin1String("OK") ? Outcome::Made : Outcome::NotMade, false, false, {}};
}

Settlement decideByHand(int, bool made)
{
    return {made ? Outcome::Made : Outcome::NotMade, false, false, {}};
}

}  // namespace quorbit
