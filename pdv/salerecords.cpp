/*
 * Keeps one small file per sale sent to the PDV so that its outcome can be settled once, even
 * across a restart. write() saves the record before adding it to m_records; record() then puts a
 * made sale into the history, and retract() takes it out again. settleAtStartup() reloads the
 * files an earlier run left and sends each through the same steps according to its answer. The
 * saved historyPosition ties a record to its place in the history and prevents a second recording.
 * Made sales that could not reach the history file stay marked unwritten, and writeWaiting()
 * writes them later in position order.
 */
#include "pdv/salerecords.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/settlement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace quorbit {

namespace {

const QString kPrefixo = QStringLiteral("VendaPendente");
// A record that cannot be read is renamed to this prefix, never deleted.
const QString kPrefixoDanificado = QStringLiteral("VendaDanificada-");
const QString kSep = QStringLiteral(";");
const QString kCRLF = QStringLiteral("\r\n");

// Makes a text fit in one field of a record line, where ";" and line breaks are separators.
// desescapar() undoes it.
QString escapar(QString s)
{
    // The percent sign goes first. "a;b%" becomes "a;b%25" and then "a%3Bb%25"; done last, it
    // would also change the "%" of the "%3B" just written, and the text would not read back the
    // same.
    s.replace(QLatin1Char('%'), QStringLiteral("%25"));
    s.replace(QLatin1Char(';'), QStringLiteral("%3B"));
    s.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    s.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return s;
}

// Reverses escapar() in the opposite order, with "%25" last. A typed "%0A" is stored as "%250A",
// which holds no "%0A" to match, so only the final step turns it back into "%0A"; decoding "%25"
// first would make it a line break.
QString desescapar(QString s)
{
    s.replace(QStringLiteral("%0A"), QStringLiteral("\n"));
    s.replace(QStringLiteral("%0D"), QStringLiteral("\r"));
    s.replace(QStringLiteral("%3B"), QStringLiteral(";"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

// Writes true as -1. The reader tests for anything other than 0, so a 1 would also read as true.
QString bool01(bool b)
{
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

// Accepts a comma or a point as the decimal mark. On failure *out keeps its old value. Thousands
// separators are not accepted: "1.234,50" becomes "1.234.50" and is refused.
bool lerNumero(const QString &text, double *out)
{
    // The general format, exponent form included.
    QString c = text;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(c, &ok);
    if (ok)
        *out = v;
    return ok;
}

// What two snapshots are compared on: everything but the order number and the time.
QString content(const SaleSnapshot &v)
{
    // Works on a copy, so zeroing the order number leaves the snapshot itself unchanged.
    HistorySale h = v.venda;
    h.numero = 0;
    QString s = History::TextoVenda(h, v.pedidos);
    // Payments are taken in list order: the same two payments in another order give a different
    // text, and so a different sale.
    for (const TPagamento &p : v.pagamentos)
        s += QString::number(p.tipo) + kSep + FormatAmount(p.valor) + kSep;
    // The texts go in without escapar() because this string is only compared, never split back
    // into fields.
    s += QString::number(v.iCodCliente) + kSep + bool01(v.bCliSomenteCPF) + kSep + v.sCliCPF + kSep + v.sCliNome
        + kSep + bool01(v.bENome) + kSep + bool01(v.EDelivery) + kSep + FormatAmount(v.venda.pago) + kSep
        + FormatAmount(v.entrega);
    return s;
}

}  // namespace

// Only keeps the references, so the three objects must outlive this one. No record is loaded here;
// settleAtStartup() does that.
SaleRecords::SaleRecords(Context &term, Exchange &exchange, History &history)
    : m_context(term), m_exchange(exchange), m_history(history)
{
}

// The id is the whole identity of the file: save() and remove() reach it by this name, and
// settleAtStartup() refuses a file whose name and content disagree.
QString SaleRecords::fileName(int id) const
{
    return m_context.paths().data(kPrefixo + QString::number(id) + QStringLiteral(".txt"));
}

// Every field is followed by a separator, so splitting a line yields one empty piece more than it
// has fields; fromBytes() relies on that count to recognise optional fields. givenUp,
// withoutOutcome, resentAs and unwritten are not stored, and a reloaded record gets them anew.
QByteArray SaleRecords::toBytes(const SaleRecord &r)
{
    const SaleSnapshot &v = r.sale;
    QString s;
    s += QStringLiteral("VENDA") + kSep + QString::number(r.id) + kSep + escapar(r.texto) + kSep
        + v.quando.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + kSep + QString::number(r.historySize) + kSep
        + QString::number(r.historyPosition) + kSep + bool01(r.made) + kSep + kCRLF;
    s += QStringLiteral("TOTAIS") + kSep + QString::number(v.venda.numero) + kSep + FormatAmount(v.venda.total)
        + kSep + FormatAmount(v.venda.pago) + kSep + FormatAmount(v.venda.desconto) + kSep
        + FormatAmount(v.venda.acrescimo) + kSep + FormatAmount(v.promocional) + kSep + kCRLF;
    s += QStringLiteral("CLIENTE") + kSep + QString::number(v.iCodCliente) + kSep + bool01(v.bCliSomenteCPF) + kSep
        + escapar(v.sCliCPF) + kSep + escapar(v.sCliNome) + kSep + bool01(v.bENome) + kSep + kCRLF;
    s += QStringLiteral("CONFIG") + kSep + bool01(v.EDelivery) + kSep + bool01(v.ImprimirCupom) + kSep
        + FormatAmount(v.entrega) + kSep + kCRLF;
    for (const TPagamento &p : v.pagamentos)
        s += QStringLiteral("PAGAMENTO") + kSep + QString::number(p.tipo) + kSep + FormatAmount(p.valor) + kSep
            + kCRLF;
    // Must be the last tag. What follows is the history's own text, which the tag loop in
    // fromBytes() could not read.
    s += QStringLiteral("HISTORICO") + kSep + kCRLF;
    s += History::TextoVenda(v.venda, v.pedidos);
    return textfile::encodeCp1252(s);
}

// Fills a local record and copies it to *out only at the very end, so a failed read leaves the
// caller's record unchanged. error may be null.
bool SaleRecords::fromBytes(const QByteArray &bytes, SaleRecord *out, QString *error)
{
    const QString text = textfile::decode(bytes);
    const QStringList lines = text.split(kCRLF);
    SaleRecord r;
    bool sale = false, totals = false, historyFile = false, delivery = false;
    int i = 0;
    // Reads i by reference when it is called, so the message names the line being read at that
    // moment, counted from 1.
    auto failure = [&](const QString &m) {
        if (error)
            *error = QStringLiteral("linha %1: %2").arg(i + 1).arg(m);
        return false;
    };
    // The increment still runs after the HISTORICO line has set historyFile, so the loop ends with
    // i on the first line of the sale's text.
    for (; i < lines.size() && !historyFile; ++i) {
        const QStringList f = lines[i].split(kSep);
        const QString tag = f.value(0);
        bool ok = true;
        // Failures accumulate in ok, which is checked once after the whole line has been handled.
        // After a first failure the later fields are no longer parsed and come back as 0. A
        // missing field reads as an empty text.
        auto integer = [&](int k) {
            int n = 0;
            ok = ok && ParseInteger(f.value(k), &n);
            return n;
        };
        auto saleNumber = [&](int k) {
            double d = 0;
            ok = ok && lerNumero(f.value(k), &d);
            return Money::fromReais(d);
        };
        if (tag == QLatin1String("VENDA") && f.size() >= 6) {
            r.id = integer(1);
            r.texto = desescapar(f[2]);
            r.sale.quando = QDateTime::fromString(f[3], QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            r.historySize = integer(4);
            r.historyPosition = integer(5);
            // A line with the made field splits into 8 pieces, the last one empty; one that ends
            // after the position gives 7. Without the field, made keeps its default of false.
            if (f.size() >= 8 && !f[6].isEmpty())
                r.made = integer(6) != 0;
            sale = true;
        } else if (tag == QLatin1String("TOTAIS") && f.size() >= 6) {
            r.sale.venda.numero = integer(1);
            r.sale.venda.total = saleNumber(2);
            r.sale.venda.pago = saleNumber(3);
            r.sale.venda.desconto = saleNumber(4);
            r.sale.venda.acrescimo = saleNumber(5);
            // The same count as for VENDA: 8 pieces when the promotional amount is present, 7 when
            // the line stops at the surcharge.
            if (f.size() >= 8 && !f[6].isEmpty())
                r.sale.promocional = saleNumber(6);
            totals = true;
        } else if (tag == QLatin1String("CLIENTE") && f.size() >= 6) {
            r.sale.iCodCliente = integer(1);
            r.sale.bCliSomenteCPF = integer(2) != 0;
            r.sale.sCliCPF = desescapar(f[3]);
            r.sale.sCliNome = desescapar(f[4]);
            r.sale.bENome = integer(5) != 0;
        } else if (tag == QLatin1String("CONFIG") && f.size() >= 3) {
            r.sale.EDelivery = integer(1) != 0;
            r.sale.ImprimirCupom = integer(2) != 0;
            // With the fee the line splits into 5 pieces, without it into 4. The flag separates a
            // fee stored as zero, which is kept, from one that is absent and is worked out further
            // down.
            if (f.size() >= 5 && !f[3].isEmpty()) {
                r.sale.entrega = saleNumber(3);
                delivery = true;
            }
        } else if (tag == QLatin1String("PAGAMENTO") && f.size() >= 3) {
            TPagamento p;
            p.tipo = integer(1);
            p.valor = saleNumber(2);
            r.sale.pagamentos.append(p);
        } else if (tag == QLatin1String("HISTORICO")) {
            historyFile = true;
        } else {
            // Also reached by a known tag with too few fields and by a blank line, so an empty
            // file, or one cut off before HISTORICO, fails here. Only the first 40 characters are
            // quoted.
            return failure(QStringLiteral("linha inesperada \"%1\"").arg(lines[i].left(40)));
        }
        if (!ok)
            return failure(QStringLiteral("número inválido"));
    }
    // CLIENTE, CONFIG and PAGAMENTO may be absent and leave their defaults; the other three tags
    // are required.
    if (!sale || !totals || !historyFile)
        return failure(QStringLiteral("registro incompleto"));
    const int start = i;
    // readHistory() takes bytes, so the remaining lines are joined and encoded again.
    const HistoryRead h = History::readHistory(textfile::encodeCp1252(lines.mid(i).join(kCRLF)));
    if (h.linhaErro >= 0) {
        i = start + h.linhaErro;
        return failure(QStringLiteral("linha da venda inválida"));
    }
    if (h.vendas.size() != 1)
        return failure(QStringLiteral("o registro deve conter uma venda"));
    // Only the order lines come from the history text. Number, totals, customer and payments stay
    // as read from the tagged lines.
    r.sale.pedidos = h.pedidos[0];
    if (!delivery && r.sale.EDelivery) {
        // Written before the fee was kept: what the total holds beyond the lines.
        Money gross;
        for (const PedidoPtr &p : r.sale.pedidos)
            gross += p->Ftotal;
        // With lines adding up to 50.00, a discount of 5.00, no surcharge and a total of 52.00,
        // the fee is 52.00 - 45.00 = 7.00. A negative difference is stored as zero.
        const Money fee = r.sale.venda.total - (gross - r.sale.venda.desconto + r.sale.venda.acrescimo);
        r.sale.entrega = fee > Money() ? fee : Money();
    }
    *out = r;
    return true;
}

bool SaleRecords::save(const SaleRecord &r, QString *error)
{
    return textfile::writeAtomic(fileName(r.id), toBytes(r), error);
}

// Returns a reference into m_records: a later write() or remove() may move the elements, so it
// must not be kept across them.
SaleRecord &SaleRecords::write(int id, const QString &textLine)
{
    SaleRecord r;
    r.id = id;
    r.texto = textLine;
    // Marks where the history ended at sending time. record() looks for clashing order numbers
    // only from this position on.
    r.historySize = m_history.count();
    r.sale = SaleSnapshot::fromSale(m_context);
    QString error;
    // The file comes before the list. When saving fails the exception leaves m_records untouched,
    // and no sale is tracked without its record on disk.
    if (!save(r, &error))
        throw QuorbitError(QStringLiteral("Não foi possível gravar o registro da venda %1: %2")
                               .arg(QDir::toNativeSeparators(fileName(id)), error));
    // The operator sent again a sale whose wait was given up.
    for (SaleRecord &o : m_records) {
        // The new record is not in the list yet, so it cannot match itself. A given-up record is
        // linked to a single resend, since resentAs is then no longer 0.
        if (o.givenUp && o.resentAs == 0 && sameSale(o.sale, r.sale)) {
            o.resentAs = id;
            // Stored in both directions, so madeTwiceWith() finds the partner whichever of the two
            // is made last.
            m_sameSale.insert(o.id, id);
            m_sameSale.insert(id, o.id);
            m_context.log().log(QStringLiteral("Venda do comando %1 enviada de novo como comando %2 antes da resposta do PDV")
                          .arg(o.id)
                          .arg(id));
        }
    }
    m_records.append(r);
    return m_records.last();
}

const SaleRecord *SaleRecords::find(int id) const
{
    for (const SaleRecord &r : m_records)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The pointer leads into m_records and is valid only until the list next grows or shrinks.
SaleRecord *SaleRecords::find(int id)
{
    for (SaleRecord &r : m_records)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The file is deleted even when no record with this id is in memory. References and pointers to
// records must not be used after this call.
void SaleRecords::remove(int id)
{
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].id == id) {
            m_records.removeAt(i);
            break;
        }
    }
    QFile::remove(fileName(id));
}

bool SaleRecords::sameSale(const SaleSnapshot &a, const SaleSnapshot &b)
{
    return content(a) == content(b);
}

// The position alone proves nothing, because record() saves it before the history is written. If
// the terminal stops in between, position 12 may be on disk while the history still ends at 11;
// contains() then fails and the sale is recorded after all.
bool SaleRecords::isRecorded(const SaleRecord &r) const
{
    return r.historyPosition >= 0 && m_history.contains(r.historyPosition, r.sale);
}

// On false neither this record nor the others have changed. On true this record's own file is not
// rewritten; settleAtStartup() removes it afterwards.
bool SaleRecords::retract(SaleRecord &r)
{
    const int position = r.historyPosition;
    if (!m_history.removeMadeSale(position, r.sale))
        return false;
    r.historyPosition = -1;
    for (SaleRecord &o : m_records) {
        // Taking out one sale moves the later ones down by one: after removing position 7, a
        // record at 9 must point to 8. Each is saved, or isRecorded() would look in the wrong
        // place after a restart.
        if (o.historyPosition > position) {
            --o.historyPosition;
            QString error;
            if (!save(o, &error))
                m_context.log().log(QStringLiteral("Não foi possível atualizar o registro da venda %1: %2")
                              .arg(QDir::toNativeSeparators(fileName(o.id)), error));
        }
    }
    return true;
}

// Numbers the sale, saves its position, then writes it to the history. If it throws while writing,
// r.unwritten is still true, and that is how callers know the record has to be kept.
int SaleRecords::record(SaleRecord &r)
{
    if (isRecorded(r))
        return r.sale.venda.numero;
    History &h = m_history;
    // A number no sale recorded since it was sent has: moved past each
    // until none is left, whatever order they stand in.
    int saleNumber = r.sale.venda.numero;
    // One pass is not enough because the numbers may stand in any order. Sent as 41 with 42, 41,
    // 43 recorded since, the first pass moves to 42 at the second sale, the next pass goes to 43
    // and then 44, and a last pass finds no clash: 44.
    for (bool freeName = false; !freeName;) {
        freeName = true;
        for (int p = qMax(0, r.historySize); p < h.count(); ++p) {
            if (h.vendas()[p].numero == saleNumber) {
                ++saleNumber;
                freeName = false;
            }
        }
    }
    r.sale.venda.numero = saleNumber;
    // Marked first: should the terminal stop between the two writes, the
    // next start finds the sale in the history at this position and does not
    // record it again.
    r.historyPosition = h.count();
    // Made by the PDV whatever becomes of the history file: should it not be
    // written, the record keeps the sale until it is.
    r.made = true;
    QString error;
    // A failed save is only logged; the sale has been made, so recording goes on.
    if (!save(r, &error))
        m_context.log().log(QStringLiteral("Não foi possível atualizar o registro da venda %1: %2")
                      .arg(QDir::toNativeSeparators(fileName(r.id)), error));
    m_madeNumbers.insert(r.id, saleNumber);
    // Set before any attempt at the history file and cleared only after recordMadeSale() returns,
    // so an exception in between leaves the sale queued for writeWaiting().
    r.unwritten = true;
    // The file keeps the order the sales were made in: one made earlier and
    // still not written goes first, and while it cannot, this one waits too.
    writeWaiting(r.id);
    for (const SaleRecord &o : std::as_const(m_records)) {
        if (o.id != r.id && o.unwritten) {
            // An earlier sale is still blocked. This one is handed to the history without the file
            // and keeps unwritten set, so a later writeWaiting() writes it in its turn.
            h.recordMadeSaleUnwritten(r.sale);
            throw QuorbitError(QStringLiteral("O pedido Nº %1 aguarda a gravação do pedido Nº %2 no arquivo de pedidos.")
                                   .arg(saleNumber)
                                   .arg(o.sale.venda.numero));
        }
    }
    h.recordMadeSale(r.sale);
    r.unwritten = false;
    return saleNumber;
}

// Both sendings must have passed through record() in this run; the two maps are not saved. An id
// with no partner gives 0.
int SaleRecords::madeTwiceWith(int id) const
{
    const int other = m_sameSale.value(id);
    if (!other || !m_madeNumbers.contains(id) || !m_madeNumbers.contains(other))
        return 0;
    return m_madeNumbers.value(other);
}

// Collects pointers into m_records, so the list must not change while it runs. That is why
// finished ids go to m_written instead of being removed here, which also keeps the reference
// record() is working with valid.
bool SaleRecords::writeWaiting(int except)
{
    // In the order they were made.
    QList<SaleRecord *> list;
    for (SaleRecord &o : m_records)
        if (o.id != except && o.unwritten)
            list.append(&o);
    // The position is given when a sale is recorded, so ascending position is the order in which
    // the sales were made.
    std::stable_sort(list.begin(), list.end(),
                     [](const SaleRecord *a, const SaleRecord *b) { return a->historyPosition < b->historyPosition; });
    for (SaleRecord *o : std::as_const(list)) {
        try {
            m_history.writeMadeSale(o->sale);
        } catch (const QuorbitError &e) {
            m_context.log().log(e.message());
            return false;  // the file still cannot be written: the others wait too
        }
        m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) gravada no arquivo de pedidos.")
                                .arg(o->sale.venda.numero)
                                .arg(o->id));
        o->unwritten = false;
        m_written.append(o->id);
    }
    return true;
}

// Removes records from m_records, so no reference to one may be used afterwards. The ids may come
// from this call or from an earlier writeWaiting() made by record().
void SaleRecords::retryHistory(int except)
{
    writeWaiting(except);
    // Settled long ago, kept only for the file: they go now.
    const QList<int> written = std::exchange(m_written, {});
    for (int id : written)
        remove(id);
}

void SaleRecords::settleAtStartup()
{
    // Files already set aside begin with the other prefix and do not match, so they are not read
    // again.
    QStringList names = QDir(m_context.paths().dataDir).entryList({kPrefixo + QStringLiteral("*.txt")}, QDir::Files);
    QList<SaleRecord> readCount;
    for (const QString &name : names) {
        const QString path = m_context.paths().data(name);
        QByteArray bytes;
        QString error;
        SaleRecord r;
        if (!textfile::readBytes(path, &bytes, &error) || !fromBytes(bytes, &r, &error)) {
            setAside(name, QStringLiteral("ilegível (%1)").arg(error));
            continue;
        }
        // A copy under another name holding id 7 would otherwise be settled as a second sale,
        // while save() and remove() would act on the file really named for 7.
        if (name != kPrefixo + QString::number(r.id) + QStringLiteral(".txt")) {
            setAside(name, QStringLiteral("traz o comando %1").arg(r.id));
            continue;
        }
        if (!find(r.id))
            readCount.append(r);
    }
    // In the order they were sent.
    std::sort(readCount.begin(), readCount.end(), [](const SaleRecord &a, const SaleRecord &b) {
        // historySize decides between sales sent at the same moment: the one sent with fewer sales
        // in the history goes first.
        return a.sale.quando != b.sale.quando ? a.sale.quando < b.sale.quando : a.historySize < b.historySize;
    });

    QList<int> waiting;  // order numbers still waiting for the PDV: one notice for all
    for (SaleRecord r : readCount) {
        r.givenUp = true;  // nobody waits for it on screen any more
        m_records.append(r);
        // The reference stays good during this pass because the loop runs over readCount and
        // m_records is not shortened until the end of the pass.
        SaleRecord &rec = m_records.last();
        const QString answer = m_exchange.answerFile(rec.id);
        const RespostaPDV a = QFile::exists(answer) ? Exchange::readAnswer(answer) : RespostaPDV{};
        const Settlement settled = settle(Command::Sale, AnswerPhase::AtStartup, a);
        // A missing answer file gives an empty answer, and an outcome of Unread counts as no
        // answer at all, so the record goes on waiting.
        const bool answeredOne = settled.outcome != Outcome::Unread;
        // Made by the PDV, and its writing into the history file failed:
        // written now, as for its answer.
        const bool soFaltaGravar = !answeredOne && rec.made && !isRecorded(rec);
        if (!answeredOne && !soFaltaGravar) {
            if (isRecorded(rec)) {
                // Recorded from the PDV's counters before the stop: only its
                // answer is still to come.
                m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior já está no "
                                         "histórico; aguardando só a resposta do PDV.")
                              .arg(rec.sale.venda.numero)
                              .arg(rec.id));
                // The record stays: a refusal that comes later takes the sale
                // out of the history again.
                m_exchange.watch(TComandoQuorbit{Command::Sale, rec.id});
                continue;
            }
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior ainda aguarda o PDV.")
                          .arg(rec.sale.venda.numero)
                          .arg(rec.id));
            waiting.append(rec.sale.venda.numero);
            m_exchange.watch(TComandoQuorbit{Command::Sale, rec.id});
            continue;
        }
        // A sale the record marks as made but the history lacks needs no answer: it takes the same
        // path as one answered as made.
        const Outcome outcome =
            soFaltaGravar ? Outcome::Made : settled.outcome;
        const int id = rec.id;
        if (outcome == Outcome::NoOutcome && !isRecorded(rec)) {
            // Neither made nor refused: no outcome, and none is to come. The
            // sale stays pending for the supervisor.
            rec.withoutOutcome = true;
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior respondida pelo PDV "
                                               "sem desfecho (resposta %3 %4): continua pendente.")
                                    .arg(rec.sale.venda.numero)
                                    .arg(id)
                                    .arg(a.resposta, a.mensagem));
            waiting.append(rec.sale.venda.numero);
            // The answer has been used, so its file goes, while the record stays and unsettled()
            // will list it.
            QFile::remove(answer);
            continue;
        }
        if (outcome == Outcome::Made) {
            // Taken before record(), which makes it true. The items are added to QtdBatidos only
            // for a sale that enters the history now.
            const bool before = isRecorded(rec);
            try {
                const int saleNumber = record(rec);
                if (!before)
                    m_context.counters().QtdBatidos += int(rec.sale.pedidos.size());
                // The next order number must lie beyond the one just used: with 44 recorded, a
                // counter at 42 moves to 45 and one at 50 stays.
                if (m_context.counters().NumeroPedido <= saleNumber)
                    m_context.counters().NumeroPedido = saleNumber + 1;
                m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior realizada pelo "
                                         "PDV: %3")
                              .arg(saleNumber)
                              .arg(id)
                              .arg(before ? QStringLiteral("já estava no histórico.")
                                         : QStringLiteral("registrada no histórico.")));
            } catch (const QuorbitError &e) {
                m_context.log().log(QStringLiteral("Erro ao adicionar batidos na lista: ") + e.message());
                if (rec.unwritten) {
                    // Still no history file to write to: the record stays.
                    m_context.op().notice(QStringLiteral("O pedido Nº %1 não pôde ser gravado no arquivo de pedidos; ele fica "
                                                 "guardado e será gravado na próxima venda.")
                                    .arg(rec.sale.venda.numero));
                    // Skips both removals below, so the record and its answer survive for another
                    // attempt.
                    continue;
                }
            }
        } else if ((outcome == Outcome::Refused || outcome == Outcome::Cancelled) && isRecorded(rec)) {
            // Recorded from the PDV's counters before the stop, then not made.
            const bool withdrawal = retract(rec);
            // Takes back the items counted when the sale was recorded, without going below zero.
            m_context.counters().QtdBatidos = qMax(0, m_context.counters().QtdBatidos - int(rec.sale.pedidos.size()));
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior registrada pelos "
                                     "contadores e depois não realizada pelo PDV (%3 %4): %5")
                          .arg(rec.sale.venda.numero)
                          .arg(id)
                          .arg(a.resposta, a.mensagem,
                               withdrawal ? QStringLiteral("retirada do histórico e do diário.")
                                        : QStringLiteral("não encontrada no histórico.")));
            m_context.op().notice(QStringLiteral("O PDV não realizou o pedido Nº %1, que foi retirado do histórico: "
                                         "confira o PDV.")
                            .arg(rec.sale.venda.numero)
                        + (a.mensagem.isEmpty() ? QString() : QStringLiteral("\r\n") + a.mensagem));
        } else if (outcome == Outcome::Refused) {
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior recusada pelo PDV: %3")
                          .arg(rec.sale.venda.numero)
                          .arg(id)
                          .arg(a.mensagem));
            m_context.op().notice(QStringLiteral("O PDV recusou uma venda da última execução (pedido Nº %1):\r\n")
                            .arg(rec.sale.venda.numero)
                        + a.mensagem);
        } else {
            m_context.log().log(QStringLiteral("Venda do pedido Nº %1 (comando %2) da execução anterior não realizada pelo "
                                     "PDV (resposta %3): descartada.")
                          .arg(rec.sale.venda.numero)
                          .arg(id)
                          .arg(a.resposta));
        }
        // The record goes before its answer. In the other order, a stop between the two would
        // leave a record with no answer, and the next start would wait for it again.
        remove(id);
        QFile::remove(answer);
    }
    // Written into the file by a later one meanwhile.
    retryHistory();
    if (!waiting.isEmpty())
        m_context.op().notice(waitingNotice(waiting));
}

// The list must not be empty, since takeLast() needs an element; settleAtStartup() checks this
// before calling.
QString SaleRecords::waitingNotice(const QList<int> &numbers)
{
    const QString resolver = QStringLiteral("\r\nConfira no PDV e resolva em Funções, \"Vendas pendentes\".");
    if (numbers.size() == 1)
        return QStringLiteral("Uma venda da última execução ainda aguarda o PDV (pedido Nº %1).").arg(numbers.first())
            + resolver;
    QStringList nums;
    for (int n : numbers)
        nums.append(QString::number(n));
    // The last number is split off to follow "e": 41, 42 and 45 read as "3 vendas ... (pedidos Nº
    // 41, 42 e 45)".
    const QString lastOne = nums.takeLast();
    return QStringLiteral("%1 vendas da última execução ainda aguardam o PDV (pedidos Nº %2 e %3).")
               .arg(numbers.size())
               .arg(nums.join(QStringLiteral(", ")), lastOne)
        + resolver;
}

// Renames the file out of the pending pattern and logs the reason. If the rename fails, the file
// keeps its name and is tried again at the next start.
void SaleRecords::setAside(const QString &name, const QString &reason)
{
    const QString path = m_context.paths().data(name);
    const QString base = QFileInfo(name).completeBaseName();
    const QString stamp = m_context.clock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_context.paths().data(kPrefixoDanificado + base + QLatin1Char('-') + stamp + QStringLiteral(".txt"));
    // The stamp is precise only to the second, so a name already taken gets "-2", then "-3", and
    // no earlier file is replaced.
    for (int i = 2; QFile::exists(target); ++i)
        target = m_context.paths().data(kPrefixoDanificado + base + QLatin1Char('-') + stamp + QLatin1Char('-')
                                 + QString::number(i) + QStringLiteral(".txt"));
    if (QFile::rename(path, target)) {
        m_context.log().log(QStringLiteral("Registro de venda %1 %2: separado como %3 para conferência.")
                      .arg(QDir::toNativeSeparators(path), reason, QFileInfo(target).fileName()));
    } else {
        m_context.log().log(QStringLiteral("Registro de venda %1 %2: não pôde ser separado; mantido para conferência.")
                      .arg(QDir::toNativeSeparators(path), reason));
    }
}

QStringList SaleRecords::setAsideFiles() const
{
    return QDir(m_context.paths().dataDir).entryList({kPrefixoDanificado + QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

// The pointers lead into m_records and must be dropped before a record is added or removed.
// Records reloaded at start-up count as given up, so they appear here too until they are settled.
QList<const SaleRecord *> SaleRecords::unsettled() const
{
    QList<const SaleRecord *> out;
    for (const SaleRecord &r : m_records)
        if (r.givenUp && !r.made && !isRecorded(r))
            out.append(&r);
    return out;
}

}  // namespace quorbit
