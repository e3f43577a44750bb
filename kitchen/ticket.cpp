#include "kitchen/ticket.h"
#include "core/numbers.h"
#include "core/records.h"
#include "order/drinkform.h"

#include <algorithm>

namespace quorbit {

bool needsPreparation(int classe)
{
    return classe != ProductClass::Snack && classe != ProductClass::ReadyDrink;
}

QString firstName(const QString &nome)
{
    const QStringList partes = nome.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return partes.isEmpty() ? QString() : partes.first();
}

QString orderKey(const QDateTime &quando, int numero, const QString &terminal)
{
    QString k = quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" #") + QString::number(numero);
    if (!terminal.isEmpty())
        k += QLatin1Char(' ') + terminal;
    return k;
}

namespace {

// "CODE name with spaces 3,00" -> code and name (the price is dropped).
void splitCoded(const QString &item, QString *codigo, QString *nome)
{
    const QString s = item.trimmed();
    const qsizetype primeiro = s.indexOf(QLatin1Char(' '));
    if (primeiro < 0) {
        *codigo = s;
        *nome = QString();
        return;
    }
    *codigo = s.left(primeiro);
    QString resto = s.mid(primeiro + 1).trimmed();
    const qsizetype ultimo = resto.lastIndexOf(QLatin1Char(' '));
    double preco = 0;
    if (ultimo > 0 && ParseAmount(resto.mid(ultimo + 1), &preco))
        resto.truncate(ultimo);
    *nome = resto.trimmed();
}

// Options in the order the staff work: base, complement, sweetening, honey,
// milkshake flavours, and the taste cup last.
int optionRank(const QString &codigo)
{
    static const QStringList ordem = {
        QStringLiteral("CSEB01"), QStringLiteral("CSEB02"), QStringLiteral("CSEB03"),  // milk, water, orange
        QStringLiteral("CSEB14"), QStringLiteral("CSEB15"), QStringLiteral("CSEB09"),  // ice cream, yoghurt, none
        QStringLiteral("CSEB04"), QStringLiteral("CSEB05"), QStringLiteral("CSEB06"),  // sugar, sweetener, no sugar
        QStringLiteral("CSEB11"), QStringLiteral("CSEB12"), QStringLiteral("CSEB16"), QStringLiteral("CSEB17"),
        QStringLiteral("CSEB10"),                                                      // honey
        QStringLiteral("CSEB07"), QStringLiteral("CSEB08"),                            // vanilla, cinnamon
        QStringLiteral("CSEB13"),                                                      // taste cup
    };
    const qsizetype i = ordem.indexOf(codigo);
    return i < 0 ? int(ordem.size()) : int(i);
}

}  // namespace

KitchenUnit unitOfLine(int ordem, const QString &codigo, int classe, const QString &nome, const QString &tamanho,
                       const QString &frutas, const QString &extras)
{
    KitchenUnit u;
    u.ordem = ordem;
    u.codigo = codigo;
    u.classe = classe;
    u.produto = nome.trimmed().isEmpty() ? codigo : nome.trimmed();
    if (tamanho == QLatin1String("M") || tamanho == QLatin1String("G"))
        u.tamanho = tamanho;
    const QString escolha = friendlyCaption(codigo);
    if (!escolha.isEmpty() && escolha.compare(u.produto, Qt::CaseInsensitive) != 0)
        u.escolha = escolha;
    u.preparo = needsPreparation(classe);

    for (const QString &f : frutas.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QString c, n;
        splitCoded(f, &c, &n);
        u.frutas.append(n.isEmpty() ? c : n);
    }
    QList<std::pair<int, QString>> opcoes;
    for (const QString &e : extras.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QString c, n;
        splitCoded(e, &c, &n);
        if (n.isEmpty())
            n = c;
        if (c.startsWith(QLatin1String("CSEB")))
            opcoes.append({optionRank(c), n});
        else
            u.extras.append(n);
    }
    std::stable_sort(opcoes.begin(), opcoes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &o : opcoes)
        u.opcoes.append(o.second);
    return u;
}

void sortUnits(QList<KitchenUnit> &unidades)
{
    std::stable_sort(unidades.begin(), unidades.end(), [](const KitchenUnit &a, const KitchenUnit &b) {
        if (a.preparo != b.preparo)
            return a.preparo;
        return a.ordem < b.ordem;
    });
}

QString unitText(const KitchenUnit &u)
{
    QString s = u.tamanho.isEmpty() ? u.produto : u.tamanho + QLatin1Char(' ') + u.produto;
    if (!u.escolha.isEmpty())
        s += QStringLiteral(" - ") + u.escolha;
    QStringList partes;
    if (!u.frutas.isEmpty())
        partes << u.frutas.join(QStringLiteral(", "));
    if (!u.extras.isEmpty())
        partes << QStringLiteral("+ ") + u.extras.join(QStringLiteral(", + "));
    if (!u.opcoes.isEmpty())
        partes << u.opcoes.join(QStringLiteral(", "));
    if (!partes.isEmpty())
        s += QStringLiteral(": ") + partes.join(QStringLiteral("; "));
    return s;
}

}  // namespace quorbit
