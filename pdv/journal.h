#pragma once
// The sales journal: an SQLite database in the data folder ("Diario.db") that
// keeps every sale the PDV made with its time, payments and lines, and the
// till events (receipt cancellations, withdrawals, supplies) the PDV
// confirmed. The history file keeps neither the time nor the payments of a
// sale; the day's summary is computed from here.
//
// The journal never stands in the way of a sale: a failure to open or write
// it is logged and reported once, and the sale goes on without it.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class Context;
struct SaleSnapshot;

// Amounts in the journal are whole cents.
using Centavos = qint64;
Centavos ToCentavos(double reais);

struct JournalPayment {
    QString forma;        // method name ("Dinheiro", "Cartão Crédito" ...)
    int id = 0;           // the method's position in the catalogue
    int tipo = 0;         // its kind
    Centavos valor = 0;   // as typed
    Centavos liquido = 0; // what stays in the till: the change is taken from the cash lines
};

struct JournalLine {
    QString codigo;
    int classe = 0;
    QString nome;
    QString tamanho;
    Centavos valor = 0;     // unit price (Ftotal)
    Centavos desconto = 0;  // line discount (Fdesconto)
    QStringList frutas;     // "FRUTA001 Morango"
    QStringList extras;     // "CSE004 Fruta extra 3,00"
};

// One sale as the journal keeps it; one entry of `linhas` per unit sold.
struct JournalSale {
    QDateTime quando;
    int numero = 0;
    Centavos bruto = 0;        // sum of the unit prices
    Centavos total = 0;        // what the customer owed (TotalNota)
    Centavos pago = 0;         // sum of the payments
    Centavos troco = 0;
    Centavos desconto = 0;     // sale discount, promotional part included
    Centavos acrescimo = 0;
    Centavos entrega = 0;      // delivery fee, 0 when not a delivery
    Centavos promocional = 0;  // the part of the discount that came from promotions
    int clienteCodigo = -1;    // -1: no registered customer
    QString clienteCpf;
    QString clienteNome;
    QList<JournalPayment> pagamentos;
    QList<JournalLine> linhas;
};

// The sale on screen, as the PDV has just made it.
JournalSale JournalSaleOf(const Context &t, const SaleSnapshot &venda);

enum class JournalEventKind { Cancelamento, Sangria, Suprimento };

struct JournalEvent {
    QDateTime quando;
    JournalEventKind tipo = JournalEventKind::Cancelamento;
    int comando = 0;     // 4, 9, 10 or 11
    QString cupom;       // the receipt cancelled: "ULTIMO" or the number typed
    Centavos valor = -1; // -1 when not known (a receipt cancelled by number)
    QString razao;
};

// A till event from a command the PDV answered "OK" (4, 11, 9, 10 with its
// text). False for any other command.
bool EventoDoComando(int tipo, const QString &texto, const QDateTime &quando, JournalEvent *out);

// The figures of one day.
struct DaySummary {
    QDate dia;
    bool antesDoDiario = false;  // the day is before the journal began
    QDate inicioDiario;          // the day the journal began (invalid: none)
    bool disponivel = true;      // false: the journal could not be read

    int vendas = 0;
    Centavos bruto = 0, descontos = 0, acrescimos = 0, entregas = 0, liquido = 0;
    Centavos ticketMedio = 0;
    int itens = 0;  // units sold
    Centavos troco = 0;
    Centavos promocional = 0;

    struct Forma { QString nome; Centavos valor = 0; int vendas = 0; };
    QList<Forma> formas;  // by amount, largest first

    struct Hora { int hora = 0; int vendas = 0; Centavos valor = 0; };
    QList<Hora> horas;  // 24 entries, hour 0 to 23

    struct Produto { QString codigo, nome; int unidades = 0; Centavos valor = 0; };
    QList<Produto> top;  // the ten sold most: units, then value

    int unidadesMedio = 0, unidadesGrande = 0;
    Centavos valorMedio = 0, valorGrande = 0;

    int cancelamentos = 0;
    Centavos valorCancelado = 0;  // of the cancellations whose amount is known
    int sangrias = 0, suprimentos = 0;
    Centavos valorSangrias = 0, valorSuprimentos = 0;
};

// "1.234,50" of cents.
QString FormatCentavos(Centavos c);
// The day as CSV: ';' separated, decimal comma, UTF-8 with a byte-order mark, CR LF.
QByteArray ResumoCsv(const DaySummary &s);
// "Resumo-2026-01-05.csv".
QString NomeArquivoResumo(const QDate &dia);

class Journal {
public:
    using Report = std::function<void(const QString &)>;

    // log receives every error; notify the first one only (shown to the operator).
    Journal(QString path, Report log, Report notify);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    static QString arquivoPadrao(const QString &dataDir) { return dataDir + QStringLiteral("Diario.db"); }
    static constexpr int VersaoEsquema = 1;

    // Opens (or creates) the database. A file that is not a database, or a
    // damaged one, is renamed aside and a new one started. False when the
    // journal cannot be used; the reason was reported.
    bool abrir(const QDateTime &agora = QDateTime::currentDateTime());
    bool aberto() const { return m_aberto; }
    void fechar();

    // One transaction per sale. Never throws; false when the sale could not
    // be recorded (reported).
    bool recordSale(const JournalSale &venda);
    // Several sales in one transaction (bulk loads).
    bool recordSales(const QList<JournalSale> &vendas);
    bool recordEvent(const JournalEvent &evento);

    DaySummary summary(const QDate &dia);
    // The day the journal began.
    QDate inicio() const { return m_inicio; }
    int versao();

    QString path() const { return m_path; }
    QString ultimoErro() const { return m_ultimoErro; }
    // The name the last damaged file was renamed to, or empty.
    QString renomeado() const { return m_renomeado; }

private:
    // Each returns the error, empty on success.
    QString abrirUmaVez(const QDateTime &agora, bool *danificado);
    QString migrar(const QDateTime &agora, bool *danificado);
    void renomearDanificado(const QDateTime &agora);
    void reportar(const QString &texto);
    bool gravarVendas(const QList<JournalSale> &vendas, bool *danificado);

    QString m_path;
    QString m_conexao;
    Report m_log, m_notify;
    bool m_aberto = false;
    bool m_notificado = false;
    QDate m_inicio;
    QString m_ultimoErro;
    QString m_renomeado;
};

// Writes the day's CSV into the data folder's "Relatorios" and names the file
// in a notice; an error is logged and shown instead.
QString ExportarResumoDia(Context &t, const DaySummary &s);
