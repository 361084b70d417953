// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace app {

// The names in one folder that a search looks at, each list sorted by name
// ignoring case (the order users know from Windows' listing; a Linux
// directory lists in no useful order). Hidden entries (on Linux a leading
// "."), links to folders and anything but folders and regular files (FIFOs,
// sockets, devices, broken links) are left out. Names are kept as the file
// system holds them, also where they are not valid UTF-8 (see
// local_file_name.h). A folder that cannot be read (wholly or part way)
// says why in `error` (an errno value, 0 when all went well).
struct FolderListing {
    QStringList files;
    QStringList folders;
    int error = 0;
};
[[nodiscard]] FolderListing ListFolder(const QString &folder);

// Walks `folder` depth first: its files, then each subfolder in turn. Every
// file's full path goes to `onFile`; every folder that could not be read
// (the top one included) to `onUnreadable` with the reason, the walk going
// on; a subfolder for which `skipFolder` says true is not entered. `stop` is
// read after every file and before every folder; the walk ends as soon as it
// reads true.
void WalkFolderTree(const QString &folder, const std::atomic<bool> &stop,
                    const std::function<void(const QString &path)> &onFile,
                    const std::function<void(const QString &folder, int error)> &onUnreadable = {},
                    const std::function<bool(const QString &folder)> &skipFolder = {});

} // namespace app
