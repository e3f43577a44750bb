/*
 * Reads INI text into a table of sections and keys, then copies one section into a typed Config.
 * load and fromText build the table with lower-case names, and the lookups lower-case their
 * arguments to match. The typed readers all go through readString and then a strict parser,
 * falling back to the caller's default when the text does not parse. Config::fromIni is the last
 * step and supplies those defaults.
 */
#include "core/config.h"
#include "core/numbers.h"
#include "core/textfile.h"

namespace quorbit {

IniFile IniFile::load(const QString &path)
{
    QByteArray bytes;
    if (!textfile::readBytes(path, &bytes))
        return IniFile();
    return fromText(textfile::decode(bytes));
}

// Goes line by line, keeping the current section as state. Lines that fit no rule are skipped
// without an error, so a damaged line costs only its own setting.
IniFile IniFile::fromText(const QString &text)
{
    IniFile ini;
    QString section;
    bool inSection = false;
    for (const QString &raw : textfile::splitLines(text)) {
        const QString line = raw.trimmed();
        // Trimming comes first, so indented comments are skipped too. A semicolon after a value is
        // not a comment and stays in the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // For "[CONFIG]" the bracket is at 7, so mid(1, 6) gives "CONFIG". Without a closing
            // bracket the rest of the line is the name; text after the bracket is ignored.
            section = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toLower();
            inSection = true;
            // Creates the entry even if no key follows. A repeated header finds the existing
            // entry, so its keys join the earlier ones.
            ini.m_sections[section];
            continue;
        }
        // Keys above the first header belong to no section and are dropped.
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line with no "=" (-1) or with nothing before it (0). Only the first "="
        // splits, so "hubConexao=host=a dbname=b" keeps "host=a dbname=b" as its value.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() > 2047)
            value.truncate(2047);
        auto &sec = ini.m_sections[section];
        if (!sec.contains(key))  // the first occurrence of a key is the one read
            sec.insert(key, value);
    }
    return ini;
}

bool IniFile::has(const QString &section, const QString &key) const
{
    const auto s = m_sections.constFind(section.toLower());
    return s != m_sections.constEnd() && s->contains(key.toLower());
}

// The default stands for a missing section or key only. A key written with nothing after "="
// returns an empty string, so "tema=" replaces the default theme name with an empty one.
QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const auto s = m_sections.constFind(section.toLower());
    if (s == m_sections.constEnd())
        return def;
    const auto v = s->constFind(key.toLower());
    return v == s->constEnd() ? def : *v;
}

// Takes an optional sign, then an optional hexadecimal prefix, then digits to the end of the text.
// On failure it returns false and leaves *out untouched.
bool ParseIniInteger(const QString &text, int *out)
{
    QString t = text;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    int base = 10;
    // The prefix is looked for after the sign, so "-0x10" is -16. A prefix or sign alone leaves
    // nothing and is refused below.
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    // toLongLong would itself accept spaces, a second sign or another "0x"; checking each
    // character first refuses "--5" and "$0x10". The test for codes below 128 keeps the argument
    // of isxdigit in its valid range.
    for (QChar c : t) {
        const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   : (c.unicode() < 128 && isxdigit(c.toLatin1()));
        if (!ok)
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    // Hexadecimal is read as a 32-bit pattern, so "$FFFFFFFF" is accepted and gives -1, while
    // "$100000000" is too wide and refused.
    if (base == 16) {
        if (v > 0xFFFFFFFFLL)
            return false;
        int r = static_cast<int>(static_cast<quint32>(v));
        *out = negative ? -r : r;
        return true;
    }
    // The sign is applied before the range check, so "-2147483648" is accepted and "2147483648" is
    // not.
    const qlonglong s = negative ? -v : v;
    if (s < INT_MIN || s > INT_MAX)
        return false;
    *out = static_cast<int>(s);
    return true;
}

// An empty text never parses, so passing an empty default to readString sends a missing key and an
// empty value alike to def.
int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    return ParseIniInteger(readString(section, key, QString()), &v) ? v : def;
}

// Any non-zero number is true. Words such as "true" or "yes" do not parse and give def.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    int v = 0;
    return ParseIniInteger(readString(section, key, QString()), &v) ? v != 0 : def;
}

Money IniFile::readMoney(const QString &section, const QString &key, Money def) const
{
    Money v;
    return ParseMoney(readString(section, key, QString()), &v) ? v : def;
}

// Starts from a default Config and passes each field's own value as the fallback, so changing a
// default in the struct is enough; only the delivery fee names its fallback here.
Config Config::fromIni(const IniFile &ini)
{
    const QString S = QStringLiteral("CONFIG");
    Config c;
    c.lunabela = ini.readBool(S, QStringLiteral("lunabela"), c.lunabela);
    c.usaDelivery = ini.readBool(S, QStringLiteral("usaDelivery"), c.usaDelivery);
    c.perguntaImpressao = ini.readBool(S, QStringLiteral("perguntaImpressao"), c.perguntaImpressao);
    c.valorDelivery = ini.readMoney(S, QStringLiteral("valorDelivery"), Money());
    c.modoTeste = ini.readBool(S, QStringLiteral("modoTeste"), c.modoTeste);
    c.forcaOffline = ini.readBool(S, QStringLiteral("forcaOffline"), c.forcaOffline);
    c.senhaDescAcres = ini.readBool(S, QStringLiteral("senhaDescAcres"), c.senhaDescAcres);
    c.bSenhaGaveta = ini.readBool(S, QStringLiteral("bSenhaGaveta"), c.bSenhaGaveta);
    c.bSenhaCancelaCupom = ini.readBool(S, QStringLiteral("bSenhaCancelaCupom"), c.bSenhaCancelaCupom);
    c.bSenhaSangSup = ini.readBool(S, QStringLiteral("bSenhaSangSup"), c.bSenhaSangSup);
    c.bSenhaResumo = ini.readBool(S, QStringLiteral("bSenhaResumo"), c.bSenhaResumo);
    c.bDirectX = ini.readBool(S, QStringLiteral("bDirectX"), c.bDirectX);
    c.ativaBlur = ini.readBool(S, QStringLiteral("ativaBlur"), c.ativaBlur);
    c.bbtnFecharOperacoes = ini.readBool(S, QStringLiteral("bbtnFecharOperacoes"), c.bbtnFecharOperacoes);
    c.olddash = ini.readBool(S, QStringLiteral("olddash"), c.olddash);
    c.promo1 = ini.readBool(S, QStringLiteral("promo1"), c.promo1);
    c.promo2 = ini.readBool(S, QStringLiteral("promo2"), c.promo2);
    c.promo3 = ini.readBool(S, QStringLiteral("promo3"), c.promo3);
    c.promo4 = ini.readBool(S, QStringLiteral("promo4"), c.promo4);
    c.promo5 = ini.readBool(S, QStringLiteral("promo5"), c.promo5);
    c.att_cafe = ini.readBool(S, QStringLiteral("att_cafe"), c.att_cafe);
    c.att_waffle = ini.readBool(S, QStringLiteral("att_waffle"), c.att_waffle);
    c.timeOut = ini.readInteger(S, QStringLiteral("timeOut"), c.timeOut);
    c.tema = ini.readString(S, QStringLiteral("tema"), c.tema);
    c.preparoAlerta = ini.readInteger(S, QStringLiteral("preparoAlerta"), c.preparoAlerta);
    c.preparoAtraso = ini.readInteger(S, QStringLiteral("preparoAtraso"), c.preparoAtraso);
    c.painelPronto = ini.readInteger(S, QStringLiteral("painelPronto"), c.painelPronto);
    c.telaCliente = ini.readBool(S, QStringLiteral("telaCliente"), c.telaCliente);
    c.telaClienteMonitor = ini.readInteger(S, QStringLiteral("telaClienteMonitor"), c.telaClienteMonitor);
    c.chavePix = ini.readString(S, QStringLiteral("chavePix"), c.chavePix);
    c.nomePix = ini.readString(S, QStringLiteral("nomePix"), c.nomePix);
    c.cidadePix = ini.readString(S, QStringLiteral("cidadePix"), c.cidadePix);
    c.hubConexao = ini.readString(S, QStringLiteral("hubConexao"), c.hubConexao);
    c.loja = ini.readString(S, QStringLiteral("loja"), c.loja);
    c.terminal = ini.readString(S, QStringLiteral("terminal"), c.terminal);
    return c;
}

}  // namespace quorbit
