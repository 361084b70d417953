// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/jpeg_saving.h"

#include "imaging/encoders.h"
#include "platform/local_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <QFile>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#else
#include <QDateTime>
#include <QSaveFile>
#endif

namespace convert {

namespace {

const QString kTemporaryPrefix = QStringLiteral(".jpegbatch-");
const QString kTemporarySuffix = QStringLiteral(".tmp");

#ifdef Q_OS_UNIX

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SaveResult failure(SaveResult::Error kind, int error)
{
    return {kind, systemText(error), error};
}

// The process's umask, for files made without one applied (mkstemp makes
// them 0600). Read, not set and reset: other threads may be creating files.
mode_t processUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:"))
                    return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
            }
        }
        return mode_t(022);
    }();
    return mask;
}

bool writeAll(int fd, const QByteArray &data, int &error)
{
    const char *at = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

QByteArray temporaryName(const QByteArray &folder)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + '/' + kTemporaryPrefix.toLatin1();
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return name + kTemporarySuffix.toLatin1();
}

// Moves the finished temporary file onto the target. rename() replaces
// whatever has the name, a symbolic link included, never the file a link
// points to.
bool moveIntoPlace(const QByteArray &from, const QByteArray &to, bool &replaced, int &error)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        replaced = false;
        return true;
    }
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) {
        error = errno;
        return false;
    }
    replaced = errno == EEXIST;
    if (errno != EEXIST) {
        struct stat status;
        replaced = ::lstat(to.constData(), &status) == 0;
    }
#else
    struct stat status;
    replaced = ::lstat(to.constData(), &status) == 0;
#endif
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    error = errno;
    return false;
}

// A temporary file open for writing, locked while it has a name so that no
// other run's clean-up takes it for a leftover. Without a name where the file
// system can (O_TMPFILE): a crash then leaves nothing behind.
struct Temporary {
    int fd = -1;
    QByteArray name; // empty while it has none
};

// NFS, SMB/CIFS and FUSE: file systems that may hold back a write error until
// the data is flushed. Syncing every output elsewhere would cost a batch of
// small photos more than their conversion.
bool onNetworkFileSystem(int fd)
{
    struct statfs info;
    if (::fstatfs(fd, &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFE534D42UL: // SMB2
    case 0xFF534D42UL: // CIFS
    case 0x65735546UL: // FUSE
        return true;
    default:
        return false;
    }
}

bool createTemporary(const QByteArray &folder, Temporary &temp, int &error)
{
#ifdef O_TMPFILE
    // Unnamed, no other run's clean-up can see it: it is locked only if it
    // ever takes a temporary name (see nameTemporary).
    temp.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (temp.fd >= 0)
        return true;
    // Not supported here (vfat, NFS, CIFS...): a named file instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = errno;
        return false;
    }
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp.name = temporaryName(folder);
        temp.fd = ::open(temp.name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW,
                         0600);
        if (temp.fd >= 0) {
            ::flock(temp.fd, LOCK_EX);
            ::fchmod(temp.fd, 0666 & ~processUmask());
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    temp.name.clear();
    return false;
}

// Gives an unnamed temporary file the target's name when that is free, or a
// temporary name to be renamed from.
bool nameTemporary(const QByteArray &folder, const QByteArray &target, Temporary &temp,
                   bool &inPlace, int &error)
{
    inPlace = false;
    if (!temp.name.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(temp.fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        inPlace = true;
        return true;
    }
    if (errno != EEXIST) {
        error = errno;
        return false;
    }
    // Locked before it has a name that a clean-up could take for a leftover.
    ::flock(temp.fd, LOCK_EX);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temp.name = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return false;
}

#endif

} // namespace

SaveResult WriteFileAtomically(const QString &FileName, const QByteArray &data, qint64 modifiedNs)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(FileName);
    const QByteArray target = platform::encodeLocalFileName(FileName);
    const QByteArray folder = platform::encodeLocalFileName(info.path());
    if (info.fileName().isEmpty())
        return failure(SaveResult::OpenFailed, EISDIR);

    // An existing file keeps its permissions; one the user may not write to
    // is not replaced (a link is replaced itself, whatever it points to).
    struct stat existing;
    const bool exists = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return failure(SaveResult::OpenFailed, errno);

    int error = 0;
    Temporary temp;
    if (!createTemporary(folder, temp, error))
        return failure(SaveResult::OpenFailed, error);
    if (exists)
        ::fchmod(temp.fd, existing.st_mode & 07777);
    const auto abandon = [&](SaveResult::Error kind, int why) {
        if (!temp.name.isEmpty())
            ::unlink(temp.name.constData());
        ::close(temp.fd);
        return failure(kind, why);
    };
    if (!writeAll(temp.fd, data, error))
        return abandon(SaveResult::WriteFailed, error);
    // A network file system may only report a failed write when the data is
    // flushed; a local one has already reserved the blocks at write time.
    if (onNetworkFileSystem(temp.fd) && ::fdatasync(temp.fd) != 0)
        return abandon(SaveResult::WriteFailed, errno);
    if (modifiedNs >= 0) {
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {time_t(modifiedNs / 1000000000), long(modifiedNs % 1000000000)}};
        if (::futimens(temp.fd, times) != 0)
            return abandon(SaveResult::WriteFailed, errno);
    }

    bool inPlace = false;
    if (!nameTemporary(folder, target, temp, inPlace, error))
        return abandon(SaveResult::CommitFailed, error);
    SaveResult result;
    if (!inPlace && !moveIntoPlace(temp.name, target, result.replacedExisting, error))
        return abandon(SaveResult::CommitFailed, error);
    if (::close(temp.fd) != 0 && errno != EINTR) {
        // The data is in place; a late error is still reported.
        return failure(SaveResult::CommitFailed, errno);
    }
    return result;
#else
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return {SaveResult::OpenFailed, file.errorString()};
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {SaveResult::WriteFailed, reason};
    }
    if (!file.commit()) // also reports a write error that surfaced late
        return {SaveResult::CommitFailed, file.errorString()};
    if (modifiedNs >= 0) {
        QFile written(FileName);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000),
                                QFileDevice::FileModificationTime);
    }
    return {};
#endif
}

bool IsTemporaryFileName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.jpegbatch-[A-Za-z0-9]{6}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

int RemoveLeftoverTemporaryFiles(const QString &folder)
{
    int removed = 0;
#ifdef Q_OS_UNIX
    const QByteArray path =
        platform::encodeLocalFileName(folder.isEmpty() ? QStringLiteral(".") : folder);
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsTemporaryFileName(QString::fromLatin1(entry->d_name)))
            continue;
        const QByteArray name = path + '/' + entry->d_name;
        // Only a regular file no running save holds: its writer keeps it
        // locked until it is renamed or removed.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
#else
    Q_UNUSED(folder);
#endif
    return removed;
}

SaveResult SaveJpegWithQuality(const imaging::Image &Image, const QString &FileName,
                               int JpegQuality)
{
    // Encode before touching the file system, so an encoder failure costs
    // nothing on disk.
    return SaveEncodedJpeg(imaging::encodeJpeg(Image, std::clamp(JpegQuality, 0, 100)), FileName);
}

SaveResult SaveEncodedJpeg(const QByteArray &Jpeg, const QString &FileName, qint64 modifiedNs)
{
    if (Jpeg.isEmpty())
        return {SaveResult::EncodeFailed, QStringLiteral("encoding failed")};
    return WriteFileAtomically(FileName, Jpeg, modifiedNs);
}

} // namespace convert
