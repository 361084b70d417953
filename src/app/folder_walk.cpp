// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/folder_walk.h"

#include "platform/local_file_name.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app {

namespace {

void sortLikeExplorer(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

#ifdef Q_OS_UNIX
// The raw listing: Qt's own leaves out names that are not valid in the
// locale's encoding, and they are common on disks written by older systems.
void listRaw(const QString &folder, FolderListing &listing)
{
    const QByteArray path = platform::encodeLocalFileName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        listing.error = errno != 0 ? errno : EIO;
        if (fd >= 0)
            ::close(fd);
        return;
    }
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Hidden on Linux: a leading "." (which also takes "." and "..").
        if (name[0] == '.') {
            errno = 0;
            continue;
        }
        // No links followed to folders (the walk could go round in a
        // circle); a link to a file is taken as that file. Only regular files
        // are offered: reading a FIFO would block the search, a device
        // could be anything.
        struct stat status;
        if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Gone since it was listed: nothing lost. Anything else (a
            // folder that may be listed but not entered) hides what the
            // entry is, so the folder counts as read only in part.
            if (errno != ENOENT && listing.error == 0)
                listing.error = errno;
            errno = 0;
            continue;
        }
        const bool link = S_ISLNK(status.st_mode);
        if (link && ::fstatat(fd, name, &status, 0) != 0) {
            errno = 0;
            continue; // a broken link
        }
        if (S_ISDIR(status.st_mode) && !link)
            listing.folders.append(platform::decodeLocalFileName(QByteArray(name)));
        else if (S_ISREG(status.st_mode))
            listing.files.append(platform::decodeLocalFileName(QByteArray(name)));
        errno = 0;
    }
    if (errno != 0 && listing.error == 0)
        listing.error = errno;
    ::closedir(dir);
}
#endif

} // namespace

FolderListing ListFolder(const QString &folder)
{
    FolderListing listing;
#ifdef Q_OS_UNIX
    listRaw(folder, listing);
#else
    // No QDir::Hidden and no QDir::System: hidden names, FIFOs, sockets,
    // devices and broken links are never offered.
    if (!QFileInfo(folder).isReadable())
        listing.error = EACCES;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = info.fileName();
        if (name.startsWith(u'.') || info.isHidden())
            continue;
        if (info.isDir()) {
            if (info.isSymbolicLink() || info.isJunction())
                continue;
            listing.folders.append(name);
        } else {
            listing.files.append(name);
        }
    }
#endif
    sortLikeExplorer(listing.files);
    sortLikeExplorer(listing.folders);
    return listing;
}

void WalkFolderTree(const QString &folder, const std::atomic<bool> &stop,
                    const std::function<void(const QString &path)> &onFile,
                    const std::function<void(const QString &folder, int error)> &onUnreadable,
                    const std::function<bool(const QString &folder)> &skipFolder)
{
    if (stop.load())
        return;
    const QDir dir(folder);
    const FolderListing listing = ListFolder(folder);
    if (listing.error != 0 && onUnreadable)
        onUnreadable(folder, listing.error);
    for (const QString &name : listing.files) {
        onFile(dir.filePath(name));
        if (stop.load())
            return;
    }
    for (const QString &name : listing.folders) {
        if (stop.load())
            return;
        const QString sub = dir.filePath(name);
        if (skipFolder && skipFolder(sub))
            continue;
        WalkFolderTree(sub, stop, onFile, onUnreadable, skipFolder);
    }
}

} // namespace app
