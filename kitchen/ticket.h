#pragma once
// What the blender staff read: one made sale of the journal as a card of
// units to prepare. Pure values, built from the journal's rows.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorbit {

struct KitchenUnit {
    int position = 0;  // the unit's position in the sale, as the journal keeps it
    QString codigo;
    int classe = 0;
    QString tamanho;             // "M", "G" or empty (one size only)
    QString product;             // "Morango com Leite", "Waffle Tradicional", "Cappuccino"
    QString choice;              // a waffle's filling, a coffee's kind; empty for the rest
    QStringList fruits;          // names
    QStringList extras;          // names of the extras chosen (granola, extra fruit...)
    QStringList options;         // the drink form's options: base, complement, sweetening, honey, milkshake
    bool needsPreparing = true;  // false: handed over as it is (snacks, ready drinks)
};

struct KitchenOrder {
    QString key;    // the sale's identity: "yyyy-MM-dd HH:mm:ss #numero", and " caixa-1" from the central server
    qint64 id = 0;  // its journal row or server event (a reading position, not an identity)
    int numero = 0;
    QString terminal;  // the counter that sold it (central server); empty: the journal beside the screen
    QDateTime quando;
    QString customer;          // first name, "Delivery", or empty
    QList<KitchenUnit> units;  // to prepare first, then the rest, each in sale order
};

// The classes handed over without preparation.
bool needsPreparation(int drinkClass);
// "Maria da Silva" -> "Maria".
QString firstName(const QString &shownName);
// The order's identity. Orders of several counters (read from the central
// server) carry the counter's name: two counters both make sale 12 in the
// same second.
QString orderKey(const QDateTime &when, int number, const QString &terminal = QString());

// One unit of the journal's "itens" table. fruits: "FRUTA001 Morango|...";
// extras: "CSE004 Fruta extra 3,00|CSEB01 Leite 0,00|...".
KitchenUnit unitOfLine(int position, const QString &code, int drinkClass, const QString &shownName, const QString &size,
                       const QString &fruits, const QString &extras);
// The units in reading order: those to prepare first, then the others.
void sortUnits(QList<KitchenUnit> &units);
// The unit as one line of text, for logs and lists: "G Morango com Leite: Morango, Banana; + Granola; Leite, Açúcar".
QString unitText(const KitchenUnit &u);

}  // namespace quorbit
