// The screen's speed: a tap on a row of a 50-line sale handled and drawn
// (target 8 ms), and the once-a-second redraw of an unchanged sale (target 0.5 ms).

#include "ui/shell/mainwindow.h"
#include "ui/shell/qtoperator.h"
#include "ui/kit/style.h"

#include "terminal/terminal.h"
#include "order/order.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testdata.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace quorbit;

namespace {

// Everything the tap scheduled (layouts, repaints of the changed widgets) is
// done now: the screen shows the result, as it would before the next frame.
void drawn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

struct Screen : ScreenFixture {
    Screen() : ScreenFixture({}, 1366, 768, {}, false)
    {
        // A sale of 50 different lines, so the list shows 50 rows.
        for (int i = 0; i < 50; ++i) {
            auto p = std::make_shared<TPedido>();
            p->FProduto = TProduto{QStringLiteral("CSB001"), 1, Money::fromCents(1200), Money::fromCents(1500), Money::fromCents(0), QStringLiteral("Batido %1").arg(i)};
            p->FCodigo = QString::number(i + 1);
            p->Ftamanho = i % 2 ? QStringLiteral("G") : QStringLiteral("M");
            p->Ftotal = Money::fromCents(1200 + 100 * i);
            t->sale().ListaPedidos.append(p);
        }
        // "Deseja adicionar um extra?" and any other question is answered at once with "Não".
        auto *answer = new QTimer(w.get());
        answer->setInterval(0);
        QObject::connect(answer, &QTimer::timeout, [] {
            QWidget *m = QApplication::activeModalWidget();
            if (m && m->isVisible())
                if (auto *no = m->findChild<QPushButton *>(QStringLiteral("btnNao")))
                    no->click();
        });
        answer->start();
        t->showOrderPage(OrderPage::PedidoLista);
        t->AtualizarTela();
        QApplication::processEvents();
    }
};

Screen *screen()
{
    static Screen *s = new Screen;
    return s;
}

void BM_TapRowOf50LineSale(benchmark::State &state)
{
    Screen *s = screen();
    bool plus = true;
    int rows = 0;
    for (auto _ : state) {
        const QString name = plus ? QStringLiteral("btnsomabatido_0") : QStringLiteral("btndimibatido_0");
        if (auto *b = s->w->findChild<QPushButton *>(name))
            b->click();
        else
            s->t->AtualizarTela();
        drawn();
        plus = !plus;
        rows = s->t->order().view().rows.size();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TapRowOf50LineSale)->Unit(benchmark::kMillisecond);

// The same tap without the window: the order logic's share of the time.
void BM_TapRowLogicOnly(benchmark::State &state)
{
    Screen *s = screen();
    QObject::disconnect(s->t.get(), &Terminal::panelUpdated, s->w.get(), nullptr);
    bool plus = true;
    for (auto _ : state) {
        if (plus)
            s->t->order().increaseLine(0);
        else
            s->t->order().decreaseLine(0);
        s->t->AtualizarTela();
        plus = !plus;
    }
    QObject::connect(s->t.get(), &Terminal::panelUpdated, s->w.get(), &TfrmQuorbit::renderPanel);
}
BENCHMARK(BM_TapRowLogicOnly)->Unit(benchmark::kMillisecond);

void BM_TapProduct(benchmark::State &state)
{
    Screen *s = screen();
    auto *b = s->w->findChild<QPushButton *>(QStringLiteral("CSB049"));  // a ready drink: no option form
    for (auto _ : state) {
        b->click();
        drawn();
        state.PauseTiming();
        if (s->t->sale().ListaPedidos.size() > 50)
            s->t->sale().ListaPedidos.removeLast();
        s->t->sale().PedidoAtual.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapProduct)->Unit(benchmark::kMillisecond);

void BM_UnchangedRedraw(benchmark::State &state)
{
    Screen *s = screen();
    s->t->AtualizarTela();
    for (auto _ : state)
        s->t->tmrAtualizaTelaTimer();
}
BENCHMARK(BM_UnchangedRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(ui::antipasto(12, false));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
