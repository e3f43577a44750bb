#pragma once
// "Vendas pendentes": the sales sent to the PDV that never got an answer,
// each with its order number, time, total and lines, and the supervisor's two
// decisions after checking it at the PDV. The record files set aside as
// damaged are named at the bottom. The page only shows what checkout lists.

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorbit {

class Terminal;

class PendingSalesPage : public QWidget {
    Q_OBJECT
public:
    explicit PendingSalesPage(Terminal &terminal, QWidget *parent = nullptr);

    // Lists the sales again (a late answer may have settled some).
    void refresh();
    // The pages of the main area share one stack (see SummaryPage).
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void backRequested();

private:
    void decide(int id, bool made);

    Terminal &m_terminal;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_damaged = nullptr;
};

}  // namespace quorbit
