// Soak: the terminal's logic makes many sales of random composition against
// the PDV simulator answering at random (OK, REALIZADA, ERRO then retry or
// give up, CANCELA, late, silent). At the end every sale the simulator made
// is in the history file exactly once and in order, and no document broke
// the exchange's contract.
//
//   QUORBIT_SOAK_SALES=1000 build/tests/tst_soak     the full soak
//   QUORBIT_SOAK_SEED=n                               another random run
#include "checkout/checkout.h"
#include "core/terminal.h"
#include "core/textfile.h"
#include "order/drinkdialog.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <functional>
#include <random>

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

void TstSoak::sales()
{
    const int n = qEnvironmentVariableIsSet("QUORBIT_SOAK_SALES") ? qEnvironmentVariableIntValue("QUORBIT_SOAK_SALES")
                                                                  : 40;
    const unsigned seed = qEnvironmentVariableIsSet("QUORBIT_SOAK_SEED")
        ? unsigned(qEnvironmentVariableIntValue("QUORBIT_SOAK_SEED"))
        : 20240611u;
    std::mt19937 rng(seed);
    auto chance = [&rng](int percent) { return int(std::uniform_int_distribution<int>(0, 99)(rng)) < percent; };
    auto pick = [&rng](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(rng)); };

    TestDataDir data;
    data.writeDefaults();
    // Late answers come within half the time-out, so a loaded machine does
    // not turn a late answer into a silent one.
    const int timeOut = 2400;
    data.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("timeOut=%1").arg(timeOut)});
    QDir().mkpath(data.paths().commandsDir);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    sim.start(kSim, {"--data", data.paths().dataDir, "--strict", "--random", QString::number(seed),
                     "--late-max", QString::number(timeOut / 2), "--poll", "100"});
    QVERIFY(sim.waitForStarted());
    QByteArray out;
    QTRY_VERIFY2((out += sim.readAllStandardOutput()).contains("watching"), sim.readAllStandardError().constData());

    SoakOperator op;
    Terminal t(data.paths(), op);
    QVERIFY(t.FormCreate());
    t.FormShow();
    QCOMPARE(t.NumeroPedido, 1);

    // Questions: the extra question at random, every closing confirmed,
    // a failed sale retried or given up at random.
    int retries = 0, giveUpsAfterError = 0;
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
    const QStringList drinkButtons{"CMedio", "CGrande", "rLeite", "rAgua", "rLaranja", "rAcucar", "rAdocante",
                                   "rSemAcucar", "rCanela", "rMel", "rBaunilha"};
    op.onDrink = [&](DrinkDialog &d) {
        for (int k = pick(4); k >= 0; --k)
            d.click(drinkButtons.at(pick(int(drinkButtons.size()))));
        return chance(5) ? int(mrCancel) : int(mrOk);
    };
    op.onPaymentMethod = [&](const QList<TForma> &m) { return m.at(pick(int(m.size()))).id; };
    int timeOuts = 0;
    op.onWaitTimedOut = [&](WaitDialog &) {
        ++timeOuts;
        return false;  // the operator gives the silent PDV up
    };

    const QStringList produtos{"CSB001", "CSB002", "CSB006", "CSB016", "CSB017", "CSB023", "CSB021", "CSB045"};
    const QStringList frutas{"FRUTA001", "FRUTA005", "FRUTA011", "FRUTA015", "FRUTA019"};
    const QStringList extras{"CSE001", "CSE002", "CSE003"};
    int madeByTerminal = 0, cleared = 0, retriedAfterSilence = 0, closings = 0;
    QElapsedTimer clock;
    clock.start();

    for (int venda = 0; venda < n; ++venda) {
        SaleState &s = t.sale;
        // Compose.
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
                t.order().btnPedidoAumentaqtd(QStringLiteral("btnsomaprodut_%1").arg(last));
        }
        if (s.ListaPedidos.isEmpty()) {
            --venda;  // every drink dialog was cancelled: compose again
            continue;
        }

        // Pay and close; a sale left on screen after a silent PDV is sent
        // again or cleared.
        for (int tentativa = 0;; ++tentativa) {
            t.checkout().btnFinalizarNotaAuxClick();
            t.checkout().AdicionarNumeroCalcFin(QStringLiteral("btncalccomp"));
            const int kind = pick(4);
            if (kind == 0 && chance(40)) {
                // Cash above the total: change is due.
                t.checkout().AdicionarNumeroCalcFin(QStringLiteral("btncalccl"));
                for (QChar c : QString::number(int(s.TotalNota) + 1 + pick(50)))
                    t.checkout().AdicionarNumeroCalcFin(QStringLiteral("btncalc") + c);
            }
            t.checkout().MudaformaPagto(QStringLiteral("btnforma_%1").arg(kind + 1));
            QVERIFY2(!s.ListaPagamentos.isEmpty(), "no payment was taken");
            const int antes = t.history().count();
            ++closings;
            t.checkout().btnFinalizarNotaClick();
            QVERIFY(t.exchange().ListaComandos().isEmpty());
            QVERIFY(!t.exchange().waitDialog());
            if (t.history().count() > antes) {
                QCOMPARE(t.history().count(), antes + 1);
                QVERIFY(s.ListaPedidos.isEmpty());
                ++madeByTerminal;
                break;
            }
            if (s.ListaPedidos.isEmpty())
                break;  // cancelled
            // Still on screen: the PDV kept silent and was given up.
            if (tentativa < 3 && chance(60)) {
                ++retriedAfterSilence;
                continue;
            }
            while (!s.ListaPedidos.isEmpty())
                t.order().btnPedidoRemoveTudo(QStringLiteral("btnremovebatido_0"));
            ++cleared;
            break;
        }
        QCOMPARE(sim.state(), QProcess::Running);
    }
    const qint64 ms = clock.elapsed();

    // The simulator is still running: --strict found no contract violation.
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
        QCOMPARE(f.size(), 3);
        made.append(MadeSale{f[0].toInt(), f[1].toInt(), f[2].toInt()});
    }

    // What the terminal kept, read back from the file.
    QByteArray bytes;
    QVERIFY(textfile::readBytes(t.history().arquivo(), &bytes) || made.isEmpty());
    const HistoryRead h = History::LerHistorico(bytes);
    QCOMPARE(h.linhaErro, -1);
    QCOMPARE(h.vendas.size(), made.size());
    QCOMPARE(t.history().count(), int(made.size()));
    QCOMPARE(madeByTerminal, int(made.size()));
    QSet<int> ids;
    for (int i = 0; i < made.size(); ++i) {
        QVERIFY2(!ids.contains(made[i].id), "the simulator made one sale command twice");
        ids.insert(made[i].id);
        QCOMPARE(made[i].numero, i + 1);
        QCOMPARE(h.vendas[i].numero, made[i].numero);
        QCOMPARE(int(h.pedidos[i].size()), made[i].linhas);
    }
    QCOMPARE(t.NumeroPedido, int(made.size()) + 1);

    qInfo("soak: %d sales composed, %d closings in %lld ms: %d made (in the history once each, in order), "
          "%d cleared after a silent PDV, %d sent again after one, %d time-outs, %d retries and %d give-ups after "
          "ERRO, no contract violation",
          n, closings, ms, int(made.size()), cleared, retriedAfterSilence, timeOuts, retries, giveUpsAfterError);
}

int main(int argc, char **argv)
{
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
