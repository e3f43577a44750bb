#include "pdv/history.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/context.h"
#include "core/textfile.h"
#include "pdv/exchange.h"
#include "pdv/journal.h"
#include "pdv/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <charconv>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <cstring>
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
    // Counted from 0. It is also 0 when the reader runs off the top of the file, where a count
    // promised more lines than there are.
    qsizetype row;
};

}  // namespace

// The texts read from a history file's bytes: repeated names (fruits,
// products) share one copy, and lines whose fruit or extra blocks are the
// same bytes share one list. The keys point into the bytes read.
struct HistorySource::Texts {
    std::unordered_map<std::string_view, QString> texts;
    std::unordered_map<std::string_view, QList<TInsumo>> fruits;
    std::unordered_map<std::string_view, QList<TExtra>> extras;
};

namespace {

using Texts = HistorySource::Texts;

// Reads the history file's bytes: lines, fields, numbers and shared texts.
class HistoryReader {
public:
    HistoryReader(std::string_view bytes, bool utf8, Texts &texts) : m_utf8(utf8), m_shared(texts)
    {
        const char *d = bytes.data();
        const qsizetype n = qsizetype(bytes.size());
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
        // The callers step upwards and may pass the first line when an order or sale is cut short.
        if (i < 0)
            throw BadLine{0};
        m_fields.clear();
        std::string_view l = line(i);
        size_t start = 0;
        for (;;) {
            // The writer ends each record with ";", so "7;10,00;" gives three fields, the last one
            // empty. That is why least is a lower bound and not an exact count.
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
        // The returned list is reused: the next call overwrites it. A caller must take the counts
        // it needs from one line before it asks for the fields of another.
        return m_fields;
    }

    // Texts repeat a lot (fruit and product names): one shared copy each.
    QString text(std::string_view v)
    {
        auto it = m_shared.texts.find(v);
        if (it != m_shared.texts.end())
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
        m_shared.texts.emplace(v, s);
        return s;
    }

    // The whole field must be a number that fits an int: an empty field, trailing characters or an
    // overflow raise BadLine.
    static int integer(std::string_view v, qsizetype row)
    {
        int out = 0;
        const char *b = v.data(), *e = v.data() + v.size();
        // std::from_chars does not accept a leading plus sign.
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
        // The field is rewritten in buf with a decimal point, the form std::from_chars reads. With
        // thousands dropped, "1.234,50" becomes "1234.50"; without, the dot ends in BadLine.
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
                // A leading plus is dropped because std::from_chars refuses it, while in the
                // exponent it is allowed and kept.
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
            // On a range error out is left untouched, so the result is chosen by the exponent's
            // sign: 1,79769313486232E+308 gives the largest double and 1E-400 gives 0.
            out = small ? 0.0 : std::numeric_limits<double>::max();
            return buf[0] == '-' ? -out : out;
        }
        if (r.ec != std::errc() || r.ptr != buf + n)
            throw BadLine{row};
        return out;
    }

    // The bytes of lines top..bottom, to share identical fruit and extra blocks.
    std::string_view block(qsizetype top, qsizetype base) const
    {
        if (top < 0)
            throw BadLine{0};
        const std::string_view a = line(top), b = line(base);
        return std::string_view(a.data(), size_t(b.data() + b.size() - a.data()));
    }
    std::unordered_map<std::string_view, QList<TInsumo>> &fruits() { return m_shared.fruits; }
    std::unordered_map<std::string_view, QList<TExtra>> &extras() { return m_shared.extras; }

private:
    bool m_utf8;
    Texts &m_shared;
    std::vector<std::string_view> m_lines;
    std::vector<std::string_view> m_fields;
};

// Reads the sale whose header is line i (not empty), and its order lines
// above it; i ends on the line above the sale.
void readSale(HistoryReader &r, qsizetype &i, HistorySale *out, ListaDePedidos *lines)
{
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
        p->FProduto.precoM = Money::fromReais(HistoryReader::number(c[2], i, false));
        p->FProduto.precoG = Money::fromReais(HistoryReader::number(c[3], i, false));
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
            const auto it = r.fruits().find(block);
            if (it != r.fruits().end()) {
                p->Ffrutas = it->second;
                i -= fruits;
            } else {
                p->Ffrutas.reserve(fruits);
                for (int f = 0; f < fruits; ++f, --i) {
                    const auto &fc = r.fields(i, 2);
                    p->Ffrutas.append(TInsumo{r.text(fc[0]), r.text(fc[1])});
                }
                r.fruits().emplace(block, p->Ffrutas);
            }
        }
        if (extras == 0) {
            if (i < 0)
                throw BadLine{0};
            --i;
        } else if (const auto it = r.extras().find(r.block(i - extras + 1, i)); it != r.extras().end()) {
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
                x.preco = Money::fromReais(HistoryReader::number(ec[2], i, false));
                x.showbtn = HistoryReader::number(ec[3], i, false) != 0;
                p->Fextras.append(x);
            }
            r.extras().emplace(block, p->Fextras);
        }
        orders.append(std::move(p));
    }
    *out = sale;
    *lines = std::move(orders);
}

// Bytes beyond ASCII: only then can the encoding matter.
bool hasHighBytes(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A file without a mark whose bytes are valid UTF-8 (as Notepad saves it):
// Windows-1252 text with accents practically never is.
bool utf8WithoutMark(const QByteArray &bytes)
{
    return hasHighBytes(bytes) && textfile::isUtf8(bytes);
}

// The text of a history file's bytes: UTF-8 after a UTF-8 mark (left out),
// UTF-16 turned into UTF-8, UTF-8 without a mark as it is, else the bytes as
// they are (Windows-1252).
qsizetype textStart(QByteArray *bytes, bool *utf8)
{
    *utf8 = false;
    if (bytes->startsWith("\xEF\xBB\xBF")) {
        *utf8 = true;
        return 3;
    }
    if (bytes->startsWith("\xFF\xFE") || bytes->startsWith("\xFE\xFF")) {
        *bytes = textfile::decode(*bytes).toUtf8();
        *utf8 = true;
    } else {
        *utf8 = utf8WithoutMark(*bytes);
    }
    return 0;
}

// ---- The index: every line checked as readSale reads it, nothing built.

// A line that cannot be read, by where it starts in the text; -1 stands for
// a sale that runs past the top of the file (named as line 0).
struct BadRow {
    qsizetype start;
};

// Where the line breaks (CR, LF) and the field separators (";") of a text
// are: one bit per byte, 64 bytes to a word. Going up the rows and across a
// row's fields then costs a few operations per row and per field, not per byte.
class TextMap {
public:
    explicit TextMap(std::string_view text) : m_d(text.data()), m_n(qsizetype(text.size()))
    {
        const qsizetype words = (m_n + 63) / 64;
        m_breaks.resize(size_t(words));
        m_separators.resize(size_t(words));
        for (qsizetype w = 0; w < words; ++w) {
            const char *p = m_d + w * 64;
            char tail[64];
            if (w * 64 + 64 > m_n) {
                std::memset(tail, 0, sizeof tail);
                std::memcpy(tail, p, size_t(m_n - w * 64));
                p = tail;
            }
            mark(p, &m_breaks[size_t(w)], &m_separators[size_t(w)]);
        }
    }

    const char *data() const { return m_d; }
    qsizetype size() const { return m_n; }

    // The last line break before position e, or -1.
    qsizetype breakBefore(qsizetype e) const
    {
        if (e <= 0)
            return -1;
        qsizetype w = (e - 1) >> 6;
        const int bit = int((e - 1) & 63);
        quint64 m = m_breaks[size_t(w)] & (bit == 63 ? ~quint64(0) : (quint64(2) << bit) - 1);
        while (m == 0) {
            if (w == 0)
                return -1;
            m = m_breaks[size_t(--w)];
        }
        return w * 64 + 63 - std::countl_zero(m);
    }

    // The first ";" at or after position p and before e, or e.
    qsizetype separatorFrom(qsizetype p, qsizetype e) const
    {
        if (p >= e)
            return e;
        qsizetype w = p >> 6;
        quint64 m = m_separators[size_t(w)] & (~quint64(0) << (p & 63));
        while (m == 0) {
            if ((++w) * 64 >= e)
                return e;
            m = m_separators[size_t(w)];
        }
        const qsizetype at = w * 64 + std::countr_zero(m);
        return at < e ? at : e;
    }

    quint64 separators(qsizetype word) const { return m_separators[size_t(word)]; }

private:
    static void mark(const char *p, quint64 *breaks, quint64 *separators)
    {
#if defined(__SSE2__) || defined(_M_X64)
        quint64 b = 0, s = 0;
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), sc = _mm_set1_epi8(';');
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * q));
            const quint64 br = quint32(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            const quint64 se = quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sc)));
            b |= br << (16 * q);
            s |= se << (16 * q);
        }
        *breaks = b;
        *separators = s;
#else
        quint64 b = 0, s = 0;
        for (int i = 0; i < 64; ++i) {
            b |= quint64(p[i] == '\r' || p[i] == '\n') << i;
            s |= quint64(p[i] == ';') << i;
        }
        *breaks = b;
        *separators = s;
#endif
    }

    const char *m_d;
    qsizetype m_n;
    std::vector<quint64> m_breaks, m_separators;
};

// A field of a row: a string_view that a row's array of them leaves
// uninitialised until it is split (the rows are many, the fields ten).
struct Field {
    const char *data;
    size_t size;
    operator std::string_view() const { return std::string_view(data, size); }
};

// The rows of a text from the bottom up, split at CR LF, CR or LF exactly as
// HistoryReader splits them going down.
class RowsUpwards {
public:
    explicit RowsUpwards(const TextMap &map) : m_map(map), m_d(map.data())
    {
        const qsizetype n = map.size();
        m_end = n == 0 ? -1 : (m_d[n - 1] == '\r' || m_d[n - 1] == '\n') ? breakStart(n) : n;
    }
    bool atTop() const { return m_end < 0; }
    // The next row up; the caller checks atTop() first.
    void take()
    {
        m_rowEnd = m_end;
        m_start = m_map.breakBefore(m_end) + 1;
        m_end = m_start == 0 ? -1 : breakStart(m_start);
    }
    qsizetype start() const { return m_start; }  // of the row last taken
    qsizetype end() const { return m_rowEnd; }
    bool empty() const { return m_start == m_rowEnd; }
    std::string_view row() const { return std::string_view(m_d + m_start, size_t(m_rowEnd - m_start)); }
    bool hasSeparator() const { return m_map.separatorFrom(m_start, m_rowEnd) < m_rowEnd; }

    // The first `least` fields of the row last taken, split at ";" (more may
    // follow); false when it has fewer.
    bool fields(int least, Field *out) const
    {
        qsizetype p = m_start;
        int k = 0;
        qsizetype w = m_start >> 6;
        quint64 m = m_map.separators(w) & (~quint64(0) << (m_start & 63));
        for (;;) {
            while (m == 0) {
                if ((++w) * 64 >= m_rowEnd)
                    goto last;
                m = m_map.separators(w);
            }
            const qsizetype at = w * 64 + std::countr_zero(m);
            if (at >= m_rowEnd)
                break;
            m &= m - 1;
            out[k] = Field{m_d + p, size_t(at - p)};
            p = at + 1;
            if (++k == least)
                return true;
        }
    last:
        if (k < least - 1)
            return false;
        out[k] = Field{m_d + p, size_t(m_rowEnd - p)};
        return true;
    }

private:
    // Where the line break that ends at p (p - 1 is its last byte) begins.
    qsizetype breakStart(qsizetype p) const { return m_d[p - 1] == '\n' && p >= 2 && m_d[p - 2] == '\r' ? p - 2 : p - 1; }

    const TextMap &m_map;
    const char *m_d;
    qsizetype m_end;  // end of the next row up, or -1 at the top
    qsizetype m_start = 0, m_rowEnd = 0;
};

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// HistoryReader::integer, without its cost for the usual one to nine digits.
int indexInteger(std::string_view v, qsizetype start)
{
    if (!v.empty() && v.size() <= 9) {
        int out = 0;
        for (char c : v) {
            if (!isDigit(c))
                goto slow;
            out = out * 10 + (c - '0');
        }
        return out;
    }
slow:
    try {
        return HistoryReader::integer(v, 0);
    } catch (const BadLine &) {
        throw BadRow{start};
    }
}

// Whether HistoryReader::number takes a field without thousands, without
// converting it: the usual [-]digits[,digits] always converts; anything
// else goes through the reader itself.
void checkNumber(std::string_view v, qsizetype start)
{
    size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < v.size() && isDigit(v[i]))
        ++i;
    bool plain = i > intStart;
    if (plain && i < v.size()) {
        plain = v[i] == ',' && i + 1 < v.size();
        for (++i; plain && i < v.size(); ++i)
            plain = isDigit(v[i]);
    }
    if (plain && v.size() <= 300)
        return;
    try {
        (void)HistoryReader::number(v, 0, false);
    } catch (const BadLine &) {
        throw BadRow{start};
    }
}

// A header amount ("#,##0.00") as readSale takes it: the usual form straight
// into cents, anything else through the reader and the money rounding.
Money headerAmount(std::string_view v, qsizetype start)
{
    const size_t n = v.size();
    size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 cents = 0;
    int digits = 0;
    for (; i < n && (isDigit(v[i]) || v[i] == '.'); ++i) {
        if (v[i] != '.') {
            cents = cents * 10 + (v[i] - '0');
            ++digits;
        }
    }
    // The usual form, up to eleven digits of reais, straight into cents;
    // longer or other forms as the full reader takes them, so both agree.
    if (digits > 0 && digits <= 11 && i + 3 == n && v[i] == ',' && isDigit(v[i + 1]) && isDigit(v[i + 2])) {
        cents = cents * 100 + (v[i + 1] - '0') * 10 + (v[i + 2] - '0');
        return Money::fromCents(negative ? -cents : cents);
    }
    try {
        return Money::fromReais(HistoryReader::number(v, 0, true));
    } catch (const BadLine &) {
        throw BadRow{start};
    }
}

// The row of a line that starts at `start` of the text, counted from 0 at the top.
int rowAt(std::string_view text, qsizetype start)
{
    if (start < 0)
        return 0;
    qsizetype row = 0;
    for (qsizetype k = 0; k < start; ++k) {
        if (text[size_t(k)] == '\n' || (text[size_t(k)] == '\r' && (k + 1 >= qsizetype(text.size()) || text[size_t(k + 1)] != '\n')))
            ++row;
    }
    return int(qMin<qsizetype>(row, std::numeric_limits<int>::max()));
}

// Passes over the one row of an empty block, whatever it holds.
void skipRow(RowsUpwards &rows)
{
    if (rows.atTop())
        throw BadRow{-1};
    rows.take();
}

// Takes the `count` rows of a fruit (least 2) or extra (least 4) block going
// up, checking each; like readSale, a block that runs past the top of the
// file is named as line 0 before any bad row in it.
template<int least>
void takeBlock(RowsUpwards &rows, int count)
{
    qsizetype bad = -2;
    for (int k = 0; k < count; ++k) {
        if (rows.atTop())
            throw BadRow{-1};
        rows.take();
        if (bad != -2)
            continue;
        if constexpr (least == 2) {
            if (!rows.hasSeparator())
                bad = rows.start();
        } else {
            Field f[least];
            if (!rows.fields(least, f)) {
                bad = rows.start();
                continue;
            }
            try {
                checkNumber(f[2], rows.start());
                checkNumber(f[3], rows.start());
            } catch (const BadRow &) {
                bad = rows.start();
            }
        }
    }
    if (bad != -2)
        throw BadRow{bad};
}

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
                     + FormatAmount(l.FProduto.precoM) + kSep + FormatAmount(l.FProduto.precoG) + kSep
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
            extras.append(e.codigo + kSep + e.extra + kSep + FormatAmount(e.preco) + kSep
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

// Both lists must grow together, or positions would pair a header with another sale's orders. The
// panel cache needs no reset here, since panels() adds the missing entries at its end.
void History::append(const HistorySale &sale, const ListaDePedidos &orders)
{
    ListaHistorico.append(orders);
    m_sales.append(sale);
}

SaleSnapshot SaleSnapshot::fromSale(const Context &context)
{
    const SaleState &s = context.sale();
    SaleSnapshot v;
    v.venda = HistorySale{context.counters().NumeroPedido, s.TotalNota(), s.TotalPago(), s.DescontoNota, s.AcrescimoNota};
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
    v.promocional = s.DescontoPromocional();
    v.quando = context.clock();
    return v;
}

// With generate the sale also goes to the journal and the file; without it, the sale is added to
// the lists in memory alone.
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

// Returns false, with nothing changed, when the position does not hold this sale. Once the sale
// has left the lists the result is true, even if the file could not be read, searched or written;
// those cases are just logged.
bool History::removeMadeSale(int position, const SaleSnapshot &sale)
{
    if (!contains(position, sale))
        return false;
    // Copied before removeAt, because the journal and the file search still need the header.
    const HistorySale made = m_sales[position];
    m_sales.removeAt(position);
    ListaHistorico.removeAt(position);
    // Later sales move down one position, so cached panels would carry wrong positions. They are
    // cleared before the signal, since a listener may ask for panels at once.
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
    // The search needs the exact bytes that write produced, so a change to the formatting in
    // TextoVenda would keep sales written before it from being found. The first match is the
    // topmost, which is the latest written.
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

// Sales are compared by their file text: number, amounts and order lines with fruits and extras.
// Payments, customer and delivery fee are not part of that text and do not count.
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
    // The file stays in one encoding: a file in another (a mark, or UTF-8
    // saved by an editor) is turned into Windows-1252 with the new sale.
    if (previous.startsWith("\xEF\xBB\xBF") || previous.startsWith("\xFF\xFE") || previous.startsWith("\xFE\xFF")
        || utf8WithoutMark(previous))
        previous = textfile::encodeCp1252(textfile::decode(previous));
    const QByteArray fresh = textfile::encodeCp1252(TextoVenda(sale, orders)) + previous;
    if (!textfile::writeAtomic(path, fresh, &error))
        throw QuorbitError(QStringLiteral("Não foi possível gravar o arquivo de pedidos %1: %2").arg(path, error));
}

HistoryRead History::readHistory(QByteArray bytes)
{
    HistoryRead out;
    bool utf8 = false;
    const qsizetype begin = textStart(&bytes, &utf8);
    Texts texts;
    HistoryReader r(std::string_view(bytes.constData() + begin, size_t(bytes.size() - begin)), utf8, texts);
    qsizetype i = r.lineCount() - 1;
    try {
        while (i >= 0) {
            if (r.line(i).empty()) {
                --i;
                continue;
            }
            HistorySale sale;
            ListaDePedidos orders;
            readSale(r, i, &sale, &orders);
            out.vendas.append(sale);
            out.pedidos.append(std::move(orders));
        }
    } catch (const BadLine &e) {
        out.linhaErro = int(e.row);
    }
    return out;
}

HistorySource::HistorySource(QByteArray bytes) : m_bytes(std::move(bytes)), m_texts(std::make_unique<Texts>())
{
    m_begin = textStart(&m_bytes, &m_utf8);
}

HistorySource::~HistorySource() = default;

bool HistorySource::readSale(qsizetype top, qsizetype end, ListaDePedidos *out) const
{
    const qsizetype size = m_bytes.size() - m_begin;
    if (top < 0 || end < top || end > size)
        return false;
    HistoryReader r(std::string_view(m_bytes.constData() + m_begin + top, size_t(end - top)), m_utf8, *m_texts);
    qsizetype i = r.lineCount() - 1;
    HistorySale sale;
    try {
        quorbit::readSale(r, i, &sale, out);
    } catch (const BadLine &) {
        return false;
    }
    return i == -1;  // the rows were the sale's, all of them
}

HistoryIndex HistoryIndex::of(QByteArray bytes)
{
    HistoryIndex out;
    auto source = std::make_shared<HistorySource>(std::move(bytes));
    const std::string_view text(source->m_bytes.constData() + source->m_begin,
                                size_t(source->m_bytes.size() - source->m_begin));
    const TextMap map(text);
    RowsUpwards rows(map);
    try {
        while (!rows.atTop()) {
            rows.take();
            if (rows.empty())
                continue;
            HistoryIndex::Sale sale;
            sale.end = rows.end();
            const qsizetype at = rows.start();
            Field h[6];
            if (!rows.fields(6, h))
                throw BadRow{at};
            sale.venda.numero = indexInteger(h[0], at);
            sale.venda.total = headerAmount(h[1], at);
            const Money change = headerAmount(h[2], at);
            sale.venda.desconto = headerAmount(h[3], at);
            sale.venda.acrescimo = headerAmount(h[4], at);
            sale.venda.pago = change + sale.venda.total;
            sale.pedidos = indexInteger(h[5], at);
            if (sale.pedidos < 0 || sale.venda.numero == std::numeric_limits<int>::max())
                throw BadRow{at};
            for (int n = 0; n < sale.pedidos; ++n) {
                if (rows.atTop())
                    throw BadRow{-1};
                rows.take();
                const qsizetype r = rows.start();
                Field c[10];
                if (!rows.fields(10, c))
                    throw BadRow{r};
                (void)indexInteger(c[1], r);
                checkNumber(c[2], r);
                checkNumber(c[3], r);
                checkNumber(c[7], r);
                const int fruits = indexInteger(c[8], r);
                const int extras = indexInteger(c[9], r);
                if (fruits < 0 || extras < 0)
                    throw BadRow{r};
                // An empty block is one line, whatever it holds.
                if (fruits == 0)
                    skipRow(rows);
                else
                    takeBlock<2>(rows, fruits);
                if (extras == 0)
                    skipRow(rows);
                else
                    takeBlock<4>(rows, extras);
            }
            sale.top = rows.start();
            out.vendas.append(sale);
        }
    } catch (const BadRow &e) {
        out.linhaErro = rowAt(text, e.start);
    }
    out.source = std::move(source);
    return out;
}

const ListaDePedidos &HistoryLines::operator[](qsizetype position) const
{
    const Entry &e = m_entries[position];
    if (!e.read) {
        e.read = true;
        if (!e.source || !e.source->readSale(e.top, e.end, &e.lines)) {
            // The index checked these rows; should they not read now, the
            // sale shows without lines rather than stopping the terminal.
            qCWarning(lcPdv) << "history sale at" << position << "did not read back from its rows" << e.top << e.end;
            e.lines.clear();
        }
        e.source.reset();
    }
    return e.lines;
}

History::Prefetched History::readFile(const QString &path)
{
    Prefetched out;
    out.path = path;
    out.exists = QFileInfo::exists(path);
    if (!out.exists)
        return out;
    QByteArray bytes;
    if (!textfile::readBytes(path, &bytes, &out.error))
        return out;
    out.read = true;
    // Every line is checked now; the lines of a sale are read from the
    // bytes kept when the box shows it.
    out.index = HistoryIndex::of(std::move(bytes));
    return out;
}

void History::prefetch()
{
    if (!m_prefetch.valid())
        m_prefetch = std::async(std::launch::async, &History::readFile, fileName());
}

void History::CarregarHistorico()
{
    const QString path = fileName();
    Prefetched read;
    if (m_prefetch.valid())
        read = m_prefetch.get();
    // The file read ahead is the one start-up reads now (nothing writes it in between).
    if (read.path != path)
        read = readFile(path);
    if (!read.exists)
        return;
    if (!read.read) {
        m_context.log().log(QStringLiteral("Erro ao ler o arquivo de pedidos: ") + read.error);
        return;
    }
    const HistoryIndex &index = read.index;
    // The next order number follows the highest recorded: a late sale
    // recorded out of order never lets a number come back.
    m_context.counters().NumeroPedido = 1;
    m_sales.reserve(m_sales.size() + index.vendas.size());
    ListaHistorico.reserve(ListaHistorico.size() + index.vendas.size());
    for (const HistoryIndex::Sale &sale : index.vendas) {
        m_sales.append(sale.venda);
        ListaHistorico.appendUnread(index.source, sale.top, sale.end);
        m_context.counters().QtdBatidos += sale.pedidos;
        m_context.counters().NumeroPedido = qMax(m_context.counters().NumeroPedido, sale.venda.numero + 1);
    }
    if (index.linhaErro >= 0)
        renameDamaged(path, index.linhaErro);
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
    // The stamp is precise to the second, so a second damaged file in the same second gets "-2",
    // the next one "-3". The check matters because QFile::rename does not overwrite.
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

// A position out of range gives a default view. Change is shown only when more than the total was
// paid, and a discount takes the second footer line before a surcharge does.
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

// Builds just the panels added since the last call, which works because a recorded sale does not
// change and new ones go to the end. The reference is to the cache itself, so its content changes
// with later calls.
const QList<HistoryPanelView> &History::panels() const
{
    // This notices a list that became shorter, but not a removal followed by an addition;
    // removeMadeSale therefore clears the cache itself.
    if (m_panels.size() > count())
        m_panels.clear();
    m_panels.reserve(count());
    for (int p = int(m_panels.size()); p < count(); ++p)
        m_panels.append(panel(p));
    return m_panels;
}

// Does nothing until m_sendReprint is set. The position is passed on unchecked, so the receiver
// has to check its range.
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
    // Fruit names come from the current catalogue by code, not from the name stored with the sale,
    // so a fruit renamed since then shows its new name. Extras below show the stored text.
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

// The range is checked here as well because detalhes answers a bad position with an empty text,
// which would open an empty notice.
void History::verhistoricoClick(int position, int line)
{
    if (position < 0 || position >= count() || line < 0 || line >= ListaHistorico[position].size())
        return;
    m_context.op().notice(detalhes(position, line));
}

}  // namespace quorbit
