#pragma once
// A document read back element by element, for tests that compare what a
// writer wrote.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace quorbit {

// Every element as its path; a leaf also carries "=" and its text.
inline QStringList flatten(const QByteArray &bytes, QString *error = nullptr)
{
    QStringList out;
    QXmlStreamReader x(bytes);
    QStringList path;
    QString text;
    bool leaf = false;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!path.isEmpty() && leaf)
                out << path.join(QLatin1Char('/'));  // parent that turned out to have children
            path << x.name().toString();
            leaf = true;
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += x.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leaf)
                out << path.join(QLatin1Char('/')) + QLatin1Char('=') + text;
            path.removeLast();
            leaf = false;
            text.clear();
            break;
        default:
            break;
        }
    }
    if (x.hasError() && error)
        *error = x.errorString();
    return out;
}

}  // namespace quorbit
