#pragma once
// The sales history: Peds.txt in the data folder and the last-orders box.

#include "core/records.h"

class Terminal;

class History {
public:
    explicit History(Terminal &t);
    ~History();

    // Adds the current sale to the history; with generate, also to the file.
    void AdicionaNaListagemdeUltimosBatidos(bool generate);
    // Reads the history file at start-up.
    void CarregarHistorico();

    QList<ListaDePedidos> ListaHistorico;

private:
    Terminal &t;
};
