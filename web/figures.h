#pragma once
// The owner's figures, read from the server's daily tables (central/daily.h)
// through the read-only role: a day or a range of days for all shops, one
// shop or one terminal, with the definitions of the terminal's "Resumo do
// Dia", and the health of each terminal.

#include "central/summary.h"
#include "pdv/journal.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>

namespace quorbit::web {

struct DayLine {
    QDate dia;
    int vendas = 0;
    Money liquido;
};

struct Figures {
    QDate de, ate;
    DaySummary total;      // the whole range (dia: the first day)
    QList<DayLine> dias;   // one per day of the range, days without sales too
};

bool readFigures(QSqlDatabase db, const hub::Scope &scope, const QDate &from, const QDate &until, Figures *out,
                 QString *error);

// The shops and their terminals the server has heard of, in order.
struct Place {
    QString loja, terminal;
};
bool readPlaces(QSqlDatabase db, QList<Place> *out, QString *error);

struct CounterHealth {
    QString loja, terminal;
    QDateTime recebido;       // when the server received its last event (invalid: never)
    qint64 eventos = 0;       // accepted
    qint64 faltando = 0;      // numbers the server knows it has not received
    qint64 quarentena = 0;    // refused
};
bool readHealth(QSqlDatabase db, const hub::Scope &scope, QList<CounterHealth> *out, QString *error);

// When a terminal that sent nothing counts as stopped.
struct OpeningHours {
    QTime abre{8, 0};
    QTime fecha{22, 0};
    int silencioMinutos = 30;
};
// Silent: within opening hours, nothing received for longer than the
// allowed silence (or ever).
bool isSilent(const CounterHealth &c, const OpeningHours &h, const QDateTime &now);

}  // namespace quorbit::web
