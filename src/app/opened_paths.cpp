// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/opened_paths.h"

#include "app/file_entry.h"

#include <QDir>

namespace app {

QStringList PathsFromArguments(const QStringList &arguments, const QString &currentFolder)
{
    const QDir current(currentFolder);
    QStringList paths;
    for (const QString &argument : arguments) {
        // Resolved against the current folder, an empty argument would name that folder itself and
        // open it.
        if (argument.isEmpty())
            continue;
        // Only file: URLs: a Linux file name may well hold a colon.
        if (argument.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                paths.append(QDir::cleanPath(url.toLocalFile()));
            // An argument with the file: prefix ends here even when its URL is refused, so it is
            // not tried as a relative path.
            continue;
        }
        // An absolute argument passes through unchanged; "../b.jpg" taken from /home/a becomes
        // /home/b.jpg.
        paths.append(QDir::cleanPath(current.absoluteFilePath(argument)));
    }
    return paths;
}

QStringList PathsFromUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(QDir::cleanPath(url.toLocalFile()));
    }
    return paths;
}

QList<OpenStep> OpenSteps(const QStringList &paths,
                          const std::function<bool(const QString &)> &isFolder)
{
    QList<OpenStep> steps;
    for (const QString &path : paths) {
        // A file joins the last step only when that step has no folder: files a and b, folder D,
        // file c give {a, b}, D, {c}.
        if (isFolder(path))
            steps.append({{}, path});
        else if (!steps.isEmpty() && steps.last().folder.isEmpty())
            steps.last().files.append(path);
        else
            steps.append({{path}, {}});
    }
    return steps;
}

QStringList OnlyUnlistableFiles(const QList<OpenStep> &steps)
{
    QStringList files;
    for (const OpenStep &step : steps) {
        // One folder, or one JPEG name below, settles the answer, and the files gathered so far
        // are dropped.
        if (!step.folder.isEmpty())
            return {};
        for (const QString &file : step.files) {
            if (HasJpegExtension(file))
                return {};
            files.append(file);
        }
    }
    return files;
}

} // namespace app
