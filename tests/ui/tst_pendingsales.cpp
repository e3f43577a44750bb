// "Vendas pendentes" on the real window, offscreen, with taps: the
// supervisor's guard, the list, both decisions, a late answer while the page
// is open, and a damaged record named on the page.
#include "tests/support/modalscript.h"
#include "checkout/checkout.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/waitform.h"
#include "terminal/terminal.h"
#include "tests/support/pdvstandin.h"
#include "tests/support/screenfixture.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace quorbit;

namespace {

void tap(QWidget *root, const QString &name)
{
    auto *b = root->findChild<QWidget *>(name);
    QVERIFY2(b, qPrintable("no control " + name));
    QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable("not usable: " + name));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Closes the next notice and keeps its text.
void readNotice(QString *text)
{
    onDialog(QStringLiteral("TfrmQuorbitMessageAviso"), [text](QDialog *d) {
        *text = d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text();
        tap(d, QStringLiteral("btnSim"));
    });
}

void typePassword(const QStringList &keys)
{
    onDialog(QStringLiteral("TfrmQuorbitSenhaSup"), [keys](QDialog *d) {
        for (const QString &k : keys)
            tap(d, k);
    });
}

// Answers modal forms one after the other, each as soon as it shows.
using Step = QPair<QString, std::function<void(QDialog *)>>;
void inOrder(QList<Step> steps)
{
    if (steps.isEmpty())
        return;
    const Step first = steps.takeFirst();
    onDialog(first.first, [first, steps](QDialog *d) {
        first.second(d);
        inOrder(steps);
    });
}

std::function<void(QDialog *)> closeNotice(QStringList *texts)
{
    return [texts](QDialog *d) {
        texts->append(d->findChild<QLabel *>(QStringLiteral("lblMensagem"))->text());
        tap(d, QStringLiteral("btnSim"));
    };
}

struct Pending {
    int id = 0;
    QString file;
    QStringList lines;
};

// Sales left waiting by runs of the logic that stopped while the PDV had
// them: their record files, as they are on disk.
QList<Pending> pendingRecords(const QList<int> &orderNumbers)
{
    TerminalFixture f(QStringList{QStringLiteral("timeOut=4000")});
    f.pdv();
    QList<Pending> out;
    for (int n : orderNumbers) {
        f.venda({double(n) - 8, 18});
        f.pagar(pagamentos("50:0"));
        f.t->counters().NumeroPedido = n;
        f.op.onWait = [](WaitForm &) {};
        f.pdv().queue(99, "REALIZAR", PdvReply::silent());
        f.t->checkout().btnFinalizarNotaClick();
        Pending p;
        p.id = f.t->exchange().lastSaleId();
        p.file = QFileInfo(f.t->exchange().saleRecords().fileName(p.id)).fileName();
        QByteArray bytes;
        textfile::readBytes(f.t->exchange().saleRecords().fileName(p.id), &bytes);
        p.lines = textfile::splitLines(textfile::decodeCp1252(bytes));
        while (!p.lines.isEmpty() && p.lines.last().isEmpty())
            p.lines.removeLast();
        out.append(p);
        f.t.reset();
        f.op.onWait = nullptr;
        f.restart();
        f.t->FormCreate();
    }
    return out;
}

}  // namespace

class TstPendingSales : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageDecidesEachSale();
};

void TstPendingSales::pageDecidesEachSale()
{
    const QList<Pending> pend = pendingRecords({20, 21, 22});
    QCOMPARE(pend.size(), 3);
    QList<QPair<QString, QStringList>> files;
    for (const Pending &p : pend)
        files.append({p.file, p.lines});
    files.append({QStringLiteral("VendaPendente9.txt"), {QStringLiteral("VENDA;lixo")}});

    // Start-up: one notice for the three.
    QString aviso;
    readNotice(&aviso);
    ScreenFixture s({}, 1366, 768, {}, true, files);
    QVERIFY(s.started);
    PdvStandIn pdv(*s.t);
    pdv.silence();  // the late answer is given by hand below
    QCOMPARE(aviso, QStringLiteral("3 vendas da última execução ainda aguardam o PDV (pedidos Nº 20, 21 e 22).\r\n"
                                   "Confira no PDV e resolva em Funções, \"Vendas pendentes\"."));
    auto *tabs = s.w->findChild<QStackedWidget *>(QStringLiteral("TabControl"));
    QWidget *page = s.w->findChild<QWidget *>(QStringLiteral("tabVendasPendentes"));
    QVERIFY(page);

    // The guard: a wrong password, then giving up, leaves the page closed.
    s.t->btnMenuClick();
    QWidget *functions = tabs->currentWidget();
    QStringList avisos;
    inOrder({{QStringLiteral("TfrmQuorbitSenhaSup"),
              [](QDialog *d) {
                  tap(d, QStringLiteral("btncalc9"));
                  tap(d, QStringLiteral("btnSim"));
              }},
             {QStringLiteral("TfrmQuorbitMessageAviso"), closeNotice(&avisos)},
             {QStringLiteral("TfrmQuorbitSenhaSup"), [](QDialog *d) { d->reject(); }},
             {QStringLiteral("TfrmQuorbitMessageAviso"), closeNotice(&avisos)},
             {QStringLiteral("TfrmQuorbitMessageAviso"), closeNotice(&avisos)}});
    tap(s.w.get(), QStringLiteral("btnVendasPendentes"));
    QTRY_COMPARE(avisos.size(), 3);
    QCOMPARE(avisos, (QStringList{QStringLiteral("Senha incorreta!"), QStringLiteral("Operação cancelada."),
                                  QStringLiteral("Não autorizado.")}));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(tabs->currentWidget(), functions);

    typePassword({QStringLiteral("btncalc1"), QStringLiteral("btncalc2"), QStringLiteral("btncalc3"),
                  QStringLiteral("btncalc4"), QStringLiteral("btnSim")});
    tap(s.w.get(), QStringLiteral("btnVendasPendentes"));
    QTRY_COMPARE(tabs->currentWidget(), page);

    // The list: order, time, total and lines, oldest first.
    auto label = [&](const QString &name) {
        auto *l = page->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<none>");
    };
    QVERIFY(label(QStringLiteral("lblPendente_0")).startsWith(QStringLiteral("Pedido Nº 20")));
    QVERIFY(label(QStringLiteral("lblPendente_0")).endsWith(QStringLiteral("R$ 30,00")));
    QCOMPARE(label(QStringLiteral("lblPendenteItens_0")).count(QLatin1Char('\n')), 1);
    QVERIFY(label(QStringLiteral("lblPendente_2")).startsWith(QStringLiteral("Pedido Nº 22")));
    QVERIFY(label(QStringLiteral("lblPendentesDanificados")).contains(QStringLiteral("VendaDanificada-VendaPendente9-")));

    // Order 20 was made at the PDV: into the history once.
    tap(page, QStringLiteral("btnPendenteRealizada_0"));
    QTRY_VERIFY(label(QStringLiteral("lblPendente_0")).startsWith(QStringLiteral("Pedido Nº 21")));
    QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("btnPendenteNaoRealizada_0"))->isVisible());
    QCOMPARE(s.t->history().count(), 1);
    QCOMPARE(s.t->history().vendas()[0].numero, 20);
    QVERIFY(!page->findChild<QWidget *>(QStringLiteral("btnPendenteRealizada_2")));

    // Order 21 was not: dropped.
    tap(page, QStringLiteral("btnPendenteNaoRealizada_0"));
    QTRY_VERIFY(label(QStringLiteral("lblPendente_0")).startsWith(QStringLiteral("Pedido Nº 22")));
    QCOMPARE(s.t->history().count(), 1);

    // The PDV answers order 22 while the page shows it: the answer wins and
    // the row goes by itself.
    QString tardio;
    readNotice(&tardio);
    pdv.answer(pend[2].id, 99, PdvReply::ok());
    QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("btnPendenteRealizada_0")) == nullptr);
    QTRY_COMPARE(tardio, QStringLiteral("O PDV realizou o pedido Nº 22 depois que a espera foi abandonada."));
    QCOMPARE(s.t->history().count(), 2);
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("lblSemVendasPendentes"))->isVisible());
    QVERIFY(s.t->checkout().pendingSales().isEmpty());
    for (const Pending &p : pend)
        QVERIFY(!QFile::exists(s.t->paths().data(p.file)));

    tap(page, QStringLiteral("btnVoltarPendentes"));
    QTRY_COMPARE(tabs->currentWidget(), functions);
}

QTEST_MAIN(TstPendingSales)
#include "tst_pendingsales.moc"
