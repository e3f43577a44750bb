// "Resumo do Dia" on the real window, offscreen: the supervisor guard, the
// figures of the hand-worked fixture day read by objectName, the charts and their axis,
// the day keys, the export (never over figures the journal could not give)
// and the fit at 1366 x 768.
#include "tests/support/modalscript.h"
#include "terminal/terminal.h"
#include "pdv/journal.h"
#include "tests/support/journalfixture.h"
#include "tests/support/screenfixture.h"
#include "tests/support/scriptedoperator.h"
#include "ui/kit/barchart.h"
#include "ui/summary/summarypage.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QComboBox>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorbit;

namespace {

// Looks the control up by objectName at any depth under root, which may be the window or a dialog,
// and clicks its centre. A missing name fails the test, but QVERIFY2 returns from this helper
// alone: the caller carries on with its next line.
void tap(QWidget *root, const QString &name)
{
    auto *b = root->findChild<QWidget *>(name);
    QVERIFY2(b, qPrintable("no control " + name));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// The window over a data folder whose journal holds the fixture day, on that day.
struct SummaryScreen {
    std::unique_ptr<ScreenFixture> s;
    explicit SummaryScreen(const QStringList &config, int width = 1366, int height = 768)
    {
        s = std::make_unique<ScreenFixture>(config, width, height);
        // The journal begins on the fixture day: the one start-up created
        // today goes, and a second terminal on the same folder makes the sales.
        const QString path = Journal::defaultFile(s->data.paths().dataDir);
        // The journal is closed before its files go, so that the window's terminal holds no open
        // handle on a database about to be replaced.
        s->t->journal().close();
        // The empty suffix is the database itself; -wal and -shm are the files SQLite keeps beside
        // it. Left behind, they would belong to a journal that is gone. A file that does not exist
        // is passed over, as the result of remove is not looked at.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        ScriptedOperator op;
        // Lives until the end of this constructor and is destroyed before op, which is declared
        // first. It shares the window's data folder, so what it records is what the page reads
        // later.
        Terminal other(s->data.paths(), op);
        // The catalogue is loaded before the day is recorded, so that the sales have products to
        // refer to.
        s->data.loadCatalogue(other.catalogue());
        RecordFixtureDay(other);
        // Pins "today" to the fixture day at 20:30. The page then opens on the day that holds the
        // sales, whatever the date of the machine running the test.
        s->t->setClock([] { return QDateTime(FixtureDay(), QTime(20, 30)); });
        QApplication::processEvents();
    }
    QWidget *page() const { return s->w->findChild<QWidget *>(QStringLiteral("tabResumoDia")); }
    QWidget *current() const { return s->w->findChild<QStackedWidget *>(QStringLiteral("TabControl"))->currentWidget(); }
    // A missing label gives a text that names it, so the comparison in the test fails with the
    // label's name instead of crashing on a null pointer.
    QString text(const QString &name) const
    {
        auto *l = s->w->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<no label %1>").arg(name);
    }
    // Goes in through the menu, as an operator would, so the supervisor guard is on the path. When
    // the guard is on, the answers to its dialogs must be set up with onDialog before this call.
    void open()
    {
        s->t->btnMenuClick();
        tap(s->w.get(), QStringLiteral("btnResumoDia"));
    }
};

}  // namespace

// QTest runs the private slots as tests; a slot ending in _data fills the table for the test of
// the same name, which then runs once per row. The tests that need a window build their own
// SummaryScreen, so none depends on the journal another one left.
class TstSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void supervisorGuard();
    void figuresOfTheFixtureDay();
    void dayKeysAndExport();
    void exportNeverOverMissingFigures_data();
    void exportNeverOverMissingFigures();
    void fitsWithoutScrolling_data();
    void fitsWithoutScrolling();
    void serverThatNeverAnswers();
    void chartAxis_data();
    void chartAxis();
};

void TstSummary::supervisorGuard()
{
    // No settings are given, so this also checks that the guard is on by default; the other window
    // tests turn it off with bSenhaResumo=0.
    SummaryScreen sc({});
    QVERIFY(sc.s->started);
    QCOMPARE(sc.s->t->config().bSenhaResumo, true);
    // Cancelled: not shown.
    onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) { tap(d, QStringLiteral("btnNao")); });
    // Refusal brings two notices with the same dialog name. The handler for the second is set up
    // from inside the first, which fixes their order: "Operação cancelada." and then "Não
    // autorizado."
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [](QDialog *d) {
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), QStringLiteral("Operação cancelada."));
        tap(d, QStringLiteral("btnSim"));
        onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [](QDialog *d2) {
            QCOMPARE(d2->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text(), QStringLiteral("Não autorizado."));
            tap(d2, QStringLiteral("btnSim"));
        });
    });
    sc.open();
    QCOMPARE(sc.current()->objectName(), QStringLiteral("tabMenu"));
    // The supervisor's password: shown, today first.
    onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) {
        // The password goes in through the dialog's own keypad, one key at a time, and btnSim
        // confirms it.
        for (const char *k : {"btncalc1", "btncalc2", "btncalc3", "btncalc4", "btnSim"})
            tap(d, QLatin1String(k));
    });
    sc.open();
    QCOMPARE(sc.current(), sc.page());
    QCOMPARE(sc.text(QStringLiteral("lblResumoData")), QStringLiteral("Resumo do Dia · Segunda-feira, 05/01/2026"));
    tap(sc.page(), QStringLiteral("btnResumoVoltar"));
    QCOMPARE(sc.current()->objectName(), QStringLiteral("tabMenu"));
}

void TstSummary::figuresOfTheFixtureDay()
{
    SummaryScreen sc({QStringLiteral("bSenhaResumo=0")});
    sc.open();
    QCOMPARE(sc.current(), sc.page());
    // The figures check one another. Net is 124,00 - 3,50 + 3,00 + 5,00 = 128,50, and over 6 sales
    // that is 21,42 each. The two sizes add up to 9 units and 124,00; the five payment methods add
    // up to 128,50. The empty texts at _5 and _4 prove that unused rows of the lists are blank.
    const QList<QPair<const char *, const char *>> expected = {
        {"lblResumoVendas", "6"},
        {"lblResumoBruto", "R$ 124,00"},
        {"lblResumoDescontos", "R$ 3,50"},
        {"lblResumoAcrescimos", "R$ 3,00"},
        {"lblResumoEntregas", "R$ 5,00"},
        {"lblResumoLiquido", "R$ 128,50"},
        {"lblResumoTicketMedio", "R$ 21,42"},
        {"lblResumoBatidos", "9"},
        {"lblResumoTroco", "R$ 14,00"},
        {"lblResumoPromocional", "R$ 1,50"},
        {"lblResumoCancelados", "1 · R$ 20,00"},
        {"lblResumoSangrias", "1 · R$ 30,00"},
        {"lblResumoSuprimentos", "1 · R$ 50,00"},
        {"lblResumoMedio", "5 un. · R$ 57,00"},
        {"lblResumoGrande", "4 un. · R$ 67,00"},
        {"lblResumoFormaNome_0", "Dinheiro"},
        {"lblResumoFormaValor_0", "R$ 52,00"},
        {"lblResumoFormaNome_1", "Cartão Débito"},
        {"lblResumoFormaValor_1", "R$ 33,00"},
        {"lblResumoFormaNome_2", "Master Crédito"},
        {"lblResumoFormaValor_2", "R$ 20,00"},
        {"lblResumoFormaNome_3", "Cheque"},
        {"lblResumoFormaValor_3", "R$ 13,00"},
        {"lblResumoFormaNome_4", "Visa Crédito"},
        {"lblResumoFormaValor_4", "R$ 10,50"},
        {"lblResumoFormaNome_5", ""},
        {"lblResumoProduto_0", "1. Mix Tropical"},
        {"lblResumoProdutoUnidades_0", "4 un."},
        {"lblResumoProdutoValor_0", "R$ 51,00"},
        {"lblResumoProduto_1", "2. Funcional"},
        {"lblResumoProdutoValor_1", "R$ 34,00"},
        {"lblResumoProduto_2", "3. Milkshake"},
        {"lblResumoProdutoUnidades_2", "2 un."},
        {"lblResumoProduto_3", "4. Água de Coco"},
        {"lblResumoProduto_4", ""},
    };
    // The names are plain ASCII, but the values hold accents and the "·" sign, so they are decoded
    // as UTF-8.
    for (const auto &[name, value] : expected)
        QCOMPARE(sc.text(QLatin1String(name)), QString::fromUtf8(value));
    QVERIFY(!sc.page()->findChild<QLabel *>(QStringLiteral("lblResumoAviso"))->isVisible());

    // Sales per hour: the bars of the chart.
    auto *chart = sc.page()->findChild<ui::BarChart *>(QStringLiteral("chartResumoHoras"));
    QVERIFY(chart);
    // Hours without sales are left out to keep the expected list short. The bars that remain add
    // up to 1 + 1 + 1 + 2 + 1 = 6, the number of sales in the table above.
    QStringList bars;
    const QStringList hours = chart->categories();
    for (int i = 0; i < hours.size(); ++i)
        if (chart->values().at(i) > 0)
            bars << hours.at(i) + QLatin1Char('=') + QString::number(chart->values().at(i));
    QCOMPARE(bars, QStringList({"0=1", "8=1", "9=1", "12=2", "19=1"}));
    // The axis runs on to 22 although the last sale is at 19, so the range of hours is not cut at
    // the last sale.
    QCOMPARE(hours.last(), QStringLiteral("22"));
    // The tallest bar (2 sales) keeps its label inside the chart.
    QVERIFY(chart->axis().top >= 2 * 1.2);
    // Amounts by method, in the order of the list beside the chart.
    auto *methods = sc.page()->findChild<ui::BarChart *>(QStringLiteral("chartResumoFormas"));
    QVERIFY(methods);
    // value(0) gives an empty string on an empty list, so a chart without bars fails the
    // comparison instead of stopping the program.
    QCOMPARE(methods->categories().value(0), sc.text(QStringLiteral("lblResumoFormaNome_0")));
    // Index 4 is Visa Crédito, R$ 10,50 in the list: names and amounts must keep the same order in
    // both places.
    QCOMPARE(methods->values().value(4), 10.5);
}

void TstSummary::dayKeysAndExport()
{
    SummaryScreen sc({QStringLiteral("bSenhaResumo=0")});
    sc.open();
    QWidget *page = sc.page();
    auto *next = page->findChild<QPushButton *>(QStringLiteral("btnResumoProximo"));
    QVERIFY(!next->isEnabled());  // today is the last day

    // The day before the journal began says so.
    tap(page, QStringLiteral("btnResumoAnterior"));
    QCOMPARE(sc.text(QStringLiteral("lblResumoData")), QStringLiteral("Resumo do Dia · Domingo, 04/01/2026"));
    auto *aviso = page->findChild<QLabel *>(QStringLiteral("lblResumoAviso"));
    QVERIFY(aviso->isVisible());
    QCOMPARE(aviso->text(),
             QStringLiteral("O diário de vendas começou em 05/01/2026: as vendas de dias anteriores não estão nele."));
    QCOMPARE(sc.text(QStringLiteral("lblResumoVendas")), QStringLiteral("0"));
    // Going back one day must enable the key that was disabled on today; the next tap relies on
    // it, as a click on a disabled button does nothing.
    QVERIFY(next->isEnabled());
    tap(page, QStringLiteral("btnResumoProximo"));
    QCOMPARE(sc.text(QStringLiteral("lblResumoVendas")), QStringLiteral("6"));
    QVERIFY(!aviso->isVisible());

    // Export: the file named in a notice holds the figures shown.
    const QString path = sc.s->t->paths().dataDir + QStringLiteral("Relatorios/Resumo-2026-01-05.csv");
    QString shown;
    // The handler is set up before the tap that raises the notice, and it writes to shown by
    // reference, so shown must outlive the dialog.
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [&](QDialog *d) {
        shown = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        tap(d, QStringLiteral("btnSim"));
    });
    tap(page, QStringLiteral("btnExportarResumo"));
    QCOMPARE(shown, QStringLiteral("Resumo do dia exportado para:\r\n") + QDir::toNativeSeparators(path));
    QFile f(path);
    // Opened without the Text flag, so the line endings are compared as they are on disk.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the accents.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" "Resumo do Dia;05/01/2026\r\n"));
    // The line ends on both sides tie each match to a whole row, so a longer label or a longer
    // amount cannot pass for it.
    QVERIFY(csv.contains("\r\nLíquido;128,50\r\n"));
    QVERIFY(csv.contains("\r\nDinheiro;3;52,00\r\n"));
    // The hour rows carry the count and the amount: 2 sales at 12h, the same as the bar "12=2" of
    // the chart.
    QVERIFY(csv.contains("\r\n12h;2;48,50\r\n"));
}

// Two ways to lose the figures: a journal that fails to open, and one that opens but is empty. The
// second can be told from a day without sales by the earlier export, which has 6 sales against 0
// now.
void TstSummary::exportNeverOverMissingFigures_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("journal that cannot be read")
        << true << "O resumo de 05/01/2026 não foi exportado: o diário de vendas não pôde ser lido.";
    QTest::newRow("journal started again without the day's sales")
        << false
        << "O resumo de 05/01/2026 não foi exportado: o diário de vendas tem 0 venda(s) deste dia e o resumo "
           "exportado antes tem 6. O arquivo anterior foi mantido.";
}

void TstSummary::exportNeverOverMissingFigures()
{
    QFETCH(bool, unreadable);
    QFETCH(QString, reason);
    SummaryScreen sc({QStringLiteral("bSenhaResumo=0")});
    sc.open();
    auto *page = static_cast<SummaryPage *>(sc.page());
    QString shown;
    // Arms a handler for one notice and empties shown, so a text left from an earlier notice
    // cannot satisfy a later check. It has to be called again before each notice that is expected.
    auto readNotice = [&shown] {
        shown.clear();
        onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [&shown](QDialog *d) {
            shown = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
            tap(d, QStringLiteral("btnSim"));
        });
    };
    readNotice();
    // This first export, made while the journal is whole, is the good file that must survive the
    // second one.
    tap(page, QStringLiteral("btnExportarResumo"));
    QVERIFY(shown.startsWith(QStringLiteral("Resumo do dia exportado para:")));
    const QString csv = sc.s->t->paths().dataDir + QStringLiteral("Relatorios/Resumo-2026-01-05.csv");
    QByteArray good;
    QVERIFY(textfile::readBytes(csv, &good));

    // The journal goes: a folder takes its place, or a new one starts empty.
    const QString path = Journal::defaultFile(sc.s->t->paths().dataDir);
    sc.s->t->journal().close();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    if (unreadable) {
        // A folder with the journal's exact name makes it impossible to open a file there. In the
        // other row the path stays free and a new, empty journal can be created.
        QVERIFY(QDir().mkpath(path));
        readNotice();  // the journal's own notice, once
    }
    // Asks for the same day again, so that the page reads the journal as it is now and drops the
    // figures it was showing.
    page->showDay(FixtureDay());
    if (unreadable) {
        // The reason is the last line of the notice; the text before it is not checked here.
        QCOMPARE(shown.split(QStringLiteral("\r\n")).last(),
                 QStringLiteral("O arquivo Diario.db não pôde ser usado: há uma pasta com o nome do arquivo."));
        QCOMPARE(sc.text(QStringLiteral("lblResumoAviso")),
                 QStringLiteral("O diário de vendas não pôde ser lido: os números abaixo podem estar incompletos. "
                                "O arquivo Diario.db não pôde ser usado: há uma pasta com o nome do arquivo."));
    }
    QCOMPARE(sc.text(QStringLiteral("lblResumoVendas")), QStringLiteral("0"));

    // "Exportar" says why and keeps the good file.
    readNotice();
    tap(page, QStringLiteral("btnExportarResumo"));
    QCOMPARE(shown, reason);
    QByteArray after;
    QVERIFY(textfile::readBytes(csv, &after));
    // Compared byte for byte: a file written again with zeros, or cut short, would fail here.
    QCOMPARE(after, good);
    QByteArray log;
    QVERIFY(textfile::readBytes(sc.s->t->paths().logFile, &log));
    // The refusal must reach the log in the same words as the notice, so it can still be found
    // after the dialog is closed.
    QVERIFY(textfile::decode(log).contains(reason));
}

// Each row gives the largest value, whether steps must be whole, and the expected top and step.
// With 7.2, three steps of 2.5 would reach 7.5, but half a sale means nothing, so the step becomes
// 5 and the top 10. With no sales the axis still runs from 0 to 1, so its height is never zero.
void TstSummary::chartAxis_data()
{
    QTest::addColumn<double>("max");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    QTest::newRow("no sales") << 0.0 << true << 1.0 << 1.0;
    QTest::newRow("one sale, counts stay whole") << 1.2 << true << 2.0 << 1.0;
    QTest::newRow("counts never step by 2.5") << 7.2 << true << 10.0 << 5.0;
    QTest::newRow("exactly on a tick") << 300.0 << false << 300.0 << 100.0;
    QTest::newRow("just past a round top") << 1001.0 << false << 1500.0 << 500.0;
    QTest::newRow("cents") << 0.35 << false << 0.4 << 0.2;
}

// Four ticks from 0 to a round top that is never below the largest bar.
void TstSummary::chartAxis()
{
    QFETCH(double, max);
    QFETCH(bool, whole);
    QFETCH(double, top);
    QFETCH(double, step);
    const ui::ValueAxis a = ui::niceAxis(max, 4, whole);
    QCOMPARE(a.top, top);
    QCOMPARE(a.step, step);
    // The count includes the tick at 0: 1500 / 500 gives 3 steps and 4 ticks, 10 / 5 gives 2 steps
    // and 3 ticks. Rounding absorbs the floating-point error of divisions such as 0.4 / 0.2.
    QCOMPARE(a.ticks, qRound(top / step) + 1);
}

// 1280 is the narrowest width and 768 the smallest height, so each direction has its tight case;
// the last row checks a large screen.
void TstSummary::fitsWithoutScrolling_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1366x768") << 1366 << 768;
    QTest::newRow("1280x800") << 1280 << 800;
    QTest::newRow("1920x1080") << 1920 << 1080;
}

void TstSummary::fitsWithoutScrolling()
{
    QFETCH(int, width);
    QFETCH(int, height);
    SummaryScreen sc({QStringLiteral("bSenhaResumo=0")}, width, height);
    sc.open();
    QWidget *page = sc.page();
    // Lets pending layout and resize events run, so the sizes measured below are the final ones.
    QApplication::processEvents();
    QCOMPARE(sc.s->w->size(), QSize(width, height));  // the page never widens the window
    // The least the layout can be squeezed to. If it is more than the page has, content would be
    // cut or need scrolling even where the window kept its size.
    const QSize needs = page->layout()->minimumSize();
    QVERIFY2(needs.height() <= page->height() && needs.width() <= page->width(),
             qPrintable(QStringLiteral("needs %1x%2, has %3x%4")
                            .arg(needs.width()).arg(needs.height()).arg(page->width()).arg(page->height())));
    // Every figure inside the page.
    const QRect inside = page->rect();
    // Labels may sit inside nested panels, so their corner is mapped to the page before the
    // comparison. Hidden labels are skipped, as their geometry says nothing about what is seen.
    for (QLabel *l : page->findChildren<QLabel *>())
        if (l->isVisible() && l->objectName().startsWith(QLatin1String("lblResumo")))
            QVERIFY2(inside.contains(QRect(l->mapTo(page, QPoint(0, 0)), l->size())), qPrintable(l->objectName()));
}

// A central server on this machine that takes the connection and never says
// a word: the page waits with the screen alive (its event loop, and with it
// the watchdog's pings, keeps turning), then says the time ran out.
void TstSummary::serverThatNeverAnswers()
{
    // The socket listens but accept is never called. The system completes the connection from the
    // backlog by itself, so the client gets through and then waits for an answer that does not
    // come.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(silent >= 0);
    sockaddr_in address{};
    // The port stays 0 from the initialiser, so bind picks a free one and the test cannot collide
    // with another service. getsockname then reads the number back for the connection string.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), size) == 0);
    QVERIFY(::listen(silent, 8) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &size) == 0);
    // Two limits are at work: connect_timeout ends the connection attempt itself after 3 s, while
    // the page gives up sooner, after the 1 s set below.
    const QString conexao = QStringLiteral("hubConexao=host=127.0.0.1 port=%1 dbname=quorbit user=quorbit connect_timeout=3")
                                .arg(ntohs(address.sin_port));
    {
        // The inner block destroys the window and its terminal before the listening socket is
        // closed, so the server stays silent to the end instead of dropping the connection.
        SummaryScreen sc({QStringLiteral("bSenhaResumo=0"), conexao, QStringLiteral("loja=Centro"),
                          QStringLiteral("terminal=caixa-1")});
        QVERIFY(sc.s->t->uploader());
        sc.open();
        auto *page = static_cast<SummaryPage *>(sc.page());
        QCOMPARE(sc.current(), page);
        page->hubReader().setTimeout(1000);
        // Counts turns of the event loop. At one tick per 20 ms, a wait of 1 s gives about 50 when
        // the loop is free and next to none when it is blocked; the 20 asked for below leaves room
        // for a slow machine.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);

        auto *scope = page->findChild<QComboBox *>(QStringLiteral("cbResumoAbrangencia"));
        scope->setCurrentIndex(1);  // "Esta loja"
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        Q_EMIT scope->activated(1);
        // The choice returns with the reading still under way, which shows that it does not wait
        // for the server inside the signal.
        QVERIFY(page->readingHub());
        QCOMPARE(sc.text(QStringLiteral("lblResumoAviso")), QStringLiteral("Lendo o servidor central…"));
        // The panel of figures is hidden during the wait, so the terminal's own numbers cannot be
        // taken for those of the server.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("pResumoDia"))->isVisible());
        // QTRY_VERIFY runs the event loop while it waits, which lets both the page's time-out and
        // the tick timer fire.
        QTRY_VERIFY(!page->readingHub());
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QCOMPARE(sc.text(QStringLiteral("lblResumoAviso")),
                 QStringLiteral("Tempo esgotado: o servidor central não respondeu em 1 s. Tente de novo."));
        // The reading given up ends with the server's connection time-out;
        // its late answer changes nothing.
        QTRY_COMPARE_WITH_TIMEOUT(hub::RangeReader::running(), 0, 15000);
        // Delivers whatever the finished reading has queued; without this the check below could
        // pass before the late answer arrives.
        QApplication::processEvents();
        QCOMPARE(sc.text(QStringLiteral("lblResumoAviso")),
                 QStringLiteral("Tempo esgotado: o servidor central não respondeu em 1 s. Tente de novo."));
        QByteArray log;
        QVERIFY(textfile::readBytes(sc.s->t->paths().logFile, &log));
        QVERIFY(textfile::decode(log).contains(
            QStringLiteral("Resumo do servidor central não lido: o servidor central não respondeu em 1 s")));
    }
    ::close(silent);
}

// Supplies main with the QApplication that the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TstSummary)
#include "tst_summary.moc"
