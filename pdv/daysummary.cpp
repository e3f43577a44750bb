// The day's summary: the figures of one day read from the journal, and
// their CSV for the spreadsheet.
#include "pdv/daysummary.h"
#include "pdv/journal_p.h"
#include "core/context.h"
#include "core/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace quorbit {

namespace {

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside: 5" cup becomes "5"" cup".
QString csvField(QString s)
{
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return s;
}

// A TOTAL() of cents, which SQLite gives as a floating-point number.
Money sqlTotal(const QVariant &v)
{
    // TOTAL gives 0.0 rather than NULL when there are no rows, so no null check is needed. A
    // double holds whole cents exactly up to 2^53, so within that range the cast drops nothing.
    return Money::fromCents(qint64(v.toDouble()));
}

}  // namespace

using namespace journalprivate;

Money averageTicket(Money net, int count)
{
    // Adding half the count rounds to the nearest cent: 1001 cents over 2 sales is (1001 + 1) / 2
    // = 501. A count of zero gives zero instead of a division by zero.
    return count > 0 ? Money::fromCents((net.cents() + count / 2) / count) : Money();
}

// Runs its queries one after another on a single QSqlQuery and stops when a query for the day
// fails. The result then has available false and holds only the figures read so far, so callers
// must test available before using them.
DaySummary Journal::summary(const QDate &day)
{
    DaySummary s;
    s.day = day;
    // All 24 hours exist from the start, so the hourly query can write by index and hours without
    // sales stay at zero.
    for (int h = 0; h < 24; ++h)
        s.hours.append(DaySummary::Hour{h, 0, Money()});
    if (!m_open && !open()) {
        s.available = false;
        return s;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // The journal began the day it was created, or on its first sale if that
    // is earlier (a clock set wrong at the creation).
    s.journalStart = m_firstDay;
    // MIN over an empty table still returns one row, holding NULL, hence the isNull test. If this
    // query fails, the start stays at m_firstDay and the summary goes on.
    if (q.exec(QStringLiteral("SELECT MIN(dia) FROM vendas")) && q.next() && !q.value(0).isNull()) {
        const QDate firstOne = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        if (firstOne.isValid() && (!s.journalStart.isValid() || firstOne < s.journalStart))
            s.journalStart = firstOne;
    }
    s.beforeJournal = s.journalStart.isValid() && day < s.journalStart;

    const QString d = isoDay(day);
    // Binds the day to the statement's placeholder, so each statement passed here must contain
    // exactly one. On failure it marks the summary unavailable and reports it, and the caller only
    // has to return.
    auto run = [&](const QString &sql) {
        q.prepare(sql);
        q.addBindValue(d);
        if (q.exec())
            return true;
        s.available = false;
        const QString dayText = day.toString(QStringLiteral("dd/MM/yyyy"));
        report(QStringLiteral("O resumo de %1 não pôde ser lido: %2.").arg(dayText, operatorReason(q.lastError(), m_path)),
               QStringLiteral("não foi possível ler o dia %1: %2").arg(dayText, driverText(q.lastError())));
        return false;
    };

    if (!run(QStringLiteral("SELECT COUNT(*), TOTAL(bruto), TOTAL(desconto), TOTAL(acrescimo), TOTAL(entrega),"
                                 " TOTAL(total), TOTAL(troco), TOTAL(promocional) FROM vendas WHERE dia = ?")))
        return s;
    if (q.next()) {
        s.sales = q.value(0).toInt();
        s.gross = sqlTotal(q.value(1));
        s.discounts = sqlTotal(q.value(2));
        s.surcharges = sqlTotal(q.value(3));
        s.deliveryFees = sqlTotal(q.value(4));
        s.net = sqlTotal(q.value(5));
        s.change = sqlTotal(q.value(6));
        s.promotional = sqlTotal(q.value(7));
    }
    if (s.sales > 0)
        s.averageTicket = averageTicket(s.net, s.sales);

    // The hour is the first two characters of hora, so "14:05" falls under 14.
    if (!run(QStringLiteral("SELECT CAST(substr(hora, 1, 2) AS INTEGER), COUNT(*), TOTAL(total) FROM vendas"
                                 " WHERE dia = ? GROUP BY 1")))
        return s;
    while (q.next()) {
        const int h = q.value(0).toInt();
        // Another value would index outside the list; such sales count in the day's totals only.
        if (h >= 0 && h < 24)
            s.hours[h] = DaySummary::Hour{h, q.value(1).toInt(), sqlTotal(q.value(2))};
    }

    // DISTINCT counts a sale once per method even if it has two payments of that kind. A sale
    // split over two methods counts under both, so these counts can add up to more than s.sales.
    if (!run(QStringLiteral("SELECT p.forma, TOTAL(p.liquido), COUNT(DISTINCT p.venda) FROM vendas v"
                                 " JOIN pagamentos p ON p.venda = v.id WHERE v.dia = ? GROUP BY p.forma"
                                 " ORDER BY 2 DESC, 1")))
        return s;
    while (q.next())
        s.methods.append(DaySummary::Method{q.value(0).toString(), sqlTotal(q.value(1)), q.value(2).toInt()});

    // Grouping is by code, and MAX(nome) picks one name if a code was sold under several. The ten
    // with the most units stay, ties going to the larger amount and then to the name.
    if (!run(QStringLiteral("SELECT i.codigo, MAX(i.nome), COUNT(*), TOTAL(i.valor) FROM vendas v"
                                 " JOIN itens i ON i.venda = v.id WHERE v.dia = ? GROUP BY i.codigo"
                                 " ORDER BY 3 DESC, 4 DESC, 2 LIMIT 10")))
        return s;
    while (q.next())
        s.top.append(DaySummary::Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                         sqlTotal(q.value(3))});

    if (!run(QStringLiteral("SELECT i.tamanho, COUNT(*), TOTAL(i.valor) FROM vendas v"
                                 " JOIN itens i ON i.venda = v.id WHERE v.dia = ? GROUP BY i.tamanho")))
        return s;
    while (q.next()) {
        const QString length = q.value(0).toString();
        const int n = q.value(1).toInt();
        const Money amount = sqlTotal(q.value(2));
        // Every size counts towards units, but only M and G have figures of their own, so units
        // can exceed their sum.
        s.units += n;
        if (length == QLatin1String("M")) {
            s.mediumUnits = n;
            s.mediumAmount = amount;
        } else if (length == QLatin1String("G")) {
            s.largeUnits = n;
            s.largeAmount = amount;
        }
    }

    if (!run(QStringLiteral("SELECT tipo, COUNT(*), TOTAL(valor) FROM eventos WHERE dia = ? GROUP BY tipo")))
        return s;
    // A kind outside the three below is ignored, and a kind without a row keeps its initial
    // figures.
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const int n = q.value(1).toInt();
        const Money amount = sqlTotal(q.value(2));
        if (kind == eventKindName(JournalEventKind::Cancelamento)) {
            s.cancellations = n;
            s.cancelledAmount = amount;
        } else if (kind == eventKindName(JournalEventKind::Sangria)) {
            s.withdrawals = n;
            s.withdrawnAmount = amount;
        } else if (kind == eventKindName(JournalEventKind::Suprimento)) {
            s.supplies = n;
            s.suppliedAmount = amount;
        }
    }
    return s;
}

QString summaryFileName(const QDate &day)
{
    return QStringLiteral("Resumo-") + isoDay(day) + QStringLiteral(".csv");
}

QByteArray summaryCsv(const DaySummary &s)
{
    QStringList l;
    l << QStringLiteral("Resumo do Dia;") + s.day.toString(QStringLiteral("dd/MM/yyyy"));
    if (s.beforeJournal)
        l << QStringLiteral("Observação;O diário de vendas começou em ")
                + s.journalStart.toString(QStringLiteral("dd/MM/yyyy"))
                + QStringLiteral("; vendas anteriores não estão nele.");
    l << QString();
    l << QStringLiteral("Indicador;Valor");
    // salesInCsv reads this row back from an exported file, so its label must stay "Vendas;" and
    // no earlier line may start that way.
    l << QStringLiteral("Vendas;") + QString::number(s.sales);
    l << QStringLiteral("Bruto;") + FormatPlain(s.gross);
    l << QStringLiteral("Descontos;") + FormatPlain(s.discounts);
    l << QStringLiteral("Acréscimos;") + FormatPlain(s.surcharges);
    l << QStringLiteral("Taxas de entrega;") + FormatPlain(s.deliveryFees);
    l << QStringLiteral("Líquido;") + FormatPlain(s.net);
    l << QStringLiteral("Ticket médio;") + FormatPlain(s.averageTicket);
    l << QStringLiteral("Batidos vendidos;") + QString::number(s.units);
    l << QStringLiteral("Troco dado;") + FormatPlain(s.change);
    l << QStringLiteral("Desconto promocional;") + FormatPlain(s.promotional);
    l << QStringLiteral("Cupons cancelados;") + QString::number(s.cancellations);
    l << QStringLiteral("Valor cancelado;") + FormatPlain(s.cancelledAmount);
    l << QStringLiteral("Sangrias;") + QString::number(s.withdrawals);
    l << QStringLiteral("Valor das sangrias;") + FormatPlain(s.withdrawnAmount);
    l << QStringLiteral("Suprimentos;") + QString::number(s.supplies);
    l << QStringLiteral("Valor dos suprimentos;") + FormatPlain(s.suppliedAmount);
    l << QString();
    l << QStringLiteral("Forma de pagamento;Vendas;Valor");
    for (const auto &f : s.methods)
        l << csvField(f.name) + QLatin1Char(';') + QString::number(f.sales) + QLatin1Char(';') + FormatPlain(f.amount);
    l << QString();
    l << QStringLiteral("Hora;Vendas;Valor");
    // Hours without sales are left out; the hour is padded to two digits, as in "09h".
    for (const auto &h : s.hours)
        if (h.sales > 0)
            l << QStringLiteral("%1h;").arg(h.hour, 2, 10, QLatin1Char('0')) + QString::number(h.sales)
                    + QLatin1Char(';') + FormatPlain(h.amount);
    l << QString();
    l << QStringLiteral("Produto;Código;Unidades;Valor");
    for (const auto &p : s.top)
        l << csvField(p.name) + QLatin1Char(';') + csvField(p.code) + QLatin1Char(';') + QString::number(p.units)
                + QLatin1Char(';') + FormatPlain(p.amount);
    l << QString();
    l << QStringLiteral("Tamanho;Unidades;Valor");
    l << QStringLiteral("Médio;") + QString::number(s.mediumUnits) + QLatin1Char(';') + FormatPlain(s.mediumAmount);
    l << QStringLiteral("Grande;") + QString::number(s.largeUnits) + QLatin1Char(';') + FormatPlain(s.largeAmount);
    // The three leading bytes are the UTF-8 byte-order mark, by which spreadsheet programs
    // recognise the encoding and show accents correctly.
    return QByteArray("\xEF\xBB\xBF") + (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

namespace {

// The sales of a CSV this terminal exported ("Vendas;6"), or -1.
int salesInCsv(const QString &path)
{
    QByteArray bytes;
    // -1 stands for no count, whether the file is missing, unreadable or has no such number. Being
    // below any sales count, it never blocks an export.
    if (!QFileInfo::exists(path) || !textfile::readBytes(path, &bytes))
        return -1;
    // The first match wins, so a payment method named Vendas further down is not mistaken for the
    // count.
    for (const QString &line : textfile::splitLines(textfile::decode(bytes)))
        if (line.startsWith(QLatin1String("Vendas;"))) {
            bool ok = false;
            const int n = line.mid(7).toInt(&ok);
            return ok ? n : -1;
        }
    return -1;
}

}  // namespace

// Returns the path written, or an empty string when the export is refused or fails; in those cases
// the message goes to both the log and the operator.
QString exportDaySummary(Context &t, const DaySummary &s)
{
    // dataDir must end in a separator, since the folder name is appended directly.
    const QString folder = t.paths().dataDir + QStringLiteral("Relatorios/");
    const QString path = folder + summaryFileName(s.day);
    const QString day = s.day.toString(QStringLiteral("dd/MM/yyyy"));
    // Figures that could not be read are never exported, and a file exported
    // before with more sales (the journal never loses one) is kept.
    QString refusal;
    // The counts are compared only if the journal could be read. With 12 sales exported before, 10
    // now keeps the old file, while 12 or more now replaces it.
    if (!s.available) {
        refusal = QStringLiteral("O resumo de %1 não foi exportado: o diário de vendas não pôde ser lido.").arg(day);
    } else if (const int before = salesInCsv(path); before > s.sales) {
        refusal = QStringLiteral("O resumo de %1 não foi exportado: o diário de vendas tem %2 venda(s) deste dia e o "
                                "resumo exportado antes tem %3. O arquivo anterior foi mantido.")
                     .arg(day)
                     .arg(s.sales)
                     .arg(before);
    }
    if (!refusal.isEmpty()) {
        t.log().log(refusal + QStringLiteral(" (") + QDir::toNativeSeparators(path) + QLatin1Char(')'));
        t.op().notice(refusal);
        return QString();
    }
    QString error;
    if (!QDir().mkpath(folder))
        error = QStringLiteral("a pasta não pôde ser criada");
    else
        textfile::writeAtomic(path, summaryCsv(s), &error);
    // Failure is judged by the error text, and the existence check also catches a write that left
    // neither a text nor a file.
    if (!error.isEmpty() || !QFileInfo::exists(path)) {
        const QString m = QStringLiteral("Não foi possível exportar o resumo para %1: %2")
                              .arg(QDir::toNativeSeparators(path), error);
        t.log().log(m);
        t.op().notice(m);
        return QString();
    }
    t.op().notice(QStringLiteral("Resumo do dia exportado para:\r\n") + QDir::toNativeSeparators(path));
    return path;
}

}  // namespace quorbit
