#pragma once
// Text files of the data folder. Reading detects a byte-order mark (UTF-8,
// UTF-16 LE or BE); a file without one is UTF-8 when its bytes are valid
// UTF-8, else Windows-1252. Lines end at CR LF,
// CR or LF; a break after the last line adds no line.
// Writing replaces a file whole and atomically (temporary file, then rename).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorbit::textfile {

QString decode(const QByteArray &bytes);  // BOM detection, else valid UTF-8, else Windows-1252
bool isUtf8(const QByteArray &bytes);     // the bytes are valid UTF-8 (plain ASCII included)
QStringList splitLines(const QString &text);
QByteArray encodeCp1252(const QString &text);  // unmappable characters become '?'
QString decodeCp1252(const QByteArray &bytes);

// Reads a whole file into lines. On failure returns false and sets *error.
bool readLines(const QString &path, QStringList *lines, QString *error = nullptr);
bool readBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Writes bytes to path atomically. On failure returns false and sets *error.
bool writeAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace quorbit::textfile
