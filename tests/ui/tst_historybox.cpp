// The last-orders box over a long history, on the real window: start-up
// builds the panels the box shows, newest on top, and reads only their
// sales' lines from the file; scrolling down builds the older ones.

#include "pdv/history.h"
#include "tests/support/historyfixture.h"
#include "tests/support/screenfixture.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace quorbit;

namespace {

constexpr int kSales = 30;

// The history file's lines for kSales sample sales numbered 100.., newest on top.
QStringList sampleHistory()
{
    QString text;
    for (int i = kSales - 1; i >= 0; --i) {
        const ListaDePedidos lines = SampleSale(unsigned(i));
        Money total;
        for (const PedidoPtr &p : lines)
            total += p->Ftotal;
        text += History::TextoVenda({100 + i, total, total, Money(), Money()}, lines);
    }
    QStringList rows = text.split(QStringLiteral("\r\n"));
    rows.removeLast();  // after the last break
    return rows;
}

QStringList panelNames(QWidget *box)
{
    QStringList names;
    for (QFrame *f : box->findChildren<QFrame *>()) {
        if (f->objectName().startsWith(QLatin1String("panelhist_")))
            names.append(f->objectName());
    }
    return names;
}

}  // namespace

class TstHistoryBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startupBuildsWhatTheBoxShows();
};

void TstHistoryBox::startupBuildsWhatTheBoxShows()
{
    ScreenFixture s({}, 1366, 768, {}, true, {{QStringLiteral("Peds.txt"), sampleHistory()}});
    QVERIFY(s.started);
    const History &h = s.t->history();
    QCOMPARE(h.count(), kSales);
    QCOMPARE(s.t->counters().NumeroPedido, 100 + kSales);

    auto *scroll = s.w->findChild<QScrollArea *>(QStringLiteral("sbUltimosPedidos"));
    QVERIFY(scroll);
    QTRY_VERIFY(!panelNames(scroll).isEmpty());
    const QStringList first = panelNames(scroll);
    // The newest sale is there, with its title; far from all the others are.
    QVERIFY2(first.contains(QStringLiteral("panelhist_%1").arg(kSales - 1)), qPrintable(first.join(u' ')));
    QVERIFY2(first.size() < 10, qPrintable(first.join(u' ')));
    auto *newest = scroll->findChild<QFrame *>(QStringLiteral("panelhist_%1").arg(kSales - 1));
    bool titled = false;
    for (QLabel *l : newest->findChildren<QLabel *>())
        titled = titled || l->text() == QStringLiteral("Pedido Nº %1").arg(100 + kSales - 1);
    QVERIFY(titled);
    // The lines of the sales not shown were never read.
    QVERIFY(h.ListaHistorico.isRead(kSales - 1));
    QVERIFY(!h.ListaHistorico.isRead(0));
    // The panels fill the box: their height reaches its bottom.
    int height = 0;
    for (const QString &name : first)
        height += scroll->findChild<QFrame *>(name)->sizeHint().height();
    QVERIFY2(height >= scroll->viewport()->height() || first.size() == kSales, qPrintable(QString::number(height)));

    // Scrolling down builds the older sales, newest first, down to the oldest.
    QScrollBar *bar = scroll->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), panelNames(scroll).size() == kSales), 10000);
    QVERIFY(h.ListaHistorico.isRead(0));
    auto *layout = scroll->widget()->layout();
    QStringList order;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget(); w && w->objectName().startsWith(QLatin1String("panelhist_")))
            order.append(w->objectName());
    QCOMPARE(order.size(), kSales);
    for (int i = 0; i < kSales; ++i)
        QCOMPARE(order[i], QStringLiteral("panelhist_%1").arg(kSales - 1 - i));
}

QTEST_MAIN(TstHistoryBox)
#include "tst_historybox.moc"
