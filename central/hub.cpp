/*
 * Opens named PostgreSQL connections, brings the schema up to date, stores batches of journal
 * events and reports what has arrived. connect() comes first; init() then creates or upgrades the
 * tables that sendBatch() writes and status() reads. init() and sendBatch() each begin and end a
 * transaction of their own on the connection they are given, and take advisory locks inside it so
 * that rival programs wait their turn. An event the server rejects as bad data is stored in a
 * second table with the reason, while other errors undo the whole batch. The remaining functions
 * work on connection strings and text without touching a server.
 */
#include "central/hub.h"
#include "central/daily.h"
#include "central/logging.h"
#include "pdv/sqldb.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace quorbit::hub {

namespace {

const QString kDriver = QStringLiteral("QPSQL");

// Schema steps; step n takes the server from version n - 1 to n. The
// second member of each step is the oldest uploader version that can
// write after it.
struct Step {
    // Run in the order listed: indexes and triggers name tables and functions that earlier
    // statements create.
    QStringList sql;
    int compatible;
};

// The position in the list is the version: index 0 makes version 1, and init() reads the entry at
// kSchemaVersion - 1. A new step therefore goes at the end, together with a higher kSchemaVersion.
// Changing a step that a server has already run does not change that server, which starts from its
// recorded version.
const QList<Step> &Steps()
{
    // Built on the first call rather than at program start, so dailySchemaStep() and
    // journalStartSchemaStep() are not run during static initialisation.
    static const QList<Step> steps = {
        {{
             QStringLiteral("CREATE TABLE eventos("
                            " id bigserial PRIMARY KEY,"
                            " uid uuid NOT NULL UNIQUE,"
                            " loja text NOT NULL CHECK (loja <> ''),"
                            " terminal text NOT NULL CHECK (terminal <> ''),"
                            " diario uuid NOT NULL,"
                            " seq bigint NOT NULL CHECK (seq > 0),"
                            " tipo text NOT NULL CHECK (tipo <> ''),"
                            " quando timestamp NOT NULL,"
                            " dia date NOT NULL,"
                            " dados jsonb NOT NULL CHECK (jsonb_typeof(dados) = 'object'),"
                            " recebido timestamptz NOT NULL DEFAULT now(),"
                            " UNIQUE (loja, terminal, diario, seq),"
                            " CHECK (tipo <> 'venda' OR (jsonb_typeof(dados->'total') = 'number'"
                            "   AND jsonb_typeof(dados->'itens') = 'array' AND jsonb_typeof(dados->'pagamentos') = 'array')))"),
             QStringLiteral("CREATE INDEX eventos_loja_dia ON eventos(loja, dia)"),
             QStringLiteral("CREATE TABLE quarentena("
                            " id bigserial PRIMARY KEY,"
                            " uid text NOT NULL UNIQUE,"
                            " loja text NOT NULL, terminal text NOT NULL, diario text NOT NULL, seq bigint NOT NULL,"
                            " tipo text NOT NULL, quando text NOT NULL, dados text NOT NULL,"
                            " motivo text NOT NULL,"
                            " recebido timestamptz NOT NULL DEFAULT now())"),
             QStringLiteral("CREATE FUNCTION hub_somente_insercao() RETURNS trigger LANGUAGE plpgsql AS $f$"
                            " BEGIN RAISE EXCEPTION 'a tabela % só recebe inserções', TG_TABLE_NAME; END $f$"),
             // Statement triggers: refused even when no row matches.
             QStringLiteral("CREATE TRIGGER eventos_somente_insercao BEFORE UPDATE OR DELETE OR TRUNCATE ON eventos"
                            " FOR EACH STATEMENT EXECUTE FUNCTION hub_somente_insercao()"),
             QStringLiteral("CREATE TRIGGER quarentena_somente_insercao BEFORE UPDATE OR DELETE OR TRUNCATE ON quarentena"
                            " FOR EACH STATEMENT EXECUTE FUNCTION hub_somente_insercao()"),
             // A sale taken out is found by the sale it names.
             QStringLiteral("CREATE INDEX eventos_retirada ON eventos((dados->>'venda')) WHERE tipo = 'venda_retirada'"),
             // Screens of other PCs learn of new events at once.
             QStringLiteral("CREATE FUNCTION hub_avisa() RETURNS trigger LANGUAGE plpgsql AS $f$"
                            " BEGIN PERFORM pg_notify('quorbit_eventos', NEW.loja); RETURN NULL; END $f$"),
             QStringLiteral("CREATE TRIGGER eventos_avisa AFTER INSERT ON eventos"
                            " FOR EACH ROW EXECUTE FUNCTION hub_avisa()"),
         },
         1},
        {{
             // The transaction that inserted each event. Ids are handed out
             // when a row is inserted, not when it is committed (a batch that
             // began first may commit last), so a reader that wants exactly
             // what was committed since its last read keeps the snapshot of
             // that read and takes the rows it could not see (kitchen/hubsource).
             // Filled by the server: uploaders of version 1 write as before.
             QStringLiteral("ALTER TABLE eventos ADD COLUMN xact xid8 NOT NULL DEFAULT pg_current_xact_id()"),
             QStringLiteral("CREATE INDEX eventos_loja_xact ON eventos(loja, xact)"),
         },
         1},
        // The daily figures kept by the server, and the owner's read-only role.
        {dailySchemaStep(), 1},
        {journalStartSchemaStep(), 1},
    };
    return steps;
}

// Runs unprepared SQL and leaves the result on q for the caller to read. error may be null here,
// unlike in most functions below, which write to it untested.
bool Exec(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = sqldb::errorText(q.lastError());
    return false;
}

// A text for a NOT NULL column: no NUL character, and empty rather than NULL.
QString NoNul(QString s)
{
    s.remove(QChar(0));
    return s.isNull() ? QStringLiteral("") : s;
}

}  // namespace

// Looks only for the two forms refused here; a malformed string passes and is left for libpq to
// reject when connect() opens it.
bool checkConnectionString(const QString &connection, QString *error)
{
    const QString c = connection.trimmed();
    // connect() puts its own key=value pairs in front of the string, which an address could not be
    // joined to.
    if (c.startsWith(QLatin1String("postgres://")) || c.startsWith(QLatin1String("postgresql://"))) {
        *error = QStringLiteral("use a forma chave=valor (host=... dbname=... user=...), não um endereço postgresql://");
        return false;
    }
    // The word must begin the string or follow white space, and may have spaces before the "=":
    // "host=a Password = x" is refused, "host=a passfile=x" is not.
    static const QRegularExpression password(QStringLiteral("(^|\\s)password\\s*="), QRegularExpression::CaseInsensitiveOption);
    if (password.match(c).hasMatch()) {
        *error = QStringLiteral("a senha não fica na configuração: ponha-a no arquivo de senhas do PostgreSQL (.pgpass)");
        return false;
    }
    return true;
}

// One pass with the index i, reading a key, "=" and a value each round. "host = 'a b' port=5432"
// gives host "a b" and port "5432". When it returns false, *out still holds the pairs read before
// the fault.
bool parseConnectionString(const QString &c, QMap<QString, QString> *out)
{
    out->clear();
    const qsizetype n = c.size();
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < n && c.at(i).isSpace())
            ++i;
    };
    for (;;) {
        skipSpaces();
        if (i >= n)
            return true;
        const qsizetype start = i;
        // The key stops at a space too, so "host =x" is read, while "host x=1" fails: after the
        // spaces comes "x" and not "=".
        while (i < n && !c.at(i).isSpace() && c.at(i) != QLatin1Char('='))
            ++i;
        const QString key = c.mid(start, i - start);
        skipSpaces();
        if (key.isEmpty() || i >= n || c.at(i) != QLatin1Char('='))
            return false;
        ++i;
        // Spaces after the "=" belong to no value, so "a= b=1" is one pair, a with the value
        // "b=1". At the end of the string the value is simply empty.
        skipSpaces();
        QString value;
        if (i < n && c.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar ch = c.at(i++);
                // The character after a backslash is taken as it is, so \' puts a quote in the
                // value instead of closing it.
                if (ch == QLatin1Char('\\') && i < n) {
                    value += c.at(i++);
                } else if (ch == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += ch;
                }
            }
            if (!closed)
                return false;
        } else {
            while (i < n && !c.at(i).isSpace()) {
                const QChar ch = c.at(i++);
                value += ch == QLatin1Char('\\') && i < n ? c.at(i++) : ch;
            }
        }
        out->insert(key, value);  // a key given twice: the last one counts, as in libpq
    }
}

namespace {

// An IPv4 address as libpq takes it (four decimal parts): its parts.
bool Ipv4(const QString &h, QList<int> *parts)
{
    // split() keeps empty parts, so "1..2.3" also has four and is turned down below for the empty
    // one.
    const QStringList p = h.split(QLatin1Char('.'));
    if (p.size() != 4)
        return false;
    parts->clear();
    for (const QString &x : p) {
        bool ok = false;
        const int v = x.toInt(&ok, 10);
        // The length is limited as well as the value: "0127" would read as 127 but is not
        // accepted.
        if (!ok || x.isEmpty() || x.size() > 3 || v < 0 || v > 255)
            return false;
        *parts << v;
    }
    return true;
}

// An IPv6 address: its eight groups ("::" and a final IPv4 part expanded).
bool Ipv6(const QString &h, QList<int> *groups)
{
    if (!h.contains(QLatin1Char(':')) || h.count(QStringLiteral("::")) > 1)
        return false;
    // Turns one side of the "::" into 16-bit groups. An empty side is valid and gives none, as the
    // left side of "::1".
    auto parse = [](const QString &side, QList<int> *out) {
        if (side.isEmpty())
            return true;
        const QStringList parts = side.split(QLatin1Char(':'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QList<int> v4;
            if (i == parts.size() - 1 && Ipv4(parts.at(i), &v4)) {
                *out << (v4[0] << 8 | v4[1]) << (v4[2] << 8 | v4[3]);
                continue;
            }
            bool ok = false;
            const int v = parts.at(i).toInt(&ok, 16);
            if (!ok || parts.at(i).isEmpty() || parts.at(i).size() > 4)
                return false;
            *out << v;
        }
        return true;
    };
    QList<int> head, tail;
    const qsizetype gap = h.indexOf(QStringLiteral("::"));
    // Without "::" all eight groups must be written out. With it at most seven may be, since the
    // gap stands for at least one.
    if (gap < 0) {
        if (!parse(h, &head) || head.size() != 8)
            return false;
        *groups = head;
        return true;
    }
    if (!parse(h.left(gap), &head) || !parse(h.mid(gap + 2), &tail) || head.size() + tail.size() > 7)
        return false;
    *groups = head;
    // For "::1" the head is empty and the tail is one group, so seven zeros go in before the 1.
    while (groups->size() + tail.size() < 8)
        *groups << 0;
    *groups << tail;
    return true;
}

// This machine: a Unix socket (a folder, or "@name" for an abstract one),
// "localhost", or a loopback address (127.0.0.0/8, ::1, ::ffff:127.x.x.x).
bool IsLocal(const QString &host)
{
    // An empty host counts as local because libpq then uses its default socket or localhost.
    const QString h = host.trimmed();
    if (h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@'))
        || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QList<int> a;
    if (Ipv4(h, &a))
        return a[0] == 127;
    if (Ipv6(h, &a)) {
        // ::1 has seven zero groups and a 1. An IPv4 address mapped into IPv6 has five zeros,
        // 0xffff and then the address, whose first byte is the high half of group 6.
        const bool zeros = std::all_of(a.begin(), a.begin() + 5, [](int g) { return g == 0; });
        return (zeros && a[5] == 0 && a[6] == 0 && a[7] == 1) || (zeros && a[5] == 0xffff && (a[6] >> 8) == 127);
    }
    return false;
}

}  // namespace

// Works from the string and the environment alone, without connecting. A string that does not
// parse gives an empty result too; there is no host to read from it.
QString unencryptedRemoteHost(const QString &connection)
{
    QMap<QString, QString> o;
    if (!parseConnectionString(connection.trimmed(), &o))
        return {};
    // A key present in the string wins over the environment even when its value is empty, hence
    // contains() and not a test of the value.
    auto option = [&](const QString &key, const char *env) {
        return o.contains(key) ? o.value(key) : qEnvironmentVariable(env);
    };
    QString mode = option(QStringLiteral("sslmode"), "PGSSLMODE").trimmed().toLower();
    // requiressl is an older libpq option, considered here only when no sslmode was found.
    if (mode.isEmpty() && o.value(QStringLiteral("requiressl")).trimmed() == QLatin1String("1"))
        mode = QStringLiteral("require");
    // Other modes, "prefer" among them, go on to the host check, because they allow a connection
    // without TLS.
    if (mode == QLatin1String("require") || mode == QLatin1String("verify-ca") || mode == QLatin1String("verify-full"))
        return {};
    // hostaddr, when given, is where libpq connects; host then only names it.
    QString hosts = option(QStringLiteral("hostaddr"), "PGHOSTADDR");
    if (hosts.trimmed().isEmpty())
        hosts = option(QStringLiteral("host"), "PGHOST");
    // libpq takes a comma-separated list and may connect to any of its hosts, so one remote host
    // is enough: "localhost,servidor" returns "servidor". An empty list splits into one empty
    // name, which is local.
    for (const QString &h : hosts.split(QLatin1Char(',')))
        if (!IsLocal(h))
            return h.trimmed();
    return {};
}

// The connection belongs to the calling thread, and is found again with
// QSqlDatabase::database(name) until disconnect(name). error must not be null.
bool connect(const QString &name, const QString &connection, const QString &application, QString *error)
{
    if (!checkConnectionString(connection, error))
        return false;
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
#ifdef Q_OS_WIN
        *error = QStringLiteral("a versão para Windows não traz o componente PostgreSQL do Qt: sem servidor central nela");
#else
        *error = QStringLiteral("falta o componente PostgreSQL do Qt (libqt6sql6-psql)");
#endif
        return false;
    }
    // Defaults first: the configuration's own values come after and win.
    QString options = QStringLiteral("connect_timeout=5 keepalives_idle=10 keepalives_interval=5 keepalives_count=3");
    // The name goes between single quotes, so quotes and backslashes are taken out: one of them
    // could end the value early and spoil the options that follow.
    if (!application.isEmpty())
        options += QStringLiteral(" application_name='%1'").arg(QString(application).remove(QLatin1Char('\'')).remove(QLatin1Char('\\')));
    QSqlError e;
    if (!sqldb::open(kDriver, name, QString(), options + QLatin1Char(' ') + connection.trimmed(), &e)) {
        *error = sqldb::errorText(e);
        return false;
    }
    // With false, database() returns the connection just opened without trying to open it again.
    QSqlQuery q(QSqlDatabase::database(name, false));
    // Silences notices such as the one CREATE TABLE IF NOT EXISTS gives in init() when the table
    // is there. The result is ignored, since the connection works without it.
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    return true;
}

void disconnect(const QString &name)
{
    sqldb::close(name);
}

// Goes by the SQLSTATE class: 22 is a data exception (a malformed uuid is 22P02), 23 a broken
// constraint (a duplicate key is 23505, a failed CHECK 23514). Anything else, an empty code
// included, is not the event's fault, and sendBatch() then abandons the batch instead of filling
// the quarantine.
bool isRefusal(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    return code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23"));
}

// A server without the version table, or with an empty one, is a success with both numbers 0.
// False means that a query failed.
bool schemaVersion(QSqlDatabase db, int *version, int *compatible, QString *error)
{
    QSqlQuery q(db);
    *version = 0;
    *compatible = 0;
    // to_regclass gives NULL for a table that does not exist, where a plain SELECT would raise an
    // error and abort the transaction init() calls this in.
    if (!Exec(q, QStringLiteral("SELECT to_regclass('hub_esquema') IS NOT NULL"), error) || !q.next())
        return false;
    if (!q.value(0).toBool())
        return true;
    if (!Exec(q, QStringLiteral("SELECT versao, compativel FROM hub_esquema"), error))
        return false;
    if (q.next()) {
        *version = q.value(0).toInt();
        *compatible = q.value(1).toInt();
    }
    return true;
}

// Everything happens in one transaction, and PostgreSQL undoes table changes on a rollback, so a
// step that fails leaves the server at its earlier version. *versionBefore is filled in as soon as
// the version is read, and so may be set even when the result is false.
bool init(QSqlDatabase db, QString *error, int *versionBefore)
{
    QSqlQuery q(db);
    if (!db.transaction()) {
        *error = sqldb::errorText(db.lastError());
        return false;
    }
    // The rollback also releases the advisory lock, which lasts as long as the transaction.
    auto failure = [&] {
        db.rollback();
        return false;
    };
    // Two programs initialising at once: one waits for the other.
    if (!Exec(q, QStringLiteral("SELECT pg_advisory_xact_lock(4242001)"), error)
        || !Exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS hub_esquema(versao integer NOT NULL,"
                                   " compativel integer NOT NULL)"),
                 error))
        return failure();
    // Read after the lock is held: a program that had to wait sees the version the other one
    // committed and does not run the steps again.
    int version = 0, compatible = 0;
    if (!schemaVersion(db, &version, &compatible, error))
        return failure();
    if (versionBefore)
        *versionBefore = version;
    if (version > kSchemaVersion) {
        *error = QStringLiteral("o esquema do servidor é de uma versão mais nova do programa (%1); não foi alterado").arg(version);
        return failure();
    }
    if (version < kSchemaVersion) {
        QList<QStringList> statements;
        for (const Step &s : Steps())
            statements.append(s.sql);
        QSqlError e;
        if (!sqldb::runSteps(q, statements, version, kSchemaVersion, &e)) {
            *error = sqldb::errorText(e);
            return failure();
        }
        // The value comes from the last step applied: for version 4 that is index 3, whose 1 lets
        // uploaders of version 1 go on writing.
        compatible = Steps().at(kSchemaVersion - 1).compatible;
        // The table holds a single row. Deleting and inserting covers both a table just created,
        // with no row to update, and one that had a version.
        if (!Exec(q, QStringLiteral("DELETE FROM hub_esquema"), error))
            return failure();
        q.prepare(QStringLiteral("INSERT INTO hub_esquema(versao, compativel) VALUES(?, ?)"));
        q.addBindValue(kSchemaVersion);
        q.addBindValue(compatible);
        if (!q.exec()) {
            *error = sqldb::errorText(q.lastError());
            return failure();
        }
    }
    if (!db.commit()) {
        *error = sqldb::errorText(db.lastError());
        return failure();
    }
    // Logged after the commit, so the message tells of a change that has taken effect.
    if (version < kSchemaVersion)
        qCDebug(lcHub) << "central schema brought from version" << version << "to" << kSchemaVersion;
    return true;
}

// Tries the batch in a plain pass and, if an event is refused, in a second pass with savepoints.
// Of events 1 to 3 with the second refused, the first pass stores nothing; the second stores 1 and
// 3 and quarantines 2. When ok is false the transaction was not confirmed, and the counts may
// still show how far the pass got, so test ok first. The same batch can then be sent again, since
// an event's uid is accepted once.
BatchResult sendBatch(QSqlDatabase db, const Source &source, const QList<OutboxEvent> &sent,
                      const std::function<void()> &beforeCommit)
{
    // Only what the server needs, whatever the journal kept when the event
    // was recorded (an older program sent the customer's CPF).
    QList<OutboxEvent> events = sent;
    // Done on the copy, so the caller's list stays as it was. The quarantine is filled from this
    // copy too and gets the same reduced data.
    for (OutboxEvent &e : events)
        e.data = serverData(e.data);
    BatchResult r;
    QSqlQuery q(db);
    auto failure = [&](const QSqlError &e) {
        r.error = sqldb::errorText(e);
        db.rollback();
        r.ok = false;
        return r;
    };
    // First all at once; when one is refused, again one by one behind
    // savepoints, so that the refused ones go to the quarantine.
    for (bool carefully : {false, true}) {
        // The counts start again with the pass; otherwise events inserted and then rolled back in
        // the first pass would be counted twice.
        r = BatchResult{};
        if (!db.transaction())
            return failure(db.lastError());
        // Two uploaders of one terminal take turns.
        q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"));
        // The line breaks keep the three names apart, so that "a" + "bc" and "ab" + "c" give
        // different texts. Two journals whose hashes happen to be equal merely wait for each
        // other. The lock ends with the transaction.
        q.addBindValue(source.shop + QLatin1Char('\n') + source.terminal + QLatin1Char('\n') + source.journal);
        if (!q.exec())
            return failure(q.lastError());
        QSqlQuery ins(db), sp(db), quarantine(db);
        // The inner SELECT converts the moment and the data once, under names the outer one can
        // use repeatedly. The day is the event's own "dia" if it has one, else the date of its
        // moment: a sale at 00:30 that names the previous day is filed there. ON CONFLICT names
        // uid alone, so a different event at a journal number already taken still raises an error
        // and reaches the quarantine.
        ins.prepare(QStringLiteral(
            "INSERT INTO eventos(uid, loja, terminal, diario, seq, tipo, quando, dia, dados)"
            " SELECT ?::uuid, ?, ?, ?::uuid, ?, ?, x.q, COALESCE((x.d->>'dia')::date, x.q::date), x.d"
            " FROM (SELECT ?::timestamp AS q, ?::jsonb AS d) x ON CONFLICT (uid) DO NOTHING"));
        quarantine.prepare(QStringLiteral("INSERT INTO quarentena(uid, loja, terminal, diario, seq, tipo, quando, dados, motivo)"
                                    " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO NOTHING"));
        bool startOver = false;
        for (const OutboxEvent &e : events) {
            // After an error PostgreSQL refuses further statements until a rollback. The savepoint
            // limits that rollback to this event and keeps the ones before it.
            if (carefully && !sp.exec(QStringLiteral("SAVEPOINT evento")))
                return failure(sp.lastError());
            // The values are bound by position: six for the outer SELECT, then the moment and the
            // data for the inner one.
            ins.addBindValue(e.uid);
            ins.addBindValue(source.shop);
            ins.addBindValue(source.terminal);
            ins.addBindValue(source.journal);
            ins.addBindValue(e.seq);
            ins.addBindValue(e.kind);
            ins.addBindValue(e.when);
            ins.addBindValue(QString::fromUtf8(e.data));
            if (ins.exec()) {
                // No row affected means ON CONFLICT skipped the insert: the uid was already there.
                if (ins.numRowsAffected() > 0)
                    ++r.inserted;
                else
                    ++r.repeated;
                if (carefully && !sp.exec(QStringLiteral("RELEASE SAVEPOINT evento")))
                    return failure(sp.lastError());
                continue;
            }
            const QSqlError error = ins.lastError();
            // A lost connection or a server in trouble says nothing about the event, so the batch
            // is undone as a whole and can be resent.
            if (!isRefusal(error))
                return failure(error);
            if (!carefully) {
                db.rollback();
                startOver = true;
                break;
            }
            // Makes the transaction usable again for the quarantine insert. The savepoint itself
            // survives this and is released further down.
            if (!sp.exec(QStringLiteral("ROLLBACK TO SAVEPOINT evento")))
                return failure(sp.lastError());
            // Kept as it came, to be looked at; bytes a text cannot hold are
            // kept as base64.
            QString data = QString::fromUtf8(e.data);
            // fromUtf8() puts the replacement character where bytes are not valid UTF-8, so
            // finding one shows that the text may not give the bytes back.
            if (data.contains(QChar(0)) || data.contains(QChar::ReplacementCharacter))
                data = QStringLiteral("base64:") + QString::fromLatin1(e.data.toBase64());
            // An event without a uid is known by terminal, journal and number. Left empty, the
            // second such event would clash with the first on the unique uid, and ON CONFLICT
            // would drop it silently.
            quarantine.addBindValue(NoNul(e.uid).isEmpty() ? QStringLiteral("%1/%2/%3").arg(source.terminal, source.journal).arg(e.seq)
                                                     : NoNul(e.uid));
            quarantine.addBindValue(NoNul(source.shop));
            quarantine.addBindValue(NoNul(source.terminal));
            quarantine.addBindValue(NoNul(source.journal));
            quarantine.addBindValue(e.seq);
            quarantine.addBindValue(NoNul(e.kind));
            quarantine.addBindValue(NoNul(e.when));
            quarantine.addBindValue(NoNul(data));
            quarantine.addBindValue(NoNul(sqldb::errorText(error)));
            if (!quarantine.exec())
                return failure(quarantine.lastError());
            // Counted also when the quarantine held the event from an earlier batch and the insert
            // did nothing.
            ++r.refused;
            qCWarning(lcHub) << "event refused into the quarantine:" << source.terminal << e.seq << sqldb::errorText(error);
            if (!sp.exec(QStringLiteral("RELEASE SAVEPOINT evento")))
                return failure(sp.lastError());
        }
        if (startOver)
            continue;
        // Runs with the rows written and the lock held, but nothing visible yet to other
        // connections.
        if (beforeCommit)
            beforeCommit();
        if (!db.commit())
            return failure(db.lastError());
        r.ok = true;
        return r;
    }
    return r;
}

bool status(QSqlDatabase db, QList<JournalStatus> *out, QString *error)
{
    out->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Each accepted event counts 1 in a and each refused one 1 in r: numbers 1 and 2 accepted and
    // 3 refused give 2, 1 and a highest number of 3. A refused event's moment is free text that
    // may not be a timestamp, so NULL stands in and MIN and MAX pass over it. Column 8 of the
    // ORDER BY is the first arrival.
    if (!Exec(q, QStringLiteral(
                  "SELECT loja, terminal, diario, SUM(a), SUM(r), MAX(seq), MAX(recebido), MIN(recebido),"
                  " MIN(quando), MAX(quando) FROM ("
                  " SELECT loja, terminal, diario::text AS diario, 1 AS a, 0 AS r, seq, recebido, quando FROM eventos"
                  " UNION ALL SELECT loja, terminal, diario, 0, 1, seq, recebido, NULL::timestamp FROM quarentena) t"
                  " GROUP BY 1, 2, 3 ORDER BY 1, 2, 8, 3"),
              error))
        return false;
    while (q.next()) {
        JournalStatus s;
        s.shop = q.value(0).toString();
        s.terminal = q.value(1).toString();
        s.journal = q.value(2).toString();
        s.events = q.value(3).toLongLong();
        s.quarantined = q.value(4).toLongLong();
        s.lastSeq = q.value(5).toLongLong();
        s.lastReceived = q.value(6).toDateTime();
        s.firstReceived = q.value(7).toDateTime();
        s.from = q.value(8).toDateTime();
        s.until = q.value(9).toDateTime();
        out->append(s);
    }
    // A number missing between 1 and the highest received: an event the
    // server never got. A refused one is not missing: it is in the quarantine.
    // A journal restored from a backup takes a new id and goes on from the
    // numbers it had: its first numbers are not missing when another journal
    // of the terminal holds every one of them (the same events, sent before
    // the restore under the old id).
    if (!Exec(q, QStringLiteral(
                  "WITH todos AS (SELECT loja, terminal, diario::text AS diario, seq FROM eventos"
                  "   UNION SELECT loja, terminal, diario, seq FROM quarentena),"
                  " comzero AS (SELECT * FROM todos UNION SELECT DISTINCT loja, terminal, diario, 0 FROM todos),"
                  " prox AS (SELECT loja, terminal, diario, seq,"
                  "   lead(seq) OVER (PARTITION BY loja, terminal, diario ORDER BY seq) AS seguinte FROM comzero),"
                  " lacunas AS (SELECT loja, terminal, diario, seq + 1 AS de, seguinte - 1 AS ate FROM prox"
                  "   WHERE seguinte > seq + 1)"
                  " SELECT loja, terminal, diario, de, ate FROM lacunas l WHERE NOT (l.de = 1 AND EXISTS ("
                  "   SELECT 1 FROM todos o WHERE o.loja = l.loja AND o.terminal = l.terminal AND o.diario <> l.diario"
                  "   AND o.seq BETWEEN 1 AND l.ate GROUP BY o.diario HAVING COUNT(DISTINCT o.seq) = l.ate))"
                  " ORDER BY 1, 2, 3, 4"),
              error))
        return false;
    // Each row is one gap. Numbers 1, 2 and 5 give the gap 3 to 4, because lead() puts 5 next to
    // 2. The added 0 exposes a missing start: 3 and 4 alone give the gap 1 to 2, left out if
    // another journal of the terminal has both 1 and 2.
    while (q.next()) {
        for (JournalStatus &s : *out)
            if (s.shop == q.value(0).toString() && s.terminal == q.value(1).toString()
                && s.journal == q.value(2).toString())
                s.gaps.append({q.value(3).toLongLong(), q.value(4).toLongLong()});
    }
    return true;
}

// Relies on the order status() gives: a terminal's journals must be adjacent, because a heading is
// written where shop or terminal differs from the entry before.
QString statusText(const QList<JournalStatus> &journals)
{
    const QString moment = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    QString out;
    for (qsizetype i = 0; i < journals.size(); ++i) {
        const JournalStatus &s = journals.at(i);
        if (i == 0 || journals.at(i - 1).shop != s.shop || journals.at(i - 1).terminal != s.terminal) {
            qsizetype count = 1;
            // Looks ahead without moving i, since the heading states the number of journals before
            // they are listed.
            while (i + count < journals.size() && journals.at(i + count).shop == s.shop
                   && journals.at(i + count).terminal == s.terminal)
                ++count;
            out += QStringLiteral("Loja %1, terminal %2: %3\n")
                       .arg(s.shop, s.terminal,
                            count == 1 ? QStringLiteral("1 diário") : QStringLiteral("%1 diários").arg(count));
        }
        out += QStringLiteral("  diário %1: %2 evento(s), último número %3").arg(s.journal).arg(s.events).arg(s.lastSeq);
        if (s.from.isValid())
            out += QStringLiteral(", de %1 a %2")
                       .arg(s.from.toString(moment), s.until.toString(moment));
        // Arrival is a moment of the server and is converted to this machine's time; the events'
        // own moments above are printed as the terminal recorded them.
        if (s.lastReceived.isValid())
            out += QStringLiteral(", último recebido em %1").arg(s.lastReceived.toLocalTime().toString(moment));
        if (s.quarantined > 0)
            out += QStringLiteral("; %1 recusado(s) na quarentena").arg(s.quarantined);
        out += QLatin1Char('\n');
        for (const auto &[from, until] : s.gaps)
            out += from == until ? QStringLiteral("    LACUNA: falta o evento %1\n").arg(from)
                                 : QStringLiteral("    LACUNA: faltam os eventos %1 a %2\n").arg(from).arg(until);
    }
    return out;
}

}  // namespace quorbit::hub
