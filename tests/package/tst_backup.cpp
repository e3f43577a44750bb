// Backups of the data folder: a copy taken while sales are being recorded
// opens and holds every sale committed before it; a restore gives back a
// terminal that starts and sells; only the newest folders stay, and never
// at the cost of the copy just made; a damaged copy, a folder that is no
// backup, or a restore under a running terminal is refused; links in the
// data or backup folders are never followed, and run as root on the kiosk
// user's folders the program acts as that user; the functions menu's key
// asks the supervisor and copies aside while the screen goes on.

#include "core/paths.h"
#include "till/backup.h"
#include "till/supervisor.h"
#include "till/till.h"
#include "tests/support/controlnames.h"
#include "tests/support/journalfixture.h"
#include "tests/support/terminalfixture.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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
    return j.summary(kDia).sales;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file and a folder no backup may touch: what a link planted in the data
// or backup folders points at.
struct Scratch {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("segredo")); }
    QString folder() const { return dir.filePath(QStringLiteral("alvo")); }
    Scratch()
    {
        writeFile(file(), "não mexer\n");
        writeFile(folder() + QStringLiteral("/dentro.txt"), "fica\n");
    }
    bool untouched() const
    {
        return bytesOf(file()) == "não mexer\n" && bytesOf(folder() + QStringLiteral("/dentro.txt")) == "fica\n";
    }
};

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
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
    void restoreRefused_data();
    void restoreRefused();
    void restoredJournalIsANewOne();
    void clockBehindTheNewest();
    void linksAreNeverFollowed();
    void asRootOnTheKioskUsersFolder();
    void defaultRoot_data();
    void defaultRoot();
    void menuKeyAsksTheSupervisor();
    void menuKeyCopiesAside_data();
    void menuKeyCopiesAside();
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
    QCOMPARE(t.journal().summary(kDia).sales, naCopia);
    QVERIFY(t.journal().recordSale(saleNumber(naCopia + 1)));
    QCOMPARE(t.journal().summary(kDia).sales, naCopia + 1);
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

// A restore that would put nothing back, or put it under a running terminal,
// or go through a link, is refused before anything changes: no copy of the
// data is taken, the data folder stays as it was.
void TestBackup::restoreRefused_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo");
    const QString naoE = QStringLiteral("não é uma cópia de segurança");
    QTest::newRow("nome vazio") << QStringLiteral("vazio") << naoE;
    QTest::newRow("a pasta das cópias") << QStringLiteral("raiz") << naoE;
    QTest::newRow("pasta sem data") << QStringLiteral("semData") << naoE;
    QTest::newRow("cópia sem diário") << QStringLiteral("semDiario") << naoE;
    QTest::newRow("terminal aberto") << QStringLiteral("aberto") << QStringLiteral("um terminal está usando a pasta de dados");
    QTest::newRow("link na cópia") << QStringLiteral("linkCopia") << QStringLiteral("é um link simbólico");
    QTest::newRow("link nos dados") << QStringLiteral("linkDados") << QStringLiteral("é um link simbólico");
}

void TestBackup::restoreRefused()
{
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    Scratch scratch;
    QTemporaryDir raiz;
    TerminalFixture f(TerminalSetup{{QStringLiteral("modoTeste=1"), QStringLiteral("pastaBackup=") + raiz.path()}, {}},
                      TerminalFixture::Started);
    QVERIFY(f.started);
    const QString dados = f.t->paths().dataDir;
    QVERIFY(f.t->journal().recordSale(saleNumber(1)));
    writeFile(dados + QStringLiteral("Peds.txt"), "pedido 1\r\n");
    const backup::Result copia = backup::make(dados, raiz.path(), QDateTime(kDia, QTime(3, 0)));
    QVERIFY2(copia.ok, qPrintable(copia.error));
    QVERIFY(f.t->journal().recordSale(saleNumber(2)));
    writeFile(dados + QStringLiteral("Peds.txt"), "pedido 1\r\npedido 2\r\n");
    if (caso != QLatin1String("aberto"))
        f.t.reset();  // the terminal stopped, as the restore asks

    QString pasta = copia.folder;
    if (caso == QLatin1String("vazio")) {
        pasta = QString();
    } else if (caso == QLatin1String("raiz")) {
        pasta = raiz.path();
    } else if (caso == QLatin1String("semData")) {
        pasta = raiz.filePath(QStringLiteral("minha-copia"));
        QVERIFY(QDir().mkpath(pasta));
        QVERIFY(QFile::copy(copia.folder + QStringLiteral("/Diario.db"), pasta + QStringLiteral("/Diario.db")));
    } else if (caso == QLatin1String("semDiario")) {
        pasta = raiz.filePath(QStringLiteral("2026-03-11_030000"));
        writeFile(pasta + QStringLiteral("/QuorbitConfig.ini"), "[CONFIG]\r\n");
    } else if (caso == QLatin1String("linkCopia")) {
        QVERIFY(QFile::remove(pasta + QStringLiteral("/Peds.txt")));
        QVERIFY(QFile::link(scratch.file(), pasta + QStringLiteral("/Peds.txt")));
    } else if (caso == QLatin1String("linkDados")) {
        QVERIFY(QFile::remove(dados + QStringLiteral("Peds.txt")));
        QVERIFY(QFile::link(scratch.file(), dados + QStringLiteral("Peds.txt")));
    }
    const QStringList antes = backup::list(raiz.path());
    const QByteArray peds = bytesOf(dados + QStringLiteral("Peds.txt"));

    const backup::Result r = backup::restore(pasta, dados, raiz.path(), QDateTime(kDia, QTime(4, 0)));
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(motivo), qPrintable(r.error));
    QVERIFY(r.safetyCopy.isEmpty());
    QCOMPARE(backup::list(raiz.path()), antes);
    QCOMPARE(bytesOf(dados + QStringLiteral("Peds.txt")), peds);
    f.t.reset();
    QCOMPARE(salesIn(Journal::defaultFile(dados)), 2);
    QVERIFY(scratch.untouched());
}

// The journal put back is a journal of its own for the central server: a
// new id, the old one remembered, its numbers and what was confirmed kept.
void TestBackup::restoredJournalIsANewOne()
{
    TestDataDir data;
    data.writeDefaults();
    const QString dados = data.paths().dataDir;
    const QString diario = Journal::defaultFile(dados);
    {
        Journal j(diario, {}, {});
        QVERIFY(j.open());
        QVERIFY(j.recordSale(saleNumber(1)));
        QVERIFY(j.recordSale(saleNumber(2)));
    }
    auto meta = [&](const QString &file, const QString &sql) {
        sqlite3 *db = nullptr;
        QString v;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        return v;
    };
    const QString id = meta(diario, QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'"));
    QVERIFY(!id.isEmpty());
    QTemporaryDir raiz;
    const backup::Result copia = backup::make(dados, raiz.path(), QDateTime(kDia, QTime(3, 0)));
    QVERIFY(copia.ok);
    // The copy itself is the journal as it was.
    QCOMPARE(meta(copia.folder + QStringLiteral("/Diario.db"), QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")), id);
    const backup::Result r = backup::restore(copia.folder, dados, raiz.path(), QDateTime(kDia, QTime(4, 0)));
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString novo = meta(diario, QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'"));
    QVERIFY(!novo.isEmpty() && novo != id);
    QCOMPARE(meta(diario, QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario_anterior'")), id);
    QCOMPARE(meta(diario, QStringLiteral("SELECT MAX(seq) FROM saida")), QStringLiteral("2"));
    QCOMPARE(salesIn(diario), 2);
    // The copy of the data taken before the restore keeps the old id.
    QCOMPARE(meta(r.safetyCopy + QStringLiteral("/Diario.db"), QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'")), id);
}

// With the clock behind the newest copy and as many copies as are kept, the
// copy just made stays (an older one goes), and the clock is warned about.
void TestBackup::clockBehindTheNewest()
{
    TestDataDir data;
    data.writeDefaults();
    QTemporaryDir raiz;
    const QDateTime adiante(QDate(2027, 1, 1), QTime(3, 15));
    for (int i = 0; i < backup::kKeep; ++i)
        QVERIFY(backup::make(data.paths().dataDir, raiz.path(), adiante.addDays(i)).ok);
    const QStringList futuras = backup::list(raiz.path());
    const backup::Result r = backup::make(data.paths().dataDir, raiz.path(), QDateTime(kDia, QTime(3, 15)));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(QFileInfo(r.folder).isDir());
    QVERIFY(QFile::exists(r.folder + QStringLiteral("/QuorbitConfig.ini")));
    QCOMPARE(r.removed, QStringList{futuras.first()});
    QVERIFY2(r.warning.contains(QStringLiteral("relógio")) && r.warning.contains(futuras.last()), qPrintable(r.warning));
    QCOMPARE(backup::list(raiz.path()).size(), backup::kKeep);
    QVERIFY(backup::list(raiz.path()).contains(QFileInfo(r.folder).fileName()));
    // In order again: no warning.
    QVERIFY(backup::make(data.paths().dataDir, raiz.path(), adiante.addDays(30)).warning.isEmpty());
}

// A link where the set expects a file or a folder stops the backup, naming
// it; links among the backups are neither backups nor removed through.
void TestBackup::linksAreNeverFollowed()
{
    Scratch scratch;
    TestDataDir data;
    data.writeDefaults();
    const QString dados = data.paths().dataDir;
    QTemporaryDir raiz;

    for (const QString &nome : {QStringLiteral("Peds.txt"), QStringLiteral("Temas")}) {
        const QString link = dados + nome;
        QFile::rename(link, link + QStringLiteral(".guardado"));
        QVERIFY(QFile::link(nome == QLatin1String("Temas") ? scratch.folder() : scratch.file(), link));
        const backup::Result r = backup::make(dados, raiz.path(), QDateTime(kDia, QTime(3, 0)));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("link simbólico")) && r.error.contains(nome), qPrintable(r.error));
        QVERIFY(backup::list(raiz.path()).isEmpty());
        QVERIFY(QFile::remove(link));
        QFile::rename(link + QStringLiteral(".guardado"), link);
    }

    // Planted in the backup folder: a dated name and an interrupted copy's name.
    QVERIFY(QFile::link(scratch.folder(), raiz.filePath(QStringLiteral("2020-01-01_000000"))));
    QVERIFY(QFile::link(scratch.folder(), raiz.filePath(QStringLiteral(".2020-01-02_000000.parcial"))));
    for (int i = 0; i < 2; ++i)
        QVERIFY(backup::make(dados, raiz.path(), QDateTime(kDia, QTime(3, i)), 1).ok);
    QCOMPARE(backup::list(raiz.path()).size(), 1);
    QVERIFY(QFileInfo(raiz.filePath(QStringLiteral("2020-01-01_000000"))).isSymLink());
    QVERIFY(!QFileInfo(raiz.filePath(QStringLiteral(".2020-01-02_000000.parcial"))).isSymLink());
    QVERIFY(scratch.untouched());

    // The backup folder itself as a link.
    QTemporaryDir outra;
    QVERIFY(QFile::link(scratch.folder(), outra.filePath(QStringLiteral("copias"))));
    const backup::Result r = backup::make(dados, outra.filePath(QStringLiteral("copias")), QDateTime(kDia, QTime(5, 0)));
    QVERIFY(!r.ok && r.error.contains(QStringLiteral("link simbólico")));
    QVERIFY(scratch.untouched());
    QCOMPARE(QDir(scratch.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("dentro.txt")});
}

// quorbit-backup run by root over folders the kiosk's user owns, with that
// user's links planted: a file and a folder of root's are neither changed
// nor given away, what is made belongs to the user, and a restore through a
// link is refused.
void TestBackup::asRootOnTheKioskUsersFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root");
    const QString programa = QStringLiteral(QUORBIT_BINARY_DIR "/app/quorbit-backup");
    QVERIFY2(QFileInfo(programa).isExecutable(), qPrintable(programa));
    const uid_t kiosk = 4242;  // a user of its own, with no entry: what it owns is all it can touch
    const gid_t grupo = 4242;
    Scratch scratch;
    QTemporaryDir base;
    QVERIFY(QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString casa = base.filePath(QStringLiteral("quorbit"));
    const QString dados = casa + QStringLiteral("/quorbit_module");
    const QString raiz = base.filePath(QStringLiteral("copias"));
    writeFile(dados + QStringLiteral("/Peds.txt"), "pedido 1\r\n");
    writeFile(dados + QStringLiteral("/QuorbitConfig.ini"), "[CONFIG]\r\n");
    {
        Journal j(dados + QStringLiteral("/Diario.db"), {}, {});
        QVERIFY(j.open());
        QVERIFY(j.recordSale(saleNumber(1)));
    }
    QVERIFY(QDir().mkpath(raiz));
    // The user's links: its log to root's file, an interrupted copy and a dated one to root's folder.
    QVERIFY(QFile::link(scratch.file(), casa + QStringLiteral("/logQuorbitModule.txt")));
    QVERIFY(QFile::link(scratch.folder(), raiz + QStringLiteral("/.2020-01-02_000000.parcial")));
    QVERIFY(QFile::link(scratch.folder(), raiz + QStringLiteral("/2020-01-01_000000")));
    QProcess chown;
    chown.start(QStringLiteral("chown"), {QStringLiteral("-hR"), QStringLiteral("%1:%2").arg(kiosk).arg(grupo), casa, raiz});
    QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);

    auto run = [&](const QStringList &args, int *code) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QUORBIT_DATA"));
        p.setProcessEnvironment(env);
        p.start(programa, QStringList{QStringLiteral("--data"), dados, QStringLiteral("--destino"), raiz} + args);
        p.waitForFinished(60000);
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    };
    int code = -1;
    QString saida = run({QStringLiteral("--manter"), QStringLiteral("1")}, &code);
    QVERIFY2(code == 0, qPrintable(saida));
    const QStringList feitas = backup::list(raiz);
    QCOMPARE(feitas.size(), 1);
    const QString copia = raiz + QLatin1Char('/') + feitas.first();
    QCOMPARE(ownerOf(copia), kiosk);
    QCOMPARE(ownerOf(copia + QStringLiteral("/Diario.db")), kiosk);
    QVERIFY(QFileInfo(raiz + QStringLiteral("/2020-01-01_000000")).isSymLink());
    QVERIFY(scratch.untouched());
    QCOMPARE(ownerOf(scratch.file()), uid_t(0));
    QCOMPARE(ownerOf(scratch.folder()), uid_t(0));

    // A restore through the user's link to root's file: refused, naming it.
    QVERIFY(QFile::remove(dados + QStringLiteral("/Peds.txt")));
    QVERIFY(QFile::link(scratch.file(), dados + QStringLiteral("/Peds.txt")));
    saida = run({QStringLiteral("--restaurar"), feitas.first()}, &code);
    QCOMPARE(code, 1);
    QVERIFY2(saida.contains(QStringLiteral("link simbólico")) && saida.contains(QStringLiteral("Peds.txt")), qPrintable(saida));
    QVERIFY(scratch.untouched());
    QCOMPARE(ownerOf(scratch.file()), uid_t(0));

    // Without the link it restores, and what it put back is the user's.
    QVERIFY(QFile::remove(dados + QStringLiteral("/Peds.txt")));
    saida = run({QStringLiteral("--restaurar"), feitas.first()}, &code);
    QVERIFY2(code == 0, qPrintable(saida));
    for (const QString &f : {QStringLiteral("/Peds.txt"), QStringLiteral("/Diario.db")})
        QCOMPARE(ownerOf(dados + f), kiosk);
    QCOMPARE(bytesOf(dados + QStringLiteral("/Peds.txt")), QByteArray("pedido 1\r\n"));
    QVERIFY(scratch.untouched());
    QCOMPARE(ownerOf(scratch.file()), uid_t(0));

    // --help tells the rule of the default backup folder, and does nothing.
    QProcess ajuda;
    ajuda.start(programa, {QStringLiteral("--data"), dados, QStringLiteral("--help")});
    QVERIFY(ajuda.waitForFinished(30000));
    const QString texto = QString::fromLocal8Bit(ajuda.readAllStandardOutput());
    QVERIFY2(texto.simplified().contains(QStringLiteral("Backups ao lado da pasta de dados")), qPrintable(texto));
    QCOMPARE(backup::list(raiz).size(), 2);  // the one made and the one taken before the restore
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
    f.till().backup().start();
    QVERIFY(!f.till().backup().running());
    QVERIFY(backup::list(raiz.path()).isEmpty());
    QCOMPARE(f.op.notices.last(), QStringLiteral("Não autorizado."));

    f.op.on<SupervisorForm>() = [](SupervisorForm &d) {
        for (QChar c : QStringLiteral("1234"))
            d.pressKey(keypadKeyOf(QStringLiteral("btncalc") + c));
        return int(mrOk);
    };
    f.till().backup().start();
    QTRY_VERIFY(!f.till().backup().running());
    const QStringList feitas = backup::list(raiz.path());
    QCOMPARE(feitas.size(), 1);
    QVERIFY(f.op.notices.last().contains(feitas.first()));
    QVERIFY(f.logText().contains(QStringLiteral("Cópia de segurança feita em")));
}

// The key's copy runs aside: the event loop (and with it the watchdog's
// pings and the sale) goes on while it works; its end is told once. One
// that passes the time-out is told so at once and asked to stop.
void TestBackup::menuKeyCopiesAside_data()
{
    QTest::addColumn<bool>("tarde");       // it passes the time-out
    QTest::addColumn<bool>("paraNoAviso"); // it obeys the stop (otherwise it ends well all the same)
    QTest::addColumn<QString>("aviso");    // the notice it ends with
    QTest::newRow("feita") << false << false << QStringLiteral("Cópia de segurança feita em");
    QTest::newRow("passou do tempo e parou") << true << true << QStringLiteral("passou de 1 minuto(s) e foi interrompida");
    QTest::newRow("passou do tempo e terminou") << true << false << QStringLiteral("Cópia de segurança feita em");
}

void TestBackup::menuKeyCopiesAside()
{
    QFETCH(bool, tarde);
    QFETCH(bool, paraNoAviso);
    QFETCH(QString, aviso);
    QTemporaryDir raiz;
    TerminalFixture f({QStringLiteral("pastaBackup=") + raiz.path()});
    f.op.on<SupervisorForm>() = [](SupervisorForm &d) {
        for (QChar c : QStringLiteral("1234"))
            d.pressKey(keypadKeyOf(QStringLiteral("btncalc") + c));
        return int(mrOk);
    };
    backup::MenuBackup &b = f.till().backup();
    b.timeoutMs = tarde ? 50 : 60000;
    QSemaphore liberada;
    QAtomicInt comecou{0};
    const std::atomic_bool nunca{false};
    b.work = [&, real = b.work](const QString &d, const QString &r, const QDateTime &now, const std::atomic_bool &stop) {
        comecou.storeRelease(1);
        // A slow stick: it waits for the test, or for the stop when it obeys it.
        while (!liberada.tryAcquire(1, 10))
            if (paraNoAviso && stop.load())
                return real(d, r, now, stop);
        return real(d, r, now, nunca);
    };
    QList<bool> estados;
    connect(&b, &backup::MenuBackup::runningChanged, &b, [&](bool on) { estados << on; });
    int ticks = 0;
    QTimer relogio;
    connect(&relogio, &QTimer::timeout, &relogio, [&] { ++ticks; });
    relogio.start(5);

    b.start();
    QVERIFY(b.running());
    b.start();  // a second tap while it runs
    QCOMPARE(f.op.notices.last(), QStringLiteral("Uma cópia de segurança já está em andamento."));
    QTRY_VERIFY(comecou.loadAcquire());
    QTRY_VERIFY(ticks >= 5);  // the event loop goes on meanwhile
    if (tarde) {
        QTRY_VERIFY(f.op.notices.join(QLatin1Char('|')).contains(QStringLiteral("foi interrompida")));
        if (!paraNoAviso)
            QVERIFY(b.running());  // the key waits for the copy's real end
    }
    const int avisos = int(f.op.notices.size());
    if (!paraNoAviso)
        liberada.release();
    QTRY_VERIFY(!b.running());
    QCOMPARE(estados, (QList<bool>{true, false}));
    const QString todos = f.op.notices.join(QLatin1Char('|'));
    QVERIFY2((paraNoAviso ? todos : f.op.notices.last()).contains(aviso), qPrintable(todos));
    // A copy that obeyed the stop leaves nothing; one that ended is there.
    QCOMPARE(backup::list(raiz.path()).size(), paraNoAviso ? 0 : 1);
    QCOMPARE(f.op.notices.size(), paraNoAviso ? avisos : avisos + 1);
    QVERIFY(QDir(raiz.path()).entryList({QStringLiteral(".*.parcial")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
