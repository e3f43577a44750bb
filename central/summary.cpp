/*
 * Computes sales figures per day from the central server's events and turns a range of days into a
 * CSV file. daySummary does the querying, rangeSummary repeats it for each day, and totalOf adds
 * the days up for the last line that rangeCsv writes. rangeFileName and exportCsv then name and
 * store the bytes. Amounts stay whole cents throughout and become decimal text only in the CSV.
 */
#include "central/summary.h"
#include "central/hub.h"
#include "core/context.h"
#include "core/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quorbit::hub {

namespace {

// The sign is written apart because whole division would lose it: -5 cents gives 0 units and 05,
// so the result is "-0,05".
QString Csv(Cents c)
{
    const Cents a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString describeScope(const Scope &s)
{
    if (!s.terminal.isEmpty())
        return s.loja.isEmpty() ? QStringLiteral("Terminal %1").arg(s.terminal)
                                : QStringLiteral("Terminal %1 (loja %2)").arg(s.terminal, s.loja);
    return s.loja.isEmpty() ? QStringLiteral("Todas as lojas") : QStringLiteral("Loja %1").arg(s.loja);
}

// A sale withdrawn on a later day leaves the day it was made, since the withdrawal is looked up by
// the sale's uid whatever its date. On failure out still receives what was read so far, with
// disponivel false.
bool daySummary(QSqlDatabase db, const Scope &scope, const QDate &day, DaySummary *out, QString *error)
{
    DaySummary s;
    s.dia = day;
    // All 24 entries exist from the start, so an hour is also its index and hours without sales
    // stay at zero.
    for (int h = 0; h < 24; ++h)
        s.horas.append(DaySummary::Hora{h, 0, 0});
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The day's sales still made, in the scope.
    const QString sales = QStringLiteral(
        "WITH v AS (SELECT e.uid, e.dados FROM eventos e WHERE e.tipo = 'venda' AND e.dia = ?::date"
        " AND (? = '' OR e.loja = ?) AND (? = '' OR e.terminal = ?)"
        " AND NOT EXISTS (SELECT 1 FROM eventos r WHERE r.tipo = 'venda_retirada' AND r.dados->>'venda' = e.uid::text)) ");
    const QString events = QStringLiteral(
        "WITH v AS (SELECT e.dados, e.tipo FROM eventos e WHERE e.tipo IN ('cancelamento', 'sangria', 'suprimento')"
        " AND e.dia = ?::date AND (? = '' OR e.loja = ?) AND (? = '' OR e.terminal = ?)) ");
    // Empty, never NULL: "every shop" is an empty name.
    const QString shop = scope.loja.isNull() ? QStringLiteral("") : scope.loja;
    // With NULL both halves of the scope test would be NULL rather than true, and no row would
    // count.
    const QString terminal = scope.terminal.isNull() ? QStringLiteral("") : scope.terminal;
    // Binds five values by position: the day, the shop twice, the terminal twice. A query passed
    // here must begin with one of the two prefixes above and add no question mark of its own,
    // which also rules out PostgreSQL's jsonb operator written that way.
    auto run = [&](const QString &sql) {
        q.prepare(sql);
        q.addBindValue(day.toString(Qt::ISODate));
        q.addBindValue(shop);
        q.addBindValue(shop);
        q.addBindValue(terminal);
        q.addBindValue(terminal);
        if (q.exec())
            return true;
        *error = errorText(q.lastError());
        s.disponivel = false;
        *out = s;
        return false;
    };
    // Reads the row q stands on. SUM over no rows is NULL, which becomes 0 here, so a day without
    // sales needs no special case.
    auto c = [&](int i) { return Cents(q.value(i).toLongLong()); };
    if (!run(sales + QStringLiteral(
                      "SELECT COUNT(*), SUM((dados->>'bruto')::bigint), SUM((dados->>'desconto')::bigint),"
                      " SUM((dados->>'acrescimo')::bigint), SUM((dados->>'entrega')::bigint), SUM((dados->>'total')::bigint),"
                      " SUM((dados->>'troco')::bigint), SUM((dados->>'promocional')::bigint) FROM v")))
        return false;
    if (q.next()) {
        s.vendas = q.value(0).toInt();
        s.bruto = c(1);
        s.descontos = c(2);
        s.acrescimos = c(3);
        s.entregas = c(4);
        s.liquido = c(5);
        s.troco = c(6);
        s.promocional = c(7);
    }
    // Adding half the divisor rounds to the nearest cent: 200 cents over 3 sales is (200 + 1) / 3
    // = 67, where plain division gives 66.
    if (s.vendas > 0)
        s.ticketMedio = (s.liquido + s.vendas / 2) / s.vendas;

    if (!run(sales + QStringLiteral("SELECT substr(dados->>'hora', 1, 2)::int, COUNT(*), SUM((dados->>'total')::bigint)"
                                          " FROM v GROUP BY 1")))
        return false;
    while (q.next()) {
        const int h = q.value(0).toInt();
        // An hour outside 0 to 23 is left out here, while its sales stay in the day's totals.
        if (h >= 0 && h < 24)
            s.horas[h] = DaySummary::Hora{h, q.value(1).toInt(), c(2)};
    }
    // Ties ordered as the journal orders them (bytes, not the server's language).
    if (!run(sales + QStringLiteral(
                      "SELECT (p->>'forma') COLLATE \"C\", SUM((p->>'liquido')::bigint), COUNT(DISTINCT v.uid)"
                      " FROM v CROSS JOIN jsonb_array_elements(v.dados->'pagamentos') p GROUP BY 1"
                      " ORDER BY 2 DESC, 1")))
        return false;
    // The count is of distinct sales: one paid with two entries of the same forma adds both
    // amounts but counts once.
    while (q.next())
        s.formas.append(DaySummary::Forma{q.value(0).toString(), c(1), q.value(2).toInt()});
    if (!run(sales + QStringLiteral(
                      "SELECT i->>'codigo', MAX(i->>'nome' COLLATE \"C\"), COUNT(*), SUM((i->>'valor')::bigint)"
                      " FROM v CROSS JOIN jsonb_array_elements(v.dados->'itens') i GROUP BY 1"
                      " ORDER BY 3 DESC, 4 DESC, 2 LIMIT 10")))
        return false;
    // Products are grouped by code, so one sold under two names is a single line with the name
    // that sorts last. Equal counts are ordered by value, then by name.
    while (q.next())
        s.top.append(DaySummary::Produto{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), c(3)});
    if (!run(sales + QStringLiteral("SELECT i->>'tamanho', COUNT(*), SUM((i->>'valor')::bigint)"
                                          " FROM v CROSS JOIN jsonb_array_elements(v.dados->'itens') i GROUP BY 1")))
        return false;
    while (q.next()) {
        const QString size = q.value(0).toString();
        const int n = q.value(1).toInt();
        // Each size adds to itens, also those other than M and G, so itens can exceed the two unit
        // counts together.
        s.itens += n;
        if (size == QLatin1String("M")) {
            s.unidadesMedio = n;
            s.valorMedio = c(2);
        } else if (size == QLatin1String("G")) {
            s.unidadesGrande = n;
            s.valorGrande = c(2);
        }
    }
    if (!run(events + QStringLiteral("SELECT tipo, COUNT(*), COALESCE(SUM((dados->>'valor')::bigint), 0) FROM v GROUP BY 1")))
        return false;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const int n = q.value(1).toInt();
        if (kind == QLatin1String("cancelamento")) {
            s.cancelamentos = n;
            s.valorCancelado = c(2);
        } else if (kind == QLatin1String("sangria")) {
            s.sangrias = n;
            s.valorSangrias = c(2);
        } else if (kind == QLatin1String("suprimento")) {
            s.suprimentos = n;
            s.valorSuprimentos = c(2);
        }
    }
    *out = s;
    return true;
}

// Both ends are included, and an until before de gives an empty list and true. A day takes six
// queries, so 30 days take 180. On failure out keeps the days before the failing one.
bool rangeSummary(QSqlDatabase db, const Scope &scope, const QDate &de, const QDate &until, QList<DaySummary> *out,
                  QString *error)
{
    out->clear();
    for (QDate d = de; d <= until; d = d.addDays(1)) {
        DaySummary s;
        if (!daySummary(db, scope, d, &s, error))
            return false;
        out->append(s);
    }
    return true;
}

// Adds only the plain counts and amounts. The lists by hour, forma and product, the M and G
// figures and the date are not carried into the total.
DaySummary totalOf(const QList<DaySummary> &days)
{
    DaySummary t;
    for (const DaySummary &s : days) {
        t.vendas += s.vendas;
        t.bruto += s.bruto;
        t.descontos += s.descontos;
        t.acrescimos += s.acrescimos;
        t.entregas += s.entregas;
        t.liquido += s.liquido;
        t.itens += s.itens;
        t.troco += s.troco;
        t.promocional += s.promocional;
        t.cancelamentos += s.cancelamentos;
        t.valorCancelado += s.valorCancelado;
        t.sangrias += s.sangrias;
        t.valorSangrias += s.valorSangrias;
        t.suprimentos += s.suprimentos;
        t.valorSuprimentos += s.valorSuprimentos;
    }
    // Worked out from the sums, not from the daily averages: one sale of 1000 cents and three
    // totalling 6000 give 7000 / 4 = 1750, while averaging 1000 and 2000 would give 1500.
    if (t.vendas > 0)
        t.ticketMedio = (t.liquido + t.vendas / 2) / t.vendas;
    return t;
}

QByteArray rangeCsv(const QList<DaySummary> &days, const QString &scope)
{
    QStringList l;
    // The title takes its dates from the first and last entries, so the days must come in date
    // order, as rangeSummary delivers them.
    const QString de = days.isEmpty() ? QString() : days.first().dia.toString(QStringLiteral("dd/MM/yyyy"));
    const QString until = days.isEmpty() ? QString() : days.last().dia.toString(QStringLiteral("dd/MM/yyyy"));
    l << QStringLiteral("Resumo de %1 a %2;%3").arg(de, until, scope);
    l << QString();
    l << QStringLiteral("Dia;Vendas;Bruto;Descontos;Acréscimos;Taxas de entrega;Líquido;Ticket médio;Batidos vendidos;"
                        "Troco dado;Desconto promocional;Cupons cancelados;Valor cancelado;Sangrias;Valor das sangrias;"
                        "Suprimentos;Valor dos suprimentos");
    // These 17 values must keep the order of the headings above. Semicolons separate them because
    // the amounts contain a decimal comma.
    auto line = [&](const QString &rotulo, const DaySummary &s) {
        return QStringList{rotulo, QString::number(s.vendas), Csv(s.bruto), Csv(s.descontos), Csv(s.acrescimos),
                           Csv(s.entregas), Csv(s.liquido), Csv(s.ticketMedio), QString::number(s.itens), Csv(s.troco),
                           Csv(s.promocional), QString::number(s.cancelamentos), Csv(s.valorCancelado),
                           QString::number(s.sangrias), Csv(s.valorSangrias), QString::number(s.suprimentos),
                           Csv(s.valorSuprimentos)}
            .join(QLatin1Char(';'));
    };
    for (const DaySummary &s : days)
        l << line(s.dia.toString(QStringLiteral("dd/MM/yyyy")), s);
    l << line(QStringLiteral("Total"), totalOf(days));
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding and show the accents properly.
    return QByteArray("\xEF\xBB\xBF") + (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString rangeFileName(const QDate &de, const QDate &until, const QString &scope)
{
    // Only letters, digits and '-' from the scope's name: it becomes a file name.
    QString name = scope;
    name.replace(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), QStringLiteral("-"));
    // Strips the hyphens left at either end: "Terminal 2 (loja Centro)" is
    // "Terminal-2-loja-Centro-" before this line and loses the last one here. A name without
    // letters or digits becomes empty and adds nothing to the file name.
    name = name.section(QLatin1Char('-'), 0, -1, QString::SectionSkipEmpty);
    const QString days = de == until ? de.toString(Qt::ISODate)
                                   : de.toString(Qt::ISODate) + QStringLiteral("-a-") + until.toString(Qt::ISODate);
    return QStringLiteral("Resumo-") + days + (name.isEmpty() ? QString() : QLatin1Char('-') + name) + QStringLiteral(".csv");
}

// Returns the full path, or an empty string after telling the operator why it failed.
QString exportCsv(Context &t, const QString &name, const QByteArray &csv)
{
    const QString folder = t.paths().dataDir + QStringLiteral("Relatorios/");
    const QString path = folder + name;
    QString error;
    if (!QDir().mkpath(folder))
        error = QStringLiteral("a pasta não pôde ser criada");
    else
        textfile::writeAtomic(path, csv, &error);
    // Both tests count: a file of this name may remain from an earlier export, so its existence
    // alone does not show that this write succeeded.
    if (!error.isEmpty() || !QFileInfo::exists(path)) {
        const QString m = QStringLiteral("Não foi possível exportar o resumo para %1: %2").arg(QDir::toNativeSeparators(path), error);
        t.log().log(m);
        t.op().notice(m);
        return QString();
    }
    t.op().notice(QStringLiteral("Resumo exportado para:\r\n") + QDir::toNativeSeparators(path));
    return path;
}

}  // namespace quorbit::hub
