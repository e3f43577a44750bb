// Start-up switches: the legacy configuration, the local order numbering
// flag, the "-nf" argument and the layout chosen by the theme's name.
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void legacyConfigurationReplacesCurrent();
    void flagFileTurnsOnLocalNumbering();
    void offlineArgumentEmptiesStatus();
    void homePageByThemeName_data();
    void homePageByThemeName();
};

void TstStartup::legacyConfigurationReplacesCurrent()
{
    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({"modoTeste=1", "timeOut=500"});
    const Paths p = d.paths();
    QDir().mkpath(QFileInfo(p.legacyConfig).absolutePath());
    textfile::writeAtomic(p.legacyConfig, "[CONFIG]\r\nmodoTeste=1\r\ntimeOut=777\r\n");
    ScriptedOperator op;
    Terminal t(p, op);
    QVERIFY(t.FormCreate());
    QCOMPARE(t.config().timeOut, 777);
    QVERIFY(!QFile::exists(p.legacyConfig));
    QCOMPARE(Config::load(p.configFile).timeOut, 777);
}

void TstStartup::flagFileTurnsOnLocalNumbering()
{
    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({"modoTeste=1"});
    ScriptedOperator op;
    {
        Terminal t(d.paths(), op);
        QVERIFY(t.FormCreate());
        QVERIFY(!t.localNumbering());
    }
    textfile::writeAtomic(d.paths().flagFile, "qualquer coisa");
    Terminal t(d.paths(), op);
    QVERIFY(t.FormCreate());
    QVERIFY(t.localNumbering());
}

void TstStartup::offlineArgumentEmptiesStatus()
{
    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({"modoTeste=1"});
    ScriptedOperator op;
    Terminal t(d.paths(), op);
    QVERIFY(t.FormCreate({QStringLiteral("-nf")}));
    t.FormShow();
    QVERIFY(t.config().forcaOffline);
    QVERIFY(t.screen().statusSefaz.isEmpty());
    QVERIFY(!t.screen().statusSefazVisible);
    // The status asked again later stays empty.
    t.lblStatusSefazClick();
    QVERIFY(t.screen().statusSefaz.isEmpty());
}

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
    TestDataDir d;
    d.writeDefaults();
    d.write(QStringLiteral("Temas/%1.fmt").arg(tema), {"lightColor=#FF00FF00"});
    d.writeConfig({"modoTeste=1", QStringLiteral("tema=") + tema});
    ScriptedOperator op;
    Terminal t(d.paths(), op);
    QVERIFY(t.FormCreate());
    QCOMPARE(t.isLunabela(), full);
    QCOMPARE(t.screen().mainPage, full ? MainPage::Principal : MainPage::Produtos);
    QCOMPARE(t.TemaAtual().lightColor, 0xFF00FF00u);
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
