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
QString campoMoeda(Money v)
{
    return FormatMoney(v);
}

// A line of the history file that cannot be read; carries its index from the top.
struct LinhaInvalida {
    qsizetype linha;
};

// Reads the history file's bytes: lines, fields, numbers and shared texts.
class HistoryReader {
public:
    HistoryReader(const QByteArray &bytes, bool utf8) : m_bytes(bytes), m_utf8(utf8)
    {
        const char *d = m_bytes.constData();
        const qsizetype n = m_bytes.size();
        m_linhas.reserve(size_t(n / 24 + 16));
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char c = d[i];
            if (c == '\r' || c == '\n') {
                m_linhas.emplace_back(d + inicio, size_t(i - inicio));
                if (c == '\r' && i + 1 < n && d[i + 1] == '\n')
                    ++i;
                inicio = i + 1;
            }
        }
        if (inicio < n)
            m_linhas.emplace_back(d + inicio, size_t(n - inicio));
    }

    qsizetype linhas() const { return qsizetype(m_linhas.size()); }
    std::string_view linha(qsizetype i) const { return m_linhas[size_t(i)]; }

    // Splits line i at ";" into at least `minimo` fields.
    const std::vector<std::string_view> &campos(qsizetype i, size_t minimo)
    {
        if (i < 0)
            throw LinhaInvalida{0};
        m_campos.clear();
        std::string_view l = linha(i);
        size_t inicio = 0;
        for (;;) {
            const size_t p = l.find(';', inicio);
            if (p == std::string_view::npos) {
                m_campos.push_back(l.substr(inicio));
                break;
            }
            m_campos.push_back(l.substr(inicio, p - inicio));
            inicio = p + 1;
        }
        if (m_campos.size() < minimo)
            throw LinhaInvalida{i};
        return m_campos;
    }

    // Texts repeat a lot (fruit and product names): one shared copy each.
    QString texto(std::string_view v)
    {
        auto it = m_textos.find(v);
        if (it != m_textos.end())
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
        m_textos.emplace(v, s);
        return s;
    }

    static int inteiro(std::string_view v, qsizetype linha)
    {
        int out = 0;
        const char *b = v.data(), *e = v.data() + v.size();
        if (b != e && *b == '+')
            ++b;
        const auto r = std::from_chars(b, e, out);
        if (b == e || r.ec != std::errc() || r.ptr != e)
            throw LinhaInvalida{linha};
        return out;
    }

    // A number with a decimal comma, in plain or exponent form (the general
    // format writes 2,77555756156289E-17 and 1E+15); with semMilhar every
    // "." is dropped first.
    static double numero(std::string_view v, qsizetype linha, bool semMilhar)
    {
        // Room for the longest "#,##0.00" of a finite double, without its dots.
        char buf[512];
        size_t n = 0;
        bool virgula = false, digito = false, expoente = false, digitoExp = false;
        size_t inicioExp = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (c == '.' && semMilhar && !expoente)
                continue;
            if (n + 1 >= sizeof buf)
                throw LinhaInvalida{linha};
            if (c >= '0' && c <= '9') {
                (expoente ? digitoExp : digito) = true;
                buf[n++] = c;
            } else if (c == ',' && !virgula && !expoente) {
                virgula = true;
                buf[n++] = '.';
            } else if ((c == 'E' || c == 'e') && digito && !expoente) {
                expoente = true;
                buf[n++] = 'e';
                inicioExp = n;
            } else if ((c == '-' || c == '+') && (n == 0 || (expoente && n == inicioExp))) {
                if (c == '-' || expoente)
                    buf[n++] = c;
            } else {
                throw LinhaInvalida{linha};
            }
        }
        if (!digito || (expoente && !digitoExp))
            throw LinhaInvalida{linha};
        double out = 0;
        const auto r = std::from_chars(buf, buf + n, out);
        if (r.ec == std::errc::result_out_of_range && r.ptr == buf + n && expoente) {
            // The general format rounds the largest amounts to 15 digits,
            // which may lie just beyond the largest double; tiny ones are 0.
            const bool pequeno = std::string_view(buf + inicioExp, n - inicioExp).starts_with('-');
            out = pequeno ? 0.0 : std::numeric_limits<double>::max();
            return buf[0] == '-' ? -out : out;
        }
        if (r.ec != std::errc() || r.ptr != buf + n)
            throw LinhaInvalida{linha};
        return out;
    }

private:
    const QByteArray &m_bytes;
    bool m_utf8;
    std::vector<std::string_view> m_linhas;
    std::vector<std::string_view> m_campos;
    std::unordered_map<std::string_view, QString> m_textos;

public:
    // The bytes of lines top..bottom, to share identical fruit and extra blocks.
    std::string_view bloco(qsizetype topo, qsizetype base) const
    {
        if (topo < 0)
            throw LinhaInvalida{0};
        const std::string_view a = linha(topo), b = linha(base);
        return std::string_view(a.data(), size_t(b.data() + b.size() - a.data()));
    }
    std::unordered_map<std::string_view, QList<TInsumo>> frutas;
    std::unordered_map<std::string_view, QList<TExtra>> extras;
};

}  // namespace

History::History(Context &term, Journal &journal) : m_context(term), m_journal(journal) {}
History::~History() = default;

QString History::fileName() const
{
    const QString padrao = m_context.paths().dataDir + kArquivo;
    if (QFileInfo::exists(padrao))
        return padrao;
    // A data folder may hold the file under another spelling ("PEDs.txt");
    // that one is read and written.
    const QStringList nomes = QDir(m_context.paths().dataDir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &nome : nomes)
        if (nome.compare(kArquivo, Qt::CaseInsensitive) == 0)
            return m_context.paths().dataDir + nome;
    return padrao;
}

QString History::TextoVenda(const HistorySale &venda, const ListaDePedidos &pedidos)
{
    // Pieces in writing order; each is put in front of what came before, so
    // the text holds them last piece first.
    QStringList pecas;
    pecas.reserve(1 + 3 * pedidos.size());
    const Money troco = venda.pago - venda.total;
    pecas.append(QString::number(venda.numero) + kSep + campoMoeda(venda.total) + kSep + campoMoeda(troco) + kSep
                 + campoMoeda(venda.desconto) + kSep + campoMoeda(venda.acrescimo) + kSep
                 + QString::number(pedidos.size()) + kSep);
    for (const PedidoPtr &p : pedidos) {
        const TPedido &l = *p;
        pecas.append(l.FProduto.codigo + kSep + QString::number(l.FProduto.classe) + kSep
                     + FormatCleanAmount(l.FProduto.precoM) + kSep + FormatCleanAmount(l.FProduto.precoG) + kSep
                     + l.FProduto.nome + kSep + l.FCodigo + kSep + l.Ftamanho + kSep + FormatAmount(l.Ftotal)
                     + kSep
                     + QString::number(l.Ffrutas.size()) + kSep + QString::number(l.Fextras.size()) + kSep);
        QStringList frutas;
        for (qsizetype i = l.Ffrutas.size() - 1; i >= 0; --i)
            frutas.append(l.Ffrutas[i].codigo + kSep + l.Ffrutas[i].nome + kSep);
        pecas.append(frutas.join(kCRLF));
        QStringList extras;
        for (qsizetype i = l.Fextras.size() - 1; i >= 0; --i) {
            const TExtra &e = l.Fextras[i];
            extras.append(e.codigo + kSep + e.extra + kSep + FormatCleanAmount(e.preco) + kSep
                          + (e.showbtn ? QStringLiteral("-1") : QStringLiteral("0")) + kSep);
        }
        pecas.append(extras.join(kCRLF));
    }
    QString texto;
    for (qsizetype i = pecas.size() - 1; i >= 0; --i) {
        texto += pecas[i];
        texto += kCRLF;
    }
    return texto;
}

void History::append(const HistorySale &venda, const ListaDePedidos &pedidos)
{
    ListaHistorico.append(pedidos);
    m_sales.append(venda);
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
    const SaleSnapshot venda = SaleSnapshot::fromSale(m_context);
    if (generate) {
        recordMadeSale(venda);
        return;
    }
    append(venda.venda, venda.pedidos);
    Q_EMIT m_context.historyChanged();
}

void History::recordMadeSale(const SaleSnapshot &venda)
{
    append(venda.venda, venda.pedidos);
    Q_EMIT m_context.historyChanged();
    // The journal takes the sale whatever becomes of the file below; it
    // never raises, and a sale it already holds is not taken twice.
    m_journal.recordSale(JournalSaleOf(m_context, venda));
    write(venda.venda, venda.pedidos);
}

bool History::removeMadeSale(int position, const SaleSnapshot &venda)
{
    if (!contains(position, venda))
        return false;
    const HistorySale feita = m_sales[position];
    m_sales.removeAt(position);
    ListaHistorico.removeAt(position);
    m_panels.clear();
    Q_EMIT m_context.historyChanged();
    SaleSnapshot gravada = venda;
    gravada.venda = feita;
    m_journal.removeSale(JournalSaleOf(m_context, gravada));

    // The file loses that sale's text and keeps every other byte.
    const QString path = fileName();
    QByteArray bytes;
    QString erro;
    if (!textfile::readBytes(path, &bytes, &erro)) {
        m_context.log().log(QStringLiteral("Não foi possível ler o arquivo de pedidos %1: %2").arg(path, erro));
        return true;
    }
    const QByteArray texto = textfile::encodeCp1252(TextoVenda(feita, venda.pedidos));
    const qsizetype at = bytes.indexOf(texto);
    if (at < 0) {
        m_context.log().log(QStringLiteral("Pedido Nº %1 não encontrado no arquivo de pedidos %2.").arg(feita.numero).arg(path));
        return true;
    }
    bytes.remove(at, texto.size());
    if (!textfile::writeAtomic(path, bytes, &erro))
        m_context.log().log(QStringLiteral("Não foi possível gravar o arquivo de pedidos %1: %2").arg(path, erro));
    return true;
}

bool History::contains(int position, const SaleSnapshot &venda) const
{
    if (position < 0 || position >= count())
        return false;
    return TextoVenda(m_sales[position], ListaHistorico[position]) == TextoVenda(venda.venda, venda.pedidos);
}

void History::write(const HistorySale &venda, const ListaDePedidos &pedidos)
{
    // One sale, one replacement of the whole file: its text in front of the
    // bytes already there.
    const QString path = fileName();
    QByteArray anterior;
    QString erro;
    if (QFileInfo::exists(path) && !textfile::readBytes(path, &anterior, &erro))
        throw QuorbitError(QStringLiteral("Não foi possível ler o arquivo de pedidos %1: %2").arg(path, erro));
    if (anterior.startsWith("\xEF\xBB\xBF") || anterior.startsWith("\xFF\xFE") || anterior.startsWith("\xFE\xFF"))
        anterior = textfile::encodeCp1252(textfile::decode(anterior));
    const QByteArray novo = textfile::encodeCp1252(TextoVenda(venda, pedidos)) + anterior;
    if (!textfile::writeAtomic(path, novo, &erro))
        throw QuorbitError(QStringLiteral("Não foi possível gravar o arquivo de pedidos %1: %2").arg(path, erro));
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
    qsizetype i = r.linhas() - 1;
    try {
        while (i >= 0) {
            if (r.linha(i).empty()) {
                --i;
                continue;
            }
            const auto &h = r.campos(i, 6);
            HistorySale venda;
            venda.numero = HistoryReader::inteiro(h[0], i);
            venda.total = Money::fromReais(HistoryReader::numero(h[1], i, true));
            const Money troco = Money::fromReais(HistoryReader::numero(h[2], i, true));
            venda.desconto = Money::fromReais(HistoryReader::numero(h[3], i, true));
            venda.acrescimo = Money::fromReais(HistoryReader::numero(h[4], i, true));
            venda.pago = troco + venda.total;
            const int qtd = HistoryReader::inteiro(h[5], i);
            // The next order number must fit as well.
            if (qtd < 0 || venda.numero == std::numeric_limits<int>::max())
                throw LinhaInvalida{i};
            --i;

            ListaDePedidos pedidos;
            // A count is not trusted for memory: each line takes at least one line of the file.
            pedidos.reserve(qMin<qsizetype>(qtd, i + 1));
            for (int n = 0; n < qtd; ++n) {
                const auto &c = r.campos(i, 10);
                auto p = std::make_shared<TPedido>();
                p->FProduto.codigo = r.texto(c[0]);
                p->FProduto.classe = HistoryReader::inteiro(c[1], i);
                p->FProduto.precoM = HistoryReader::numero(c[2], i, false);
                p->FProduto.precoG = HistoryReader::numero(c[3], i, false);
                p->FProduto.nome = r.texto(c[4]);
                p->FCodigo = r.texto(c[5]);
                p->Ftamanho = r.texto(c[6]);
                p->Ftotal = Money::fromReais(HistoryReader::numero(c[7], i, false));
                const int frutas = HistoryReader::inteiro(c[8], i);
                const int extras = HistoryReader::inteiro(c[9], i);
                if (frutas < 0 || extras < 0)
                    throw LinhaInvalida{i};
                --i;
                if (frutas == 0) {
                    if (i < 0)
                        throw LinhaInvalida{0};
                    --i;
                } else {
                    // Lines share one list when their fruit blocks are the same bytes.
                    const std::string_view bloco = r.bloco(i - frutas + 1, i);
                    const auto it = r.frutas.find(bloco);
                    if (it != r.frutas.end()) {
                        p->Ffrutas = it->second;
                        i -= frutas;
                    } else {
                        p->Ffrutas.reserve(frutas);
                        for (int f = 0; f < frutas; ++f, --i) {
                            const auto &fc = r.campos(i, 2);
                            p->Ffrutas.append(TInsumo{r.texto(fc[0]), r.texto(fc[1])});
                        }
                        r.frutas.emplace(bloco, p->Ffrutas);
                    }
                }
                if (extras == 0) {
                    if (i < 0)
                        throw LinhaInvalida{0};
                    --i;
                } else if (const auto it = r.extras.find(r.bloco(i - extras + 1, i)); it != r.extras.end()) {
                    p->Fextras = it->second;
                    i -= extras;
                } else {
                    const std::string_view bloco = r.bloco(i - extras + 1, i);
                    p->Fextras.reserve(extras);
                    for (int e = 0; e < extras; ++e, --i) {
                        const auto &ec = r.campos(i, 4);
                        TExtra x;
                        x.codigo = r.texto(ec[0]);
                        x.extra = r.texto(ec[1]);
                        x.preco = HistoryReader::numero(ec[2], i, false);
                        x.showbtn = HistoryReader::numero(ec[3], i, false) != 0;
                        p->Fextras.append(x);
                    }
                    r.extras.emplace(bloco, p->Fextras);
                }
                pedidos.append(std::move(p));
            }
            out.vendas.append(venda);
            out.pedidos.append(std::move(pedidos));
        }
    } catch (const LinhaInvalida &e) {
        out.linhaErro = int(e.linha);
    }
    return out;
}

void History::CarregarHistorico()
{
    const QString path = fileName();
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    QString erro;
    if (!textfile::readBytes(path, &bytes, &erro)) {
        m_context.log().log(QStringLiteral("Erro ao ler o arquivo de pedidos: ") + erro);
        return;
    }
    const HistoryRead lido = readHistory(std::move(bytes));
    // The next order number follows the highest recorded: a late sale
    // recorded out of order never lets a number come back.
    m_context.counters().NumeroPedido = 1;
    for (qsizetype n = 0; n < lido.vendas.size(); ++n) {
        const HistorySale &venda = lido.vendas[n];
        append(venda, lido.pedidos[n]);
        m_context.counters().QtdBatidos += int(lido.pedidos[n].size());
        m_context.counters().NumeroPedido = qMax(m_context.counters().NumeroPedido, venda.numero + 1);
    }
    if (lido.linhaErro >= 0)
        renameDamaged(path, lido.linhaErro);
    if (!ListaHistorico.isEmpty())
        Q_EMIT m_context.historyChanged();
}

void History::renameDamaged(const QString &path, int linha)
{
    // The damaged file is kept aside for inspection; the next sale starts a
    // new file.
    const QFileInfo info(path);
    const QString carimbo = m_context.clock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
        + carimbo + QLatin1Char('.') + info.suffix();
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-danificado-")
            + carimbo + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + info.suffix();
    const QString inicio = QStringLiteral("Erro ao ler linha ") + QString::number(linha)
        + QStringLiteral(" do arquivo de pedidos. ");
    QFile f(path);
    if (f.rename(destino))
        m_context.log().log(inicio + QStringLiteral("Arquivo renomeado para ") + QDir::toNativeSeparators(destino)
                  + QStringLiteral("."));
    else
        m_context.log().log(inicio + QStringLiteral("Não foi possível renomear o arquivo ") + QDir::toNativeSeparators(path)
                  + QStringLiteral(": ") + f.errorString());
}

HistoryPanelView History::panel(int position) const
{
    HistoryPanelView v;
    if (position < 0 || position >= count())
        return v;
    const HistorySale &venda = m_sales[position];
    v.position = position;
    v.title = QStringLiteral("Pedido Nº ") + QString::number(venda.numero);
    const ListaDePedidos &pedidos = ListaHistorico[position];
    v.lines.reserve(pedidos.size());
    for (const PedidoPtr &p : pedidos)
        v.lines.append(p->FProduto.nome + QLatin1Char('(') + p->Ftamanho + QLatin1Char(')') + QStringLiteral("   R$")
                       + FormatMoney(p->Ftotal));
    v.footer = QStringLiteral("Total: R$") + FormatMoney(venda.total);
    if (venda.pago > venda.total)
        v.footer += QStringLiteral("  Troco: R$") + FormatMoney(venda.pago - venda.total);
    if (venda.desconto > Money())
        v.footer2 = QStringLiteral("Desconto: R$ -") + FormatMoney(venda.desconto);
    else if (venda.acrescimo > Money())
        v.footer2 = QStringLiteral("Acrescimo: R$ +") + FormatMoney(venda.acrescimo);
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
    const auto nomeFruta = [this](const QString &codigo) {
        return codigo.isEmpty() ? QString() : LocalizarInsumo(codigo, m_context.catalogue().ListaFrutas).nome;
    };
    QString s = QStringLiteral("Informações do Pedido: ") + p.FProduto.nome + kCRLF + QStringLiteral("Tamanho: ")
        + p.Ftamanho + kCRLF + QStringLiteral("Total Individual: R$") + FormatMoney(p.Ftotal);
    if (!p.Ffrutas.isEmpty()) {
        s += kCRLF + kCRLF + QStringLiteral("Insumos: ") + nomeFruta(p.Ffrutas[0].codigo);
        for (qsizetype i = 1; i < p.Ffrutas.size(); ++i)
            if (!p.Ffrutas[i].codigo.isEmpty())
                s += QStringLiteral(", ") + nomeFruta(p.Ffrutas[i].codigo);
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
