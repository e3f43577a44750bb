#include "kitchen/journalreader.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace quorbit {

namespace {

std::atomic<int> g_leitores{0};

QString Texto(const QSqlError &e)
{
    const QString s = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    return s.isEmpty() ? e.text() : s;
}

}  // namespace

JournalReader::JournalReader(QString path)
    : m_path(std::move(path)), m_conexao(QStringLiteral("quorbit-preparo-diario-%1").arg(++g_leitores))
{
}

JournalReader::~JournalReader()
{
    if (QSqlDatabase::contains(m_conexao))
        QSqlDatabase::removeDatabase(m_conexao);
}

bool JournalReader::readNew(const QDateTime &desde, QList<KitchenOrder> *novos, QString *erro)
{
    // The file may be replaced (a damaged journal renamed aside and a new one
    // started): each read opens it afresh, which costs well under a millisecond.
    if (!QFileInfo::exists(m_path)) {
        *erro = QStringLiteral("o arquivo %1 não existe").arg(m_path);
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(m_conexao) ? QSqlDatabase::database(m_conexao, false)
                                                             : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexao);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=500"));
        if (!db.open()) {
            *erro = Texto(db.lastError());
        } else {
            ok = [&] {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                // One read transaction: the sale and its units from the same snapshot.
                if (!q.exec(QStringLiteral("BEGIN"))) {
                    *erro = Texto(q.lastError());
                    return false;
                }
                auto fim = [&](bool r) {
                    q.finish();
                    q.exec(QStringLiteral("COMMIT"));
                    return r;
                };
                bool temDelivery = false;
                if (!q.exec(QStringLiteral("PRAGMA table_info(vendas)"))) {
                    *erro = Texto(q.lastError());
                    return fim(false);
                }
                bool temVendas = false;
                while (q.next()) {
                    temVendas = true;
                    temDelivery = temDelivery || q.value(1).toString() == QLatin1String("delivery");
                }
                if (!temVendas) {
                    *erro = QStringLiteral("o arquivo não tem a tabela de vendas");
                    return fim(false);
                }
                if (!q.exec(QStringLiteral("SELECT MAX(id) FROM vendas")) || !q.next()) {
                    *erro = Texto(q.lastError());
                    return fim(false);
                }
                const qint64 maximo = q.value(0).toLongLong();
                if (maximo < m_ultimo)
                    m_ultimo = 0;  // a journal started anew
                if (maximo == m_ultimo)
                    return fim(true);

                // The window: rows after the last read, made at or after `desde`.
                const QString dia = desde.date().toString(QStringLiteral("yyyy-MM-dd"));
                const QString hora = desde.time().toString(QStringLiteral("HH:mm:ss"));
                q.prepare(QStringLiteral("SELECT id, dia, hora, numero, cliente_nome, entrega, %1 FROM vendas"
                                         " WHERE id > ? AND id <= ? AND (dia > ? OR (dia = ? AND hora >= ?))"
                                         " ORDER BY id")
                              .arg(temDelivery ? QStringLiteral("delivery") : QStringLiteral("0")));
                q.addBindValue(m_ultimo);
                q.addBindValue(maximo);
                q.addBindValue(dia);
                q.addBindValue(dia);
                q.addBindValue(hora);
                if (!q.exec()) {
                    *erro = Texto(q.lastError());
                    return fim(false);
                }
                QHash<qint64, int> posicao;
                QList<KitchenOrder> lidos;
                while (q.next()) {
                    KitchenOrder o;
                    o.id = q.value(0).toLongLong();
                    o.quando = QDateTime(QDate::fromString(q.value(1).toString(), Qt::ISODate),
                                         QTime::fromString(q.value(2).toString(), QStringLiteral("HH:mm:ss")));
                    o.numero = q.value(3).toInt();
                    o.chave = orderKey(o.quando, o.numero);
                    const bool delivery = q.value(6).toInt() != 0 || q.value(5).toLongLong() > 0;
                    o.cliente = delivery ? QStringLiteral("Delivery") : firstName(q.value(4).toString());
                    posicao.insert(o.id, int(lidos.size()));
                    lidos.append(o);
                }
                if (!lidos.isEmpty()) {
                    q.prepare(QStringLiteral("SELECT venda, ordem, codigo, classe, nome, tamanho, frutas, extras"
                                             " FROM itens WHERE venda >= ? AND venda <= ? ORDER BY venda, ordem"));
                    q.addBindValue(lidos.first().id);
                    q.addBindValue(maximo);
                    if (!q.exec()) {
                        *erro = Texto(q.lastError());
                        return fim(false);
                    }
                    while (q.next()) {
                        const auto p = posicao.constFind(q.value(0).toLongLong());
                        if (p == posicao.constEnd())
                            continue;
                        lidos[*p].unidades.append(unitOfLine(q.value(1).toInt(), q.value(2).toString(),
                                                             q.value(3).toInt(), q.value(4).toString(),
                                                             q.value(5).toString(), q.value(6).toString(),
                                                             q.value(7).toString()));
                    }
                }
                for (KitchenOrder &o : lidos)
                    sortUnits(o.unidades);
                *novos += lidos;
                m_ultimo = maximo;
                return fim(true);
            }();
        }
        db.close();
    }
    return ok;
}

}  // namespace quorbit
