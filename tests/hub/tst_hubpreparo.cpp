// The preparation screen of another PC against a real PostgreSQL (started
// once for this program): the journals of two counters go to the server
// through their uploaders, and the screen reads its shop's orders from
// there. Every order of both counters is a card once, with the counter's
// name, and no other shop's; a new sale arrives by the server's notice; a
// batch that commits after a later one is not missed; the band says the
// connection is lost within 3 s when the server stops; after a restart or
// a cut connection the screen is rebuilt, each order once, what was crossed
// off and marked ready kept; and a random run of sales, stops and cuts
// ends with every order on the screen once, every event on the server once
// and the shop's day the sum of its counters' days.
#include "central/hub.h"
#include "central/summary.h"
#include "central/uploader.h"
#include "core/config.h"
#include "kitchen/hubsource.h"
#include "kitchen/kitchen.h"
#include "kitchen/prepstate.h"
#include "pdv/journal.h"
#include "tests/support/kitchenfixture.h"
#include "tests/support/pgserver.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>

#ifdef QUORBIT_HUB_PAGES
#include "preparo/boardwindow.h"
#include "preparo/chime.h"
#include "preparo/preparowindow.h"
#include "preparo/readylist.h"

#include <QLabel>
#include <QTextDocument>
#include <QRegularExpression>
#endif

#include <atomic>

using namespace quorbit;

namespace {

// One counter of a shop: its journal, sent to the server by its uploader.
struct Counter {
    Counter(const QString &conexao, const QString &loja, const QString &nome)
        : terminal(nome),
          journal(dir.filePath(QStringLiteral("Diario.db")), [](const QString &m) { qWarning().noquote() << "journal:" << m; },
                  [](const QString &m) { qWarning().noquote() << "journal notice:" << m; })
    {
        HubSettings s;
        s.connection = conexao;
        s.shop = loja;
        s.terminal = nome;
        s.journalPath = journal.path();
        s.firstPauseMs = 50;
        s.maxPauseMs = 400;
        s.idleMs = 100;
        uploader = std::make_unique<Uploader>(s);
        journal.setRecordedHook([u = uploader.get()] { u->nudge(); });
    }
    void start() { uploader->start(); }
    // Records the sale; the key its card must have on the shop's screen.
    QString sell(const JournalSale &v)
    {
        if (!journal.recordSale(v))
            qWarning() << "sale not recorded" << terminal << v.numero;
        return orderKey(v.quando, v.numero, terminal);
    }
    bool drained() const
    {
        const HubState s = uploader->state();
        return s.connected && s.waiting == 0 && s.confirmed > 0;
    }

    QString terminal;
    QTemporaryDir dir;
    Journal journal;
    std::unique_ptr<Uploader> uploader;
};

// The preparation screen's logic on the fixture's folder and clock, its
// orders from the server.
struct HubScreen {
    HubScreen(KitchenFixture &f, const QString &conexao, const QString &loja, int pollMs = 5000)
    {
        HubSourceSettings h;
        h.connection = conexao;
        h.shop = loja;
        h.pollMs = pollMs;
        auto s = std::make_unique<HubSource>(h);
        source = s.get();
        kitchen = std::make_unique<Kitchen>(f.dataDir(), KitchenSettings{}, std::move(s), [&f] { return f.now; });
        kitchen->start();
    }
    // Every order the screen holds, open or ready, sorted: an order shown
    // twice would be here twice.
    QStringList keys() const
    {
        QStringList k;
        for (const KitchenCard &c : kitchen->cards())
            k << c.order.key;
        for (const ReadyOrder &r : kitchen->lastReady(100000))
            k << r.key;
        k.sort();
        return k;
    }
    const KitchenCard *card(const QString &chave) const
    {
        m_cards = kitchen->cards();
        for (const KitchenCard &c : m_cards)
            if (c.order.key == chave)
                return &c;
        return nullptr;
    }

    HubSource *source = nullptr;
    std::unique_ptr<Kitchen> kitchen;
    mutable QList<KitchenCard> m_cards;
};

QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

const QStringList kMix{QStringLiteral("CSB050;8;Salgados;M;;"),
                       QStringLiteral("CSB001;1;Mix de Frutas;G;FRUTA001 Morango|FRUTA005 Banana;"
                                      "CSE001 Granola 2,00|CSEB01 Leite 0,00|CSEB04 Açúcar 0,00")};
const QStringList kUm{QStringLiteral("CSB002;1;Mix de Frutas;M;;")};

QString Units(const KitchenOrder &o)
{
    QStringList s;
    for (const KitchenUnit &u : o.units)
        s << QStringLiteral("%1 %2 %3").arg(u.position).arg(u.needsPreparing).arg(unitText(u));
    return s.join(QLatin1Char('\n'));
}

}  // namespace

class TstHubPreparo : public QObject {
    Q_OBJECT
    PgServer pg;
    QString conexao;

    // Cuts the server's connections of these applications; how many.
    int terminate(const QString &aplicacao);

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void shopOrders();
    void newSaleByNotice();
    void lateCommitNotMissed();
    void trouble_data();
    void trouble();
    void randomRun();
    void screenShowsCountersAndBand();
};

void TstHubPreparo::initTestCase()
{
    QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")),
             "Qt's PostgreSQL driver is missing: install libqt6sql6-psql (./test installs scripts/packages.txt)");
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    conexao = pg.connectionString();
    QString erro;
    QVERIFY2(hub::connect(QStringLiteral("teste"), conexao, QStringLiteral("teste"), &erro), qPrintable(erro));
    QVERIFY2(hub::init(QSqlDatabase::database(QStringLiteral("teste"), false), &erro), qPrintable(erro));
    hub::disconnect(QStringLiteral("teste"));
}

void TstHubPreparo::cleanup()
{
    // A test that failed with the server stopped leaves it running for the next.
    if (!pg.isRunning())
        QVERIFY2(pg.start(), qPrintable(pg.error()));
}

int TstHubPreparo::terminate(const QString &aplicacao)
{
    int n = 0;
    QString erro;
    if (!hub::connect(QStringLiteral("corte"), conexao, QStringLiteral("teste"), &erro)) {
        qWarning() << erro;
        return 0;
    }
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("corte"), false));
        q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                 " WHERE application_name LIKE ? AND pid <> pg_backend_pid()"));
        q.addBindValue(aplicacao);
        if (q.exec())
            while (q.next())
                n += q.value(0).toBool() ? 1 : 0;
    }
    hub::disconnect(QStringLiteral("corte"));
    return n;
}

// The cards of both counters of the shop, each with its counter, equal to
// what the journal beside each counter gives; not another shop's, not a
// sale made before the screen's first start, not a sale taken out.
void TstHubPreparo::shopOrders()
{
    KitchenFixture f;  // the screen's PC: its state, its clock
    const QString loja = QStringLiteral("Centro");
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2")),
        outra(conexao, QStringLiteral("Norte"), QStringLiteral("caixa-1"));
    QStringList esperadas;
    // Both counters make sale 12 in the same second.
    esperadas << um.sell(f.sale(12, 120, kMix, QStringLiteral("  Maria  da Silva")));
    esperadas << dois.sell(f.sale(12, 120, kUm, QStringLiteral("João"), true));
    esperadas << um.sell(f.sale(13, 60, {QStringLiteral("CSW001;30;Waffle Tradicional;TR;;"), kUm[0]}));
    dois.sell(f.sale(9, 7200, kUm));
    const JournalSale retirada = f.sale(14, 30, kUm);
    dois.sell(retirada);
    QVERIFY(dois.journal.removeSale(retirada));
    outra.sell(f.sale(50, 30, kUm));
    for (Counter *c : {&um, &dois, &outra})
        c->start();
    QTRY_VERIFY_WITH_TIMEOUT(um.drained() && dois.drained() && outra.drained(), 30000);

    HubScreen tela(f, conexao, loja);
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
    QVERIFY(tela.kitchen->health().isEmpty());
    QCOMPARE(tela.source->rebuilds(), 1);
    const QList<KitchenCard> cards = tela.kitchen->cards();
    QCOMPARE(cards[0].order.terminal, QStringLiteral("caixa-1"));
    QCOMPARE(cards[1].order.terminal, QStringLiteral("caixa-2"));
    QCOMPARE(cards[1].order.customer, QStringLiteral("Delivery"));

    // Each card of the first counter as the screen beside it reads it from its journal.
    {
        PrepState estado(PrepState::defaultFile(um.dir.path() + QLatin1Char('/')));
        QString erro;
        QVERIFY(estado.open(f.now.addSecs(-3600), &erro));
    }
    Kitchen local(um.dir.path() + QLatin1Char('/'), KitchenSettings{}, [&f] { return f.now; });
    local.refresh();
    QCOMPARE(local.cards().size(), 2);
    for (const KitchenCard &l : local.cards()) {
        const KitchenCard *h = tela.card(l.order.key + QStringLiteral(" caixa-1"));
        QVERIFY2(h, qPrintable(l.order.key));
        QCOMPARE(h->order.numero, l.order.numero);
        QCOMPARE(h->order.quando, l.order.quando);
        QCOMPARE(h->order.customer, l.order.customer);
        QCOMPARE(Units(h->order), Units(l.order));
        QVERIFY(l.order.terminal.isEmpty());
    }
    QCOMPARE(tela.card(esperadas[0])->order.customer, QStringLiteral("Maria"));
    QCOMPARE(tela.card(esperadas[0])->order.units.size(), 2);
}

// With the poll far away, only the server's notice can bring a new sale.
void TstHubPreparo::newSaleByNotice()
{
    KitchenFixture f;
    const QString loja = QStringLiteral("Aviso");
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2"));
    QStringList esperadas{um.sell(f.sale(1, 60, kUm))};
    um.start();
    dois.start();
    HubScreen tela(f, conexao, loja, 600000);
    QTRY_COMPARE(tela.keys(), esperadas);
    esperadas << dois.sell(f.sale(1, 10, kMix));
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
    const JournalSale segunda = f.sale(2, 5, kUm);
    esperadas << um.sell(segunda);
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
    QCOMPARE(tela.source->rebuilds(), 1);  // read as news, not by reading everything again

    // The PDV did not make the first counter's second sale after all: its
    // card goes, by the notice too, and the sale after it comes.
    QVERIFY(um.journal.removeSale(segunda));
    esperadas.removeLast();
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
    esperadas << um.sell(f.sale(3, 3, kUm));
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
    QCOMPARE(tela.source->rebuilds(), 1);
    // Taken out while the screen's connection is cut: the window read again
    // on the new connection leaves it out too.
    const JournalSale quarta = f.sale(4, 2, kUm);
    const QString chave = um.sell(quarta);
    QTRY_COMPARE(tela.keys(), Sorted(esperadas + QStringList{chave}));
    QCOMPARE(terminate(QStringLiteral("quorbit preparo ") + loja), 1);
    QVERIFY(um.journal.removeSale(quarta));
    QTRY_VERIFY_WITH_TIMEOUT(tela.source->rebuilds() == 2, 10000);
    QTRY_COMPARE(tela.keys(), Sorted(esperadas));
}

// The first counter's batch holds its event's id but commits after the
// second counter's, which the screen has already read: it is not missed.
void TstHubPreparo::lateCommitNotMissed()
{
    KitchenFixture f;
    const QString loja = QStringLiteral("Tarde");
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2"));
    QSemaphore segurando, soltar;
    std::atomic<int> lotes{0};
    um.uploader->beforeCommit = [&](int) {
        if (lotes++ == 0) {
            segurando.release();
            soltar.tryAcquire(1, 60000);
        }
    };
    auto liberar = qScopeGuard([&] { soltar.release(); });
    HubScreen tela(f, conexao, loja, 600000);
    QTRY_VERIFY(tela.source->isConnected());
    const QString primeira = um.sell(f.sale(7, 30, kUm));
    um.start();
    QTRY_COMPARE(segurando.available(), 1);
    const QString segunda = dois.sell(f.sale(8, 20, kUm));
    dois.start();
    QTRY_COMPARE(tela.keys(), QStringList{segunda});
    liberar.dismiss();
    soltar.release();
    QTRY_COMPARE(tela.keys(), Sorted({primeira, segunda}));
    QCOMPARE(tela.source->rebuilds(), 1);
    // The scene was the one intended: the first sale's id is the lower.
    QString erro;
    QVERIFY(hub::connect(QStringLiteral("ids"), conexao, QStringLiteral("teste"), &erro));
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("ids"), false));
        QVERIFY(q.exec(QStringLiteral("SELECT terminal FROM eventos WHERE loja = 'Tarde' AND tipo = 'venda' ORDER BY id")));
        QStringList ordem;
        while (q.next())
            ordem << q.value(0).toString();
        QCOMPARE(ordem, QStringList({"caixa-1", "caixa-2"}));
    }
    hub::disconnect(QStringLiteral("ids"));
}

enum class Trouble { ServerStopped, ScreenCut, EveryConnectionCut, StartedWhileDown };

void TstHubPreparo::trouble_data()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::newRow("servidor parado e iniciado") << Trouble::ServerStopped;
    QTest::newRow("conexão da tela encerrada pelo servidor") << Trouble::ScreenCut;
    QTest::newRow("todas as conexões encerradas") << Trouble::EveryConnectionCut;
    QTest::newRow("tela iniciada com o servidor parado") << Trouble::StartedWhileDown;
}

void TstHubPreparo::trouble()
{
    QFETCH(Trouble, trouble);
    KitchenFixture f;
    const QString loja = QStringLiteral("Problema-%1").arg(int(trouble));
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2"));
    QStringList esperadas;
    for (int n = 1; n <= 2; ++n) {
        esperadas << um.sell(f.sale(n, 300 - n, kMix));
        esperadas << dois.sell(f.sale(n, 300 - n, kUm));
    }
    um.start();
    dois.start();
    QTRY_VERIFY_WITH_TIMEOUT(um.drained() && dois.drained(), 30000);
    if (trouble == Trouble::StartedWhileDown)
        QVERIFY(pg.stop(true));
    HubScreen tela(f, conexao, loja);
    QString riscado, pronto;
    if (trouble == Trouble::StartedWhileDown) {
        QTRY_VERIFY_WITH_TIMEOUT(tela.kitchen->health().startsWith(QStringLiteral("Sem conexão com o servidor central")), 3000);
        QVERIFY(tela.kitchen->cards().isEmpty());
        esperadas << um.sell(f.sale(3, 100, kUm));
        QVERIFY2(pg.start(), qPrintable(pg.error()));
    } else {
        QTRY_COMPARE(tela.keys(), Sorted(esperadas));
        // What the staff did before the trouble stays.
        riscado = tela.kitchen->cards()[0].order.key;
        pronto = tela.kitchen->cards()[1].order.key;
        QVERIFY(tela.kitchen->toggleUnit(riscado, 1));
        QVERIFY(tela.kitchen->markReady(pronto));
        switch (trouble) {
        case Trouble::ServerStopped:
            QVERIFY(pg.stop(true));
            QTRY_VERIFY_WITH_TIMEOUT(tela.kitchen->health().startsWith(QStringLiteral("Sem conexão com o servidor central")),
                                     3000);
            QCOMPARE(tela.kitchen->cards().size(), 3);  // the cards stay
            // Sales go on meanwhile; they come when the server is back.
            esperadas << um.sell(f.sale(3, 100, kUm)) << dois.sell(f.sale(3, 90, kMix));
            QVERIFY2(pg.start(), qPrintable(pg.error()));
            break;
        case Trouble::ScreenCut:
            QCOMPARE(terminate(QStringLiteral("quorbit preparo ") + loja), 1);
            esperadas << um.sell(f.sale(3, 100, kUm));
            break;
        case Trouble::EveryConnectionCut:
            esperadas << um.sell(f.sale(3, 100, kUm));
            QVERIFY(terminate(QStringLiteral("quorbit %")) >= 1);
            esperadas << dois.sell(f.sale(3, 90, kMix));
            break;
        case Trouble::StartedWhileDown:
            break;
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(tela.source->rebuilds() >= 2 || trouble == Trouble::StartedWhileDown, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(tela.keys(), Sorted(esperadas), 15000);
    QTRY_VERIFY(tela.kitchen->health().isEmpty());
    if (!riscado.isEmpty()) {
        QCOMPARE(tela.card(riscado)->struck, QSet<int>{1});
        QCOMPARE(tela.kitchen->lastReady(1).value(0).key, pronto);
        QVERIFY(!tela.card(pronto));
    }
}

// Sales on both counters in bursts, the screen's connection cut, every
// connection cut, the server stopped with sales made meanwhile and started,
// orders marked ready; at the end every sale is on the screen exactly once.
void TstHubPreparo::randomRun()
{
    const quint32 semente = qEnvironmentVariableIsSet("QUORBIT_SEED") ? quint32(qEnvironmentVariableIntValue("QUORBIT_SEED"))
                                                                       : QRandomGenerator::global()->generate();
    qInfo() << "seed (QUORBIT_SEED)" << semente;
    QRandomGenerator rng(semente);
    KitchenFixture f;
    const QString loja = QStringLiteral("Sorteio");
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2"));
    Counter *caixas[] = {&um, &dois};
    int numero[] = {0, 0};
    QStringList esperadas;
    auto vender = [&](int quantas) {
        for (int i = 0; i < quantas; ++i) {
            const int c = int(rng.bounded(2));
            esperadas << caixas[c]->sell(f.sale(++numero[c], rng.bounded(1800), rng.bounded(2) ? kMix : kUm));
        }
    };
    um.start();
    dois.start();
    HubScreen tela(f, conexao, loja);
    int paradas = 0, cortes = 0;
    for (int passo = 0; passo < 30; ++passo) {
        switch (rng.bounded(10)) {
        case 0: case 1: case 2: case 3:
            vender(1 + int(rng.bounded(4)));
            break;
        case 4:
            cortes += terminate(QStringLiteral("quorbit preparo ") + loja);
            break;
        case 5:
            cortes += terminate(QStringLiteral("quorbit %"));
            vender(1);
            break;
        case 6:
            if (paradas < 3) {
                ++paradas;
                QVERIFY(pg.stop(true));
                vender(int(rng.bounded(3)));
                QVERIFY2(pg.start(), qPrintable(pg.error()));
            }
            break;
        case 7:
            // The screen catches up before the next trouble.
            QTRY_COMPARE_WITH_TIMEOUT(tela.keys(), Sorted(esperadas), 20000);
            break;
        case 8: {
            const QList<KitchenCard> c = tela.kitchen->cards();
            if (!c.isEmpty())
                tela.kitchen->markReady(c[int(rng.bounded(int(c.size())))].order.key);
            break;
        }
        case 9: {
            const QList<KitchenCard> c = tela.kitchen->cards();
            if (!c.isEmpty())
                tela.kitchen->toggleUnit(c.first().order.key, 0);
            break;
        }
        }
    }
    vender(1);
    QTRY_COMPARE_WITH_TIMEOUT(tela.keys(), Sorted(esperadas), 30000);
    QTRY_VERIFY(tela.kitchen->health().isEmpty());

    // The server holds every event of each counter once, and the shop's day
    // there is the sum of the counters' own days.
    QTRY_VERIFY_WITH_TIMEOUT(um.drained() && dois.drained(), 30000);
    QString erro;
    QVERIFY(hub::connect(QStringLiteral("soma"), conexao, QStringLiteral("teste"), &erro));
    auto fechar = qScopeGuard([] { hub::disconnect(QStringLiteral("soma")); });
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("soma"), false);
    for (Counter *c : caixas) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT seq), MAX(seq) FROM eventos WHERE loja = ? AND terminal = ?"));
        q.addBindValue(loja);
        q.addBindValue(c->terminal);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toLongLong(), c->uploader->state().confirmed);
        QCOMPARE(q.value(1).toLongLong(), q.value(0).toLongLong());
        QCOMPARE(q.value(2).toLongLong(), q.value(0).toLongLong());
    }
    DaySummary doServidor;
    QVERIFY2(hub::daySummary(db, {loja, QString()}, f.now.date(), &doServidor, &erro), qPrintable(erro));
    const DaySummary a = um.journal.summary(f.now.date()), b = dois.journal.summary(f.now.date());
    QCOMPARE(doServidor.sales, int(esperadas.size()));
    QCOMPARE(doServidor.sales, a.sales + b.sales);
    QCOMPARE(doServidor.net, a.net + b.net);
    QCOMPARE(doServidor.units, a.units + b.units);
    qInfo() << esperadas.size() << "sales," << paradas << "stops," << cortes << "connections cut,"
            << tela.source->rebuilds() << "rebuilds";
}

// quorbit-preparo's window, its source chosen from QuorbitConfig.ini: the
// cards of both counters' sale 21, each with its counter; the band within
// 3 s of the server stopping, gone when it is back.
void TstHubPreparo::screenShowsCountersAndBand()
{
#ifndef QUORBIT_HUB_PAGES
    QSKIP("built without the screen");
#else
    KitchenFixture f;
    const QString loja = QStringLiteral("Tela");
    {
        QFile ini(f.dataDir() + QStringLiteral("QuorbitConfig.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[CONFIG]\r\nhubConexao=%1\r\nloja=%2\r\n").arg(conexao, loja).toLatin1());
    }
    const Config cfg = Config::load(f.dataDir() + QStringLiteral("QuorbitConfig.ini"));
    QVERIFY(qobject_cast<JournalSource *>(orderSourceFor(f.dataDir(), QString(), loja).get()));
    auto fonte = orderSourceFor(f.dataDir(), cfg.hubConexao, cfg.loja);
    QVERIFY(qobject_cast<HubSource *>(fonte.get()));
    Kitchen kitchen(f.dataDir(), KitchenSettings{}, std::move(fonte), [&f] { return f.now; });
    Counter um(conexao, loja, QStringLiteral("caixa-1")), dois(conexao, loja, QStringLiteral("caixa-2"));
    um.sell(f.sale(21, 40, kMix));
    dois.sell(f.sale(21, 40, kUm));
    um.start();
    dois.start();
    kitchen.start();
    preparo::PreparoWindow w(kitchen);
    w.resize(1280, 720);
    w.show();
    auto caixas = [&w] {
        QStringList s;
        for (QLabel *l : w.findChildren<QLabel *>(QRegularExpression(QStringLiteral("^lblCaixa_21$"))))
            if (l->isVisible())
                s << l->text();
        s.sort();
        return s;
    };
    QTRY_COMPARE(caixas(), QStringList({"caixa-1", "caixa-2"}));
    // The board and the last ready orders tell the two orders 21 apart.
    preparo::Chime chime;
    preparo::BoardWindow board(kitchen, chime);
    board.show();
    auto *preparando = board.findChild<QLabel *>(QStringLiteral("painelPreparando"));
    QTextDocument text;
    text.setHtml(preparando->text());
    QCOMPARE(text.toPlainText().simplified(), QStringLiteral("21 caixa-1 21 caixa-2"));
    QVERIFY(kitchen.markReady(kitchen.cards()[1].order.key));
    QTRY_VERIFY(board.findChild<QLabel *>(QStringLiteral("painelPronto"))->text().contains(QStringLiteral("caixa-2")));
    preparo::ReadyList list(kitchen, nullptr);
    QVERIFY(list.findChild<QLabel *>(QStringLiteral("lblPronto_21_caixa-2")));
    QVERIFY(kitchen.recall(kitchen.lastReady()[0].key));
    QTRY_COMPARE(caixas(), QStringList({"caixa-1", "caixa-2"}));
    auto *banda = w.findChild<QLabel *>(QStringLiteral("lblSaude"));
    QVERIFY(banda);
    QVERIFY(banda->isHidden());
    QVERIFY(pg.stop(true));
    QTRY_VERIFY_WITH_TIMEOUT(!banda->isHidden() && banda->text().startsWith(QStringLiteral("Sem conexão com o servidor central")),
                             3000);
    QCOMPARE(caixas().size(), 2);
    QVERIFY2(pg.start(), qPrintable(pg.error()));
    QTRY_VERIFY_WITH_TIMEOUT(banda->isHidden(), 10000);
    QCOMPARE(caixas().size(), 2);
#endif
}

#ifdef QUORBIT_HUB_PAGES
QTEST_MAIN(TstHubPreparo)
#else
QTEST_GUILESS_MAIN(TstHubPreparo)
#endif
#include "tst_hubpreparo.moc"
