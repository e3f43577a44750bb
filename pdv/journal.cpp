#include "pdv/journal.h"
#include "pdv/history.h"
#include "pdv/outbox.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/logging.h"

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
#include <atomic>

namespace quorbit {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");
const QString kPrefixo = QStringLiteral("Diário de vendas: ");

// SQLite's primary result codes that mean the file is not a sound database.
bool Danificado(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */);
}

// What an error of the driver means, in the operator's words: the clause
// after "não pôde ser aberto: ". The driver's own text goes to the log only.
QString Motivo(const QSqlError &e, const QString &path)
{
    bool ok = false;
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
        const QFileInfo info(path);
        if (info.isDir())
            return QStringLiteral("há uma pasta com o nome do arquivo");
        if (!info.exists() && !QFileInfo(info.absolutePath()).isWritable())
            return QStringLiteral("a pasta de dados não permite gravação");
        return QStringLiteral("o arquivo não pôde ser aberto pelo sistema");
    }
    default:
        return QStringLiteral("erro %1 no banco de dados").arg(code);
    }
}

QString Texto(const QSqlError &e)
{
    QString s = e.driverText();
    if (!e.databaseText().isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(": ")) + e.databaseText();
    return s.isEmpty() ? e.text() : s;
}

// A text of a NOT NULL column: an empty text, never NULL.
QString NaoNulo(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString Dia(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Schema steps; step n takes the database from version n - 1 to n.
const QList<QStringList> &Passos()
{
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

QString NomeEvento(JournalEventKind k)
{
    switch (k) {
    case JournalEventKind::Cancelamento: return QStringLiteral("cancelamento");
    case JournalEventKind::Sangria: return QStringLiteral("sangria");
    case JournalEventKind::Suprimento: return QStringLiteral("suprimento");
    case JournalEventKind::PendenteRealizada: return QStringLiteral("pendente_realizada");
    case JournalEventKind::PendenteNaoRealizada: return QStringLiteral("pendente_nao_realizada");
    }
    return QString();
}

// Decimal comma, no thousands separator, two decimals: spreadsheet cells.
QString Csv(Cents c)
{
    const Cents a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString CsvCampo(QString s)
{
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return s;
}

std::atomic<int> g_conexoes{0};

// Every write transaction takes the write lock at its start, waiting for it
// up to the busy timeout. A deferred one that reads first (the sale already
// there? the next number?) fails at once when another connection, the
// uploader's confirming what the server holds, wrote in between: SQLite
// cannot move its snapshot forward, and the sale would be lost to the journal.
const QString kBeginWrite = QStringLiteral("BEGIN IMMEDIATE");

QString Hora(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// What the central server receives of each event (the outbox's dados): the
// event as the journal keeps it, amounts in whole cents. The customer goes
// as the first name the preparation card shows, nothing more: the server is
// read by every counter of every shop.
QJsonObject PayloadOf(const JournalSale &v)
{
    QJsonArray payments, items;
    for (const JournalPayment &p : v.pagamentos)
        payments.append(QJsonObject{{QStringLiteral("forma"), NaoNulo(p.forma)}, {QStringLiteral("id"), p.id},
                                      {QStringLiteral("tipo"), p.tipo}, {QStringLiteral("valor"), p.valor},
                                      {QStringLiteral("liquido"), p.liquido}});
    for (const JournalLine &l : v.linhas)
        items.append(QJsonObject{{QStringLiteral("codigo"), NaoNulo(l.codigo)}, {QStringLiteral("classe"), l.classe},
                                 {QStringLiteral("nome"), NaoNulo(l.nome)}, {QStringLiteral("tamanho"), NaoNulo(l.tamanho)},
                                 {QStringLiteral("valor"), l.valor}, {QStringLiteral("desconto"), l.desconto},
                                 {QStringLiteral("frutas"), QJsonArray::fromStringList(l.frutas)},
                                 {QStringLiteral("extras"), QJsonArray::fromStringList(l.extras)}});
    return QJsonObject{{QStringLiteral("dia"), Dia(v.quando.date())},
                       {QStringLiteral("hora"), Hora(v.quando.time())},
                       {QStringLiteral("numero"), v.numero},
                       {QStringLiteral("bruto"), v.bruto},
                       {QStringLiteral("total"), v.total},
                       {QStringLiteral("pago"), v.pago},
                       {QStringLiteral("troco"), v.troco},
                       {QStringLiteral("desconto"), v.desconto},
                       {QStringLiteral("acrescimo"), v.acrescimo},
                       {QStringLiteral("entrega"), v.entrega},
                       {QStringLiteral("delivery"), v.delivery || v.entrega > 0},
                       {QStringLiteral("promocional"), v.promocional},
                       {QStringLiteral("clienteNome"), NaoNulo(customerFirstName(v.clienteNome))},
                       {QStringLiteral("pagamentos"), payments},
                       {QStringLiteral("itens"), items}};
}

QJsonObject PayloadOf(const QDate &day, const QString &clockTime, int command, const QString &receipt, const QVariant &amount,
                      const QString &reason)
{
    return QJsonObject{{QStringLiteral("dia"), Dia(day)},
                       {QStringLiteral("hora"), clockTime},
                       {QStringLiteral("comando"), command},
                       {QStringLiteral("cupom"), NaoNulo(receipt)},
                       {QStringLiteral("valor"), amount.isNull() ? QJsonValue() : QJsonValue(amount.toLongLong())},
                       {QStringLiteral("razao"), NaoNulo(reason)}};
}

}  // namespace

Cents toCents(double reais)
{
    return Money::fromReais(reais).cents();
}

QString formatCents(Cents c)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const Cents a = c < 0 ? -c : c;
    return (c < 0 ? QStringLiteral("-") : QString()) + br.toString(a / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

JournalSale JournalSaleOf(const Context &t, const SaleSnapshot &sale)
{
    const HistorySale &h = sale.venda;
    JournalSale v;
    v.quando = sale.quando.isValid() ? sale.quando : t.clock();
    v.numero = h.numero;
    v.total = h.total.cents();
    v.pago = h.pago.cents();
    v.troco = h.pago > h.total ? std::max<Cents>(0, v.pago - v.total) : 0;
    v.desconto = h.desconto.cents();
    v.acrescimo = h.acrescimo.cents();
    v.entrega = sale.EDelivery ? sale.entrega.cents() : 0;
    v.delivery = sale.EDelivery;
    v.promocional = std::clamp<Cents>(sale.promocional.cents(), 0, std::max<Cents>(0, v.desconto));
    if (sale.iCodCliente != -1 && sale.iCodCliente != 99999999)
        v.clienteCodigo = sale.iCodCliente;
    v.clienteCpf = sale.sCliCPF;
    v.clienteNome = sale.sCliNome;

    Cents changeLeft = v.troco;
    for (const TPagamento &p : sale.pagamentos) {
        const TForma f = LocalizarForma(p.tipo, t.catalogue().ListaFormas);
        JournalPayment jp{f.nome, p.tipo, f.tipo, p.valor.cents(), p.valor.cents()};
        if (changeLeft > 0 && IsCashPayment(p, t.catalogue().ListaFormas)) {
            const Cents takenOut = std::min(changeLeft, jp.liquido);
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
        l.valor = p->Ftotal.cents();
        l.desconto = p->Fdesconto.cents();
        // A drink's default fruits come without their names (BatidoFrutas.txt
        // holds codes only): named from the fruits' list, as the document does.
        for (const TInsumo &f : p->Ffrutas)
            if (!f.codigo.isEmpty())
                l.frutas.append(f.codigo + QLatin1Char(' ')
                                + (f.nome.trimmed().isEmpty() ? LocalizarInsumo(f.codigo, t.catalogue().ListaFrutas).nome
                                                              : f.nome));
        for (const TExtra &e : p->Fextras)
            l.extras.append(e.codigo + QLatin1Char(' ') + e.extra + QLatin1Char(' ') + FormatMoney(e.preco));
        v.bruto += l.valor;
        v.linhas.append(l);
    }
    return v;
}

bool eventOfCommand(int kind, const QString &textLine, const QDateTime &when, JournalEvent *out)
{
    JournalEvent e;
    e.quando = when;
    e.comando = kind;
    switch (kind) {
    case 4:
        e.tipo = JournalEventKind::Cancelamento;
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
        const qsizetype p = textLine.indexOf(QLatin1Char(';'));
        Money amount;
        if (ParseMoney(textLine.left(p), &amount))
            e.valor = amount.cents();
        QString reason = p < 0 ? QString() : textLine.mid(p + 1);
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
    m_connection = QStringLiteral("quorbit-diario-%1").arg(++g_conexoes);
}

Journal::~Journal()
{
    close();
}

void Journal::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

void Journal::report(const QString &sentence, const QString &textLine)
{
    m_lastError = textLine;
    m_lastReason = sentence;
    if (m_log)
        m_log(kPrefixo + textLine);
    if (!m_notified) {
        m_notified = true;
        if (m_notify)
            m_notify(QStringLiteral("Diário de vendas indisponível: as vendas seguem normalmente, "
                                    "mas não entram no Resumo do Dia.\r\n")
                     + sentence);
    }
}

bool Journal::open(const QDateTime &now)
{
    bool damaged = false;
    QString error = openOnce(now, &damaged);
    if (error.isEmpty())
        return true;
    if (damaged) {
        if (m_log)
            m_log(kPrefixo + QStringLiteral("%1 está danificado: %2").arg(QDir::toNativeSeparators(m_path), error));
        renameDamaged(now);
        if (!m_renamedTo.isEmpty()) {
            error = openOnce(now, &damaged);
            if (error.isEmpty())
                return true;
        }
    }
    report(QStringLiteral("O arquivo %1 não pôde ser usado: %2.")
               .arg(QFileInfo(m_path).fileName(), m_reason.isEmpty() ? QStringLiteral("erro no banco de dados") : m_reason),
           QStringLiteral("não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(m_path), error));
    return false;
}

QString Journal::openOnce(const QDateTime &now, bool *damaged)
{
    close();
    *damaged = false;
    m_reason.clear();
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        m_reason = QStringLiteral("falta o componente SQLite do Qt");
        return QStringLiteral("o driver SQLite do Qt não está instalado");
    }
    // A journal of a newer program is not ours to change, not even its
    // journal mode: its version is read before anything is set.
    QString error = checkVersion(damaged);
    if (!error.isEmpty())
        return error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, m_connection);
        db.setDatabaseName(m_path);
        // Another program holding the file must not hold up a sale for long.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
        if (!db.open()) {
            error = Texto(db.lastError());
            m_reason = Motivo(db.lastError(), m_path);
            *damaged = Danificado(db.lastError());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
                error = Texto(q.lastError());
                m_reason = Motivo(q.lastError(), m_path);
                *damaged = Danificado(q.lastError());
            } else if (q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
                error = QStringLiteral("o modo WAL não pôde ser ativado");
                m_reason = QStringLiteral("o modo de gravação segura (WAL) não pôde ser ativado");
            } else if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
                error = Texto(q.lastError());
                m_reason = Motivo(q.lastError(), m_path);
            }
        }
    }
    if (error.isEmpty())
        error = migrate(now, damaged);
    if (!error.isEmpty()) {
        close();
        return error;
    }
    m_open = true;
    return QString();
}

QString Journal::migrate(const QDateTime &now, bool *damaged)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    auto failure = [&](const QSqlError &e) {
        *damaged = Danificado(e);
        m_reason = Motivo(e, m_path);
        db.rollback();
        return Texto(e);
    };
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS esquema(versao INTEGER NOT NULL)")))
        return failure(q.lastError());
    if (!q.exec(QStringLiteral("SELECT versao FROM esquema")))
        return failure(q.lastError());
    const bool hasLine = q.next();
    const int version = hasLine ? q.value(0).toInt() : 0;
    q.finish();
    if (version > SchemaVersion)
        return newerVersion(version);
    if (version < SchemaVersion) {
        if (!q.exec(kBeginWrite))
            return failure(q.lastError());
        for (int step = version + 1; step <= SchemaVersion; ++step)
            for (const QString &sql : Passos().at(step - 1))
                if (!q.exec(sql))
                    return failure(q.lastError());
        if (version == 0) {
            q.prepare(QStringLiteral("INSERT INTO meta(chave, valor) VALUES('inicio', ?)"));
            q.addBindValue(now.toString(Qt::ISODate));
            if (!q.exec())
                return failure(q.lastError());
        }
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
    m_firstDay = q.next() ? QDateTime::fromString(q.value(0).toString(), Qt::ISODate).date() : QDate();
    return QString();
}

bool Journal::backfillOutbox(QSqlQuery &q)
{
    struct Earlier { QString day, clockTime; bool isSale; qint64 id; };
    QList<Earlier> older;
    if (!q.exec(QStringLiteral("SELECT dia, hora, 1, id FROM vendas UNION ALL SELECT dia, hora, 0, id FROM eventos"
                               " ORDER BY 1, 2, 3 DESC, 4")))
        return false;
    while (q.next())
        older.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() == 1, q.value(3).toLongLong()});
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
            v.bruto = q.value(1).toLongLong();
            v.total = q.value(2).toLongLong();
            v.pago = q.value(3).toLongLong();
            v.troco = q.value(4).toLongLong();
            v.desconto = q.value(5).toLongLong();
            v.acrescimo = q.value(6).toLongLong();
            v.entrega = q.value(7).toLongLong();
            v.promocional = q.value(8).toLongLong();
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
                                     q.value(3).toLongLong(), q.value(4).toLongLong()});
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
                l.valor = q.value(4).toLongLong();
                l.desconto = q.value(5).toLongLong();
                const QString fruits = q.value(6).toString(), extras = q.value(7).toString();
                l.frutas = fruits.isEmpty() ? QStringList() : fruits.split(QLatin1Char('|'));
                l.extras = extras.isEmpty() ? QStringList() : extras.split(QLatin1Char('|'));
                v.linhas.append(l);
            }
            if (!enqueue(q, QStringLiteral("venda"), when, PayloadOf(v), &uid))
                return false;
            q.prepare(QStringLiteral("UPDATE vendas SET uid = ? WHERE id = ?"));
        } else {
            q.prepare(QStringLiteral("SELECT tipo, comando, cupom, valor, razao FROM eventos WHERE id = ?"));
            q.addBindValue(a.id);
            if (!q.exec() || !q.next())
                return false;
            const QString kind = q.value(0).toString();
            const QJsonObject data = PayloadOf(when.date(), a.clockTime, q.value(1).toInt(), q.value(2).toString(),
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

QString Journal::newerVersion(int version)
{
    m_reason = QStringLiteral("foi gravado por uma versão mais nova do programa e fica como está");
    return QStringLiteral("o arquivo foi gravado por uma versão mais nova do programa (esquema %1); não foi alterado")
        .arg(version);
}

QString Journal::checkVersion(bool *damaged)
{
    const QFileInfo info(m_path);
    if (!info.isFile() || info.size() == 0)
        return QString();  // a journal to start
    // Read-only: the file and its journal mode stay as they are. What this
    // connection cannot read is left to the opening that follows, which
    // reports it.
    const QString name = m_connection + QStringLiteral("-versao");
    QString error;
    int version = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200"));
        if (db.open()) {
            QSqlQuery q(db);
            const bool readBack = q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'esquema'"));
            if (!readBack) {
                if (Danificado(q.lastError())) {
                    *damaged = true;
                    error = Texto(q.lastError());
                    m_reason = Motivo(q.lastError(), m_path);
                }
            } else if (q.next() && q.exec(QStringLiteral("SELECT MAX(versao) FROM esquema")) && q.next()) {
                version = q.value(0).toInt();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isEmpty() && version > SchemaVersion)
        error = newerVersion(version);
    return error;
}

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
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
        + stamp;
    QString target = base + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
    QFile f(m_path);
    if (!f.rename(target)) {
        if (m_log)
            m_log(kPrefixo + QStringLiteral("não foi possível renomear o arquivo danificado %1: %2")
                                 .arg(QDir::toNativeSeparators(m_path), f.errorString()));
        return;
    }
    for (const char *nameSuffix : {"-wal", "-shm"})
        if (QFileInfo::exists(m_path + QLatin1String(nameSuffix)))
            QFile::rename(m_path + QLatin1String(nameSuffix), target + QLatin1String(nameSuffix));
    m_renamedTo = target;
    if (m_log)
        m_log(kPrefixo + QStringLiteral("arquivo danificado renomeado para %1; um novo diário foi iniciado.")
                             .arg(QDir::toNativeSeparators(target)));
}

bool Journal::writeSales(const QList<JournalSale> &sales, bool *damaged)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    auto failure = [&](const QSqlError &e) {
        *damaged = Danificado(e);
        m_lastError = Texto(e);
        m_reason = Motivo(e, m_path);
        db.rollback();
        return false;
    };
    if (!q.exec(kBeginWrite))
        return failure(q.lastError());
    for (const JournalSale &v : sales) {
        // A sale settled again after a restart (its record outlived the
        // history write) is the same sale: same moment, number and total.
        q.prepare(QStringLiteral("SELECT 1 FROM vendas WHERE dia = ? AND hora = ? AND numero = ? AND total = ?"));
        q.addBindValue(Dia(v.quando.date()));
        q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
        q.addBindValue(v.numero);
        q.addBindValue(v.total);
        if (!q.exec())
            return failure(q.lastError());
        if (q.next())
            continue;
        q.finish();
        q.prepare(QStringLiteral("INSERT INTO vendas(dia, hora, numero, bruto, total, pago, troco, desconto, acrescimo,"
                                 " entrega, promocional, cliente_codigo, cliente_cpf, cliente_nome, delivery)"
                                 " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        q.addBindValue(Dia(v.quando.date()));
        q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
        q.addBindValue(v.numero);
        for (Cents c : {v.bruto, v.total, v.pago, v.troco, v.desconto, v.acrescimo, v.entrega, v.promocional})
            q.addBindValue(c);
        q.addBindValue(v.clienteCodigo >= 0 ? QVariant(v.clienteCodigo) : QVariant());
        q.addBindValue(v.clienteCpf);
        q.addBindValue(v.clienteNome);
        q.addBindValue(v.delivery || v.entrega > 0 ? 1 : 0);
        if (!q.exec())
            return failure(q.lastError());
        const qint64 id = q.lastInsertId().toLongLong();
        QString uid;
        if (!enqueue(q, QStringLiteral("venda"), v.quando, PayloadOf(v), &uid))
            return failure(q.lastError());
        q.prepare(QStringLiteral("UPDATE vendas SET uid = ? WHERE id = ?"));
        q.addBindValue(uid);
        q.addBindValue(id);
        if (!q.exec())
            return failure(q.lastError());

        if (!v.pagamentos.isEmpty()) {
            q.prepare(QStringLiteral("INSERT INTO pagamentos(venda, ordem, forma, forma_id, tipo, valor, liquido)"
                                     " VALUES(?,?,?,?,?,?,?)"));
            for (int i = 0; i < v.pagamentos.size(); ++i) {
                const JournalPayment &p = v.pagamentos[i];
                q.addBindValue(id);
                q.addBindValue(i);
                q.addBindValue(NaoNulo(p.forma));
                q.addBindValue(p.id);
                q.addBindValue(p.tipo);
                q.addBindValue(p.valor);
                q.addBindValue(p.liquido);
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
                q.addBindValue(NaoNulo(l.codigo));
                q.addBindValue(l.classe);
                q.addBindValue(NaoNulo(l.nome));
                q.addBindValue(NaoNulo(l.tamanho));
                q.addBindValue(l.valor);
                q.addBindValue(l.desconto);
                q.addBindValue(NaoNulo(l.frutas.join(QLatin1Char('|'))));
                q.addBindValue(NaoNulo(l.extras.join(QLatin1Char('|'))));
                if (!q.exec())
                    return failure(q.lastError());
            }
        }
    }
    if (!db.commit())
        return failure(db.lastError());
    recorded();
    return true;
}

bool Journal::recordSale(const JournalSale &sale)
{
    return recordSales({sale});
}

bool Journal::recordSales(const QList<JournalSale> &sales)
{
    if (sales.isEmpty())
        return true;
    const JournalSale &sale = sales.first();
    // A journal that could not be opened is tried again at each sale: a
    // folder made writable again brings it back.
    if (!m_open && !open(sale.quando)) {
        if (m_log)
            m_log(kPrefixo + QStringLiteral("venda %1 não registrada.").arg(sale.numero));
        return false;
    }
    bool damaged = false;
    if (writeSales(sales, &damaged)) {
        qCDebug(lcPdv) << "journal: recorded" << sales.size() << "sale(s), first order" << sale.numero;
        return true;
    }
    if (damaged) {
        renameDamaged(sale.quando);
        if (!m_renamedTo.isEmpty() && open(sale.quando) && writeSales(sales, &damaged)) {
            qCDebug(lcPdv) << "journal: recorded" << sales.size() << "sale(s) in a new journal";
            return true;
        }
    }
    report(QStringLiteral("A venda %1 não foi registrada no diário: %2.").arg(sale.numero).arg(m_reason),
           QStringLiteral("venda %1 não registrada: %2").arg(sale.numero).arg(m_lastError));
    return false;
}

bool Journal::removeSale(const JournalSale &v)
{
    if (!m_open && !open(v.quando))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(kBeginWrite)) {
        report(QStringLiteral("A venda %1 não pôde ser retirada do diário: %2.").arg(v.numero).arg(Motivo(q.lastError(), m_path)),
               QStringLiteral("venda %1 não retirada: %2").arg(v.numero).arg(Texto(q.lastError())));
        return false;
    }
    q.prepare(QStringLiteral("SELECT id, uid FROM vendas WHERE dia = ? AND hora = ? AND numero = ? AND total = ?"));
    q.addBindValue(Dia(v.quando.date()));
    q.addBindValue(v.quando.time().toString(QStringLiteral("HH:mm:ss")));
    q.addBindValue(v.numero);
    q.addBindValue(v.total);
    QList<std::pair<qint64, QString>> ids;
    bool ok = q.exec();
    while (ok && q.next())
        ids.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    for (const auto &[id, uid] : ids) {
        // The outbox keeps the sale; taking it out is an event of its own.
        if (ok)
            ok = enqueue(q, QStringLiteral("venda_retirada"), v.quando,
                         QJsonObject{{QStringLiteral("venda"), uid.isEmpty() ? QJsonValue() : QJsonValue(uid)},
                                     {QStringLiteral("dia"), Dia(v.quando.date())},
                                     {QStringLiteral("hora"), Hora(v.quando.time())},
                                     {QStringLiteral("numero"), v.numero},
                                     {QStringLiteral("total"), v.total}});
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
        const QSqlError e = ok ? db.lastError() : q.lastError();
        db.rollback();
        report(QStringLiteral("A venda %1 não pôde ser retirada do diário: %2.").arg(v.numero).arg(Motivo(e, m_path)),
               QStringLiteral("venda %1 não retirada: %2").arg(v.numero).arg(Texto(e)));
        return false;
    }
    if (!ids.isEmpty())
        recorded();
    return !ids.isEmpty();
}

Cents Journal::lastSaleTotal()
{
    if (!m_open && !open())
        return -1;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (q.exec(QStringLiteral("SELECT total FROM vendas ORDER BY id DESC LIMIT 1")) && q.next())
        return q.value(0).toLongLong();
    return -1;
}

bool Journal::recordEvent(const JournalEvent &event)
{
    if (!m_open && !open(event.quando))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    Cents amount = event.valor;
    // The last receipt of the till is the last sale recorded here.
    if (event.comando == 4 && amount < 0 && !event.amountTaken)
        amount = lastSaleTotal();
    const QVariant knownAmount = amount >= 0 ? QVariant(amount) : QVariant();
    QString uid;
    bool ok = q.exec(kBeginWrite);
    if (ok)
        ok = enqueue(q, NomeEvento(event.tipo), event.quando,
                     PayloadOf(event.quando.date(), Hora(event.quando.time()), event.comando, event.cupom,
                               knownAmount, event.razao),
                     &uid);
    if (ok) {
        q.prepare(QStringLiteral("INSERT INTO eventos(dia, hora, tipo, comando, cupom, valor, razao, uid)"
                                 " VALUES(?,?,?,?,?,?,?,?)"));
        q.addBindValue(Dia(event.quando.date()));
        q.addBindValue(Hora(event.quando.time()));
        q.addBindValue(NomeEvento(event.tipo));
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
        report(QStringLiteral("%1 no diário: %2.").arg(what, Motivo(e, m_path)),
               QStringLiteral("%1 não registrada: %2").arg(NomeEvento(event.tipo), Texto(e)));
        return false;
    }
    recorded();
    qCDebug(lcPdv) << "journal: event" << NomeEvento(event.tipo) << event.comando << event.cupom << amount;
    return true;
}

bool Journal::recordMenuChange(const QDateTime &when, const QString &file, const QByteArray &content)
{
    if (!m_open && !open(when))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    bool ok = q.exec(kBeginWrite);
    if (ok)
        ok = enqueue(q, QStringLiteral("cardapio"), when,
                     QJsonObject{{QStringLiteral("dia"), Dia(when.date())},
                                 {QStringLiteral("hora"), Hora(when.time())},
                                 {QStringLiteral("arquivo"), file},
                                 {QStringLiteral("conteudo"), QString::fromLatin1(content.toBase64())}});
    if (ok && !db.commit())
        ok = false;
    if (!ok) {
        const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
        db.rollback();
        report(QStringLiteral("A mudança do cardápio não foi registrada no diário: %1.").arg(Motivo(e, m_path)),
               QStringLiteral("mudança do cardápio não registrada: %1").arg(Texto(e)));
        return false;
    }
    recorded();
    return true;
}

// Every event the journal records comes through here, inside the transaction
// that records it: the next number of the terminal's sequence (the largest
// plus one, so a rolled-back event leaves no gap) and an id of its own.
bool Journal::enqueue(QSqlQuery &q, const QString &kind, const QDateTime &when, const QJsonObject &data, QString *uid)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    q.prepare(QStringLiteral("INSERT INTO saida(seq, uid, tipo, quando, dados)"
                             " SELECT COALESCE(MAX(seq), 0) + 1, ?, ?, ?, ? FROM saida"));
    q.addBindValue(id);
    q.addBindValue(kind);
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
    if (m_recorded)
        m_recorded();
}

DaySummary Journal::summary(const QDate &day)
{
    DaySummary s;
    s.dia = day;
    for (int h = 0; h < 24; ++h)
        s.horas.append(DaySummary::Hora{h, 0, 0});
    if (!m_open && !open()) {
        s.disponivel = false;
        return s;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // The journal began the day it was created, or on its first sale if that
    // is earlier (a clock set wrong at the creation).
    s.inicioDiario = m_firstDay;
    if (q.exec(QStringLiteral("SELECT MIN(dia) FROM vendas")) && q.next() && !q.value(0).isNull()) {
        const QDate firstOne = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        if (firstOne.isValid() && (!s.inicioDiario.isValid() || firstOne < s.inicioDiario))
            s.inicioDiario = firstOne;
    }
    s.antesDoDiario = s.inicioDiario.isValid() && day < s.inicioDiario;

    const QString d = Dia(day);
    auto run = [&](const QString &sql) {
        q.prepare(sql);
        q.addBindValue(d);
        if (q.exec())
            return true;
        s.disponivel = false;
        const QString dayText = day.toString(QStringLiteral("dd/MM/yyyy"));
        report(QStringLiteral("O resumo de %1 não pôde ser lido: %2.").arg(dayText, Motivo(q.lastError(), m_path)),
               QStringLiteral("não foi possível ler o dia %1: %2").arg(dayText, Texto(q.lastError())));
        return false;
    };

    if (!run(QStringLiteral("SELECT COUNT(*), TOTAL(bruto), TOTAL(desconto), TOTAL(acrescimo), TOTAL(entrega),"
                                 " TOTAL(total), TOTAL(troco), TOTAL(promocional) FROM vendas WHERE dia = ?")))
        return s;
    if (q.next()) {
        s.vendas = q.value(0).toInt();
        s.bruto = Cents(q.value(1).toDouble());
        s.descontos = Cents(q.value(2).toDouble());
        s.acrescimos = Cents(q.value(3).toDouble());
        s.entregas = Cents(q.value(4).toDouble());
        s.liquido = Cents(q.value(5).toDouble());
        s.troco = Cents(q.value(6).toDouble());
        s.promocional = Cents(q.value(7).toDouble());
    }
    if (s.vendas > 0)
        s.ticketMedio = (s.liquido + s.vendas / 2) / s.vendas;

    if (!run(QStringLiteral("SELECT CAST(substr(hora, 1, 2) AS INTEGER), COUNT(*), TOTAL(total) FROM vendas"
                                 " WHERE dia = ? GROUP BY 1")))
        return s;
    while (q.next()) {
        const int h = q.value(0).toInt();
        if (h >= 0 && h < 24)
            s.horas[h] = DaySummary::Hora{h, q.value(1).toInt(), Cents(q.value(2).toDouble())};
    }

    if (!run(QStringLiteral("SELECT p.forma, TOTAL(p.liquido), COUNT(DISTINCT p.venda) FROM vendas v"
                                 " JOIN pagamentos p ON p.venda = v.id WHERE v.dia = ? GROUP BY p.forma"
                                 " ORDER BY 2 DESC, 1")))
        return s;
    while (q.next())
        s.formas.append(DaySummary::Forma{q.value(0).toString(), Cents(q.value(1).toDouble()), q.value(2).toInt()});

    if (!run(QStringLiteral("SELECT i.codigo, MAX(i.nome), COUNT(*), TOTAL(i.valor) FROM vendas v"
                                 " JOIN itens i ON i.venda = v.id WHERE v.dia = ? GROUP BY i.codigo"
                                 " ORDER BY 3 DESC, 4 DESC, 2 LIMIT 10")))
        return s;
    while (q.next())
        s.top.append(DaySummary::Produto{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                                         Cents(q.value(3).toDouble())});

    if (!run(QStringLiteral("SELECT i.tamanho, COUNT(*), TOTAL(i.valor) FROM vendas v"
                                 " JOIN itens i ON i.venda = v.id WHERE v.dia = ? GROUP BY i.tamanho")))
        return s;
    while (q.next()) {
        const QString length = q.value(0).toString();
        const int n = q.value(1).toInt();
        const Cents amount = Cents(q.value(2).toDouble());
        s.itens += n;
        if (length == QLatin1String("M")) {
            s.unidadesMedio = n;
            s.valorMedio = amount;
        } else if (length == QLatin1String("G")) {
            s.unidadesGrande = n;
            s.valorGrande = amount;
        }
    }

    if (!run(QStringLiteral("SELECT tipo, COUNT(*), TOTAL(valor) FROM eventos WHERE dia = ? GROUP BY tipo")))
        return s;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        const int n = q.value(1).toInt();
        const Cents amount = Cents(q.value(2).toDouble());
        if (kind == NomeEvento(JournalEventKind::Cancelamento)) {
            s.cancelamentos = n;
            s.valorCancelado = amount;
        } else if (kind == NomeEvento(JournalEventKind::Sangria)) {
            s.sangrias = n;
            s.valorSangrias = amount;
        } else if (kind == NomeEvento(JournalEventKind::Suprimento)) {
            s.suprimentos = n;
            s.valorSuprimentos = amount;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------

QString summaryFileName(const QDate &day)
{
    return QStringLiteral("Resumo-") + Dia(day) + QStringLiteral(".csv");
}

QByteArray summaryCsv(const DaySummary &s)
{
    QStringList l;
    l << QStringLiteral("Resumo do Dia;") + s.dia.toString(QStringLiteral("dd/MM/yyyy"));
    if (s.antesDoDiario)
        l << QStringLiteral("Observação;O diário de vendas começou em ")
                + s.inicioDiario.toString(QStringLiteral("dd/MM/yyyy"))
                + QStringLiteral("; vendas anteriores não estão nele.");
    l << QString();
    l << QStringLiteral("Indicador;Valor");
    l << QStringLiteral("Vendas;") + QString::number(s.vendas);
    l << QStringLiteral("Bruto;") + Csv(s.bruto);
    l << QStringLiteral("Descontos;") + Csv(s.descontos);
    l << QStringLiteral("Acréscimos;") + Csv(s.acrescimos);
    l << QStringLiteral("Taxas de entrega;") + Csv(s.entregas);
    l << QStringLiteral("Líquido;") + Csv(s.liquido);
    l << QStringLiteral("Ticket médio;") + Csv(s.ticketMedio);
    l << QStringLiteral("Batidos vendidos;") + QString::number(s.itens);
    l << QStringLiteral("Troco dado;") + Csv(s.troco);
    l << QStringLiteral("Desconto promocional;") + Csv(s.promocional);
    l << QStringLiteral("Cupons cancelados;") + QString::number(s.cancelamentos);
    l << QStringLiteral("Valor cancelado;") + Csv(s.valorCancelado);
    l << QStringLiteral("Sangrias;") + QString::number(s.sangrias);
    l << QStringLiteral("Valor das sangrias;") + Csv(s.valorSangrias);
    l << QStringLiteral("Suprimentos;") + QString::number(s.suprimentos);
    l << QStringLiteral("Valor dos suprimentos;") + Csv(s.valorSuprimentos);
    l << QString();
    l << QStringLiteral("Forma de pagamento;Vendas;Valor");
    for (const auto &f : s.formas)
        l << CsvCampo(f.nome) + QLatin1Char(';') + QString::number(f.vendas) + QLatin1Char(';') + Csv(f.valor);
    l << QString();
    l << QStringLiteral("Hora;Vendas;Valor");
    for (const auto &h : s.horas)
        if (h.vendas > 0)
            l << QStringLiteral("%1h;").arg(h.hora, 2, 10, QLatin1Char('0')) + QString::number(h.vendas)
                    + QLatin1Char(';') + Csv(h.valor);
    l << QString();
    l << QStringLiteral("Produto;Código;Unidades;Valor");
    for (const auto &p : s.top)
        l << CsvCampo(p.nome) + QLatin1Char(';') + CsvCampo(p.codigo) + QLatin1Char(';') + QString::number(p.unidades)
                + QLatin1Char(';') + Csv(p.valor);
    l << QString();
    l << QStringLiteral("Tamanho;Unidades;Valor");
    l << QStringLiteral("Médio;") + QString::number(s.unidadesMedio) + QLatin1Char(';') + Csv(s.valorMedio);
    l << QStringLiteral("Grande;") + QString::number(s.unidadesGrande) + QLatin1Char(';') + Csv(s.valorGrande);
    return QByteArray("\xEF\xBB\xBF") + (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

namespace {

// The sales of a CSV this terminal exported ("Vendas;6"), or -1.
int SalesInCsv(const QString &path)
{
    QByteArray bytes;
    if (!QFileInfo::exists(path) || !textfile::readBytes(path, &bytes))
        return -1;
    for (const QString &line : textfile::splitLines(textfile::decode(bytes)))
        if (line.startsWith(QLatin1String("Vendas;"))) {
            bool ok = false;
            const int n = line.mid(7).toInt(&ok);
            return ok ? n : -1;
        }
    return -1;
}

}  // namespace

QString exportDaySummary(Context &t, const DaySummary &s)
{
    const QString folder = t.paths().dataDir + QStringLiteral("Relatorios/");
    const QString path = folder + summaryFileName(s.dia);
    const QString day = s.dia.toString(QStringLiteral("dd/MM/yyyy"));
    // Figures that could not be read are never exported, and a file exported
    // before with more sales (the journal never loses one) is kept.
    QString refusal;
    if (!s.disponivel) {
        refusal = QStringLiteral("O resumo de %1 não foi exportado: o diário de vendas não pôde ser lido.").arg(day);
    } else if (const int before = SalesInCsv(path); before > s.vendas) {
        refusal = QStringLiteral("O resumo de %1 não foi exportado: o diário de vendas tem %2 venda(s) deste dia e o "
                                "resumo exportado antes tem %3. O arquivo anterior foi mantido.")
                     .arg(day)
                     .arg(s.vendas)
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

QString renewJournalIdentity(const QString &file)
{
    const QString name = QStringLiteral("quorbit-diario-%1").arg(++g_conexoes);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QSqlQuery q(db);
        auto fail = [&](const QSqlError &e) {
            error = Texto(e);
            db.rollback();
        };
        if (!QFileInfo(file).isFile()) {
            error = QStringLiteral("o arquivo não existe");
        } else if (!db.open()) {
            error = Texto(db.lastError());
        } else if (!q.exec(kBeginWrite)) {
            fail(q.lastError());
        } else if (!q.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'"))) {
            fail(q.lastError());
        } else if (!q.next()) {
            db.rollback();
        } else if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'diario'"))) {
            fail(q.lastError());
        } else if (!q.next()) {
            db.rollback();
        } else {
            const QString before = q.value(0).toString();
            q.finish();
            QSqlQuery w(db);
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
