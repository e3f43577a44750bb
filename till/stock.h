#pragma once
// The stock adjustment dialog's logic: the movements selected per product,
// the summary, and the movement file for the PDV.

#include "core/operator.h"
#include "core/records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorbit {

class Context;
class Till;

// The movement file: version 1.0, utf-8, root QUORBIT, one produto
// (codigo, quantidade) for each selection whose quantity is not 0.
QByteArray MovEstqXml(const QList<TSelecionados> &selecionados);

class StockForm : public Form {
public:
    int dismissedResult() const override { return mrNo; }
    explicit StockForm(Till &till);

    // One row of the list: product number i of the stock list, with the
    // objectNames of its controls.
    struct Linha {
        QString panelName;  // "PanelBatido_" + i
        QString plusName;   // "btnsomaprodut_" + i
        QString minusName;  // "btndimiprodut_" + i
        QString codigo;
        QString nome;
        int quantidade = 0;
    };

    QList<TSelecionados> selecionados;  // in order of first touch, never removed

    // "+" (delta 1) and "-" (delta -1) of a product's row.
    void AlterarQuantidadeSelecionado(const QString &code, int delta);
    int QuantidadeSelecionada(const QString &code) const;
    // The rows, one per product of the stock list, in list order.
    QList<Linha> RenderizarLista() const;

    QString Pergunta() const;
    // "Confirmar": asks; on "Sim" writes the movement file, sends command 15
    // (also after a failed save) and closes.
    int btnSimClick();

private:
    Till &m_till;
    Context &m_context;
};

}  // namespace quorbit
