#include "core/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

namespace quorbit::textfile {

namespace {
// On Windows another program (the PDV, an antivirus, a backup) may hold a
// file open without sharing it: opening or replacing the file fails while it
// does. Such a failure is tried again for a short while before it counts.
#ifdef Q_OS_WIN
constexpr int kSharingRetries = 40;
#else
constexpr int kSharingRetries = 0;
#endif
constexpr int kSharingPauseMs = 25;
}  // namespace

// Windows-1252 code points of the bytes 0x80 to 0x9F (0 = undefined, kept as the C1 control).
static const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(const QByteArray &bytes)
{
    QString s;
    s.resize(bytes.size());
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = static_cast<uchar>(bytes[i]);
        // Only 0x80 to 0x9F need the table; every other byte equals its code point. Byte 0x80
        // reads entry 0 and gives U+20AC, the euro sign.
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return s;
}

QByteArray encodeCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // U+0080 to U+009F must not pass straight through, because those byte values stand for
        // other characters. They go to the table search, where U+0081 finds its own entry and
        // U+0080 finds none.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == u) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        out.append(mapped);
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    // No mark: text that is valid UTF-8 is UTF-8 (Notepad saves so by
    // default); accented Windows-1252 text is practically never valid UTF-8.
    if (isUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeCp1252(bytes);
}

bool isUtf8(const QByteArray &bytes)
{
    // Well-formed UTF-8 (no overlong form, no surrogate, nothing beyond
    // U+10FFFF), stopping at the first byte that is not: Windows-1252 text
    // with an accent fails at its first one.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // The LF of a CR LF pair is skipped here, or it would count as a second break and add
            // an empty line. "a\r\n\r\nb" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool readBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    bool opened = f.open(QIODevice::ReadOnly);
    for (int retry = 0; !opened && retry < kSharingRetries && f.exists(); ++retry) {
        QThread::msleep(kSharingPauseMs);
        opened = f.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        if (error)
            *error = f.exists() ? QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, f.errorString())
                                : QStringLiteral("Arquivo não encontrado: %1").arg(path);
        return false;
    }
    *bytes = f.readAll();
    return true;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return false;
    *lines = splitLines(decode(bytes));
    return true;
}

bool writeAtomic(const QString &path, const QByteArray &bytes, QString *error)
{
    for (int retry = 0;; ++retry) {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString());
            return false;
        }
        if (f.write(bytes) == bytes.size() && f.commit())
            return true;
        // The old file may be held open by another program: replacing it fails until it lets go.
        if (retry < kSharingRetries && QFile::exists(path)) {
            QThread::msleep(kSharingPauseMs);
            continue;
        }
        if (error)
            *error = QStringLiteral("Não foi possível gravar %1: %2").arg(path, f.errorString());
        return false;
    }
}

}  // namespace quorbit::textfile
