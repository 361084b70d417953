// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/regular_file.h"

#include "platform/local_file_name.h"

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace imaging {

bool openRegularFile(const QString &path, QFile &file, int *error)
{
    int ignored = 0;
    int &why = error ? *error : ignored;
    why = 0;
    if (path.isEmpty()) {
        why = ENOENT;
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = platform::encodeLocalFileName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A socket cannot be opened at all.
        why = errno == ENXIO ? kNotRegularFile : errno;
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = EIO;
        ::close(fd);
        return false;
    }
    return true;
#else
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

int regularFileError(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(platform::encodeLocalFileName(path).constData(), &status) != 0)
        return errno;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    return S_ISREG(status.st_mode) ? 0 : kNotRegularFile;
#else
    const QFileInfo info(path);
    return !info.exists() ? ENOENT : info.isFile() ? 0 : kNotRegularFile;
#endif
}

} // namespace imaging
