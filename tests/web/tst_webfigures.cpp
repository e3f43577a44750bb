// The owner's figures come from the server's daily tables, which a trigger
// fills as events arrive: for a terminal and a day they are its journal's
// "Resumo do Dia" to the cent, figure by figure; for a shop, all shops or a
// range they are what a scan of the events gives. A sale taken out counts
// nowhere, whether its removal came with it or later. Also: the accounts,
// the brake on failed logins and the sessions.
#include "central/daily.h"
#include "central/hub.h"
#include "central/summary.h"
#include "tests/support/pgserver.h"
#include "tests/support/terminalfixture.h"
#include "tests/web/webfixture.h"
#include "web/accounts.h"
#include "web/figures.h"
#include "web/guard.h"

#include <QTemporaryDir>
#include <QUuid>

using namespace quorbit;

namespace {

const QString kCentro = QStringLiteral("Centro");
const QString kNorte = QStringLiteral("Norte");

// Every figure of a summary, in the CSV the terminal exports.
QString Csv(DaySummary s)
{
    // The summary comes in by value, so clearing this flag leaves the caller's own untouched. Two
    // summaries that differ only in the flag then compare equal.
    s.beforeJournal = false;
    return QString::fromUtf8(summaryCsv(s));
}

// The "Total" line of a range's CSV.
QString TotalLine(const QList<DaySummary> &days)
{
    const QStringList lines = QString::fromUtf8(hub::rangeCsv(days, QString())).split(QStringLiteral("\r\n"));
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("Total;")))
            return l;
    return QString();
}

}  // namespace

class TstWebFigures : public QObject {
    Q_OBJECT
    PgServer pg;
    QString conexao;
    // Members are destroyed in reverse order of declaration: the journals close before dir deletes
    // their files, and balcao with its uploader goes before the server it sends to.
    std::unique_ptr<TerminalFixture> balcao;
    QTemporaryDir dir;
    std::unique_ptr<Journal> caixa2, norte;

    // The terminal's name alone picks the journal, as the three names differ. Any name other than
    // balcao and caixa-2 gives norte, which is sent as caixa-1. The caller does not own the
    // pointer.
    Journal *journalOf(const QString &terminal)
    {
        if (terminal == QLatin1String("balcao"))
            return &balcao->t->journal();
        return terminal == QLatin1String("caixa-2") ? caixa2.get() : norte.get();
    }

private Q_SLOTS:
    void initTestCase();
    void terminalDayIsItsJournal_data();
    void terminalDayIsItsJournal();
    void shopsAndRangesAreTheEvents_data();
    void shopsAndRangesAreTheEvents();
    void rebuildGivesTheSameFigures();
    void accounts();
    void failedLoginsSlowed();
    void sessionsExpire();
    // Qt Test runs the slots in the order they are declared. These rows add terminals to the
    // shared database, so they must stay after rebuildGivesTheSameFigures, whose snapshot counts
    // exactly three.
    void restoredJournalMissesNothing_data();
    void restoredJournalMissesNothing();
};

// Fills the one server that the later slots share, and keeps each terminal's journal to compare
// with. When a check fails here Qt Test runs none of the other slots, so they never work on half
// the data.
void TstWebFigures::initTestCase()
{
    QVERIFY(web::initCrypto());
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    conexao = pg.connectionString();
    {
        TestConnection c(conexao);
        QString error;
        QVERIFY2(hub::init(c.db(), &error), qPrintable(error));
    }
    // A terminal selling through the sale answers, sending as it sells.
    balcao = std::make_unique<TerminalFixture>(
        TerminalSetup{{QStringLiteral("modoTeste=1"), QStringLiteral("hubConexao=") + conexao, QStringLiteral("loja=") + kCentro,
                       QStringLiteral("terminal=balcao")},
                      {}},
        TerminalFixture::Started);
    QVERIFY(balcao->started);
    RecordFixtureDay(*balcao->t);

    // A second counter of the shop: a sale taken out before sending, and
    // another after the server had it (its removal arrives on its own).
    caixa2 = std::make_unique<Journal>(dir.filePath(QStringLiteral("caixa2.db")), nullptr, nullptr);
    // Forty sales with seeds 100 to 139, ten minutes apart from 08:00: sale i has seed 100 + i and
    // comes i * 600 seconds after eight. The removals below name a sale by building it again from
    // that pair.
    RecordSampleDay(*caixa2, FixtureDay(), 40, 100);
    RecordSampleDay(*caixa2, FixtureDay().addDays(1), 25, 200);
    // Seed 105 is i = 5, so 3000 seconds after eight, 08:50. Seed and time must both fit what
    // RecordSampleDay wrote, or the journal would be asked for a sale it never had.
    QVERIFY(caixa2->removeSale(SampleJournalSale(105, QDateTime(FixtureDay(), QTime(8, 0)).addSecs(5 * 600))));
    QVERIFY(SendJournal(conexao, caixa2->path(), kCentro, QStringLiteral("caixa-2")));
    // Seed 110 is at 09:40, and seed 201 below at 08:10 of the next day. SendJournal returned only
    // once the server had confirmed the whole outbox, so the server already holds both sales when
    // they are removed.
    QVERIFY(caixa2->removeSale(SampleJournalSale(110, QDateTime(FixtureDay(), QTime(8, 0)).addSecs(10 * 600))));
    QVERIFY(caixa2->removeSale(SampleJournalSale(201, QDateTime(FixtureDay().addDays(1), QTime(8, 0)).addSecs(600))));
    QVERIFY(SendJournal(conexao, caixa2->path(), kCentro, QStringLiteral("caixa-2")));

    norte = std::make_unique<Journal>(dir.filePath(QStringLiteral("norte.db")), nullptr, nullptr);
    // Norte sells on the day before the fixture day and on the day itself, but not on the day
    // after. The row "dia sem vendas" depends on that empty day.
    RecordSampleDay(*norte, FixtureDay().addDays(-1), 30, 300);
    RecordSampleDay(*norte, FixtureDay(), 30, 400);
    QVERIFY(SendJournal(conexao, norte->path(), kNorte, QStringLiteral("caixa-1")));

    const QString path = balcao->t->journal().path();
    // This terminal sends in the background. The tests may start only when nothing waits and the
    // last number confirmed is the highest in its journal file; before that they would compare a
    // day partly sent.
    QVERIFY(QTest::qWaitFor([&] { return balcao->t->uploader()->state().waiting == 0; }, 30000));
    TestConnection l(path, QStringLiteral("QSQLITE"));
    QTRY_COMPARE_WITH_TIMEOUT(balcao->t->uploader()->state().confirmed,
                              l.value(QStringLiteral("SELECT MAX(seq) FROM saida")), 30000);
}

void TstWebFigures::terminalDayIsItsJournal_data()
{
    QTest::addColumn<QString>("loja");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<int>("day");
    QTest::newRow("dia fixo, todas as formas") << kCentro << "balcao" << 0;
    QTest::newRow("venda depois da meia-noite") << kCentro << "balcao" << 1;
    QTest::newRow("venda retirada antes e depois do envio") << kCentro << "caixa-2" << 0;
    QTest::newRow("retirada no dia seguinte") << kCentro << "caixa-2" << 1;
    QTest::newRow("outra loja") << kNorte << "caixa-1" << -1;
    QTest::newRow("dia sem vendas") << kNorte << "caixa-1" << 1;
}

void TstWebFigures::terminalDayIsItsJournal()
{
    QFETCH(QString, loja);
    QFETCH(QString, terminal);
    QFETCH(int, day);
    const QDate d = FixtureDay().addDays(day);
    TestConnection c(conexao);
    web::Figures f;
    QString error;
    QVERIFY2(web::readFigures(c.db(), {loja, terminal}, d, d, &f, &error), qPrintable(error));
    // The journal adds up the day from its own file, without the server, so it is an independent
    // measure of the tables.
    const DaySummary local = journalOf(terminal)->summary(d);
    QCOMPARE(Csv(f.total), Csv(local));
    // One entry even for the day without sales.
    QCOMPARE(f.dias.size(), 1);
    QCOMPARE(f.dias.first().liquido, local.net);
}

void TstWebFigures::shopsAndRangesAreTheEvents_data()
{
    QTest::addColumn<QString>("loja");
    QTest::addColumn<int>("days");
    QTest::newRow("todas, um dia") << QString() << 1;
    QTest::newRow("uma loja, um dia") << kCentro << 1;
    QTest::newRow("todas, três dias") << QString() << 3;
    QTest::newRow("uma loja, sete dias") << kNorte << 7;
}

void TstWebFigures::shopsAndRangesAreTheEvents()
{
    QFETCH(QString, loja);
    QFETCH(int, days);
    // Both ends count. With days = 1, from equals until, the day after the fixture day; with days
    // = 3 the range runs from the day before the fixture day to the day after it.
    const QDate until = FixtureDay().addDays(1), from = until.addDays(1 - days);
    TestConnection c(conexao);
    QString error;
    web::Figures f;
    QVERIFY2(web::readFigures(c.db(), {loja, QString()}, from, until, &f, &error), qPrintable(error));
    QList<DaySummary> scanned;
    QVERIFY2(hub::rangeSummary(c.db(), {loja, QString()}, from, until, &scanned, &error), qPrintable(error));
    // Without a sale in the range, the comparisons below could agree on nothing but zeros.
    QVERIFY(hub::totalOf(scanned).sales > 0);
    QCOMPARE(TotalLine({f.total}), TotalLine(scanned));
    if (days == 1)
        QCOMPARE(Csv(f.total), Csv(scanned.first()));
    // Days without sales have their entry too: Norte sold on two of its seven days and still needs
    // seven, in the order of the scan.
    QCOMPARE(f.dias.size(), days);
    for (int i = 0; i < days; ++i) {
        QCOMPARE(f.dias.at(i).dia, scanned.at(i).day);
        QCOMPARE(f.dias.at(i).liquido, scanned.at(i).net);
    }
    // By method and by hour, added over the days.
    QMap<QString, Money> methods;
    QList<Money> hours(24, Money());
    for (const DaySummary &s : scanned) {
        for (const auto &m : s.methods)
            methods[m.name] += m.amount;
        for (const auto &h : s.hours)
            hours[h.hour] += h.amount;
    }
    QMap<QString, Money> read;
    for (const auto &m : f.total.methods)
        read[m.name] = m.amount;
    // Comparing whole maps also catches a method that only one side lists.
    QCOMPARE(read, methods);
    for (const auto &h : f.total.hours)
        QCOMPARE(h.amount, hours.at(h.hour));
}

void TstWebFigures::rebuildGivesTheSameFigures()
{
    TestConnection c(conexao);
    QString error;
    // Two summaries as CSV, then one line for each terminal's health. A failed read gives a list
    // with just the error, which the size check below turns into a failure.
    auto snapshot = [&] {
        QStringList out;
        for (const hub::Scope &s : {hub::Scope{}, hub::Scope{kCentro, QStringLiteral("caixa-2")}}) {
            web::Figures f;
            if (!web::readFigures(c.db(), s, FixtureDay().addDays(-1), FixtureDay().addDays(1), &f, &error))
                return QStringList{error};
            out << Csv(f.total);
        }
        QList<web::CounterHealth> health;
        if (!web::readHealth(c.db(), {}, &health, &error))
            return QStringList{error};
        for (const web::CounterHealth &h : health)
            out << QStringLiteral("%1/%2 %3 %4 %5").arg(h.loja, h.terminal).arg(h.eventos).arg(h.faltando).arg(h.quarentena);
        return out;
    };
    const QStringList before = snapshot();
    // Two scopes plus three terminals: balcao and caixa-2 of Centro, and caixa-1 of Norte.
    QCOMPARE(before.size(), 5);
    // Spoils the stored figures first. If the snapshot did not change with them, a rebuild that
    // did nothing would pass as well.
    QVERIFY(c.exec(QStringLiteral("UPDATE web_dia SET liquido = liquido + 1")));
    QVERIFY(snapshot() != before);
    QVERIFY2(hub::rebuildDaily(c.db(), &error), qPrintable(error));
    QCOMPARE(snapshot(), before);
}

void TstWebFigures::accounts()
{
    TestConnection c(conexao);
    QString error;
    // The same password is accepted below, so only the capital letter in the name can be the
    // reason for this refusal.
    QVERIFY(!web::addUser(c.db(), QStringLiteral("Dono"), "uma senha longa", &error));
    QVERIFY(!web::addUser(c.db(), QStringLiteral("dono"), "curta", &error));
    QVERIFY2(error.contains(QStringLiteral("10 caracteres")), qPrintable(error));
    QVERIFY2(web::addUser(c.db(), QStringLiteral("dono"), "uma senha longa", &error), qPrintable(error));
    QByteArray first, second;
    QVERIFY(web::userHash(c.db(), QStringLiteral("dono"), &first, &error));
    QVERIFY(first.startsWith("$argon2id$"));
    QVERIFY(web::verifyPassword(first, "uma senha longa"));
    QVERIFY(!web::verifyPassword(first, "uma senha longA"));
    // Added again: a new password, the old one no longer opens it.
    QVERIFY(web::addUser(c.db(), QStringLiteral("dono"), "outra senha longa", &error));
    QVERIFY(web::userHash(c.db(), QStringLiteral("dono"), &second, &error));
    QVERIFY(!web::verifyPassword(second, "uma senha longa"));
    QVERIFY(web::verifyPassword(second, "outra senha longa"));
    QList<web::Account> list;
    QVERIFY(web::listUsers(c.db(), &list, &error));
    QCOMPARE(list.size(), 1);
    bool found = false;
    QVERIFY(web::removeUser(c.db(), QStringLiteral("dono"), &found, &error));
    QVERIFY(found);
    // Removing a name that is not there is no error: the call succeeds and only found tells the
    // difference.
    QVERIFY(web::removeUser(c.db(), QStringLiteral("dono"), &found, &error));
    QVERIFY(!found);
}

void TstWebFigures::failedLoginsSlowed()
{
    web::Throttle t(3);
    const QDateTime start(QDate(2026, 5, 4), QTime(10, 0));
    const QString key = QStringLiteral("u:dono");
    QList<qint64> waits;
    for (int i = 0; i < 6; ++i) {
        t.failed(key, start);
        waits << t.wait(key, start);
    }
    // The first three failures cost nothing, as given to the constructor. The fourth costs 5
    // seconds, and the next ones double it to 10 and 20.
    QCOMPARE(waits, (QList<qint64>{0, 0, 0, 5, 10, 20}));
    QCOMPARE(t.wait(QStringLiteral("u:outro"), start), 0);
    // The wait runs from the failure: 19 seconds later one of the 20 is left, and at 20 the name
    // may try again.
    QCOMPARE(t.wait(key, start.addSecs(19)), 1);
    QCOMPARE(t.wait(key, start.addSecs(20)), 0);
    // Doubling stops at a limit: after 36 failures the wait is 900 seconds.
    for (int i = 0; i < 30; ++i)
        t.failed(key, start.addSecs(9));
    QCOMPARE(t.wait(key, start.addSecs(9)), 15 * 60);
    // Forgotten a quarter of an hour after the last failure.
    t.failed(key, start.addSecs(9 + 16 * 60));
    // The count has started anew, so this failure is again one of the three that cost nothing.
    QCOMPARE(t.wait(key, start.addSecs(9 + 16 * 60)), 0);
    t.succeeded(key);
    QCOMPARE(t.wait(key, start.addSecs(9 + 16 * 60)), 0);
}

void TstWebFigures::sessionsExpire()
{
    web::Sessions s(12, 120);
    const QDateTime t0(QDate(2026, 5, 4), QTime(8, 0));
    const QByteArray a = s.open(QStringLiteral("dono"), "conta", t0);
    const QByteArray b = s.open(QStringLiteral("dono"), "conta", t0);
    const QByteArray c = s.open(QStringLiteral("gerente"), "conta", t0);
    QVERIFY(a != b && a.size() >= 43);
    QVERIFY(s.find(a, t0.addSecs(60)));
    QVERIFY(!s.find("forjado", t0));
    QVERIFY(!s.find(QByteArray(), t0));
    QVERIFY(s.find(a, t0)->csrf != s.find(b, t0)->csrf);
    // Used every hour: alive until the twelfth hour after the login.
    for (int h = 1; h < 12; ++h)
        QVERIFY(s.find(a, t0.addSecs(h * 3600)));
    // Last used at the eleventh hour, 61 minutes before, so the limit of 120 idle minutes is not
    // reached: only the limit counted from the login can end this session.
    QVERIFY(!s.find(a, t0.addSecs(12 * 3600 + 60)));
    // Unused for over two hours: gone.
    QVERIFY(!s.find(b, t0.addSecs(3 * 3600)));
    const QByteArray d = s.open(QStringLiteral("dono"), "conta", t0.addSecs(4 * 3600));
    const QByteArray e = s.open(QStringLiteral("gerente"), "conta", t0.addSecs(4 * 3600));
    s.closeAll(QStringLiteral("dono"));
    QVERIFY(!s.find(d, t0.addSecs(4 * 3600)));
    QVERIFY(s.find(e, t0.addSecs(4 * 3600)));
    s.close(e);
    QVERIFY(!s.find(e, t0.addSecs(4 * 3600)));
    // closeAll took only the sessions of dono, so c is gone for another reason: opened at t0, it
    // was left unused for four hours.
    QVERIFY(!s.find(c, t0.addSecs(4 * 3600)));
}

// A terminal's journals, each a list of the numbers the server holds, and
// what the health says is missing. A journal restored from a backup goes on
// from the numbers it had, under a new id: the numbers below its first are
// the older journal's.
void TstWebFigures::restoredJournalMissesNothing_data()
{
    using Journals = QList<QList<int>>;
    QTest::addColumn<Journals>("journals");
    QTest::addColumn<qint64>("missing");
    QTest::newRow("one journal, whole") << Journals{{1, 2, 3}} << qint64(0);
    QTest::newRow("one journal, a hole") << Journals{{1, 3}} << qint64(1);
    QTest::newRow("its first ones never arrived") << Journals{{3, 4}} << qint64(2);
    QTest::newRow("restored after the old journal's last") << Journals{{1, 2, 3}, {4, 5}} << qint64(0);
    // The new journal begins again at 3, below the old one's last. Numbers 3 and 4 come twice,
    // under two ids, and nothing is missing.
    QTest::newRow("restored from an older copy") << Journals{{1, 2, 3, 4}, {3, 4}} << qint64(0);
    QTest::newRow("restored, then a hole in the new journal") << Journals{{1, 2, 3}, {4, 6}} << qint64(1);
    QTest::newRow("the old journal's hole is its own") << Journals{{1, 3}, {4, 5}} << qint64(1);
    // Nothing joins the old journal's 2 to the new one's 5. The expected 4 is all the numbers
    // below 5, not just 3 and 4.
    QTest::newRow("restored beyond the old journal's last") << Journals{{1, 2}, {5}} << qint64(4);
}

void TstWebFigures::restoredJournalMissesNothing()
{
    QFETCH(QList<QList<int>>, journals);
    QFETCH(qint64, missing);
    static int row = 0;
    const QString shop = QStringLiteral("Restauro");
    // Each row gets a terminal of its own. The database is shared, so under one name the journals
    // of earlier rows would count in this row's health.
    const QString terminal = QStringLiteral("caixa-%1").arg(++row);
    TestConnection c(conexao);
    QString error;
    for (const QList<int> &numbers : journals) {
        const QString journal = QUuid::createUuid().toString(QUuid::WithoutBraces);
        for (int seq : numbers)
            QVERIFY2(c.exec(QStringLiteral("INSERT INTO eventos(uid, loja, terminal, diario, seq, tipo, quando, dia, dados)"
                                           " VALUES('%1', '%2', '%3', '%4', %5, 'sangria', '2026-05-04 10:00', '2026-05-04',"
                                           " '{\"valor\": 100}')")
                                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), shop, terminal, journal)
                                .arg(seq),
                            &error),
                     qPrintable(error));
    }
    QList<web::CounterHealth> health;
    QVERIFY2(web::readHealth(c.db(), hub::Scope{shop, terminal}, &health, &error), qPrintable(error));
    QCOMPARE(health.size(), 1);
    QCOMPARE(health[0].faltando, missing);
    // The same after the figures are made again from the events.
    QVERIFY2(hub::rebuildDaily(c.db(), &error), qPrintable(error));
    QVERIFY2(web::readHealth(c.db(), hub::Scope{shop, terminal}, &health, &error), qPrintable(error));
    QCOMPARE(health[0].faltando, missing);
    // A server of the version before, where no journal's first number was
    // kept (the column's default), migrated.
    QVERIFY(c.exec(QStringLiteral("UPDATE web_diario SET primeiro = 1")));
    // One version back, so that init has a migration to run. It must find the first numbers again:
    // taken from 1, the journal {4, 5} would seem to lack 1 to 3.
    QVERIFY(c.exec(QStringLiteral("UPDATE hub_esquema SET versao = %1").arg(hub::kSchemaVersion - 1)));
    // init writes here the version it found; -1 would remain if it wrote nothing.
    int before = -1;
    QVERIFY2(hub::init(c.db(), &error, &before), qPrintable(error));
    QCOMPARE(before, hub::kSchemaVersion - 1);
    QVERIFY2(web::readHealth(c.db(), hub::Scope{shop, terminal}, &health, &error), qPrintable(error));
    QCOMPARE(health[0].faltando, missing);
}

QTEST_GUILESS_MAIN(TstWebFigures)
#include "tst_webfigures.moc"
