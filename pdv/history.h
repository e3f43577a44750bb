#pragma once
// The sales history: the history file in the data folder and the last-orders box.

#include "core/records.h"

#include <QList>
#include <QString>

class Terminal;

// One sale's panel in the last-orders box ("panelhist_" + position).
struct HistoryPanelView {
    int position = 0;
    QString title;                  // "Pedido Nº 152"
    QStringList lines;              // "Nome(M)   R$12,00"; detail buttons "btnverhistorico_" + i with "lunabela"
    QString footer;                 // "Total: R$..." [ "  Troco: R$..." ]
    QString footer2;                // "Desconto: R$ -..." or "Acrescimo: R$ +..." or empty
};

class History {
public:
    explicit History(Terminal &t);
    ~History();

    // Adds the current sale to the history; with generate, also to the file.
    void AdicionaNaListagemdeUltimosBatidos(bool generate);
    // Reads the history file at start-up.
    void CarregarHistorico();
    // Reprint button of a panel: command 12 with the sale's position.
    void reimprimircupomclick(int position);
    // Details of line i of sale p, as the notice shows them.
    QString detalhes(int position, int line) const;
    void verhistoricoClick(int position, int line);

    QList<ListaDePedidos> ListaHistorico;
    // Panels of the last-orders box, oldest first.
    const QList<HistoryPanelView> &panels() const { return m_panels; }

private:
    Terminal &t;
    QList<HistoryPanelView> m_panels;
};
