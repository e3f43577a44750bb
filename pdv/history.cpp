#include "pdv/history.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorbit {

namespace {

const QString kArquivo = QStringLiteral("Peds.txt");
const QString kCRLF = QStringLiteral("\r\n");
const QString kSep = QStringLiteral(";");

// A header amount: "#,##0.00".
QString moneyField(Money v)
{
    return FormatMoney(v);
}

// A line of the history file that cannot be read; carries its index from the top.
struct BadLine {
    qsizetype row;
};

// Reads the history file's bytes: lines, fields, numbers and shared texts.
class HistoryReader {
public:
    HistoryReader(const QByteArray &bytes, bool utf8) : m_bytes(bytes), m_utf8(utf8)
    {
        const char *d = m_bytes.constData();
        const qsizetype n = m_bytes.size();
        m_lines.reserve(size_t(n / 24 + 16));
        qsizetype start = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = d[i];
            if (c == '\r' || c == '\n') {
                m_lines.emplace_back(d + start, size_t(i - start));
                if (c == '\r' && i + 1 < n && d[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
        if (start < n)
            m_lines.emplace_back(d + start, size_t(n - start));
    }

    qsizetype lineCount() const { return qsizetype(m_lines.size()); }
    std::string_view line(qsizetype i) const { return m_lines[size_t(i)]; }

    // Splits line i at ";" into at least `least` fields.
    const std::vector<std::string_view> &fields(qsizetype i, size_t least)
    {
        if (i < 0)
            throw BadLine{0};
        m_fields.clear();
        std::string_view l = line(i);
        size_t start = 0;
        for (;;) {
            const size_t p = l.find(';', start);
            if (p == std::string_view::npos) {
                m_fields.push_back(l.substr(start));
                break;
            }
            m_fields.push_back(l.substr(start, p - start));
            start = p + 1;
        }
        if (m_fields.size() < least)
            throw BadLine{i};
        return m_fields;
    }

    // Texts repeat a lot (fruit and product names): one shared copy each.
    QString text(std::string_view v)
    {
        auto it = m_texts.find(v);
        if (it != m_texts.end())
            return it->second;
        QString s;
        if (m_utf8) {
            s = QString::fromUtf8(v.data(), qsizetype(v.size()));
        } else {
            bool ascii = true;
            for (char c : v)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            s = ascii ? QString::fromLatin1(v.data(), qsizetype(v.size()))
                      : textfile::decodeCp1252(QByteArray(v.data(), qsizetype(v.size())));
        }
        m_texts.emplace(v, s);
        return s;
    }

    static int integer(std::string_view v, qsizetype row)
    {
        int out = 0;
        const char *b = v.data(), *e = v.data() + v.size();
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, out);
        if (b == e || r.ec != std::errc() || r.ptr != e)
            throw BadLine{row};
        return out;
    }

    // A number with a decimal comma, in plain or exponent form (the general
    // format writes 2,77555756156289E-17 and 1E+15); with semMilhar every
    // "." is dropped first.
    static double number(std::string_view v, qsizetype row, bool withoutThousands)
    {
        // Room for the longest "#,##0.00" of a finite double, without its dots.
        char buf[512];
        size_t n = 0;
        bool comma = false, digit = false, exponent = false, exponentDigit = false;
        size_t exponentStart = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (c == '.' && withoutThousands && !exponent)
                continue;
            if (n + 1 >= sizeof buf)
                throw BadLine{row};
            if (c >= '0' && c <= '9') {
                (exponent ? exponentDigit : digit) = true;
                buf[n++] = c;
            } else if (c == ',' && !comma && !exponent) {
                comma = true;
                buf[n++] = '.';
            } else if ((c == 'E' || c == 'e') && digit && !exponent) {
                exponent = true;
                buf[n++] = 'e';
                exponentStart = n;
            } else if ((c == '-' || c == '+') && (n == 0 || (exponent && n == exponentStart))) {
                if (c == '-' || exponent)
                    buf[n++] = c;
            } else {
                throw BadLine{row};
            }
        }
        if (!digit || (exponent && !exponentDigit))
            throw BadLine{row};
        double out = 0;
        const auto r = std::from_chars(buf, buf + n, out);
        if (r.ec == std::errc::result_out_of_range && r.ptr == buf + n && exponent) {
            // The general format rounds the largest amounts to 15 digits,
            // which may lie just beyond the largest double; tiny ones are 0.
            const bool small = std::string_view(buf + exponentStart, n - exponentStart).starts_with('-');
            out = small ? 0.0 : std::numeric_limits<double>::max();
            return buf[0] == '-' ? -out : out;
        }
        if (r.ec != std::errc() || r.ptr != buf + n)
            throw BadLine{row};
        return out;
    }

private:
    const QByteArray &m_bytes;
    bool m_utf8;
    std::vector<std::string_view> m_lines;
    std::vector<std::string_view> m_fields;
    std::unordered_map<std::string_view, QString> m_texts;

public:
    // The bytes of lines top..bottom, to share identical fruit and extra blocks.
    std::string_view block(qsizetype top, qsizetype base) const
    {
        if (top < 0)
            throw BadLine{0};
        const std::string_view a = line(top), b = line(base);
        return std::string_view(a.data(), size_t(b.data() + b.size() - a.data()));
    }
    std::unordered_map<std::string_view, QList<TInsumo>> fruits;
    std::unordered_map<std::string_view, QList<TExtra>> extras;
};

}  // namespace

History::History(Context &term, Journal &journal) : m_context(term), m_journal(journal) {}
History::~History() = default;

QString History::fileName() const
{
    const QString defaultPath = m_context.paths().dataDir + kArquivo;
    // A data folder may hold the file under another spelling ("PEDs.txt");
    // that one is read and written, and keeps its spelling. The folder's
    // listing tells: on Windows, whose names are case-blind, "Peds.txt"
    // exists whatever the spelling on disk.
    const QStringList names = QDir(m_context.paths().dataDir).entryList(QDir::Files | QDir::Hidden);
    if (names.contains(kArquivo))
        return defaultPath;
    for (const QString &name : names)
        if (name.compare(kArquivo, Qt::CaseInsensitive) == 0)
            return m_context.paths().dataDir + name;
    return defaultPath;
}

QString History::TextoVenda(const HistorySale &sale, const ListaDePedidos &orders)
{
    // Pieces in writing order; each is put in front of what came before, so
    // the text holds them last piece first.
    QStringList parts;
    parts.reserve(1 + 3 * orders.size());
    const Money change = sale.pago - sale.total;
    parts.append(QString::number(sale.numero) + kSep + moneyField(sale.total) + kSep + moneyField(change) + kSep
                 + moneyField(sale.desconto) + kSep + moneyField(sale.acrescimo) + kSep
                 + QString::number(orders.size()) + kSep);
    for (const PedidoPtr &p : orders) {
        const TPedido &l = *p;
        parts.append(l.FProduto.codigo + kSep + QString::number(l.FProduto.classe) + kSep
                     + FormatCleanAmount(l.FProduto.precoM) + kSep + FormatCleanAmount(l.FProduto.precoG) + kSep
                     + l.FProduto.nome + kSep + l.FCodigo + kSep + l.Ftamanho + kSep + FormatAmount(l.Ftotal)
                     + kSep
                     + QString::number(l.Ffrutas.size()) + kSep + QString::number(l.Fextras.size()) + kSep);
        QStringList fruits;
        for (qsizetype i = l.Ffrutas.size() - 1; i >= 0; --i)
            fruits.append(l.Ffrutas[i].codigo + kSep + l.Ffrutas[i].nome + kSep);
        parts.append(fruits.join(kCRLF));
        QStringList extras;
        for (qsizetype i = l.Fextras.size() - 1; i >= 0; --i) {
            const TExtra &e = l.Fextras[i];
            extras.append(e.codigo + kSep + e.extra + kSep + FormatCleanAmount(e.preco) + kSep
                          + (e.showbtn ? QStringLiteral("-1") : QStringLiteral("0")) + kSep);
        }
        parts.append(extras.join(kCRLF));
    }
    QString saleText;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        saleText += parts[i];
        saleText += kCRLF;
    }
    return saleText;
}

void History::append(const HistorySale &sale, const ListaDePedidos &orders)
{
    ListaHistorico.append(orders);
    m_sales.append(sale);
}

SaleSnapshot SaleSnapshot::fromSale(const Context &context)
{
    const SaleState &s = context.sale();
    SaleSnapshot v;
    v.venda = HistorySale{context.counters().NumeroPedido, s.TotalNota, s.TotalPago, s.DescontoNota, s.AcrescimoNota};
    v.entrega = s.figures.deliveryFee;
    v.pedidos = s.ListaPedidos;
    v.pagamentos = s.ListaPagamentos;
    v.iCodCliente = s.iCodCliente;
    v.bCliSomenteCPF = s.bCliSomenteCPF;
    v.sCliCPF = s.sCliCPF;
    v.sCliNome = s.sCliNome;
    v.bENome = s.bENome;
    v.EDelivery = s.EDelivery;
    v.ImprimirCupom = s.ImprimirCupom;
    v.promocional = s.DescontoPromocional;
    v.quando = context.clock();
    return v;
}

void History::AdicionaNaListagemdeUltimosBatidos(bool generate)
{
    const SaleSnapshot sale = SaleSnapshot::fromSale(m_context);
    if (generate) {
        recordMadeSale(sale);
        return;
    }
    append(sale.venda, sale.pedidos);
    Q_EMIT m_context.historyChanged();
}

void History::recordMadeSale(const SaleSnapshot &sale)
{
    recordMadeSaleUnwritten(sale);
    write(sale.venda, sale.pedidos);
}

void History::recordMadeSaleUnwritten(const SaleSnapshot &sale)
{
    append(sale.venda, sale.pedidos);
    Q_EMIT m_context.historyChanged();
    // The journal takes the sale whatever becomes of the file; it never
    // raises, and a sale it already holds is not taken twice.
    m_journal.recordSale(JournalSaleOf(m_context, sale));
}

bool History::removeMadeSale(int position, const SaleSnapshot &sale)
{
    if (!contains(position, sale))
        return false;
    const HistorySale made = m_sales[position];
    m_sales.removeAt(position);
    ListaHistorico.removeAt(position);
    m_panels.clear();
    Q_EMIT m_context.historyChanged();
    SaleSnapshot written = sale;
    written.venda = made;
    m_journal.removeSale(JournalSaleOf(m_context, written));

    // The file loses that sale's text and keeps every other byte.
    const QString path = fileName();
    QByteArray bytes;
    QString error;
    if (!textfile::readBytes(path, &bytes, &error)) {
        m_context.log().log(QStringLiteral("Não foi possível ler o arquivo de pedidos %1: %2").arg(path, error));
        return true;
    }
    const QByteArray saleText = textfile::encodeCp1252(TextoVenda(made, sale.pedidos));
    const qsizetype at = bytes.indexOf(saleText);
    if (at < 0) {
        m_context.log().log(QStringLiteral("Pedido Nº %1 não encontrado no arquivo de pedidos %2.").arg(made.numero).arg(path));
        return true;
    }
    bytes.remove(at, saleText.size());
    if (!textfile::writeAtomic(path, bytes, &error))
        m_context.log().log(QStringLiteral("Não foi possível gravar o arquivo de pedidos %1: %2").arg(path, error));
    return true;
}

bool History::contains(int position, const SaleSnapshot &sale) const
{
    if (position < 0 || position >= count())
        return false;
    return TextoVenda(m_sales[position], ListaHistorico[position]) == TextoVenda(sale.venda, sale.pedidos);
}

void History::write(const HistorySale &sale, const ListaDePedidos &orders)
{
    // One sale, one replacement of the whole file: its text in front of the
    // bytes already there.
    const QString path = fileName();
    QByteArray previous;
    QString error;
    if (QFileInfo::exists(path) && !textfile::readBytes(path, &previous, &error))
        throw QuorbitError(QStringLiteral("Não foi possível ler o arquivo de pedidos %1: %2").arg(path, error));
    if (previous.startsWith("\xEF\xBB\xBF") || previous.startsWith("\xFF\xFE") || previous.startsWith("\xFE\xFF"))
        previous = textfile::encodeCp1252(textfile::decode(previous));
    const QByteArray fresh = textfile::encodeCp1252(TextoVenda(sale, orders)) + previous;
    if (!textfile::writeAtomic(path, fresh, &error))
        throw QuorbitError(QStringLiteral("Não foi possível gravar o arquivo de pedidos %1: %2").arg(path, error));
}

HistoryRead History::readHistory(QByteArray bytes)
{
    HistoryRead out;
    bool utf8 = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        utf8 = true;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        bytes = textfile::decode(bytes).toUtf8();
        utf8 = true;
    }

    HistoryReader r(bytes, utf8);
    qsizetype i = r.lineCount() - 1;
    try {
        while (i >= 0) {
            if (r.line(i).empty()) {
                --i;
                continue;
            }
            const auto &h = r.fields(i, 6);
            HistorySale sale;
            sale.numero = HistoryReader::integer(h[0], i);
            sale.total = Money::fromReais(HistoryReader::number(h[1], i, true));
            const Money change = Money::fromReais(HistoryReader::number(h[2], i, true));
            sale.desconto = Money::fromReais(HistoryReader::number(h[3], i, true));
            sale.acrescimo = Money::fromReais(HistoryReader::number(h[4], i, true));
            sale.pago = change + sale.total;
            const int quantity = HistoryReader::integer(h[5], i);
            // The next order number must fit as well.
            if (quantity < 0 || sale.numero == std::numeric_limits<int>::max())
                throw BadLine{i};
            --i;

            ListaDePedidos orders;
            // A count is not trusted for memory: each line takes at least one line of the file.
            orders.reserve(qMin<qsizetype>(quantity, i + 1));
            for (int n = 0; n < quantity; ++n) {
                const auto &c = r.fields(i, 10);
                auto p = std::make_shared<TPedido>();
                p->FProduto.codigo = r.text(c[0]);
                p->FProduto.classe = HistoryReader::integer(c[1], i);
                p->FProduto.precoM = HistoryReader::number(c[2], i, false);
                p->FProduto.precoG = HistoryReader::number(c[3], i, false);
                p->FProduto.nome = r.text(c[4]);
                p->FCodigo = r.text(c[5]);
                p->Ftamanho = r.text(c[6]);
                p->Ftotal = Money::fromReais(HistoryReader::number(c[7], i, false));
                const int fruits = HistoryReader::integer(c[8], i);
                const int extras = HistoryReader::integer(c[9], i);
                if (fruits < 0 || extras < 0)
                    throw BadLine{i};
                --i;
                if (fruits == 0) {
                    if (i < 0)
                        throw BadLine{0};
                    --i;
                } else {
                    // Lines share one list when their fruit blocks are the same bytes.
                    const std::string_view block = r.block(i - fruits + 1, i);
                    const auto it = r.fruits.find(block);
                    if (it != r.fruits.end()) {
                        p->Ffrutas = it->second;
                        i -= fruits;
                    } else {
                        p->Ffrutas.reserve(fruits);
                        for (int f = 0; f < fruits; ++f, --i) {
                            const auto &fc = r.fields(i, 2);
                            p->Ffrutas.append(TInsumo{r.text(fc[0]), r.text(fc[1])});
                        }
                        r.fruits.emplace(block, p->Ffrutas);
                    }
                }
                if (extras == 0) {
                    if (i < 0)
                        throw BadLine{0};
                    --i;
                } else if (const auto it = r.extras.find(r.block(i - extras + 1, i)); it != r.extras.end()) {
                    p->Fextras = it->second;
                    i -= extras;
                } else {
                    const std::string_view block = r.block(i - extras + 1, i);
                    p->Fextras.reserve(extras);
                    for (int e = 0; e < extras; ++e, --i) {
                        const auto &ec = r.fields(i, 4);
                        TExtra x;
                        x.codigo = r.text(ec[0]);
                        x.extra = r.text(ec[1]);
                        x.preco = HistoryReader::number(ec[2], i, false);
                        x.showbtn = HistoryReader::number(ec[3], i, false) != 0;
                        p->Fextras.append(x);
                    }
                    r.extras.emplace(block, p->Fextras);
                }
                orders.append(std::move(p));
            }
            out.vendas.append(sale);
            out.pedidos.append(std::move(orders));
        }
    } catch (const BadLine &e) {
        out.linhaErro = int(e.row);
    }
    return out;
}

void History::CarregarHistorico()
{
    const QString path = fileName();
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    QString error;
    if (!textfile::readBytes(path, &bytes, &error)) {
        m_context.log().log(QStringLiteral("Erro ao ler o arquivo de pedidos: ") + error);
        return;
    }
    const HistoryRead read = readHistory(std::move(bytes));
    // The next order number follows the highest recorded: a late sale
    // recorded out of order never lets a number come back.
    m_context.counters().NumeroPedido = 1;
    for (qsizetype n = 0; n < read.vendas.size(); ++n) {
        const HistorySale &sale = read.vendas[n];
        append(sale, read.pedidos[n]);
        m_context.counters().QtdBatidos += int(read.pedidos[n].size());
        m_context.counters().NumeroPedido = qMax(m_context.counters().NumeroPedido, sale.numero + 1);
    }
    if (read.linhaErro >= 0)
        renameDamaged(path, read.linhaErro);
    if (!ListaHistorico.isEmpty())
        Q_EMIT m_context.historyChanged();
}

void History::renameDamaged(const QString &path, int row)
{
    // The damaged file is kept aside for inspection; the next sale starts a
    // new file.
    const QFileInfo info(path);
    const QString stamp = m_context.clock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
        + stamp + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
            + stamp + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
    const QString start = QStringLiteral("Erro ao ler linha ") + QString::number(row)
        + QStringLiteral(" do arquivo de pedidos. ");
    QFile f(path);
    if (f.rename(target))
        m_context.log().log(start + QStringLiteral("Arquivo renomeado para ") + QDir::toNativeSeparators(target)
                  + QStringLiteral("."));
    else
        m_context.log().log(start + QStringLiteral("Não foi possível renomear o arquivo ") + QDir::toNativeSeparators(path)
                  + QStringLiteral(": ") + f.errorString());
}

HistoryPanelView History::panel(int position) const
{
    HistoryPanelView v;
    if (position < 0 || position >= count())
        return v;
    const HistorySale &sale = m_sales[position];
    v.position = position;
    v.title = QStringLiteral("Pedido Nº ") + QString::number(sale.numero);
    const ListaDePedidos &orders = ListaHistorico[position];
    v.lines.reserve(orders.size());
    for (const PedidoPtr &p : orders)
        v.lines.append(p->FProduto.nome + QLatin1Char('(') + p->Ftamanho + QLatin1Char(')') + QStringLiteral("   R$")
                       + FormatMoney(p->Ftotal));
    v.footer = QStringLiteral("Total: R$") + FormatMoney(sale.total);
    if (sale.pago > sale.total)
        v.footer += QStringLiteral("  Troco: R$") + FormatMoney(sale.pago - sale.total);
    if (sale.desconto > Money())
        v.footer2 = QStringLiteral("Desconto: R$ -") + FormatMoney(sale.desconto);
    else if (sale.acrescimo > Money())
        v.footer2 = QStringLiteral("Acrescimo: R$ +") + FormatMoney(sale.acrescimo);
    return v;
}

const QList<HistoryPanelView> &History::panels() const
{
    if (m_panels.size() > count())
        m_panels.clear();
    m_panels.reserve(count());
    for (int p = int(m_panels.size()); p < count(); ++p)
        m_panels.append(panel(p));
    return m_panels;
}

void History::reimprimircupomclick(int position)
{
    if (m_sendReprint)
        m_sendReprint(position);
}

QString History::detalhes(int position, int line) const
{
    if (position < 0 || position >= count() || line < 0 || line >= ListaHistorico[position].size())
        return QString();
    const TPedido &p = *ListaHistorico[position][line];
    const auto fruitName = [this](const QString &code) {
        return code.isEmpty() ? QString() : LocalizarInsumo(code, m_context.catalogue().ListaFrutas).nome;
    };
    QString s = QStringLiteral("Informações do Pedido: ") + p.FProduto.nome + kCRLF + QStringLiteral("Tamanho: ")
        + p.Ftamanho + kCRLF + QStringLiteral("Total Individual: R$") + FormatMoney(p.Ftotal);
    if (!p.Ffrutas.isEmpty()) {
        s += kCRLF + kCRLF + QStringLiteral("Insumos: ") + fruitName(p.Ffrutas[0].codigo);
        for (qsizetype i = 1; i < p.Ffrutas.size(); ++i)
            if (!p.Ffrutas[i].codigo.isEmpty())
                s += QStringLiteral(", ") + fruitName(p.Ffrutas[i].codigo);
    }
    s += kCRLF;
    if (!p.Fextras.isEmpty()) {
        s += kCRLF + QStringLiteral("Adicionais: ") + p.Fextras[0].extra;
        for (qsizetype i = 1; i < p.Fextras.size(); ++i)
            s += QStringLiteral(", ") + p.Fextras[i].extra;
    }
    return s;
}

void History::verhistoricoClick(int position, int line)
{
    if (position < 0 || position >= count() || line < 0 || line >= ListaHistorico[position].size())
        return;
    m_context.op().notice(detalhes(position, line));
}

}  // namespace quorbit
