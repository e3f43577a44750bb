// Start-up on a data folder damaged one way at a time: the terminal stops
// with a notice and a log line naming the file and the line, or, for the
// history, goes on with the damaged file kept aside; nothing in the data
// folder is lost.
#include "terminal/terminal.h"
#include "core/paths.h"
#include "core/textfile.h"
#include "pdv/history.h"
#include "tests/support/moneycompare.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

using namespace quorbit;

namespace {

// Every file of the data folder but the exchange's folder and the lock the
// running terminal holds on the folder, by relative path.
QMap<QString, QByteArray> snapshot(const QString &dataDir)
{
    const QString lock = QFileInfo(terminalLockFile(dataDir)).fileName();
    QMap<QString, QByteArray> files;
    QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(dataDir).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("Comandos/")) || rel == lock)
            continue;
        QByteArray bytes;
        textfile::readBytes(path, &bytes);
        files.insert(rel, bytes);
    }
    return files;
}

PedidoPtr linha(const QString &codigo)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{codigo, 1, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Mix de Frutas")};
    p->FCodigo = QStringLiteral("1");
    p->Ftamanho = QStringLiteral("M");
    p->Ftotal = Money::fromReais(12);
    p->Ffrutas = {{QStringLiteral("FRUTA003"), QStringLiteral("Banana")}, {}};
    return p;
}

}  // namespace

class TstBadFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogue_data();
    void catalogue();
    void historyCut();
};

void TstBadFiles::catalogue_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");  // empty with missing true: the file is removed
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("where");      // what the notice and the log must name besides the file

    QTest::newRow("catalogue line too short")
        << "Batidos.txt" << QStringList{"CSB001;1;12,00;15,00", "CSB002;1;9,50"} << false << "linha 2";
    QTest::newRow("letter in a price")
        << "Batidos.txt" << QStringList{"CSB001;1;12,00;15,00", "CSB002;1;9,50;12,50", "CSB006;2;14,0O;17,00"}
        << false << "linha 3";
    QTest::newRow("letter in an extra's price")
        << "Extras.txt" << QStringList{"CSE001;0;Granola;2,00", "CSE002;0;Leite em pó;2,5x"} << false << "linha 2";
    QTest::newRow("menu code written twice")
        << "Cardapio.txt" << QStringList{"Mix;CSB001;Mix da Casa", "Outros;CSB001;De novo"} << false << "linha 2";
    QTest::newRow("\";\" inside a menu caption")
        << "Cardapio.txt" << QStringList{"Mix;CSB001;Mix da Casa", "Mix;CSB002;Mix; Tropical"} << false << "linha 2";
    QTest::newRow("missing file") << "Frutas.txt" << QStringList{} << true << "Frutas.txt";
    QTest::newRow("empty Formas.txt") << "Formas.txt" << QStringList{} << false << "Formas.txt";
    QTest::newRow("theme colour that does not convert")
        << "Temas/lunabela.fmt"
        << QStringList{"lightColor=#FFE32155", "mediColor=#FFZZ2B2B", "darkColor=#FF1A1A1A"} << false << "linha 2";
}

void TstBadFiles::catalogue()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(bool, missing);
    QFETCH(QString, where);

    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("modoTeste=1")});
    if (missing)
        QVERIFY(QFile::remove(d.paths().data(file)));
    else
        d.write(file, lines);
    const QMap<QString, QByteArray> before = snapshot(d.paths().dataDir);

    ScriptedOperator op;
    Terminal t(d.paths(), op);
    QVERIFY(!t.FormCreate());

    const QString name = QFileInfo(file).fileName();
    QCOMPARE(op.notices.size(), 1);
    QVERIFY2(op.notices[0].contains(name) && op.notices[0].contains(where), qPrintable(op.notices[0]));
    QStringList log;
    QVERIFY(textfile::readLines(t.paths().logFile, &log));
    QVERIFY2(!log.filter(name).filter(where).isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
    QCOMPARE(snapshot(d.paths().dataDir), before);
}

// A history file cut in the middle: start-up goes on, the file is renamed
// aside byte for byte, and the next sale starts a new file.
void TstBadFiles::historyCut()
{
    TestDataDir d;
    d.writeDefaults();
    d.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("modoTeste=1")});
    const QByteArray whole =
        textfile::encodeCp1252(History::TextoVenda(HistorySale{8, R(24), R(30), Money(), Money()}, {linha("CSB001"), linha("CSB002")})
                               + History::TextoVenda(HistorySale{7, R(12), R(12), Money(), Money()}, {linha("CSB001")}));
    const QByteArray cut = whole.left(whole.size() - 30);
    QVERIFY(textfile::writeAtomic(d.paths().data(QStringLiteral("Peds.txt")), cut));
    QMap<QString, QByteArray> before = snapshot(d.paths().dataDir);

    ScriptedOperator op;
    Terminal t(d.paths(), op);
    QVERIFY(t.FormCreate());
    QCOMPARE(t.history().count(), 0);
    QStringList log;
    QVERIFY(textfile::readLines(t.paths().logFile, &log));
    QCOMPARE(log.filter(QStringLiteral("do arquivo de pedidos")).size(), 1);
    QVERIFY(log.filter(QStringLiteral("do arquivo de pedidos")).first().contains(QStringLiteral("Erro ao ler linha ")));

    // The same bytes, under the damaged name; nothing else touched.
    QMap<QString, QByteArray> after = snapshot(d.paths().dataDir);
    QVERIFY(!after.contains(QStringLiteral("Peds.txt")));
    const QStringList aside = after.keys().filter(QStringLiteral("Peds-danificado-"));
    QCOMPARE(aside.size(), 1);
    QCOMPARE(after.take(aside.first()), cut);
    before.remove(QStringLiteral("Peds.txt"));
    // The sales journal is started at start-up.
    for (const char *journal : {"Diario.db", "Diario.db-wal", "Diario.db-shm"})
        after.remove(QLatin1String(journal));
    QCOMPARE(after, before);
}

QTEST_GUILESS_MAIN(TstBadFiles)
#include "tst_badfiles.moc"
