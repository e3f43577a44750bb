#pragma once
// The sale being composed and paid, and the customer it is for.

#include "core/records.h"

struct SaleState {
    ListaDePedidos ListaPedidos;            // one entry per unit; lines shared by reference
    PedidoPtr PedidoAtual;                  // the line open in the editor, or null
    QList<TInsumoTimage> ListaInsumoTimage; // fruit slots of PedidoAtual
    QList<TPagamento> ListaPagamentos;
    TPagamento PagamentoAtual;              // the payment being typed
    QString valorDigitado;                  // typed amount text of the checkout keypad

    double TotalNota = 0;
    double TotalPago = 0;
    double DescontoNota = 0;
    double DescontoPromocional = 0;
    double AcrescimoNota = 0;
    bool EDelivery = false;
    bool ImprimirCupom = true;

    // Customer of the sale: iCodCliente -1 none, 99999999 identification cancelled.
    int iCodCliente = -1;
    bool bCliSomenteCPF = false;
    QString sCliCPF;
    QString sCliNome;
    bool bENome = false;

    void resetCustomer()
    {
        iCodCliente = -1;
        bCliSomenteCPF = false;
        sCliCPF.clear();
        sCliNome.clear();
        bENome = false;
    }
};
