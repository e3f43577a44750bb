// Start-up switches: the legacy configuration, the local order numbering
// flag, the "-nf" argument and the layout chosen by the theme's name.
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "tests/support/terminalfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace quorbit;

class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void legacyConfigurationReplacesCurrent();
    void flagFileTurnsOnLocalNumbering();
    void offlineArgumentEmptiesStatus();
    void homePageByThemeName_data();
    void homePageByThemeName();
};

// The legacy file is written after the Bare fixture is built and before FormCreate, so start-up
// finds both files. Its timeOut of 777 must win over the fixture's 500, be saved to the current
// file, and the legacy file must be gone.
void TstStartup::legacyConfigurationReplacesCurrent()
{
    TerminalFixture f({{"modoTeste=1", "timeOut=500"}}, TerminalFixture::Bare);
    const Paths p = f.data.paths();
    QDir().mkpath(QFileInfo(p.legacyConfig).absolutePath());
    textfile::writeAtomic(p.legacyConfig, "[CONFIG]\r\nmodoTeste=1\r\ntimeOut=777\r\n");
    Terminal &t = *f.t;
    QVERIFY(t.FormCreate());
    QCOMPARE(t.config().timeOut, 777);
    QVERIFY(!QFile::exists(p.legacyConfig));
    QCOMPARE(Config::load(p.configFile).timeOut, 777);
}

void TstStartup::flagFileTurnsOnLocalNumbering()
{
    TerminalFixture f({{"modoTeste=1"}}, TerminalFixture::Started);
    QVERIFY(f.started);
    QVERIFY(!f.t->localNumbering());
    // The first terminal is destroyed before the flag file is written and a second one started, so
    // the flag can only have been read by the new terminal's start-up. The flag's text is
    // arbitrary.
    f.t.reset();
    textfile::writeAtomic(f.data.paths().flagFile, "qualquer coisa");
    f.restart();
    QVERIFY(f.t->FormCreate());
    QVERIFY(f.t->localNumbering());
}

void TstStartup::offlineArgumentEmptiesStatus()
{
    TerminalFixture f({{"modoTeste=1"}}, TerminalFixture::Bare);
    Terminal &t = *f.t;
    QVERIFY(t.FormCreate({QStringLiteral("-nf")}));
    t.FormShow();
    QVERIFY(t.config().forcaOffline);
    QVERIFY(t.screen().statusSefaz.isEmpty());
    QVERIFY(!t.screen().statusSefazVisible);
    // The status asked again later stays empty.
    t.lblStatusSefazClick();
    QVERIFY(t.screen().statusSefaz.isEmpty());
}

// The rows differ in letter case as well as in name: "Lunabela" must not get the full layout.
void TstStartup::homePageByThemeName_data()
{
    QTest::addColumn<QString>("tema");
    QTest::addColumn<bool>("full");
    QTest::newRow("lunabela") << "lunabela" << true;
    QTest::newRow("Lunabela") << "Lunabela" << false;
    QTest::newRow("tropical") << "tropical" << false;
}

void TstStartup::homePageByThemeName()
{
    QFETCH(QString, tema);
    QFETCH(bool, full);
    // Each row writes a theme file under its own exact name, so a false result comes from the name
    // and not from an absent file. The colour check at the end shows that this file was loaded.
    TerminalFixture f({{"modoTeste=1", QStringLiteral("tema=") + tema},
                       {{QStringLiteral("Temas/%1.fmt").arg(tema), {"lightColor=#FF00FF00"}}}},
                      TerminalFixture::Bare);
    Terminal &t = *f.t;
    QVERIFY(t.FormCreate());
    QCOMPARE(t.isLunabela(), full);
    QCOMPARE(t.screen().mainPage, full ? MainPage::Principal : MainPage::Produtos);
    QCOMPARE(t.TemaAtual().lightColor, 0xFF00FF00u);
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
