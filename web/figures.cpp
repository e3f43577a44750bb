/*
 * Turns the server's web_ tables into the figures, places and terminal health shown to the owner.
 * Each reader sends its SQL through Run, and those that take a scope get their WHERE clause and
 * its values from FilterOf, so that text and bindings stay in step. readFigures combines four
 * queries into one result, while isSilent judges a row from readHealth against the opening hours
 * without touching the database.
 */
#include "web/figures.h"
#include "central/hub.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace quorbit::web {

namespace {

// "WHERE dia BETWEEN ? AND ? AND <scope>", with its values in order.
struct Filter {
    QString sql;
    QVariantList values;
};

// The placeholders are positional, so the values must be listed in the order the text names them.
// A valid first day adds the day condition and then needs a valid last day too; an invalid one
// leaves the days unrestricted.
Filter FilterOf(const hub::Scope &scope, const QDate &from, const QDate &until)
{
    // Empty, never NULL: "every shop" is an empty name.
    const QString shop = scope.shop.isNull() ? QStringLiteral("") : scope.shop;
    const QString terminal = scope.terminal.isNull() ? QStringLiteral("") : scope.terminal;
    Filter f;
    // Each name is bound twice: once to switch its condition off when empty, once to compare. With
    // shop "A" and no terminal the values are "A", "A", "", "", which keeps every terminal of shop
    // A.
    f.sql = QStringLiteral(" WHERE (? = '' OR loja = ?) AND (? = '' OR terminal = ?)");
    f.values = {shop, shop, terminal, terminal};
    if (from.isValid()) {
        f.sql += QStringLiteral(" AND dia BETWEEN ?::date AND ?::date");
        f.values << from.toString(Qt::ISODate) << until.toString(Qt::ISODate);
    }
    return f;
}

// Leaves q before its first row, so callers start with next(). *error is written only on failure.
bool Run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *error = hub::errorText(q.lastError());
    return false;
}

}  // namespace

bool readFigures(QSqlDatabase db, const hub::Scope &scope, const QDate &from, const QDate &until, Figures *out,
                 QString *error)
{
    // Everything is gathered in a local and copied to *out after the fourth query has succeeded,
    // so a failure leaves the caller's figures as they were.
    Figures r;
    r.de = from;
    r.ate = until;
    DaySummary &s = r.total;
    s.day = from;
    // All 24 hours are created up front, so the hour is also the index in the list and hours
    // without sales show zero.
    for (int h = 0; h < 24; ++h)
        s.hours.append(DaySummary::Hour{h, 0, Money()});
    const Filter f = FilterOf(scope, from, until);
    QSqlQuery q(db);
    // Reads a column of the current row as whole cents. It holds q by reference, so it serves each
    // of the queries run on q below.
    auto c = [&](int i) { return Money::fromCents(q.value(i).toLongLong()); };

    if (!Run(q, QStringLiteral("SELECT dia, SUM(vendas), SUM(bruto), SUM(desconto), SUM(acrescimo), SUM(entrega),"
                               " SUM(liquido), SUM(troco), SUM(promocional), SUM(itens), SUM(unidades_medio),"
                               " SUM(valor_medio), SUM(unidades_grande), SUM(valor_grande), SUM(cancelamentos),"
                               " SUM(valor_cancelado), SUM(sangrias), SUM(valor_sangrias), SUM(suprimentos),"
                               " SUM(valor_suprimentos) FROM web_dia")
                    + f.sql + QStringLiteral(" GROUP BY dia ORDER BY dia"),
             f.values, error))
        return false;
    QMap<QDate, DayLine> days;
    // The column numbers follow the SELECT list above: 0 is the day, 1 the sales, 6 the net
    // amount. Adding or moving a column there means renumbering here. The day lines and the total
    // come from the same rows, so they agree.
    while (q.next()) {
        const QDate day = q.value(0).toDate();
        days.insert(day, DayLine{day, q.value(1).toInt(), c(6)});
        s.sales += q.value(1).toInt();
        s.gross += c(2);
        s.discounts += c(3);
        s.surcharges += c(4);
        s.deliveryFees += c(5);
        s.net += c(6);
        s.change += c(7);
        s.promotional += c(8);
        s.units += q.value(9).toInt();
        s.mediumUnits += q.value(10).toInt();
        s.mediumAmount += c(11);
        s.largeUnits += q.value(12).toInt();
        s.largeAmount += c(13);
        s.cancellations += q.value(14).toInt();
        s.cancelledAmount += c(15);
        s.withdrawals += q.value(16).toInt();
        s.withdrawnAmount += c(17);
        s.supplies += q.value(18).toInt();
        s.suppliedAmount += c(19);
    }
    // Rounded as the journal rounds it.
    if (s.sales > 0)
        s.averageTicket = averageTicket(s.net, s.sales);
    // The query returns no row for a day without data, so the gaps are filled here: from the 1st
    // to the 3rd with sales only on the 1st and 3rd gives three lines, the middle one zero.
    // Without a valid first day the list stays empty and only the total is filled.
    if (from.isValid())
        for (QDate d = from; d <= until; d = d.addDays(1))
            r.dias.append(days.value(d, DayLine{d, 0, Money()}));

    if (!Run(q, QStringLiteral("SELECT hora, SUM(vendas), SUM(valor) FROM web_hora") + f.sql + QStringLiteral(" GROUP BY hora"),
             f.values, error))
        return false;
    while (q.next()) {
        const int h = q.value(0).toInt();
        // The hour is used directly as an index, so a value outside 0 to 23 must not reach the
        // list.
        if (h >= 0 && h < 24)
            s.hours[h] = DaySummary::Hour{h, q.value(1).toInt(), c(2)};
    }
    // Ties ordered as the journal orders them (bytes, not the server's language).
    if (!Run(q, QStringLiteral("SELECT forma COLLATE \"C\", SUM(valor), SUM(vendas) FROM web_forma") + f.sql
                    + QStringLiteral(" GROUP BY 1 HAVING SUM(vendas) > 0 ORDER BY 2 DESC, 1"),
             f.values, error))
        return false;
    while (q.next())
        s.methods.append(DaySummary::Method{q.value(0).toString(), c(1), q.value(2).toInt()});
    // Grouping is by code alone, so a product stored under several names gives one line, with the
    // name that sorts last by bytes. Units rank first, then amount, then name: of two products
    // with 12 units each, the one that brought in more comes first.
    if (!Run(q, QStringLiteral("SELECT codigo, MAX(nome COLLATE \"C\"), SUM(unidades), SUM(valor) FROM web_produto") + f.sql
                    + QStringLiteral(" GROUP BY 1 HAVING SUM(unidades) > 0 ORDER BY 3 DESC, 4 DESC, 2 LIMIT 10"),
             f.values, error))
        return false;
    while (q.next())
        s.top.append(DaySummary::Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), c(3)});
    *out = r;
    return true;
}

bool readPlaces(QSqlDatabase db, QList<Place> *out, QString *error)
{
    out->clear();
    QSqlQuery q(db);
    if (!Run(q, QStringLiteral("SELECT DISTINCT loja COLLATE \"C\", terminal COLLATE \"C\" FROM web_saude ORDER BY 1, 2"), {},
             error))
        return false;
    while (q.next())
        out->append(Place{q.value(0).toString(), q.value(1).toString()});
    return true;
}

bool readHealth(QSqlDatabase db, const hub::Scope &scope, QList<CounterHealth> *out, QString *error)
{
    out->clear();
    // Invalid dates leave out the day condition, so health covers whatever the table holds for the
    // scope.
    const Filter f = FilterOf(scope, {}, {});
    QSqlQuery q(db);
    // A terminal may have several rows: the latest arrival is kept and the counts are added up.
    if (!Run(q, QStringLiteral("SELECT loja COLLATE \"C\", terminal COLLATE \"C\", MAX(recebido), SUM(eventos),"
                               " SUM(faltando), SUM(quarentena) FROM web_saude")
                    + f.sql + QStringLiteral(" GROUP BY 1, 2 ORDER BY 1, 2"),
             f.values, error))
        return false;
    while (q.next()) {
        CounterHealth c;
        c.loja = q.value(0).toString();
        c.terminal = q.value(1).toString();
        c.recebido = q.value(2).toDateTime();
        c.eventos = q.value(3).toLongLong();
        c.faltando = q.value(4).toLongLong();
        c.quarentena = q.value(5).toLongLong();
        out->append(c);
    }
    return true;
}

bool isSilent(const CounterHealth &c, const OpeningHours &h, const QDateTime &now)
{
    // Only the time of day matters, and closing time itself is already closed: with 08:00 to
    // 22:00, 22:00 is outside. When opening is later than closing the hours run past midnight, so
    // 22:00 to 06:00 includes 23:00 and 05:00.
    const QTime t = now.time();
    // Opening and closing at the same time: open all day.
    const bool open = h.abre == h.fecha || (h.abre < h.fecha ? (t >= h.abre && t < h.fecha) : (t >= h.abre || t < h.fecha));
    if (!open)
        return false;
    // The limit itself is still allowed: with 30 minutes, 1800 seconds is not silent and 1801 is.
    return !c.recebido.isValid() || c.recebido.secsTo(now) > qint64(h.silencioMinutos) * 60;
}

}  // namespace quorbit::web
