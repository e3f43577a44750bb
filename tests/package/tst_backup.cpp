// Backups of the data folder: a copy taken while sales are being recorded
// opens and holds every sale committed before it; a restore gives back a
// terminal that starts and sells; only the newest folders stay; a damaged
// copy is never restored; the functions menu's key asks the supervisor.

#include "till/backup.h"
#include "till/supervisor.h"
#include "tests/support/journalfixture.h"
#include "tests/support/terminalfixture.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace quorbit;

namespace {

const QDate kDia(2026, 3, 10);

JournalSale saleNumber(int n)
{
    JournalSale v = SampleJournalSale(unsigned(n), QDateTime(kDia, QTime(6, 0)).addMSecs(n));
    v.numero = n;
    return v;
}

int salesIn(const QString &journalFile)
{
    Journal j(journalFile, {}, {});
    if (!j.open())
        return -1;
    return j.summary(kDia).vendas;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records numbered sales, one transaction each, until told to stop; counts
// the ones whose transaction committed.
class SalesWriter : public QThread {
public:
    explicit SalesWriter(QString file) : m_file(std::move(file)) {}
    QAtomicInt committed{0};
    QAtomicInt stop{0};
    QAtomicInt failed{0};

protected:
    void run() override
    {
        Journal j(m_file, {}, {});
        if (!j.open()) {
            failed.storeRelease(1);
            return;
        }
        for (int n = 1; !stop.loadAcquire(); ++n) {
            if (!j.recordSale(saleNumber(n))) {
                failed.storeRelease(1);
                return;
            }
            committed.storeRelease(n);
        }
    }

private:
    QString m_file;
};

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyWhileSelling();
    void keepsTheNewest();
    void damagedCopyIsNotRestored();
    void defaultRoot_data();
    void defaultRoot();
    void menuKeyAsksTheSupervisor();
};

void TestBackup::copyWhileSelling()
{
    TerminalFixture f(TerminalFixture::Bare);
    const Paths p = f.data.paths();
    const QString diario = Journal::defaultFile(p.dataDir);
    f.data.write(QStringLiteral("Peds.txt"), {});  // a history with no sale yet
    f.data.write(QStringLiteral("Cardapio.txt"), {QStringLiteral("Sucos;CSB001;Mix Tropical")});
    // A sale still waiting for the PDV lives only in its record.
    f.data.write(QStringLiteral("VendaPendente42.txt"), {QStringLiteral("VENDA;42;REALIZAR;")});
    f.pdv();  // answers the start-up after the restore
    QTemporaryDir raiz;

    SalesWriter writer(diario);
    writer.start();
    QTRY_VERIFY(writer.committed.loadAcquire() >= 20);
    QList<QPair<int, QString>> copias;  // sales committed before each copy, its folder
    for (int i = 0; i < 3; ++i) {
        const int antes = writer.committed.loadAcquire();
        const backup::Result r = backup::make(p.dataDir, raiz.path(), QDateTime(kDia, QTime(23, 0, i)));
        QVERIFY2(r.ok, qPrintable(r.error));
        copias.append({antes, r.folder});
        const int quantas = salesIn(r.folder + QStringLiteral("/Diario.db"));
        // Every sale committed before the copy began, and none that was not
        // committed by the time it ended.
        QVERIFY2(quantas >= antes, qPrintable(QStringLiteral("%1 < %2").arg(quantas).arg(antes)));
        QVERIFY(quantas <= writer.committed.loadAcquire());
        QCOMPARE(r.files.count(QStringLiteral("Diario.db")), 1);
        QVERIFY(!QFile::exists(r.folder + QStringLiteral("/Diario.db-wal")));
    }
    writer.stop.storeRelease(1);
    writer.wait();
    QCOMPARE(writer.failed.loadAcquire(), 0);
    QVERIFY(writer.committed.loadAcquire() > copias.last().first);

    // The files beside the journal, byte for byte.
    const QString ultima = copias.last().second + QLatin1Char('/');
    for (const QString &nome : {QStringLiteral("Peds.txt"), QStringLiteral("Cardapio.txt"),
                                QStringLiteral("QuorbitConfig.ini"), QStringLiteral("Temas/lunabela.fmt"),
                                QStringLiteral("VendaPendente42.txt")})
        QCOMPARE(bytesOf(ultima + nome), bytesOf(p.dataDir + nome));

    // Restored over a folder with more sales (and a changed Peds.txt), the
    // terminal starts on the copy's data and goes on selling; what was
    // there before is kept in a copy of its own.
    const int naCopia = salesIn(ultima + QStringLiteral("Diario.db"));
    f.data.write(QStringLiteral("Peds.txt"), {QStringLiteral("depois da cópia")});
    const backup::Result r = backup::restore(ultima, p.dataDir, raiz.path(), QDateTime(kDia, QTime(23, 30)));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!r.safetyCopy.isEmpty());
    QCOMPARE(salesIn(r.safetyCopy + QStringLiteral("/Diario.db")), writer.committed.loadAcquire());
    QCOMPARE(bytesOf(p.dataDir + QStringLiteral("Peds.txt")), bytesOf(ultima + QStringLiteral("Peds.txt")));

    Terminal &t = f.restart();
    QVERIFY2(t.FormCreate(), qPrintable(f.op.notices.join(QLatin1Char('|')) + f.logText().right(600)));
    t.FormShow();
    QVERIFY(t.journal().isOpen());
    QCOMPARE(t.journal().summary(kDia).vendas, naCopia);
    QVERIFY(t.journal().recordSale(saleNumber(naCopia + 1)));
    QCOMPARE(t.journal().summary(kDia).vendas, naCopia + 1);
}

void TestBackup::keepsTheNewest()
{
    TestDataDir data;
    data.writeDefaults();
    QTemporaryDir raiz;
    QDir().mkpath(raiz.filePath(QStringLiteral("fotos")));  // not a backup: never removed
    const QDateTime inicio(kDia, QTime(3, 15));
    QStringList feitas;
    for (int i = 0; i < 17; ++i) {
        const backup::Result r = backup::make(data.paths().dataDir, raiz.path(), inicio.addDays(i), 14);
        QVERIFY2(r.ok, qPrintable(r.error));
        feitas << QFileInfo(r.folder).fileName();
    }
    // Two in the same second get distinct names.
    const backup::Result mesma = backup::make(data.paths().dataDir, raiz.path(), inicio.addDays(16), 14);
    QVERIFY(mesma.ok);
    QCOMPARE(QFileInfo(mesma.folder).fileName(), feitas.last() + QStringLiteral("-2"));
    QCOMPARE(mesma.removed, QStringList{feitas.at(3)});

    const QStringList ficaram = backup::list(raiz.path());
    QCOMPARE(ficaram.size(), 14);
    QCOMPARE(ficaram.first(), feitas.at(4));
    QVERIFY(QFileInfo(raiz.filePath(QStringLiteral("fotos"))).isDir());
    // Without a journal (a new terminal) the text files are still copied.
    QVERIFY(!QFile::exists(mesma.folder + QStringLiteral("/Diario.db")));
    QVERIFY(QFile::exists(mesma.folder + QStringLiteral("/QuorbitConfig.ini")));
}

void TestBackup::damagedCopyIsNotRestored()
{
    TestDataDir data;
    data.writeDefaults();
    const QString dados = data.paths().dataDir;
    QVERIFY(salesIn(Journal::defaultFile(dados)) == 0);
    {
        Journal j(Journal::defaultFile(dados), {}, {});
        QVERIFY(j.open());
        QVERIFY(j.recordSale(saleNumber(1)));
    }
    QTemporaryDir raiz;
    const backup::Result r = backup::make(dados, raiz.path(), QDateTime(kDia, QTime(3, 0)));
    QVERIFY(r.ok);
    QFile copia(r.folder + QStringLiteral("/Diario.db"));
    QVERIFY(copia.open(QIODevice::ReadWrite));
    copia.seek(100);
    copia.write(QByteArray(4096, '\x5a'));
    copia.close();

    const QByteArray antes = bytesOf(dados + QStringLiteral("QuorbitConfig.ini"));
    const backup::Result falha = backup::restore(r.folder, dados, raiz.path(), QDateTime(kDia, QTime(4, 0)));
    QVERIFY(!falha.ok);
    QVERIFY2(falha.error.contains(QStringLiteral("Diario.db")), qPrintable(falha.error));
    QCOMPARE(salesIn(Journal::defaultFile(dados)), 1);
    QCOMPARE(bytesOf(dados + QStringLiteral("QuorbitConfig.ini")), antes);

    // A backup folder that cannot be made is reported, naming it.
    QFile bloqueio(raiz.filePath(QStringLiteral("arquivo")));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    const backup::Result semPasta = backup::make(dados, bloqueio.fileName() + QStringLiteral("/sub"), QDateTime::currentDateTime());
    QVERIFY(!semPasta.ok);
    QVERIFY(semPasta.error.contains(bloqueio.fileName()));
}

void TestBackup::defaultRoot_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("installed") << QString() << QStringLiteral("/var/lib/quorbit/quorbit_module/")
                               << QStringLiteral("/var/backups/quorbit");
    QTest::newRow("beside the data") << QString() << QStringLiteral("/opt/bar/quorbit_module/")
                                     << QStringLiteral("/opt/bar/Backups");
    QTest::newRow("usb stick") << QStringLiteral("pastaBackup=/media/pendrive/copias") << QString()
                               << QStringLiteral("/media/pendrive/copias");
}

void TestBackup::defaultRoot()
{
    QFETCH(QString, config);
    QFETCH(QString, dados);
    QFETCH(QString, esperado);
    if (!config.isEmpty()) {
        TestDataDir data;
        data.writeDefaults();
        data.writeConfig({config});
        QCOMPARE(backup::defaultRoot(data.paths().dataDir), esperado);
    } else {
        QCOMPARE(backup::defaultRoot(dados), esperado);
    }
}

void TestBackup::menuKeyAsksTheSupervisor()
{
    QTemporaryDir raiz;
    TerminalFixture f({QStringLiteral("pastaBackup=") + raiz.path()});
    // Cancelled at the password: nothing is copied.
    f.op.on<SupervisorForm>() = [](SupervisorForm &) { return int(mrNo); };
    backup::fromMenu(*f.t, f.till());
    QVERIFY(backup::list(raiz.path()).isEmpty());
    QCOMPARE(f.op.notices.last(), QStringLiteral("Não autorizado."));

    f.op.on<SupervisorForm>() = [](SupervisorForm &d) {
        for (QChar c : QStringLiteral("1234"))
            d.ProcessaTecladoVirtual(QStringLiteral("btncalc") + c);
        return int(mrOk);
    };
    backup::fromMenu(*f.t, f.till());
    const QStringList feitas = backup::list(raiz.path());
    QCOMPARE(feitas.size(), 1);
    QVERIFY(f.op.notices.last().contains(feitas.first()));
    QVERIFY(f.logText().contains(QStringLiteral("Cópia de segurança feita em")));
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
