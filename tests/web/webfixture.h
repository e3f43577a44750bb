#pragma once
// Journals of sample days sent to a real PostgreSQL, for the tests of the
// owner's pages.

#include "central/hub.h"
#include "central/uploader.h"
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

namespace quorbit {

// A connection of the test's own to the server (or, with driver QSQLITE, to a journal).
struct TestConnection {
    QString name = QStringLiteral("teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    explicit TestConnection(const QString &target, const QString &driver = QStringLiteral("QPSQL"))
    {
        if (driver == QLatin1String("QPSQL")) {
            QString error;
            if (!hub::connect(name, target, QStringLiteral("teste"), &error))
                qWarning() << "servidor:" << error;
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
            db.setDatabaseName(target);
            db.open();
        }
    }
    ~TestConnection()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = hub::errorText(q.lastError());
        return ok;
    }
    qint64 value(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
};

// `n` sample sales over the day from 08:00, a withdrawal, a supply and a
// cancelled receipt.
inline void RecordSampleDay(Journal &j, const QDate &day, int n, unsigned seed)
{
    QList<JournalSale> sales;
    for (int i = 0; i < n; ++i)
        sales.append(SampleJournalSale(seed + unsigned(i), QDateTime(day, QTime(8, 0)).addSecs(qint64(i) * 600)));
    QVERIFY(j.recordSales(sales));
    JournalEvent e;
    for (const auto &[command, text, hour] : {std::tuple{9, "37,25;Troco;", 11}, std::tuple{10, "80;Fundo;", 7},
                                              std::tuple{4, "", 15}}) {
        QVERIFY(eventOfCommand(command, QLatin1String(text), QDateTime(day, QTime(hour, 30)), &e));
        QVERIFY(j.recordEvent(e));
    }
}

// Sends the journal's outbox as its terminal would, until the server confirmed all.
inline bool SendJournal(const QString &connection, const QString &path, const QString &shop, const QString &terminal)
{
    HubSettings s;
    s.connection = connection;
    s.shop = shop;
    s.terminal = terminal;
    s.journalPath = path;
    s.firstPauseMs = 50;
    s.maxPauseMs = 400;
    s.idleMs = 100;
    Uploader u(s);
    u.start();
    qint64 last = 0;
    {
        TestConnection l(path, QStringLiteral("QSQLITE"));
        last = l.value(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM saida"));
    }
    return QTest::qWaitFor([&] { return u.state().waiting == 0 && u.state().confirmed == last; }, 30000);
}

}  // namespace quorbit
