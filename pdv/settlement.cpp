#include "pdv/settlement.h"
#include "core/records.h"

namespace quorbit {

namespace {

bool isCashOperation(int kind)
{
    return kind == Command::CancelLastReceipt || kind == Command::CancelReceipt || kind == Command::Withdrawal
        || kind == Command::Supply;
}

Settlement saleSettlement(AnswerPhase phase, const QString &resposta)
{
    const bool late = phase == AnswerPhase::Late;
    if (phase == AnswerPhase::Supervisor)
        return {resposta == QLatin1String("OK") ? Outcome::Made : Outcome::NotMade, false, false};
    if (resposta == QLatin1String("OK") || resposta == QLatin1String("REALIZADA"))
        return {Outcome::Made, late, false};
    if (resposta == QLatin1String("ERRO"))
        return {Outcome::Refused, true, false};
    if (resposta == QLatin1String("CANCELA"))
        return {Outcome::Cancelled, false, false};
    // Neither made nor refused, and no other answer is to come. In time the
    // closing asks the PDV's counters; otherwise the supervisor decides.
    return {Outcome::NoOutcome, phase != AnswerPhase::InTime, true};
}

Settlement cashSettlement(AnswerPhase phase, const QString &resposta)
{
    if (phase == AnswerPhase::Supervisor)
        return {resposta == QLatin1String("OK") ? Outcome::Made : Outcome::NotMade, false, false};
    const bool inTime = phase == AnswerPhase::InTime;
    if (resposta == QLatin1String("OK"))
        return {Outcome::Made, !inTime, false};
    if (resposta == QLatin1String("ERRO"))
        return {Outcome::Refused, true, false};
    // In time every other word is a failure with the command table's notice;
    // read late it is dropped.
    return inTime ? Settlement{Outcome::Refused, true, false} : Settlement{Outcome::NotMade, false, false};
}

}  // namespace

Settlement settle(int kind, AnswerPhase phase, const QString &resposta)
{
    if (kind == Command::Sale)
        return saleSettlement(phase, resposta);
    if (isCashOperation(kind))
        return cashSettlement(phase, resposta);
    // Any other command: done on "OK"; what the operator sees is the command
    // table's.
    return {resposta == QLatin1String("OK") ? Outcome::Made : Outcome::NotMade, false, false};
}

}  // namespace quorbit
