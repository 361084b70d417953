#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The names in one folder that a search looks at, each list sorted by name
// ignoring case (the order users know from Windows' listing; a Linux
// directory lists in no useful order). Hidden entries (on Linux a leading
// "."), links to folders and special files are left out; a folder that
// cannot be read gives two empty lists.
struct FolderListing {
    QStringList files;
    QStringList folders;
};
[[nodiscard]] FolderListing ListFolder(const QString &folder);

// Walks `folder` depth first: its files, then each subfolder in turn. Every
// file's full path goes to `onFile`. `stop` is read after every file and
// before every folder; the walk ends as soon as it reads true.
void WalkFolderTree(const QString &folder, const std::atomic<bool> &stop,
                    const std::function<void(const QString &path)> &onFile);
