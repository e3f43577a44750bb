// The preparation screen's logic: the journal's units as the staff read
// them, the cards of the open orders, ready and recall surviving a restart,
// the ageing, the board's lists and the health band's text, sales taken out
// again, the fruits' names, the wait for a journal not created yet and the
// orders of several counters.
#include "kitchen/kitchen.h"
#include "kitchen/ticket.h"
#include "core/textfile.h"
#include "tests/support/kitchenfixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>

using namespace quorbit;

class TstKitchen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void units_data();
    void units();
    void cards();
    void readyAndRecallSurviveRestart();
    void lastReadyKeepsTwenty();
    void ageing_data();
    void ageing();
    void board();
    void journalUnreadable();
    void journalStartedAnew();
    void takenOut_data();
    void takenOut();
    void fruitNames();
    void waitingForJournal();
    void severalCounters();
};

namespace {

std::unique_ptr<Kitchen> startKitchen(KitchenFixture &f, KitchenSettings s = {})
{
    auto k = std::make_unique<Kitchen>(f.dataDir(), s, [&f] { return f.now; });
    k->refresh();
    return k;
}

QStringList numbers(const QList<KitchenCard> &c)
{
    QStringList n;
    for (const KitchenCard &k : c)
        n << QString::number(k.order.numero);
    return n;
}

}  // namespace

void TstKitchen::units_data()
{
    QTest::addColumn<QString>("linha");  // code;class;name;size;fruits;extras
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("preparo");
    QTest::newRow("mix with fruits and extras")
        << "CSB001;1;Mix de Frutas;G;FRUTA001 Morango|FRUTA005 Banana;CSE001 Granola 2,00|CSE004 Fruta extra 3,00"
        << "G Mix de Frutas: Morango, Banana; + Granola, + Fruta extra" << true;
    // The drink form's options in the order the staff work, whatever order the form added them in.
    QTest::newRow("drink form options")
        << "CSB021;4;Milkshakes;M;;CSEB13 Prova 0,00|CSEB04 Açúcar 0,00|CSEB12 Menos Açúcar 0,00|CSEB01 Leite 0,00|"
           "CSEB14 Sorvete 0,00|CSEB07 Baunilha 0,00|CSEB10 Mel 0,00"
        << "M Milkshakes: Leite, Sorvete, Açúcar, Menos Açúcar, Mel, Baunilha, Prova" << true;
    QTest::newRow("fruit salad, one size") << "CSB036;7;Salada de Frutas;P;FRUTA011 Manga;CSEB10 Mel 0,00"
                                           << "Salada de Frutas: Manga; Mel" << true;
    QTest::newRow("waffle and its filling") << "CSW001;30;Waffle Tradicional;TR;;"
                                            << "Waffle Tradicional - Nutella com Morango" << true;
    QTest::newRow("coffee named by its class") << "CSC003;43;Cappuccino;M;;" << "M Cappuccino" << true;
    QTest::newRow("snack: no preparation") << "CSB050;8;Salgados;M;;" << "M Salgados" << false;
    QTest::newRow("ready drink: no preparation") << "CSB060;11;Água de Coco;X;;" << "Água de Coco" << false;
    QTest::newRow("an extra of a thousand reais and more")
        << "CSB001;1;Mix de Frutas;M;;CSE010 Copo Gigante 1.250,00|CSE011 Festa 12.000,00"
        << "M Mix de Frutas: + Copo Gigante, + Festa" << true;
    QTest::newRow("no name, no price in an extra") << "CSB070;1;;G;FRUTA099;CSE009 Aveia"
                                                   << "G CSB070: FRUTA099; + Aveia" << true;
}

void TstKitchen::units()
{
    QFETCH(QString, linha);
    QFETCH(QString, texto);
    QFETCH(bool, preparo);
    const QStringList c = linha.split(QLatin1Char(';'));
    const KitchenUnit u = unitOfLine(0, c[0], c[1].toInt(), c[2], c[3], c[4], c[5]);
    QCOMPARE(unitText(u), texto);
    QCOMPARE(u.needsPreparing, preparo);
}

void TstKitchen::cards()
{
    KitchenFixture f;
    f.record(f.sale(12, 120, {"CSB050;8;Salgados;M;;", "CSB001;1;Mix de Frutas;G;FRUTA001 Morango;"},
                    QStringLiteral("  Maria  da Silva")));
    f.record(f.sale(11, 300, {"CSB002;1;Mix de Frutas;M;;"}));
    // A delivery whose fee is zero is still a delivery.
    f.record(f.sale(13, 30, {"CSB002;1;Mix de Frutas;M;;"}, QStringLiteral("João"), true));
    // Made before the screen's first start: never a card.
    f.record(f.sale(9, 7200, {"CSB002;1;Mix de Frutas;M;;"}));
    auto k = startKitchen(f);
    const QList<KitchenCard> c = k->cards();
    QCOMPARE(numbers(c), QStringList({"11", "12", "13"}));
    QCOMPARE(c[0].order.customer, QString());
    QCOMPARE(c[1].order.customer, QStringLiteral("Maria"));
    QCOMPARE(c[2].order.customer, QStringLiteral("Delivery"));
    // To prepare first, the snack apart; each keeps its place in the sale.
    QCOMPARE(c[1].order.units.size(), 2);
    QCOMPARE(c[1].order.units[0].product, QStringLiteral("Mix de Frutas"));
    QCOMPARE(c[1].order.units[0].position, 1);
    QVERIFY(!c[1].order.units[1].needsPreparing);
    QCOMPARE(c[1].seconds, 120);
    QVERIFY(k->health().isEmpty());

    // A sale recorded later is read once, however often the journal is read.
    f.record(f.sale(14, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    k->refresh();
    k->refresh();
    QCOMPARE(numbers(k->cards()), QStringList({"11", "12", "13", "14"}));
}

void TstKitchen::readyAndRecallSurviveRestart()
{
    KitchenFixture f;
    for (int n = 1; n <= 4; ++n)
        f.record(f.sale(n, 400 - n * 60, {"CSB001;1;Mix de Frutas;M;;", "CSB002;1;Mix de Frutas;G;;"}));
    {
        auto k = startKitchen(f);
        const QString um = k->cards()[0].order.key;
        QVERIFY(k->toggleUnit(k->cards()[1].order.key, 1));
        QVERIFY(k->markReady(um));
        QVERIFY(!k->markReady(um));  // already ready
        f.now = f.now.addSecs(5);
        QVERIFY(k->markReady(k->cards()[0].order.key));  // order 2
        QCOMPARE(numbers(k->cards()), QStringList({"3", "4"}));
    }
    auto k = startKitchen(f);
    QCOMPARE(numbers(k->cards()), QStringList({"3", "4"}));
    QCOMPARE(k->lastReady().size(), 2);
    QCOMPARE(k->lastReady()[0].numero, 2);
    // Undo brings back the last one marked, with what was crossed off; the list brings back any.
    QVERIFY(k->undoLastReady());
    QCOMPARE(numbers(k->cards()), QStringList({"2", "3", "4"}));
    QCOMPARE(k->cards()[0].struck, QSet<int>{1});
    QVERIFY(k->recall(k->lastReady()[0].key));
    QCOMPARE(numbers(k->cards()), QStringList({"1", "2", "3", "4"}));
    QVERIFY(!k->undoLastReady());
    // Crossing off twice brings the unit back.
    QVERIFY(k->toggleUnit(k->cards()[1].order.key, 1));
    QCOMPARE(k->cards()[1].struck, QSet<int>{});
}

void TstKitchen::lastReadyKeepsTwenty()
{
    KitchenFixture f;
    for (int n = 1; n <= 25; ++n)
        f.record(f.sale(n, 1500 - n * 10, {"CSB001;1;Mix de Frutas;M;;"}));
    auto k = startKitchen(f);
    while (!k->cards().isEmpty())
        QVERIFY(k->markReady(k->cards()[0].order.key));
    const QList<ReadyOrder> r = k->lastReady();
    QCOMPARE(r.size(), 20);
    QCOMPARE(r.first().numero, 25);
    QCOMPARE(r.last().numero, 6);
}

void TstKitchen::ageing_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<int>("idade");
    QTest::newRow("just made") << 0 << int(Ageing::OnTime);
    QTest::newRow("2:59") << 179 << int(Ageing::OnTime);
    QTest::newRow("3:00 amber") << 180 << int(Ageing::Alert);
    QTest::newRow("5:59 amber") << 359 << int(Ageing::Alert);
    QTest::newRow("6:00 red") << 360 << int(Ageing::Late);
}

void TstKitchen::ageing()
{
    QFETCH(int, segundos);
    QFETCH(int, idade);
    KitchenFixture f;
    f.record(f.sale(1, 0, {"CSB001;1;Mix de Frutas;M;;"}));
    auto k = startKitchen(f);
    f.now = f.now.addSecs(segundos);
    QCOMPARE(int(k->cards()[0].ageing), idade);
    // Other limits from the configuration.
    KitchenSettings s;
    s.preparoAlerta = 1;
    s.preparoAtraso = 2;
    QCOMPARE(Kitchen(f.dataDir(), s).ageing(segundos), segundos >= 120 ? Ageing::Late
                                                       : segundos >= 60 ? Ageing::Alert
                                                                        : Ageing::OnTime);
}

void TstKitchen::board()
{
    KitchenFixture f;
    for (int n = 1; n <= 3; ++n)
        f.record(f.sale(40 + n, 100 - n, {"CSB001;1;Mix de Frutas;M;;"}));
    auto painel = startKitchen(f);
    auto tela = startKitchen(f);
    QSignalSpy chamados(painel.get(), &Kitchen::orderReady);
    QCOMPARE(painel->boardPreparing(), QList<int>({41, 42, 43}));
    QVERIFY(tela->markReady(tela->cards()[1].order.key));
    // The board learns of it from the shared state (here read at once; the watcher does it live).
    painel->refresh();
    QCOMPARE(painel->boardPreparing(), QList<int>({41, 43}));
    QCOMPARE(painel->boardReady(), QList<int>({42}));
    QCOMPARE(chamados.size(), 1);
    QCOMPARE(chamados[0][0].toInt(), 42);
    painel->refresh();
    QCOMPARE(chamados.size(), 1);  // called once
    // After painelPronto minutes the number leaves the board.
    f.now = f.now.addSecs(5 * 60 - 1);
    QCOMPARE(painel->boardReady(), QList<int>({42}));
    f.now = f.now.addSecs(1);
    QCOMPARE(painel->boardReady(), QList<int>());
    // Recalled: back to "Preparando"; ready again: called again.
    QVERIFY(tela->recall(tela->lastReady()[0].key));
    painel->refresh();
    QCOMPARE(painel->boardPreparing(), QList<int>({41, 42, 43}));
    QVERIFY(tela->markReady(tela->cards()[1].order.key));
    painel->refresh();
    QCOMPARE(chamados.size(), 2);
}

void TstKitchen::journalUnreadable()
{
    KitchenFixture f;
    f.record(f.sale(7, 60, {"CSB001;1;Mix de Frutas;M;;"}));
    auto k = startKitchen(f);
    QStringList log;
    k->setReport([&log](const QString &m) { log << m; });
    QCOMPARE(numbers(k->cards()), QStringList({"7"}));
    f.journal.close();
    // Replaced by something that is not a database: the cards stay, the band says why.
    QVERIFY(QFile::remove(f.journalFile()));
    QFile::remove(f.journalFile() + QStringLiteral("-wal"));
    QFile::remove(f.journalFile() + QStringLiteral("-shm"));
    {
        QFile lixo(f.journalFile());
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write(QByteArray(4096, 'x'));
    }
    k->refresh();
    QVERIFY(k->health().startsWith(QStringLiteral("Diário de vendas ilegível")));
    QCOMPARE(numbers(k->cards()), QStringList({"7"}));
    // Missing altogether.
    QVERIFY(QFile::remove(f.journalFile()));
    k->refresh();
    QVERIFY(k->health().contains(QStringLiteral("não existe")));
    QCOMPARE(numbers(k->cards()), QStringList({"7"}));
    // Each problem goes to the log once, and so does the recovery.
    k->refresh();
    QVERIFY(f.journal.open(f.now));
    k->refresh();
    QVERIFY(k->health().isEmpty());
    QCOMPARE(log.size(), 3);
    QVERIFY(log[0].startsWith(QStringLiteral("Preparo: Diário de vendas ilegível")));
    QCOMPARE(log[2], QStringLiteral("Preparo: diário de vendas e estado lidos normalmente."));
}

void TstKitchen::journalStartedAnew()
{
    // The terminal renames a damaged journal aside and starts a new one: its
    // rows start again from 1; the cards already read are kept, not doubled.
    KitchenFixture f;
    for (int n = 1; n <= 3; ++n)
        f.record(f.sale(n, 100 - n, {"CSB001;1;Mix de Frutas;M;;"}));
    auto k = startKitchen(f);
    f.journal.close();
    for (const char *s : {"", "-wal", "-shm"})
        QFile::remove(f.journalFile() + QLatin1String(s));
    Journal novo(f.journalFile(), {}, {});
    QVERIFY(novo.open(f.now));
    novo.recordSale(f.sale(3, 97, {"CSB001;1;Mix de Frutas;M;;"}));  // the same sale again
    novo.recordSale(f.sale(4, 10, {"CSB001;1;Mix de Frutas;M;;"}));
    k->refresh();
    QCOMPARE(numbers(k->cards()), QStringList({"1", "2", "3", "4"}));
}

// A sale taken out of the journal (the PDV's late "ERRO") leaves the
// screen, with a notice when it was being made; the sale after it is a card
// whatever row it takes. The steps: +N records sale N, -N takes it out, R
// reads, xN crosses off its first unit, pN marks it ready.
void TstKitchen::takenOut_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("ready");
    QTest::addColumn<QStringList>("notices");
    const QString notice = QStringLiteral("Pedido %1 cancelado pelo PDV: não entregue.");
    QTest::newRow("the newest taken out, the next sale takes its row")
        << "+1 +2 R -2 +3 R" << QStringList{"1", "3"} << QStringList{} << QStringList{};
    QTest::newRow("an older one taken out") << "+1 +2 +3 R -1 +4 R" << QStringList{"2", "3", "4"} << QStringList{}
                                            << QStringList{};
    QTest::newRow("taken out before it was read") << "+1 +2 -2 R" << QStringList{"1"} << QStringList{} << QStringList{};
    QTest::newRow("taken out while crossed off") << "+1 +2 R x1 -1 R" << QStringList{"2"} << QStringList{}
                                                 << QStringList{notice.arg(1)};
    QTest::newRow("taken out once ready") << "+1 +2 R p1 -1 +3 R" << QStringList{"2", "3"} << QStringList{}
                                          << QStringList{notice.arg(1)};
    QTest::newRow("recorded again after it was taken out")
        << "+1 R -1 R +1 R" << QStringList{"1"} << QStringList{} << QStringList{};
    QTest::newRow("taken out and recorded again between two reads")
        << "+1 +2 R p2 -1 +1 R" << QStringList{"1"} << QStringList{"2"} << QStringList{};
}

void TstKitchen::takenOut()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, ready);
    QFETCH(QStringList, notices);
    KitchenFixture f;
    auto k = std::make_unique<Kitchen>(f.dataDir(), KitchenSettings{}, [&f] { return f.now; });
    QHash<int, JournalSale> sales;
    auto keyOf = [&](int n) { return orderKey(sales[n].quando, n); };
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const int n = step.mid(1).toInt();
        switch (step[0].toLatin1()) {
        case '+':
            if (!sales.contains(n))
                sales.insert(n, f.sale(n, 100 - n, {"CSB001;1;Mix de Frutas;M;;", "CSB002;1;Mix de Frutas;G;;"}));
            f.record(sales[n]);
            break;
        case '-': QVERIFY(f.journal.removeSale(sales[n])); break;
        case 'R': k->refresh(); break;
        case 'x': QVERIFY(k->toggleUnit(keyOf(n), 0)); break;
        case 'p': QVERIFY(k->markReady(keyOf(n))); break;
        }
    }
    QCOMPARE(numbers(k->cards()), cards);
    QStringList r;
    for (const ReadyOrder &o : k->lastReady())
        r << QString::number(o.numero);
    QCOMPARE(r, ready);
    QCOMPARE(k->boardPreparing().size(), cards.size());
    QCOMPARE(k->notices(), notices);
    // A short notice: gone a minute later.
    f.now = f.now.addSecs(Kitchen::kNoticeSeconds + 1);
    k->refresh();
    QCOMPARE(k->notices(), QStringList());
    // A screen started afresh reads the same.
    auto again = std::make_unique<Kitchen>(f.dataDir(), KitchenSettings{}, [&f] { return f.now; });
    again->refresh();
    QCOMPARE(numbers(again->cards()), cards);
}

// A drink's default fruits are kept by their code alone: the cards name
// them from the catalogue of the data folder, once it is there.
void TstKitchen::fruitNames()
{
    KitchenFixture f;
    f.record(f.sale(3, 30, {"CSB001;1;Mix de Frutas;G;FRUTA001|FRUTA014|FRUTA015 Kiwi|FRUTA099;"}));
    auto k = startKitchen(f);
    QCOMPARE(k->cards()[0].order.units[0].fruits, QStringList({"FRUTA001", "FRUTA014", "Kiwi", "FRUTA099"}));
    // Windows-1252, as the PDV writes it; a bad line keeps the names before it.
    QString error;
    QVERIFY2(textfile::writeAtomic(f.dataDir() + QStringLiteral("Frutas.txt"),
                                   textfile::encodeCp1252(QStringLiteral("FRUTA001;Morango\r\nFRUTA014;Maçã\r\n"
                                                                         "FRUTA015;Carambola\r\nmal formada\r\n")),
                                   &error),
             qPrintable(error));
    QStringList log;
    k->setReport([&log](const QString &m) { log << m; });
    f.record(f.sale(4, 20, {"CSB001;1;Mix de Frutas;M;FRUTA014;"}));
    k->refresh();
    QCOMPARE(k->cards()[0].order.units[0].fruits, QStringList({"Morango", "Maçã", "Kiwi", "FRUTA099"}));
    QCOMPARE(k->cards()[1].order.units[0].fruits, QStringList({"Maçã"}));
    QCOMPARE(log.size(), 1);
    QVERIFY2(log[0].contains(QStringLiteral("Frutas.txt")), qPrintable(log[0]));
}

// A clean first start: the screen starts before the terminal has created
// its journal. It waits, says so once in the log and on the screen, and
// shows no fault; the journal's first sale then comes as any other.
void TstKitchen::waitingForJournal()
{
    QTemporaryDir dir;
    const QString data = dir.path() + QLatin1Char('/');
    const QString file = data + QStringLiteral("Diario.db");
    QDateTime now(QDate(2026, 3, 2), QTime(10, 0, 0));
    {
        PrepState estado(PrepState::defaultFile(data));
        QString e;
        QVERIFY(estado.open(now.addSecs(-3600), &e));
    }
    Kitchen k(data, {}, [&now] { return now; });
    QStringList log;
    k.setReport([&log](const QString &m) { log << m; });
    const QString waiting = QStringLiteral("Aguardando o diário de vendas do terminal (%1).").arg(file);
    auto check = [&](const char *stage) {
        k.refresh();
        k.refresh();
        QVERIFY2(k.health().isEmpty(), stage);
        QCOMPARE(k.waiting(), waiting);
    };
    check("no file");
    QFile empty(file);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    check("an empty file");
    {
        // The terminal is creating it: no tables yet but its first.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("criando"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE esquema(versao INTEGER NOT NULL)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("criando"));
    check("a file being created");
    QCOMPARE(log, QStringList{QStringLiteral("Preparo: ") + waiting});

    Journal journal(file, {}, {});
    QVERIFY(journal.open(now));
    KitchenFixture sample;
    sample.now = now;
    journal.recordSale(sample.sale(1, 10, {"CSB001;1;Mix de Frutas;M;;"}));
    k.refresh();
    QCOMPARE(numbers(k.cards()), QStringList{"1"});
    QVERIFY(k.health().isEmpty());
    QVERIFY(k.waiting().isEmpty());
    QCOMPARE(log.size(), 1);  // nothing said as a fault, nor again
}

namespace {

// Orders handed in by the test, as the central server hands them.
class ListSource : public OrderSource {
public:
    QList<KitchenOrder> next;
    QStringList out;
    bool readNew(const QDateTime &, QList<KitchenOrder> *fresh, QStringList *takenOut, QString *) override
    {
        *fresh += std::exchange(next, {});
        *takenOut += std::exchange(out, {});
        return true;
    }
    QString name() const override { return QStringLiteral("lista"); }
    QString unreadableText() const override { return QString(); }
};

KitchenOrder counterOrder(const QDateTime &when, int numero, const QString &terminal)
{
    KitchenOrder o;
    o.quando = when;
    o.numero = numero;
    o.terminal = terminal;
    o.key = orderKey(when, numero, terminal);
    o.units.append(unitOfLine(0, QStringLiteral("CSB001"), 1, QStringLiteral("Mix"), QStringLiteral("M"), {}, {}));
    return o;
}

}  // namespace

// Two counters' order 12: the board and the list of the last ready orders
// name the counter, which one shop's single counter does not need.
void TstKitchen::severalCounters()
{
    KitchenFixture f;
    auto owned = std::make_unique<ListSource>();
    ListSource *source = owned.get();
    Kitchen k(f.dataDir(), {}, std::move(owned), [&f] { return f.now; });
    const KitchenOrder um = counterOrder(f.now.addSecs(-60), 12, QStringLiteral("caixa-1"));
    const KitchenOrder dois = counterOrder(f.now.addSecs(-60), 12, QStringLiteral("caixa-2"));
    source->next = {um};
    k.refresh();
    QVERIFY(!k.severalCounters());
    QCOMPARE(k.boardPreparingNumbers(), QList<BoardNumber>({{12, QString()}}));
    source->next = {dois};
    k.refresh();
    QVERIFY(k.severalCounters());
    QCOMPARE(k.boardPreparingNumbers(),
             QList<BoardNumber>({{12, QStringLiteral("caixa-1")}, {12, QStringLiteral("caixa-2")}}));
    QVERIFY(k.markReady(dois.key));
    QCOMPARE(k.boardReadyNumbers(), QList<BoardNumber>({{12, QStringLiteral("caixa-2")}}));
    QCOMPARE(k.counterOf(k.lastReady()[0].key), QStringLiteral("caixa-2"));
    // Taken out once ready: the notice names the counter too.
    source->out = {dois.key};
    k.refresh();
    QCOMPARE(k.notices(), QStringList{QStringLiteral("Pedido 12 (caixa-2) cancelado pelo PDV: não entregue.")});
    QCOMPARE(k.boardReadyNumbers(), QList<BoardNumber>());
    QCOMPARE(k.boardPreparingNumbers(), QList<BoardNumber>({{12, QString()}}));
}

QTEST_GUILESS_MAIN(TstKitchen)
#include "tst_kitchen.moc"
