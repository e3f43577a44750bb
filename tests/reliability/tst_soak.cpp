// Soak: the terminal's logic makes many sales of random composition against
// the PDV simulator answering at random (OK, REALIZADA, ERRO then retry or
// give up, CANCELA, late within the wait, late beyond it so that the answer
// comes while the time-out choice is shown or after the operator gave up,
// silent). The terminal runs in a child process that is killed (SIGKILL) at
// random moments while a sale is pending and started again. At the end every
// sale the simulator made is in the history file exactly once, and no other,
// and no document broke the exchange's contract.
//
//   QUORBIT_SOAK_SALES=1000 build/tests/tst_soak     the full soak
//   QUORBIT_SOAK_SEED=n                               another random run
#include "checkout/checkout.h"
#include "terminal/terminal.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/waitform.h"
#include "tests/support/controlnames.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace quorbit;

namespace {

const QString kSim = QStringLiteral(QUORBIT_BINARY_DIR "/tools/pdvsim/pdv-sim");

// The scripted operator with a question handler: every question is answered
// by the soak as it comes.
class SoakOperator : public ScriptedOperator {
public:
    std::function<int(const QString &)> onConfirm;
    int confirm(const QString &message) override
    {
        confirmations.append(message);
        if (confirmations.size() > 64)
            confirmations.removeFirst();
        return onConfirm ? onConfirm(message) : mrYes;
    }
};

struct MadeSale {
    int numero = 0;
    int id = 0;
    int linhas = 0;
    QString soma;  // sum of the lines, "#0,00"
};

}  // namespace

class TstSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!QFile::exists(kSim))
            QSKIP("pdv-sim is not built");
    }
    void sales();
};

namespace {

constexpr int kTimeOut = 2400;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One run of the terminal (the child process): start-up, `sales` sales, then
// it waits for the answers of sales still pending and ends. Prints
// "PENDENTE" when a sale command waits and "VENDA" after each closing.
int runTerminal(const QString &base, unsigned seed, int sales)
{
    std::mt19937 rng(seed);
    auto chance = [&rng](int percent) { return int(std::uniform_int_distribution<int>(0, 99)(rng)) < percent; };
    auto pick = [&rng](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(rng)); };

    SoakOperator op;
    Terminal t(Paths::fromBase(base), op);
    if (!t.FormCreate())
        return 2;
    t.FormShow();

    int retries = 0, giveUpsAfterError = 0, timeOuts = 0, giveUps = 0, answeredDuringChoice = 0;
    op.onConfirm = [&](const QString &m) {
        if (m.startsWith(QLatin1String("Deseja adicionar um extra")))
            return chance(20) ? int(mrYes) : int(mrNo);
        if (m.startsWith(QLatin1String("Deseja tentar novamente"))) {
            const bool again = chance(60);
            (again ? retries : giveUpsAfterError) += 1;
            return again ? int(mrYes) : int(mrNo);
        }
        return int(mrYes);
    };
    using C = DrinkChoice;
    const QList<DrinkChoice> drinkButtons{C::Medium,   C::Large,   C::Milk,  C::Water,   C::Orange, C::Sugar,
                                          C::Sweetener, C::NoSugar, C::Cinnamon, C::Honey, C::Vanilla};
    op.on<DrinkForm>() = [&](DrinkForm &d) {
        for (int k = pick(4); k >= 0; --k)
            d.choose(drinkButtons.at(pick(int(drinkButtons.size()))));
        return chance(5) ? int(mrCancel) : int(mrOk);
    };
    op.onPaymentMethod = [&](const QList<TForma> &m) { return m.at(pick(int(m.size()))).id; };
    // At the time-out choice the operator looks at it for a while (the
    // answer may come meanwhile and close the wait), then gives up.
    op.onWaitTimedOut = [&](WaitForm &d) {
        ++timeOuts;
        say("TIMEOUT");
        QEventLoop loop;
        QObject::connect(&d, &WaitForm::closeRequested, &loop, &QEventLoop::quit);
        QTimer::singleShot(pick(1500), &loop, &QEventLoop::quit);
        if (!d.isClosed())
            loop.exec();
        if (d.isClosed()) {
            ++answeredDuringChoice;
            say("DURANTE");
        } else {
            ++giveUps;
        }
        return ScriptedOperator::WaitChoice::GiveUp;
    };
    op.onWait = [&](WaitForm &d) {
        if (!t.exchange().ListaComandos().isEmpty() && t.exchange().ListaComandos().first().nr == 99)
            say("PENDENTE");
        op.waitUntilClosed(d);
    };

    const QStringList produtos{"CSB001", "CSB002", "CSB006", "CSB016", "CSB017", "CSB023", "CSB021", "CSB045"};
    const QStringList frutas{"FRUTA001", "FRUTA005", "FRUTA011", "FRUTA015", "FRUTA019"};
    const QStringList extras{"CSE001", "CSE002", "CSE003"};
    for (int venda = 0; venda < sales; ++venda) {
        SaleState &s = t.sale();
        const int linhas = 1 + pick(3);
        for (int l = 0; l < linhas; ++l) {
            const QString codigo = produtos.at(pick(int(produtos.size())));
            t.order().AdicionarBatido(codigo, codigo);
            if (s.ListaPedidos.isEmpty())
                continue;
            const int last = int(s.ListaPedidos.size()) - 1;
            if (chance(25)) {
                t.order().CarregarBatidoProc(last);
                t.order().AdicionarFruta(frutas.at(pick(int(frutas.size()))));
                t.order().btnFrutasVoltarClick();
            }
            if (s.PedidoAtual && chance(50))
                t.order().AdicionarExtrabtn(extras.at(pick(int(extras.size()))));
            if (chance(20))
                t.order().increaseLine(last);
        }
        if (s.ListaPedidos.isEmpty()) {
            --venda;
            continue;
        }
        // Pay and close; a sale left on screen after a silent PDV is sent
        // again (the same sale: the operator tries once more) or cleared.
        for (int tentativa = 0;; ++tentativa) {
            if (tentativa == 0 || chance(50)) {
                t.checkout().btnFinalizarNotaAuxClick();
                t.checkout().pressKey(keypadKeyOf(QStringLiteral("btncalccomp")));
                const int kind = pick(4);
                if (kind == 0 && chance(40)) {
                    t.checkout().pressKey(keypadKeyOf(QStringLiteral("btncalccl")));
                    for (QChar c : QString::number(int(s.TotalNota().cents() / 100) + 1 + pick(50)))
                        t.checkout().pressKey(keypadKeyOf(QStringLiteral("btncalc") + c));
                }
                t.checkout().choosePaymentKind(kind);
            }
            t.guarded([&] { t.checkout().btnFinalizarNotaClick(); });
            if (s.ListaPedidos.isEmpty())
                break;  // made or cancelled
            if (tentativa < 3 && chance(60))
                continue;
            while (!s.ListaPedidos.isEmpty())
                t.order().removeLineAll(0);
            break;
        }
        say("VENDA");
    }
    // The answers of sales still pending (given up, or left by an earlier
    // run) are waited for.
    QElapsedTimer w;
    w.start();
    while (!t.exchange().givenUp().isEmpty() && w.elapsed() < 4 * kTimeOut)
        QTest::qWait(50);
    say(QStringLiteral("FIM %1 %2 %3 %4 %5 %6 %7")
            .arg(timeOuts)
            .arg(giveUps)
            .arg(answeredDuringChoice)
            .arg(retries)
            .arg(giveUpsAfterError)
            .arg(t.exchange().givenUp().size())
            .arg(t.exchange().saleRecords().all().size())
            .toLatin1());
    return 0;
}

}  // namespace

void TstSoak::sales()
{
    const int n = qEnvironmentVariableIsSet("QUORBIT_SOAK_SALES") ? qEnvironmentVariableIntValue("QUORBIT_SOAK_SALES")
                                                                  : 40;
    const unsigned seed = qEnvironmentVariableIsSet("QUORBIT_SOAK_SEED")
        ? unsigned(qEnvironmentVariableIntValue("QUORBIT_SOAK_SEED"))
        : 20240611u;
    std::mt19937 rng(seed);
    auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };

    TestDataDir data;
    data.writeDefaults();
    // Late answers: within half the time-out, or up to 1.5 s after it, while
    // the operator looks at the time-out choice or after the give-up.
    data.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("timeOut=%1").arg(kTimeOut)});
    QDir().mkpath(data.paths().commandsDir);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    sim.start(kSim, {"--data", data.paths().dataDir, "--strict", "--random", QString::number(seed), "--late-max",
                     QString::number(kTimeOut / 2), "--slow-max", QString::number(kTimeOut + 1800), "--poll", "100",
                     "--quiet"});
    QVERIFY(sim.waitForStarted());
    QTest::qWait(300);

    // About 25 kills in the full run; a few in the short one.
    const double killChance = qMin(0.08, 25.0 / n);
    int done = 0, runs = 0, kills = 0, killsWithPending = 0, pendings = 0;
    int timeOuts = 0, duringChoice = 0, retries = 0, giveUpsAfterError = 0, unsettled = 0;
    QElapsedTimer clock;
    clock.start();
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base = data.paths().exeDir;
    auto pendingRecords = [&] {
        return QDir(data.paths().dataDir).entryList({QStringLiteral("VendaPendente*")}).size();
    };
    for (bool last = false;;) {
        const int sales = last ? 0 : n - done;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(exe, {"--terminal", base, QString::number(seed + unsigned(runs) * 7919u), QString::number(sales)});
        QVERIFY(child.waitForStarted());
        ++runs;
        qint64 killAt = -1;
        QElapsedTimer since;
        since.start();
        bool ended = false;
        while (!ended) {
            if (!child.canReadLine())
                child.waitForReadyRead(50);
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line == "VENDA") {
                    ++done;
                } else if (line == "PENDENTE") {
                    ++pendings;
                    if (!last && killAt < 0 && chance(killChance))
                        killAt = since.elapsed() + std::uniform_int_distribution<int>(0, kTimeOut + 2000)(rng);
                } else if (line == "TIMEOUT") {
                    ++timeOuts;
                } else if (line == "DURANTE") {
                    ++duringChoice;
                } else if (line.startsWith("FIM ")) {
                    const QList<QByteArray> f = line.split(' ');
                    retries += f[4].toInt();
                    giveUpsAfterError += f[5].toInt();
                    if (last)
                        unsettled = f[7].toInt();  // sales the PDV never answered
                }
            }
            if (killAt >= 0 && since.elapsed() >= killAt && child.state() == QProcess::Running) {
                child.kill();
                child.waitForFinished(5000);
                ++kills;
                if (pendingRecords() > 0)
                    ++killsWithPending;
                ended = true;
            } else if (child.state() == QProcess::NotRunning) {
                while (child.canReadLine())
                    if (child.readLine().trimmed() == "VENDA")
                        ++done;
                QCOMPARE(child.exitStatus(), QProcess::NormalExit);
                QCOMPARE(child.exitCode(), 0);
                ended = true;
            }
            QVERIFY2(sim.state() == QProcess::Running, sim.readAllStandardError().constData());
        }
        if (last)
            break;
        last = done >= n;
    }
    const qint64 ms = clock.elapsed();

    QCOMPARE(sim.state(), QProcess::Running);
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    const QByteArray err = sim.readAllStandardError();
    QVERIFY2(!err.contains("contract"), err.constData());

    // What the simulator made.
    QList<MadeSale> made;
    QStringList lines;
    if (QFile::exists(data.paths().data(QStringLiteral("pdvsim_vendas.txt"))))
        QVERIFY(textfile::readLines(data.paths().data(QStringLiteral("pdvsim_vendas.txt")), &lines));
    for (const QString &l : lines) {
        if (l.isEmpty())
            continue;
        const QStringList f = l.split(QLatin1Char(';'));
        QCOMPARE(f.size(), 4);
        made.append(MadeSale{f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3]});
    }

    // What the terminal kept, read back from the file: the same sales (number
    // of lines and their sum), each once, and no other. The order numbers
    // are compared too: a sale made late is numbered by the terminal in the
    // order it learns of it, which may differ from the PDV's.
    QByteArray bytes;
    QVERIFY(textfile::readBytes(Paths::fromBase(base).data(QStringLiteral("Peds.txt")), &bytes) || made.isEmpty());
    const HistoryRead h = History::readHistory(bytes);
    QCOMPARE(h.linhaErro, -1);
    QSet<int> ids;
    QList<QPair<int, QString>> fromPdv, inHistory;
    QSet<int> pdvNumbers, historyNumbers;
    for (const MadeSale &m : made) {
        QVERIFY2(!ids.contains(m.id), "the simulator made one sale command twice");
        ids.insert(m.id);
        fromPdv.append({m.linhas, m.soma});
        pdvNumbers.insert(m.numero);
    }
    for (int i = 0; i < h.vendas.size(); ++i) {
        qint64 cents = 0;
        for (const PedidoPtr &p : h.pedidos[i])
            cents += p->Ftotal.cents();
        inHistory.append({int(h.pedidos[i].size()),
                          QStringLiteral("%1,%2").arg(cents / 100).arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'))});
        QVERIFY2(!historyNumbers.contains(h.vendas[i].numero), "one order number twice in the history");
        historyNumbers.insert(h.vendas[i].numero);
    }
    int inOrder = 0;
    for (int i = 0; i < qMin(fromPdv.size(), inHistory.size()); ++i)
        inOrder += fromPdv[i] == inHistory[i] && made[i].numero == h.vendas[i].numero ? 1 : 0;
    const int sameNumber = int((pdvNumbers & historyNumbers).size());
    std::sort(fromPdv.begin(), fromPdv.end());
    std::sort(inHistory.begin(), inHistory.end());
    QCOMPARE(inHistory.size(), fromPdv.size());
    QCOMPARE(inHistory, fromPdv);

    qInfo("soak: %d sales composed in %lld ms over %d terminal runs; the PDV made %d, the history holds %d, every "
          "made sale there exactly once and no other (%d in the same place in both; %d of the history's order "
          "numbers are the PDV's); %d kills of the terminal (%d with a sale pending) out of %d sale waits; "
          "%d time-outs: %d answered during the choice, the others given up; %d retries and %d give-ups after ERRO "
          "(runs not killed); %d sales never answered still on record; no contract violation",
          n, ms, runs, int(made.size()), int(h.vendas.size()), inOrder, sameNumber, kills, killsWithPending, pendings,
          timeOuts, duringChoice, retries, giveUpsAfterError, unsettled);
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--terminal") == 0) {
        QCoreApplication app(argc, argv);
        return runTerminal(QString::fromLocal8Bit(argv[2]), unsigned(QByteArray(argv[3]).toUInt()),
                           QByteArray(argv[4]).toInt());
    }
    // A long soak outlasts the test library's five minutes per function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        const int n = qMax(40, qEnvironmentVariableIntValue("QUORBIT_SOAK_SALES"));
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qMax(300000, n * 3000)));
    }
    QCoreApplication app(argc, argv);
    TstSoak tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_soak.moc"
