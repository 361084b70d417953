// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/regular_file.h"

#include "platform/large_buffer.h"
#include "platform/local_file_name.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace imaging {

namespace {

// Atomic, so calls from several threads can count at once without losing any.
std::atomic<int> g_opened{0};

} // namespace

int regularFilesOpened()
{
    return g_opened.load();
}

bool openRegularFile(const QString &path, QFile &file, int *error)
{
    int ignored = 0;
    // `why` refers to the caller's int or to a local one, so the branches below can set it without
    // testing for null.
    int &why = error ? *error : ignored;
    why = 0;
    if (path.isEmpty()) {
        why = ENOENT;
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = platform::encodeLocalFileName(path);
    // Counted before the open, so an attempt that fails counts too. Relaxed order is enough: no
    // other data is published through the counter.
    g_opened.fetch_add(1, std::memory_order_relaxed);
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, O_CLOEXEC keeps the
    // descriptor out of programs started by exec, and O_NOCTTY stops a terminal from becoming the
    // controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A socket cannot be opened at all.
        why = errno == ENXIO ? kNotRegularFile : errno;
        return false;
    }
    struct stat status;
    // The check asks the open descriptor, not the path, which could name another file by now.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The reason is worked out before ::close, which may overwrite errno.
        why = ::fstat(fd, &status) != 0 ? errno
              : S_ISDIR(status.st_mode) ? EISDIR
                                        : kNotRegularFile;
        ::close(fd);
        return false;
    }
    // F_SETFL changes only the status flags: this clears O_NONBLOCK alone.
    ::fcntl(fd, F_SETFL, 0);
    // From success on, `file` owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = EIO;
        ::close(fd);
        return false;
    }
    return true;
#else
    // Here the type is checked by name before the open, and any failed open is reported as EACCES.
    if (!QFileInfo(path).isFile()) {
        why = QFileInfo::exists(path) ? kNotRegularFile : ENOENT;
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = EACCES;
        return false;
    }
    return true;
#endif
}

RegularFileBytes readRegularFile(const QString &path, qint64 maxBytes)
{
    RegularFileBytes result;
#ifdef Q_OS_UNIX
    // A batch of small photos pays per system call: QFile would add a few
    // status queries and a seek to every read.
    if (path.isEmpty()) {
        result.error = ENOENT;
        return result;
    }
    g_opened.fetch_add(1, std::memory_order_relaxed);
    const int fd = ::open(platform::encodeLocalFileName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = errno == ENXIO ? kNotRegularFile : errno;
        return result;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        result.error = errno;
    } else if (!S_ISREG(status.st_mode)) {
        result.error = S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
    } else if (status.st_size > maxBytes) {
        result.size = status.st_size;
        result.tooLarge = true;
    } else {
        ::fcntl(fd, F_SETFL, 0);
        // One byte more than its size: the end then shows on the next read.
        qint64 have = 0;
        // A 1000-byte file gets 1001 bytes: the first read usually fills 1000, the next returns 0
        // and ends the loop with no resize.
        result.data.resize(qsizetype(status.st_size) + 1);
        platform::adviseHugePages(result.data.data(), size_t(result.data.size()));
        for (;;) {
            if (have == result.data.size()) {
                // Grown since: read on, within the bound.
                if (have > maxBytes) {
                    result.tooLarge = true;
                    break;
                }
                // Always grows by at least one byte, up to maxBytes + 1. With maxBytes 5000, a
                // full 1001-byte buffer becomes min(5001, 6098) = 5001; filling that too proves
                // the file is over the bound.
                result.data.resize(qsizetype(std::min(maxBytes + 1, have * 2 + 4096)));
            }
            const ssize_t got =
                ::read(fd, result.data.data() + have, size_t(result.data.size() - have));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                result.error = errno;
                break;
            }
            if (got == 0)
                break;
            have += got;
        }
        // The count read replaces the size from fstat, as the file may have grown or shrunk
        // meanwhile.
        result.size = have;
        if (result.error != 0 || result.tooLarge)
            result.data.clear();
        else
            result.data.resize(qsizetype(have));
    }
    ::close(fd);
#else
    QFile file;
    if (!openRegularFile(path, file, &result.error))
        return result;
    result.size = file.size();
    if (result.size > maxBytes) {
        result.tooLarge = true;
        return result;
    }
    result.data = file.readAll();
    result.size = result.data.size();
#endif
    return result;
}

int regularFileError(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // ::stat needs no read permission on the file itself, so 0 does not promise that a later open
    // succeeds.
    if (::stat(platform::encodeLocalFileName(path).constData(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
#else
    const QFileInfo info(path);
    // A folder gives kNotRegularFile here, where the Unix branch gives EISDIR.
    return !info.exists() ? ENOENT : info.isFile() ? 0 : kNotRegularFile;
#endif
}

} // namespace imaging
