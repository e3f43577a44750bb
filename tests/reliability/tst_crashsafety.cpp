// Crash safety of the files the terminal writes whole: a writer process is
// killed at many moments while it rewrites a file over and over, and after
// every kill the file is either an earlier complete version or a later one,
// never a torn one.
#include "core/lookups.h"
#include "core/terminal.h"
#include "core/textfile.h"
#include "pdv/history.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>

namespace {

PedidoPtr sampleLine(int i)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{QStringLiteral("CSB001"), 1, 12.0, 15.0, 0, QStringLiteral("Mix de Frutas")};
    p->FCodigo = QStringLiteral("1");
    p->Ftamanho = (i % 2) ? QStringLiteral("M") : QStringLiteral("G");
    p->Ftotal = 12.0 + i % 7;
    p->Ffrutas = {{QStringLiteral("FRUTA003"), QStringLiteral("Banana")}, {}, {}, {}, {}, {}, {}, {}};
    p->Fextras = {{QStringLiteral("CSE004"), 0, QStringLiteral("Fruta extra"), 3.0, true}};
    return p;
}

// The writer: rewrites one kind of file until it is killed.
int runWriter(const QString &kind, const QString &base)
{
    ScriptedOperator op;
    Terminal t(Paths::fromBase(base), op);
    if (kind == QLatin1String("history")) {
        // Carry on from the sales already in the file.
        t.history().CarregarHistorico();
        if (t.history().ListaHistorico.isEmpty())
            t.NumeroPedido = 1;
        for (int i = t.NumeroPedido;; ++i) {
            t.NumeroPedido = i;
            t.sale.ListaPedidos = {sampleLine(i), sampleLine(i + 1)};
            t.sale.TotalNota = 30.0;
            t.sale.TotalPago = 50.0;
            t.history().AdicionaNaListagemdeUltimosBatidos(true);
        }
    }
    return 2;
}

int readHistoryCount(const QString &base, bool *ok)
{
    ScriptedOperator op;
    Terminal t(Paths::fromBase(base), op);
    t.history().CarregarHistorico();
    QStringList lines;
    textfile::readLines(t.paths.logFile, &lines);
    *ok = lines.filter(QStringLiteral("arquivo de pedidos")).isEmpty();
    // Sales are numbered 1, 2, 3... in the order they were written.
    const auto &h = t.history().ListaHistorico;
    for (int i = 0; i < h.size(); ++i)
        if (t.history().panels().value(i).title != QStringLiteral("Pedido Nº %1").arg(i + 1))
            *ok = false;
    return int(h.size());
}

}  // namespace

class TstCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void history();
};

void TstCrashSafety::history()
{
    TestDataDir d;
    d.writeDefaults();
    int last = 0;
    int kills = 0;
    const int rounds = qEnvironmentVariableIntValue("QUORBIT_CRASH_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("QUORBIT_CRASH_ROUNDS") : 70;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), QStringLiteral("history"), d.base()});
        QVERIFY(child.waitForStarted());
        QTest::qWait(int(QRandomGenerator::global()->bounded(20, 160)));
        child.kill();
        child.waitForFinished();
        ++kills;
        bool ok = true;
        const int n = readHistoryCount(d.base(), &ok);
        QVERIFY2(ok, qPrintable(QStringLiteral("torn history after kill %1").arg(kills)));
        // Either the old file or a newer one: never fewer sales than before.
        QVERIFY2(n >= last, qPrintable(QStringLiteral("history shrank from %1 to %2").arg(last).arg(n)));
        last = n;
    }
    qInfo("history: %d kills, %d sales written, no torn file", kills, last);
}

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TstCrashSafety tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_crashsafety.moc"
