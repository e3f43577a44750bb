#pragma once
// A file held open the way a Windows program (the PDV, an antivirus) may hold
// it: without sharing, so that nobody else opens, replaces or removes it
// until it lets go. Windows only.

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QByteArray>
#include <QDir>
#include <QString>

#include <windows.h>

namespace quorbit {

class HeldFile {
public:
    // Opens (creating it when missing) and, when bytes are given, writes them
    // through the held handle.
    explicit HeldFile(const QString &path, const QByteArray &bytes = {})
    {
        m_handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                               GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle != INVALID_HANDLE_VALUE && !bytes.isEmpty()) {
            DWORD written = 0;
            WriteFile(m_handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
            FlushFileBuffers(m_handle);
        }
    }
    ~HeldFile() { release(); }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (held())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace quorbit
#endif
