#include "tests/support/terminalfixture.h"

#include "checkout/checkout.h"
#include "core/config.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "till/till.h"

#include <QDir>
#include <QRegularExpression>

namespace quorbit {

void prepareDataFolder(TestDataDir &data, const TerminalSetup &setup)
{
    data.writeDefaults();
    for (const auto &[name, lines] : setup.files)
        data.write(name, lines);
    if (!setup.config.isEmpty()) {
        QStringList cfg = setup.config;
        if (!cfg.join(QLatin1Char(' ')).contains(QLatin1String("tema=")))
            cfg.prepend(QStringLiteral("tema=lunabela"));
        data.writeConfig(cfg);
    }
    QDir().mkpath(data.paths().commandsDir);
}

TerminalFixture::TerminalFixture(const TerminalSetup &setup, Ready ready) : BasicTerminalFixture(setup)
{
    makeTerminal();
    if (ready == Loaded) {
        load();
    } else if (ready == Started) {
        started = t->FormCreate();
        if (started)
            t->FormShow();
    }
}

TerminalFixture::~TerminalFixture() = default;

void TerminalFixture::load()
{
    t->config() = Config::load(t->paths().configFile);
    t->TemaAtual().name = QStringLiteral("lunabela");
    data.loadCatalogue(t->catalogue());
    t->checkout().buildPaymentKeys();
}

Terminal &TerminalFixture::restart()
{
    makeTerminal();
    if (m_pdv)
        m_pdv->setTerminal(*t);
    return *t;
}

PdvStandIn &TerminalFixture::pdv()
{
    if (!m_pdv)
        m_pdv = std::make_unique<PdvStandIn>(*t);
    return *m_pdv;
}

Exchange &TerminalFixture::ex()
{
    return t->exchange();
}

Order &TerminalFixture::order()
{
    return t->order();
}

Till &TerminalFixture::till()
{
    return t->till();
}

void TerminalFixture::venda(const QList<double> &precos)
{
    SaleState &s = t->sale();
    s.ListaPedidos.clear();
    for (double p : precos)
        s.ListaPedidos.append(saleLine(p));
    totais();
}

void TerminalFixture::pagar(const QList<TPagamento> &pagamentos)
{
    t->sale().ListaPagamentos = pagamentos;
    totais();
}

void TerminalFixture::totais()
{
    t->refreshTotals();
}

void TerminalFixture::recordCommands()
{
    auto record = [this](int tipo, const QString &texto) { sent.append({tipo, texto}); };
    t->till().sendCommand = record;
    t->customers().sendCommand = record;
}

QString TerminalFixture::historyText() const
{
    QByteArray bytes;
    textfile::readBytes(t->history().fileName(), &bytes);
    return QString::fromLatin1(bytes);
}

QString TerminalFixture::logText() const
{
    QByteArray bytes;
    textfile::readBytes(t->paths().logFile, &bytes);
    return QString::fromLatin1(bytes);
}

QStringList TerminalFixture::logEntries() const
{
    QByteArray bytes;
    textfile::readBytes(t->paths().logFile, &bytes);
    const QString text = textfile::decode(bytes);
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\] : "),
                                          QRegularExpression::MultilineOption);
    QStringList out;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        const auto m = stamp.match(line);
        if (m.hasMatch())
            out.append(line.mid(m.capturedLength()));
        else if (!out.isEmpty() && !line.isEmpty())
            out.last() += QLatin1Char('\n') + line;
    }
    return out;
}

QString TerminalFixture::answerPath(int id) const
{
    return t->paths().command(QStringLiteral("RESPOSTA%1.xml").arg(id));
}

PedidoPtr saleLine(double preco, const QString &tamanho, double desconto)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto = TProduto{QStringLiteral("CSB001"), 1, R(12), R(15), Money(), QStringLiteral("Mix Tropical")};
    p->FCodigo = QStringLiteral("CSB001");
    p->Ftamanho = tamanho;
    p->Ftotal = Money::fromReais(preco);
    p->Fdesconto = Money::fromReais(desconto);
    return p;
}

PedidoPtr orderLine(const QString &codigo, int classe, const QString &tamanho, double total,
                    const QStringList &frutas, const QStringList &extras)
{
    auto p = std::make_shared<TPedido>();
    p->FProduto.codigo = codigo;
    p->FProduto.classe = classe;
    p->FProduto.nome = codigo;
    p->Ftamanho = tamanho;
    p->Ftotal = Money::fromReais(total);
    for (const QString &f : frutas)
        p->Ffrutas.append(TInsumo{f, QString()});
    for (const QString &e : extras)
        p->Fextras.append(TExtra{e, 0, e, Money(), true});
    return p;
}

QStringList extraCodes(const TPedido &p)
{
    QStringList out;
    for (const TExtra &e : p.Fextras)
        out << e.codigo;
    return out;
}

QStringList fruitCodes(const TPedido &p)
{
    QStringList out;
    for (const TInsumo &f : p.Ffrutas)
        out << f.codigo;
    return out;
}

QList<TPagamento> pagamentos(const QString &list)
{
    QList<TPagamento> out;
    for (const QString &p : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList vt = p.split(QLatin1Char(':'));
        out.append(TPagamento{Money::fromReais(vt[0].toDouble()), vt[1].toInt()});
    }
    return out;
}

}  // namespace quorbit
