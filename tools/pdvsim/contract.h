#pragma once
// Checks of the files the terminal hands to the PDV: command files, the sale
// and order documents, CLI.xml and MOVESTQ.xml. Each check returns the
// violations found, one readable line each; an empty list means the file
// keeps the contract.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct XmlNode {
    QString name;
    QString text;  // own text, leaves only
    int attributes = 0;
    QList<XmlNode> children;
};

// Parses a whole document; on failure returns false and sets *error.
bool parseXml(const QByteArray &bytes, XmlNode *root, QString *error);

QStringList checkCommandFile(const QByteArray &bytes, int *tipo, QString *texto);
QStringList checkSaleDocument(const QByteArray &bytes, int *pedidos);
QStringList checkOrderDocument(const QByteArray &bytes);
QStringList checkCustomerFile(const QByteArray &bytes, QStringList *fields);  // CLI.xml
QStringList checkStockFile(const QByteArray &bytes);                        // MOVESTQ.xml
