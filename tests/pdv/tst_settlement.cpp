// What every answer text means for a sale and for a cash operation, in
// every phase: in time, late (the wait given up), read at start-up, and the
// supervisor's decision.
#include "core/records.h"
#include "pdv/settlement.h"

#include <QTest>

using namespace quorbit;

Q_DECLARE_METATYPE(quorbit::AnswerPhase)
Q_DECLARE_METATYPE(quorbit::Outcome)

class TstSettlement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void table_data();
    void table();
};

void TstSettlement::table_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<AnswerPhase>("phase");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("tell");
    QTest::addColumn<bool>("keepRecord");

    using P = AnswerPhase;
    using O = Outcome;
    struct Row {
        const char *name;
        int kind;
        P phase;
        const char *answer;
        O outcome;
        bool tell, keep;
    };
    const Row rows[] = {
        // The sale.
        {"sale in time OK", 99, P::InTime, "OK", O::Made, false, false},
        {"sale in time REALIZADA", 99, P::InTime, "REALIZADA", O::Made, false, false},
        {"sale in time ERRO", 99, P::InTime, "ERRO", O::Refused, true, false},
        {"sale in time CANCELA", 99, P::InTime, "CANCELA", O::Cancelled, false, false},
        {"sale in time other word", 99, P::InTime, "PROCESSANDO", O::NoOutcome, false, true},
        {"sale in time empty", 99, P::InTime, "", O::NoOutcome, false, true},
        {"sale in time lower-case ok", 99, P::InTime, "ok", O::NoOutcome, false, true},
        {"sale late OK", 99, P::Late, "OK", O::Made, true, false},
        {"sale late REALIZADA", 99, P::Late, "REALIZADA", O::Made, true, false},
        {"sale late ERRO", 99, P::Late, "ERRO", O::Refused, true, false},
        {"sale late CANCELA", 99, P::Late, "CANCELA", O::Cancelled, false, false},
        {"sale late other word", 99, P::Late, "PROCESSANDO", O::NoOutcome, true, true},
        {"sale late empty", 99, P::Late, "", O::NoOutcome, true, true},
        {"sale at start-up OK", 99, P::AtStartup, "OK", O::Made, false, false},
        {"sale at start-up REALIZADA", 99, P::AtStartup, "REALIZADA", O::Made, false, false},
        {"sale at start-up ERRO", 99, P::AtStartup, "ERRO", O::Refused, true, false},
        {"sale at start-up CANCELA", 99, P::AtStartup, "CANCELA", O::Cancelled, false, false},
        {"sale at start-up other word", 99, P::AtStartup, "PROCESSANDO", O::NoOutcome, true, true},
        {"sale, supervisor: made", 99, P::Supervisor, "OK", O::Made, false, false},
        {"sale, supervisor: not made", 99, P::Supervisor, "", O::NotMade, false, false},
        // A cash operation (withdrawal, supply, receipt cancellations).
        {"withdrawal in time OK", 9, P::InTime, "OK", O::Made, false, false},
        {"withdrawal in time ERRO", 9, P::InTime, "ERRO", O::Refused, true, false},
        {"withdrawal in time other word", 9, P::InTime, "PROCESSANDO", O::Refused, true, false},
        {"supply in time REALIZADA", 10, P::InTime, "REALIZADA", O::Refused, true, false},
        {"last receipt late OK", 4, P::Late, "OK", O::Made, true, false},
        {"last receipt late ERRO", 4, P::Late, "ERRO", O::Refused, true, false},
        {"receipt late other word", 11, P::Late, "CANCELA", O::NotMade, false, false},
        {"supply at start-up OK", 10, P::AtStartup, "OK", O::Made, true, false},
        {"receipt at start-up ERRO", 11, P::AtStartup, "ERRO", O::Refused, true, false},
        {"withdrawal at start-up other word", 9, P::AtStartup, "", O::NotMade, false, false},
        {"withdrawal, supervisor: made", 9, P::Supervisor, "OK", O::Made, false, false},
        {"last receipt, supervisor: not made", 4, P::Supervisor, "", O::NotMade, false, false},
        // Any other command: done on "OK" only; the command table speaks.
        {"status in time OK", 1, P::InTime, "OK", O::Made, false, false},
        {"status late ERRO", 1, P::Late, "ERRO", O::NotMade, false, false},
        {"reprint in time REALIZADA", 12, P::InTime, "REALIZADA", O::NotMade, false, false},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.kind << r.phase << QString::fromLatin1(r.answer) << r.outcome << r.tell << r.keep;
}

void TstSettlement::table()
{
    QFETCH(int, kind);
    QFETCH(AnswerPhase, phase);
    QFETCH(QString, answer);
    QFETCH(Outcome, outcome);
    QFETCH(bool, tell);
    QFETCH(bool, keepRecord);
    const Settlement s = settle(kind, phase, answer);
    QCOMPARE(int(s.outcome), int(outcome));
    QCOMPARE(s.tell, tell);
    QCOMPARE(s.keepRecord, keepRecord);
}

QTEST_GUILESS_MAIN(TstSettlement)
#include "tst_settlement.moc"
