/*
 * Turns the text fields of a sale's row into a unit the staff can read, and puts units in working
 * order. unitOfLine() splits the coded lists, drops prices and separates drink options from
 * extras; sortUnits() and unitText() then work on the finished units. Nothing here keeps state
 * between calls, apart from constant tables.
 */
#include "kitchen/ticket.h"
#include "core/numbers.h"
#include "core/records.h"
#include "order/drinkform.h"

#include <QRegularExpression>
#include <algorithm>

namespace quorbit {

bool needsPreparation(int drinkClass)
{
    return drinkClass != ProductClass::Snack && drinkClass != ProductClass::ReadyDrink;
}

// Blank or empty input gives an empty string; runs of spaces count as one.
QString firstName(const QString &shownName)
{
    const QStringList parts = shownName.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

// Milliseconds are dropped, so times that differ only there give the same key. Marks are stored by
// order key, so a changed format would no longer match those already saved.
QString orderKey(const QDateTime &when, int number, const QString &terminal)
{
    QString k = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" #") + QString::number(number);
    if (!terminal.isEmpty())
        k += QLatin1Char(' ') + terminal;
    return k;
}

namespace {

// "CODE name with spaces 3,00" -> code and name (the price is dropped).
void splitCoded(const QString &item, QString *code, QString *shownName)
{
    const QString s = item.trimmed();
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space < 0) {
        *code = s;
        *shownName = QString();
        return;
    }
    *code = s.left(space);
    QString rest = s.mid(space + 1).trimmed();
    // The price: an amount, or the screen's money format the journal writes
    // (with the thousands' dots from 1.000,00 up).
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+,\\d{2}$"));
    // Only a last word that reads as an amount is cut: "Fruta extra 3,00" becomes "Fruta extra",
    // while "Morango" has no space and stays whole. "1.250,00" is covered by the pattern.
    const qsizetype last = rest.lastIndexOf(QLatin1Char(' '));
    double price = 0;
    if (last > 0 && (ParseAmount(rest.mid(last + 1), &price) || money.match(rest.mid(last + 1)).hasMatch()))
        rest.truncate(last);
    *shownName = rest.trimmed();
}

// Options in the order the staff work: base, complement, sweetening, honey,
// milkshake flavours, and the taste cup last.
int optionRank(const QString &code)
{
    static const QStringList position = {
        QStringLiteral("CSEB01"), QStringLiteral("CSEB02"), QStringLiteral("CSEB03"),  // milk, water, orange
        QStringLiteral("CSEB14"), QStringLiteral("CSEB15"), QStringLiteral("CSEB09"),  // ice cream, yoghurt, none
        QStringLiteral("CSEB04"), QStringLiteral("CSEB05"), QStringLiteral("CSEB06"),  // sugar, sweetener, no sugar
        QStringLiteral("CSEB11"), QStringLiteral("CSEB12"), QStringLiteral("CSEB16"), QStringLiteral("CSEB17"),
        QStringLiteral("CSEB10"),                                                      // honey
        QStringLiteral("CSEB07"), QStringLiteral("CSEB08"),                            // vanilla, cinnamon
        QStringLiteral("CSEB13"),                                                      // taste cup
    };
    const qsizetype i = position.indexOf(code);
    // An unlisted code ranks 17, one past the taste cup at 16, so it goes to the end and is not
    // lost.
    return i < 0 ? int(position.size()) : int(i);
}

}  // namespace

KitchenUnit unitOfLine(int position, const QString &code, int drinkClass, const QString &shownName, const QString &size,
                       const QString &fruits, const QString &extras)
{
    KitchenUnit u;
    u.position = position;
    u.codigo = code;
    u.classe = drinkClass;
    u.product = shownName.trimmed().isEmpty() ? code : shownName.trimmed();
    // Other size codes, such as the TR, M1 and M2 of waffles, are left out of the unit.
    if (size == QLatin1String("M") || size == QLatin1String("G"))
        u.tamanho = size;
    // A line named "Waffle Tradicional" with code CSW003 gets the choice "Nutella". When the name
    // already is the caption, as with "Cappuccino", the choice stays empty so the text is not
    // shown twice.
    const QString choiceText = friendlyCaption(code);
    if (!choiceText.isEmpty() && choiceText.compare(u.product, Qt::CaseInsensitive) != 0)
        u.choice = choiceText;
    u.needsPreparing = needsPreparation(drinkClass);

    for (const QString &f : fruits.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QString c, n;
        splitCoded(f, &c, &n);
        u.fruits.append(n.isEmpty() ? c : n);
    }
    QList<std::pair<int, QString>> options;
    for (const QString &e : extras.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QString c, n;
        splitCoded(e, &c, &n);
        if (n.isEmpty())
            n = c;
        // CSE004 does not begin with CSEB, so "CSE004 Fruta extra 3,00" becomes an extra, while
        // "CSEB01 Leite 0,00" becomes an option of rank 0.
        if (c.startsWith(QLatin1String("CSEB")))
            options.append({optionRank(c), n});
        else
            u.extras.append(n);
    }
    // Compares ranks alone; being stable, it keeps options of equal rank in the order they were
    // listed.
    std::stable_sort(options.begin(), options.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &o : options)
        u.options.append(o.second);
    return u;
}

// With a snack at position 1 and drinks at 2 and 3, the result is 2, 3, 1. The position fields do
// not change, so crossed-off marks, which refer to them, still fit.
void sortUnits(QList<KitchenUnit> &units)
{
    std::stable_sort(units.begin(), units.end(), [](const KitchenUnit &a, const KitchenUnit &b) {
        if (a.needsPreparing != b.needsPreparing)
            return a.needsPreparing;
        return a.position < b.position;
    });
}

// Empty groups leave no stray separators: a waffle without fruits, extras or options reads "Waffle
// Tradicional - Nutella", with no colon.
QString unitText(const KitchenUnit &u)
{
    QString s = u.tamanho.isEmpty() ? u.product : u.tamanho + QLatin1Char(' ') + u.product;
    if (!u.choice.isEmpty())
        s += QStringLiteral(" - ") + u.choice;
    QStringList parts;
    if (!u.fruits.isEmpty())
        parts << u.fruits.join(QStringLiteral(", "));
    if (!u.extras.isEmpty())
        parts << QStringLiteral("+ ") + u.extras.join(QStringLiteral(", + "));
    if (!u.options.isEmpty())
        parts << u.options.join(QStringLiteral(", "));
    if (!parts.isEmpty())
        s += QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    return s;
}

}  // namespace quorbit
