// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace app {

// Files and folders handed to the program from outside (the command line, a
// file manager's "Open with", a drop) as the list takes them.

// Absolute, clean paths of the arguments, in order: a relative path is taken
// from `currentFolder`, a file: URL gives its local path (one that names no
// local file is left out, and so are empty arguments); anything else is a
// path, colons included.
[[nodiscard]] QStringList PathsFromArguments(const QStringList &arguments,
                                             const QString &currentFolder);

// The local files and folders among dropped URLs, in order; others (web
// addresses, say) are left out.
[[nodiscard]] QStringList PathsFromUrls(const QList<QUrl> &urls);

// One step of adding what was handed over: a run of files, added together as
// if chosen in the file dialog, or one folder, searched as if chosen in the
// folder dialog.
struct OpenStep {
    QStringList files;
    QString folder; // set for a folder step; files is then empty

    bool operator==(const OpenStep &) const = default;
};

// The steps for `paths` in their order: neighbouring files share a step,
// each folder has its own.
[[nodiscard]] QList<OpenStep> OpenSteps(const QStringList &paths,
                                        const std::function<bool(const QString &)> &isFolder);

// Files among the steps that the list would pass over, all of them, when
// nothing else is there: no folder and no file named .jpg or .jpeg. Empty
// otherwise, also when there are no steps. The list skips such names without
// a word; handed over on their own they would leave the user with nothing.
[[nodiscard]] QStringList OnlyUnlistableFiles(const QList<OpenStep> &steps);

} // namespace app
