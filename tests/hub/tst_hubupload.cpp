// The journal's events sent to a real PostgreSQL (started once for this
// program): after every kind of trouble on the way (the server stopped in
// the middle of a batch, the terminal killed between the server's commit
// and its own record of it, the connection cut by the server, two uploaders
// of one terminal, a refused event, days offline, the clock set back) the
// server holds exactly the terminal's events, each once, and the sums agree
// to the cent.
#include "central/hub.h"
#include "central/summary.h"
#include "central/uploader.h"
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"
#include "tests/support/pgserver.h"
#include "tests/support/terminalfixture.h"
#include "till/backup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#ifdef QUORBIT_HUB_PAGES
#include "ui/till/functionspage.h"
#include "ui/summary/summarypage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#endif

#include <atomic>

using namespace quorbit;

namespace {

// The shop under which most of these tests upload. The server and its rows stay for the whole
// program, so tests are kept apart by terminal name instead: a new test that counts rows needs a
// terminal name no other test uses.
const QString kLoja = QStringLiteral("Centro");

// Runs one statement with positional binds and returns every row as a list of column values. A
// failed statement comes back as one row with one text cell that starts with "erro: ", so a
// comparison of rows fails with the database's own message in the output.
QList<QVariantList> Rows(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    // Rows are read once, first to last, so the driver need not keep them for going back. Qt wants
    // this set before the query is prepared.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &b : binds)
        q.addBindValue(b);
    QList<QVariantList> out;
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return {{QStringLiteral("erro: ") + q.lastError().text()}};
    }
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// A connection of the test's own, to the journal or to the server.
struct Conn {
    // Qt keeps connections in one table for the whole process, looked up by name. The object's
    // address goes into the name, so two Conn alive at the same time never replace each other's
    // connection.
    QString name;
    Conn(const QString &driver, const QString &target) : name(QStringLiteral("teste-%1").arg(quintptr(this)))
    {
        // The server is reached through the program's own hub::connect, the journal through a
        // plain SQLite handle. A failed connection to the server only logs a warning here; the
        // test then fails at its first query.
        if (driver == QLatin1String("QPSQL")) {
            QString erro;
            if (!hub::connect(name, target, QStringLiteral("teste"), &erro))
                qWarning() << "servidor:" << erro;
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
            db.setDatabaseName(target);
            db.open();
        }
    }
    ~Conn()
    {
        // The handle returned by database() is a temporary gone at the end of this statement, so
        // none of this destructor's own is left when the name is removed. Queries made from db()
        // must be gone by then too: declare them after the Conn, or in an inner scope.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {}) const { return Rows(db(), sql, binds); }
    qint64 value(const QString &sql, const QVariantList &binds = {}) const
    {
        // value(0) on an empty list gives a default value instead of failing, so a query that
        // returns no row reads as 0.
        return rows(sql, binds).value(0).value(0).toLongLong();
    }
};

// n sample sales from `inicio`, `passo` seconds apart (negative: the clock
// going back), a withdrawal after each thousand, and one sale taken out.
void RecordEvents(Journal &j, int n, const QDateTime &inicio, int passo, unsigned seed)
{
    // Sales go to the journal in lots of 1000, and the last lot is written whatever its size: 1500
    // sales make two lots and two withdrawals, 3 sales make one of each. Tests that count events
    // rely on this, as 3 sales then take up the numbers 1 to 4.
    QList<JournalSale> lote;
    for (int i = 0; i < n; ++i) {
        lote.append(SampleJournalSale(seed + unsigned(i), inicio.addSecs(qint64(i) * passo)));
        if (lote.size() == 1000 || i == n - 1) {
            QVERIFY(j.recordSales(lote));
            lote.clear();
            JournalEvent e;
            // The amount changes with the position of the lot's last sale and always ends in 25
            // cents: after the first thousand i is 999, 999 % 97 is 29, and the withdrawal is
            // 29,25. It carries the time of that last sale.
            QVERIFY(eventOfCommand(9, QStringLiteral("%1,25;troco;").arg(i % 97), inicio.addSecs(qint64(i) * passo), &e));
            QVERIFY(j.recordEvent(e));
        }
    }
    // The sale at position 10 is built again from the same seed and time, which makes it equal to
    // the one recorded. It exists only from 11 sales up, so shorter runs have no removal among
    // their events.
    if (n > 10)
        QVERIFY(j.removeSale(SampleJournalSale(seed + 10, inicio.addSecs(10 * passo))));
}

// The highest number in the journal's outgoing queue, or 0 when the queue is empty. It is read
// from the file over a fresh connection, so it does not depend on what the Journal or the Uploader
// hold in memory.
qint64 LastSeq(const QString &path)
{
    Conn c(QStringLiteral("QSQLITE"), path);
    return c.value(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM saida"));
}

// True once the uploader has confirmed the last number the journal file holds now. An empty queue
// alone is not enough: an uploader that has read nothing yet, or has not seen the newest events,
// could also report nothing waiting. The state is taken before the file is read, so an event
// recorded in between gives false and the caller's polling goes on. A journal without events never
// counts as drained.
bool Drained(const Uploader &u, const QString &path)
{
    const HubState s = u.state();
    return s.waiting == 0 && s.confirmed > 0 && s.confirmed == LastSeq(path) && s.connected;
}

}  // namespace

// One PostgreSQL serves all the tests, which Qt Test runs in the order the slots are declared.
// What one test leaves on the server is there for the next, so each uses its own terminal names,
// and one that changes something shared, such as the schema version, has to put it back.
class TstHubUpload : public QObject {
    Q_OBJECT
    PgServer pg;
    // Set once by initTestCase and not read again after a restart: the tests that stop the server
    // and start it again count on it coming back at the same address with its data.
    QString conexao;

    HubSettings settings(const QString &path, const QString &terminal) const
    {
        HubSettings s;
        s.connection = conexao;
        s.shop = kLoja;
        s.terminal = terminal;
        s.journalPath = path;
        // Test figures hang on this size: 3000 sales make at least six batches, so the third is in
        // the middle, and an uploader killed after its first commit leaves exactly 500 events on
        // the server.
        s.batchSize = 500;
        // The pauses are in milliseconds and kept short so that retries after an outage fit well
        // within the tests' time-outs.
        s.firstPauseMs = 50;
        s.maxPauseMs = 400;
        s.idleMs = 100;
        return s;
    }
    // The server holds exactly the journal's events, each once (accepted or
    // set aside), and its sums of the sales still made and of the
    // withdrawals are the journal's, to the cent.
    void verifyServerHolds(const QString &path, const QString &terminal, int recusados = 0);

private Q_SLOTS:
    void initTestCase();
    void schemaIsAppendOnly();
    void outage_data();
    void outage();
    void gapReported();
    void journalStartedAnew();
    void setAsideJournalSent();
    void unencryptedRemote_data();
    void unencryptedRemote();
    void uploadAfterRestore_data();
    void uploadAfterRestore();
    void newerServerSchemaLeftAlone();
    // Must stay before pagesShowTheHub. It compares the day of all shops with its own two counters
    // only, and the later test uploads sales of the same fixture day for another shop. The other
    // tests date their events in April and May, away from that day in January.
    void terminalSendsItsSales();
    void pagesShowTheHub();
    void offByDefault();
};

// Qt Test runs this before the other slots and skips them if it fails. The schema is set up twice
// on purpose: the first call finds an empty database and reports version 0, the second finds the
// current version and must succeed without harm. Starting `antes` at -1 shows that the 0 was
// really written by the call.
void TstHubUpload::initTestCase()
{
    QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")),
             "Qt's PostgreSQL driver is missing: install libqt6sql6-psql (./test installs scripts/packages.txt)");
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    conexao = pg.connectionString();
    Conn c(QStringLiteral("QPSQL"), conexao);
    QString erro;
    int antes = -1;
    QVERIFY2(hub::init(c.db(), &erro, &antes), qPrintable(erro));
    QCOMPARE(antes, 0);
    QVERIFY2(hub::init(c.db(), &erro, &antes), qPrintable(erro));
    QCOMPARE(antes, hub::kSchemaVersion);
}

// Events are uploaded first so that the UPDATE and the DELETE on them have rows to hit. The
// statements go over the same connection string as the uploader's, so under the same login, and
// each must fail; the check at the end shows that none of them changed anything.
void TstHubUpload::schemaIsAppendOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    Journal j(path, {}, {});
    RecordEvents(j, 20, QDateTime(QDate(2026, 5, 4), QTime(9, 0)), 60, 1);
    // Declared after the journal and the folder, hence destroyed before them: the uploader is gone
    // before the file it reads is closed and deleted.
    Uploader u(settings(path, QStringLiteral("somente-insercao")));
    u.start();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    Conn c(QStringLiteral("QPSQL"), conexao);
    for (const char *sql : {"UPDATE eventos SET tipo = 'x' WHERE terminal = 'somente-insercao'",
                            "DELETE FROM eventos WHERE terminal = 'somente-insercao'", "TRUNCATE eventos",
                            "DELETE FROM quarentena"}) {
        QSqlQuery q(c.db());
        QVERIFY2(!q.exec(QLatin1String(sql)), sql);
    }
    verifyServerHolds(path, QStringLiteral("somente-insercao"));
}

// The numeric value becomes part of the terminal's name, "caixa-0" to "caixa-6". Two data rows
// with the same trouble would therefore share a terminal, and the check of the server's rows would
// find the events of both.
enum class Trouble { StoppedMidBatch, KilledBeforeConfirming, ConnectionTerminated, TwoUploaders, Refused,
                     DaysOffline, ClockSetBack };

void TstHubUpload::outage_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<int>("eventos");
    QTest::newRow("servidor parado no meio de um lote") << Trouble::StoppedMidBatch << 3000;
    QTest::newRow("morto entre o commit e a confirmação") << Trouble::KilledBeforeConfirming << 1500;
    QTest::newRow("conexão encerrada pelo servidor") << Trouble::ConnectionTerminated << 1500;
    QTest::newRow("dois enviadores do mesmo terminal") << Trouble::TwoUploaders << 3000;
    QTest::newRow("evento recusado") << Trouble::Refused << 600;
    // The sales are 13 seconds apart, so 20000 of them span 260000 seconds, just over three days.
    QTest::newRow("três dias sem servidor") << Trouble::DaysOffline << 20000;
    QTest::newRow("relógio atrasado") << Trouble::ClockSetBack << 300;
}

// Each case records events, brings about its trouble and leaves a running uploader in `uploader`.
// The common end then waits until everything is confirmed and compares server and journal, so a
// case only has to check what is particular to it.
void TstHubUpload::outage()
{
    QFETCH(Trouble, trouble);
    QFETCH(int, eventos);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    const QString terminal = QStringLiteral("caixa-%1").arg(int(trouble));
    Journal j(path, {}, {});
    const QDateTime inicio(QDate(2026, 5, 1), QTime(8, 0));
    // Counts how often a hook fired. It is atomic because the uploader's hooks change it while the
    // test polls it, and it is declared before the uploader, which holds references to it through
    // those hooks and so must be destroyed first.
    std::atomic<int> disparos{0};
    int recusados = 0;
    // Held by pointer so that a case can destroy the uploader, as a killed terminal would, and put
    // a new one in its place for the common end.
    auto uploader = std::make_unique<Uploader>(settings(path, terminal));

    switch (trouble) {
    case Trouble::StoppedMidBatch: {
        RecordEvents(j, eventos, inicio, 2, 100);
        uploader->beforeCommit = [&](int lote) {
            // The counter moves only on the third batch, and only its first passage stops the
            // server. The same batch sent again after the restart, if it has this number, goes
            // through. The hook runs before the commit, so the server goes down with the batch
            // still open.
            if (lote == 3 && disparos++ == 0)
                pg.stop(true);
        };
        uploader->start();
        // The counter goes up before the server is stopped, so the test waits for the lost
        // connection as well; otherwise it could go on while the server is still being shut down.
        QTRY_VERIFY_WITH_TIMEOUT(disparos > 0 && !uploader->state().connected, 30000);
        // Sales go on with the server down.
        RecordEvents(j, 50, inicio.addDays(1), 30, 90000);
        // Batches 1 and 2 took at most 1000 of the 3000 sales, so far more than 50 events wait
        // whether or not the state already counts the sales just recorded. That is why no polling
        // is needed here.
        QVERIFY(uploader->state().waiting > 50);
        QVERIFY2(pg.start(), qPrintable(pg.error()));
        break;
    }
    case Trouble::KilledBeforeConfirming: {
        RecordEvents(j, eventos, inicio, 2, 200);
        // Returning false after the commit makes the uploader stop before it writes its
        // confirmation to the journal, which is the moment a killed terminal would leave behind.
        uploader->afterCommit = [&](int) {
            ++disparos;
            return false;
        };
        uploader->start();
        QTRY_VERIFY_WITH_TIMEOUT(disparos > 0, 30000);
        // The uploader is destroyed before both sides are read, so neither can change between the
        // two checks below.
        uploader.reset();
        {
            // The server has the batch; the journal does not know it.
            Conn c(QStringLiteral("QPSQL"), conexao);
            QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM eventos WHERE terminal = ?"), {terminal}), 500);
            Conn l(QStringLiteral("QSQLITE"), path);
            QCOMPARE(l.value(QStringLiteral("SELECT confirmado FROM envio")), 0);
        }
        // A new uploader starts from the journal's record, 0 confirmed, and sends the first 500
        // events again. The server has to recognise them as repeated; otherwise the final check
        // would find them twice or in the quarantine.
        uploader = std::make_unique<Uploader>(settings(path, terminal));
        uploader->start();
        break;
    }
    case Trouble::ConnectionTerminated: {
        RecordEvents(j, eventos, inicio, 2, 300);
        const QString app = QStringLiteral("quorbit ") + terminal;
        std::atomic<int> encerradas{0};
        // The application name is captured by copy because it goes out of scope with this block,
        // while the hook lives as long as the uploader. `encerradas` is captured by reference, but
        // only the first passage uses it, and the block is not left before that passage has
        // counted.
        uploader->beforeCommit = [&, app](int lote) {
            if (lote != 2 || disparos++ != 0)
                return;
            Conn c(QStringLiteral("QPSQL"), conexao);
            // Ends only the sessions that carry this terminal's application name, "quorbit
            // caixa-2", and leaves out the session that runs the statement.
            for (const QVariantList &r : c.rows(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                                               " WHERE application_name = ? AND pid <> pg_backend_pid()"),
                                                {app}))
                encerradas += r.value(0).toBool() ? 1 : 0;
        };
        uploader->start();
        QTRY_VERIFY_WITH_TIMEOUT(disparos > 0, 30000);
        // Exactly one session must have been ended. With 0 the name would have matched nothing and
        // the upload would have gone through with no trouble at all.
        QTRY_COMPARE_WITH_TIMEOUT(encerradas.load(), 1, 30000);
        break;
    }
    case Trouble::TwoUploaders: {
        RecordEvents(j, eventos, inicio, 2, 400);
        HubSettings s = settings(path, terminal);
        // With 200 against 500 the batches of the two uploaders do not line up: one may send 1 to
        // 200 while the other sends 1 to 500, so a batch can arrive partly known and partly new.
        // The server has to settle this event by event, not by the batch.
        s.batchSize = 200;
        auto outro = std::make_unique<Uploader>(s);
        uploader->start();
        outro->start();
        QTRY_VERIFY_WITH_TIMEOUT(Drained(*outro, path), 60000);
        break;
    }
    case Trouble::Refused: {
        // Half of the sales come before the two bad events and half after, so the test also shows
        // that a refused event does not hold up those behind it in the queue.
        RecordEvents(j, eventos / 2, inicio, 2, 500);
        {
            // Two events no server takes: a sale whose total is not a
            // number, and data that is not JSON.
            Conn l(QStringLiteral("QSQLITE"), path);
            for (const char *dados : {R"({"dia":"2026-05-01","total":"muito","itens":[],"pagamentos":[]})", "{nao é json"}) {
                QSqlQuery q(l.db());
                // Written straight into the queue, past the Journal. MAX(seq) + 1 keeps the
                // numbers without a hole, so the check that no gap is reported still holds, and
                // the journal's own sales table, whose sum is compared later, is not touched.
                q.prepare(QStringLiteral("INSERT INTO saida(seq, uid, tipo, quando, dados) SELECT MAX(seq) + 1, ?,"
                                         " 'venda', '2026-05-01T09:00:00', ? FROM saida"));
                // The id is a valid one, so the data alone is the reason for the refusal.
                q.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
                q.addBindValue(QString::fromUtf8(dados));
                QVERIFY(q.exec());
            }
        }
        RecordEvents(j, eventos / 2, inicio.addDays(1), 2, 600);
        recusados = 2;
        uploader->start();
        break;
    }
    case Trouble::DaysOffline: {
        // The server goes down before the uploader starts, so the uploader has not connected even
        // once when the events pile up. It must still count them, name an error and know the age
        // of the oldest.
        QVERIFY(pg.stop(false));
        uploader->start();
        RecordEvents(j, eventos, inicio, 13, 700);
        QTRY_VERIFY_WITH_TIMEOUT(uploader->state().waiting >= eventos && !uploader->state().error.isEmpty(), 30000);
        QVERIFY(!uploader->state().connected);
        QVERIFY(uploader->state().oldestWaiting.isValid());
        QVERIFY2(pg.start(), qPrintable(pg.error()));
        break;
    }
    // With the clock going back, later numbers carry earlier times; 300 sales at half an hour each
    // reach more than six days back. An upload that went by time instead of by number would lose
    // events or send them out of order.
    case Trouble::ClockSetBack: {
        // Every sale half an hour before the one recorded before it, over days.
        RecordEvents(j, eventos, inicio, -1800, 800);
        uploader->start();
        break;
    }
    }
    // The refused events count as confirmed too: the queue is drained only when the last number is
    // reached, with those set aside on the way. The longer time-out is for the 20000 sales, some
    // 40 batches.
    QTRY_VERIFY_WITH_TIMEOUT(Drained(*uploader, path), 120000);
    QCOMPARE(uploader->state().refused, qint64(recusados));
    verifyServerHolds(path, terminal, recusados);
    if (trouble == Trouble::ClockSetBack) {
        // An oldest event "in the future" is shown as just now.
        HubState s;
        s.waiting = 1;
        s.oldestWaiting = QDateTime::currentDateTime().addSecs(3600);
        QVERIFY(describeHubState(s, QDateTime::currentDateTime()).contains(QStringLiteral("há 0 s")));
    }
}

// Call it only after the queue is drained, and only for a terminal with a single journal: every
// row of the terminal must carry this journal's id, so the tests with two journals do their own
// checks. A check that fails in here returns to the caller, not out of the test.
void TstHubUpload::verifyServerHolds(const QString &path, const QString &terminal, int recusados)
{
    Conn l(QStringLiteral("QSQLITE"), path);
    Conn c(QStringLiteral("QPSQL"), conexao);
    const QString diario = l.rows(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")).value(0).value(0).toString();
    QSet<QString> locais;
    // Id and number are compared as a pair, so an event that arrived with the right id under a
    // wrong number is noticed too.
    for (const QVariantList &r : l.rows(QStringLiteral("SELECT uid, seq FROM saida")))
        locais.insert(r.value(0).toString() + QLatin1Char('/') + r.value(1).toString());
    // UNION ALL keeps equal rows. An event stored twice, or both accepted and set aside, shows up
    // as one row too many; UNION would hide it.
    QList<QVariantList> remotos = c.rows(
        QStringLiteral("SELECT uid::text, seq, diario::text FROM eventos WHERE loja = ? AND terminal = ?"
                       " UNION ALL SELECT uid, seq, diario FROM quarentena WHERE loja = ? AND terminal = ?"),
        {kLoja, terminal, kLoja, terminal});
    QSet<QString> noServidor;
    for (const QVariantList &r : remotos) {
        QCOMPARE(r.value(2).toString(), diario);
        noServidor.insert(r.value(0).toString() + QLatin1Char('/') + r.value(1).toString());
    }
    // The sets cannot show duplicates, as they keep equal entries once. The row count is what
    // proves that each event is there a single time; the set comparison then proves that they are
    // the right ones.
    QCOMPARE(remotos.size(), locais.size());  // each once
    QCOMPARE(noServidor, locais);
    // Counts only rows that state a reason, so an event set aside without one makes this fail.
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM quarentena WHERE terminal = ? AND motivo <> ''"), {terminal}),
             recusados);

    // Sales still made (a sale taken out is followed by its removal) and withdrawals, in cents.
    const qint64 vendas = l.value(QStringLiteral("SELECT COALESCE(SUM(total), 0) FROM vendas"));
    const qint64 pagos = l.value(QStringLiteral("SELECT COALESCE(SUM(liquido), 0) FROM pagamentos"));
    // This `eventos` is the journal's own table, not the server's table of the same name used in
    // the queries below.
    const qint64 sangrias = l.value(QStringLiteral("SELECT COALESCE(SUM(valor), 0) FROM eventos WHERE tipo = 'sangria'"));
    // Guards the comparisons that follow: two sums of 0 would agree without proving anything.
    QVERIFY(vendas > 0);
    // The server keeps a sale and its removal as two separate events, while the journal's sales
    // table no longer has the sale. A sale therefore counts only if no removal event names its id:
    // of 20 sales recorded with one taken out, 19 are summed. Refused events are in another table,
    // so a total that is not a number never reaches the cast.
    const QString feitas = QStringLiteral(
        "FROM eventos v WHERE v.tipo = 'venda' AND v.loja = ? AND v.terminal = ? AND NOT EXISTS (SELECT 1 FROM eventos r"
        " WHERE r.tipo = 'venda_retirada' AND r.dados->>'venda' = v.uid::text)");
    QCOMPARE(c.value(QStringLiteral("SELECT COALESCE(SUM((dados->>'total')::bigint), 0) ") + feitas, {kLoja, terminal}), vendas);
    // The payments are first spread into one row each in a subquery and then summed, as PostgreSQL
    // does not accept a set-returning function inside an aggregate.
    QCOMPARE(c.value(QStringLiteral("SELECT COALESCE(SUM((p->>'liquido')::bigint), 0) FROM (SELECT jsonb_array_elements("
                                    "v.dados->'pagamentos') AS p ")
                         + feitas + QStringLiteral(") x"),
                     {kLoja, terminal}),
             pagos);
    QCOMPARE(c.value(QStringLiteral("SELECT COALESCE(SUM((dados->>'valor')::bigint), 0) FROM eventos WHERE tipo = 'sangria'"
                                    " AND loja = ? AND terminal = ?"),
                     {kLoja, terminal}),
             sangrias);

    QList<hub::JournalStatus> estado;
    QString erro;
    QVERIFY2(hub::status(c.db(), &estado, &erro), qPrintable(erro));
    // Status lists the journals of all terminals. Without this flag the loop would pass silently
    // if this terminal were not among them.
    bool achou = false;
    for (const hub::JournalStatus &s : estado)
        if (s.terminal == terminal) {
            achou = true;
            QVERIFY(s.gaps.isEmpty());
            // Accepted and set-aside events together make up the whole journal.
            QCOMPARE(s.events + s.quarantined, qint64(locais.size()));
            QCOMPARE(s.quarantined, qint64(recusados));
        }
    QVERIFY(achou);
}

// A number that never arrived is reported by the server's status, with the
// numbers missing; one set aside in the quarantine is not missing.
void TstHubUpload::gapReported()
{
    Conn c(QStringLiteral("QPSQL"), conexao);
    const QString diario = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<OutboxEvent> eventos;
    // Sent without a journal, so the numbers can be chosen: 3, 4, 7 and 8 never arrive. Number 6
    // carries data that is not JSON and goes to the quarantine, which leaves 1, 2, 5 and 9
    // accepted.
    for (qint64 seq : {1, 2, 5, 6, 9})
        eventos.append(OutboxEvent{seq, QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("sangria"),
                                   QStringLiteral("2026-05-02T10:00:00"),
                                   seq == 6 ? QByteArray("nada") : QByteArray(R"({"dia":"2026-05-02","valor":100})")});
    const hub::BatchResult r = hub::sendBatch(c.db(), {kLoja, QStringLiteral("lacunas"), diario}, eventos);
    // A refused event does not fail the batch: the result is ok and the other four are in.
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.inserted, 4);
    QCOMPARE(r.refused, 1);
    // Sent again: nothing new.
    const hub::BatchResult de_novo = hub::sendBatch(c.db(), {kLoja, QStringLiteral("lacunas"), diario}, eventos);
    QCOMPARE(de_novo.inserted, 0);
    QCOMPARE(de_novo.repeated, 4);
    // Another event at a number already taken is not dropped: it is set aside.
    const hub::BatchResult outro = hub::sendBatch(
        c.db(), {kLoja, QStringLiteral("lacunas"), diario},
        {OutboxEvent{2, QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("sangria"),
                     QStringLiteral("2026-05-02T11:00:00"), QByteArray(R"({"dia":"2026-05-02","valor":7})")}});
    // Number 2 is already held by an event with another id. The same id at the same number would
    // have been a repetition; this one is a conflict.
    QCOMPARE(outro.refused, 1);
    QList<hub::JournalStatus> estado;
    QString erro;
    QVERIFY2(hub::status(c.db(), &estado, &erro), qPrintable(erro));
    bool achou = false;
    for (const hub::JournalStatus &s : estado)
        if (s.terminal == QLatin1String("lacunas")) {
            achou = true;
            // Gaps are pairs of first and last missing number, both included. The 6 is not in any
            // of them although it was refused, and the two set aside are that 6 and the second
            // event numbered 2.
            QCOMPARE(s.gaps, (QList<QPair<qint64, qint64>>{{3, 4}, {7, 8}}));
            QCOMPARE(s.lastSeq, 9);
            QCOMPARE(s.quarantined, 2);
        }
    QVERIFY(achou);
    const QString texto = hub::statusText(estado);
    QVERIFY2(texto.contains(QStringLiteral("terminal lacunas: 1 diário\n  diário %1: 4 evento(s)").arg(diario)),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("    LACUNA: faltam os eventos 3 a 4\n    LACUNA: faltam os eventos 7 a 8\n")),
             qPrintable(texto));
}

// A journal renamed aside (damaged) and started anew on the same terminal:
// its events are a sequence of their own, from 1, and none of either is lost.
void TstHubUpload::journalStartedAnew()
{
    // The uploader runs through the whole change of files. It has to notice that the path now
    // leads to another journal and start from number 1 again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    const QString terminal = QStringLiteral("renovado");
    auto j = std::make_unique<Journal>(path, nullptr, nullptr);
    RecordEvents(*j, 30, QDateTime(QDate(2026, 5, 6), QTime(9, 0)), 60, 9000);
    const qint64 primeiro = LastSeq(path);
    Uploader u(settings(path, terminal));
    u.start();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    // Closes the journal before its file is renamed. The -wal and -shm files, if still there, move
    // along, because SQLite finds them by the database's name and they belong to the old content.
    j.reset();
    for (const char *sufixo : {"", "-wal", "-shm"})
        if (QFile::exists(path + QLatin1String(sufixo)))
            QVERIFY(QFile::rename(path + QLatin1String(sufixo), dir.filePath(QStringLiteral("Diario-danificado.db")) + QLatin1String(sufixo)));
    j = std::make_unique<Journal>(path, nullptr, nullptr);
    RecordEvents(*j, 20, QDateTime(QDate(2026, 5, 6), QTime(12, 0)), 60, 9100);
    const qint64 segundo = LastSeq(path);
    // The new journal is shorter than what was already confirmed of the old one. An uploader that
    // kept its old position would believe everything was sent, so this makes sure that such a
    // mistake would show.
    QVERIFY(segundo < primeiro);
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    Conn c(QStringLiteral("QPSQL"), conexao);
    // One row per journal, the longer one first. A count equal to the highest number means the
    // sequence runs from 1 without a hole.
    QCOMPARE(c.rows(QStringLiteral("SELECT COUNT(*), MAX(seq) FROM eventos WHERE terminal = ? GROUP BY diario ORDER BY 1 DESC"),
                    {terminal}),
             (QList<QVariantList>{{primeiro, primeiro}, {segundo, segundo}}));
}

// A journal set aside as damaged with events the server never got: they
// are sent under its own id, after the new journal's own; status names the
// terminal's two journals, neither with a gap. An event an older program
// recorded with the customer's CPF arrives without it.
void TstHubUpload::setAsideJournalSent()
{
    // Part of the first journal is sent, more is recorded with no uploader running, and then the
    // file is damaged and set aside when the journal is opened again. The uploader started after
    // that has two files to send: the new journal and the rest of the old one.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    const QString terminal = QStringLiteral("danificado");
    const QDateTime t0(QDate(2026, 5, 7), QTime(9, 0));
    auto j = std::make_unique<Journal>(path, nullptr, nullptr);
    RecordEvents(*j, 30, t0, 60, 9300);
    auto u = std::make_unique<Uploader>(settings(path, terminal));
    u->start();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(*u, path), 30000);
    const qint64 enviados = LastSeq(path);
    u.reset();
    // More sales with the server away, one of them as an older program wrote it.
    RecordEvents(*j, 20, t0.addSecs(3600), 60, 9400);
    JournalSale ultima = SampleJournalSale(9500, t0.addSecs(7200));
    // A surname that occurs nowhere else, so that the page to damage can be found in the file by
    // its text.
    ultima.clienteNome = QStringLiteral("Zuleica Sobrenomeunico");
    QVERIFY(j->recordSale(ultima));
    j.reset();
    const QString cpf = QStringLiteral("98765432100");
    {
        // An inner scope, so this connection to the file is closed before the file is damaged
        // below.
        Conn l(QStringLiteral("QSQLITE"), path);
        QSqlQuery q(l.db());
        q.prepare(QStringLiteral("INSERT INTO saida(seq, uid, tipo, quando, dados) SELECT MAX(seq) + 1, ?, 'venda',"
                                 " '2026-05-07T11:00:00', ? FROM saida"));
        q.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
        q.addBindValue(QStringLiteral(R"({"dia":"2026-05-07","total":1500,"itens":[],"pagamentos":[],)"
                                      R"("clienteCpf":"%1","clienteNome":"Ana Beatriz Souza","clienteCodigo":7})")
                           .arg(cpf));
        QVERIFY(q.exec());
    }
    // Read before the damage, as afterwards this path leads to the new journal. Being above
    // `enviados`, it proves that events were still waiting in the file set aside.
    const qint64 total = LastSeq(path);
    QVERIFY(total > enviados);
    QVERIFY(DamagePageHolding(path, "Sobrenomeunico"));
    j = std::make_unique<Journal>(path, nullptr, nullptr);
    QVERIFY(j->recordSale(SampleJournalSale(9600, t0.addSecs(9000))));
    QVERIFY(!j->renamedTo().isEmpty());

    u = std::make_unique<Uploader>(settings(path, terminal));
    QStringList relatos;
    // Connected before the start so that no report is missed. With the test object as context the
    // lambda runs on the test's thread, so the list needs no lock.
    connect(u.get(), &Uploader::report, this, [&](const QString &l) { relatos << l; });
    u->start();
    Conn c(QStringLiteral("QPSQL"), conexao);
    const QString porDiario = QStringLiteral("SELECT COUNT(*), MIN(seq), MAX(seq) FROM eventos WHERE terminal = ?"
                                             " GROUP BY diario ORDER BY 1 DESC");
    // The journal set aside must arrive whole, 1 to `total`, and the new one with its single sale
    // as number 1. Sorting by count puts the old one first.
    QTRY_COMPARE_WITH_TIMEOUT(c.rows(porDiario, {terminal}),
                              (QList<QVariantList>{{total, 1, total}, {1, 1, 1}}), 30000);
    QTRY_VERIFY(relatos.join(QLatin1Char('\n')).contains(QStringLiteral("enviado.")));
    QTRY_COMPARE(u->state().waiting, 0);
    const QString dados = c.rows(QStringLiteral("SELECT dados::text FROM eventos WHERE terminal = ? AND dados->>'clienteNome' = 'Ana'"),
                                 {terminal})
                              .value(0)
                              .value(0)
                              .toString();
    // Needed before the next check, as an empty text would contain none of the forbidden words
    // either. The search by the name "Ana" already shows that only the first name was kept.
    QVERIFY(!dados.isEmpty());
    QVERIFY2(!dados.contains(cpf) && !dados.contains(QStringLiteral("Souza")) && !dados.contains(QStringLiteral("clienteCodigo")),
             qPrintable(dados));

    QList<hub::JournalStatus> estado;
    QString erro;
    QVERIFY2(hub::status(c.db(), &estado, &erro), qPrintable(erro));
    QStringList diarios;
    for (const hub::JournalStatus &s : estado)
        if (s.terminal == terminal) {
            QVERIFY(s.gaps.isEmpty());
            diarios << s.journal;
        }
    QCOMPARE(diarios.size(), 2);
    const QString texto = hub::statusText(estado);
    QVERIFY2(texto.contains(QStringLiteral("terminal danificado: 2 diários\n  diário %1: %2 evento(s)").arg(diarios[0]).arg(total)),
             qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("  diário %1: 1 evento(s)").arg(diarios[1])), qPrintable(texto));

    // Sent whole: the new journal says so, and a restart does not read it again.
    u.reset();
    Conn l(QStringLiteral("QSQLITE"), path);
    QCOMPARE(l.rows(QStringLiteral("SELECT valor FROM meta WHERE chave = ?"),
                    {QStringLiteral("enviado ") + QFileInfo(j->renamedTo()).fileName()}),
             (QList<QVariantList>{{diarios[0]}}));
}

void TstHubUpload::unencryptedRemote_data()
{
    // `conexao` is the string under test and `remoto` the host that should be named in the
    // warning; empty means there is nothing to warn about, either because the server is on this
    // machine or because TLS is demanded.
    QTest::addColumn<QString>("conexao");
    QTest::addColumn<QString>("remoto");
    QTest::newRow("socket do sistema") << QStringLiteral("dbname=quorbit user=quorbit") << QString();
    QTest::newRow("socket numa pasta") << QStringLiteral("host=/run/postgresql dbname=q") << QString();
    QTest::newRow("socket abstrato") << QStringLiteral("host=@pg dbname=q") << QString();
    QTest::newRow("localhost") << QStringLiteral("host=localhost dbname=q") << QString();
    QTest::newRow("127.0.0.2") << QStringLiteral("host=127.0.0.2 dbname=q") << QString();
    QTest::newRow("::1") << QStringLiteral("host=::1 dbname=q") << QString();
    QTest::newRow("::1 por extenso") << QStringLiteral("hostaddr=0:0:0:0:0:0:0:0001") << QString();
    QTest::newRow("IPv4 em IPv6") << QStringLiteral("hostaddr=::ffff:127.0.0.1") << QString();
    QTest::newRow("IPv6 remoto") << QStringLiteral("hostaddr=2001:db8::1") << QStringLiteral("2001:db8::1");
    // Begins like a loopback address but is a host name, which may lead anywhere.
    QTest::newRow("127 num nome") << QStringLiteral("host=127.db.com.br") << QStringLiteral("127.db.com.br");
    QTest::newRow("remoto sem sslmode") << QStringLiteral("host=central.loja.com.br dbname=q") << QStringLiteral("central.loja.com.br");
    // With "prefer" the connection falls back to plain text if the server offers no TLS, so it
    // counts as unencrypted.
    QTest::newRow("remoto com prefer") << QStringLiteral("host=10.0.0.5 sslmode=prefer") << QStringLiteral("10.0.0.5");
    QTest::newRow("remoto com disable") << QStringLiteral("host = 'db' sslmode=disable") << QStringLiteral("db");
    QTest::newRow("remoto com require") << QStringLiteral("host=db sslmode=require") << QString();
    QTest::newRow("remoto com verify-ca") << QStringLiteral("host=db sslmode='verify-ca'") << QString();
    QTest::newRow("remoto com verify-full") << QStringLiteral("host=db.x dbname='a b' sslmode=verify-full") << QString();
    // When both are given, libpq connects to hostaddr, so the local name in host does not make
    // this server local.
    QTest::newRow("hostaddr decide") << QStringLiteral("host=localhost hostaddr=192.0.2.7") << QStringLiteral("192.0.2.7");
    // Any host of the list may be the one connected to, so a single remote one is enough.
    QTest::newRow("um de vários hosts") << QStringLiteral("host=localhost,db2 port=5432,5432") << QStringLiteral("db2");
    QTest::newRow("o último sslmode vale") << QStringLiteral("host=db sslmode=verify-full sslmode=allow") << QStringLiteral("db");
}

// A remote server reached without TLS is told apart from this machine's and
// from one that asks for TLS, whatever the form of the connection string.
void TstHubUpload::unencryptedRemote()
{
    QFETCH(QString, conexao);
    QFETCH(QString, remoto);
    // libpq fills in missing parameters from these variables, so a value set on the machine
    // running the tests could change the expected answers. They are cleared for the comparison and
    // put back afterwards; one that was unset stays unset.
    const QByteArray host = qgetenv("PGHOST"), mode = qgetenv("PGSSLMODE"), addr = qgetenv("PGHOSTADDR");
    qunsetenv("PGHOST");
    qunsetenv("PGSSLMODE");
    qunsetenv("PGHOSTADDR");
    QCOMPARE(hub::unencryptedRemoteHost(conexao), remoto);
    for (const auto &[name, value] : {std::pair{"PGHOST", host}, {"PGSSLMODE", mode}, {"PGHOSTADDR", addr}})
        if (!value.isEmpty())
            qputenv(name, value);
}

// A journal put back from a backup takes up numbers the server already
// holds from before the restore: under an id of its own, its new events are
// accepted, those still unsent in the copy too, and those the server had
// are no-ops. Nothing is set aside and every event is on the server once.
void TstHubUpload::uploadAfterRestore_data()
{
    QTest::addColumn<bool>("enviadosAntes");  // the copy's unsent events reached the server before the restore
    QTest::newRow("enviados depois da cópia") << true;
    QTest::newRow("ainda por enviar na cópia") << false;
}

// The numbers: 1 to 4 are sent, 5 to 7 are recorded and go into the copy unsent. In the first data
// row 8 to 10 follow, and 5 to 10 are sent before the restore. The restored journal ends at 7 and
// numbers its new events 8 to 12, so under the old id 8 to 10 would clash with other events on the
// server.
void TstHubUpload::uploadAfterRestore()
{
    QFETCH(bool, enviadosAntes);
    QTemporaryDir dir;
    const QString dados = dir.filePath(QStringLiteral("quorbit_module/"));
    QVERIFY(QDir().mkpath(dados));
    const QString path = Journal::defaultFile(dados);
    // Both data rows run against the same server, so each needs a terminal of its own for its
    // counts.
    const QString terminal = enviadosAntes ? QStringLiteral("restaurado-1") : QStringLiteral("restaurado-2");
    const QDateTime inicio(QDate(2026, 5, 8), QTime(9, 0));
    auto j = std::make_unique<Journal>(path, nullptr, nullptr);
    RecordEvents(*j, 3, inicio, 60, 9200);
    {
        // The uploader lives only in this block; otherwise it would go on to send the events
        // recorded next, which must be unsent when the copy is made.
        Uploader u(settings(path, terminal));
        u.start();
        QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    }
    RecordEvents(*j, 2, inicio.addSecs(600), 60, 9300);  // not sent when the copy is taken
    const backup::Result copia = backup::make(dados, dir.filePath(QStringLiteral("copias")), inicio.addSecs(900));
    QVERIFY2(copia.ok, qPrintable(copia.error));
    if (enviadosAntes) {
        RecordEvents(*j, 2, inicio.addSecs(1200), 60, 9400);  // their numbers are the ones the restored journal takes up
        Uploader u(settings(path, terminal));
        u.start();
        QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    }
    // The journal is closed before the restore replaces its file, and opened again afterwards to
    // read the restored content.
    j.reset();
    const backup::Result r = backup::restore(copia.folder, dados, dir.filePath(QStringLiteral("copias")), inicio.addSecs(1800));
    QVERIFY2(r.ok, qPrintable(r.error));

    j = std::make_unique<Journal>(path, nullptr, nullptr);
    RecordEvents(*j, 4, inicio.addSecs(2400), 60, 9500);
    Uploader u(settings(path, terminal));
    u.start();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
    QCOMPARE(u.state().refused, 0);

    Conn l(QStringLiteral("QSQLITE"), path);
    Conn c(QStringLiteral("QPSQL"), conexao);
    const QString novo = l.rows(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")).value(0).value(0).toString();
    const QString antigo =
        l.rows(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario_anterior'")).value(0).value(0).toString();
    QVERIFY(!novo.isEmpty() && !antigo.isEmpty() && novo != antigo);
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM quarentena WHERE terminal = ?"), {terminal}), 0);
    // Each of the restored journal's events is on the server once; the ones
    // sent before the restore under the old id, the others under the new.
    for (const QVariantList &e : l.rows(QStringLiteral("SELECT uid, seq FROM saida ORDER BY seq"))) {
        // Looked up by id alone, whatever the journal, so an event that arrived under both the old
        // id and the new one would give two rows.
        const QList<QVariantList> la =
            c.rows(QStringLiteral("SELECT diario::text FROM eventos WHERE uid = ?::uuid"), {e.value(0)});
        QCOMPARE(la.size(), 1);
        const qint64 seq = e.value(1).toLongLong();
        // Sent before the restore: numbers 1 to 4 in both cases, and 5 to 7 only if the uploader
        // ran again after the copy.
        const bool antes = seq <= 4 || (enviadosAntes && seq <= 7);
        QCOMPARE(la.first().value(0).toString(), antes ? antigo : novo);
    }
    // The new id's events: the copy's unsent ones (unless sent before) and the new ones.
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM eventos WHERE terminal = ? AND diario = ?::uuid"), {terminal, novo}),
             qint64(enviadosAntes ? 5 : 8));
    // Status names both journals; the numbers the restored one took over
    // from the old are not missing.
    QList<hub::JournalStatus> estado;
    QString erro;
    QVERIFY2(hub::status(c.db(), &estado, &erro), qPrintable(erro));
    QStringList diarios;
    for (const hub::JournalStatus &s : estado)
        if (s.terminal == terminal) {
            QVERIFY2(s.gaps.isEmpty(), qPrintable(hub::statusText(estado)));
            diarios << s.journal;
        }
    // The old journal is listed before the one that took over from it.
    QCOMPARE(diarios, (QStringList{antigo, novo}));
}

// A server whose schema a newer program made is written by no one older;
// the uploader says why and the queue waits.
void TstHubUpload::newerServerSchemaLeftAlone()
{
    Conn c(QStringLiteral("QPSQL"), conexao);
    // Changes the schema version for the whole server. It is set back further down, as the later
    // tests need a server they can write to.
    QVERIFY(QSqlQuery(c.db()).exec(QStringLiteral("UPDATE hub_esquema SET versao = 99, compativel = 99")));
    QString erro;
    // An older program must refuse to set up this schema instead of bringing it down to its own
    // version.
    QVERIFY(!hub::init(c.db(), &erro));
    QVERIFY2(erro.contains(QStringLiteral("mais nova")), qPrintable(erro));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diario.db"));
    Journal j(path, {}, {});
    RecordEvents(j, 5, QDateTime(QDate(2026, 5, 3), QTime(9, 0)), 60, 1);
    Uploader u(settings(path, QStringLiteral("antigo")));
    u.start();
    QTRY_VERIFY_WITH_TIMEOUT(u.state().error.contains(QStringLiteral("programa mais novo")), 30000);
    QVERIFY(QSqlQuery(c.db()).exec(QStringLiteral("UPDATE hub_esquema SET versao = %1, compativel = 1").arg(hub::kSchemaVersion)));
    QCOMPARE(c.value(QStringLiteral("SELECT COUNT(*) FROM eventos WHERE terminal = 'antigo'")), 0);
    // The same uploader, never restarted, has to find out by its own retries that the server
    // accepts it again and send what was waiting.
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, path), 30000);
}

// The terminal configured for the hub sends the sales it makes; its day on
// the server is its day in the journal.
void TstHubUpload::terminalSendsItsSales()
{
    TerminalFixture f(TerminalSetup{{QStringLiteral("modoTeste=1"), QStringLiteral("hubConexao=") + conexao, QStringLiteral("loja=") + kLoja,
                                     QStringLiteral("terminal=balcao")},
                                    {}},
                      TerminalFixture::Started);
    QVERIFY(f.started);
    QVERIFY(f.t->uploader());
    // The sales are made through the running terminal, not written into a journal by the test, so
    // the whole way from a sale to the server is covered.
    RecordFixtureDay(*f.t);
    const QString path = f.t->journal().path();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(*f.t->uploader(), path), 30000);
    verifyServerHolds(path, QStringLiteral("balcao"));
    QTRY_VERIFY(f.t->hubStatusText().startsWith(QStringLiteral("Central: conectada · nada aguardando")));

    // The terminal's day on the server is its day in the journal, figure by
    // figure (the CSV holds them all).
    Conn c(QStringLiteral("QPSQL"), conexao);
    QString erro;
    DaySummary locais[2];
    for (int i = 0; i < 2; ++i) {
        const QDate d = FixtureDay().addDays(i);
        locais[i] = f.t->journal().summary(d);
        // Cleared so that this flag of the local journal cannot make the two CSV texts differ; all
        // that is left to compare are the day's figures.
        locais[i].beforeJournal = false;
        DaySummary central;
        QVERIFY2(hub::daySummary(c.db(), {kLoja, QStringLiteral("balcao")}, d, &central, &erro), qPrintable(erro));
        QVERIFY(central.sales > 0);
        QCOMPARE(QString::fromUtf8(summaryCsv(central)), QString::fromUtf8(summaryCsv(locais[i])));
    }

    // A second counter of the shop: the shop's day is the sum of its
    // counters' days; all shops, here, the same.
    QTemporaryDir dir;
    const QString outro = dir.filePath(QStringLiteral("Diario.db"));
    Journal j(outro, {}, {});
    // 40 sales a minute apart from 9:00 end at 9:39, so all fall on the fixture day and none on
    // the day after.
    RecordEvents(j, 40, QDateTime(FixtureDay(), QTime(9, 0)), 60, 5000);
    Uploader u(settings(outro, QStringLiteral("balcao-2")));
    u.start();
    QTRY_VERIFY_WITH_TIMEOUT(Drained(u, outro), 30000);
    const DaySummary segundo = j.summary(FixtureDay());
    DaySummary loja, todas;
    // An empty terminal name asks for the whole shop, and an empty scope, in the next call, for
    // all shops.
    QVERIFY2(hub::daySummary(c.db(), {kLoja, QString()}, FixtureDay(), &loja, &erro), qPrintable(erro));
    QVERIFY2(hub::daySummary(c.db(), {}, FixtureDay(), &todas, &erro), qPrintable(erro));
    for (const DaySummary *s : {&loja, &todas}) {
        QCOMPARE(s->sales, locais[0].sales + segundo.sales);
        QCOMPARE(s->net, locais[0].net + segundo.net);
        QCOMPARE(s->gross, locais[0].gross + segundo.gross);
        QCOMPARE(s->units, locais[0].units + segundo.units);
        QCOMPARE(s->withdrawnAmount, locais[0].withdrawnAmount + segundo.withdrawnAmount);
        // Only the sum over all payment methods is compared, so the order of the methods and how
        // they are grouped do not matter.
        Money formas;
        for (const auto &fo : s->methods)
            formas += fo.amount;
        Money formasLocais;
        // The cast is needed because a braced list in a range-for must have elements of one type,
        // and `segundo` is const while `locais` is not.
        for (const DaySummary *l : {static_cast<const DaySummary *>(&locais[0]), &segundo})
            for (const auto &fo : l->methods)
                formasLocais += fo.amount;
        QCOMPARE(formas, formasLocais);
    }
    // A range through the terminal, a line per day, and its CSV's total.
    QList<DaySummary> dias;
    QVERIFY2(f.t->hubSummary(Terminal::HubScope::Loja, FixtureDay().addDays(-1), FixtureDay().addDays(1), &dias, &erro),
             qPrintable(erro));
    // A day without sales still gets its entry: the day before the fixture day is there with 0.
    // The second counter sold nothing on the third day, so that one equals the first counter's
    // alone.
    QCOMPARE(dias.size(), 3);
    QCOMPARE(dias[0].sales, 0);
    QCOMPARE(dias[1].net, loja.net);
    QCOMPARE(dias[2].sales, locais[1].sales);
    const QString csv = QString::fromUtf8(hub::rangeCsv(dias, f.t->hubScopeName(Terminal::HubScope::Loja)));
    QVERIFY2(csv.contains(QStringLiteral("\r\nTotal;%1;").arg(loja.sales + locais[1].sales)), qPrintable(csv));
    QCOMPARE(f.t->hubScopeName(Terminal::HubScope::Loja), QStringLiteral("Loja Centro"));
    // Spaces and slashes in the scope's name become hyphens; a slash left in would be taken for a
    // folder.
    QCOMPARE(hub::rangeFileName(FixtureDay(), FixtureDay().addDays(6), QStringLiteral("Loja Centro/Sul")),
             QStringLiteral("Resumo-2026-01-05-a-2026-01-11-Loja-Centro-Sul.csv"));
}

// The functions page tells the server's state; "Resumo do Dia" shows the
// shop and a range of days from the server, and exports them.
void TstHubUpload::pagesShowTheHub()
{
#ifndef QUORBIT_HUB_PAGES
    QSKIP("built without the screen");
#else
    // A shop of its own with a single counter, so the shop's figures from the server must equal
    // those of this terminal's journal.
    TerminalFixture f(TerminalSetup{{QStringLiteral("modoTeste=1"), QStringLiteral("hubConexao=") + conexao,
                                     QStringLiteral("loja=Norte"), QStringLiteral("terminal=tela")},
                                    {}},
                      TerminalFixture::Started);
    QVERIFY(f.started);
    RecordFixtureDay(*f.t);
    QTRY_VERIFY_WITH_TIMEOUT(Drained(*f.t->uploader(), f.t->journal().path()), 30000);
    const DaySummary local = f.t->journal().summary(FixtureDay());

    FunctionsPage funcoes(*f.t, f.t->checkout(), f.t->customers(), f.t->till(), *f.t, *f.t);
    auto *central = funcoes.findChild<QLabel *>(QStringLiteral("lblCentral"));
    QVERIFY(central);
    QTRY_VERIFY(central->text().startsWith(QStringLiteral("Central: conectada")));
    // isHidden() and not isVisible(): the page itself is never shown, so no label in it would
    // count as visible. isHidden() tells whether the page hid this label.
    QVERIFY(!central->isHidden());
    // A server on this machine: no warning about encryption.
    QVERIFY(funcoes.findChild<QLabel *>(QStringLiteral("lblCentralSemTls"))->isHidden());
    {
        // 0.0.0.0 is no loopback address, yet Linux connects it to this
        // machine: the warning is shown and no packet leaves.
        TerminalFixture remoto(TerminalSetup{{QStringLiteral("modoTeste=1"),
                                              QStringLiteral("hubConexao=hostaddr=0.0.0.0 port=1 dbname=q connect_timeout=2"),
                                              QStringLiteral("loja=Norte"), QStringLiteral("terminal=remoto")},
                                             {}},
                               TerminalFixture::Started);
        QVERIFY(remoto.started);
        FunctionsPage pagina(*remoto.t, remoto.t->checkout(), remoto.t->customers(), remoto.t->till(), *remoto.t,
                             *remoto.t);
        auto *aviso = pagina.findChild<QLabel *>(QStringLiteral("lblCentralSemTls"));
        QVERIFY(aviso && !aviso->isHidden());
        QCOMPARE(aviso->text(), QStringLiteral("Atenção: a conexão com o servidor central não é criptografada."));
        QVERIFY(remoto.logText().contains(QStringLiteral("sslmode=verify-full")));
    }

    SummaryPage page(*f.t, f.t->journal(), *f.t);
    page.showDay(FixtureDay());
    auto *escopo = page.findChild<QComboBox *>(QStringLiteral("cbResumoAbrangencia"));
    auto *periodo = page.findChild<QComboBox *>(QStringLiteral("cbResumoPeriodo"));
    auto *tabela = page.findChild<QTableWidget *>(QStringLiteral("tblResumoDias"));
    auto *vendas = page.findChild<QLabel *>(QStringLiteral("lblResumoVendas"));
    QVERIFY(escopo && periodo && tabela && vendas);
    QVERIFY(!page.findChild<QWidget *>(QStringLiteral("pResumoCentral"))->isHidden());
    QCOMPARE(vendas->text(), QString::number(local.sales));  // this terminal: its journal

    escopo->setCurrentIndex(1);  // the shop
    // Changing the index from code does not send activated(), which Qt keeps for a choice made by
    // the user, so the test sends it itself.
    Q_EMIT escopo->activated(1);
    QTRY_VERIFY(!page.readingHub());  // read on a thread of its own
    QCOMPARE(page.summary().sales, local.sales);  // the only counter of "Norte"
    QCOMPARE(page.summary().net, local.net);
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("lblResumoData"))->text().contains(QStringLiteral("Loja Norte")));
    QVERIFY(tabela->isHidden());

    periodo->setCurrentIndex(1);  // 7 days up to the day shown
    Q_EMIT periodo->activated(1);
    QTRY_VERIFY(!page.readingHub());
    QVERIFY(!tabela->isHidden());
    // Seven days and the total line. The day shown is the last of the range, in row 6, and the six
    // before it have no sales, so the total equals that single day.
    QCOMPARE(tabela->rowCount(), 8);
    QCOMPARE(tabela->item(6, 0)->text(), FixtureDay().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(tabela->item(7, 0)->text(), QStringLiteral("Total"));
    QCOMPARE(tabela->item(7, 1)->text(), QString::number(local.sales));
    page.findChild<QPushButton *>(QStringLiteral("btnExportarResumo"))->click();
    // The range ends on the fixture day and counts it: 30 December to 5 January are seven days.
    const QString arquivo = f.t->paths().dataDir + QStringLiteral("Relatorios/Resumo-2025-12-30-a-2026-01-05-Loja-Norte.csv");
    QVERIFY2(QFile::exists(arquivo), qPrintable(f.op.notices.join(QLatin1Char('\n'))));
#endif
}

// Without a connection in the configuration there is no uploader and the status text is empty, so
// a shop that does not use the hub sees nothing of it.
void TstHubUpload::offByDefault()
{
    TerminalFixture off({{QStringLiteral("modoTeste=1")}}, TerminalFixture::Started);
    QVERIFY(off.started);
    QVERIFY(!off.t->uploader());
    QVERIFY(off.t->hubStatusText().isEmpty());
    // A password in the configuration is refused: it belongs in .pgpass.
    TerminalFixture senha(TerminalSetup{{QStringLiteral("modoTeste=1"), QStringLiteral("hubConexao=") + conexao + QStringLiteral(" password=segredo"),
                                         QStringLiteral("loja=") + kLoja, QStringLiteral("terminal=x")},
                                        {}},
                          TerminalFixture::Started);
    QVERIFY(!senha.t->uploader());
    QVERIFY(senha.logText().contains(QStringLiteral(".pgpass")));
    // The log has to name the right place for the password without repeating the password itself.
    QVERIFY(!senha.logText().contains(QStringLiteral("segredo")));
}

#ifdef QUORBIT_HUB_PAGES
// The pages are widgets and need a full QApplication. Without them a core application is enough;
// it still provides the event loop that the polling macros and queued signals depend on.
QTEST_MAIN(TstHubUpload)
#else
QTEST_GUILESS_MAIN(TstHubUpload)
#endif
#include "tst_hubupload.moc"
