/*
 * Keeps the till's sales and events in a SQLite file, next to an outbox of the same facts meant
 * for a central server. Settled sales are turned into records by JournalSaleOf and till commands
 * by eventOfCommand, and the Journal methods store these records. Opening reads the schema version
 * first, then sets the journal mode and migrates; a damaged file is renamed and a new one begun.
 * Rows and their outbox entry share one write transaction, so both are stored or neither is.
 * Failures set m_reason in the operator's words, while the driver's text goes to the log. A closed
 * journal is opened again by the next call that needs it.
 */
#include "pdv/journal.h"
#include "pdv/journal_p.h"
#include "pdv/history.h"
#include "pdv/outbox.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/logging.h"
#include "pdv/sqldb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace quorbit {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kLogPrefix = QStringLiteral("Diário de vendas: ");

// SQLite's primary result codes that mean the file is not a sound database.
bool isDamaged(const QSqlError &e)
{
    bool ok = false;
    // SQLite keeps the primary code in the low byte and adds detail above it: 267 (a corrupt
    // virtual table) & 255 gives 11, so the extended codes count as damage too. An error without a
    // numeric code is not taken for damage, and the file then stays where it is.
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */);
}

// Schema steps; step n takes the database from version n - 1 to n.
const QList<QStringList> &schemaSteps()
{
    // Files already at version n never run step n again, so a change made to an existing entry
    // would not reach them; a new shape needs a new entry at the end. Columns added to tables that
    // may hold rows need a default or must accept NULL, as delivery and uid do.
    static const QList<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE vendas(id INTEGER PRIMARY KEY, dia TEXT NOT NULL, hora TEXT NOT NULL,"
                           " numero INTEGER NOT NULL, bruto INTEGER NOT NULL, total INTEGER NOT NULL,"
                           " pago INTEGER NOT NULL, troco INTEGER NOT NULL, desconto INTEGER NOT NULL,"
                           " acrescimo INTEGER NOT NULL, entrega INTEGER NOT NULL, promocional INTEGER NOT NULL,"
                           " cliente_codigo INTEGER, cliente_cpf TEXT, cliente_nome TEXT)"),
            QStringLiteral("CREATE INDEX vendas_dia ON vendas(dia)"),
            QStringLiteral("CREATE TABLE pagamentos(venda INTEGER NOT NULL REFERENCES vendas(id), ordem INTEGER NOT NULL,"
                           " forma TEXT NOT NULL, forma_id INTEGER NOT NULL, tipo INTEGER NOT NULL,"
                           " valor INTEGER NOT NULL, liquido INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX pagamentos_venda ON pagamentos(venda)"),
            QStringLiteral("CREATE TABLE itens(venda INTEGER NOT NULL REFERENCES vendas(id), ordem INTEGER NOT NULL,"
                           " codigo TEXT NOT NULL, classe INTEGER NOT NULL, nome TEXT NOT NULL, tamanho TEXT NOT NULL,"
                           " valor INTEGER NOT NULL, desconto INTEGER NOT NULL, frutas TEXT NOT NULL,"
                           " extras TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX itens_venda ON itens(venda)"),
            QStringLiteral("CREATE TABLE eventos(id INTEGER PRIMARY KEY, dia TEXT NOT NULL, hora TEXT NOT NULL,"
                           " tipo TEXT NOT NULL, comando INTEGER NOT NULL, cupom TEXT, valor INTEGER, razao TEXT)"),
            QStringLiteral("CREATE INDEX eventos_dia ON eventos(dia)"),
        },
        {
            // A delivery whose fee is zero is still a delivery (the preparation screen says so).
            QStringLiteral("ALTER TABLE vendas ADD COLUMN delivery INTEGER NOT NULL DEFAULT 0"),
        },
        {
            // The outbox: every event recorded, numbered without gaps in the
            // order it was recorded, with an id of its own. Rows are never
            // changed; what the central server confirmed is the number in
            // envio. The sales and till events it came with keep its id.
            QStringLiteral("CREATE TABLE saida(seq INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, tipo TEXT NOT NULL,"
                           " quando TEXT NOT NULL, dados TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE envio(confirmado INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO envio(confirmado) VALUES(0)"),
            QStringLiteral("ALTER TABLE vendas ADD COLUMN uid TEXT"),
            QStringLiteral("ALTER TABLE eventos ADD COLUMN uid TEXT"),
        },
    };
    return steps;
}

// Every write transaction takes the write lock at its start, waiting for it
// up to the busy timeout. A deferred one that reads first (the sale already
// there? the next number?) fails at once when another connection, the
// uploader's confirming what the server holds, wrote in between: SQLite
// cannot move its snapshot forward, and the sale would be lost to the journal.
const QString kBeginWrite = QStringLiteral("BEGIN IMMEDIATE");

}  // namespace

namespace journalprivate {

// What an error of the driver means, in the operator's words: the clause
// after "não pôde ser aberto: ". The driver's own text goes to the log only.
QString operatorReason(const QSqlError &e, const QString &path)
{
    bool ok = false;
    // The same low byte as in isDamaged, so the operator reads "danificado" for exactly the codes
    // that cause the file to be set aside.
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return QStringLiteral("erro no banco de dados");
    switch (code) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return QStringLiteral("o arquivo está em uso por outro programa");
    case 8:  // SQLITE_READONLY
        return QStringLiteral("o arquivo ou a pasta não permite gravação");
    case 10:  // SQLITE_IOERR
        return QStringLiteral("houve um erro de leitura ou gravação no disco");
    case 11:  // SQLITE_CORRUPT
    case 26:  // SQLITE_NOTADB
        return QStringLiteral("o arquivo está danificado");
    case 13:  // SQLITE_FULL
        return QStringLiteral("o disco está cheio");
    case 14: {  // SQLITE_CANTOPEN
        // SQLite gives one code for several causes here, so the path itself is looked at: a folder
        // in the file's place first, then a missing file in a folder that cannot be written, and
        // otherwise the general sentence.
        const QFileInfo info(path);
        if (info.isDir())
            return QStringLiteral("há uma pasta com o nome do arquivo");
        if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
            return QStringLiteral("a pasta de dados não permite gravação");
        return QStringLiteral("o arquivo não pôde ser aberto pelo sistema");
    }
    default:
        // The number shown is the primary code, after the mask.
        return QStringLiteral("erro %1 no banco de dados").arg(code);
    }
}

QString driverText(const QSqlError &e)
{
    return sqldb::errorText(e);
}

// A text of a NOT NULL column: an empty text, never NULL.
QString notNull(const QString &s)
{
    // Qt binds a null QString as SQL NULL, which a NOT NULL column refuses; one payment form
    // without a name would then roll back every sale written with it.
    return s.isNull() ? QStringLiteral("") : s;
}

QString isoDay(const QDate &d)
{
    // In this form the order of the texts is the order of the days, so the indexes on dia also
    // serve ranges. Rows are found again by this exact text, so a change of format would hide the
    // ones already stored.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString clockText(const QTime &t)
{
    // Whole seconds: milliseconds are dropped, and two moments within one second give the same
    // text. writeSales and removeSale spell out the same format when they look a sale up by hora,
    // so the three must stay alike.
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QString eventKindName(JournalEventKind k)
{
    // These words are stored in eventos and in the outbox, so renaming one would split old rows
    // from new ones. There is no default case, which lets the compiler warn when a new kind has no
    // word.
    switch (k) {
    case JournalEventKind::Cancelamento: return QStringLiteral("cancelamento");
    case JournalEventKind::Sangria: return QStringLiteral("sangria");
    case JournalEventKind::Suprimento: return QStringLiteral("suprimento");
    case JournalEventKind::PendenteRealizada: return QStringLiteral("pendente_realizada");
    case JournalEventKind::PendenteNaoRealizada: return QStringLiteral("pendente_nao_realizada");
    }
    // Reached only by a value outside the enumeration. The null text would be refused by the NOT
    // NULL column tipo.
    return QString();
}

}  // namespace journalprivate

using namespace journalprivate;

// Flattens a settled sale into plain values, looking up payment forms and missing fruit names in
// the catalogue now, so that the record does not depend on later changes to the catalogue.
JournalSale JournalSaleOf(const Context &t, const SaleSnapshot &sale)
{
    const HistorySale &h = sale.venda;
    JournalSale v;
    // A snapshot without a valid moment takes the clock's. The moment is part of what identifies a
    // sale in writeSales and removeSale.
    v.quando = sale.quando.isValid() ? sale.quando : t.clock();
    v.numero = h.numero;
    v.total = h.total;
    v.pago = h.pago;
    // Change is never negative: 50,00 paid on 42,00 gives 8,00, and 40,00 paid on 42,00 gives
    // zero.
    v.troco = h.pago > h.total ? h.pago - h.total : Money();
    v.desconto = h.desconto;
    v.acrescimo = h.acrescimo;
    v.entrega = sale.EDelivery ? sale.entrega : Money();
    v.delivery = sale.EDelivery;
    // The promotional part is held between zero and the whole discount: 7,00 on a discount of 5,00
    // becomes 5,00. The inner max keeps the upper bound from falling below the lower one when the
    // discount is negative, which std::clamp does not allow.
    v.promocional = std::clamp(sale.promocional, Money(), std::max(Money(), v.desconto));
    // With either of these two codes clienteCodigo keeps its initial value. The CPF and the name
    // are copied all the same.
    if (sale.iCodCliente != -1 && sale.iCodCliente != 99999999)
        v.clienteCodigo = sale.iCodCliente;
    v.clienteCpf = sale.sCliCPF;
    v.clienteNome = sale.sCliNome;

    // Change leaves the drawer in cash, so it is taken off the cash payments, in their order, to
    // get each net amount. For a total of 42,00 paid with 20,00 by card and 30,00 in cash, the
    // change is 8,00: the card stays at 20,00, the cash becomes 22,00, and the net amounts add up
    // to the total.
    Money changeLeft = v.troco;
    for (const TPagamento &p : sale.pagamentos) {
        const TForma f = LocalizarForma(p.tipo, t.catalogue().ListaFormas);
        JournalPayment jp{f.nome, p.tipo, f.tipo, p.valor, p.valor};
        if (changeLeft > Money() && IsCashPayment(p, t.catalogue().ListaFormas)) {
            // The minimum keeps a net amount from going below zero, and what is left passes to the
            // next cash payment. With 8,00 of change and cash payments of 5,00 and 45,00, the
            // first becomes 0,00 and the second 42,00. Change beyond the cash received is not
            // taken off any other form.
            const Money takenOut = std::min(changeLeft, jp.liquido);
            jp.liquido -= takenOut;
            changeLeft -= takenOut;
        }
        v.pagamentos.append(jp);
    }
    for (const PedidoPtr &p : sale.pedidos) {
        JournalLine l;
        l.codigo = p->FProduto.codigo;
        l.classe = p->FProduto.classe;
        l.nome = p->FProduto.nome;
        l.tamanho = p->Ftamanho;
        l.valor = p->Ftotal;
        l.desconto = p->Fdesconto;
        // A drink's default fruits come without their names (BatidoFrutas.txt
        // holds codes only): named from the fruits' list, as the document does.
        for (const TInsumo &f : p->Ffrutas)
            if (!f.codigo.isEmpty())
                l.frutas.append(f.codigo + QLatin1Char(' ')
                                + (f.nome.trimmed().isEmpty() ? LocalizarInsumo(f.codigo, t.catalogue().ListaFrutas).nome
                                                              : f.nome));
        for (const TExtra &e : p->Fextras)
            l.extras.append(e.codigo + QLatin1Char(' ') + e.extra + QLatin1Char(' ') + FormatMoney(e.preco));
        // The gross amount is added up from the lines here rather than copied from the sale, so it
        // agrees with the rows stored in itens.
        v.bruto += l.valor;
        v.linhas.append(l);
    }
    return v;
}

// Translates a till command into an event. For a command that is not journaled it returns false
// and leaves *out untouched, so the caller must look at the result before using the event.
bool eventOfCommand(int kind, const QString &textLine, const QDateTime &when, JournalEvent *out)
{
    JournalEvent e;
    e.quando = when;
    e.comando = kind;
    switch (kind) {
    case 4:
        e.tipo = JournalEventKind::Cancelamento;
        // The command names no receipt and carries no amount; recordEvent later fills the amount
        // in from the last sale recorded.
        e.cupom = QStringLiteral("ULTIMO");
        break;
    case 11:
        e.tipo = JournalEventKind::Cancelamento;
        e.cupom = textLine;
        break;
    case 9:
    case 10: {
        // "amount;reason;"
        e.tipo = kind == Command::Withdrawal ? JournalEventKind::Sangria : JournalEventKind::Suprimento;
        // For "50,00;troco;" p is 5, the amount text is "50,00" and the rest is "troco;". Without
        // a semicolon p is -1, and left(-1) returns the whole text, so everything is read as the
        // amount and the reason stays null.
        const qsizetype p = textLine.indexOf(QLatin1Char(';'));
        Money amount;
        // A text that is not an amount leaves valor unset. The event is still produced and its
        // amount is stored as NULL.
        if (ParseMoney(textLine.left(p), &amount))
            e.valor = amount;
        QString reason = p < 0 ? QString() : textLine.mid(p + 1);
        // Only one closing semicolon is cut, so those inside the reason survive: "10,00;a;b;"
        // gives "a;b".
        if (reason.endsWith(QLatin1Char(';')))
            reason.chop(1);
        e.razao = reason;
        break;
    }
    default:
        return false;
    }
    *out = e;
    return true;
}

// ---------------------------------------------------------------------------

Journal::Journal(QString path, Report log, Report notify)
    : m_path(std::move(path)), m_log(std::move(log)), m_notify(std::move(notify))
{
    // Connection names are shared by the whole process in Qt, and adding one that is in use
    // replaces the older connection, so each Journal takes its own. The file itself is not touched
    // until open().
    m_connection = sqldb::uniqueName(QStringLiteral("quorbit-diario"));
}

Journal::~Journal()
{
    close();
}

void Journal::close()
{
    // openOnce comes through here before each attempt, also when nothing has been opened yet.
    // Clearing m_open makes the next recording call open the file again.
    sqldb::close(m_connection);
    m_open = false;
}

void Journal::report(const QString &sentence, const QString &textLine)
{
    // Both texts are kept and the log gets each failure, but the operator is told once per Journal
    // object. Otherwise a file that cannot be opened, which is tried again at each sale, would
    // interrupt every one of them.
    m_lastError = textLine;
    m_lastReason = sentence;
    if (m_log)
        m_log(kLogPrefix + textLine);
    if (!m_notified) {
        m_notified = true;
        if (m_notify)
            m_notify(QStringLiteral("Diário de vendas indisponível: as vendas seguem normalmente, "
                                    "mas não entram no Resumo do Dia.\r\n")
                     + sentence);
    }
}

// Makes at most two attempts: the second follows only when the first found damage and a renamed
// file is on record. Failures of other kinds, such as a locked file or a full disk, leave the file
// in place. Returns false after reporting.
bool Journal::open(const QDateTime &now)
{
    bool damaged = false;
    QString error = openOnce(now, &damaged);
    if (error.isEmpty())
        return true;
    if (damaged) {
        if (m_log)
            m_log(kLogPrefix + QStringLiteral("%1 está danificado: %2").arg(QDir::toNativeSeparators(m_path), error));
        renameDamaged(now);
        if (!m_renamedTo.isEmpty()) {
            error = openOnce(now, &damaged);
            if (error.isEmpty())
                return true;
        }
    }
    // The file name alone and m_reason go to the operator; the full path and the driver's text go
    // to the log.
    report(QStringLiteral("O arquivo %1 não pôde ser usado: %2.")
               .arg(QFileInfo(m_path).fileName(), m_reason.isEmpty() ? QStringLiteral("erro no banco de dados") : m_reason),
           QStringLiteral("não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(m_path), error));
    return false;
}

// Makes one attempt. An empty result means success; otherwise it is the text for the log, with the
// operator's words in m_reason. *damaged tells open() whether setting the file aside could help.
QString Journal::openOnce(const QDateTime &now, bool *damaged)
{
    close();
    *damaged = false;
    // Cleared at each attempt so that a reason from an earlier failure is not shown for this one.
    m_reason.clear();
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        m_reason = QStringLiteral("falta o componente SQLite do Qt");
        return QStringLiteral("o driver SQLite do Qt não está instalado");
    }
    // A journal of a newer program is not ours to change, not even its
    // journal mode: its version is read before anything is set.
    QString error = checkVersion(damaged);
    // For a file of a newer version *damaged stays false, so open() neither renames it nor starts
    // another in its place.
    if (!error.isEmpty())
        return error;
    // Another program holding the file must not hold up a sale for long.
    QSqlError openError;
    if (!sqldb::open(kDriver, m_connection, m_path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"), &openError)) {
        error = driverText(openError);
        m_reason = operatorReason(openError, m_path);
        *damaged = isDamaged(openError);
    } else {
        // In WAL mode readers and the one writer do not block each other, and synchronous=FULL
        // syncs the log at each commit, so a committed sale outlasts a power cut. The query ends
        // with this block, ahead of the close() below.
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
            error = driverText(q.lastError());
            m_reason = operatorReason(q.lastError(), m_path);
            *damaged = isDamaged(q.lastError());
        } else if (q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("o modo WAL não pôde ser ativado");
            m_reason = QStringLiteral("o modo de gravação segura (WAL) não pôde ser ativado");
        } else if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
            error = driverText(q.lastError());
            m_reason = operatorReason(q.lastError(), m_path);
        }
    }
    if (error.isEmpty())
        error = migrate(now, damaged);
    if (!error.isEmpty()) {
        // A half-prepared connection is not kept: the next call that needs the journal starts
        // again from the beginning.
        close();
        return error;
    }
    // The one place where the journal becomes usable: version, modes and schema have all been
    // settled by now.
    m_open = true;
    return QString();
}

// Brings the schema up to SchemaVersion and reads the day the journal began. The steps, the
// journal's id, the backfill and the new version number share one transaction, so an interruption
// leaves the old version whole and the next opening repeats the work.
QString Journal::migrate(const QDateTime &now, bool *damaged)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // The error arrives as a value taken before the rollback, which would otherwise replace what
    // the connection reports. When no transaction has begun yet, the rollback has nothing to undo.
    auto failure = [&](const QSqlError &e) {
        *damaged = isDamaged(e);
        m_reason = operatorReason(e, m_path);
        db.rollback();
        return driverText(e);
    };
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS esquema(versao INTEGER NOT NULL)")))
        return failure(q.lastError());
    if (!q.exec(QStringLiteral("SELECT versao FROM esquema")))
        return failure(q.lastError());
    const bool hasLine = q.next();
    // A table without a row counts as version 0, the same as a new file.
    const int version = hasLine ? q.value(0).toInt() : 0;
    // Ends the SELECT, so its read snapshot is not still open when the write transaction starts.
    q.finish();
    // Asked again although checkVersion ran first, because that check stays silent about a file it
    // could not read.
    if (version > SchemaVersion)
        return newerVersion(version);
    if (version < SchemaVersion) {
        // Sent as SQL because QSqlDatabase::transaction() would issue a plain, deferred BEGIN.
        // commit() and rollback() send just COMMIT and ROLLBACK, so they also end a transaction
        // started this way.
        if (!q.exec(kBeginWrite))
            return failure(q.lastError());
        QSqlError stepError;
        // Only the steps still due are run: a file at version 2 skips the first two.
        if (!sqldb::runSteps(q, schemaSteps(), version, SchemaVersion, &stepError))
            return failure(stepError);
        // The start is written once, for a new journal. Upgraded files keep the one they have.
        if (version == 0) {
            q.prepare(QStringLiteral("INSERT INTO meta(chave, valor) VALUES('inicio', ?)"));
            q.addBindValue(now.toString(Qt::ISODate));
            if (!q.exec())
                return failure(q.lastError());
        }
        // A file at version 1 or 2 gets an id and its old rows are put in the outbox. A new file
        // gets the id alone, having nothing to carry over. This must follow the steps, which
        // create the outbox tables.
        if (version < 3) {
            // This journal's own id: its sequence is told apart from that of a
            // journal started anew on the same terminal (a damaged one set aside).
            q.prepare(QStringLiteral("INSERT INTO meta(chave, valor) VALUES('diario', ?)"));
            q.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
            if (!q.exec())
                return failure(q.lastError());
            // What was recorded before the outbox goes into it, in the order it happened.
            if (version > 0 && !backfillOutbox(q))
                return failure(q.lastError());
        }
        // An UPDATE on an empty table would succeed without storing anything, and the steps would
        // then run again at the next opening and fail on tables that exist. Hence the INSERT when
        // no row was found.
        q.prepare(hasLine ? QStringLiteral("UPDATE esquema SET versao = ?")
                           : QStringLiteral("INSERT INTO esquema(versao) VALUES(?)"));
        q.addBindValue(SchemaVersion);
        if (!q.exec())
            return failure(q.lastError());
        if (!db.commit())
            return failure(db.lastError());
    }
    if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'inicio'")))
        return failure(q.lastError());
    // Read back from the file on each opening, not just after a migration. A missing or unreadable
    // start gives an invalid date.
    m_firstDay = q.next() ? QDateTime::fromString(q.value(0).toString(), Qt::ISODate).date() : QDate();
    return QString();
}

QString Journal::newerVersion(int version)
{
    m_reason = QStringLiteral("foi gravado por uma versão mais nova do programa e fica como está");
    return QStringLiteral("o arquivo foi gravado por uma versão mais nova do programa (esquema %1); não foi alterado")
        .arg(version);
}

QString Journal::checkVersion(bool *damaged)
{
    const QFileInfo info(m_path);
    // SQLite takes an empty file for a new database, so zero bytes is not damage. A folder with
    // this name also passes here and is reported by the opening that follows.
    if (!info.isFile() || info.size() == 0)
        return QString();  // a journal to start
    // Read-only: the file and its journal mode stay as they are. What this
    // connection cannot read is left to the opening that follows, which
    // reports it.
    const QString name = m_connection + QStringLiteral("-versao");
    QString error;
    int version = 0;
    // Uses a connection name of its own, apart from the one the journal works on. A failure to
    // open is ignored here and leaves the version at 0.
    if (sqldb::open(kDriver, name, m_path, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"), nullptr)) {
        {
            // The inner block destroys the query before the connection it uses is closed.
            QSqlQuery q(QSqlDatabase::database(name, false));
            // SQLite does not read the file when opening it, so this first query is where a file
            // that is no database reveals itself. Asking for the table also tells a database
            // without a version apart from a failure.
            const bool readBack = q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'esquema'"));
            if (!readBack) {
                if (isDamaged(q.lastError())) {
                    *damaged = true;
                    error = driverText(q.lastError());
                    m_reason = operatorReason(q.lastError(), m_path);
                }
            } else if (q.next() && q.exec(QStringLiteral("SELECT MAX(versao) FROM esquema")) && q.next()) {
                // MAX over an empty table gives one NULL row, which reads as 0.
                version = q.value(0).toInt();
            }
        }
        sqldb::close(name);
    }
    if (error.isEmpty() && version > SchemaVersion)
        error = newerVersion(version);
    return error;
}

// Answers 0 both when the journal is closed and when the version cannot be read. It does not try
// to open the file.
int Journal::schemaVersion()
{
    if (!m_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return q.exec(QStringLiteral("SELECT versao FROM esquema")) && q.next() ? q.value(0).toInt() : 0;
}

void Journal::renameDamaged(const QDateTime &now)
{
    // Kept aside for inspection, never deleted; the next opening starts a new one.
    close();
    const QFileInfo info(m_path);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The extension stays at the end: diario.db becomes "diario-danificado-", the stamp and ".db",
    // in the same folder.
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
        + stamp;
    QString target = base + QLatin1Char('.') + info.suffix();
    // A second damaged file with the same stamp gets "-2", then "-3". QFile::rename does not
    // overwrite, so a name already taken would make it fail.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
    QFile f(m_path);
    if (!f.rename(target)) {
        if (m_log)
            m_log(kLogPrefix + QStringLiteral("não foi possível renomear o arquivo danificado %1: %2")
                                 .arg(QDir::toNativeSeparators(m_path), f.errorString()));
        return;
    }
    // SQLite finds these two by the database's name. They go along because the log may hold sales
    // not yet copied into the main file, and because a log left behind would lie beside the new
    // journal as if it were its own.
    for (const char *nameSuffix : {"-wal", "-shm"})
        if (QFileInfo::exists(m_path + QLatin1String(nameSuffix)))
            QFile::rename(m_path + QLatin1String(nameSuffix), target + QLatin1String(nameSuffix));
    m_renamedTo = target;
    if (m_log)
        m_log(kLogPrefix + QStringLiteral("arquivo danificado renomeado para %1; um novo diário foi iniciado.")
                             .arg(QDir::toNativeSeparators(target)));
}

// Writes the whole list in one transaction: if any row fails, the sales before it in the list are
// rolled back too. Sales already stored are skipped, so the same list can be given again without
// doubling anything.
bool Journal::writeSales(const QList<JournalSale> &sales, bool *damaged)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    auto failure = [&](const QSqlError &e) {
        *damaged = isDamaged(e);
        // Kept for recordSales, which reports with these two texts if the second try does not
        // succeed either.
        m_lastError = driverText(e);
        m_reason = operatorReason(e, m_path);
        db.rollback();
        return false;
    };
    if (!q.exec(kBeginWrite))
        return failure(q.lastError());
    for (const JournalSale &v : sales) {
        // A sale settled again after a restart (its record outlived the
        // history write) is the same sale: same moment, number and total.
        q.prepare(QStringLiteral("SELECT 1 FROM vendas WHERE dia = ? AND hora = ? AND numero = ? AND total = ?"));
        q.addBindValue(isoDay(v.quando.date()));
        q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
        q.addBindValue(v.numero);
        q.addBindValue(v.total.cents());
        if (!q.exec())
            return failure(q.lastError());
        if (q.next())
            continue;
        // Releases the lookup before the same query object is prepared for the insert.
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO vendas(dia, hora, numero, bruto, total, pago, troco, desconto, acrescimo,"
                                 " entrega, promocional, cliente_codigo, cliente_cpf, cliente_nome, delivery)"
                                 " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        q.addBindValue(isoDay(v.quando.date()));
        q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
        q.addBindValue(v.numero);
        // Values are bound by position, so this order must be that of the column list, from bruto
        // to promocional. Amounts are stored as whole cents: 42,00 is 4200.
        for (Money c : {v.bruto, v.total, v.pago, v.troco, v.desconto, v.acrescimo, v.entrega, v.promocional})
            q.addBindValue(c.cents());
        // A negative code means no customer code and is stored as NULL.
        q.addBindValue(v.clienteCodigo >= 0 ? QVariant(v.clienteCodigo) : QVariant());
        q.addBindValue(v.clienteCpf);
        q.addBindValue(v.clienteNome);
        // A fee above zero marks a delivery even when the flag is not set; a flag with a zero fee
        // does so too.
        q.addBindValue(v.delivery || v.entrega > Money() ? 1 : 0);
        if (!q.exec())
            return failure(q.lastError());
        // Must be read before enqueue, which is handed the same query for its own work and would
        // change the last inserted id.
        const qint64 id = q.lastInsertId().toLongLong();
        QString uid;
        if (!enqueue(q, QStringLiteral("venda"), v.quando, payloadOf(v), &uid))
            return failure(q.lastError());
        // The outbox id exists only after the sale's row does, so it is added afterwards.
        // removeSale uses it to name the sale being taken out.
        q.prepare(QStringLiteral("UPDATE vendas SET uid = ? WHERE id = ?"));
        q.addBindValue(uid);
        q.addBindValue(id);
        if (!q.exec())
            return failure(q.lastError());

        if (!v.pagamentos.isEmpty()) {
            // Prepared once and run for each payment: after an exec the next addBindValue starts
            // again at the first position. ordem counts from 0 and keeps the order of the
            // payments.
            q.prepare(QStringLiteral("INSERT INTO pagamentos(venda, ordem, forma, forma_id, tipo, valor, liquido)"
                                     " VALUES(?,?,?,?,?,?,?)"));
            for (int i = 0; i < v.pagamentos.size(); ++i) {
                const JournalPayment &p = v.pagamentos[i];
                q.addBindValue(id);
                q.addBindValue(i);
                q.addBindValue(notNull(p.forma));
                q.addBindValue(p.id);
                q.addBindValue(p.tipo);
                q.addBindValue(p.valor.cents());
                q.addBindValue(p.liquido.cents());
                if (!q.exec())
                    return failure(q.lastError());
            }
        }
        if (!v.linhas.isEmpty()) {
            q.prepare(QStringLiteral("INSERT INTO itens(venda, ordem, codigo, classe, nome, tamanho, valor, desconto,"
                                     " frutas, extras) VALUES(?,?,?,?,?,?,?,?,?,?)"));
            for (int i = 0; i < v.linhas.size(); ++i) {
                const JournalLine &l = v.linhas[i];
                q.addBindValue(id);
                q.addBindValue(i);
                q.addBindValue(notNull(l.codigo));
                q.addBindValue(l.classe);
                q.addBindValue(notNull(l.nome));
                q.addBindValue(notNull(l.tamanho));
                q.addBindValue(l.valor.cents());
                q.addBindValue(l.desconto.cents());
                // A list becomes one text with "|" between its entries, and an empty list an empty
                // text, since frutas and extras do not accept NULL.
                q.addBindValue(notNull(l.frutas.join(QLatin1Char('|'))));
                q.addBindValue(notNull(l.extras.join(QLatin1Char('|'))));
                if (!q.exec())
                    return failure(q.lastError());
            }
        }
    }
    if (!db.commit())
        return failure(db.lastError());
    // Called after the commit, when the rows are certain to be in the file.
    recorded();
    return true;
}

bool Journal::recordSale(const JournalSale &sale)
{
    return recordSales({sale});
}

bool Journal::recordSales(const QList<JournalSale> &sales)
{
    // Nothing to write counts as success, and first() below needs at least one sale.
    if (sales.isEmpty())
        return true;
    const JournalSale &sale = sales.first();
    // A journal that could not be opened is tried again at each sale: a
    // folder made writable again brings it back.
    if (!m_open && !open(sale.quando)) {
        // open() has already reported why; this line adds to the log which sale was left out.
        if (m_log)
            m_log(kLogPrefix + QStringLiteral("venda %1 não registrada.").arg(sale.numero));
        return false;
    }
    bool damaged = false;
    if (writeSales(sales, &damaged)) {
        qCDebug(lcPdv) << "journal: recorded" << sales.size() << "sale(s), first order" << sale.numero;
        return true;
    }
    // Damage that shows up while writing is handled once: the file is set aside, a new journal
    // opened, and the whole list written there, since the failed transaction kept none of it.
    // Sales from before stay in the renamed file.
    if (damaged) {
        renameDamaged(sale.quando);
        if (!m_renamedTo.isEmpty() && open(sale.quando) && writeSales(sales, &damaged)) {
            qCDebug(lcPdv) << "journal: recorded" << sales.size() << "sale(s) in a new journal";
            return true;
        }
    }
    // A list is reported under the number of its first sale.
    report(QStringLiteral("A venda %1 não foi registrada no diário: %2.").arg(sale.numero).arg(m_reason),
           QStringLiteral("venda %1 não registrada: %2").arg(sale.numero).arg(m_lastError));
    return false;
}

// Takes a sale out of the tables and returns true only if one was found and deleted. A sale that
// is not there gives false without any report.
bool Journal::removeSale(const JournalSale &v)
{
    if (!m_open && !open(v.quando))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(kBeginWrite)) {
        report(QStringLiteral("A venda %1 não pôde ser retirada do diário: %2.").arg(v.numero).arg(operatorReason(q.lastError(), m_path)),
               QStringLiteral("venda %1 não retirada: %2").arg(v.numero).arg(driverText(q.lastError())));
        return false;
    }
    // The same four fields by which writeSales recognises a sale already stored.
    q.prepare(QStringLiteral("SELECT id, uid FROM vendas WHERE dia = ? AND hora = ? AND numero = ? AND total = ?"));
    q.addBindValue(isoDay(v.quando.date()));
    q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
    q.addBindValue(v.numero);
    q.addBindValue(v.total.cents());
    // The matches are gathered first because the query object is needed again for the outbox and
    // the deletions.
    QList<std::pair<qint64, QString>> ids;
    bool ok = q.exec();
    while (ok && q.next())
        ids.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    // Each match gets its outbox event and then loses its rows, all in the one transaction. A row
    // without a uid is named by a JSON null, with day, time, number and total left to identify it.
    for (const auto &[id, uid] : ids) {
        // The outbox keeps the sale; taking it out is an event of its own.
        if (ok)
            ok = enqueue(q, QStringLiteral("venda_retirada"), v.quando,
                         QJsonObject{{QStringLiteral("venda"), uid.isEmpty() ? QJsonValue() : QJsonValue(uid)},
                                     {QStringLiteral("dia"), isoDay(v.quando.date())},
                                     {QStringLiteral("hora"), clockText(v.quando.time())},
                                     {QStringLiteral("numero"), v.numero},
                                     {QStringLiteral("total"), v.total.cents()}});
        // Items and payments go before the sale they refer to, so no row is left pointing at a
        // missing sale, even with foreign keys enforced.
        for (const char *sql : {"DELETE FROM itens WHERE venda = ?", "DELETE FROM pagamentos WHERE venda = ?",
                                "DELETE FROM vendas WHERE id = ?"}) {
            if (!ok)
                break;
            q.prepare(QLatin1String(sql));
            q.addBindValue(id);
            ok = q.exec();
        }
    }
    if (!ok || !db.commit()) {
        // If ok still holds, it was the commit that failed and the error is the connection's;
        // otherwise it is the query's. It is copied before the rollback can replace it.
        const QSqlError e = ok ? db.lastError() : q.lastError();
        db.rollback();
        report(QStringLiteral("A venda %1 não pôde ser retirada do diário: %2.").arg(v.numero).arg(operatorReason(e, m_path)),
               QStringLiteral("venda %1 não retirada: %2").arg(v.numero).arg(driverText(e)));
        return false;
    }
    if (!ids.isEmpty())
        recorded();
    return !ids.isEmpty();
}

// The highest id is the sale inserted last, whatever its date. A sale taken out no longer counts,
// so the one before it answers. An empty table and a failed query both give no value.
std::optional<Money> Journal::lastSaleTotal()
{
    if (!m_open && !open())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(QStringLiteral("SELECT total FROM vendas ORDER BY id DESC LIMIT 1")) && q.next())
        return Money::fromCents(q.value(0).toLongLong());
    return std::nullopt;
}

bool Journal::recordEvent(const JournalEvent &event)
{
    if (!m_open && !open(event.quando))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // The lookup uses a query of its own and runs before the write transaction starts. When there
    // is no sale to take it from, the amount stays unknown and is stored as NULL, not as zero.
    std::optional<Money> amount = event.valor;
    // The last receipt of the till is the last sale recorded here.
    if (event.comando == 4 && !amount && !event.amountTaken)
        amount = lastSaleTotal();
    const QVariant knownAmount = amount ? QVariant(amount->cents()) : QVariant();
    QString uid;
    // From here each step runs only if the one before succeeded, and the single failure branch
    // below rolls all of them back.
    bool ok = q.exec(kBeginWrite);
    if (ok)
        ok = enqueue(q, eventKindName(event.tipo), event.quando,
                     payloadOf(event.quando.date(), clockText(event.quando.time()), event.comando, event.cupom,
                               knownAmount, event.razao),
                     &uid);
    // The row carries the uid that enqueue gave, tying it to its outbox entry. The two are written
    // from the same values.
    if (ok) {
        q.prepare(QStringLiteral("INSERT INTO eventos(dia, hora, tipo, comando, cupom, valor, razao, uid)"
                                 " VALUES(?,?,?,?,?,?,?,?)"));
        q.addBindValue(isoDay(event.quando.date()));
        q.addBindValue(clockText(event.quando.time()));
        q.addBindValue(eventKindName(event.tipo));
        q.addBindValue(event.comando);
        q.addBindValue(event.cupom);
        q.addBindValue(knownAmount);
        q.addBindValue(event.razao);
        q.addBindValue(uid);
        ok = q.exec();
    }
    if (ok && !db.commit())
        ok = false;
    if (!ok) {
        // A failed commit leaves no error on the query, so the connection is asked instead.
        const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
        db.rollback();
        QString what;
        switch (event.tipo) {
        case JournalEventKind::Cancelamento: what = QStringLiteral("O cancelamento do cupom não foi registrado"); break;
        case JournalEventKind::Sangria: what = QStringLiteral("A sangria não foi registrada"); break;
        case JournalEventKind::Suprimento: what = QStringLiteral("O suprimento não foi registrado"); break;
        case JournalEventKind::PendenteRealizada:
        case JournalEventKind::PendenteNaoRealizada:
            what = QStringLiteral("A decisão sobre a venda pendente não foi registrada");
            break;
        }
        report(QStringLiteral("%1 no diário: %2.").arg(what, operatorReason(e, m_path)),
               QStringLiteral("%1 não registrada: %2").arg(eventKindName(event.tipo), driverText(e)));
        return false;
    }
    recorded();
    // An unknown amount appears as -1 in the debug log.
    qCDebug(lcPdv) << "journal: event" << eventKindName(event.tipo) << event.comando << event.cupom << (amount ? amount->cents() : -1);
    return true;
}

// A menu change has no table of its own and lives in the outbox alone. The file's bytes may be in
// any encoding, which JSON text cannot carry, so they go as base64; that is plain ASCII, and
// fromLatin1 loses nothing.
bool Journal::recordMenuChange(const QDateTime &when, const QString &file, const QByteArray &content)
{
    if (!m_open && !open(when))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    bool ok = q.exec(kBeginWrite);
    if (ok)
        ok = enqueue(q, QStringLiteral("cardapio"), when,
                     QJsonObject{{QStringLiteral("dia"), isoDay(when.date())},
                                 {QStringLiteral("hora"), clockText(when.time())},
                                 {QStringLiteral("arquivo"), file},
                                 {QStringLiteral("conteudo"), QString::fromLatin1(content.toBase64())}});
    if (ok && !db.commit())
        ok = false;
    if (!ok) {
        const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
        db.rollback();
        report(QStringLiteral("A mudança do cardápio não foi registrada no diário: %1.").arg(operatorReason(e, m_path)),
               QStringLiteral("mudança do cardápio não registrada: %1").arg(driverText(e)));
        return false;
    }
    recorded();
    return true;
}

// Gives a journal file a new id and keeps the old one under diario_anterior, both in one
// transaction. It works on a connection of its own, without a Journal. An empty result means
// success or that there was no id to renew; otherwise it is the driver's text or a sentence saying
// the file does not exist.
QString renewJournalIdentity(const QString &file)
{
    const QString name = sqldb::uniqueName(QStringLiteral("quorbit-diario"));
    QString error;
    {
        // The block makes db and the queries go out of scope before removeDatabase below, which Qt
        // requires of a connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(file);
        // Waits up to five seconds for another connection's lock, against the 200 ms allowed while
        // a sale is being recorded.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        auto fail = [&](const QSqlError &e) {
            error = driverText(e);
            db.rollback();
        };
        // Checked before opening, because SQLite would create a missing file.
        if (!QFileInfo(file).isFile()) {
            error = QStringLiteral("o arquivo não existe");
        } else if (!db.open()) {
            error = driverText(db.lastError());
        } else if (!q.exec(kBeginWrite)) {
            fail(q.lastError());
        } else if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'"))) {
            fail(q.lastError());
        } else if (!q.next()) {
            // No meta table means no journal schema here: the transaction ends and the file stays
            // as it was, without an error.
            db.rollback();
        } else if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'"))) {
            fail(q.lastError());
        } else if (!q.next()) {
            // A journal from before schema version 3 has no id yet; migrate gives it one when it
            // is next opened.
            db.rollback();
        } else {
            const QString before = q.value(0).toString();
            q.finish();
            QSqlQuery w(db);
            // Just the latest former id is kept: after renewing A to B and B to C, diario_anterior
            // holds B.
            w.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(chave, valor) VALUES('diario_anterior', ?)"));
            w.addBindValue(before);
            if (!w.exec()) {
                fail(w.lastError());
            } else {
                w.prepare(QStringLiteral("UPDATE meta SET valor = ? WHERE chave = 'diario'"));
                w.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
                if (!w.exec())
                    fail(w.lastError());
                else if (!db.commit())
                    fail(db.lastError());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

}  // namespace quorbit
