// Crash safety of the files the terminal writes whole: a writer process is
// killed at many moments while it rewrites a file over and over, and after
// every kill the file is either an earlier complete version or a later one,
// never a torn one.
#include "core/lookups.h"
#include "terminal/terminal.h"
#include "core/textfile.h"
#include "customers/register.h"
#include "pdv/history.h"
#include "till/stock.h"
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
#include <cstdio>

using namespace quorbit;

namespace {

PedidoPtr sampleLine(int i)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{QStringLiteral("CSB001"), 1, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Mix de Frutas")};
    p->FCodigo = QStringLiteral("1");
    p->Ftamanho = (i % 2) ? QStringLiteral("M") : QStringLiteral("G");
    p->Ftotal = Money::fromReais(12.0 + i % 7);
    p->Ffrutas = {{QStringLiteral("FRUTA003"), QStringLiteral("Banana")}, {}, {}, {}, {}, {}, {}, {}};
    p->Fextras = {{QStringLiteral("CSE004"), 0, QStringLiteral("Fruta extra"), Money::fromCents(300), true}};
    return p;
}

const QStringList kCliFields{"nome", "cpf", "endereco", "complemento", "numero", "bairro",
                              "cidade", "uf", "cep", "telefone1", "telefone2", "telefone3"};
constexpr int kStockProducts = 300;

// A long address, so that a write takes long enough to be cut.
QString endereco(int n)
{
    return QStringLiteral("Rua %1 ").arg(n).repeated(400);
}

// Reads one element tree: root name and its children (name, text) when the
// children are leaves; false for a document that is not well formed.
bool parseFlat(const QByteArray &bytes, QString *root, QList<QPair<QString, QString>> *leaves,
               QList<QList<QPair<QString, QString>>> *groups)
{
    QXmlStreamReader x(bytes);
    if (!x.readNextStartElement())
        return false;
    *root = x.name().toString();
    while (x.readNextStartElement()) {
        const QString name = x.name().toString();
        if (groups && name == QLatin1String("produto")) {
            QList<QPair<QString, QString>> g;
            while (x.readNextStartElement())
                g.append({x.name().toString(), x.readElementText()});
            groups->append(g);
        } else {
            leaves->append({name, x.readElementText()});
        }
    }
    while (!x.atEnd())
        x.readNext();
    return !x.hasError();
}

// The version of CLI.xml (0 when there is none), or -1 for a torn or wrong file.
int cliVersion(const QString &path)
{
    if (!QFile::exists(path))
        return 0;
    QByteArray bytes;
    if (!textfile::readBytes(path, &bytes))
        return -1;
    QString root;
    QList<QPair<QString, QString>> leaves;
    if (!parseFlat(bytes, &root, &leaves, nullptr) || root != QLatin1String("QUORBIT") || leaves.size() != 12)
        return -1;
    for (int i = 0; i < 12; ++i)
        if (leaves[i].first != kCliFields[i])
            return -1;
    const QString nome = leaves[0].second;
    if (!nome.startsWith(QLatin1String("Cliente ")))
        return -1;
    bool ok = false;
    const int n = nome.mid(8).toInt(&ok);
    if (!ok || leaves[4].second != QString::number(n) || leaves[2].second != endereco(n))
        return -1;
    return n;
}

// The version of MOVESTQ.xml (0 when there is none), or -1 for a torn or wrong file.
int stockVersion(const QString &path)
{
    if (!QFile::exists(path))
        return 0;
    QByteArray bytes;
    if (!textfile::readBytes(path, &bytes))
        return -1;
    QString root;
    QList<QPair<QString, QString>> leaves;
    QList<QList<QPair<QString, QString>>> produtos;
    if (!parseFlat(bytes, &root, &leaves, &produtos) || root != QLatin1String("QUORBIT") || !leaves.isEmpty()
        || produtos.size() != kStockProducts)
        return -1;
    int n = -1;
    for (int k = 0; k < produtos.size(); ++k) {
        const auto &g = produtos[k];
        if (g.size() != 2 || g[0].first != QLatin1String("codigo") || g[1].first != QLatin1String("quantidade")
            || g[0].second != QStringLiteral("P%1").arg(k, 4, 10, QLatin1Char('0')))
            return -1;
        const int q = g[1].second.toInt();
        if (k == 0)
            n = q;
        else if (q != n + k)
            return -1;
    }
    return n;
}

// The writer: rewrites one kind of file until it is killed.
int runWriter(const QString &kind, const QString &base)
{
    ScriptedOperator op;
    op.onWait = [](WaitForm &) {};  // nobody answers: the command stays pending
    Terminal t(Paths::fromBase(base), op);
    QDir().mkpath(t.paths().commandsDir);
    auto dropCommands = [&t] {
        const QDir d(t.paths().commandsDir);
        for (const QString &f : d.entryList(QDir::Files))
            QFile::remove(d.filePath(f));
    };
    // The parent kills at a random moment after this, while files are written.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (kind == QLatin1String("cli")) {
        for (int n = cliVersion(t.paths().data(QStringLiteral("CLI.xml"))) + 1;; ++n) {
            RegisterForm r(t.customers());
            r.edtnome = QStringLiteral("Cliente %1").arg(n);
            r.edtcpf = QStringLiteral("123.456.789-01");
            r.edtendereco = endereco(n);
            r.edtnumero = QString::number(n);
            r.edtbairro = QStringLiteral("Centro");
            r.edtcidade = QStringLiteral("Niterói");
            r.edtcep = QStringLiteral("24000-000");
            r.telefone1 = QStringLiteral("(21) 99999-0000");
            r.btnkOKClick();
            dropCommands();
        }
    }
    if (kind == QLatin1String("stock")) {
        for (int n = stockVersion(t.paths().data(QStringLiteral("MOVESTQ.xml"))) + 1;; ++n) {
            StockForm d(t.till());
            for (int k = 0; k < kStockProducts; ++k)
                d.AlterarQuantidadeSelecionado(QStringLiteral("P%1").arg(k, 4, 10, QLatin1Char('0')), n + k);
            d.btnSimClick();
            dropCommands();
        }
    }
    if (kind == QLatin1String("history")) {
        // Carry on from the sales already in the file.
        t.history().CarregarHistorico();
        if (t.history().ListaHistorico.isEmpty())
            t.counters().NumeroPedido = 1;
        for (int i = t.counters().NumeroPedido;; ++i) {
            t.counters().NumeroPedido = i;
            t.sale().ListaPedidos = {sampleLine(i), sampleLine(i + 1)};
            t.sale().ListaPagamentos = {TPagamento{Money::fromCents(5000), 0}};
            t.refreshTotals();
            t.history().AdicionaNaListagemdeUltimosBatidos(true);
        }
    }
    return 2;
}

// The number of sales in the history file, read without touching it; ok is
// false for a file that does not read whole or whose sales are not 1, 2, 3...
int readHistoryCount(const QString &base, bool *ok)
{
    ScriptedOperator op;
    Terminal t(Paths::fromBase(base), op);
    *ok = true;
    if (!QFile::exists(t.history().fileName()))
        return 0;
    QByteArray bytes;
    *ok = textfile::readBytes(t.history().fileName(), &bytes);
    const HistoryRead r = History::readHistory(bytes);
    *ok = *ok && r.linhaErro == -1;
    for (int i = 0; i < r.vendas.size(); ++i)
        *ok = *ok && r.vendas[i].numero == i + 1 && r.pedidos[i].size() == 2;
    return int(r.vendas.size());
}

}  // namespace

class TstCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriter_data();
    void killedWriter();
};

void TstCrashSafety::killedWriter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("Peds.txt") << "history" << "Peds.txt";
    QTest::newRow("CLI.xml") << "cli" << "CLI.xml";
    QTest::newRow("MOVESTQ.xml") << "stock" << "MOVESTQ.xml";
}

// A writer process is killed at a random moment while it rewrites one file,
// again and again: after every kill the file reads whole and is never older
// than before. The history must hold sales 1..n; the registration and stock
// files all their elements. QUORBIT_CRASH_SEED repeats a run, and
// QUORBIT_CRASH_ROUNDS sets the kills per file.
void TstCrashSafety::killedWriter()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    TestDataDir d;
    d.writeDefaults();
    const QString path = d.paths().data(file);
    const bool history = kind == QLatin1String("history");
    auto version = [&] {
        if (history) {
            bool ok = true;
            const int n = readHistoryCount(d.base(), &ok);
            return ok ? n : -1;
        }
        return kind == QLatin1String("cli") ? cliVersion(path) : stockVersion(path);
    };
    if (!history) {
        // The check itself tells a cut file from a whole one.
        ScriptedOperator op;
        Terminal t(d.paths(), op);
        RegisterForm r(t.customers());
        r.edtnome = QStringLiteral("Cliente 3");
        r.edtendereco = endereco(3);
        r.edtnumero = QStringLiteral("3");
        StockForm s(t.till());
        for (int k = 0; k < kStockProducts; ++k)
            s.AlterarQuantidadeSelecionado(QStringLiteral("P%1").arg(k, 4, 10, QLatin1Char('0')), 3 + k);
        const QByteArray whole = kind == QLatin1String("cli") ? r.CliXml() : MovEstqXml(s.selecionados);
        QVERIFY(textfile::writeAtomic(path, whole));
        QCOMPARE(version(), 3);
        for (qsizetype cut : {whole.size() / 3, whole.size() - 20}) {
            QVERIFY(textfile::writeAtomic(path, whole.left(cut)));
            QCOMPARE(version(), -1);
        }
        QFile::remove(path);
    }

    const quint32 seed = qEnvironmentVariableIsSet("QUORBIT_CRASH_SEED")
        ? quint32(qEnvironmentVariableIntValue("QUORBIT_CRASH_SEED")) : QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    const int rounds = qEnvironmentVariableIntValue("QUORBIT_CRASH_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("QUORBIT_CRASH_ROUNDS") : 70;
    int last = 0, kills = 0, versionsSeen = 0;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--writer"), kind, d.base()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        QTest::qWait(int(rng.bounded(0, 120)));
        child.kill();
        child.waitForFinished();
        ++kills;
        const int v = version();
        QVERIFY2(v >= 0, qPrintable(QStringLiteral("torn %1 after kill %2 (QUORBIT_CRASH_SEED=%3)").arg(file).arg(kills).arg(seed)));
        QVERIFY2(v >= last, qPrintable(QStringLiteral("%1 went back from %2 to %3 (QUORBIT_CRASH_SEED=%4)")
                                           .arg(file).arg(last).arg(v).arg(seed)));
        if (v > last)
            ++versionsSeen;
        last = v;
    }
    QVERIFY2(last > 0, "the writer never finished a file");
    qInfo("%s: %d kills, %d versions written, %d distinct versions seen after a kill, 0 torn files (seed %u)",
          qPrintable(file), kills, last, versionsSeen, seed);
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
