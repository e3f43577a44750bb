/*
 * Builds a sales journal against a clock fixed at 10:00 on 02/03/2026. The constructor opens both
 * the journal and the screen's state as of 09:00; sale() only makes a sale in memory, dated back
 * from the clock, and record() writes it.
 */
#include "tests/support/kitchenfixture.h"
#include "kitchen/prepstate.h"

namespace quorbit {

KitchenFixture::KitchenFixture()
    : now(QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0))),
      journal(dir.path() + QStringLiteral("/Diario.db"), {}, {})
{
    journal.open(now.addSecs(-3600));
    // The preparation screen started on this folder an hour ago: every sale
    // of the tests is after its start.
    PrepState estado(PrepState::defaultFile(dataDir()));
    QString erro;
    estado.open(now.addSecs(-3600), &erro);
}

JournalSale KitchenFixture::sale(int numero, qint64 segundosAtras, const QStringList &unidades, const QString &cliente,
                                 bool delivery)
{
    JournalSale v;
    v.quando = now.addSecs(-segundosAtras);
    v.numero = numero;
    v.clienteNome = cliente;
    v.delivery = delivery;
    // Fields left out at the end read as empty, since value() allows it: "CSB001;1;Mix" has no
    // size, fruits or extras. Each unit costs 12,00, so two give 24,00.
    for (const QString &u : unidades) {
        const QStringList c = u.split(QLatin1Char(';'));
        JournalLine l;
        l.codigo = c.value(0);
        l.classe = c.value(1).toInt();
        l.nome = c.value(2);
        l.tamanho = c.value(3);
        l.valor = Money::fromCents(1200);
        l.frutas = c.value(4).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        l.extras = c.value(5).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        v.linhas.append(l);
        v.bruto += l.valor;
    }
    v.total = v.pago = v.bruto;
    return v;
}

void KitchenFixture::record(const JournalSale &venda)
{
    journal.recordSale(venda);
}

}  // namespace quorbit
