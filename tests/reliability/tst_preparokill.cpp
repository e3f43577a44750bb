// The preparation screen through crashes: the terminal's logic makes 300
// sales against the PDV simulator while quorbit-preparo runs beside it,
// marking the oldest order ready every few hundred milliseconds, and is
// killed (SIGKILL) and started again at random moments at least 20 times.
// At the end a screen rebuilt from the journal and its state shows every
// sale the simulator made exactly once, on a card or in the ready orders,
// and nothing else.
//
//   QUORBIT_PREPARO_SALES=1000 build/tests/tst_preparokill     a longer run
#include "checkout/checkout.h"
#include "core/textfile.h"
#include "kitchen/kitchen.h"
#include "kitchen/prepstate.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "preparo/preparowindow.h"
#include "terminal/terminal.h"
#include "tests/support/controlnames.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testdata.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <random>

using namespace quorbit;

namespace {

const QString kSim = QStringLiteral(QUORBIT_BINARY_DIR "/tools/pdvsim/pdv-sim");
const QString kPreparo = QStringLiteral(QUORBIT_BINARY_DIR "/app/quorbit-preparo");

// Says no to the extra, yes to closing the sale.
class CounterOperator : public ScriptedOperator {
public:
    int confirm(const QString &message) override
    {
        return message.startsWith(QLatin1String("Deseja adicionar um extra")) ? mrNo : mrYes;
    }
};

}  // namespace

class TstPreparoKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!QFile::exists(kSim) || !QFile::exists(kPreparo))
            QSKIP("pdv-sim or quorbit-preparo is not built");
    }
    void killedAndRestarted();
};

void TstPreparoKill::killedAndRestarted()
{
    const int n = qEnvironmentVariableIsSet("QUORBIT_PREPARO_SALES") ? qEnvironmentVariableIntValue("QUORBIT_PREPARO_SALES")
                                                                     : 300;
    std::mt19937 rng(20261214u);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    TestDataDir data;
    data.writeDefaults();
    data.writeConfig({QStringLiteral("tema=lunabela"), QStringLiteral("timeOut=5000")});
    QDir().mkpath(data.paths().commandsDir);
    const QString pasta = data.paths().dataDir;
    {
        // The screen was installed before the day began: every sale of the
        // run is after its first start, however long its first start-up takes.
        PrepState estado(PrepState::defaultFile(pasta));
        QString erro;
        QVERIFY2(estado.open(QDateTime::currentDateTime().addSecs(-60), &erro), qPrintable(erro));
    }

    QProcess sim;
    sim.start(kSim, {"--data", pasta, "--strict", "--poll", "20", "--quiet"});
    QVERIFY(sim.waitForStarted());
    QTest::qWait(300);

    CounterOperator op;
    op.on<DrinkForm>() = [&](DrinkForm &d) {
        d.choose(pick(0, 1) ? DrinkChoice::Large : DrinkChoice::Medium);
        return int(mrOk);
    };
    op.onPaymentMethod = [](const QList<TForma> &m) { return m.first().id; };
    Terminal t(Paths::fromBase(data.base()), op);
    QVERIFY(t.FormCreate());
    t.FormShow();

    // The preparation program, started and killed at random moments.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORBIT_SEM_SOM"), QStringLiteral("1"));
    QProcess preparo;
    preparo.setProcessEnvironment(env);
    preparo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    auto startPreparo = [&] {
        preparo.start(kPreparo, {"--data", pasta, "--auto-pronto", QString::number(pick(150, 600))});
        return preparo.waitForStarted();
    };
    QVERIFY(startPreparo());
    int kills = 0;
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, &killer, [&] {
        preparo.kill();  // SIGKILL
        preparo.waitForFinished(5000);
        ++kills;
        startPreparo();
        killer.start(pick(500, 3000));
    });
    killer.start(pick(500, 3000));

    QElapsedTimer clock;
    clock.start();
    const QStringList produtos{"CSB001", "CSB002", "CSB006", "CSB016", "CSB021"};
    for (int venda = 0; venda < n; ++venda) {
        SaleState &s = t.sale();
        for (int l = pick(1, 3); l > 0; --l) {
            const QString codigo = produtos.at(pick(0, int(produtos.size()) - 1));
            t.order().AdicionarBatido(codigo, codigo);
        }
        QVERIFY(!s.ListaPedidos.isEmpty());
        t.checkout().btnFinalizarNotaAuxClick();
        t.checkout().pressKey(keypadKeyOf(QStringLiteral("btncalccomp")));
        t.checkout().choosePaymentKind(0);
        t.guarded([&] { t.checkout().btnFinalizarNotaClick(); });
        QVERIFY2(s.ListaPedidos.isEmpty(), qPrintable(QStringLiteral("sale %1 not made: %2 / %3")
                                                          .arg(venda)
                                                          .arg(op.notices.join(QLatin1Char('|')),
                                                               op.confirmations.join(QLatin1Char('|')))));
    }
    // At least 20 kills, whatever the speed of the sales.
    QTRY_VERIFY_WITH_TIMEOUT(kills >= 20, 60000);
    killer.stop();
    preparo.kill();
    preparo.waitForFinished(5000);
    const qint64 ms = clock.elapsed();

    // Every sale the simulator made (its own record).
    QByteArray bytes;
    QVERIFY(textfile::readBytes(pasta + QStringLiteral("pdvsim_vendas.txt"), &bytes));
    QMap<int, int> feitas;
    for (const QString &linha : textfile::splitLines(textfile::decode(bytes)))
        if (!linha.trimmed().isEmpty())
            feitas[linha.section(QLatin1Char(';'), 0, 0).toInt()] += 1;
    QCOMPARE(feitas.size(), n);

    // A screen rebuilt from the journal and the state.
    Kitchen kitchen(pasta, {});
    kitchen.start();
    preparo::PreparoWindow tela(kitchen);
    tela.resize(1920, 1080);
    tela.show();
    QVERIFY(kitchen.health().isEmpty());
    QMap<int, int> vistos;
    const QList<KitchenCard> cards = kitchen.cards();
    for (const KitchenCard &c : cards) {
        vistos[c.order.numero] += 1;
        QVERIFY(tela.findChild<QWidget *>(QStringLiteral("cardPedido_%1").arg(c.order.numero)));
    }
    QCOMPARE(tela.findChildren<QWidget *>(QRegularExpression(QStringLiteral("^cardPedido_\\d+$"))).size(), cards.size());
    const QList<ReadyOrder> prontos = kitchen.lastReady(100000);
    for (const ReadyOrder &r : prontos)
        vistos[r.numero] += 1;
    QCOMPARE(vistos.keys(), feitas.keys());
    for (auto it = vistos.cbegin(); it != vistos.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("order %1 seen %2 times").arg(it.key()).arg(it.value())));
    // The killed program did its work between the kills.
    QVERIFY(!prontos.isEmpty());
    qInfo("preparo kill: %d sales in %lld ms, quorbit-preparo killed %d times; %lld cards open, %lld ready, every "
          "made sale exactly once",
          n, ms, kills, qlonglong(cards.size()), qlonglong(prontos.size()));
    sim.kill();
    sim.waitForFinished(5000);
}

QTEST_MAIN(TstPreparoKill)
#include "tst_preparokill.moc"
