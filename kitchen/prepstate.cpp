#include "kitchen/prepstate.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace quorbit {

namespace {

std::atomic<int> g_estados{0};

QString Texto(const QSqlError &e)
{
    const QString s = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    return s.isEmpty() ? e.text() : s;
}

QString Iso(const QDateTime &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime DeIso(const QString &s)
{
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace

PrepState::PrepState(QString path)
    : m_path(std::move(path)), m_conexao(QStringLiteral("quorbit-preparo-estado-%1").arg(++g_estados))
{
}

PrepState::~PrepState()
{
    if (QSqlDatabase::contains(m_conexao)) {
        QSqlDatabase::database(m_conexao, false).close();
        QSqlDatabase::removeDatabase(m_conexao);
    }
}

bool PrepState::exec(const QString &sql, const QVariantList &valores, QString *erro)
{
    QSqlQuery q(QSqlDatabase::database(m_conexao, false));
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *erro = Texto(q.lastError());
    return false;
}

bool PrepState::open(const QDateTime &agora, QString *erro)
{
    if (m_aberto)
        return true;
    QSqlDatabase db = QSqlDatabase::contains(m_conexao) ? QSqlDatabase::database(m_conexao, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) {
        *erro = Texto(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    const QStringList passos = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS meta(chave TEXT PRIMARY KEY, valor TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS prontos(chave TEXT PRIMARY KEY, numero INTEGER NOT NULL,"
                       " pronto_em TEXT NOT NULL, seq INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS riscados(chave TEXT NOT NULL, ordem INTEGER NOT NULL,"
                       " em TEXT NOT NULL, PRIMARY KEY(chave, ordem))"),
    };
    for (const QString &sql : passos) {
        if (!q.exec(sql)) {
            *erro = Texto(q.lastError());
            q.exec(QStringLiteral("ROLLBACK"));
            db.close();
            return false;
        }
    }
    q.prepare(QStringLiteral("INSERT OR IGNORE INTO meta(chave, valor) VALUES('inicio', ?)"));
    q.addBindValue(Iso(agora));
    if (!q.exec() || !q.exec(QStringLiteral("COMMIT"))) {
        *erro = Texto(q.lastError());
        q.exec(QStringLiteral("ROLLBACK"));
        db.close();
        return false;
    }
    m_aberto = true;
    return true;
}

bool PrepState::load(PrepSnapshot *out, QString *erro)
{
    if (!m_aberto) {
        *erro = QStringLiteral("o estado do preparo não está aberto");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    PrepSnapshot s;
    auto falha = [&] {
        *erro = Texto(q.lastError());
        q.finish();
        q.exec(QStringLiteral("COMMIT"));
        return false;
    };
    if (!q.exec(QStringLiteral("BEGIN")))
        return falha();
    if (!q.exec(QStringLiteral("SELECT valor FROM meta WHERE chave = 'inicio'")))
        return falha();
    if (q.next())
        s.inicio = DeIso(q.value(0).toString());
    if (!q.exec(QStringLiteral("SELECT chave, numero, pronto_em, seq FROM prontos")))
        return falha();
    while (q.next()) {
        ReadyOrder r{q.value(0).toString(), q.value(1).toInt(), DeIso(q.value(2).toString()), q.value(3).toLongLong()};
        s.prontos.insert(r.chave, r);
    }
    if (!q.exec(QStringLiteral("SELECT chave, ordem FROM riscados")))
        return falha();
    while (q.next())
        s.riscados[q.value(0).toString()].insert(q.value(1).toInt());
    q.finish();
    q.exec(QStringLiteral("COMMIT"));
    *out = s;
    return true;
}

bool PrepState::markReady(const QString &chave, int numero, const QDateTime &quando, QString *erro)
{
    return exec(QStringLiteral("INSERT OR REPLACE INTO prontos(chave, numero, pronto_em, seq)"
                               " VALUES(?, ?, ?, (SELECT IFNULL(MAX(seq), 0) + 1 FROM prontos))"),
                {chave, numero, Iso(quando)}, erro);
}

bool PrepState::recall(const QString &chave, QString *erro)
{
    return exec(QStringLiteral("DELETE FROM prontos WHERE chave = ?"), {chave}, erro);
}

bool PrepState::setStruck(const QString &chave, int ordem, bool riscado, const QDateTime &quando, QString *erro)
{
    if (riscado)
        return exec(QStringLiteral("INSERT OR REPLACE INTO riscados(chave, ordem, em) VALUES(?, ?, ?)"),
                    {chave, ordem, Iso(quando)}, erro);
    return exec(QStringLiteral("DELETE FROM riscados WHERE chave = ? AND ordem = ?"), {chave, ordem}, erro);
}

bool PrepState::prune(const QDateTime &limite, QString *erro)
{
    return exec(QStringLiteral("DELETE FROM prontos WHERE pronto_em < ?"), {Iso(limite)}, erro)
        && exec(QStringLiteral("DELETE FROM riscados WHERE em < ?"), {Iso(limite)}, erro);
}

}  // namespace quorbit
