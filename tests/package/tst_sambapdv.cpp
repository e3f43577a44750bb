// The PDV on another PC: Samba shares the commands folder as
// quorbit-pdv-rede writes it, for the PDV's address (here the loopback one)
// on the interface that reaches it, signed and encrypted; a client without
// encryption and any other address are refused. A PDV played through
// smbclient answers the terminal's commands, writing each answer to a
// temporary name and renaming it. The exchange's poller is slowed to once
// an hour, so only its folder watcher can see those answers: it must see
// them as it sees local ones. The round trip and how long after its rename
// an answer was seen are printed for both ways.

#include "tests/support/terminalfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <unistd.h>

using namespace quorbit;

namespace {

const QString kPassword = QStringLiteral("Pdv-teste-7319");

// Wall-clock time, not a monotonic clock, because exchange() subtracts from it the times printed
// by the player, a separate process. Both must count nanoseconds from the same epoch, and a clock
// step during a round would distort that round's figures.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Takes the list by value so that sorting leaves the caller's rounds in order. With an even count
// it gives the upper of the two middle values: six rounds give index 3, the fourth smallest. An
// empty list gives -1, which the clamped "seen" times cannot produce.
double median(QList<double> v)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The two lists may differ in length, so an index in one does not match the same index in the
// other: a round whose answer cannot be tied to a player line adds a round trip only.
struct Measured {
    QList<double> roundTripMs, seenAfterRenameMs;
};

}  // namespace

class TestSambaPdv : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shareSettings_data();
    void shareSettings();
    void refusesWithoutEncryption();
    void answersThroughTheShare();
    void refusesAnotherAddress();

private:
    bool writeShare(const QString &pdvAddress);
    bool run(const QString &program, const QStringList &args, const QByteArray &input = {}, QString *out = nullptr);
    bool shareAnswers(const QString &auth, const QStringList &extra = {});
    Measured exchange(TerminalFixture &f, QProcess &player, int rounds);

    QTemporaryDir m_dir;
    QString m_comandos;
    TerminalFixture *m_f = nullptr;
    QProcess m_smbd;
    QByteArray m_smbdOutput;
    // Between 20000 and 39999, taken from the process id so that runs side by side seldom meet:
    // process 45123 gets 25123. The server, the probes and the player must all use this one value.
    int m_port = 0;
    QString m_conf;
};

// True only for a normal exit with code 0. The output holds both channels merged; it is also
// handed over when the program fails, but stays untouched if the program did not start or ran past
// its 30 seconds.
bool TestSambaPdv::run(const QString &program, const QStringList &args, const QByteArray &input, QString *out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return false;
    p.write(input);
    // Gives the program end-of-file on its input, even when nothing was written; one that reads to
    // the end would otherwise sit there until the time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (out)
        *out = text;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning().noquote() << program << args.join(QLatin1Char(' ')) << "failed:" << text;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void TestSambaPdv::initTestCase()
{
    for (const char *tool : {"smbd", "smbclient", "smbpasswd"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                .isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (Debian: samba, smbclient)").arg(QLatin1String(tool))));
    }
    // smbd serves files as the account's user: it runs as root.
    if (geteuid() != 0)
        QSKIP("smbd needs root here");
    QVERIFY(m_dir.isValid());
    m_f = new TerminalFixture;
    const QString comandos = QDir::cleanPath(m_f->t->paths().commandsDir);

    m_comandos = comandos;
    QVERIFY(writeShare(QStringLiteral("127.0.0.1")));

    // A private server: its own folders and a high port; the addresses and
    // the interface are the share's.
    m_port = 20000 + int(getpid() % 20000);
    const QString d = m_dir.path();
    for (const char *sub : {"lock", "state", "cache", "pid", "private", "ncalrpc", "binddns", "log"})
        QVERIFY(QDir().mkpath(d + QLatin1Char('/') + QLatin1String(sub)));
    m_conf = m_dir.filePath(QStringLiteral("smb.conf"));
    QFile conf(m_conf);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("[global]\n"
                              "   workgroup = QUORBIT\n"
                              "   server role = standalone server\n"
                              "   smb ports = %2\n"
                              "   disable netbios = yes\n"
                              "   lock directory = %1/lock\n"
                              "   state directory = %1/state\n"
                              "   cache directory = %1/cache\n"
                              "   pid directory = %1/pid\n"
                              "   private dir = %1/private\n"
                              "   ncalrpc dir = %1/ncalrpc\n"
                              "   binddns dir = %1/binddns\n"
                              "   log file = %1/log/smbd.log\n"
                              "   passdb backend = tdbsam:%1/private/passdb.tdb\n"
                              "   load printers = no\n"
                              "   printcap name = /dev/null\n"
                              "   disable spoolss = yes\n"
                              "   usershare path =\n"
                              "   kernel change notify = yes\n"
                              "   server min protocol = SMB2_10\n"
                              "include = %1/share.conf\n")
                   .arg(d)
                   .arg(m_port)
                   .toUtf8());
    conf.close();
    QVERIFY(run(QStringLiteral("smbpasswd"), {QStringLiteral("-c"), m_conf, QStringLiteral("-s"), QStringLiteral("-a"), QStringLiteral("root")},
                (kPassword + QLatin1Char('\n') + kPassword + QLatin1Char('\n')).toUtf8()));

    m_smbd.setProcessChannelMode(QProcess::MergedChannels);
    // In a process group of its own: on its way out smbd signals its whole
    // group, which must not be this test's.
    m_smbd.start(QStringLiteral("smbd"), {QStringLiteral("--foreground"), QStringLiteral("--debug-stdout"),
                                          QStringLiteral("-s"), m_conf});
    QVERIFY(m_smbd.waitForStarted());
    // Ready once a client gets in.
    QElapsedTimer clock;
    clock.start();
    bool up = false;
    while (!up && clock.elapsed() < 30000 && m_smbd.state() == QProcess::Running) {
        up = shareAnswers(QStringLiteral("root%") + kPassword);
        if (!up)
            QTest::qWait(200);
    }
    QVERIFY2(up, m_smbd.readAll().right(3000).constData());
    // Nothing else is shared, and a wrong password gets nothing.
    QString lista;
    run(QStringLiteral("smbclient"), {QStringLiteral("-L"), QStringLiteral("//127.0.0.1"), QStringLiteral("-p"),
                                      QString::number(m_port), QStringLiteral("-U"), QStringLiteral("root%") + kPassword,
                                      QStringLiteral("-g")},
        {}, &lista);
    const QStringList discos = lista.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Disk\\|")));
    QCOMPARE(discos.size(), 1);
    QVERIFY(discos.first().startsWith(QStringLiteral("Disk|Comandos|")));
    QVERIFY(!shareAnswers(QStringLiteral("root%errada")));
}

// The share's configuration for that PDV, as quorbit-pdv-rede prints it.
bool TestSambaPdv::writeShare(const QString &pdvAddress)
{
    QString share;
    if (!run(QStringLiteral(QUORBIT_SOURCE_DIR "/packaging/quorbit-pdv-rede"),
             {QStringLiteral("--conf"), m_comandos, QStringLiteral("root"), QStringLiteral("root"), pdvAddress}, {}, &share)
        || !share.contains(QStringLiteral("[Comandos]")))
        return false;
    QSaveFile shareFile(m_dir.filePath(QStringLiteral("share.conf")));
    return shareFile.open(QIODevice::WriteOnly) && shareFile.write(share.toUtf8()) == share.toUtf8().size()
           && shareFile.commit();
}

bool TestSambaPdv::shareAnswers(const QString &auth, const QStringList &extra)
{
    QProcess p;
    p.start(QStringLiteral("smbclient"), QStringList{QStringLiteral("//127.0.0.1/Comandos"), QStringLiteral("-p"),
                                                     QString::number(m_port), QStringLiteral("-U"), auth,
                                                     QStringLiteral("-c"), QStringLiteral("ls")}
                                             + extra);
    return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What the server makes of the configuration (testparm, the included share
// read as the server reads it).
void TestSambaPdv::shareSettings_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("only the PDV") << "hosts allow" << "127.0.0.1";
    QTest::newRow("nobody else") << "hosts deny" << "ALL";
    QTest::newRow("the interface reaching it") << "interfaces" << "lo";
    QTest::newRow("bound to it only") << "bind interfaces only" << "Yes";
    QTest::newRow("signed") << "server signing" << "required";
    QTest::newRow("encrypted") << "server smb encrypt" << "required";
}

void TestSambaPdv::shareSettings()
{
    QFETCH(QString, parameter);
    QFETCH(QString, expected);
    QString value;
    QVERIFY(run(QStringLiteral("testparm"), {QStringLiteral("-s"), QStringLiteral("--parameter-name"), parameter, m_conf},
                {}, &value));
    QCOMPARE(value.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last().trimmed(), expected);
}

// A client that cannot encrypt (SMB 2.1, which the server would otherwise
// speak) is refused, with the right password.
void TestSambaPdv::refusesWithoutEncryption()
{
    const QString auth = QStringLiteral("root%") + kPassword;
    QVERIFY(shareAnswers(auth));
    QVERIFY(!shareAnswers(auth, {QStringLiteral("-m"), QStringLiteral("SMB2_10")}));
}

// The share for a PDV at another address: this machine (127.0.0.1) is
// refused from the next connection on, and smbd says why.
void TestSambaPdv::refusesAnotherAddress()
{
    QVERIFY(writeShare(QStringLiteral("127.0.0.2")));
    ::kill(pid_t(m_smbd.processId()), SIGHUP);
    const QString auth = QStringLiteral("root%") + kPassword;
    QTRY_VERIFY_WITH_TIMEOUT(!shareAnswers(auth), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(m_smbdOutput.append(m_smbd.readAll()).contains("Denied connection from 127.0.0.1"), 5000);
}

void TestSambaPdv::cleanupTestCase()
{
    if (m_smbd.state() != QProcess::NotRunning) {
        m_smbd.terminate();
        if (!m_smbd.waitForFinished(5000)) {
            m_smbd.kill();
            m_smbd.waitForFinished();
        }
    }
    delete m_f;
}

// Needs a started player and a poller already slowed by the caller. Each round sends one command
// and takes the return of EnviarComando() as the moment the answer was seen.
Measured TestSambaPdv::exchange(TerminalFixture &f, QProcess &player, int rounds)
{
    Measured m;
    QHash<int, qint64> devolvida;  // command id -> when the PDV's rename returned
    // Takes whole lines only and never waits; a half-received line stays buffered for the next
    // call. "ANSWERED 42 1700000000000000000" stores that time under id 42, and lines of another
    // shape are dropped.
    auto ler = [&] {
        while (player.canReadLine()) {
            const QList<QByteArray> c = player.readLine().trimmed().split(' ');
            if (c.size() == 3 && c[0] == "ANSWERED")
                devolvida.insert(c[1].toInt(), c[2].toLongLong());
        }
    };
    const QDir pasta(f.t->paths().commandsDir);
    const QStringList filtro{QStringLiteral("COMANDO*.xml")};
    for (int i = 0; i < rounds; ++i) {
        const QStringList antes = pasta.entryList(filtro, QDir::Files);
        const qint64 inicio = nowNs();
        f.ex().EnviarComando(14, QString());
        const qint64 fim = nowNs();
        // QVERIFY2 returns without a value, which a function returning Measured cannot do. Inside
        // a lambda it leaves just the lambda: the failure is recorded, the loop goes on, and the
        // caller has to ask currentTestFailed().
        [&] { QVERIFY2(f.ex().ListaComandos().isEmpty(), "the answer was not seen"); }();
        [&] { QVERIFY2(f.ex().givenUp().isEmpty(), "the command was given up"); }();
        m.roundTripMs << (fim - inicio) / 1e6;
        QStringList novos = pasta.entryList(filtro, QDir::Files);
        for (const QString &a : antes)
            novos.removeAll(a);
        // Without exactly one new file the command's id is unknown, so the round keeps its round
        // trip and gives no "seen" time.
        if (novos.size() != 1)
            continue;
        // Drops the 7 letters of "COMANDO" and the 4 characters of ".xml": COMANDO123.xml gives
        // 123.
        const int id = novos.first().mid(7).chopped(4).toInt();
        // The player prints its line once its rename returned: the terminal
        // may have seen the answer a little before that (counted as 0).
        QElapsedTimer espera;
        espera.start();
        for (ler(); !devolvida.contains(id) && espera.elapsed() < 3000; ler())
            player.waitForReadyRead(100);
        if (devolvida.contains(id))
            m.seenAfterRenameMs << std::max<qint64>(0, fim - devolvida.value(id)) / 1e6;
    }
    return m;
}

void TestSambaPdv::answersThroughTheShare()
{
    TerminalFixture &f = *m_f;
    // Only the watcher can see an answer in time.
    f.ex().tmrResposta.setInterval(3600 * 1000);
    const QString player = QStringLiteral(QUORBIT_SOURCE_DIR "/tests/package/pdv_player.sh");

    Measured viaRede, local;
    {
        QProcess p;
        p.start(player, {QStringLiteral("smb"), QStringLiteral("//127.0.0.1/Comandos"), QString::number(m_port),
                         QStringLiteral("root%") + kPassword});
        QVERIFY(p.waitForStarted());
        viaRede = exchange(f, p, 6);
        // This player must be gone before the next starts, because both serve the same commands
        // folder.
        p.kill();
        p.waitForFinished();
    }
    if (QTest::currentTestFailed())
        return;
    {
        QProcess p;
        p.start(player, {QStringLiteral("local"), QDir::cleanPath(f.t->paths().commandsDir)});
        QVERIFY(p.waitForStarted());
        local = exchange(f, p, 6);
        p.kill();
        p.waitForFinished();
    }
    QCOMPARE(viaRede.roundTripMs.size(), 6);
    QCOMPARE(local.roundTripMs.size(), 6);
    // The times are printed, not checked against a limit; a "seen" figure of -1.0 means that no
    // round could be matched to a player line.
    qInfo().noquote() << QStringLiteral("samba: round trip median %1 ms, answer seen %2 ms after its rename; "
                                        "local: round trip median %3 ms, seen %4 ms after its rename")
                             .arg(median(viaRede.roundTripMs), 0, 'f', 1)
                             .arg(median(viaRede.seenAfterRenameMs), 0, 'f', 1)
                             .arg(median(local.roundTripMs), 0, 'f', 1)
                             .arg(median(local.seenAfterRenameMs), 0, 'f', 1);
}

QTEST_GUILESS_MAIN(TestSambaPdv)
#include "tst_sambapdv.moc"
