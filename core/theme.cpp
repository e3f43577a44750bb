/*
 * Turns the key=value lines of a theme file into a TTheme. CarregarTema reads the file through
 * textfile::readLines and hands the lines to ApplyThemeLines, which matches each key to a field
 * and has ParseAlphaColor convert the colour values. ParseAlphaColor reports a bad value by
 * returning false; ApplyThemeLines turns that into a QuorbitError carrying the file label and line
 * number, so a caller of CarregarTema gets either a complete theme or an exception.
 */
#include "core/theme.h"
#include "core/lookups.h"
#include "core/textfile.h"

#include <QHash>

namespace quorbit {

// Keys must be lower case and without the "cla" prefix, because ParseAlphaColor lowers the text
// and strips the prefix before looking up. Every entry is opaque (alpha FF) except "null", which
// is 0. The table is built once, on the first call.
static const QHash<QString, TAlphaColor> &namedColors()
{
    static const QHash<QString, TAlphaColor> names = {
        {QStringLiteral("null"), 0x00000000u},       {QStringLiteral("black"), 0xFF000000u},
        {QStringLiteral("white"), 0xFFFFFFFFu},      {QStringLiteral("red"), 0xFFFF0000u},
        {QStringLiteral("lime"), 0xFF00FF00u},       {QStringLiteral("blue"), 0xFF0000FFu},
        {QStringLiteral("green"), 0xFF008000u},      {QStringLiteral("yellow"), 0xFFFFFF00u},
        {QStringLiteral("cyan"), 0xFF00FFFFu},       {QStringLiteral("aqua"), 0xFF00FFFFu},
        {QStringLiteral("magenta"), 0xFFFF00FFu},    {QStringLiteral("fuchsia"), 0xFFFF00FFu},
        {QStringLiteral("gray"), 0xFF808080u},       {QStringLiteral("grey"), 0xFF808080u},
        {QStringLiteral("silver"), 0xFFC0C0C0u},     {QStringLiteral("maroon"), 0xFF800000u},
        {QStringLiteral("navy"), 0xFF000080u},       {QStringLiteral("olive"), 0xFF808000u},
        {QStringLiteral("purple"), 0xFF800080u},     {QStringLiteral("teal"), 0xFF008080u},
        {QStringLiteral("orange"), 0xFFFFA500u},     {QStringLiteral("pink"), 0xFFFFC0CBu},
        {QStringLiteral("brown"), 0xFFA52A2Au},      {QStringLiteral("gold"), 0xFFFFD700u},
        {QStringLiteral("darkgray"), 0xFFA9A9A9u},   {QStringLiteral("lightgray"), 0xFFD3D3D3u},
        {QStringLiteral("dimgray"), 0xFF696969u},    {QStringLiteral("whitesmoke"), 0xFFF5F5F5u},
        {QStringLiteral("gainsboro"), 0xFFDCDCDCu},  {QStringLiteral("crimson"), 0xFFDC143Cu},
        {QStringLiteral("darkred"), 0xFF8B0000u},    {QStringLiteral("darkgreen"), 0xFF006400u},
        {QStringLiteral("darkblue"), 0xFF00008Bu},   {QStringLiteral("darkorange"), 0xFFFF8C00u},
        {QStringLiteral("hotpink"), 0xFFFF69B4u},    {QStringLiteral("deeppink"), 0xFFFF1493u},
        {QStringLiteral("indigo"), 0xFF4B0082u},     {QStringLiteral("violet"), 0xFFEE82EEu},
        {QStringLiteral("tomato"), 0xFFFF6347u},     {QStringLiteral("coral"), 0xFFFF7F50u},
        {QStringLiteral("salmon"), 0xFFFA8072u},     {QStringLiteral("khaki"), 0xFFF0E68Cu},
        {QStringLiteral("beige"), 0xFFF5F5DCu},      {QStringLiteral("ivory"), 0xFFFFFFF0u},
        {QStringLiteral("chocolate"), 0xFFD2691Eu},  {QStringLiteral("turquoise"), 0xFF40E0D0u},
        {QStringLiteral("skyblue"), 0xFF87CEEBu},    {QStringLiteral("steelblue"), 0xFF4682B4u},
        {QStringLiteral("royalblue"), 0xFF4169E1u},  {QStringLiteral("seagreen"), 0xFF2E8B57u},
        {QStringLiteral("forestgreen"), 0xFF228B22u},{QStringLiteral("limegreen"), 0xFF32CD32u},
        {QStringLiteral("plum"), 0xFFDDA0DDu},       {QStringLiteral("orchid"), 0xFFDA70D6u},
        {QStringLiteral("tan"), 0xFFD2B48Cu},        {QStringLiteral("wheat"), 0xFFF5DEB3u},
        {QStringLiteral("lavender"), 0xFFE6E6FAu},   {QStringLiteral("mintcream"), 0xFFF5FFFAu},
        {QStringLiteral("slategray"), 0xFF708090u},  {QStringLiteral("darkslategray"), 0xFF2F4F4Fu},
        {QStringLiteral("midnightblue"), 0xFF191970u},{QStringLiteral("firebrick"), 0xFFB22222u},
        {QStringLiteral("sienna"), 0xFFA0522Du},     {QStringLiteral("peru"), 0xFFCD853Fu},
        {QStringLiteral("linen"), 0xFFFAF0E6u},      {QStringLiteral("snow"), 0xFFFFFAFAu},
    };
    return names;
}

// The first character alone picks the form: a marker means hex, a digit means decimal, anything
// else a name. There is no falling back, so "12ab" fails without a name lookup. *out is written
// only on success.
bool ParseAlphaColor(const QString &text, TAlphaColor *out)
{
    if (text.isEmpty())
        return false;
    const QChar c0 = text[0];
    if (c0 == QLatin1Char('#') || c0 == QLatin1Char('x') || c0 == QLatin1Char('$')) {
        const QString hex = text.mid(1);
        // Eight digits at most always fit 32 bits. Shorter values are not filled up with an alpha:
        // "#FF0000" gives 0x00FF0000, alpha zero.
        if (hex.isEmpty() || hex.size() > 8)
            return false;
        // toUInt alone would also take blanks, a sign or a "0x" prefix. The test below 128 comes
        // first because isxdigit is undefined for the negative chars that accented letters can
        // become.
        for (QChar c : hex)
            if (!(c.unicode() < 128 && isxdigit(c.toLatin1())))
                return false;
        bool ok = false;
        const uint v = hex.toUInt(&ok, 16);
        if (!ok)
            return false;
        *out = v;
        return true;
    }
    if (c0.isDigit()) {
        // QChar::isDigit also accepts the digits of other scripts, hence the ASCII test.
        for (QChar c : text)
            if (!(c.unicode() < 128 && c.isDigit()))
                return false;
        bool ok = false;
        // Parsed in 64 bits so that too large a value is seen rather than cut: 4294967295 passes
        // as 0xFFFFFFFF, 4294967296 is refused.
        const qulonglong v = text.toULongLong(&ok, 10);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        *out = static_cast<TAlphaColor>(v);
        return true;
    }
    QString name = text.toLower();
    // "claRed" becomes "clared", then "red". The prefix goes only when the rest is a known name.
    if (name.startsWith(QLatin1String("cla")) && namedColors().contains(name.mid(3)))
        name = name.mid(3);
    const auto it = namedColors().constFind(name);
    if (it == namedColors().constEnd())
        return false;
    *out = *it;
    return true;
}

// Fields whose key does not appear keep their value, unknown keys are skipped, and a repeated key
// takes its last value. When it throws, the lines before the bad one are already applied to
// *theme.
void ApplyThemeLines(const QString &name, const QStringList &lines, const QString &fileLabel, TTheme *theme)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char('='));
        theme->name = name;
        // Nothing is trimmed, so "lightColor =red" matches no key. A line without "=" gives an
        // empty value, which a colour key rejects.
        const QString key = f.value(0);
        const QString value = f.value(1);
        TAlphaColor *target = nullptr;
        if (key == QLatin1String("lightColor"))
            target = &theme->lightColor;
        else if (key == QLatin1String("mediColor"))
            target = &theme->mediColor;
        else if (key == QLatin1String("darkColor"))
            target = &theme->darkColor;
        else if (key == QLatin1String("contrastFont"))
            target = &theme->contrastFont;
        else if (key == QLatin1String("backgroundColor"))
            target = &theme->backgroundColor;
        else if (key == QLatin1String("logoImage"))
            theme->logoImage = value;
        // target stays null for logoImage and unknown keys, so their values are never parsed as
        // colours. Lines are counted from 1 in the message.
        if (target && !ParseAlphaColor(value, target))
            throw QuorbitError(QStringLiteral("%1, linha %2: a cor '%3' de %4 não é válida.")
                                   .arg(fileLabel)
                                   .arg(i + 1)
                                   .arg(value, key));
    }
}

TTheme CarregarTema(const QString &themesDir, const QString &name)
{
    // Joined without a separator, so themesDir must already end in one.
    const QString path = themesDir + name + QStringLiteral(".fmt");
    QStringList lines;
    QString error;
    if (!textfile::readLines(path, &lines, &error))
        throw QuorbitError(error);
    TTheme theme;
    ApplyThemeLines(name, lines, QStringLiteral("Temas/%1.fmt").arg(name), &theme);
    return theme;
}

QStringList themeFontFamilies()
{
    return {QStringLiteral("Antipasto"), QStringLiteral("Quicksand"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Noto Color Emoji")};
}

}  // namespace quorbit
