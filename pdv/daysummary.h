#pragma once
// The day's summary: the figures of one day of the sales journal (its
// sales, payments, products and till events), as the summary page, the
// central server and the CSV export show them.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace quorbit {

class Context;

// Amounts in the journal are whole cents.
using Cents = qint64;

// The figures of one day.
struct DaySummary {
    QDate dia;
    bool antesDoDiario = false;  // the day is before the journal began
    QDate inicioDiario;          // the day the journal began (invalid: none)
    bool disponivel = true;      // false: the journal could not be read

    int vendas = 0;
    Cents bruto = 0, descontos = 0, acrescimos = 0, entregas = 0, liquido = 0;
    Cents ticketMedio = 0;
    int itens = 0;  // units sold
    Cents troco = 0;
    Cents promocional = 0;

    struct Forma { QString nome; Cents valor = 0; int vendas = 0; };
    QList<Forma> formas;  // by amount, largest first

    struct Hora { int hora = 0; int vendas = 0; Cents valor = 0; };
    QList<Hora> horas;  // 24 entries, hour 0 to 23

    struct Produto { QString codigo, nome; int unidades = 0; Cents valor = 0; };
    QList<Produto> top;  // the ten sold most: units, then value

    int unidadesMedio = 0, unidadesGrande = 0;
    Cents valorMedio = 0, valorGrande = 0;

    int cancelamentos = 0;
    Cents valorCancelado = 0;  // of the cancellations whose amount is known
    int sangrias = 0, suprimentos = 0;
    Cents valorSangrias = 0, valorSuprimentos = 0;
};

// The day as CSV: ';' separated, decimal comma, UTF-8 with a byte-order mark, CR LF.
QByteArray summaryCsv(const DaySummary &s);
// "Resumo-2026-01-05.csv".
QString summaryFileName(const QDate &day);

// Writes the day's CSV into the data folder's "Relatorios" and names the file
// in a notice; an error is logged and shown instead. Nothing is written for
// a day the journal could not read, nor over an earlier export of the day
// that counted more sales; the operator is told why. Returns the path, or
// empty when nothing was written.
QString exportDaySummary(Context &t, const DaySummary &s);

}  // namespace quorbit
