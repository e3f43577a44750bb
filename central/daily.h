#pragma once
// The server's daily figures: tables the server fills itself, by a trigger
// on every insert into eventos, with each terminal's figures of each day
// (web_dia), by hour (web_hora), by payment method (web_forma) and by
// product (web_produto), and each journal's last event (web_diario). The
// owner's pages read these instead of scanning the events. Their
// definitions are those of the terminal's "Resumo do Dia": a sale taken
// out (venda_retirada) is subtracted from its day, whenever it arrives.
//
// A read-only role, quorbit_web, may read these tables, a view of the
// terminals' health (web_saude) and the owner's accounts (web_usuarios),
// and nothing else: no event, so no customer's data either.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quorbit::hub {

// The role the owner's web service connects as.
inline const QString kReadOnlyRole = QStringLiteral("quorbit_web");

// The statements of the schema step that creates the tables, the trigger,
// the role, and fills the tables from the events already there.
QStringList dailySchemaStep();

// The next step: each journal's first number, so that the first numbers of a
// journal restored from a backup, held by the journal it came from, are not
// counted as missing.
QStringList journalStartSchemaStep();

// Empties the daily tables and fills them again from the events, in one
// transaction. For a server whose tables are in doubt.
bool rebuildDaily(QSqlDatabase db, QString *error);

}  // namespace quorbit::hub
