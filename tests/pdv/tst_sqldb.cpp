// The plumbing both databases share: a connection opened and let go by
// name, the schema's steps from a version on, and the one error text.
#include "pdv/sqldb.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quorbit;

// Qt keeps database connections in a registry shared by the whole process, under their names. Each
// test that opens one therefore takes a fresh name and lets the connection go at its end, so that
// no test meets another's.
class TstSqlDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openAndClose();
    void openFailureLeavesNoConnection();
    void stepsFromAVersion();
    void stepsStopAtTheFailingStatement();
    void errorText_data();
    void errorText();

private:
    QTemporaryDir m_dir;
};

void TstSqlDb::openAndClose()
{
    const QString name = sqldb::uniqueName(QStringLiteral("tst"));
    QVERIFY(name != sqldb::uniqueName(QStringLiteral("tst")));
    const QString file = m_dir.filePath(QStringLiteral("a.db"));
    QSqlError e;
    QVERIFY(sqldb::open(QStringLiteral("QSQLITE"), name, file, QString(), &e));
    // false asks for the connection as it stands. With the default, Qt would try to open it here
    // and could hide a failure of sqldb::open.
    QVERIFY(QSqlDatabase::database(name, false).isOpen());
    // Opened again under the same name: the first one is let go, not duplicated.
    QVERIFY(sqldb::open(QStringLiteral("QSQLITE"), name, file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"), &e));
    QCOMPARE(QSqlDatabase::connectionNames().count(name), 1);
    sqldb::close(name);
    QVERIFY(!QSqlDatabase::contains(name));
    sqldb::close(name);  // twice: nothing to do
}

void TstSqlDb::openFailureLeavesNoConnection()
{
    const QString name = sqldb::uniqueName(QStringLiteral("tst"));
    QSqlError e;
    // A folder where the file should be: SQLite cannot open it.
    QVERIFY(!sqldb::open(QStringLiteral("QSQLITE"), name, m_dir.path(), QString(), &e));
    // The error has to outlive the connection: its text can still be read although the name is
    // gone from the registry.
    QVERIFY(e.isValid());
    QVERIFY(!sqldb::errorText(e).isEmpty());
    QVERIFY(!QSqlDatabase::contains(name));
}

void TstSqlDb::stepsFromAVersion()
{
    const QString name = sqldb::uniqueName(QStringLiteral("tst"));
    QVERIFY(sqldb::open(QStringLiteral("QSQLITE"), name, QStringLiteral(":memory:"), QString(), nullptr));
    {
        // The query and its handle have to be destroyed before close, hence the inner block: Qt
        // warns when a connection is removed while a query still uses it, and that query stops
        // working.
        QSqlQuery q(QSqlDatabase::database(name, false));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t(v INTEGER)")));
        // Entry i of the list, counted from 0, takes a database from version i to i + 1. Going
        // from 1 to 3 runs the second and third entries, which insert 2, 20 and 3, and leaves out
        // the 1.
        const QList<QStringList> steps = {
            {QStringLiteral("INSERT INTO t VALUES(1)")},
            {QStringLiteral("INSERT INTO t VALUES(2)"), QStringLiteral("INSERT INTO t VALUES(20)")},
            {QStringLiteral("INSERT INTO t VALUES(3)")},
        };
        QSqlError e;
        // A database at version 1: steps 2 and 3 only, in order.
        QVERIFY(sqldb::runSteps(q, steps, 1, 3, &e));
        // Reading by rowid gives the order of insertion, so the order of the steps is checked as
        // well as their effect.
        QVERIFY(q.exec(QStringLiteral("SELECT group_concat(v, ',') FROM (SELECT v FROM t ORDER BY rowid)")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2,20,3"));
        // At the version already: nothing runs.
        QVERIFY(sqldb::runSteps(q, steps, 3, 3, &e));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }
    sqldb::close(name);
}

void TstSqlDb::stepsStopAtTheFailingStatement()
{
    const QString name = sqldb::uniqueName(QStringLiteral("tst"));
    QVERIFY(sqldb::open(QStringLiteral("QSQLITE"), name, QStringLiteral(":memory:"), QString(), nullptr));
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t(v INTEGER)")));
        const QList<QStringList> steps = {
            {QStringLiteral("INSERT INTO t VALUES(1)"), QStringLiteral("INSERT INTO nowhere VALUES(1)"),
             QStringLiteral("INSERT INTO t VALUES(2)")},
            {QStringLiteral("INSERT INTO t VALUES(3)")},
        };
        QSqlError e;
        QVERIFY(!sqldb::runSteps(q, steps, 0, 2, &e));
        QVERIFY(sqldb::errorText(e).contains(QStringLiteral("nowhere")));
        QVERIFY(q.exec(QStringLiteral("SELECT group_concat(v, ',') FROM t")) && q.next());
        // Only the first insert is there. The failure skips the rest of its step and the step
        // after it, and runSteps does not take back what had already run.
        QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
    }
    sqldb::close(name);
}

void TstSqlDb::errorText_data()
{
    QTest::addColumn<QString>("databaseText");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("expected");
    // Blanks and line ends around the text are trimmed, and the driver's text is left out although
    // there is one.
    QTest::newRow("the database's own") << "  no such table: x\n" << "Unable to execute statement" << "no such table: x";
    QTest::newRow("the driver's when the database says nothing") << "" << "Driver not loaded" << "Driver not loaded";
    QTest::newRow("never empty") << "" << "" << "erro desconhecido";
}

void TstSqlDb::errorText()
{
    QFETCH(QString, databaseText);
    QFETCH(QString, driverText);
    QFETCH(QString, expected);
    // QSqlError takes the driver's text first, the reverse of the columns.
    const QSqlError e(driverText, databaseText, QSqlError::StatementError);
    QCOMPARE(sqldb::errorText(e), expected);
}

QTEST_GUILESS_MAIN(TstSqlDb)
#include "tst_sqldb.moc"
