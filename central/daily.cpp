#include "central/daily.h"
#include "central/hub.h"
#include "pdv/sqldb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace quorbit::hub {

namespace {

// The sales that `source` (the rows just inserted, or every event) adds to
// or takes from the figures, each with its sign:
// - a sale, +1, unless a removal of it is on the server already;
// - a sale on the server that a new removal names, -1, when that removal is
//   the first to name it and the sale did not come in the same rows (then
//   it was never counted).
// Over every event, only the first kind remains: a rebuild.
QString SignedSales(const QString &source)
{
    return QStringLiteral(
               "WITH vs AS ("
               " SELECT n.uid, n.loja, n.terminal, n.dia, n.dados, 1 AS sinal FROM %1 n"
               "  WHERE n.tipo = 'venda' AND NOT EXISTS (SELECT 1 FROM eventos r"
               "   WHERE r.tipo = 'venda_retirada' AND r.dados->>'venda' = n.uid::text)"
               " UNION ALL"
               " SELECT e.uid, e.loja, e.terminal, e.dia, e.dados, -1 FROM %1 r"
               "  JOIN eventos e ON e.uid = web_uuid(r.dados->>'venda') AND e.tipo = 'venda'"
               "  WHERE r.tipo = 'venda_retirada'"
               "   AND NOT EXISTS (SELECT 1 FROM %1 n WHERE n.uid = e.uid)"
               "   AND NOT EXISTS (SELECT 1 FROM eventos r2 WHERE r2.tipo = 'venda_retirada'"
               "    AND r2.dados->>'venda' = r.dados->>'venda' AND r2.id < r.id)) ")
        .arg(source);
}

QString Add(const QStringList &columns)
{
    QStringList s;
    for (const QString &c : columns)
        s << QStringLiteral("%1 = w.%1 + EXCLUDED.%1").arg(c);
    return s.join(QStringLiteral(", "));
}

// The statements that add the events of `source` to the daily tables: five
// of sales, one of the till's events, one of the journals.
QStringList Fill(const QString &source)
{
    const QString vs = SignedSales(source);
    const QStringList sales{QStringLiteral("vendas"), QStringLiteral("bruto"), QStringLiteral("desconto"),
                            QStringLiteral("acrescimo"), QStringLiteral("entrega"), QStringLiteral("liquido"),
                            QStringLiteral("troco"), QStringLiteral("promocional")};
    const QStringList sizes{QStringLiteral("itens"), QStringLiteral("unidades_medio"), QStringLiteral("valor_medio"),
                            QStringLiteral("unidades_grande"), QStringLiteral("valor_grande")};
    const QStringList others{QStringLiteral("cancelamentos"), QStringLiteral("valor_cancelado"), QStringLiteral("sangrias"),
                             QStringLiteral("valor_sangrias"), QStringLiteral("suprimentos"), QStringLiteral("valor_suprimentos")};
    auto amount = [](const char *field) {
        return QStringLiteral("SUM(sinal * COALESCE((dados->>'%1')::bigint, 0))").arg(QLatin1String(field));
    };
    return {
        vs + QStringLiteral("INSERT INTO web_dia AS w (loja, terminal, dia, ") + sales.join(QStringLiteral(", "))
            + QStringLiteral(") SELECT loja, terminal, dia, SUM(sinal), ") + amount("bruto") + QStringLiteral(", ")
            + amount("desconto") + QStringLiteral(", ") + amount("acrescimo") + QStringLiteral(", ") + amount("entrega")
            + QStringLiteral(", ") + amount("total") + QStringLiteral(", ") + amount("troco") + QStringLiteral(", ")
            + amount("promocional") + QStringLiteral(" FROM vs GROUP BY 1, 2, 3 ON CONFLICT (loja, terminal, dia) DO UPDATE SET ")
            + Add(sales),
        vs + QStringLiteral("INSERT INTO web_dia AS w (loja, terminal, dia, ") + sizes.join(QStringLiteral(", "))
            + QStringLiteral(") SELECT loja, terminal, dia, SUM(sinal),"
                             " COALESCE(SUM(sinal) FILTER (WHERE i->>'tamanho' = 'M'), 0),"
                             " COALESCE(SUM(sinal * (i->>'valor')::bigint) FILTER (WHERE i->>'tamanho' = 'M'), 0),"
                             " COALESCE(SUM(sinal) FILTER (WHERE i->>'tamanho' = 'G'), 0),"
                             " COALESCE(SUM(sinal * (i->>'valor')::bigint) FILTER (WHERE i->>'tamanho' = 'G'), 0)"
                             " FROM vs CROSS JOIN jsonb_array_elements(vs.dados->'itens') i GROUP BY 1, 2, 3"
                             " ON CONFLICT (loja, terminal, dia) DO UPDATE SET ")
            + Add(sizes),
        // An hour that is not one (a damaged event) counts in the day, not by hour.
        vs + QStringLiteral("INSERT INTO web_hora AS w (loja, terminal, dia, hora, vendas, valor)"
                            " SELECT loja, terminal, dia, h, SUM(sinal), SUM(sinal * (dados->>'total')::bigint) FROM ("
                            "  SELECT *, CASE WHEN dados->>'hora' ~ '^[0-9]{2}' THEN substr(dados->>'hora', 1, 2)::int END AS h"
                            "  FROM vs) x WHERE h BETWEEN 0 AND 23 GROUP BY 1, 2, 3, 4"
                            " ON CONFLICT (loja, terminal, dia, hora) DO UPDATE SET vendas = w.vendas + EXCLUDED.vendas,"
                            " valor = w.valor + EXCLUDED.valor"),
        // A sale paid twice by one method counts once for it.
        vs + QStringLiteral("INSERT INTO web_forma AS w (loja, terminal, dia, forma, valor, vendas)"
                            " SELECT loja, terminal, dia, forma, SUM(sinal * valor), SUM(sinal) FROM ("
                            "  SELECT vs.uid, vs.loja, vs.terminal, vs.dia, vs.sinal, COALESCE(p->>'forma', '') AS forma,"
                            "   SUM((p->>'liquido')::bigint) AS valor"
                            "  FROM vs CROSS JOIN jsonb_array_elements(vs.dados->'pagamentos') p GROUP BY 1, 2, 3, 4, 5, 6) x"
                            " GROUP BY 1, 2, 3, 4"
                            " ON CONFLICT (loja, terminal, dia, forma) DO UPDATE SET valor = w.valor + EXCLUDED.valor,"
                            " vendas = w.vendas + EXCLUDED.vendas"),
        vs + QStringLiteral("INSERT INTO web_produto AS w (loja, terminal, dia, codigo, nome, unidades, valor)"
                            " SELECT loja, terminal, dia, COALESCE(i->>'codigo', ''), COALESCE(MAX(i->>'nome' COLLATE \"C\"), ''),"
                            " SUM(sinal), SUM(sinal * (i->>'valor')::bigint)"
                            " FROM vs CROSS JOIN jsonb_array_elements(vs.dados->'itens') i GROUP BY 1, 2, 3, 4"
                            " ON CONFLICT (loja, terminal, dia, codigo) DO UPDATE SET unidades = w.unidades + EXCLUDED.unidades,"
                            " valor = w.valor + EXCLUDED.valor, nome = GREATEST(w.nome COLLATE \"C\", EXCLUDED.nome COLLATE \"C\")"),
        QStringLiteral("INSERT INTO web_dia AS w (loja, terminal, dia, ") + others.join(QStringLiteral(", "))
            + QStringLiteral(") SELECT loja, terminal, dia,"
                             " COUNT(*) FILTER (WHERE tipo = 'cancelamento'),"
                             " COALESCE(SUM((dados->>'valor')::bigint) FILTER (WHERE tipo = 'cancelamento'), 0),"
                             " COUNT(*) FILTER (WHERE tipo = 'sangria'),"
                             " COALESCE(SUM((dados->>'valor')::bigint) FILTER (WHERE tipo = 'sangria'), 0),"
                             " COUNT(*) FILTER (WHERE tipo = 'suprimento'),"
                             " COALESCE(SUM((dados->>'valor')::bigint) FILTER (WHERE tipo = 'suprimento'), 0)"
                             " FROM %1 WHERE tipo IN ('cancelamento', 'sangria', 'suprimento') GROUP BY 1, 2, 3"
                             " ON CONFLICT (loja, terminal, dia) DO UPDATE SET ")
                  .arg(source)
            + Add(others),
        QStringLiteral("INSERT INTO web_diario AS w (loja, terminal, diario, eventos, primeiro, ultimo, quando, recebido)"
                       " SELECT loja, terminal, diario, COUNT(*), MIN(seq), MAX(seq), MAX(quando), MAX(recebido) FROM %1"
                       " GROUP BY 1, 2, 3 ON CONFLICT (loja, terminal, diario) DO UPDATE SET"
                       " eventos = w.eventos + EXCLUDED.eventos, primeiro = LEAST(w.primeiro, EXCLUDED.primeiro),"
                       " ultimo = GREATEST(w.ultimo, EXCLUDED.ultimo),"
                       " quando = GREATEST(w.quando, EXCLUDED.quando), recebido = GREATEST(w.recebido, EXCLUDED.recebido)")
            .arg(source),
    };
}

QString Key(const char *more = "")
{
    return QStringLiteral(" loja text NOT NULL, terminal text NOT NULL, dia date NOT NULL%1,").arg(QLatin1String(more));
}

QString Cents(const QStringList &columns)
{
    QStringList s;
    for (const QString &c : columns)
        s << c + QStringLiteral(" bigint NOT NULL DEFAULT 0");
    return s.join(QStringLiteral(", "));
}

const QStringList kTables{QStringLiteral("web_dia"), QStringLiteral("web_hora"), QStringLiteral("web_forma"),
                          QStringLiteral("web_produto"), QStringLiteral("web_diario")};

// Each terminal's journals: the last event, the numbers missing, the events
// refused. Counts only: the quarantine's contents stay hidden. A journal
// restored from a backup takes a new id and goes on from the numbers it had:
// the numbers below its first are not missing when another journal of the
// terminal, begun at 1, reaches them (the same events, sent before the
// restore under the old id; that journal's own gaps are its own).
QString healthView(const QString &create)
{
    return create
        + QStringLiteral(
            " web_saude AS"
            " WITH q AS (SELECT loja, terminal, diario, COUNT(*) AS n, MAX(seq) AS ultimo,"
            "   COUNT(DISTINCT seq) FILTER (WHERE seq > 0 AND NOT EXISTS (SELECT 1 FROM eventos e WHERE e.loja = q.loja"
            "    AND e.terminal = q.terminal AND e.diario = web_uuid(q.diario) AND e.seq = q.seq)) AS fora"
            "  FROM quarentena q GROUP BY 1, 2, 3)"
            " SELECT COALESCE(d.loja, q.loja) AS loja, COALESCE(d.terminal, q.terminal) AS terminal,"
            "  COALESCE(d.diario::text, q.diario) AS diario, COALESCE(d.eventos, 0) AS eventos,"
            "  d.quando, d.recebido, COALESCE(q.n, 0) AS quarentena,"
            "  GREATEST(GREATEST(COALESCE(d.ultimo, 0), COALESCE(q.ultimo, 0)) - COALESCE(d.eventos, 0) - COALESCE(q.fora, 0)"
            "   - CASE WHEN d.primeiro > 1 AND EXISTS (SELECT 1 FROM web_diario o WHERE o.loja = d.loja"
            "      AND o.terminal = d.terminal AND o.diario <> d.diario AND o.primeiro = 1 AND o.ultimo >= d.primeiro - 1)"
            "     THEN d.primeiro - 1 ELSE 0 END, 0)"
            "   AS faltando"
            " FROM web_diario d FULL JOIN q ON q.loja = d.loja AND q.terminal = d.terminal AND q.diario = d.diario::text");
}

// The trigger's function: each part only when the rows hold events of its
// kind (the uploader inserts one event per statement).
QString sumFunction(const QString &create)
{
    const QStringList all = Fill(QStringLiteral("novos"));
    const QStringList fill{
        QStringLiteral("IF EXISTS (SELECT 1 FROM novos WHERE tipo IN ('venda', 'venda_retirada')) THEN ")
            + all.mid(0, 5).join(QStringLiteral("; ")) + QStringLiteral("; END IF"),
        QStringLiteral("IF EXISTS (SELECT 1 FROM novos WHERE tipo IN ('cancelamento', 'sangria', 'suprimento')) THEN ")
            + all.at(5) + QStringLiteral("; END IF"),
        all.at(6), QStringLiteral("RETURN NULL")};
    return create + QStringLiteral(" web_soma() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN ")
        + fill.join(QStringLiteral("; ")) + QStringLiteral("; END $f$");
}

}  // namespace

QStringList dailySchemaStep()
{
    QStringList sql{
        QStringLiteral("CREATE TABLE web_dia(") + Key()
            + Cents({QStringLiteral("vendas"), QStringLiteral("bruto"), QStringLiteral("desconto"), QStringLiteral("acrescimo"),
                     QStringLiteral("entrega"), QStringLiteral("liquido"), QStringLiteral("troco"), QStringLiteral("promocional"),
                     QStringLiteral("itens"), QStringLiteral("unidades_medio"), QStringLiteral("valor_medio"),
                     QStringLiteral("unidades_grande"), QStringLiteral("valor_grande"), QStringLiteral("cancelamentos"),
                     QStringLiteral("valor_cancelado"), QStringLiteral("sangrias"), QStringLiteral("valor_sangrias"),
                     QStringLiteral("suprimentos"), QStringLiteral("valor_suprimentos")})
            + QStringLiteral(", PRIMARY KEY (loja, terminal, dia))"),
        QStringLiteral("CREATE INDEX web_dia_dia ON web_dia(dia)"),
        QStringLiteral("CREATE TABLE web_hora(") + Key(", hora smallint NOT NULL")
            + Cents({QStringLiteral("vendas"), QStringLiteral("valor")}) + QStringLiteral(", PRIMARY KEY (loja, terminal, dia, hora))"),
        QStringLiteral("CREATE TABLE web_forma(") + Key(", forma text NOT NULL")
            + Cents({QStringLiteral("valor"), QStringLiteral("vendas")}) + QStringLiteral(", PRIMARY KEY (loja, terminal, dia, forma))"),
        QStringLiteral("CREATE TABLE web_produto(") + Key(", codigo text NOT NULL, nome text NOT NULL")
            + Cents({QStringLiteral("unidades"), QStringLiteral("valor")})
            + QStringLiteral(", PRIMARY KEY (loja, terminal, dia, codigo))"),
        QStringLiteral("CREATE TABLE web_diario(loja text NOT NULL, terminal text NOT NULL, diario uuid NOT NULL,"
                       " eventos bigint NOT NULL, primeiro bigint NOT NULL DEFAULT 1, ultimo bigint NOT NULL, quando timestamp NOT NULL,"
                       " recebido timestamptz NOT NULL, PRIMARY KEY (loja, terminal, diario))"),
        // The owner's accounts: a name and an Argon2id hash (libsodium's string).
        QStringLiteral("CREATE TABLE web_usuarios(nome text PRIMARY KEY CHECK (nome ~ '^[a-z0-9._-]{1,64}$'),"
                       " hash text NOT NULL CHECK (hash LIKE '$argon2id$%'), criado timestamptz NOT NULL DEFAULT now())"),
        // A removal names its sale by its uid as text; anything else names no sale.
        QStringLiteral("CREATE FUNCTION web_uuid(t text) RETURNS uuid LANGUAGE sql IMMUTABLE AS $f$"
                       " SELECT CASE WHEN t ~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$'"
                       " THEN t::uuid END $f$"),
        sumFunction(QStringLiteral("CREATE FUNCTION")),
        // Once per statement, over the rows it inserted (a resend inserts none).
        QStringLiteral("CREATE TRIGGER eventos_soma AFTER INSERT ON eventos REFERENCING NEW TABLE AS novos"
                       " FOR EACH STATEMENT EXECUTE FUNCTION web_soma()"),
        healthView(QStringLiteral("CREATE VIEW")),
        QStringLiteral(
            "DO $d$ BEGIN"
            " IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = current_user AND (rolsuper OR rolcreaterole)) THEN"
            "  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quorbit_web') THEN"
            "   CREATE ROLE quorbit_web LOGIN;"
            "  END IF;"
            "  ALTER ROLE quorbit_web SET default_transaction_read_only = on;"
            " ELSIF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quorbit_web') THEN"
            "  RAISE WARNING 'o papel quorbit_web não foi criado: o usuário % não cria papéis', current_user;"
            "  RETURN;"
            " END IF;"
            " BEGIN"
            "  EXECUTE format('GRANT CONNECT ON DATABASE %I TO quorbit_web', current_database());"
            " EXCEPTION WHEN insufficient_privilege THEN"
            "  RAISE WARNING 'quorbit_web: sem permissão para liberar a conexão ao banco %', current_database();"
            " END;"
            " GRANT USAGE ON SCHEMA public TO quorbit_web;"
            " GRANT SELECT ON web_dia, web_hora, web_forma, web_produto, web_saude, web_usuarios, hub_esquema TO quorbit_web;"
            " END $d$"),
    };
    sql += Fill(QStringLiteral("eventos"));
    return sql;
}

QStringList journalStartSchemaStep()
{
    // A server made before each journal's first number was kept: the number
    // from its events (the unique key's index finds it), the trigger and the
    // health made again with it. Harmless where the column is already there.
    return {
        QStringLiteral("ALTER TABLE web_diario ADD COLUMN IF NOT EXISTS primeiro bigint NOT NULL DEFAULT 1"),
        QStringLiteral("UPDATE web_diario w SET primeiro = COALESCE((SELECT MIN(seq) FROM eventos e WHERE e.loja = w.loja"
                       " AND e.terminal = w.terminal AND e.diario = w.diario), 1)"),
        sumFunction(QStringLiteral("CREATE OR REPLACE FUNCTION")),
        healthView(QStringLiteral("CREATE OR REPLACE VIEW")),
    };
}

bool rebuildDaily(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    if (!db.transaction()) {
        *error = sqldb::errorText(db.lastError());
        return false;
    }
    // No event arrives while the figures are made again.
    QStringList sql{QStringLiteral("LOCK TABLE eventos IN SHARE MODE")};
    for (const QString &t : kTables)
        sql << QStringLiteral("DELETE FROM ") + t;
    sql += Fill(QStringLiteral("eventos"));
    for (const QString &s : sql)
        if (!q.exec(s)) {
            *error = sqldb::errorText(q.lastError());
            db.rollback();
            return false;
        }
    if (!db.commit()) {
        *error = sqldb::errorText(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

}  // namespace quorbit::hub
