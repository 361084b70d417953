#include "app/folder_walk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

void sortLikeExplorer(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

} // namespace

FolderListing ListFolder(const QString &folder)
{
    FolderListing listing;
    // No QDir::Hidden and no QDir::System: hidden names, and on Linux FIFOs,
    // sockets, devices and broken links, are never offered (reading a FIFO
    // would block the search).
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = info.fileName();
        if (name.startsWith(u'.') || info.isHidden())
            continue;
        if (info.isDir()) {
            // Following a link to a folder could walk in a circle.
            if (info.isSymbolicLink() || info.isJunction())
                continue;
            listing.folders.append(name);
        } else {
            listing.files.append(name);
        }
    }
    sortLikeExplorer(listing.files);
    sortLikeExplorer(listing.folders);
    return listing;
}

void WalkFolderTree(const QString &folder, const std::atomic<bool> &stop,
                    const std::function<void(const QString &path)> &onFile)
{
    if (stop.load())
        return;
    const QDir dir(folder);
    const FolderListing listing = ListFolder(folder);
    for (const QString &name : listing.files) {
        onFile(dir.filePath(name));
        if (stop.load())
            return;
    }
    for (const QString &name : listing.folders) {
        if (stop.load())
            return;
        WalkFolderTree(dir.filePath(name), stop, onFile);
    }
}
