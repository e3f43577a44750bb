/*
 * Computes daily sales figures from the central server's events and turns them into totals, a CSV
 * text and an exported file. rangeSummary() does the reading: it prepares one blank entry per day
 * and fills it from a series of queries grouped by day; daySummary() is the same for a single day.
 * RangeReader runs that work on a separate thread with its own connection and a time limit, and a
 * serial number decides whether a result is still wanted when it comes. totalOf() adds the days up
 * and rangeCsv() prints them with that total.
 */
#include "central/summary.h"
#include "central/hub.h"
#include "central/logging.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/sqldb.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>

namespace quorbit::hub {

namespace {

// The spreadsheet's cell of an amount.
QString Csv(Money amount)
{
    return FormatPlain(amount);
}

}  // namespace

QString describeScope(const Scope &s)
{
    if (!s.terminal.isEmpty())
        return s.shop.isEmpty() ? QStringLiteral("Terminal %1").arg(s.terminal)
                                : QStringLiteral("Terminal %1 (loja %2)").arg(s.terminal, s.shop);
    return s.shop.isEmpty() ? QStringLiteral("Todas as lojas") : QStringLiteral("Loja %1").arg(s.shop);
}

// When a query fails *out is still replaced, by a day whose available is false.
bool daySummary(QSqlDatabase db, const Scope &scope, const QDate &day, DaySummary *out, QString *error)
{
    QList<DaySummary> days;
    const bool ok = rangeSummary(db, scope, day, day, &days, error);
    if (!days.isEmpty())
        *out = days.first();
    return ok;
}

// Each figure is one query over the whole range, grouped by day: a month
// costs as many round trips to the server as a day.
bool rangeSummary(QSqlDatabase db, const Scope &scope, const QDate &from, const QDate &until, QList<DaySummary> *out,
                  QString *error)
{
    out->clear();
    QList<DaySummary> days;
    // Days without any event get an entry too, so that a day's index is its distance from the
    // first one; dayOf() below depends on this.
    for (QDate d = from; d <= until; d = d.addDays(1)) {
        DaySummary s;
        s.day = d;
        // All 24 hours are there from the start, so the hourly query can write to its place
        // directly and quiet hours stay at zero.
        for (int h = 0; h < 24; ++h)
            s.hours.append(DaySummary::Hour{h, 0, Money()});
        days.append(s);
    }
    // Reached when from is after until: a success with an empty list, and no query sent.
    if (days.isEmpty())
        return true;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The range's sales still made, in the scope.
    const QString sales = QStringLiteral(
        "WITH v AS (SELECT e.uid, e.dia, e.dados FROM eventos e WHERE e.tipo = 'venda'"
        " AND e.dia BETWEEN ?::date AND ?::date AND (? = '' OR e.loja = ?) AND (? = '' OR e.terminal = ?)"
        " AND NOT EXISTS (SELECT 1 FROM eventos r WHERE r.tipo = 'venda_retirada' AND r.dados->>'venda' = e.uid::text)) ");
    // Must keep the same six placeholders in the same order as the sales text above, because run()
    // binds both alike.
    const QString events = QStringLiteral(
        "WITH v AS (SELECT e.dia, e.dados, e.tipo FROM eventos e WHERE e.tipo IN ('cancelamento', 'sangria', 'suprimento')"
        " AND e.dia BETWEEN ?::date AND ?::date AND (? = '' OR e.loja = ?) AND (? = '' OR e.terminal = ?)) ");
    // Empty, never NULL: "every shop" is an empty name.
    const QString shop = scope.shop.isNull() ? QStringLiteral("") : scope.shop;
    const QString terminal = scope.terminal.isNull() ? QStringLiteral("") : scope.terminal;
    // Runs one query, whose text must begin with one of the two prefixes. Shop and terminal are
    // bound twice each, once for the test for an empty name and once for the comparison. On a
    // failure the days are handed over marked as unavailable, with whatever earlier queries had
    // filled in.
    auto run = [&](const QString &sql) {
        q.prepare(sql);
        q.addBindValue(from.toString(Qt::ISODate));
        q.addBindValue(until.toString(Qt::ISODate));
        q.addBindValue(shop);
        q.addBindValue(shop);
        q.addBindValue(terminal);
        q.addBindValue(terminal);
        if (q.exec())
            return true;
        *error = sqldb::errorText(q.lastError());
        for (DaySummary &d : days)
            d.available = false;
        *out = days;
        return false;
    };
    // Amounts are whole cents. A SUM over values that are all missing is NULL, which reads as 0
    // here.
    auto c = [&](int i) { return Money::fromCents(q.value(i).toLongLong()); };
    // The day of the row's first column; null when outside the range.
    auto dayOf = [&]() -> DaySummary * {
        // With a range starting on the 1st, a row of the 3rd goes to index 2. The pointer stays
        // good because the list does not grow after this.
        const qint64 i = from.daysTo(q.value(0).toDate());
        return i >= 0 && i < days.size() ? &days[i] : nullptr;
    };
    if (!run(sales + QStringLiteral(
                      "SELECT dia, COUNT(*), SUM((dados->>'bruto')::bigint), SUM((dados->>'desconto')::bigint),"
                      " SUM((dados->>'acrescimo')::bigint), SUM((dados->>'entrega')::bigint), SUM((dados->>'total')::bigint),"
                      " SUM((dados->>'troco')::bigint), SUM((dados->>'promocional')::bigint) FROM v GROUP BY dia")))
        return false;
    while (q.next()) {
        DaySummary *s = dayOf();
        if (!s)
            continue;
        s->sales = q.value(1).toInt();
        s->gross = c(2);
        s->discounts = c(3);
        s->surcharges = c(4);
        s->deliveryFees = c(5);
        s->net = c(6);
        s->change = c(7);
        s->promotional = c(8);
        if (s->sales > 0)
            s->averageTicket = averageTicket(s->net, s->sales);
    }

    if (!run(sales + QStringLiteral("SELECT dia, substr(dados->>'hora', 1, 2)::int, COUNT(*), SUM((dados->>'total')::bigint)"
                                    " FROM v GROUP BY 1, 2")))
        return false;
    while (q.next()) {
        DaySummary *s = dayOf();
        // The hour is the first two characters of the sale's time, "14:35" giving 14. The range
        // test below protects the index into the 24 entries.
        const int h = q.value(1).toInt();
        if (s && h >= 0 && h < 24)
            s->hours[h] = DaySummary::Hour{h, q.value(2).toInt(), c(3)};
    }
    // Ties ordered as the journal orders them (bytes, not the server's language).
    if (!run(sales + QStringLiteral(
                      "SELECT v.dia, (p->>'forma') COLLATE \"C\", SUM((p->>'liquido')::bigint), COUNT(DISTINCT v.uid)"
                      " FROM v CROSS JOIN jsonb_array_elements(v.dados->'pagamentos') p GROUP BY 1, 2"
                      " ORDER BY 1, 3 DESC, 2")))
        return false;
    // The rows are appended as they come, so the order of the methods, largest amount first, is
    // the query's. A sale with two payments of the same method counts as one sale.
    while (q.next())
        if (DaySummary *s = dayOf())
            s->methods.append(DaySummary::Method{q.value(1).toString(), c(2), q.value(3).toInt()});
    // The ranking is made within each day, which a LIMIT over the range could not do. Products are
    // grouped by code, so one that was renamed stays a single entry under the last of its names in
    // byte order; ties in count go to the larger amount, then to the name.
    if (!run(sales + QStringLiteral(
                      "SELECT dia, codigo, nome, n, valor FROM (SELECT v.dia, i->>'codigo' AS codigo,"
                      " MAX(i->>'nome' COLLATE \"C\") AS nome, COUNT(*) AS n, SUM((i->>'valor')::bigint) AS valor,"
                      " row_number() OVER (PARTITION BY v.dia ORDER BY COUNT(*) DESC, SUM((i->>'valor')::bigint) DESC,"
                      " MAX(i->>'nome' COLLATE \"C\")) AS posicao"
                      " FROM v CROSS JOIN jsonb_array_elements(v.dados->'itens') i GROUP BY 1, 2) t"
                      " WHERE posicao <= 10 ORDER BY dia, posicao")))
        return false;
    while (q.next())
        if (DaySummary *s = dayOf())
            s->top.append(DaySummary::Product{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), c(4)});
    if (!run(sales + QStringLiteral("SELECT v.dia, i->>'tamanho', COUNT(*), SUM((i->>'valor')::bigint)"
                                    " FROM v CROSS JOIN jsonb_array_elements(v.dados->'itens') i GROUP BY 1, 2")))
        return false;
    // There is one row per day and size. Units add up over all sizes, including items without one,
    // while M and G also have figures of their own.
    while (q.next()) {
        DaySummary *s = dayOf();
        if (!s)
            continue;
        const QString size = q.value(1).toString();
        const int n = q.value(2).toInt();
        s->units += n;
        if (size == QLatin1String("M")) {
            s->mediumUnits = n;
            s->mediumAmount = c(3);
        } else if (size == QLatin1String("G")) {
            s->largeUnits = n;
            s->largeAmount = c(3);
        }
    }
    if (!run(events + QStringLiteral(
                          "SELECT dia, tipo, COUNT(*), COALESCE(SUM((dados->>'valor')::bigint), 0) FROM v GROUP BY 1, 2")))
        return false;
    // A day without events of a kind has no row for it and keeps the zeros it began with.
    while (q.next()) {
        DaySummary *s = dayOf();
        if (!s)
            continue;
        const QString kind = q.value(1).toString();
        const int n = q.value(2).toInt();
        if (kind == QLatin1String("cancelamento")) {
            s->cancellations = n;
            s->cancelledAmount = c(3);
        } else if (kind == QLatin1String("sangria")) {
            s->withdrawals = n;
            s->withdrawnAmount = c(3);
        } else if (kind == QLatin1String("suprimento")) {
            s->supplies = n;
            s->suppliedAmount = c(3);
        }
    }
    *out = days;
    return true;
}

namespace {
// Counts the threads still at work, also those whose result nobody waits for. Atomic because each
// thread lowers it itself.
std::atomic<int> g_readersRunning{0};
// Shared by all readers, so that two of them do not pick the same connection name.
std::atomic<quint64> g_readerNames{0};
}  // namespace

RangeReader::RangeReader(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeoutMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, &RangeReader::timedOut);
}

int RangeReader::running()
{
    return g_readersRunning.load();
}

// Returns at once; the result comes through finished(). A second call replaces the first, whose
// result is dropped by its outdated serial, though its thread runs on to its end.
void RangeReader::read(const QString &connection, const QString &application, const Scope &scope, const QDate &from,
                       const QDate &until)
{
    const quint64 serial = ++m_serial;
    // Held by the thread's function and by the handler below, so it outlives the reader if need
    // be. The thread writes it before it finishes and the handler reads it afterwards, so it needs
    // no lock.
    auto result = std::make_shared<RangeReading>();
    // A name of its own: a reading given up may still hold its connection.
    const QString name = QStringLiteral("quorbit-resumo-%1").arg(++g_readerNames);
    ++g_readersRunning;
    // Opening, reading and closing all happen in here, because Qt allows a database connection to
    // be used only in the thread that created it. The function does not touch the reader, which
    // may be gone before it ends.
    QThread *thread = QThread::create([=] {
        QString error;
        QList<DaySummary> days;
        // The hub:: is needed: inside this class a plain connect would be QObject::connect.
        const bool ok = hub::connect(name, connection, application, &error)
            && rangeSummary(QSqlDatabase::database(name, false), scope, from, until, &days, &error);
        // Done after a failed connect as well. The temporary handle passed to rangeSummary() no
        // longer exists at this point.
        hub::disconnect(name);
        result->ok = ok;
        result->days = std::move(days);
        result->error = error;
        --g_readersRunning;
    });
    // Naming this as the context runs the handler in the reader's thread, and not at all once the
    // reader is destroyed.
    QObject::connect(thread, &QThread::finished, this, [this, serial, result] {
        if (serial != m_serial)
            return;  // given up, or another reading took its place
        // Stopped before the signal: a receiver may call read() again, and stopping afterwards
        // would take away the new reading's time limit.
        m_timer.stop();
        Q_EMIT finished(*result);
    });
    // Kept apart from the reader, so the thread object is also deleted when the reader is gone.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_timer.start();
    thread->start();
}

// Drops the pending result without emitting finished(). The thread is not interrupted and counts
// in running() until it ends.
void RangeReader::forget()
{
    ++m_serial;
    m_timer.stop();
}

void RangeReader::timedOut()
{
    // Raised first, so a result that arrives late no longer matches and finished() is not emitted
    // twice for one reading.
    ++m_serial;
    RangeReading r;
    r.timedOut = true;
    // Rounded up to whole seconds: 1500 ms is reported as 2 s.
    r.error = QStringLiteral("o servidor central não respondeu em %1 s").arg((m_timer.interval() + 999) / 1000);
    qCWarning(lcHub) << "summary reading given up after" << m_timer.interval() << "ms," << running() << "reading(s) still running";
    Q_EMIT finished(r);
}

// Adds only the plain figures; the day, the hours, the payment methods, the products and the M and
// G figures stay at their defaults.
DaySummary totalOf(const QList<DaySummary> &days)
{
    DaySummary t;
    for (const DaySummary &s : days) {
        t.sales += s.sales;
        t.gross += s.gross;
        t.discounts += s.discounts;
        t.surcharges += s.surcharges;
        t.deliveryFees += s.deliveryFees;
        t.net += s.net;
        t.units += s.units;
        t.change += s.change;
        t.promotional += s.promotional;
        t.cancellations += s.cancellations;
        t.cancelledAmount += s.cancelledAmount;
        t.withdrawals += s.withdrawals;
        t.withdrawnAmount += s.withdrawnAmount;
        t.supplies += s.supplies;
        t.suppliedAmount += s.suppliedAmount;
    }
    // Taken from the totals and not from the daily averages, which would give a quiet day the
    // weight of a busy one: 10,00 in one sale and 60,00 in three count as 70,00 over 4 sales.
    if (t.sales > 0)
        t.averageTicket = averageTicket(t.net, t.sales);
    return t;
}

// The heading takes its dates from the first and last entries, so the list must be in date order.
// An empty list gives blank dates and a total of zeros.
QByteArray rangeCsv(const QList<DaySummary> &days, const QString &scope)
{
    QStringList l;
    const QString from = days.isEmpty() ? QString() : days.first().day.toString(QStringLiteral("dd/MM/yyyy"));
    const QString until = days.isEmpty() ? QString() : days.last().day.toString(QStringLiteral("dd/MM/yyyy"));
    l << QStringLiteral("Resumo de %1 a %2;%3").arg(from, until, scope);
    l << QString();
    l << QStringLiteral("Dia;Vendas;Bruto;Descontos;Acréscimos;Taxas de entrega;Líquido;Ticket médio;Batidos vendidos;"
                        "Troco dado;Desconto promocional;Cupons cancelados;Valor cancelado;Sangrias;Valor das sangrias;"
                        "Suprimentos;Valor dos suprimentos");
    // The 17 fields must stay in the order of the column titles above; the total line goes through
    // here too.
    auto line = [&](const QString &label, const DaySummary &s) {
        return QStringList{label, QString::number(s.sales), Csv(s.gross), Csv(s.discounts), Csv(s.surcharges),
                           Csv(s.deliveryFees), Csv(s.net), Csv(s.averageTicket), QString::number(s.units), Csv(s.change),
                           Csv(s.promotional), QString::number(s.cancellations), Csv(s.cancelledAmount),
                           QString::number(s.withdrawals), Csv(s.withdrawnAmount), QString::number(s.supplies),
                           Csv(s.suppliedAmount)}
            .join(QLatin1Char(';'));
    };
    for (const DaySummary &s : days)
        l << line(s.day.toString(QStringLiteral("dd/MM/yyyy")), s);
    l << line(QStringLiteral("Total"), totalOf(days));
    // The three bytes in front are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding and show the accents properly.
    return QByteArray("\xEF\xBB\xBF") + (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString rangeFileName(const QDate &from, const QDate &until, const QString &scope)
{
    // Only letters, digits and '-' from the scope's name: it becomes a file name.
    QString name = scope;
    // Each run of other characters becomes one "-": "Terminal 2 (loja Centro)" turns into
    // "Terminal-2-loja-Centro-", and the next line removes the dash left at the end.
    name.replace(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), QStringLiteral("-"));
    name = name.section(QLatin1Char('-'), 0, -1, QString::SectionSkipEmpty);
    const QString days = from == until ? from.toString(Qt::ISODate)
                                   : from.toString(Qt::ISODate) + QStringLiteral("-a-") + until.toString(Qt::ISODate);
    return QStringLiteral("Resumo-") + days + (name.isEmpty() ? QString() : QLatin1Char('-') + name) + QStringLiteral(".csv");
}

// Returns the path written, or an empty string on failure; the operator gets a notice either way,
// and a failure is also logged. The folder name is appended directly, so dataDir has to end with a
// slash.
QString exportCsv(Context &t, const QString &name, const QByteArray &csv)
{
    const QString folder = t.paths().dataDir + QStringLiteral("Relatorios/");
    const QString path = folder + name;
    QString error;
    if (!QDir().mkpath(folder))
        error = QStringLiteral("a pasta não pôde ser criada");
    else
        textfile::writeAtomic(path, csv, &error);
    // Success needs both no error text and a file that is really there.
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
