/*
 * Builds and reads Pix payment codes as plain text. parseKey normalises and checks a typed key,
 * Receiver::from joins it to a cleaned name and city, and payload strings the fields together and
 * closes them with a checksum. For reading, parseFields cuts a text into fields, and fieldValue
 * and crcValid build on it. No state passes from one call to the next, and failure comes back as
 * an empty text, an Invalid key or false.
 */
#include "core/pix.h"

#include <QRegularExpression>

namespace quorbit::pix {

namespace {

const QString kGui = QStringLiteral("br.gov.bcb.pix");
// The longest key that fits: field 26 holds 4 + 14 characters for kGui and 4 + 77 for the key, 99
// in all, the most a two-digit length can state.
constexpr int kMaxKey = 77;
constexpr int kMaxTxid = 25;

// QChar::isDigit would also accept digits of other scripts, which the check-digit arithmetic
// (character code less 48) cannot take.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters of a CPF, CNPJ or telephone less the usual separators;
// empty when anything else stands in it.
QString withoutSeparators(const QString &text, bool lettersToo)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char(' ')
            || c == QLatin1Char('(') || c == QLatin1Char(')'))
            continue;
        // The bound of 128 keeps accented letters out, so one of them empties the whole result.
        const bool letter = lettersToo && c.unicode() < 128 && c.isLetter();
        if (!isAsciiDigit(c) && !letter)
            return QString();
        out += letter ? c.toUpper() : c;
    }
    return out;
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return !s.isEmpty();
}

bool validCpf(const QString &d)
{
    // Eleven equal digits would pass the sums below, so they are turned down here. The size test
    // comes first because d[0] needs a character to read.
    if (d.size() != 11 || !allDigits(d) || d.count(d[0]) == 11)
        return false;
    for (int n = 9; n <= 10; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (d[i].unicode() - '0') * (n + 1 - i);
        // For 123456789 the first sum is 210, and 2100 % 11 = 10 becomes 0; the second is 255, and
        // 2550 % 11 = 9, so the CPF ends in 09.
        const int dv = sum * 10 % 11 % 10;
        if (dv != d[n].unicode() - '0')
            return false;
    }
    return true;
}

// Numeric or alphanumeric CNPJ: twelve letters or digits (each worth its
// character code less 48) and two check digits.
bool validCnpj(const QString &d)
{
    if (d.size() != 14 || !isAsciiDigit(d[12]) || !isAsciiDigit(d[13]))
        return false;
    // Fourteen zeros would satisfy both check digits, as a sum of 0 gives 0.
    if (allDigits(d) && d.count(d[0]) == 14)
        return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    for (int n = 12; n <= 13; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (d[i].unicode() - '0') * (n == 12 ? w1[i] : w2[i]);
        const int r = sum % 11;
        // Remainders 0 and 1 give 0, since 11 - r would be 11 or 10, not a single digit.
        const int dv = r < 2 ? 0 : 11 - r;
        if (dv != d[n].unicode() - '0')
            return false;
    }
    return true;
}

bool validEmail(const QString &e)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return e.size() <= kMaxKey && re.match(e).hasMatch();
}

QString field(const char *id, const QString &value)
{
    // field("59", "Ana") gives "5903Ana". A value over 99 characters would get a three-digit
    // length and shift all that follows.
    return QLatin1String(id) + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

QString crcText(const QString &text)
{
    return QStringLiteral("%1").arg(crc16(text.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

Key parseKey(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (t.contains(QLatin1Char('@'))) {
        const QString e = t.toLower();
        return validEmail(e) ? Key{KeyKind::Email, e} : Key{};
    }
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    if (uuid.match(t).hasMatch())
        return {KeyKind::Random, t.toLower()};
    if (t.startsWith(QLatin1Char('+'))) {
        // A character that does not belong leaves d empty, so the prefix test fails; the size is
        // tested before d[2] is read.
        const QString d = withoutSeparators(t.mid(1), false);
        // +55, a two-digit area code and eight or nine digits.
        if (d.startsWith(QLatin1String("55")) && (d.size() == 12 || d.size() == 13) && d[2] != QLatin1Char('0'))
            return {KeyKind::Phone, QLatin1Char('+') + d};
        return {};
    }
    const QString d = withoutSeparators(t, true);
    // Eleven digits are read as a CPF, so a telephone typed without +55 is invalid unless it
    // happens to pass the CPF check.
    if (d.size() == 11 && validCpf(d))
        return {KeyKind::Cpf, d};
    if (d.size() == 14 && validCnpj(d))
        return {KeyKind::Cnpj, d};
    return {};
}

QString plainText(const QString &text, int maxLength)
{
    QString out;
    // Form D splits "ã" into "a" and a combining tilde, and the mark is then skipped. A letter
    // with no such split, like "ø", is dropped.
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isSpace())
            out += QLatin1Char(' ');
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
    }
    out = out.simplified();
    // The cut can fall just after a blank, hence the second trim; the result may be shorter than
    // maxLength.
    if (out.size() > maxLength)
        out = out.left(maxLength).trimmed();
    return out;
}

QString transactionId(const QString &text)
{
    QString out;
    // plainText runs first so that accented letters survive as their base letter: "São 12" gives
    // "Sao12".
    for (QChar c : plainText(text, 1000)) {
        if (out.size() == kMaxTxid)
            break;
        if (isAsciiDigit(c) || (c.unicode() < 128 && c.isLetter()))
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("***") : out;
}

Receiver Receiver::from(const QString &keyName, const QString &shownName, const QString &cidade)
{
    return {parseKey(keyName), plainText(shownName, kMaxName), plainText(cidade, kMaxCity)};
}

QString Receiver::problem() const
{
    // Only the first problem is reported, and valid() relies on the empty text at the end.
    if (key.kind == KeyKind::Invalid)
        return QStringLiteral("Chave Pix inválida (chavePix): use telefone com +55, e-mail, CPF, CNPJ ou chave "
                              "aleatória.");
    if (name.isEmpty())
        return QStringLiteral("Nome do recebedor do Pix não configurado (nomePix).");
    if (city.isEmpty())
        return QStringLiteral("Cidade do recebedor do Pix não configurada (cidadePix).");
    return QString();
}

QString payload(const Receiver &r, qint64 cents, const QString &txid)
{
    if (!r.valid() || cents < 0)
        return QString();
    QString s = field("00", QStringLiteral("01"));
    s += field("26", field("00", kGui) + field("01", r.key.value));
    s += field("52", QStringLiteral("0000"));
    s += field("53", QStringLiteral("986"));
    if (cents > 0) {
        // Integer arithmetic avoids rounding: 1234 gives "12.34" and 5 gives "0.05". The 13
        // characters allowed below end at 9999999999.99.
        const QString amount =
            QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        if (amount.size() > 13)
            return QString();
        s += field("54", amount);
    }
    s += field("58", QStringLiteral("BR"));
    s += field("59", r.name);
    s += field("60", r.city);
    s += field("62", field("05", transactionId(txid)));
    // The checksum also covers its own id and length, so these are appended before crcText runs.
    s += QStringLiteral("6304");
    return s + crcText(s);
}

quint16 crc16(const QByteArray &data)
{
    quint16 crc = 0xFFFF;
    for (char byte : data) {
        // The cast to quint8 stops a negative char from spreading its sign into the upper bits.
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

bool parseFields(const QString &text, QList<Field> *out)
{
    // Gathered locally so that *out stays untouched on failure. An empty text succeeds with no
    // fields.
    QList<Field> fields;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.size() - i < 4)
            return false;
        const QString id = text.mid(i, 2);
        const QString len = text.mid(i + 2, 2);
        if (!allDigits(id) || !allDigits(len))
            return false;
        const int n = len.toInt();
        // mid would quietly return a shorter value, so a length running past the end is refused
        // here.
        if (text.size() - i - 4 < n)
            return false;
        fields.append({id, text.mid(i + 4, n)});
        i += 4 + n;
    }
    *out = fields;
    return true;
}

QString fieldValue(const QString &payload, const QString &path)
{
    QString value = payload;
    // Each step parses the value found by the step before. With repeated ids the first one wins,
    // and an empty result may also be a field that is present but empty.
    for (const QString &id : path.split(QLatin1Char('/'))) {
        QList<Field> fields;
        if (!parseFields(value, &fields))
            return QString();
        QString found;
        bool there = false;
        for (const Field &f : fields) {
            if (f.id == id) {
                found = f.value;
                there = true;
                break;
            }
        }
        if (!there)
            return QString();
        value = found;
    }
    return value;
}

bool crcValid(const QString &payload)
{
    QList<Field> fields;
    if (!parseFields(payload, &fields) || fields.isEmpty())
        return false;
    const Field &last = fields.last();
    if (last.id != QLatin1String("63") || last.value.size() != 4)
        return false;
    // The part left of the last four characters still includes "6304", as in payload. The
    // comparison is exact, so lower-case hexadecimal fails.
    return crcText(payload.left(payload.size() - 4)) == last.value;
}

}  // namespace quorbit::pix
