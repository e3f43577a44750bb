/*
 * Shows the sales figures of one day, or of a range of days, and exports what is on screen.
 * showDay picks the source: the local journal answers at once, while a read from the central
 * server comes back later through hubRead. Both ways end in render, which refills the widgets from
 * m_summary, m_range and the reading and error state. m_summary.day is the page's position, from
 * which the day keys step and which the two combo boxes load again. m_range is filled only by a
 * successful server read, so an empty one tells the export that there is no server data.
 */
#include "ui/summary/summarypage.h"
#include "ui/kit/barchart.h"
#include "ui/kit/dialogbase.h"
#include "ui/kit/style.h"

#include "central/summary.h"
#include "core/context.h"
#include "terminal/hubview.h"
#include "terminal/terminal.h"
#include "till/till.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorbit {

namespace {

const QColor kText(0xF2, 0xF2, 0xF4);
const QColor kMuted(0xA8, 0xA8, 0xB0);
const QColor kGrid(0x3A, 0x3A, 0x40);

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int pt, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    // Captions and headings pass an empty name, as nothing looks them up later.
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setFont(ui::antipasto(pt, bold));
    return l;
}

// Hands the card's layout back through body, with the heading already in it. The constructor uses
// one variable for all its cards, so each card must be filled before the next one is made.
QFrame *makeCard(QWidget *parent, const QString &name, const QString &title, QVBoxLayout **body)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setProperty("quorbitStyle", QStringLiteral("QuorbitCard"));
    auto *v = new QVBoxLayout(f);
    v->setContentsMargins(14, 10, 14, 12);
    v->setSpacing(6);
    auto *h = makeLabel(f, QString(), title, 15, true);
    h->setProperty("quorbitStyle", QStringLiteral("Heading"));
    v->addWidget(h);
    *body = v;
    return f;
}

QString money(Money c)
{
    return QStringLiteral("R$ ") + FormatMoney(c);
}

// Gives the charts an opaque bar colour. The built-in accent steps in when the theme's colour is
// zero, and also when it is set but fully transparent. A half-transparent colour keeps its hue and
// is drawn solid.
QColor accentOf(const TTheme &th)
{
    QColor c = th.lightColor ? ui::toQColor(th.lightColor) : QColor(0xE3, 0x21, 0x55);
    if (c.alpha() == 0)
        c = QColor(0xE3, 0x21, 0x55);
    c.setAlpha(255);
    return c;
}

ui::BarChart *makeChart(QWidget *parent, const QString &name, Qt::Orientation bars)
{
    auto *chart = new ui::BarChart(bars, parent);
    chart->setObjectName(name);
    chart->setFont(ui::antipasto(11, true));
    chart->setTextColor(kText);
    chart->setGridColor(kGrid);
    // The page shares the width with the order panel: the chart gives way.
    chart->setMinimumSize(80, 150);
    chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    return chart;
}

}  // namespace

SummaryPage::SummaryPage(Context &context, Journal &journal, HubView &hub, QWidget *parent)
    : ui::SidePage(parent), m_context(context), m_journal(journal), m_hub(hub)
{
    setObjectName(QStringLiteral("tabResumoDia"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    // Day keys, title, export and back.
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_previous = ui::key(this, QStringLiteral("btnResumoAnterior"), QStringLiteral("◀  Dia anterior"),
                         ui::pageKey(16, QStringLiteral("QuorbitButton1"), QSize(150, 58)));
    m_next = ui::key(this, QStringLiteral("btnResumoProximo"), QStringLiteral("Próximo dia  ▶"),
                     ui::pageKey(16, QStringLiteral("QuorbitButton1"), QSize(150, 58)));
    m_title = makeLabel(this, QStringLiteral("lblResumoData"), QString(), 20, true);
    m_title->setAlignment(Qt::AlignCenter);
    // With no minimum width and an ignored size hint, a long title cannot widen the page; it gets
    // what the keys leave over.
    m_title->setMinimumWidth(0);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *exportar = ui::key(this, QStringLiteral("btnExportarResumo"), QStringLiteral("Exportar"),
                             ui::pageKey(16, QStringLiteral("Quorbit_Btn_Light1"), QSize(150, 58)));
    auto *back = ui::key(this, QStringLiteral("btnResumoVoltar"), QStringLiteral("Voltar"),
                           ui::pageKey(16, QStringLiteral("QuorbitButton1"), QSize(150, 58)));
    exportar->setMinimumWidth(130);
    back->setMinimumWidth(130);
    top->addWidget(m_previous);
    top->addWidget(m_title, 1);
    top->addWidget(m_next);
    top->addSpacing(8);
    top->addWidget(exportar);
    top->addWidget(back);
    root->addLayout(top);

    m_notice = makeLabel(this, QStringLiteral("lblResumoAviso"), QString(), 14, true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    // The selector goes by object name, so renaming the label would lose this colour.
    m_notice->setStyleSheet(QStringLiteral("#lblResumoAviso { color: #FFD166; }"));
    m_notice->hide();
    root->addWidget(m_notice);

    // With the central server: the whole shop or all shops, and a range of
    // days with a line per day. Hidden while no server is configured.
    m_hubRow = new QWidget(this);
    m_hubRow->setObjectName(QStringLiteral("pResumoCentral"));
    auto *hubRow = new QHBoxLayout(m_hubRow);
    hubRow->setContentsMargins(0, 0, 0, 0);
    m_scope = new QComboBox(m_hubRow);
    m_scope->setObjectName(QStringLiteral("cbResumoAbrangencia"));
    // The order is part of the logic: the index is cast to HubView::HubScope, and fromHub takes
    // index 0 for this terminal.
    m_scope->addItems({QStringLiteral("Este terminal"), QStringLiteral("Esta loja"), QStringLiteral("Todas as lojas")});
    m_period = new QComboBox(m_hubRow);
    m_period->setObjectName(QStringLiteral("cbResumoPeriodo"));
    // The order must match the day counts 1, 7 and 30 in showDay.
    m_period->addItems({QStringLiteral("Um dia"), QStringLiteral("7 dias"), QStringLiteral("30 dias")});
    for (QComboBox *c : {m_scope, m_period}) {
        c->setMinimumHeight(44);
        c->setMinimumWidth(200);
        // activated comes only from the operator's choice, not from an index set in code. It also
        // comes when the same entry is picked again, which loads the day anew.
        connect(c, &QComboBox::activated, this, [this] { m_context.guarded([this] { showDay(m_summary.day); }); });
    }
    hubRow->addWidget(m_scope);
    hubRow->addWidget(m_period);
    hubRow->addStretch(1);
    m_hubRow->hide();
    root->addWidget(m_hubRow);
    m_days = new QTableWidget(this);
    m_days->setObjectName(QStringLiteral("tblResumoDias"));
    // The count must agree with the header labels and with the cells that renderRange writes in
    // each row.
    m_days->setColumnCount(8);
    m_days->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Vendas"), QStringLiteral("Líquido"),
                                       QStringLiteral("Ticket médio"), QStringLiteral("Batidos"),
                                       QStringLiteral("Cancelados"), QStringLiteral("Sangrias"),
                                       QStringLiteral("Suprimentos")});
    m_days->verticalHeader()->hide();
    m_days->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_days->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_days->hide();
    root->addWidget(m_days, 1);

    // Holds the cards of a single day. It takes turns with the table above: renderRange shows one
    // and hides the other.
    m_dayArea = new QWidget(this);
    m_dayArea->setObjectName(QStringLiteral("pResumoDia"));
    auto *cols = new QHBoxLayout(m_dayArea);
    cols->setContentsMargins(0, 0, 0, 0);
    cols->setSpacing(10);

    // Figures of the day.
    QVBoxLayout *body = nullptr;
    auto *numbers = makeCard(this, QStringLiteral("pResumoNumeros"), QStringLiteral("Números do dia"), &body);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // The first string of each pair is the key under which render writes the value. A name used
    // there but not registered here would give a null label, which render uses without a check.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("lblResumoVendas"), QStringLiteral("Vendas")},
        {QStringLiteral("lblResumoBruto"), QStringLiteral("Bruto")},
        {QStringLiteral("lblResumoDescontos"), QStringLiteral("Descontos")},
        {QStringLiteral("lblResumoAcrescimos"), QStringLiteral("Acréscimos")},
        {QStringLiteral("lblResumoEntregas"), QStringLiteral("Taxas de entrega")},
        {QStringLiteral("lblResumoLiquido"), QStringLiteral("Líquido")},
        {QStringLiteral("lblResumoTicketMedio"), QStringLiteral("Ticket médio")},
        {QStringLiteral("lblResumoBatidos"), QStringLiteral("Batidos vendidos")},
        {QStringLiteral("lblResumoTroco"), QStringLiteral("Troco dado")},
        {QStringLiteral("lblResumoPromocional"), QStringLiteral("Desconto promocional")},
        {QStringLiteral("lblResumoCancelados"), QStringLiteral("Cupons cancelados")},
        {QStringLiteral("lblResumoSangrias"), QStringLiteral("Sangrias")},
        {QStringLiteral("lblResumoSuprimentos"), QStringLiteral("Suprimentos")},
    };
    for (int i = 0; i < rows.size(); ++i)
        figure(grid, i, rows[i].first, rows[i].second);
    grid->setColumnStretch(1, 1);
    body->addLayout(grid);
    body->addStretch(1);
    numbers->setMinimumWidth(350);
    numbers->setMaximumWidth(360);
    cols->addWidget(numbers, 0);

    // Payment methods and hours.
    auto *middle = new QVBoxLayout;
    middle->setSpacing(10);
    auto *methods = makeCard(this, QStringLiteral("pResumoFormas"), QStringLiteral("Recebido por forma de pagamento"),
                             &body);
    auto *mh = new QHBoxLayout;
    auto *mgrid = new QGridLayout;
    mgrid->setHorizontalSpacing(10);
    mgrid->setVerticalSpacing(2);
    // The rows are made once and for good; render blanks the ones it has no payment method for.
    // The two lists stay parallel, so one index gives the name and its value.
    for (int i = 0; i < MethodRows; ++i) {
        auto *n = makeLabel(methods, QStringLiteral("lblResumoFormaNome_%1").arg(i), QString(), 14);
        auto *v = makeLabel(methods, QStringLiteral("lblResumoFormaValor_%1").arg(i), QString(), 14, true);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        mgrid->addWidget(n, i, 0);
        mgrid->addWidget(v, i, 1);
        m_methodNames.append(n);
        m_methodValues.append(v);
    }
    // The empty row after the last one takes the spare height and keeps the lines together at the
    // top.
    mgrid->setRowStretch(MethodRows, 1);
    mh->addLayout(mgrid, 0);
    m_methodsChart = makeChart(methods, QStringLiteral("chartResumoFormas"), Qt::Horizontal);
    mh->addWidget(m_methodsChart, 1);
    body->addLayout(mh, 1);
    middle->addWidget(methods, 1);

    auto *hours = makeCard(this, QStringLiteral("pResumoHoras"), QStringLiteral("Vendas por hora"), &body);
    m_hoursChart = makeChart(hours, QStringLiteral("chartResumoHoras"), Qt::Vertical);
    body->addWidget(m_hoursChart, 1);
    middle->addWidget(hours, 1);
    cols->addLayout(middle, 1);

    // Products.
    auto *products = makeCard(this, QStringLiteral("pResumoProdutos"), QStringLiteral("Mais vendidos"), &body);
    auto *tgrid = new QGridLayout;
    tgrid->setHorizontalSpacing(8);
    tgrid->setVerticalSpacing(1);
    for (int i = 0; i < TopRows; ++i) {
        auto *n = makeLabel(products, QStringLiteral("lblResumoProduto_%1").arg(i), QString(), 12);
        // A long product name is cut short before it can push the units and the value out of the
        // card.
        n->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto *u = makeLabel(products, QStringLiteral("lblResumoProdutoUnidades_%1").arg(i), QString(), 12, true);
        auto *v = makeLabel(products, QStringLiteral("lblResumoProdutoValor_%1").arg(i), QString(), 12);
        u->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tgrid->addWidget(n, i, 0);
        tgrid->addWidget(u, i, 1);
        tgrid->addWidget(v, i, 2);
        m_topNames.append(n);
        m_topUnits.append(u);
        m_topValues.append(v);
    }
    tgrid->setColumnStretch(0, 1);
    body->addLayout(tgrid);
    body->addSpacing(8);
    auto *sizes = makeLabel(products, QString(), QStringLiteral("Médio × Grande"), 15, true);
    sizes->setProperty("quorbitStyle", QStringLiteral("Heading"));
    body->addWidget(sizes);
    auto *sgrid = new QGridLayout;
    sgrid->setHorizontalSpacing(10);
    sgrid->setVerticalSpacing(2);
    // These two go through figure as well, so render reaches them by name like the figures of the
    // day.
    figure(sgrid, 0, QStringLiteral("lblResumoMedio"), QStringLiteral("Médio (M)"));
    figure(sgrid, 1, QStringLiteral("lblResumoGrande"), QStringLiteral("Grande (G)"));
    sgrid->setColumnStretch(1, 1);
    body->addLayout(sgrid);
    m_sizes = new QProgressBar(products);
    m_sizes->setObjectName(QStringLiteral("pbResumoMedioGrande"));
    m_sizes->setTextVisible(false);
    m_sizes->setFixedHeight(12);
    // The bar is a percentage: the filled part is the share of medium units.
    m_sizes->setRange(0, 100);
    body->addWidget(m_sizes);
    body->addStretch(1);
    products->setMinimumWidth(330);
    products->setMaximumWidth(350);
    cols->addWidget(products, 0);
    root->addWidget(m_dayArea, 1);

    // The keys step from the day on show, not from today. showDay brings a step past today back to
    // today.
    connect(m_previous, &QPushButton::clicked, this, [this] {
        m_context.guarded([this] { showDay(m_summary.day.addDays(-1)); });
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_context.guarded([this] { showDay(m_summary.day.addDays(1)); });
    });
    connect(exportar, &QPushButton::clicked, this, [this] { m_context.guarded([this] { exportShown(); }); });
    connect(back, &QPushButton::clicked, this, &SummaryPage::backRequested);
    // The server's answer arrives here after showDay has returned, so hubRead has to render the
    // page itself.
    connect(&m_reader, &hub::RangeReader::finished, this, &SummaryPage::hubRead);
}

// A minimum width of 0 lets the page shrink beside the order panel instead of forcing the window
// wider. The height still follows the content.
QSize SummaryPage::minimumSizeHint() const
{
    return QSize(0, QWidget::minimumSizeHint().height());
}

QLabel *SummaryPage::figure(QGridLayout *grid, int row, const QString &name, const QString &caption)
{
    auto *c = makeLabel(this, QString(), caption, 14);
    c->setStyleSheet(QStringLiteral("color: %1;").arg(kMuted.name()));
    // Measured after font and style are set, so that the caption keeps its full width and the
    // value column takes the squeeze.
    c->setMinimumWidth(c->sizeHint().width());
    auto *v = makeLabel(this, name, QString(), 16, true);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(c, row, 0);
    grid->addWidget(v, row, 1);
    // Registers the value label for render, which finds it by this name.
    m_figures.insert(name, v);
    return v;
}

// Each opening starts at today, while the scope and period keep the operator's last choice.
bool SummaryPage::open()
{
    showDay(m_context.clock().date());
    return true;
}

// The single way to change what the page shows: opening, the day keys and the combo boxes all come
// through here. It leaves the page rendered, either with figures or with the notice that they are
// being read.
void SummaryPage::showDay(const QDate &day)
{
    const QDate today = m_context.clock().date();
    // A future day becomes today, and so does an invalid one. With today the 10th, asking for the
    // 11th shows the 10th.
    const QDate dia = day.isValid() ? qMin(day, today) : today;
    m_hubRow->setVisible(m_hub.hubConfigured());
    // What the former request left behind goes first, whichever source comes next. Otherwise an
    // old range or error would be rendered beside the new day.
    m_range.clear();
    m_hubError.clear();
    m_hubTimedOut = false;
    m_reader.forget();
    m_reading = false;
    if (!fromHub()) {
        m_summary = m_journal.summary(dia);
    } else {
        // Nothing to show until the server answers; the screen goes on meanwhile.
        m_summary = DaySummary{};
        // Must be set before the read starts: hubRead compares the answer with it, and the day
        // keys step from it meanwhile.
        m_summary.day = dia;
        // If the read cannot start, this makes render show the error instead of a day of zeros.
        m_summary.available = false;
        // One empty entry for each hour, in order, because the hours chart uses the hour as the
        // index into this list.
        for (int h = 0; h < 24; ++h)
            m_summary.hours.append(DaySummary::Hour{h, 0, Money()});
        static const int days[] = {1, 7, 30};
        // Both ends count. Seven days up to the 10th start at 1 - 7 = -6 days, the 4th; one day
        // starts and ends on the same date. The clamp also covers the index -1 of a combo box
        // without a selection.
        const QDate de = dia.addDays(1 - days[std::clamp(m_period->currentIndex(), 0, 2)]);
        // False means that no read was started and no answer will follow, so the reason is set
        // here for render.
        m_reading = m_hub.readHubSummary(m_reader, HubView::HubScope(m_scope->currentIndex()), de, dia);
        if (!m_reading)
            m_hubError = QStringLiteral("o servidor central não está configurado");
    }
    render();
}

// Takes the answer only when it is good, not empty and ends on the day the page is waiting for.
// Otherwise the empty summary from showDay stays, marked as not available, and render explains
// why.
void SummaryPage::hubRead(const hub::RangeReading &r)
{
    // Cleared before render, which would otherwise go on hiding the figures behind the reading
    // notice.
    m_reading = false;
    m_hubTimedOut = r.timedOut;
    if (!r.ok || r.days.isEmpty() || r.days.last().day != m_summary.day) {
        m_hubError = r.error;
        m_context.log().log(QStringLiteral("Resumo do servidor central não lido: %1").arg(r.error));
    } else {
        m_range = r.days;
        // The last day stands for the page's position and fills the cards when the range is a
        // single day.
        m_summary = m_range.last();
    }
    render();
}

// Only one day of this terminal is served by the journal. Seven days of this terminal already need
// the server, as does one day of the shop. Without a configured server the combo boxes have no
// effect.
bool SummaryPage::fromHub() const
{
    return m_hub.hubConfigured() && (m_scope->currentIndex() > 0 || m_period->currentIndex() > 0);
}

void SummaryPage::exportShown()
{
    if (!fromHub()) {
        exportDaySummary(m_context, m_summary);
        return;
    }
    const QString scope = m_hub.hubScopeName(HubView::HubScope(m_scope->currentIndex()));
    // Asked before the empty range below, since the range is empty during a read too and would be
    // reported as a failure.
    if (m_reading) {
        m_context.op().notice(QStringLiteral("O resumo ainda está sendo lido do servidor central."));
        return;
    }
    if (m_range.isEmpty()) {
        const QString m = QStringLiteral("O resumo não foi exportado: o servidor central não pôde ser lido (%1).").arg(m_hubError);
        m_context.log().log(m);
        m_context.op().notice(m);
        return;
    }
    // A range of one day is exported as a full day summary, a longer one with a line per day under
    // a file name that spans both dates.
    if (m_range.size() == 1)
        hub::exportCsv(m_context, hub::rangeFileName(m_summary.day, m_summary.day, scope), summaryCsv(m_summary));
    else
        hub::exportCsv(m_context, hub::rangeFileName(m_range.first().day, m_range.last().day, scope), hub::rangeCsv(m_range, scope));
}

void SummaryPage::renderRange()
{
    // A range of one day shows the cards like a local day; the table is for two days or more. With
    // the journal as source the range is empty, which also leads to the cards.
    const bool lines = m_range.size() > 1;
    m_days->setVisible(lines);
    m_dayArea->setVisible(!lines);
    if (!lines)
        return;
    // One more row for the total: seven days make eight rows, with the total in row 7.
    m_days->setRowCount(int(m_range.size()) + 1);
    auto put = [this](int row, const QString &rotulo, const DaySummary &s) {
        const QStringList cells{rotulo,
                                QString::number(s.sales),
                                money(s.net),
                                money(s.averageTicket),
                                QString::number(s.units),
                                QString::number(s.cancellations),
                                money(s.withdrawnAmount),
                                money(s.suppliedAmount)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // the same cells leaves nothing behind.
            m_days->setItem(row, c, item);
        }
    };
    for (int i = 0; i < m_range.size(); ++i)
        put(i, m_range[i].day.toString(QStringLiteral("dd/MM/yyyy")), m_range[i]);
    put(int(m_range.size()), QStringLiteral("Total"), hub::totalOf(m_range));
}

// Redraws the whole page from the stored state and asks neither the journal nor the server for
// figures, so it can run at any stage of a read.
void SummaryPage::render()
{
    const DaySummary &s = m_summary;
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString weekday = br.toString(s.day, QStringLiteral("dddd"));
    // The name is empty for an invalid date, and an empty string has no first letter to raise.
    // Otherwise "segunda-feira" becomes "Segunda-feira".
    if (!weekday.isEmpty())
        weekday[0] = weekday[0].toUpper();
    m_title->setText(QStringLiteral("Resumo do Dia · %1, %2").arg(weekday, s.day.toString(QStringLiteral("dd/MM/yyyy"))));
    if (fromHub()) {
        const QString scope = m_hub.hubScopeName(HubView::HubScope(m_scope->currentIndex()));
        // During a read the range is still empty, so the title names the single requested day and
        // the scope until the answer comes.
        if (m_range.size() > 1)
            m_title->setText(QStringLiteral("Resumo · %1 · %2 a %3")
                                 .arg(scope, m_range.first().day.toString(QStringLiteral("dd/MM/yyyy")),
                                      m_range.last().day.toString(QStringLiteral("dd/MM/yyyy"))));
        else
            m_title->setText(m_title->text() + QStringLiteral(" · ") + scope);
    }
    // Compared by date with the clock, so the key is off while today is on show.
    m_next->setEnabled(s.day < m_context.clock().date());
    renderRange();
    // Has to follow renderRange, which has just made one of the two visible.
    if (m_reading) {
        m_days->hide();
        m_dayArea->hide();
    }

    // The order of the cases matters. During a read and after a timeout the summary is not
    // available either, so both are asked before the general failure texts. The start of the
    // journal is mentioned only when the figures could be read.
    QString noticeText;
    if (m_reading)
        noticeText = QStringLiteral("Lendo o servidor central…");
    else if (m_hubTimedOut)
        noticeText = QStringLiteral("Tempo esgotado: %1. Tente de novo.").arg(m_hubError);
    else if (!s.available && fromHub())
        noticeText = QStringLiteral("O servidor central não pôde ser lido: %1").arg(m_hubError);
    else if (!s.available)
        noticeText = QStringLiteral("O diário de vendas não pôde ser lido: os números abaixo podem estar incompletos. ")
            + m_journal.lastReason();
    else if (s.beforeJournal)
        noticeText = QStringLiteral("O diário de vendas começou em %1: as vendas de dias anteriores não estão nele.")
                    .arg(s.journalStart.toString(QStringLiteral("dd/MM/yyyy")));
    m_notice->setText(noticeText);
    m_notice->setVisible(!noticeText.isEmpty());

    // Writes a figure by the name it was registered under in the constructor; the name must exist
    // there.
    auto set = [this](const char *name, const QString &text) { m_figures.value(QLatin1String(name))->setText(text); };
    set("lblResumoVendas", QString::number(s.sales));
    set("lblResumoBruto", money(s.gross));
    set("lblResumoDescontos", money(s.discounts));
    set("lblResumoAcrescimos", money(s.surcharges));
    set("lblResumoEntregas", money(s.deliveryFees));
    set("lblResumoLiquido", money(s.net));
    set("lblResumoTicketMedio", money(s.averageTicket));
    set("lblResumoBatidos", QString::number(s.units));
    set("lblResumoTroco", money(s.change));
    set("lblResumoPromocional", money(s.promotional));
    set("lblResumoCancelados", s.cancellations == 0 ? QStringLiteral("0")
                                                    : QStringLiteral("%1 · %2").arg(s.cancellations).arg(money(s.cancelledAmount)));
    set("lblResumoSangrias", s.withdrawals == 0 ? QStringLiteral("0")
                                             : QStringLiteral("%1 · %2").arg(s.withdrawals).arg(money(s.withdrawnAmount)));
    set("lblResumoSuprimentos", s.supplies == 0
                                    ? QStringLiteral("0")
                                    : QStringLiteral("%1 · %2").arg(s.supplies).arg(money(s.suppliedAmount)));
    set("lblResumoMedio", QStringLiteral("%1 un. · %2").arg(s.mediumUnits).arg(money(s.mediumAmount)));
    set("lblResumoGrande", QStringLiteral("%1 un. · %2").arg(s.largeUnits).arg(money(s.largeAmount)));
    const int tamanhos = s.mediumUnits + s.largeUnits;
    // With 30 medium and 10 large units the bar stands at 75. A day with neither gives 0 instead
    // of a division by zero.
    m_sizes->setValue(tamanhos == 0 ? 0 : qRound(100.0 * s.mediumUnits / tamanhos));

    for (int i = 0; i < MethodRows; ++i) {
        // Rows past the end of the list are cleared, or they would keep the text of the day shown
        // before.
        const bool has = i < s.methods.size();
        m_methodNames[i]->setText(has ? s.methods[i].name : QString());
        m_methodValues[i]->setText(has ? money(s.methods[i].amount) : QString());
    }
    for (int i = 0; i < TopRows; ++i) {
        const bool has = i < s.top.size();
        m_topNames[i]->setText(has ? QStringLiteral("%1. %2").arg(i + 1).arg(s.top[i].name) : QString());
        // The name may be cut short by the column; the tooltip adds the product's code.
        m_topNames[i]->setToolTip(has ? s.top[i].code : QString());
        m_topUnits[i]->setText(has ? QStringLiteral("%1 un.").arg(s.top[i].units) : QString());
        m_topValues[i]->setText(has ? money(s.top[i].amount) : QString());
    }
    renderMethodsChart();
    renderHoursChart();
}

void SummaryPage::renderMethodsChart()
{
    // Largest on top, in the order of the list beside it, which names them.
    QStringList names;
    QList<double> reais;
    for (const auto &f : m_summary.methods) {
        names << f.name;
        reais << f.amount.reais();
    }
    // Read from the theme on each render, so another accent colour appears with the next one.
    m_methodsChart->setBarColor(accentOf(m_context.TemaAtual()));
    m_methodsChart->setBarWidth(0.6);
    m_methodsChart->setCategoryLabelsVisible(false);
    m_methodsChart->setHeadroom(1.05);
    m_methodsChart->setTickCount(4);
    m_methodsChart->setBars(names, reais);
}

void SummaryPage::renderHoursChart()
{
    // The usual opening hours, widened to every hour that had a sale.
    int first = 7, last = 22;
    // Sales at 5 and at 23 widen the axis to 5 to 23, which is 19 bars. A day without sales keeps
    // 7 to 22, 16 bars.
    for (const auto &h : m_summary.hours)
        if (h.sales > 0) {
            first = qMin(first, h.hour);
            last = qMax(last, h.hour);
        }
    QStringList hours;
    QList<double> sales;
    for (int h = first; h <= last; ++h) {
        hours << QString::number(h);
        // The position in the list is taken as the hour, so the list must run in order from hour
        // 0. A position past its end yields a default entry instead of failing.
        sales << m_summary.hours.value(h).sales;
    }
    m_hoursChart->setBarColor(accentOf(m_context.TemaAtual()));
    m_hoursChart->setBarWidth(0.75);
    m_hoursChart->setValueLabelsVisible(true);
    m_hoursChart->setWholeValues(true);
    m_hoursChart->setHeadroom(1.2);
    m_hoursChart->setTickCount(4);
    m_hoursChart->setBars(hours, sales);
}

// The page is built by the first function when it is needed, and the second decides whether the
// operator may open it. Both keep a reference to the terminal, which must outlive the registered
// pages. The terminal serves the page as context and as view of the central server.
void registerSummaryPages(ui::SidePages &pages, Terminal &terminal)
{
    pages.add({QStringLiteral("tabResumoDia"), QStringLiteral("btnResumoDia"), QStringLiteral("Resumo do Dia"),
               [&terminal] { return new SummaryPage(terminal, terminal.journal(), terminal); },
               [&terminal] { return terminal.till().authorizeSummary(); }});
}

}  // namespace quorbit
