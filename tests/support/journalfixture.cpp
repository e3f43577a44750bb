/*
 * Feeds sales into a journal in two ways, and can spoil a journal file on disk. The fixed day goes
 * through a running terminal: each sale is laid into its shared sale state, totalled, then settled
 * through the checkout as if the PDV had answered, while till events go straight to the terminal's
 * journal. The bulk fill bypasses the terminal, building records from a running seed and storing
 * them a day at a time in a journal it opens itself. Both ways use fixed inputs, so expected
 * figures can be worked out by hand.
 */
#include "tests/support/journalfixture.h"

#include "checkout/checkout.h"
#include "terminal/terminal.h"

#include <QFile>

namespace quorbit {

namespace {

// Both prices of the product and the line total get the same amount; the discount is kept apart
// and not taken off the total.
PedidoPtr Linha(const char *codigo, int classe, const char *nome, const char *tamanho, double preco,
                double desconto = 0)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{QString::fromUtf8(codigo), classe, Money::fromReais(preco), Money::fromReais(preco), Money(), QString::fromUtf8(nome)};
    p->FCodigo = p->FProduto.codigo;
    p->Ftamanho = QString::fromUtf8(tamanho);
    p->Ftotal = Money::fromReais(preco);
    p->Fdesconto = Money::fromReais(desconto);
    p->Ffrutas = {TInsumo{QStringLiteral("FRUTA001"), QStringLiteral("Abacaxi")}, TInsumo{}};
    return p;
}

// Filled by position in the calls below, so the order of the fields matters. A cliente of -1 and
// an empty cpf are the defaults for a sale with no customer.
struct Venda {
    QTime hora;
    int numero = 0;
    ListaDePedidos linhas;
    QList<QPair<double, int>> pagamentos;  // reais, and the method's position in Formas.txt
    double desconto = 0;           // sale discount typed (promotions come from the lines)
    double acrescimo = 0;
    bool entrega = false;
    int cliente = -1;
    QString cpf = {};
};

// The sale as the order panel leaves it at closing, then the PDV's "OK".
void Fazer(Terminal &t, const QDate &dia, const Venda &v)
{
    const QDateTime quando(dia, v.hora);
    // The moment is captured by value because the terminal keeps the clock after this function
    // returns. It stays frozen there until the next sale sets another.
    t.setClock([quando] { return quando; });
    SaleState &s = t.sale();
    s.ListaPedidos = v.linhas;
    s.ListaPagamentos.clear();
    for (const auto &[reais, tipo] : v.pagamentos)
        s.ListaPagamentos.append(TPagamento{Money::fromReais(reais), tipo});
    s.EDelivery = v.entrega;
    // The discount and surcharge as the discount dialog leaves them (the
    // promotional discount counts in the discount); the totals by the logic.
    t.refreshTotals();
    // A surcharge sets the discount to zero, the promotional part included. Sale 103 types no
    // discount, yet its line's 1.50 comes in here: 12.00 less 1.50 is the 10.50 it pays.
    s.DescontoNota = v.acrescimo > 0 ? Money() : s.DescontoPromocional() + Money::fromReais(v.desconto);
    s.AcrescimoNota = Money::fromReais(v.acrescimo);
    t.refreshTotals();
    s.iCodCliente = v.cliente;
    s.bCliSomenteCPF = !v.cpf.isEmpty();
    s.sCliCPF = v.cpf;
    t.counters().NumeroPedido = v.numero;
    t.checkout().settleSaleAnswer(0, RespostaPDV{QStringLiteral("99"), QStringLiteral("OK"), QString()});
    s.EDelivery = false;
}

}  // namespace

QDate FixtureDay()
{
    return QDate(2026, 1, 5);
}

// The delivery fee must be set before the sales, since their totals are worked out as they are
// made. On return the terminal's clock is left at five past midnight of the following day.
void RecordFixtureDay(Terminal &t)
{
    const QDate d = FixtureDay();
    t.config().valorDelivery = Money::fromReais(5);
    // Methods: 0 Dinheiro, 1 Cheque, 2 Visa Crédito, 3 Master Crédito, 4 Cartão Débito.
    const PedidoPtr mix = Linha("CSB001", 1, "Mix Tropical", "M", 12);
    Fazer(t, d, {QTime(0, 2), 100, {Linha("CSB049", 11, "Água de Coco", "M", 6)}, {{6, 0}}});
    Fazer(t, d, {QTime(8, 15), 101, {mix, mix, Linha("CSB006", 2, "Funcional", "G", 17)}, {{50, 0}}});
    Fazer(t, d, {QTime(9, 40), 102, {Linha("CSB023", 4, "Milkshake", "M", 15)}, {{13, 1}}, 2});
    Fazer(t, d, {QTime(12, 5), 103, {Linha("CSB001", 1, "Mix Tropical", "M", 12, 1.5)}, {{10.5, 2}}, 0, 0, false, -1,
                 QStringLiteral("12345678901")});
    Fazer(t, d, {QTime(12, 30), 104,
                 {Linha("CSB006", 2, "Funcional", "G", 17), Linha("CSB023", 4, "Milkshake", "G", 18)},
                 {{20, 3}, {18, 4}}, 0, 3});
    Fazer(t, d, {QTime(19, 10), 105, {Linha("CSB001", 1, "Mix Tropical", "G", 15)}, {{10, 0}, {15, 4}}, 0, 0, true, 1});
    // The till's events, as the PDV confirmed them.
    JournalEvent e;
    // Events are recorded after the day's sales although their times fall among them, so the order
    // of recording is not the order of time.
    eventOfCommand(10, QStringLiteral("50;Fundo de troco;"), QDateTime(d, QTime(7, 55)), &e);
    t.journal().recordEvent(e);
    eventOfCommand(4, QString(), QDateTime(d, QTime(19, 20)), &e);
    t.journal().recordEvent(e);
    eventOfCommand(9, QStringLiteral("30;Almoço;"), QDateTime(d, QTime(20, 0)), &e);
    t.journal().recordEvent(e);
    // Just after midnight: the next day.
    Fazer(t, d.addDays(1), {QTime(0, 5), 106, {Linha("CSB023", 4, "Milkshake", "M", 15)}, {{15, 0}}});
}

// Seed 0, traced: lines of 15.00, 14.00 and 14.00 make 43.00; 2.00 off leaves 41.00; paid in cash
// with 50.00, the change is 9.00.
JournalSale SampleJournalSale(unsigned seed, const QDateTime &when)
{
    static const char *const formas[][2] = {{"Dinheiro", "0"}, {"Pix", "10"}, {"Cartão Débito", "3"},
                                            {"Visa Crédito", "2"}, {"Master Crédito", "2"}, {"Pix", "10"},
                                            {"Dinheiro", "0"}, {"Vale Refeição", "7"}};
    // Products of the demo menu, the first ones sold most.
    static const struct { const char *codigo; int classe; const char *nome; int m, g; } produtos[] = {
        {"CSB001", 1, "Mix Tropical", 1200, 1500},      {"CSB023", 4, "Milkshake Ovomaltine", 1500, 1800},
        {"CSB006", 2, "Funcional Detox", 1400, 1700},   {"CSB016", 3, "Batido da Manhã", 1300, 1600},
        {"CSB002", 1, "Morango com Banana", 950, 1250}, {"CSB036", 7, "Açaí na Tigela", 1600, 1900},
        {"CSB034", 6, "Salada de Frutas", 1100, 1400},  {"CSB021", 4, "Shake de Chocolate", 1400, 1700},
        {"CSB053", 19, "Vitamina de Abacate", 1000, 1300}, {"CSB051", 20, "Suco de Laranja", 800, 1000},
        {"CSB045", 1, "Mix Vermelho", 1200, 1500},      {"CSC001", 31, "Café Expresso", 500, 500},
    };
    JournalSale v;
    v.quando = when;
    v.numero = int(1000 + seed);
    // Multiples of 3 get three lines, other odd seeds two and other even seeds one.
    const int linhas = 1 + int(seed % 3 == 0 ? 2 : seed % 2);
    for (int i = 0; i < linhas; ++i) {
        const unsigned r = seed * 2654435761u + unsigned(i) * 40503u;
        // Lower positions more often: the smaller of two draws.
        const auto &p = produtos[qMin((r >> 4) % 12, (r >> 9) % 12)];
        JournalLine l;
        l.codigo = QString::fromLatin1(p.codigo);
        l.classe = p.classe;
        l.nome = QString::fromUtf8(p.nome);
        const bool grande = (r >> 14) % 5 < 2;
        l.tamanho = grande ? QStringLiteral("G") : QStringLiteral("M");
        l.valor = Money::fromCents(grande ? p.g : p.m);
        l.frutas << QStringLiteral("FRUTA001 Abacaxi");
        v.bruto += l.valor;
        v.linhas << l;
    }
    // A multiple of 9 is also a multiple of 3, so a discounted sale has three lines of at least
    // 5.00 each and its total stays positive.
    if (seed % 9 == 0)
        v.desconto = Money::fromCents(200);
    v.total = v.bruto - v.desconto;
    // Three seeds in a row share a payment method before the next one is taken.
    const auto &f = formas[(seed / 3) % 8];
    const QString nome = QString::fromUtf8(f[0]);
    JournalPayment p{nome, 0, QString::fromLatin1(f[1]).toInt(), v.total, v.total};
    if (nome == QLatin1String("Dinheiro")) {
        // The division drops the remainder, so 4100 cents become 5000 while an exact 4000 stays
        // 4000 and gives no change.
        p.valor = Money::fromCents((v.total.cents() + 999) / 1000 * 1000);  // rounded up to R$ 10
        v.troco = p.valor - v.total;
    }
    v.pago = p.valor;
    v.pagamentos << p;
    return v;
}

void FillSampleJournal(const QString &path, const QDate &lastDay, int days, int perDay)
{
    // Opening hours, busiest at lunch.
    static const int pesos[][2] = {{8, 2},  {9, 3},  {10, 4}, {11, 6}, {12, 10}, {13, 9}, {14, 6},
                                   {15, 5}, {16, 6}, {17, 7}, {18, 6}, {19, 5},  {20, 3}, {21, 2}};
    int soma = 0;
    for (const auto &p : pesos)
        soma += p[1];
    Journal j(path, {}, {});
    j.open(QDateTime(lastDay.addDays(-days + 1), QTime(7, 0)));
    // The seed runs on across days, so order numbers do not restart and each day differs from the
    // one before.
    unsigned seed = 0;
    for (int d = days - 1; d >= 0; --d) {
        const QDate dia = lastDay.addDays(-d);
        QList<JournalSale> vendas;
        vendas.reserve(perDay);
        for (int i = 0; i < perDay; ++i, ++seed) {
            // Walks the weights, which add up to 74, until r falls inside one. With r = 10, taking
            // off 2, 3 and 4 leaves 1, below the 6 of 11 o'clock. Since r is below the sum, an
            // hour is always found.
            int r = int((seed * 7919u) % unsigned(soma)), hora = 8;
            for (const auto &p : pesos) {
                if (r < p[1]) {
                    hora = p[0];
                    break;
                }
                r -= p[1];
            }
            vendas << SampleJournalSale(seed, QDateTime(dia, QTime(hora, int(seed * 37 % 60), int(seed * 13 % 60))));
        }
        // One call stores the whole day, oldest day first; within a day the sales are not sorted
        // by minute.
        j.recordSales(vendas);
    }
}

// Overwrites the page where the first occurrence of marker begins. Gives false when the file
// cannot be opened, is shorter than the 100-byte SQLite header or lacks the marker; text still in
// a write-ahead log beside the file is not found.
bool DamagePageHolding(const QString &path, const QByteArray &marker)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray all = f.readAll();
    const qsizetype at = all.indexOf(marker);
    if (all.size() < 100 || at < 0)
        return false;
    // The page size is in the header, big-endian at offset 16 (1 means 65536).
    int pageSize = (quint8(all.at(16)) << 8) | quint8(all.at(17));
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 page = at / pageSize;
    // Page 0 is refused because it holds the database header. With 4096-byte pages, a marker at
    // 10000 lies in page 2, so writing starts at 8192.
    if (page == 0 || !f.seek(page * pageSize))
        return false;
    return f.write(QByteArray(pageSize, char(0xA5))) == pageSize;
}

}  // namespace quorbit
