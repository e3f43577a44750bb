#pragma once
// What the journal's own files (journal.cpp, journaloutbox.cpp,
// daysummary.cpp) share: the texts of the driver's errors, the columns'
// formats and the outbox's payloads. Not for use outside the journal.

#include "pdv/journal.h"

#include <QDate>
#include <QJsonObject>
#include <QSqlError>
#include <QString>
#include <QTime>
#include <QVariant>

namespace quorbit::journalprivate {

// What an error of the driver means, in the operator's words: the clause
// after "não pôde ser aberto: ". The driver's own text goes to the log only.
QString operatorReason(const QSqlError &e, const QString &path);
// The driver's text of an error, for the log.
QString driverText(const QSqlError &e);
// A text of a NOT NULL column: an empty text, never NULL.
QString notNull(const QString &s);
// The day and the time of day as the journal's columns hold them.
QString isoDay(const QDate &d);
QString clockText(const QTime &t);
// The kind of a till event as the column "tipo" holds it.
QString eventKindName(JournalEventKind k);

// What the central server receives of a sale and of a till event.
QJsonObject payloadOf(const JournalSale &v);
QJsonObject payloadOf(const QDate &day, const QString &clockTime, int command, const QString &receipt,
                      const QVariant &amount, const QString &reason);

}  // namespace quorbit::journalprivate
