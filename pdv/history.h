#pragma once
// The sales history: the history file in the data folder and the last-orders box.

#include "core/records.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>

namespace quorbit {

class Context;
class Journal;

// One sale's panel in the last-orders box ("panelhist_" + position).
struct HistoryPanelView {
    int position = 0;
    QString title;                  // "Pedido Nº 152"
    QStringList lines;              // "Nome(M)   R$12,00"; detail buttons "btnverhistorico_" + i with "lunabela"
    QString footer;                 // "Total: R$..." [ "  Troco: R$..." ]
    QString footer2;                // "Desconto: R$ -..." or "Acrescimo: R$ +..." or empty
};

// The figures of a sale as the history keeps them.
struct HistorySale {
    int numero = 0;          // NumeroPedido at the time of the sale
    Money total;             // TotalNota
    Money pago;              // TotalPago
    Money desconto;          // DescontoNota
    Money acrescimo;         // AcrescimoNota
};

// A sale as it was handed to the PDV: the figures and lines the history keeps,
// and what else the sale carried (payments, customer, flags, when).
struct SaleSnapshot {
    HistorySale venda;
    ListaDePedidos pedidos;
    QList<TPagamento> pagamentos;
    int iCodCliente = -1;
    bool bCliSomenteCPF = false;
    QString sCliCPF;
    QString sCliNome;
    bool bENome = false;
    bool EDelivery = false;
    bool ImprimirCupom = true;
    Money promocional;       // DescontoPromocional: the promotions' and line discounts' part
    Money entrega;           // the delivery fee charged, 0 when not a delivery
    QDateTime quando;

    // The sale on screen now, numbered with the current order number.
    static SaleSnapshot fromSale(const Context &context);
};

// What a reading of the history file's bytes gave: the sales read, oldest
// first, up to the first line that could not be read.
struct HistoryRead {
    QList<HistorySale> vendas;
    QList<ListaDePedidos> pedidos;  // the lines of each sale, same positions
    int linhaErro = -1;             // that line (from 0 at the top), or -1
};

// The bytes of a history file as start-up read them, and the texts taken
// from them so far, shared by the sales whose lines are read later.
class HistorySource {
public:
    explicit HistorySource(QByteArray bytes);  // the file's bytes, with any byte-order mark
    ~HistorySource();
    HistorySource(const HistorySource &) = delete;
    HistorySource &operator=(const HistorySource &) = delete;

    // The lines of the sale whose rows span the bytes [top, end) of the text
    // (the byte-order mark left out); false when they do not read as one sale.
    bool readSale(qsizetype top, qsizetype end, ListaDePedidos *out) const;

    struct Texts;  // the texts and blocks read so far

private:
    friend struct HistoryIndex;
    QByteArray m_bytes;
    qsizetype m_begin = 0;  // where the text starts, past a byte-order mark
    bool m_utf8 = false;
    std::unique_ptr<Texts> m_texts;
};

// Where each sale of a history file stands and its figures, from one pass
// over the bytes that checks every line as readHistory does (the same sales,
// the same line named when one cannot be read) but builds no order line.
struct HistoryIndex {
    struct Sale {
        HistorySale venda;
        int pedidos = 0;     // its order lines (the header's last field)
        qsizetype top = 0;   // the bytes of its rows in the text, from its top row
        qsizetype end = 0;   // to the end of its header row
    };
    std::shared_ptr<const HistorySource> source;
    QList<Sale> vendas;      // oldest first, up to the first line that could not be read
    int linhaErro = -1;      // that line (from 0 at the top), or -1

    static HistoryIndex of(QByteArray bytes);
};

// The lines of every sale in the history, oldest first (ListaHistorico). A
// sale read from the file at start-up keeps only where its text stands; its
// lines are read the first time they are asked for, so start-up costs the
// same whatever the size of the history.
class HistoryLines {
public:
    qsizetype size() const { return m_entries.size(); }
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Reads the sale's lines from the file's text when they were not read yet.
    const ListaDePedidos &operator[](qsizetype position) const;
    const ListaDePedidos &first() const { return (*this)[0]; }
    const ListaDePedidos &last() const { return (*this)[size() - 1]; }
    // Whether the lines of that sale are in memory (read or recorded in this run).
    bool isRead(qsizetype position) const { return m_entries[position].read; }

private:
    friend class History;
    struct Entry {
        mutable ListaDePedidos lines;
        mutable std::shared_ptr<const HistorySource> source;  // where unread lines are read from
        qsizetype top = 0, end = 0;
        mutable bool read = true;
    };
    void append(const ListaDePedidos &lines) { m_entries.append(Entry{lines, nullptr, 0, 0, true}); }
    void appendUnread(const std::shared_ptr<const HistorySource> &source, qsizetype top, qsizetype end)
    {
        m_entries.append(Entry{{}, source, top, end, false});
    }
    void removeAt(qsizetype position) { m_entries.removeAt(position); }
    void reserve(qsizetype n) { m_entries.reserve(n); }

    QList<Entry> m_entries;
};

class History {
public:
    History(Context &context, Journal &journal);
    ~History();

    // Adds the current sale to the history; with generate, also to the file
    // (through recordMadeSale). A failure to write raises QuorbitError after
    // the sale joined the list.
    void AdicionaNaListagemdeUltimosBatidos(bool generate);
    // The one place where a sale the PDV made is recorded: into the list, the
    // last-orders box and the history file. Every path that learns of a made
    // sale (its answer in time, late, at start-up, or the PDV's counters)
    // comes here. Raises QuorbitError, after the sale joined the list, when
    // the file cannot be written.
    void recordMadeSale(const SaleSnapshot &sale);
    // The same, but the file is left for later (writeMadeSale): an earlier
    // made sale still waits to be written, and the file keeps the order the
    // sales were made in.
    void recordMadeSaleUnwritten(const SaleSnapshot &sale);
    // Takes back a sale recorded at `position` that the PDV did not make
    // after all (it was recorded from the PDV's counters): out of the list,
    // the last-orders box, the history file and the journal. False when the
    // sale is not at that position.
    bool removeMadeSale(int position, const SaleSnapshot &sale);
    // Writes a made sale that is already in the list (its first writing
    // failed) into the history file. Raises QuorbitError when it cannot.
    void writeMadeSale(const SaleSnapshot &venda) { write(venda.venda, venda.pedidos); }
    // True when the sale at that position is this sale, figure for figure.
    bool contains(int position, const SaleSnapshot &sale) const;
    // Reads the history file at start-up. A file that cannot be read is
    // renamed aside (never deleted); the sales read before the error stay.
    // Every line is checked, but only the sales' figures are kept: their
    // lines are read when asked for (the last-orders box, a reprint's check).
    void CarregarHistorico();
    // Starts reading and checking the history file on a thread of its own,
    // while start-up builds the window and waits for the PDV's master data;
    // CarregarHistorico takes what it read (or reads the file itself when
    // this was not called).
    void prefetch();
    // Reads the bytes of a history file; touches neither the disk nor a terminal.
    static HistoryRead readHistory(QByteArray bytes);
    // Reprint button of a panel: command 12 with the sale's position, sent
    // through the exchange the terminal connects (setReprintSender).
    void reimprimircupomclick(int position);
    void setReprintSender(std::function<void(int)> send) { m_sendReprint = std::move(send); }
    // Details of line i of sale p, as the notice shows them.
    QString detalhes(int position, int line) const;
    void verhistoricoClick(int position, int line);

    HistoryLines ListaHistorico;
    const QList<HistorySale> &vendas() const { return m_sales; }

    // Panels of the last-orders box, oldest first. A panel is built from the
    // sale when asked for; panels() builds (and keeps) them all.
    int count() const { return int(ListaHistorico.size()); }
    HistoryPanelView panel(int position) const;
    const QList<HistoryPanelView> &panels() const;

    // The history file: "Peds.txt" in the data folder, or the spelling that
    // already exists there when it differs only in case ("PEDs.txt").
    QString fileName() const;

    // The text of one sale as it stands at the top of the file (CR LF lines,
    // newest first), before encoding.
    static QString TextoVenda(const HistorySale &sale, const ListaDePedidos &orders);

private:
    void append(const HistorySale &sale, const ListaDePedidos &orders);
    void write(const HistorySale &sale, const ListaDePedidos &orders);
    void renameDamaged(const QString &path, int row);

    // What the start-up thread read: the file, whether it was there and read.
    struct Prefetched {
        QString path;
        bool exists = false;
        bool read = false;
        QString error;  // why it could not be read
        HistoryIndex index;
    };
    static Prefetched readFile(const QString &path);

    Context &m_context;
    Journal &m_journal;
    std::function<void(int)> m_sendReprint;
    QList<HistorySale> m_sales;
    mutable QList<HistoryPanelView> m_panels;  // cache of panels(), oldest first
    std::future<Prefetched> m_prefetch;
};

}  // namespace quorbit
