// What every answer text means for a sale and for a cash operation, in
// every phase: in time, late (the wait given up), read at start-up, and the
// supervisor's decision.
#include "core/records.h"
#include "pdv/settlement.h"

#include <QTest>

using namespace quorbit;

// Both types travel through QTest columns as QVariant values, which need them known to the
// meta-type system. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(quorbit::AnswerPhase)
Q_DECLARE_METATYPE(quorbit::Outcome)

class TstSettlement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
};

// Each row is one call of settle and the result expected of it. QTest runs this function once, and
// then table() once for each row.
void TstSettlement::table_data()
{
    // The columns are filled by position: the newRow call below has to stream its values in this
    // order and with these exact types.
    QTest::addColumn<int>("kind");
    QTest::addColumn<AnswerPhase>("phase");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("tell");
    QTest::addColumn<bool>("keepRecord");
    QTest::addColumn<QString>("reason");

    using P = AnswerPhase;
    using O = Outcome;
    struct Row {
        const char *name;
        // The command number. It decides which words count: REALIZADA makes a sale (99) just as OK
        // does, but with it a supply (10) in time is Refused and a reprint (12) is NotMade.
        int kind;
        // For the cash operations and the receipt cancellations (9, 10, 4, 11) an unexpected word
        // is read differently by phase. In time, anything but OK is Refused, as PROCESSANDO is for
        // 9. Late or at start-up only ERRO is Refused, and a word such as TALVEZ for 10 gives
        // NotMade.
        P phase;
        // A type that differs from the command's number makes the answer Unread whatever its text
        // says: kind 99 with type 2 and OK is not a sale made. The supervisor's phase is the
        // exception, where type -2 with OK still gives Made.
        const char *tipo;  // nullptr: the command's own type
        // Matched with its case: for a sale in time, ok gives NoOutcome where OK gives Made. Keep
        // it to ASCII, as it is read with fromLatin1.
        const char *answer;
        const char *message;
        // Cancelled and NoOutcome occur for a sale alone. CANCELA gives NotMade for a late
        // withdrawal, and Refused for the last receipt in time.
        O outcome;
        // keep is true for exactly Unread and NoOutcome, the two results that leave the question
        // open. tell is true in each Refused row and false in each Unread one. For Made it depends
        // on phase and kind: a sale's OK is told when late, but not in time or at start-up, while
        // a supply's OK at start-up is told.
        bool tell, keep;
        // The message of a refusal, and empty for every other outcome: the 41 that comes with a
        // sale's OK does not appear here, nor does the x of a late status ERRO, which is NotMade.
        const char *reason;
    };
    const char *const rejeicao = "Rejeição 539: duplicidade";
    const Row rows[] = {
        // The sale, in time.
        {"sale in time OK", 99, P::InTime, nullptr, "OK", "41", O::Made, false, false, ""},
        {"sale in time REALIZADA", 99, P::InTime, nullptr, "REALIZADA", "", O::Made, false, false, ""},
        {"sale in time ERRO with message", 99, P::InTime, nullptr, "ERRO", rejeicao, O::Refused, true, false, rejeicao},
        {"sale in time ERRO without message", 99, P::InTime, nullptr, "ERRO", "", O::Refused, true, false, ""},
        {"sale in time CANCELA", 99, P::InTime, nullptr, "CANCELA", "", O::Cancelled, false, false, ""},
        {"sale in time other word", 99, P::InTime, nullptr, "PROCESSANDO", "x", O::NoOutcome, false, true, ""},
        {"sale in time empty", 99, P::InTime, nullptr, "", "", O::NoOutcome, false, true, ""},
        {"sale in time lower-case ok", 99, P::InTime, nullptr, "ok", "", O::NoOutcome, false, true, ""},
        {"sale in time damaged file", 99, P::InTime, "-1", "", "", O::Unread, false, true, ""},
        {"sale in time no file", 99, P::InTime, "-2", "", "", O::Unread, false, true, ""},
        {"sale in time another command's answer", 99, P::InTime, "2", "OK", "41", O::Unread, false, true, ""},
        {"sale in time tipo not a number", 99, P::InTime, "x99", "OK", "", O::Unread, false, true, ""},
        // The sale, late in the same run.
        {"sale late OK", 99, P::Late, nullptr, "OK", "", O::Made, true, false, ""},
        {"sale late REALIZADA", 99, P::Late, nullptr, "REALIZADA", "", O::Made, true, false, ""},
        {"sale late ERRO with message", 99, P::Late, nullptr, "ERRO", rejeicao, O::Refused, true, false, rejeicao},
        {"sale late ERRO without message", 99, P::Late, nullptr, "ERRO", "", O::Refused, true, false, ""},
        {"sale late CANCELA", 99, P::Late, nullptr, "CANCELA", "", O::Cancelled, false, false, ""},
        {"sale late other word", 99, P::Late, nullptr, "PROCESSANDO", "", O::NoOutcome, true, true, ""},
        {"sale late empty", 99, P::Late, nullptr, "", "", O::NoOutcome, true, true, ""},
        {"sale late damaged file", 99, P::Late, "-1", "", "", O::Unread, false, true, ""},
        // The sale, read at the next start-up.
        {"sale at start-up OK", 99, P::AtStartup, nullptr, "OK", "", O::Made, false, false, ""},
        {"sale at start-up REALIZADA", 99, P::AtStartup, nullptr, "REALIZADA", "", O::Made, false, false, ""},
        {"sale at start-up ERRO with message", 99, P::AtStartup, nullptr, "ERRO", rejeicao, O::Refused, true, false, rejeicao},
        {"sale at start-up ERRO without message", 99, P::AtStartup, nullptr, "ERRO", "", O::Refused, true, false, ""},
        {"sale at start-up CANCELA", 99, P::AtStartup, nullptr, "CANCELA", "", O::Cancelled, false, false, ""},
        {"sale at start-up other word", 99, P::AtStartup, nullptr, "PROCESSANDO", "", O::NoOutcome, true, true, ""},
        {"sale at start-up empty", 99, P::AtStartup, nullptr, "", "", O::NoOutcome, true, true, ""},
        {"sale at start-up damaged file", 99, P::AtStartup, "-1", "", "", O::Unread, false, true, ""},
        // The sale, decided by the supervisor: no file, no type.
        {"sale, supervisor: made", 99, P::Supervisor, "-2", "OK", "", O::Made, false, false, ""},
        {"sale, supervisor: not made", 99, P::Supervisor, "-2", "", "", O::NotMade, false, false, ""},
        // A withdrawal.
        {"withdrawal in time OK", 9, P::InTime, nullptr, "OK", "", O::Made, false, false, ""},
        {"withdrawal in time ERRO with message", 9, P::InTime, nullptr, "ERRO", "Gaveta aberta", O::Refused, true, false,
         "Gaveta aberta"},
        {"withdrawal in time other word", 9, P::InTime, nullptr, "PROCESSANDO", "x", O::Refused, true, false, "x"},
        {"withdrawal in time damaged file", 9, P::InTime, "-1", "", "", O::Unread, false, true, ""},
        {"withdrawal late OK", 9, P::Late, nullptr, "OK", "", O::Made, true, false, ""},
        {"withdrawal late CANCELA", 9, P::Late, nullptr, "CANCELA", "", O::NotMade, false, false, ""},
        {"withdrawal at start-up empty", 9, P::AtStartup, nullptr, "", "", O::NotMade, false, false, ""},
        {"withdrawal at start-up damaged file", 9, P::AtStartup, "-1", "", "", O::Unread, false, true, ""},
        {"withdrawal, supervisor: made", 9, P::Supervisor, "-2", "OK", "", O::Made, false, false, ""},
        // A supply.
        {"supply in time REALIZADA", 10, P::InTime, nullptr, "REALIZADA", "", O::Refused, true, false, ""},
        {"supply in time ERRO without message", 10, P::InTime, nullptr, "ERRO", "", O::Refused, true, false, ""},
        {"supply late ERRO with message", 10, P::Late, nullptr, "ERRO", "Sem caixa", O::Refused, true, false, "Sem caixa"},
        {"supply late unknown word", 10, P::Late, nullptr, "TALVEZ", "", O::NotMade, false, false, ""},
        {"supply at start-up OK", 10, P::AtStartup, nullptr, "OK", "", O::Made, true, false, ""},
        {"supply, supervisor: not made", 10, P::Supervisor, "-2", "", "", O::NotMade, false, false, ""},
        // The last receipt's cancellation.
        {"last receipt in time OK", 4, P::InTime, nullptr, "OK", "", O::Made, false, false, ""},
        {"last receipt in time CANCELA", 4, P::InTime, nullptr, "CANCELA", "", O::Refused, true, false, ""},
        {"last receipt late OK", 4, P::Late, nullptr, "OK", "", O::Made, true, false, ""},
        {"last receipt late ERRO", 4, P::Late, nullptr, "ERRO", "Cupom já cancelado", O::Refused, true, false,
         "Cupom já cancelado"},
        {"last receipt late damaged file", 4, P::Late, "-1", "", "", O::Unread, false, true, ""},
        {"last receipt at start-up REALIZADA", 4, P::AtStartup, nullptr, "REALIZADA", "", O::NotMade, false, false, ""},
        {"last receipt, supervisor: not made", 4, P::Supervisor, "-2", "", "", O::NotMade, false, false, ""},
        // A receipt cancelled by number.
        {"receipt late other word", 11, P::Late, nullptr, "CANCELA", "", O::NotMade, false, false, ""},
        {"receipt at start-up ERRO", 11, P::AtStartup, nullptr, "ERRO", "", O::Refused, true, false, ""},
        // Any other command: done on "OK" only; the command table speaks.
        {"status in time OK", 1, P::InTime, nullptr, "OK", "", O::Made, false, false, ""},
        {"status late ERRO", 1, P::Late, nullptr, "ERRO", "x", O::NotMade, false, false, ""},
        {"reprint in time REALIZADA", 12, P::InTime, nullptr, "REALIZADA", "", O::NotMade, false, false, ""},
        {"order number in time damaged file", 2, P::InTime, "-1", "", "", O::Unread, false, true, ""},
    };
    // A null tipo becomes the command's own number, so kind 99 gets "99" and passes the type
    // check. message and reason go through fromUtf8 because they can hold accented letters, which
    // fromLatin1 would turn into two characters each.
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.kind << r.phase
                              << (r.tipo ? QString::fromLatin1(r.tipo) : QString::number(r.kind))
                              << QString::fromLatin1(r.answer) << QString::fromUtf8(r.message) << r.outcome << r.tell
                              << r.keep << QString::fromUtf8(r.reason);
}

void TstSettlement::table()
{
    QFETCH(int, kind);
    QFETCH(AnswerPhase, phase);
    QFETCH(QString, tipo);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(Outcome, outcome);
    QFETCH(bool, tell);
    QFETCH(bool, keepRecord);
    QFETCH(QString, reason);
    const Settlement s = settle(kind, phase, RespostaPDV{tipo, answer, message});
    // Compared as int so that a failure prints both values. The first mismatch ends the row, so
    // the fields after it are not compared.
    QCOMPARE(int(s.outcome), int(outcome));
    QCOMPARE(s.tell, tell);
    QCOMPARE(s.keepRecord, keepRecord);
    QCOMPARE(s.reason, reason);
}

QTEST_GUILESS_MAIN(TstSettlement)
#include "tst_settlement.moc"
