// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_identity.h"

#include "platform/local_file_name.h"

#include <QDateTime>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#elif defined(Q_OS_UNIX)
#include <QFile>
#include <sys/stat.h>
#endif

namespace platform {

// Tells which file a path reaches and what state that file is in, by asking the system instead of
// comparing path text. fileIdentityOf fills either the volume and file numbers or, on platforms
// with neither, the canonical path. fileStampOf adds size and modification time, and a failed
// lookup gives nullopt in both. On Unix each function makes a single stat call; elsewhere
// fileStampOf builds on fileIdentityOf.
std::optional<FileIdentity> fileIdentityOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
#if defined(Q_OS_WIN)
    // Opening with no access rights is enough to read the file index, and
    // backup semantics lets the same call reach folders.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        const bool ok = GetFileInformationByHandle(handle, &info);
        CloseHandle(handle);
        if (ok) {
            FileIdentity id;
            id.volume = info.dwVolumeSerialNumber;
            // The high half is widened before the shift, which would otherwise overflow 32 bits:
            // high 1 and low 2 give 0x100000002.
            id.file = quint64(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
            return id;
        }
    }
    return std::nullopt;
#elif defined(Q_OS_UNIX)
    struct stat status;
    if (::stat(encodeLocalFileName(path).constData(), &status) != 0)
        return std::nullopt;
    FileIdentity id;
    id.volume = quint64(status.st_dev);
    id.file = quint64(status.st_ino);
    return id;
#else
    // No file identity on this platform: the resolved path is the next best.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the file does not exist.
    if (canonical.isEmpty())
        return std::nullopt;
    FileIdentity id;
    id.canonicalPath = canonical;
    return id;
#endif
}

std::optional<FileStamp> fileStampOf(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
#if defined(Q_OS_UNIX)
    // One stat gives all three, with the nanoseconds QFileInfo rounds away.
    struct stat status;
    if (::stat(encodeLocalFileName(path).constData(), &status) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.identity.volume = quint64(status.st_dev);
    stamp.identity.file = quint64(status.st_ino);
    stamp.size = qint64(status.st_size);
    // Widened to 64 bits before multiplying: 5 s and 20 ns give 5000000020.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
#else
    const QFileInfo info(path);
    const std::optional<FileIdentity> identity = fileIdentityOf(path);
    if (!identity || !info.exists())
        return std::nullopt;
    FileStamp stamp;
    stamp.identity = *identity;
    stamp.size = info.size();
    // Qt gives milliseconds here, so the last six digits are zeros.
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    return stamp;
#endif
}

} // namespace platform
