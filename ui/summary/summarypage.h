#pragma once
// "Resumo do Dia": the figures of one day from the sales journal, with the
// amounts by payment method and the sales per hour as bar charts. The page
// only shows what the journal computed (DaySummary) or, with a central
// server, what the server read for the shop or for several days.

#include "central/summary.h"
#include "pdv/journal.h"

#include <QDate>
#include <QHash>
#include "ui/kit/sidepages.h"

class QComboBox;
class QTableWidget;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace quorbit {

namespace ui {
class BarChart;
}
class Context;
class HubView;
class Terminal;

class SummaryPage : public ui::SidePage {
    Q_OBJECT
public:
    SummaryPage(Context &context, Journal &journal, HubView &hub, QWidget *parent = nullptr);

    // Computes and shows the figures of a day.
    void showDay(const QDate &day);
    // Opens on today.
    bool open() override;
    QDate day() const { return m_summary.day; }
    const DaySummary &summary() const { return m_summary; }

    // The pages of the main area share one stack: this one, shown with the
    // order panel collapsed, must not widen the window when the panel is
    // expanded on the others.
    QSize minimumSizeHint() const override;

    // The central server's figures are read on a thread of their own: the
    // page waits (readingHub) and says so, and says when the time ran out.
    hub::RangeReader &hubReader() { return m_reader; }
    bool readingHub() const { return m_reading; }

    static constexpr int TopRows = 10;
    static constexpr int MethodRows = 8;

private:
    void render();
    // The figures come from the central server: another scope than this
    // terminal, or more than one day.
    bool fromHub() const;
    void renderRange();
    void hubRead(const hub::RangeReading &reading);
    void exportShown();
    void renderMethodsChart();
    void renderHoursChart();
    QLabel *figure(QGridLayout *grid, int row, const QString &name, const QString &caption);

    Context &m_context;
    Journal &m_journal;
    HubView &m_hub;
    DaySummary m_summary;
    QLabel *m_title = nullptr, *m_notice = nullptr;
    QPushButton *m_previous = nullptr, *m_next = nullptr;
    QHash<QString, QLabel *> m_figures;
    QList<QLabel *> m_methodNames, m_methodValues;
    QList<QLabel *> m_topNames, m_topUnits, m_topValues;
    QProgressBar *m_sizes = nullptr;
    ui::BarChart *m_methodsChart = nullptr, *m_hoursChart = nullptr;
    QWidget *m_hubRow = nullptr, *m_dayArea = nullptr;
    QComboBox *m_scope = nullptr, *m_period = nullptr;
    QTableWidget *m_days = nullptr;
    QList<DaySummary> m_range;  // the days read from the central server, a line each
    QString m_hubError;
    hub::RangeReader m_reader;
    bool m_reading = false;
    bool m_hubTimedOut = false;
};

// "Resumo do Dia", behind the supervisor password unless bSenhaResumo is off.
void registerSummaryPages(ui::SidePages &pages, Terminal &terminal);

}  // namespace quorbit
