/*
 * Keeps a small file and an entry in m_records for each cash operation sent to the PDV, so that
 * the operation outlives a restart. write stores the file before the entry, and remove drops both.
 * At start-up settleAtStartup reads the files back, sets aside the unusable ones, and passes any
 * answer already present to the Exchange or has it watch for one. The pointers that find and
 * unsettled return lead into m_records, so they hold only until the list changes.
 */
#include "pdv/cashrecords.h"
#include "core/context.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorbit {

namespace {

const QString kPrefix = QStringLiteral("OperacaoPendente");
// A record that cannot be read is renamed to this prefix, never deleted.
const QString kDamagedPrefix = QStringLiteral("OperacaoDanificada-");
const QString kSep = QStringLiteral(";");
const QString kCRLF = QStringLiteral("\r\n");
// Used to write and to parse; the milliseconds keep operations of the same second in order when
// start-up sorts them.
const QString kStamp = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QString escaped(QString s)
{
    // The percent sign goes first, so that those added by the other replacements aren't escaped
    // again: "a;b%" becomes "a%3Bb%25".
    s.replace(QLatin1Char('%'), QStringLiteral("%25"));
    s.replace(QLatin1Char(';'), QStringLiteral("%3B"));
    s.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    s.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return s;
}

// Undoes escaped in reverse, with %25 last. A text that really held "%3B" is stored as "%253B" and
// comes back as "%3B"; decoding %25 earlier would turn it into ";".
QString unescaped(QString s)
{
    s.replace(QStringLiteral("%0A"), QStringLiteral("\n"));
    s.replace(QStringLiteral("%0D"), QStringLiteral("\r"));
    s.replace(QStringLiteral("%3B"), QStringLiteral(";"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

QString amountText(const std::optional<Money> &amount)
{
    return QStringLiteral("R$ ") + FormatMoney(amount.value_or(Money()));
}

}  // namespace

CashRecords::CashRecords(Context &context, Exchange &exchange) : m_context(context), m_exchange(exchange) {}

bool CashRecords::isCashOperation(int kind)
{
    return kind == Command::CancelLastReceipt || kind == Command::CancelReceipt || kind == Command::Withdrawal
        || kind == Command::Supply;
}

QString CashRecords::fileName(int id) const
{
    return m_context.paths().data(kPrefix + QString::number(id) + QStringLiteral(".txt"));
}

QByteArray CashRecords::toBytes(const CashRecord &r)
{
    // An unknown amount is stored as -1, because 0 is an amount in its own right.
    const QString s = QStringLiteral("OPERACAO") + kSep + QString::number(r.id) + kSep + QString::number(r.comando) + kSep
        + escaped(r.texto) + kSep + r.quando.toString(kStamp) + kSep + (r.valor ? QString::number(r.valor->cents()) : QStringLiteral("-1")) + kSep
        + kCRLF;
    return textfile::encodeCp1252(s);
}

// Reads only the first line. *out is assigned only on success, and error may be null.
bool CashRecords::fromBytes(const QByteArray &bytes, CashRecord *out, QString *error)
{
    const QStringList lines = textfile::splitLines(textfile::decode(bytes));
    const QStringList f = lines.value(0).split(kSep);
    auto failure = [&](const QString &m) {
        if (error)
            *error = QStringLiteral("linha 1: %1").arg(m);
        return false;
    };
    // value(0) gives an empty string on empty input, and the size check makes the indexes up to
    // f[5] valid.
    if (f.value(0) != QLatin1String("OPERACAO") || f.size() < 6)
        return failure(QStringLiteral("linha inesperada \"%1\"").arg(lines.value(0).left(40)));
    CashRecord r;
    bool amountRead = false;
    r.texto = unescaped(f[3]);
    r.quando = QDateTime::fromString(f[4], kStamp);
    const qint64 cents = f[5].toLongLong(&amountRead);
    // -1 leaves the amount unset. Text that isn't a number gives 0 here, but amountRead then
    // rejects the record below, where anything under -1 is refused too.
    if (cents >= 0)
        r.valor = Money::fromCents(cents);
    const bool ok = amountRead && ParseInteger(f[1], &r.id) && ParseInteger(f[2], &r.comando)
        && isCashOperation(r.comando) && r.quando.isValid() && cents >= -1;
    if (!ok)
        return failure(QStringLiteral("campo inválido"));
    *out = r;
    return true;
}

// The file is written before the entry is added, so a failed write throws with m_records
// unchanged. The reference returned leads into the list and can dangle once another record is
// added or removed.
CashRecord &CashRecords::write(const TComandoQuorbit &command, std::optional<Money> amount)
{
    CashRecord r;
    r.id = command.id;
    r.comando = command.nr;
    r.texto = command.texto;
    r.quando = m_context.clock();
    r.valor = amount;
    // Only for the last receipt is the caller's amount kept; for other commands it gives way to
    // the one read from the text, or to none if eventOfCommand fails.
    if (r.comando != Command::CancelLastReceipt) {
        // The amount of a withdrawal or supply is in its text; a receipt
        // cancelled by number has none the terminal knows.
        JournalEvent e;
        r.valor = eventOfCommand(r.comando, r.texto, r.quando, &e) ? e.valor : std::nullopt;
    }
    QString error;
    if (!textfile::writeAtomic(fileName(r.id), toBytes(r), &error))
        throw QuorbitError(QStringLiteral("Não foi possível gravar o registro da operação %1: %2")
                               .arg(QDir::toNativeSeparators(fileName(r.id)), error));
    m_records.append(r);
    return m_records.last();
}

CashRecord *CashRecords::find(int id)
{
    for (CashRecord &r : m_records)
        if (r.id == id)
            return &r;
    return nullptr;
}

const CashRecord *CashRecords::find(int id) const
{
    for (const CashRecord &r : m_records)
        if (r.id == id)
            return &r;
    return nullptr;
}

void CashRecords::remove(int id)
{
    m_records.removeIf([id](const CashRecord &r) { return r.id == id; });
    QFile::remove(fileName(id));
}

JournalEvent CashRecords::eventOf(const CashRecord &r)
{
    JournalEvent e;
    eventOfCommand(r.comando, r.texto, r.quando, &e);
    e.valor = r.valor;
    // Taken when the command went: never looked up again.
    e.amountTaken = true;
    return e;
}

QString CashRecords::title(const CashRecord &r)
{
    switch (r.comando) {
    case Command::Withdrawal: return QStringLiteral("Sangria");
    case Command::Supply: return QStringLiteral("Suprimento");
    case Command::CancelLastReceipt: return QStringLiteral("Cancelamento do último cupom");
    // Stands for CancelReceipt, whose text is the receipt's number.
    default: return QStringLiteral("Cancelamento do cupom ") + r.texto;
    }
}

QString CashRecords::operationName(const CashRecord &r)
{
    switch (r.comando) {
    case Command::Withdrawal: return QStringLiteral("a sangria de ") + amountText(r.valor);
    case Command::Supply: return QStringLiteral("o suprimento de ") + amountText(r.valor);
    case Command::CancelLastReceipt: return QStringLiteral("o cancelamento do último cupom");
    default: return QStringLiteral("o cancelamento do cupom ") + r.texto;
    }
}

QList<const CashRecord *> CashRecords::unsettled() const
{
    QList<const CashRecord *> out;
    for (const CashRecord &r : m_records)
        if (r.desistida)
            out.append(&r);
    return out;
}

void CashRecords::settleAtStartup()
{
    const QStringList names =
        QDir(m_context.paths().dataDir).entryList({kPrefix + QStringLiteral("*.txt")}, QDir::Files);
    QList<CashRecord> read;
    for (const QString &name : names) {
        QByteArray bytes;
        QString error;
        CashRecord r;
        if (!textfile::readBytes(m_context.paths().data(name), &bytes, &error) || !fromBytes(bytes, &r, &error)) {
            setAside(name, QStringLiteral("ilegível (%1)").arg(error));
            continue;
        }
        // remove finds the file by id, so a record under another name would outlive its operation:
        // one with id 8 in OperacaoPendente7.txt is set aside.
        if (name != kPrefix + QString::number(r.id) + QStringLiteral(".txt")) {
            setAside(name, QStringLiteral("traz o comando %1").arg(r.id));
            continue;
        }
        if (!find(r.id))
            read.append(r);
    }
    std::sort(read.begin(), read.end(), [](const CashRecord &a, const CashRecord &b) { return a.quando < b.quando; });

    QList<const CashRecord *> waiting;
    for (CashRecord r : read) {
        // The file has no field for this flag, so it is set anew at each start.
        r.desistida = true;  // nobody waits for it on screen any more
        m_records.append(r);
        const TComandoQuorbit command{r.comando, r.id, r.texto};
        const QString answer = m_exchange.answerFile(r.id);
        const RespostaPDV a = QFile::exists(answer) ? Exchange::readAnswer(answer) : RespostaPDV{};
        // A missing file gives a default RespostaPDV, which goes through the same test. On Unread
        // the record stays and is watched for. Otherwise the answer is settled first and its file
        // removed after, so a stop in between leaves the answer for the next start.
        if (settle(r.comando, AnswerPhase::AtStartup, a).outcome != Outcome::Unread) {
            m_exchange.settleCashAnswer(command, a, AnswerPhase::AtStartup);
            QFile::remove(answer);
            continue;
        }
        m_context.log().log(QStringLiteral("%1 (comando %2, id %3) da execução anterior ainda aguarda o PDV.")
                                .arg(title(r))
                                .arg(r.comando)
                                .arg(r.id));
        m_exchange.watch(command);
    }
    // Collected only now, from what remains in m_records, since pointers taken inside the loop
    // could be invalidated by later additions.
    for (const CashRecord &r : m_records)
        if (r.desistida)
            waiting.append(&r);
    if (!waiting.isEmpty())
        m_context.op().notice(waitingNotice(waiting));
}

// Expects a non-empty list. A cancellation by number is named without an amount, so two records
// can read "Sangria de R$ 50,00; Cancelamento do cupom 123".
QString CashRecords::waitingNotice(const QList<const CashRecord *> &waiting)
{
    QStringList names;
    for (const CashRecord *r : waiting)
        names.append(r->valor && r->comando != Command::CancelReceipt
                         ? title(*r) + QStringLiteral(" de ") + amountText(r->valor)
                         : title(*r));
    const QString resolve = QStringLiteral("\r\nConfira no PDV e resolva em Funções, \"Vendas pendentes\".");
    if (names.size() == 1)
        return QStringLiteral("Uma operação de caixa da última execução ainda aguarda o PDV (%1).").arg(names.first())
            + resolve;
    return QStringLiteral("%1 operações de caixa da última execução ainda aguardam o PDV (%2).")
               .arg(names.size())
               .arg(names.join(QStringLiteral("; ")))
        + resolve;
}

QStringList CashRecords::setAsideFiles() const
{
    return QDir(m_context.paths().dataDir)
        .entryList({kDamagedPrefix + QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

// The new prefix keeps the file out of the next start-up's search, while setAsideFiles finds it.
// If the rename fails, the file keeps its name and is met again at the next start.
void CashRecords::setAside(const QString &name, const QString &reason)
{
    const QString path = m_context.paths().data(name);
    const QString base = QFileInfo(name).completeBaseName();
    const QString stamp = m_context.clock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_context.paths().data(kDamagedPrefix + base + QLatin1Char('-') + stamp + QStringLiteral(".txt"));
    // QFile::rename doesn't overwrite, so a free name is sought first: if the stamped name is
    // taken, "-2" is added, then "-3".
    for (int i = 2; QFile::exists(target); ++i)
        target = m_context.paths().data(kDamagedPrefix + base + QLatin1Char('-') + stamp + QLatin1Char('-')
                                        + QString::number(i) + QStringLiteral(".txt"));
    if (QFile::rename(path, target))
        m_context.log().log(QStringLiteral("Registro de operação %1 %2: separado como %3 para conferência.")
                                .arg(QDir::toNativeSeparators(path), reason, QFileInfo(target).fileName()));
    else
        m_context.log().log(QStringLiteral("Registro de operação %1 %2: não pôde ser separado; mantido para conferência.")
                                .arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace quorbit
