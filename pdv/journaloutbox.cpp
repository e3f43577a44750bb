// The journal's side of the outbox: every recording puts its event in it,
// in the recording's own transaction, numbered per terminal; a journal of
// an older schema gets its earlier sales and events put in it once.
#include "pdv/journal_p.h"
#include "pdv/outbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QUuid>

namespace quorbit {

namespace journalprivate {

// What the central server receives of each event (the outbox's dados): the
// event as the journal keeps it, amounts in whole cents. The customer goes
// as the first name the preparation card shows, nothing more: the server is
// read by every counter of every shop.
QJsonObject payloadOf(const JournalSale &v)
{
    // Both arrays keep the order of the lists in v, which is why the backfill reads its rows by
    // ordem. A sale without payments or lines sends empty arrays, not missing keys.
    QJsonArray payments, items;
    for (const JournalPayment &p : v.pagamentos)
        payments.append(QJsonObject{{QStringLiteral("forma"), notNull(p.forma)}, {QStringLiteral("id"), p.id},
                                      {QStringLiteral("tipo"), p.tipo}, {QStringLiteral("valor"), p.valor.cents()},
                                      {QStringLiteral("liquido"), p.liquido.cents()}});
    for (const JournalLine &l : v.linhas)
        items.append(QJsonObject{{QStringLiteral("codigo"), notNull(l.codigo)}, {QStringLiteral("classe"), l.classe},
                                 {QStringLiteral("nome"), notNull(l.nome)}, {QStringLiteral("tamanho"), notNull(l.tamanho)},
                                 {QStringLiteral("valor"), l.valor.cents()}, {QStringLiteral("desconto"), l.desconto.cents()},
                                 {QStringLiteral("frutas"), QJsonArray::fromStringList(l.frutas)},
                                 {QStringLiteral("extras"), QJsonArray::fromStringList(l.extras)}});
    // A fee alone is enough to make delivery true: entrega 5,00 with the flag false gives true,
    // and so does entrega 0 with the flag set. The customer's code and CPF are left out.
    return QJsonObject{{QStringLiteral("dia"), isoDay(v.quando.date())},
                       {QStringLiteral("hora"), clockText(v.quando.time())},
                       {QStringLiteral("numero"), v.numero},
                       {QStringLiteral("bruto"), v.bruto.cents()},
                       {QStringLiteral("total"), v.total.cents()},
                       {QStringLiteral("pago"), v.pago.cents()},
                       {QStringLiteral("troco"), v.troco.cents()},
                       {QStringLiteral("desconto"), v.desconto.cents()},
                       {QStringLiteral("acrescimo"), v.acrescimo.cents()},
                       {QStringLiteral("entrega"), v.entrega.cents()},
                       {QStringLiteral("delivery"), v.delivery || v.entrega > Money()},
                       {QStringLiteral("promocional"), v.promocional.cents()},
                       {QStringLiteral("clienteNome"), notNull(customerFirstName(v.clienteNome))},
                       {QStringLiteral("pagamentos"), payments},
                       {QStringLiteral("itens"), items}};
}

QJsonObject payloadOf(const QDate &day, const QString &clockTime, int command, const QString &receipt, const QVariant &amount,
                      const QString &reason)
{
    // A NULL amount goes as JSON null, which keeps "not known" apart from a real zero; a stored
    // 1250 goes as the number 1250. That is why the amount arrives as a QVariant and not as a
    // plain integer.
    return QJsonObject{{QStringLiteral("dia"), isoDay(day)},
                       {QStringLiteral("hora"), clockTime},
                       {QStringLiteral("comando"), command},
                       {QStringLiteral("cupom"), notNull(receipt)},
                       {QStringLiteral("valor"), amount.isNull() ? QJsonValue() : QJsonValue(amount.toLongLong())},
                       {QStringLiteral("razao"), notNull(reason)}};
}

}  // namespace journalprivate

using namespace journalprivate;

// Every event the journal records comes through here, inside the transaction
// that records it: the next number of the terminal's sequence (the largest
// plus one, so a rolled-back event leaves no gap) and an id of its own.
bool Journal::enqueue(QSqlQuery &q, const QString &kind, const QDateTime &when, const QJsonObject &data, QString *uid)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // MAX over an empty table is NULL, which COALESCE turns into 0: the first event gets 1, and
    // after 41 comes 42. The aggregate yields one row even then, so the insert still happens.
    // Reading the largest number and writing the next in one statement keeps another writer from
    // taking the same number in between.
    q.prepare(QStringLiteral("INSERT INTO saida(seq, uid, tipo, quando, dados)"
                             " SELECT COALESCE(MAX(seq), 0) + 1, ?, ?, ?, ? FROM saida"));
    q.addBindValue(id);
    q.addBindValue(kind);
    // Whole seconds and no time zone. JournalOutbox::oldestWaiting parses this same pattern, so
    // the two must change together.
    q.addBindValue(when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    q.addBindValue(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    if (!q.exec())
        return false;
    if (uid)
        *uid = id;
    return true;
}

void Journal::recorded()
{
    // The hook is optional, and calling an empty std::function would throw.
    if (m_recorded)
        m_recorded();
}

// Lists the older rows first, then rebuilds the payload of each from the tables and passes it to
// enqueue. It begins no transaction and stops at the first failure with the earlier rows already
// queued, so the caller's transaction has to undo them. It does not look at whether a row already
// has a uid: a second run would queue everything again under new ids.
bool Journal::backfillOutbox(QSqlQuery &q)
{
    // The id is the row's id in its own table. A sale and an event can have the same one, so
    // isSale is needed to know which table to read.
    struct Earlier { QString day, clockTime; bool isSale; qint64 id; };
    QList<Earlier> older;
    // Merging both tables by day and time makes the numbers follow the order in which things
    // happened. Within the same second the sale (1) goes before the event (0): a sale and a
    // cancellation both at 10:15:00 could get 7 and 8, in that order.
    if (!q.exec(QStringLiteral("SELECT dia, hora, 1, id FROM vendas UNION ALL SELECT dia, hora, 0, id FROM eventos"
                               " ORDER BY 1, 2, 3 DESC, 4")))
        return false;
    while (q.next())
        older.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() == 1, q.value(3).toLongLong()});
    // The loop below prepares its statements on this same q, so the list had to be complete before
    // this point.
    q.finish();
    for (const Earlier &a : older) {
        const QDateTime when(QDate::fromString(a.day, Qt::ISODate), QTime::fromString(a.clockTime, QStringLiteral("HH:mm:ss")));
        QString uid;
        if (a.isSale) {
            q.prepare(QStringLiteral("SELECT numero, bruto, total, pago, troco, desconto, acrescimo, entrega, promocional,"
                                     " cliente_codigo, cliente_cpf, cliente_nome, delivery FROM vendas WHERE id = ?"));
            q.addBindValue(a.id);
            if (!q.exec() || !q.next())
                return false;
            JournalSale v;
            v.quando = when;
            v.numero = q.value(0).toInt();
            v.bruto = Money::fromCents(q.value(1).toLongLong());
            v.total = Money::fromCents(q.value(2).toLongLong());
            v.pago = Money::fromCents(q.value(3).toLongLong());
            v.troco = Money::fromCents(q.value(4).toLongLong());
            v.desconto = Money::fromCents(q.value(5).toLongLong());
            v.acrescimo = Money::fromCents(q.value(6).toLongLong());
            v.entrega = Money::fromCents(q.value(7).toLongLong());
            v.promocional = Money::fromCents(q.value(8).toLongLong());
            // NULL means no registered customer, which JournalSale writes as -1; toInt() alone
            // would turn it into code 0.
            v.clienteCodigo = q.value(9).isNull() ? -1 : q.value(9).toInt();
            v.clienteCpf = q.value(10).toString();
            v.clienteNome = q.value(11).toString();
            v.delivery = q.value(12).toInt() != 0;
            q.prepare(QStringLiteral("SELECT forma, forma_id, tipo, valor, liquido FROM pagamentos WHERE venda = ? ORDER BY ordem"));
            q.addBindValue(a.id);
            if (!q.exec())
                return false;
            while (q.next())
                v.pagamentos.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                                     Money::fromCents(q.value(3).toLongLong()), Money::fromCents(q.value(4).toLongLong())});
            q.prepare(QStringLiteral("SELECT codigo, classe, nome, tamanho, valor, desconto, frutas, extras FROM itens"
                                     " WHERE venda = ? ORDER BY ordem"));
            q.addBindValue(a.id);
            if (!q.exec())
                return false;
            while (q.next()) {
                JournalLine l;
                l.codigo = q.value(0).toString();
                l.classe = q.value(1).toInt();
                l.nome = q.value(2).toString();
                l.tamanho = q.value(3).toString();
                l.valor = Money::fromCents(q.value(4).toLongLong());
                l.desconto = Money::fromCents(q.value(5).toLongLong());
                const QString fruits = q.value(6).toString(), extras = q.value(7).toString();
                // The column joins the entries with a bar: "FRUTA001 Morango|FRUTA002 Uva" gives
                // two. Splitting an empty text would give a list with one empty entry, and the
                // payload would show a fruit that is not there.
                l.frutas = fruits.isEmpty() ? QStringList() : fruits.split(QLatin1Char('|'));
                l.extras = extras.isEmpty() ? QStringList() : extras.split(QLatin1Char('|'));
                v.linhas.append(l);
            }
            // enqueue prepares its insert on q and so drops the current result; everything needed
            // from it is already in v.
            if (!enqueue(q, QStringLiteral("venda"), when, payloadOf(v), &uid))
                return false;
            // Both branches leave an UPDATE prepared with the same two places, uid and then id,
            // which the lines after the branch bind and run.
            q.prepare(QStringLiteral("UPDATE vendas SET uid = ? WHERE id = ?"));
        } else {
            q.prepare(QStringLiteral("SELECT tipo, comando, cupom, valor, razao FROM eventos WHERE id = ?"));
            q.addBindValue(a.id);
            if (!q.exec() || !q.next())
                return false;
            const QString kind = q.value(0).toString();
            const QJsonObject data = payloadOf(when.date(), a.clockTime, q.value(1).toInt(), q.value(2).toString(),
                                                q.value(3), q.value(4).toString());
            if (!enqueue(q, kind, when, data, &uid))
                return false;
            q.prepare(QStringLiteral("UPDATE eventos SET uid = ? WHERE id = ?"));
        }
        q.addBindValue(uid);
        q.addBindValue(a.id);
        if (!q.exec())
            return false;
    }
    return true;
}

}  // namespace quorbit
