// The sale's lifecycle against a model, explored with random sequences
// (RapidCheck's state machine): operator actions (lines added and removed,
// customer, delivery, payments of every kind, discount, surcharge,
// "Finalizar Nota", "Voltar") and PDV behaviours (OK, REALIZADA, ERRO,
// CANCELA or an answer without outcome, at once, while the time-out choice is
// shown, when the wait is given up, later at any moment of the next closing,
// or never; the terminal stopped while it waits and started again) run
// against the real logic and the stand-in PDV. Time is the test's: a wait
// times out when the test says so, never by the clock.
//
// After every step:
//  - every sale the PDV made and answered is in Peds.txt and in Diario.db
//    exactly once, and nothing else is there;
//  - the PDV never makes the same sale twice without the operator being told;
//  - no sale document carries a customer, a delivery fee or a payment the
//    operator did not give to that sale;
//  - card payments never exceed the total and change comes only from cash;
//  - screen, document, history and journal agree to the cent; order numbers
//    never repeat.
//
// A failure prints RapidCheck's seed, the shortest sequence found, what the
// PDV and the operator saw, and the string that replays it (RC_PARAMS=
// "reproduce=..."). More sequences: QUORBIT_MODEL_STEPS=100000 (steps in
// all), or RC_PARAMS as RapidCheck reads it ("seed=123 max_success=500
// max_size=60"). QUORBIT_MODEL_SKIP=customer,numbers leaves those checks out;
// QUORBIT_MODEL_STRICT=0 reports a failure without failing.
#include "checkout/checkout.h"
#include "checkout/discountform.h"
#include "core/textfile.h"
#include "customers/customers.h"
#include "customers/identify.h"
#include "order/drinkform.h"
#include "order/order.h"
#include "pdv/exchange.h"
#include "pdv/history.h"
#include "pdv/waitform.h"
#include "tests/support/controlnames.h"
#include "tests/support/terminalfixture.h"

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

using namespace quorbit;

namespace {

using Cents = qint64;

// ---------------------------------------------------------------------------
// Money as text, read exactly: "1.234,5" is 123450 cents. A figure that is
// not a whole number of cents is reported, never rounded away.

bool parseCents(QString text, Cents *out)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("R$")))
        text = text.mid(2).trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text = text.mid(1);
    }
    text.remove(QLatin1Char('.'));
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.isEmpty() || parts.size() > 2 || parts[0].isEmpty())
        return false;
    bool ok = false;
    const qint64 reais = parts[0].toLongLong(&ok);
    if (!ok)
        return false;
    QString frac = parts.size() == 2 ? parts[1] : QString();
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() > 2)
        return false;  // a fraction of a cent
    frac = frac.leftJustified(2, QLatin1Char('0'));
    const qint64 c = frac.toLongLong(&ok);
    if (!ok)
        return false;
    *out = (reais * 100 + c) * (negative ? -1 : 1);
    return true;
}

// A figure of the history, kept as a double: exact cents or reported.
bool centsOfDouble(double v, Cents *out)
{
    const double x = v * 100.0;
    const qint64 r = qRound64(x);
    *out = r;
    return qAbs(x - double(r)) < 1e-6;
}

// The same for any amount type of the logic: a double in reais, or an exact
// type that tells its cents.
template <class T>
bool centsOf(const T &v, Cents *out)
{
    if constexpr (std::is_arithmetic_v<T>) {
        return centsOfDouble(double(v), out);
    } else if constexpr (requires { v.cents(); }) {
        *out = Cents(v.cents());
        return true;
    } else if constexpr (requires { v.centavos(); }) {
        *out = Cents(v.centavos());
        return true;
    } else {
        static_assert(std::is_arithmetic_v<T>, "tell centsOf() how this amount type gives its cents");
        return false;
    }
}

QString money(Cents c)
{
    return QStringLiteral("%1%2,%3")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(c) / 100)
        .arg(qAbs(c) % 100, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// The data folder: not the demo's. Odd prices, a snack of 7,90 for the 25 %
// promotion (1,975), customers of three kinds.

struct Product {
    const char *codigo;
    const char *nome;
    Cents m, g;
};
const Product kProducts[] = {
    {"CSB006", "Funcional Verde", 1435, 1650}, {"CSB016", "Batido da Manhã", 1310, 1590},
    {"CSB023", "Milkshake", 1500, 1835},       {"CSB001", "Mix Tropical", 1190, 1490},
    {"CSB037", "Pão de Queijo", 790, 790},     {"CSB049", "Água de Coco", 600, 600},
    {"CSB045", "Mix Vermelho", 1200, 1500},
};
constexpr int kProductCount = int(std::size(kProducts));

// Payment methods: their id is their position in Formas.txt.
struct Method {
    int id;
    int kind;
    const char *nome;
};
const Method kMethods[] = {
    {0, 0, "Dinheiro"}, {1, 1, "Cheque"}, {2, 2, "Visa Crédito"}, {3, 2, "Master Crédito"}, {4, 3, "Cartão Débito"},
};
bool isCashMethod(int id)
{
    return id == 0;
}

// Customers: 201 and 203 can be identified, 202 has no CPF.
const int kCustomers[] = {201, 203};
const QString kCpf = QStringLiteral("52998224725");

TerminalSetup modelSetup(bool delivery, bool printQuestion, Cents fee)
{
    TerminalSetup s;
    s.config = {QStringLiteral("tema=lunabela"),
                QStringLiteral("timeOut=3600000"),  // never by the clock: the test times the waits out
                QStringLiteral("usaDelivery=%1").arg(delivery ? 1 : 0),
                QStringLiteral("valorDelivery=%1").arg(money(fee)),
                QStringLiteral("perguntaImpressao=%1").arg(printQuestion ? 1 : 0),
                QStringLiteral("promo2=1"),
                QStringLiteral("promo3=1"),
                QStringLiteral("modoTeste=0")};
    s.files.append({QStringLiteral("Batidos.txt"),
                    {"CSB001;1;11,90;14,90", "CSB002;1;9,50;12,50", "CSB006;2;14,35;16,50", "CSB016;3;13,10;15,90",
                     "CSB017;3;13,00;16,00", "CSB013;3;12,00;15,00", "CSB023;4;15,00;18,35", "CSB021;4;14,00;17,00",
                     "CSB034;6;11,00;14,00", "CSB036;7;16,00;19,00", "CSB037;8;7,90;7,90", "CSB045;1;12,00;15,00",
                     "CSB049;11;6,00;6,00", "CSB050;10;18,00;22,00", "CSB051;20;8,00;10,00", "CSB052;21;9,00;11,00",
                     "CSB053;19;10,00;13,00", "CSB048;24;13,00;16,00", "CSC001;31;5,00;5,00", "CSC002;31;6,50;6,50"}});
    s.files.append({QStringLiteral("Clientes.txt"),
                    {"201;ANA PAULA FERREIRA;52998224725;Rua do Catete;120;;Catete;Rio de Janeiro;22220000;21987654321;;",
                     "202;BAR DO ZECA;;Rua Sete;7;;Centro;Niterói;24000000;2122223333;;",
                     "203;Lanchonete Maré Alta Ltda;11444777000161;Av. Litorânea;900;loja 2;Praia;Vitória;29000000;"
                     "2733334444;;"}});
    return s;
}

// ---------------------------------------------------------------------------
// What the PDV reads: the sale document ENV<id>.xml.

struct SaleDoc {
    bool read = false;
    QString problem;  // what could not be read
    bool delivery = false;
    Cents desconto = 0, acrescimo = 0, fee = 0;
    int codCliente = -1;
    QString cpf;
    QList<QPair<int, Cents>> pagamentos;  // method id, amount
    QList<QPair<QString, Cents>> linhas;  // product code, unit price

    Cents bruto() const
    {
        Cents s = 0;
        for (const auto &l : linhas)
            s += l.second;
        return s;
    }
    Cents total() const { return bruto() - desconto + acrescimo + (delivery ? fee : 0); }
    Cents pago() const
    {
        Cents s = 0;
        for (const auto &p : pagamentos)
            s += p.second;
        return s;
    }
    Cents cash() const
    {
        Cents s = 0;
        for (const auto &p : pagamentos)
            s += isCashMethod(p.first) ? p.second : 0;
        return s;
    }
    Cents troco() const { return qMax<Cents>(0, pago() - total()); }
    // The sale as the operator composed it (the print choice aside).
    QString identity() const
    {
        QStringList l;
        for (const auto &x : linhas)
            l << x.first + QLatin1Char(':') + QString::number(x.second);
        QStringList p;
        for (const auto &x : pagamentos)
            p << QString::number(x.first) + QLatin1Char(':') + QString::number(x.second);
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(l.join(QLatin1Char(',')), p.join(QLatin1Char(',')))
            .arg(desconto)
            .arg(acrescimo)
            .arg(delivery)
            .arg(codCliente)
            .arg(cpf);
    }
};

SaleDoc readSaleDoc(const QString &path)
{
    SaleDoc d;
    QByteArray bytes;
    if (!textfile::readBytes(path, &bytes)) {
        d.problem = QStringLiteral("sem documento");
        return d;
    }
    QXmlStreamReader x(bytes);
    auto amount = [&d](const QString &field, const QString &text) {
        Cents c = 0;
        if (!parseCents(text, &c) && d.problem.isEmpty())
            d.problem = QStringLiteral("%1 = \"%2\" não é um valor em centavos").arg(field, text);
        return c;
    };
    if (!x.readNextStartElement())
        return d;
    while (x.readNextStartElement()) {
        if (x.name() == QLatin1String("Config")) {
            while (x.readNextStartElement()) {
                const QString n = x.name().toString();
                const QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
                if (n == QLatin1String("EDelivery"))
                    d.delivery = v == QLatin1String("-1");
                else if (n == QLatin1String("Desconto"))
                    d.desconto = amount(n, v);
                else if (n == QLatin1String("Acrescimo"))
                    d.acrescimo = amount(n, v);
                else if (n == QLatin1String("CodCliente"))
                    d.codCliente = v.toInt();
                else if (n == QLatin1String("CPFCliente"))
                    d.cpf = v == QLatin1String("SEMCPF") ? QString() : v;
                else if (n == QLatin1String("ValorDelivery"))
                    d.fee = amount(n, v);
            }
        } else if (x.name() == QLatin1String("pagamentos")) {
            while (x.readNextStartElement()) {
                int tipo = 0;
                Cents valor = 0;
                while (x.readNextStartElement()) {
                    const QString n = x.name().toString();
                    const QString v = x.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (n == QLatin1String("tipo"))
                        tipo = v.toInt();
                    else if (n == QLatin1String("valor"))
                        valor = amount(QStringLiteral("pagamento/valor"), v);
                }
                d.pagamentos.append({tipo - 1, valor});
            }
        } else if (x.name() == QLatin1String("Pedido")) {
            QString codigo;
            Cents valor = 0;
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("batido")) {
                    while (x.readNextStartElement()) {
                        if (x.name() == QLatin1String("codigo"))
                            codigo = x.readElementText();
                        else
                            x.skipCurrentElement();
                    }
                } else if (x.name() == QLatin1String("valortotal")) {
                    valor = amount(QStringLiteral("valortotal"), x.readElementText());
                } else {
                    x.skipCurrentElement();
                }
            }
            d.linhas.append({codigo, valor});
        } else {
            x.skipCurrentElement();
        }
    }
    if (x.hasError() && d.problem.isEmpty())
        d.problem = x.errorString();
    d.read = d.problem.isEmpty();
    return d;
}

// One made sale as every record shows it: lines, total, change, discount,
// surcharge. The same key from the document, the history and the journal.
struct SaleKey {
    QStringList linhas;  // "code:cents", sorted
    Cents total = 0, troco = 0, desconto = 0, acrescimo = 0;
    bool operator==(const SaleKey &o) const { return text() == o.text(); }
    bool operator<(const SaleKey &o) const { return text() < o.text(); }
    QString text() const
    {
        return QStringLiteral("[%1] total %2 troco %3 desconto %4 acréscimo %5")
            .arg(linhas.join(QLatin1Char(' ')), money(total), money(troco), money(desconto), money(acrescimo));
    }
};

SaleKey keyOf(const SaleDoc &d)
{
    SaleKey k;
    for (const auto &l : d.linhas)
        k.linhas << l.first + QLatin1Char(':') + money(l.second);
    k.linhas.sort();
    k.total = d.total();
    k.troco = d.troco();
    k.desconto = d.desconto;
    k.acrescimo = d.acrescimo;
    return k;
}

QString describe(const QMap<SaleKey, int> &m)
{
    QStringList out;
    for (auto it = m.begin(); it != m.end(); ++it)
        out << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key().text());
    return out.join(QStringLiteral("; "));
}

// ---------------------------------------------------------------------------
// The plans the commands carry.

enum class Outcome { Ok, Realizada, Erro, Cancela, SemDesfecho, SemDesfechoFeita, ContadaRecusada, Nenhuma };
enum class Timing { AtOnce, DuringChoice, KeepWaiting, ThereAtGiveUp, AfterGiveUp, TerminalStops };
enum class Trigger { Idle, Confirm, Delivery, Identify, Print, Counters, NextSale, Never };

const char *name(Outcome o)
{
    switch (o) {
    case Outcome::Ok: return "OK";
    case Outcome::Realizada: return "REALIZADA";
    case Outcome::Erro: return "ERRO";
    case Outcome::Cancela: return "CANCELA";
    case Outcome::SemDesfecho: return "PROCESSANDO (not made)";
    case Outcome::SemDesfechoFeita: return "PROCESSANDO (made: counters move)";
    case Outcome::ContadaRecusada: return "ERRO (counters moved)";
    case Outcome::Nenhuma: return "no answer, not made";
    }
    return "?";
}
const char *name(Timing t)
{
    switch (t) {
    case Timing::AtOnce: return "at once";
    case Timing::DuringChoice: return "while the time-out choice is shown";
    case Timing::KeepWaiting: return "after \"keep waiting\"";
    case Timing::ThereAtGiveUp: return "there when \"Desistir\" is tapped";
    case Timing::AfterGiveUp: return "after \"Desistir\"";
    case Timing::TerminalStops: return "the terminal stops while it waits";
    }
    return "?";
}
const char *name(Trigger t)
{
    switch (t) {
    case Trigger::Idle: return "when the PDV is let answer (PdvAnswersLate)";
    case Trigger::Confirm: return "while \"Confirma finalização\" is open";
    case Trigger::Delivery: return "while \"É delivery?\" is open";
    case Trigger::Identify: return "while the identification is open";
    case Trigger::Print: return "while \"Deseja Imprimir o cupom?\" is open";
    case Trigger::Counters: return "when the counters are asked (command 2)";
    case Trigger::NextSale: return "right after the next sale command";
    case Trigger::Never: return "never";
    }
    return "?";
}

bool made(Outcome o)
{
    return o == Outcome::Ok || o == Outcome::Realizada || o == Outcome::SemDesfechoFeita;
}
// Made, and the PDV says so.
bool definite(Outcome o)
{
    return o == Outcome::Ok || o == Outcome::Realizada;
}
bool countersMove(Outcome o)
{
    return made(o) || o == Outcome::ContadaRecusada;
}

struct PdvPlan {
    Outcome outcome = Outcome::Ok;
    Timing timing = Timing::AtOnce;
    Trigger trigger = Trigger::Idle;
    bool retry = true;                  // answer to "Deseja tentar novamente?"
    Outcome retryOutcome = Outcome::Ok; // of the CONTINUA, at once
};

struct ClosingPlan {
    bool confirm = true;
    bool delivery = false;
    int deliveryCustomer = 0;  // 0: the identification is cancelled
    bool print = true;
    PdvPlan pdv;
};

// What the operator does in the identification dialog.
struct IdentifyChoice {
    int codigo = 0;      // a registered customer, or
    bool cpf = false;    // "Apenas CPF/Nome" with a CPF, or neither: cancel
};

// ---------------------------------------------------------------------------
// The operator of the model: questions answered by the model as they come.

class ModelOperator : public ScriptedOperator {
public:
    std::function<int(const QString &)> onConfirm;
    int confirm(const QString &message) override
    {
        confirmations.append(message);
        return onConfirm ? onConfirm(message) : mrNo;
    }
};

// The model's record of one sale command the PDV read.
struct PdvSale {
    int id = 0;
    QString texto;
    int gen = 0;
    SaleDoc doc;
    Outcome outcome = Outcome::Ok;
    bool answered = false;  // its answer file was written
    int noticesAtSend = 0;    // notices shown before it reached the PDV
    int questionsAtSend = 0;  // questions asked before it reached the PDV
};

struct BlindResend {
    int first = 0, second = 0;
    int notices = 0, questions = 0;
};

struct Held {
    PdvReply reply;
    Timing timing = Timing::AfterGiveUp;
    Trigger trigger = Trigger::Idle;
};

int gSteps = 0, gSequences = 0, gMade = 0, gGivenUp = 0, gRestarts = 0, gLate = 0;

// ---------------------------------------------------------------------------
// The system under test: the terminal over its folder, the stand-in PDV, the
// operator, and what the model knows of them.

class Sut {
public:
    BasicTerminalFixture<ModelOperator> f;
    std::unique_ptr<PdvStandIn> pdv;
    std::mt19937 rng;
    QStringList violations;
    QStringList trace;  // what happened, for the report of a failure
    bool localNumbering;
    Cents fee;

    Sut(unsigned seed, bool delivery, bool printQuestion, Cents deliveryFee, bool local)
        : f(modelSetup(delivery, printQuestion, deliveryFee)), rng(seed), localNumbering(local), fee(deliveryFee)
    {
        if (local)
            textfile::writeAtomic(f.data.paths().flagFile, QByteArray("1"));
        f.op.onConfirm = [this](const QString &m) { return onConfirm(m); };
        f.op.onWait = [this](WaitForm &d) { onWait(d); };
        f.op.on<DrinkForm>() = [this](DrinkForm &d) {
            d.choose(m_large ? DrinkChoice::Large : DrinkChoice::Medium);
            return int(mrOk);
        };
        f.op.onPaymentMethod = [this](const QList<TForma> &m) {
            for (const TForma &x : m)
                if (x.id == m_method)
                    return x.id;
            return m.isEmpty() ? -1 : m.first().id;
        };
        f.op.on<IdentifyForm>() = [this](IdentifyForm &d) { return onIdentify(d); };
        f.op.on<DiscountForm>() = [this](DiscountForm &d) { return onDiscount(d); };
        start(false);
    }
    ~Sut()
    {
        pdv.reset();
        f.t.reset();
    }

    Terminal &t() { return *f.t; }
    bool onCheckout() const { return f.t->screen().mainPage == MainPage::Finalizacao; }
    const OrderPanelView &view() { return f.t->order().view(); }
    int rows() { return int(view().rows.size()); }

    // ---- the terminal's life

    void start(bool again)
    {
        if (again) {
            f.makeTerminal();
            pdv->setTerminal(*f.t);
        } else {
            f.makeTerminal();
            pdv = std::make_unique<PdvStandIn>(*f.t);
            pdv->rule = [this](const PdvCommand &c) { return onPdvCommand(c); };
        }
        f.t->setRandom([this](int bound) { return std::uniform_int_distribution<int>(0, bound)(rng); });
        f.t->setClock([this] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(60 * gSteps % 36000); });
        if (!f.t->FormCreate()) {
            violations << QStringLiteral("[start] the terminal did not start: %1").arg(f.op.notices.join(QStringLiteral(" | ")));
            return;
        }
        f.t->FormShow();
        observeScreen();
    }

    // The terminal stops (killed) and starts again over the same folder;
    // answers held by the PDV may be written while it is down.
    void restart(bool answerWhileDown)
    {
        ++gRestarts;
        f.t.reset();
        if (answerWhileDown)
            releaseAll(Trigger::Idle);
        start(true);
    }

    // ---- time: the poller's tick, run when its timer would run

    void tick()
    {
        if (!f.t)
            return;
        Exchange &ex = f.t->exchange();
        if (ex.tmrResposta.isActive())
            ex.tmrRespostaTimer();
    }

    // ---- the PDV

    PdvReply replyFor(Outcome o) const
    {
        switch (o) {
        case Outcome::Ok: return PdvReply::ok(QString::number(m_pdvNumero));
        case Outcome::Realizada: return PdvReply::with(QStringLiteral("REALIZADA"), QString::number(m_pdvNumero));
        case Outcome::Erro:
        case Outcome::ContadaRecusada: return PdvReply::erro(QStringLiteral("Rejeição 539: duplicidade de NF-e"));
        case Outcome::Cancela: return PdvReply::with(QStringLiteral("CANCELA"));
        case Outcome::SemDesfecho:
        case Outcome::SemDesfechoFeita: return PdvReply::with(QStringLiteral("PROCESSANDO"));
        case Outcome::Nenhuma: return PdvReply::silent();
        }
        return PdvReply::ok();
    }

    PdvReply onPdvCommand(const PdvCommand &c)
    {
        if (c.tipo == Command::OrderNumber) {
            releaseAll(Trigger::Counters);
            return PdvReply::ok(QString::number(m_pdvNumero));
        }
        if (c.tipo == Command::DrinkCount)
            return PdvReply::ok(QString::number(m_pdvBatidos));
        if (c.tipo != Command::Sale)
            return PdvReply::ok();
        if (c.texto == QLatin1String("CANCELA"))
            return PdvReply::with(QStringLiteral("CANCELA"));

        // A sale to make: REALIZAR, or CONTINUA after an ERRO.
        observeScreen();
        PdvSale s;
        s.id = c.id;
        s.texto = c.texto;
        s.gen = m_gen;
        s.noticesAtSend = int(f.op.notices.size());
        s.questionsAtSend = int(f.op.confirmations.size());
        s.doc = readSaleDoc(f.t->paths().command(QStringLiteral("ENV%1.xml").arg(c.id)));
        checkDocument(s);

        PdvPlan plan;
        if (m_closing && c.texto == QLatin1String("REALIZAR") && !m_closingSent)
            plan = m_closing->pdv;
        else if (m_closing && c.texto == QLatin1String("CONTINUA"))
            plan.outcome = m_closing->pdv.retryOutcome;
        m_closingSent = true;
        s.outcome = plan.outcome;
        trace << QStringLiteral("PDV reads %1 %2 (id %3, %4): %5, %6%7")
                     .arg(c.tipo)
                     .arg(c.texto)
                     .arg(c.id)
                     .arg(keyOf(s.doc).text())
                     .arg(QString::fromUtf8(name(plan.outcome)), QString::fromUtf8(name(plan.timing)))
                     .arg(plan.timing == Timing::AfterGiveUp
                              ? QStringLiteral(", answered ") + QString::fromUtf8(name(plan.trigger))
                              : QString());
        const PdvReply reply = replyFor(plan.outcome);
        if (countersMove(plan.outcome)) {
            ++m_pdvNumero;
            m_pdvBatidos += int(s.doc.linhas.size());
        }
        if (made(plan.outcome))
            ++gMade;
        m_sales.append(s);
        // A late answer held for the sale that was on screen comes now.
        releaseAll(Trigger::NextSale);
        if (plan.outcome == Outcome::Nenhuma)
            return PdvReply::silent();
        if (plan.timing == Timing::AtOnce) {
            m_sales.last().answered = true;
            return reply;
        }
        m_held[c.id] = Held{reply, plan.timing, plan.trigger};
        return PdvReply::silent();
    }

    void release(int id)
    {
        auto it = m_held.find(id);
        if (it == m_held.end())
            return;
        const Held h = it->second;
        m_held.erase(it);
        for (PdvSale &s : m_sales)
            if (s.id == id)
                s.answered = true;
        trace << QStringLiteral("PDV answers %1 to id %2").arg(h.reply.resposta).arg(id);
        pdv->answer(id, Command::Sale, h.reply);
        ++gLate;
    }

    void releaseAll(Trigger trigger)
    {
        QList<int> ids;
        for (const auto &[id, h] : m_held)
            if (h.trigger == trigger)
                ids << id;
        for (int id : ids)
            release(id);
    }

    // An answer that comes while a question of the closing is open: the
    // question's own event loop runs the poller.
    void lateAnswerDuring(Trigger trigger)
    {
        bool any = false;
        for (const auto &[id, h] : m_held)
            any = any || h.trigger == trigger;
        if (!any)
            return;
        releaseAll(trigger);
        tick();
    }

    // ---- the waiting dialog

    void onWait(WaitForm &d)
    {
        for (int round = 0; round < 6; ++round) {
            pdv->poll();
            tick();
            if (d.isClosed())
                return;
            // Nothing came: the time-out passes.
            f.t->exchange().tTimeOutTimer();
            if (d.isClosed())
                return;
            if (!d.isTimedOut())
                continue;
            const QList<TComandoQuorbit> &q = f.t->exchange().ListaComandos();
            const int head = q.isEmpty() ? 0 : q.first().id;
            const auto h = m_held.find(head);
            const Timing timing = h == m_held.end() ? Timing::AfterGiveUp : h->second.timing;
            switch (timing) {
            case Timing::DuringChoice:
                release(head);
                tick();
                break;
            case Timing::KeepWaiting:
                d.keepWaiting();
                release(head);
                tick();
                break;
            case Timing::ThereAtGiveUp:
                release(head);
                break;
            case Timing::TerminalStops:
                trace << QStringLiteral("the terminal stops while it waits for id %1").arg(head);
                m_stopRequested = true;
                return;
            default:
                break;
            }
            if (d.isClosed())
                return;
            trace << QStringLiteral("operator: \"Desistir\" (id %1)").arg(head);
            ++gGivenUp;
            d.giveUp();
            return;
        }
        d.giveUp();
    }

    // ---- questions and dialogs

    int onConfirm(const QString &m)
    {
        if (m.startsWith(QLatin1String("Deseja adicionar um extra")))
            return mrNo;
        if (m.startsWith(QLatin1String("Confirma finaliza"))) {
            lateAnswerDuring(Trigger::Confirm);
            return !m_closing || m_closing->confirm ? mrYes : mrNo;
        }
        if (m.startsWith(QStringLiteral("É delivery"))) {
            lateAnswerDuring(Trigger::Delivery);
            const bool yes = m_closing && m_closing->delivery;
            m_closingDelivery = yes;
            return yes ? mrYes : mrNo;
        }
        if (m.startsWith(QLatin1String("Deseja Imprimir"))) {
            lateAnswerDuring(Trigger::Print);
            return !m_closing || m_closing->print ? mrYes : mrNo;
        }
        if (m.startsWith(QLatin1String("Deseja tentar novamente"))) {
            const bool again = m_closing && m_closing->pdv.retry && m_retries++ == 0;
            return again ? mrYes : mrNo;
        }
        if (m.startsWith(QLatin1String("Deseja cancelar e retornar")))
            return mrYes;
        // A given-up sale closed again: the operator is told it may have
        // been made, and sends it again as the closing's plan says.
        if (m.startsWith(QStringLiteral("Esta venda já foi enviada")))
            return !m_closing || m_closing->confirm ? mrYes : mrNo;
        trace << QStringLiteral("question not known to the model, answered \"Não\": %1").arg(m);
        return mrNo;
    }

    int onIdentify(IdentifyForm &d)
    {
        lateAnswerDuring(Trigger::Identify);
        IdentifyChoice c = m_identify;
        if (m_closing) {
            // The identification of a delivery: the customer of the plan, once.
            c = IdentifyChoice{m_identifyCalls++ == 0 ? m_closing->deliveryCustomer : 0, false};
        }
        if (c.codigo) {
            m_given.customers.insert(c.codigo);
            return d.confirmaclick(QString::number(c.codigo));
        }
        if (c.cpf) {
            m_given.cpfs.insert(kCpf);
            d.setTexto(kCpf);
            d.edtcliente = kCpf;
            return d.btnApenasCPFClick();
        }
        return d.cancelar();
    }

    int onDiscount(DiscountForm &d)
    {
        if (m_discountShown++ > 0)
            return mrCancel;  // refused once: the operator gives up
        if (m_discountPercent)
            d.btnalternaClick();
        const QString digits = m_discountPercent ? QString::number(m_discountValue) : money(m_discountValue);
        for (QChar ch : digits)
            d.pressKey(keypadKeyOf(ch == QLatin1Char(',') ? QStringLiteral("btncalcv") : QStringLiteral("btncalc") + ch));
        return mrOk;
    }

    // ---- what the operator does

    void addLine(int product, bool large)
    {
        const Product &p = kProducts[product];
        m_large = large;
        f.t->guarded([&] {
            f.t->order().AdicionarBatido(QString::fromLatin1(p.codigo), QString::fromUtf8(p.nome));
        });
        observeScreen();
    }

    // "+" (0), "-" (1) or "X" (2) of a row.
    void rowButton(int which, int row)
    {
        const auto &r = view().rows;
        if (r.isEmpty())
            return;
        const int position = r[row % r.size()].position;
        f.t->guarded([&] {
            if (which == 0)
                f.t->order().increaseLine(position);
            else if (which == 1)
                f.t->order().decreaseLine(position);
            else
                f.t->order().removeLineAll(position);
        });
        observeScreen();
    }

    // The amount the screen says is still to pay.
    Cents stillToPay()
    {
        Cents c = 0;
        parseCents(view().falta, &c);
        return c;
    }

    void pay(int method, int mode, int delta)
    {
        f.t->guarded([&] { f.t->checkout().pressKey(keypadKeyOf(QStringLiteral("btncalccl"))); });
        const Cents falta = stillToPay();
        Cents valor = falta;
        if (mode == 1)
            valor = qMax<Cents>(1, falta - delta);
        else if (mode == 2)
            valor = falta + delta;
        else if (mode == 3)
            valor = 100 * delta;
        // Typed on the keypad: digits, "," and the cents.
        const QString text = money(valor);
        f.t->guarded([&] {
            for (QChar ch : text)
                f.t->checkout().pressKey(keypadKeyOf(ch == QLatin1Char(',') ? QStringLiteral("btncalcv")
                                                                               : QStringLiteral("btncalc") + ch));
        });
        m_method = method;
        m_given.pagamentos.append({method, valor});
        f.t->guarded([&] { f.t->checkout().choosePaymentKind(kMethods[method].kind); });
        observeScreen();
    }

    void deletePayment(int i)
    {
        const auto &p = view().payments;
        if (p.isEmpty())
            return;
        const int position = p[i % p.size()].index;
        f.t->guarded([&] { f.t->checkout().removePayment(position); });
        observeScreen();
    }

    void discount(bool surcharge, bool percent, int value)
    {
        m_discountPercent = percent;
        m_discountValue = value;
        m_discountShown = 0;
        f.t->guarded([&] {
            if (surcharge)
                f.t->checkout().btnAcresDescontoNotaClick();
            else
                f.t->checkout().btnDarDescontoNotaClick();
        });
        observeScreen();
    }

    void identify(IdentifyChoice c)
    {
        m_identify = c;
        f.t->guarded([&] { f.t->customers().IdentificarCliente(); });
        observeScreen();
    }

    void finalize(const ClosingPlan &plan)
    {
        m_closing = &plan;
        m_closingSent = false;
        m_closingDelivery = false;
        m_identifyCalls = 0;
        m_retries = 0;
        m_stopRequested = false;
        f.t->guarded([&] { f.t->checkout().btnFinalizarNotaClick(); });
        m_closing = nullptr;
        observeScreen();
        if (m_stopRequested)
            restart(false);
    }

    void simple(const std::function<void()> &action)
    {
        f.t->guarded(action);
        observeScreen();
    }

    // ---- the model's view of the sale on screen

    // A sale begins with its first line and ends when the screen has none;
    // whatever the operator gave belongs to the sale on screen then.
    void observeScreen()
    {
        if (!f.t)
            return;
        const bool lines = !view().rows.isEmpty();
        if (lines && !m_genHasLines) {
            m_genHasLines = true;
        } else if (!lines && m_genHasLines) {
            ++m_gen;
            m_genHasLines = false;
            m_given = Given{};
        }
    }

    // ---- the checks of a document as the PDV reads it

    // A broken property, named by its check (QUORBIT_MODEL_SKIP lists the
    // checks to leave out while a known fault is being mended).
    void fail(const char *check, const QString &what)
    {
        static const QStringList skipped =
            qEnvironmentVariable("QUORBIT_MODEL_SKIP").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!skipped.contains(QLatin1String(check)))
            violations << QStringLiteral("[%1] %2").arg(QLatin1String(check), what);
    }

    void checkDocument(const PdvSale &s)
    {
        const SaleDoc &d = s.doc;
        const QString id = QStringLiteral("ENV%1.xml").arg(s.id);
        if (!d.read) {
            fail("document", QStringLiteral("%1: %2").arg(id, d.problem));
            return;
        }
        if (d.linhas.isEmpty())
            fail("document", QStringLiteral("%1: a sale without lines reached the PDV").arg(id));
        // The customer, the fee and the payments are the operator's, for this sale.
        if (d.codCliente != -1 && d.codCliente != 99999999 && !m_given.customers.contains(d.codCliente))
            fail("customer", QStringLiteral("%1: CodCliente %2, a customer not identified for this sale").arg(id).arg(d.codCliente));
        if (!d.cpf.isEmpty() && !m_given.cpfs.contains(d.cpf))
            fail("customer", QStringLiteral("%1: CPFCliente %2, not given to this sale").arg(id, d.cpf));
        if (d.delivery != m_closingDelivery)
            fail("delivery", QStringLiteral("%1: EDelivery %2 but the operator answered \"%3\" to \"É delivery?\" in this closing")
                     .arg(id)
                     .arg(d.delivery ? -1 : 0)
                     .arg(m_closingDelivery ? QStringLiteral("Sim") : QStringLiteral("Não (or was not asked)")));
        if (d.delivery && (d.codCliente == -1 || d.codCliente == 99999999))
            fail("delivery", QStringLiteral("%1: a delivery without an identified customer").arg(id));
        if (d.fee != fee)
            fail("delivery", QStringLiteral("%1: ValorDelivery %2, configured %3").arg(id, money(d.fee), money(fee)));
        QList<QPair<int, Cents>> given = m_given.pagamentos;
        for (const auto &p : d.pagamentos) {
            if (!given.removeOne(p))
                fail("payment", QStringLiteral("%1: payment %2 of %3 that the operator did not give to this sale")
                         .arg(id, QString::fromUtf8(p.first >= 0 && p.first < 5 ? kMethods[p.first].nome : "?"),
                              money(p.second)));
        }
        // Cards never above the total, change only from cash, enough paid.
        const Cents total = d.total(), pago = d.pago(), cash = d.cash();
        if (pago - cash > total)
            fail("cards", QStringLiteral("%1: %2 by card against a total of %3").arg(id, money(pago - cash), money(total)));
        if (pago > total && cash <= pago - total)
            fail("cards", QStringLiteral("%1: change %2 with cash %3").arg(id, money(pago - total), money(cash)));
        if (pago < total)
            fail("cards", QStringLiteral("%1: paid %2 of a total of %3").arg(id, money(pago), money(total)));
        // The screen shows the total that goes.
        Cents reais = 0, centavos = 0;
        const bool shown = parseCents(view().valorReais, &reais) && parseCents(view().valorCentavos, &centavos);
        const Cents screen = reais + centavos / 100;
        if (!shown || screen != total)
            fail("screen", QStringLiteral("%1: the screen shows R$ %2,%3 and the document totals %4")
                     .arg(id, view().valorReais, view().valorCentavos, money(total)));
        // The same sale, already made and its answer read, is never sent
        // again; sent again while its first sending is unsettled, the
        // operator must hear of it (checked at the end of the sequence).
        for (const PdvSale &o : m_sales) {
            if (o.gen != s.gen || o.id == s.id || o.doc.identity() != d.identity())
                continue;
            const bool read = o.answered && !QFile::exists(f.t->exchange().answerFile(o.id));
            if (read && (o.outcome == Outcome::Ok || o.outcome == Outcome::Realizada))
                fail("resend", QStringLiteral("%1: the same sale again, after the terminal had read that the PDV made it (id %2)")
                         .arg(id)
                         .arg(o.id));
            else if (!read && o.texto == QLatin1String("REALIZAR") && s.texto == QLatin1String("REALIZAR"))
                m_blindResends.append({o.id, s.id, o.noticesAtSend, o.questionsAtSend});
        }
    }

    // A sale sent again while the first sending is unsettled: somewhere after
    // the first sending a notice or a question says so.
    void checkResends()
    {
        for (const BlindResend &r : m_blindResends) {
            bool wasTold = false;
            for (int n = r.notices; n < f.op.notices.size(); ++n)
                wasTold = wasTold || f.op.notices[n].contains(toldPattern());
            for (int n = r.questions; n < f.op.confirmations.size(); ++n)
                wasTold = wasTold || f.op.confirmations[n].contains(toldPattern());
            if (!wasTold)
                fail("resend", QStringLiteral("the PDV received the same sale twice (ids %1 and %2, the first unsettled when "
                                    "the second went) and the operator was never told")
                         .arg(r.first)
                         .arg(r.second));
        }
    }

    static const QRegularExpression &toldPattern()
    {
        static const QRegularExpression told(QStringLiteral("de novo|duas vezes|novamente|mesma venda|duplicad"),
                                             QRegularExpression::CaseInsensitiveOption);
        return told;
    }

    // ---- the checks after every step

    struct Record {
        int numero = 0;
        SaleKey key;
    };

    QList<Record> readHistory()
    {
        QList<Record> out;
        QByteArray bytes;
        const QString path = f.t->history().fileName();
        if (!QFile::exists(path))
            return out;
        if (!textfile::readBytes(path, &bytes)) {
            fail("history", QStringLiteral("Peds.txt cannot be read"));
            return out;
        }
        const HistoryRead h = History::readHistory(bytes);
        if (h.linhaErro >= 0)
            fail("history", QStringLiteral("Peds.txt: line %1 cannot be read").arg(h.linhaErro + 1));
        for (int i = 0; i < h.vendas.size(); ++i) {
            const HistorySale &v = h.vendas[i];
            Record r;
            r.numero = v.numero;
            bool exact = centsOf(v.total, &r.key.total);
            Cents pago = 0;
            exact = centsOf(v.pago, &pago) && exact;
            exact = centsOf(v.desconto, &r.key.desconto) && exact;
            exact = centsOf(v.acrescimo, &r.key.acrescimo) && exact;
            r.key.troco = qMax<Cents>(0, pago - r.key.total);
            for (const PedidoPtr &p : h.pedidos[i]) {
                Cents c = 0;
                exact = centsOf(p->Ftotal, &c) && exact;
                r.key.linhas << p->FProduto.codigo + QLatin1Char(':') + money(c);
            }
            r.key.linhas.sort();
            if (!exact)
                fail("cents", QStringLiteral("Peds.txt: order %1 holds a fraction of a cent").arg(v.numero));
            out.append(r);
        }
        return out;
    }

    QList<Record> readJournal()
    {
        QList<Record> out;
        const QString path = f.t->paths().dataDir + QStringLiteral("Diario.db");
        if (!QFile::exists(path))
            return out;
        const QString conn = QStringLiteral("salemodel-check");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                fail("journal", QStringLiteral("Diario.db cannot be opened: %1").arg(db.lastError().text()));
            } else {
                QSqlQuery q(db);
                std::map<qint64, Record> byId;
                if (!q.exec(QStringLiteral("SELECT id, numero, bruto, total, pago, troco, desconto, acrescimo, entrega "
                                           "FROM vendas ORDER BY id")))
                    fail("journal", QStringLiteral("Diario.db: %1").arg(q.lastError().text()));
                QMap<qint64, Cents> pagoDe;
                while (q.next()) {
                    Record r;
                    const qint64 id = q.value(0).toLongLong();
                    r.numero = q.value(1).toInt();
                    const Cents bruto = q.value(2).toLongLong();
                    r.key.total = q.value(3).toLongLong();
                    const Cents pago = q.value(4).toLongLong();
                    r.key.troco = q.value(5).toLongLong();
                    r.key.desconto = q.value(6).toLongLong();
                    r.key.acrescimo = q.value(7).toLongLong();
                    const Cents entrega = q.value(8).toLongLong();
                    pagoDe[id] = pago;
                    if (bruto - r.key.desconto + r.key.acrescimo + entrega != r.key.total)
                        fail("cents", QStringLiteral("Diario.db: order %1 net %2 is not gross %3 - discounts %4 + surcharges %5 "
                                            "+ fees %6")
                                 .arg(r.numero)
                                 .arg(money(r.key.total), money(bruto), money(r.key.desconto),
                                      money(r.key.acrescimo), money(entrega)));
                    if (r.key.troco != qMax<Cents>(0, pago - r.key.total))
                        fail("journal", QStringLiteral("Diario.db: order %1 change %2 of paid %3 and total %4")
                                 .arg(r.numero)
                                 .arg(money(r.key.troco), money(pago), money(r.key.total)));
                    byId[id] = r;
                }
                if (q.exec(QStringLiteral("SELECT venda, codigo, valor FROM itens ORDER BY venda, ordem"))) {
                    while (q.next()) {
                        auto it = byId.find(q.value(0).toLongLong());
                        if (it != byId.end())
                            it->second.key.linhas << q.value(1).toString() + QLatin1Char(':')
                                    + money(q.value(2).toLongLong());
                    }
                }
                QMap<qint64, Cents> somaPagamentos;
                if (q.exec(QStringLiteral("SELECT venda, valor FROM pagamentos")))
                    while (q.next())
                        somaPagamentos[q.value(0).toLongLong()] += q.value(1).toLongLong();
                for (auto &[id, r] : byId) {
                    r.key.linhas.sort();
                    if (somaPagamentos.value(id) != pagoDe.value(id))
                        fail("journal", QStringLiteral("Diario.db: order %1 payments sum to %2, paid %3")
                                 .arg(r.numero)
                                 .arg(money(somaPagamentos.value(id)), money(pagoDe.value(id))));
                    out.append(r);
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        return out;
    }

    // drained: every answer the PDV will ever give has been given and read.
    void verify(bool drained = false)
    {
        if (!f.t)
            return;
        const QList<Record> history = readHistory();
        const QList<Record> journal = readJournal();

        // madeKnowable: made with a definitive answer ("OK", "REALIZADA"); a
        // sale answered without outcome is known only by the counters, which
        // tell nothing while another sale is unsettled.
        QMap<SaleKey, int> inHistory, inJournal, madeRead, madeAll, madeKnowable, mayBeThere;
        for (const Record &r : history)
            ++inHistory[r.key];
        for (const Record &r : journal)
            ++inJournal[r.key];
        for (const PdvSale &s : m_sales) {
            const SaleKey k = keyOf(s.doc);
            const bool read = s.answered && !QFile::exists(f.t->exchange().answerFile(s.id));
            if (made(s.outcome)) {
                ++madeAll[k];
                ++mayBeThere[k];
                if (s.outcome != Outcome::SemDesfechoFeita)
                    ++madeKnowable[k];
                // A definitive answer, read: the terminal knows.
                if (read && s.outcome != Outcome::SemDesfechoFeita)
                    ++madeRead[k];
            } else if (s.outcome == Outcome::ContadaRecusada && !read) {
                ++mayBeThere[k];  // the counters moved: recorded until the refusal comes
            }
        }
        // No sale the PDV did not make; none twice.
        for (auto it = inHistory.begin(); it != inHistory.end(); ++it)
            if (it.value() > mayBeThere.value(it.key()))
                fail("recorded", QStringLiteral("Peds.txt holds %1 × %2, the PDV made it %3 time(s)")
                         .arg(it.value())
                         .arg(it.key().text())
                         .arg(madeAll.value(it.key())));
        // Every made sale whose answer the terminal read.
        for (auto it = madeRead.begin(); it != madeRead.end(); ++it)
            if (inHistory.value(it.key()) < it.value())
                fail("recorded", QStringLiteral("the PDV made %1 × %2 and said so, Peds.txt holds it %3 time(s)")
                         .arg(it.value())
                         .arg(it.key().text())
                         .arg(inHistory.value(it.key())));
        if (drained)
            checkResends();
        if (drained)
            for (auto it = madeKnowable.begin(); it != madeKnowable.end(); ++it)
                if (inHistory.value(it.key()) < it.value())
                    fail("recorded", QStringLiteral("at the end: the PDV made %1 × %2, Peds.txt holds it %3 time(s)")
                             .arg(it.value())
                             .arg(it.key().text())
                             .arg(inHistory.value(it.key())));
        // History and journal: the same sales, figure for figure, under the same numbers.
        if (inHistory != inJournal)
            fail("journal", QStringLiteral("Peds.txt and Diario.db differ: Peds.txt {%1}, Diario.db {%2}")
                     .arg(describe(inHistory), describe(inJournal)));
        QMap<int, SaleKey> hn, jn;
        for (const Record &r : history) {
            if (hn.contains(r.numero))
                fail("numbers", QStringLiteral("Peds.txt: order number %1 twice").arg(r.numero));
            hn[r.numero] = r.key;
        }
        for (const Record &r : journal) {
            if (jn.contains(r.numero))
                fail("numbers", QStringLiteral("Diario.db: order number %1 twice").arg(r.numero));
            jn[r.numero] = r.key;
        }
        if (hn.size() == history.size() && jn.size() == journal.size() && inHistory == inJournal && hn != jn)
            fail("numbers", QStringLiteral("Peds.txt and Diario.db number the same sales differently"));

        // The same sale made twice: the operator was told.
        const QRegularExpression &told = toldPattern();
        for (int i = 0; i < m_sales.size(); ++i) {
            const PdvSale &a = m_sales[i];
            if (!definite(a.outcome))
                continue;
            for (int j = i + 1; j < m_sales.size(); ++j) {
                const PdvSale &b = m_sales[j];
                if (!definite(b.outcome) || b.gen != a.gen || b.doc.identity() != a.doc.identity())
                    continue;
                const bool bothRead = a.answered && b.answered && !QFile::exists(f.t->exchange().answerFile(a.id))
                    && !QFile::exists(f.t->exchange().answerFile(b.id));
                if (!bothRead)
                    continue;
                bool wasTold = false;
                for (int n = a.noticesAtSend; n < f.op.notices.size(); ++n)
                    wasTold = wasTold || f.op.notices[n].contains(told);
                for (int n = a.questionsAtSend; n < f.op.confirmations.size(); ++n)
                    wasTold = wasTold || f.op.confirmations[n].contains(told);
                if (!wasTold)
                    fail("twice", QStringLiteral("the PDV made the same sale twice (ids %1 and %2) and the operator was not told")
                             .arg(a.id)
                             .arg(b.id));
            }
        }

        // A change notice names a made sale's total and change.
        static const QRegularExpression troco(QStringLiteral("Valor total: R\\$ ?([0-9.,]+)\\s*Troco: R\\$ ?([0-9.,]+)"));
        for (; m_noticesChecked < f.op.notices.size(); ++m_noticesChecked) {
            const auto m = troco.match(f.op.notices[m_noticesChecked]);
            if (!m.hasMatch())
                continue;
            Cents total = 0, change = 0;
            parseCents(m.captured(1), &total);
            parseCents(m.captured(2), &change);
            bool known = false, counted = false;
            for (const PdvSale &s : m_sales) {
                const bool same = s.doc.total() == total && s.doc.troco() == change;
                known = known || (made(s.outcome) && same);
                // A refused sale that moved the PDV's counters is recorded from
                // them until its refusal comes; the operator must then be told.
                counted = counted || (s.outcome == Outcome::ContadaRecusada && same);
            }
            if (!known && counted)
                m_provisional.append(m_noticesChecked);
            else if (!known)
                fail("change", QStringLiteral("the notice \"%1\" names no sale the PDV made")
                         .arg(f.op.notices[m_noticesChecked].simplified()));
        }
        if (drained) {
            // Every change notice of a sale the counters showed made and the
            // PDV then refused is followed by the notice that takes it back.
            for (int n : std::as_const(m_provisional)) {
                bool told = false;
                for (int k = n + 1; k < f.op.notices.size(); ++k)
                    told = told || f.op.notices[k].contains(QStringLiteral("que foi retirado do histórico"));
                if (!told)
                    fail("change", QStringLiteral("the notice \"%1\" names a sale the PDV refused, and the operator "
                                                  "was not told it was taken back")
                             .arg(f.op.notices[n].simplified()));
            }
        }
    }

    // The end of a sequence: the PDV gives every answer it still holds and
    // the terminal reads them.
    void drain()
    {
        for (int round = 0; round < 3 && f.t; ++round) {
            QList<int> ids;
            for (const auto &[id, h] : m_held)
                if (h.trigger != Trigger::Never)
                    ids << id;
            for (int id : ids)
                release(id);
            tick();
        }
    }

    QString report() const
    {
        QStringList out = violations;
        out << QStringLiteral("-- what happened:") << trace.mid(qMax(0, int(trace.size()) - 40));
        out << QStringLiteral("-- notices:") << f.op.notices.mid(qMax(0, int(f.op.notices.size()) - 12));
        if (f.t) {
            QByteArray bytes;
            if (textfile::readBytes(f.t->history().fileName(), &bytes)) {
                const HistoryRead h = History::readHistory(bytes);
                QStringList numeros;
                for (const HistorySale &v : h.vendas)
                    numeros << QStringLiteral("%1 (%2)").arg(v.numero).arg(FormatMoney(v.total));
                out << QStringLiteral("-- Peds.txt, oldest first: ") + numeros.join(QStringLiteral(", "));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

private:
    struct Given {
        QSet<int> customers;
        QSet<QString> cpfs;
        QList<QPair<int, Cents>> pagamentos;
    };

    int m_pdvNumero = 150, m_pdvBatidos = 40;
    QList<PdvSale> m_sales;
    std::map<int, Held> m_held;
    int m_gen = 0;
    bool m_genHasLines = false;
    Given m_given;
    const ClosingPlan *m_closing = nullptr;
    bool m_closingSent = false, m_closingDelivery = false, m_stopRequested = false;
    int m_identifyCalls = 0, m_retries = 0;
    IdentifyChoice m_identify;
    bool m_large = false;
    int m_method = 0;
    bool m_discountPercent = false;
    int m_discountValue = 0, m_discountShown = 0;
    int m_noticesChecked = 0;
    QList<int> m_provisional;  // change notices of sales recorded from the counters, then refused
    QList<BlindResend> m_blindResends;
};

}  // namespace

// ---------------------------------------------------------------------------
// The commands of the state machine. The model holds nothing RapidCheck must
// know: every command applies to any state (a tap on a control that is not
// on screen does nothing), so every shortened sequence stays valid.

struct Model {};
using Step = rc::state::Command<Model, Sut>;

namespace {

std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

void assertClean(const Sut &sut)
{
    if (!sut.violations.isEmpty())
        RC_FAIL(sut.report().toStdString());
}

// Commands that act on the checkout page, or on the order list: the
// operator first goes there ("Finalizar Nota" of the order list, or
// "Voltar" of the checkout page) when the screen shows the other.
struct CheckoutStep : Step {
    void run(const Model &, Sut &sut) const override
    {
        ++gSteps;
        if (sut.onCheckout() != onCheckout()) {
            if (onCheckout() && sut.rows() > 0)
                sut.simple([&] { sut.t().checkout().btnFinalizarNotaAuxClick(); });
            else if (!onCheckout())
                sut.simple([&] { sut.t().checkout().btnforma_voltarClick(); });
        }
        if (sut.onCheckout() == onCheckout())
            act(sut);
        sut.tick();  // between two taps the poller runs
        sut.verify();
        assertClean(sut);
    }
    virtual bool onCheckout() const { return true; }
    virtual void act(Sut &sut) const = 0;
};
struct OrderStep : CheckoutStep {
    bool onCheckout() const override { return false; }
};
struct AnyStep : CheckoutStep {
    void run(const Model &, Sut &sut) const override
    {
        ++gSteps;
        act(sut);
        sut.tick();
        sut.verify();
        assertClean(sut);
    }
};

struct AddLine : OrderStep {
    int product = *rc::gen::inRange(0, kProductCount);
    bool large = *rc::gen::arbitrary<bool>();
    void act(Sut &sut) const override { sut.addLine(product, large); }
    void show(std::ostream &os) const override
    {
        os << "AddLine(" << kProducts[product].codigo << " " << kProducts[product].nome << ", "
           << (large ? "G" : "M") << ")";
    }
};

struct RowButton : OrderStep {
    int which = *rc::gen::inRange(0, 3);
    int row = *rc::gen::inRange(0, 4);
    void act(Sut &sut) const override
    {
        sut.rowButton(which, row);
    }
    void show(std::ostream &os) const override
    {
        static const char *const names[] = {"\"+\"", "\"-\"", "\"X\""};
        os << "Row(" << names[which] << " of row " << row << ")";
    }
};

// "Finalizar Nota" of the order list: the checkout page opens.
struct OpenCheckout : OrderStep {
    void act(Sut &sut) const override
    {
        if (sut.rows() > 0)
            sut.simple([&] { sut.t().checkout().btnFinalizarNotaAuxClick(); });
    }
    void show(std::ostream &os) const override { os << "OpenCheckout(\"Finalizar Nota\" of the order list)"; }
};

// "Voltar" of the order list.
struct BackFromList : OrderStep {
    void act(Sut &sut) const override
    {
        sut.simple([&] { sut.t().checkout().btnNotaVoltarClick(); });
    }
    void show(std::ostream &os) const override { os << "BackFromList(\"Voltar\" of the order list)"; }
};

// "Voltar" of the checkout page.
struct BackFromCheckout : CheckoutStep {
    void act(Sut &sut) const override
    {
        sut.simple([&] { sut.t().checkout().btnforma_voltarClick(); });
    }
    void show(std::ostream &os) const override { os << "BackFromCheckout(\"Voltar\")"; }
};

struct Pay : CheckoutStep {
    int method = *rc::gen::inRange(0, 5);
    int mode = *rc::gen::element(0, 0, 1, 2, 3);  // exact, short, over, whole reais
    int delta = *rc::gen::element(1, 5, 50, 100, 500, 2000);
    void act(Sut &sut) const override { sut.pay(method, mode, delta); }
    void show(std::ostream &os) const override
    {
        static const char *const modes[] = {"exact", "short by", "over by", "typed R$"};
        os << "Pay(" << kMethods[method].nome << ", " << modes[mode];
        if (mode == 1 || mode == 2)
            os << " " << money(delta);
        else if (mode == 3)
            os << " " << delta << ",00";
        os << ")";
    }
};

struct DeletePayment : CheckoutStep {
    int index = *rc::gen::inRange(0, 3);
    void act(Sut &sut) const override { sut.deletePayment(index); }
    void show(std::ostream &os) const override { os << "DeletePayment(" << index << ")"; }
};

struct Discount : CheckoutStep {
    bool surcharge = *rc::gen::arbitrary<bool>();
    bool percent = *rc::gen::arbitrary<bool>();
    int value = percent ? *rc::gen::element(5, 10, 25, 33) : *rc::gen::element(1, 50, 125, 199, 300);
    void act(Sut &sut) const override { sut.discount(surcharge, percent, value); }
    void show(std::ostream &os) const override
    {
        os << (surcharge ? "Surcharge(" : "Discount(");
        if (percent)
            os << value << " %)";
        else
            os << "R$ " << money(value) << ")";
    }
};

struct Identify : CheckoutStep {
    int choice = *rc::gen::inRange(0, 4);  // 201, 203, CPF only, cancelled
    void act(Sut &sut) const override
    {
        IdentifyChoice c;
        if (choice < 2)
            c.codigo = kCustomers[choice];
        c.cpf = choice == 2;
        sut.identify(c);
    }
    void show(std::ostream &os) const override
    {
        static const char *const names[] = {"customer 201", "customer 203", "\"Apenas CPF/Nome\" 52998224725",
                                            "cancelled"};
        os << "Identify(" << names[choice] << ")";
    }
};

rc::Gen<PdvPlan> pdvPlan()
{
    return rc::gen::exec([] {
        PdvPlan p;
        p.outcome = *rc::gen::weightedElement<Outcome>({{6, Outcome::Ok},
                                                       {1, Outcome::Realizada},
                                                       {2, Outcome::Erro},
                                                       {1, Outcome::Cancela},
                                                       {1, Outcome::SemDesfecho},
                                                       {1, Outcome::SemDesfechoFeita},
                                                       {1, Outcome::ContadaRecusada},
                                                       {1, Outcome::Nenhuma}});
        p.timing = *rc::gen::weightedElement<Timing>({{4, Timing::AtOnce},
                                                     {1, Timing::DuringChoice},
                                                     {1, Timing::KeepWaiting},
                                                     {1, Timing::ThereAtGiveUp},
                                                     {4, Timing::AfterGiveUp},
                                                     {1, Timing::TerminalStops}});
        p.trigger = *rc::gen::element(Trigger::Idle, Trigger::Confirm, Trigger::Delivery, Trigger::Identify,
                                      Trigger::Print, Trigger::Counters, Trigger::NextSale);
        if (p.outcome == Outcome::Nenhuma) {
            p.timing = Timing::AfterGiveUp;
            p.trigger = Trigger::Never;
        }
        if (p.timing != Timing::AfterGiveUp && p.outcome != Outcome::Nenhuma)
            p.trigger = Trigger::Idle;
        p.retry = *rc::gen::arbitrary<bool>();
        p.retryOutcome = *rc::gen::element(Outcome::Ok, Outcome::Erro);
        return p;
    });
}

// "Finalizar Nota" of the checkout page, with the operator's answers to its
// questions and the PDV's behaviour for the sale it sends.
struct Finalize : CheckoutStep {
    ClosingPlan plan = *rc::gen::exec([] {
        ClosingPlan c;
        c.confirm = *rc::gen::weightedElement<bool>({{9, true}, {1, false}});
        c.delivery = *rc::gen::arbitrary<bool>();
        c.deliveryCustomer = *rc::gen::element(201, 203, 0);
        c.print = *rc::gen::arbitrary<bool>();
        c.pdv = *pdvPlan();
        return c;
    });
    void act(Sut &sut) const override { sut.finalize(plan); }
    void show(std::ostream &os) const override
    {
        os << "Finalize(";
        if (!plan.confirm) {
            os << "\"Não\" to the confirmation)";
            return;
        }
        os << "delivery " << (plan.delivery ? "yes" : "no");
        if (plan.delivery)
            os << (plan.deliveryCustomer ? " for customer " + std::to_string(plan.deliveryCustomer)
                                         : std::string(" (identification cancelled)"));
        os << ", print " << (plan.print ? "yes" : "no") << "; PDV: " << name(plan.pdv.outcome);
        if (plan.pdv.outcome != Outcome::Nenhuma) {
            os << " " << name(plan.pdv.timing);
            if (plan.pdv.timing == Timing::AfterGiveUp)
                os << ", " << name(plan.pdv.trigger);
        }
        if (plan.pdv.outcome == Outcome::Erro || plan.pdv.outcome == Outcome::ContadaRecusada)
            os << "; retry " << (plan.pdv.retry ? std::string("yes, then ") + name(plan.pdv.retryOutcome) : "no");
        os << ")";
    }
};

// The usual sale's end in one step: one payment of the amount still to pay,
// then "Finalizar Nota" as above.
struct PayAndFinalize : Finalize {
    int method = *rc::gen::inRange(0, 5);
    void act(Sut &sut) const override
    {
        sut.pay(method, 0, 0);
        Finalize::act(sut);
    }
    void show(std::ostream &os) const override
    {
        os << "Pay(" << kMethods[method].nome << ", exact) + ";
        Finalize::show(os);
    }
};

// The PDV gives the answers it held until now (the operator is idle).
struct PdvAnswersLate : AnyStep {
    void act(Sut &sut) const override
    {
        sut.releaseAll(Trigger::Idle);
        sut.tick();
        sut.observeScreen();
    }
    void show(std::ostream &os) const override { os << "PdvAnswersLate"; }
};

// The terminal is stopped and started again.
struct Restart : AnyStep {
    bool answerWhileDown = *rc::gen::arbitrary<bool>();
    void act(Sut &sut) const override { sut.restart(answerWhileDown); }
    void show(std::ostream &os) const override
    {
        os << "Restart(" << (answerWhileDown ? "the PDV answers while the terminal is down" : "") << ")";
    }
};

// The data folder's switches and the seed of the terminal's random numbers
// (command ids, local order numbers).
struct Setup {
    unsigned seed = 0;
    bool delivery = true, printQuestion = true, local = false;
    Cents fee = 500;
};
void showValue(const Setup &s, std::ostream &os)
{
    os << "usaDelivery=" << s.delivery << " valorDelivery=" << money(s.fee)
       << " perguntaImpressao=" << s.printQuestion << (s.local ? " vazuzade.txt (local numbering)" : "")
       << " random seed " << s.seed;
}

// One sequence: a fresh folder and terminal, the commands, then the PDV
// answers what it still holds and everything is checked once more.
void sequence()
{
    const Setup setup = *rc::gen::exec([] {
        Setup s;
        s.seed = *rc::gen::arbitrary<unsigned>();
        s.delivery = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        s.printQuestion = *rc::gen::arbitrary<bool>();
        s.fee = *rc::gen::element(Cents(500), Cents(375));
        s.local = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
        return s;
    });
    RC_TAG(setup.local ? "local numbering" : "PDV numbering");
    Sut sut(setup.seed, setup.delivery, setup.printQuestion, setup.fee, setup.local);
    assertClean(sut);
    ++gSequences;
    rc::state::check(Model{}, sut,
                     rc::state::gen::execOneOfWithArgs<AddLine, AddLine, AddLine, AddLine, RowButton, OpenCheckout,
                                                       BackFromList, BackFromCheckout, Pay, Pay, DeletePayment,
                                                       Discount, Identify, Finalize, Finalize, PayAndFinalize,
                                                       PayAndFinalize, PayAndFinalize, PdvAnswersLate, PdvAnswersLate,
                                                       Restart>());
    sut.drain();
    sut.verify(true);
    assertClean(sut);
}

}  // namespace

class TstSaleModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lifecycle();
};

void TstSaleModel::lifecycle()
{
    // A fresh folder, terminal and start-up per sequence; the terminal's own
    // diagnostics are quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("quorbit.*=false"));
    const bool ok = rc::check("the sale's lifecycle against the model", [] { sequence(); });
    qInfo("model: %d sequences, %d steps, %d sales made by the PDV, %d waits given up, %d late answers, %d restarts",
          gSequences, gSteps, gMade, gGivenUp, gLate, gRestarts);
    // QUORBIT_MODEL_STRICT=0: a failure is printed and the test skipped,
    // not failed (while a fault the model found is being mended).
    if (!ok && qEnvironmentVariableIsSet("QUORBIT_MODEL_STRICT") && qEnvironmentVariableIntValue("QUORBIT_MODEL_STRICT") == 0)
        QSKIP("a property of the sale failed (printed above); QUORBIT_MODEL_STRICT=0 reports it without failing");
    QVERIFY2(ok, "a property of the sale failed: the seed and the shortest sequence are printed above");
}

int main(int argc, char **argv)
{
    // RC_PARAMS wins; otherwise QUORBIT_MODEL_STEPS (steps in all, about
    // 3,000 by default) sets the number of sequences of up to 60 steps,
    // about 15 on average.
    if (!qEnvironmentVariableIsSet("RC_PARAMS")) {
        const int steps = qEnvironmentVariableIsSet("QUORBIT_MODEL_STEPS")
            ? qEnvironmentVariableIntValue("QUORBIT_MODEL_STEPS")
            : 3000;
        // A fixed seed by default, so that ./test is the same on every
        // machine; QUORBIT_MODEL_SEED picks another (any number).
        const QByteArray seed = qEnvironmentVariableIsSet("QUORBIT_MODEL_SEED") ? qgetenv("QUORBIT_MODEL_SEED")
                                                                                : QByteArray("20261214");
        qputenv("RC_PARAMS", QStringLiteral("max_success=%1 max_size=60 seed=%2")
                                 .arg(qMax(1, steps / 15))
                                 .arg(QString::fromLatin1(seed))
                                 .toLatin1());
    }
    // The data folders in memory where there is a memory file system: every
    // step writes and syncs several files.
    if (!qEnvironmentVariableIsSet("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QCoreApplication app(argc, argv);
    TstSaleModel tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_salemodel.moc"
