// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_inputs.h"

#include "app/file_entry.h"
#include "app/folder_walk.h"
#include "convert/conversion_report.h"
#include "imaging/image.h"
#include "imaging/other_formats.h"
#include "imaging/regular_file.h"
#include "platform/file_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace app {

namespace {

// The extensions of the formats named, with their dots.
QStringList extensionsOf(const QStringList &formats)
{
    QStringList extensions;
    for (const QString &format : formats) {
        if (format == u"tiff")
            extensions << QStringLiteral(".tif") << QStringLiteral(".tiff");
        else if (format == u"heic")
            extensions << QStringLiteral(".heic") << QStringLiteral(".heif");
        else
            extensions << u'.' + format;
    }
    return extensions;
}

} // namespace

TerminalInputs CollectInputs(const QStringList &inputs, const std::atomic<bool> &stop,
                             const QString &outputFolder, const QStringList &otherInputs,
                             bool jpegInputs)
{
    TerminalInputs result;
    const QStringList otherExtensions = extensionsOf(otherInputs);
    const auto isOther = [&](const QString &path) {
        for (const QString &extension : otherExtensions) {
            if (path.endsWith(extension, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
    const auto wanted = [&](const QString &path) {
        return (jpegInputs && HasJpegExtension(path)) || isOther(path);
    };
    const auto addPhoto = [&](const QString &path, const QString &subFolder) {
        if (isOther(path) && !HasJpegExtension(path)) {
            const imaging::OtherPhotoFile file = imaging::readOtherPhotoFile(path);
            if (file.fileError > 0)
                result.problems.append({path, InputProblem::CannotRead, file.fileError});
            else if (file.tooLarge)
                result.problems.append({path, InputProblem::TooLarge});
            else if (file.fileError < 0 || imaging::readOtherHeader(file.bytes).size.isEmpty())
                result.problems.append({path, InputProblem::Unreadable, file.fileError});
            else {
                result.photos.append(path);
                result.subFolders.append(subFolder);
            }
            return;
        }
        const imaging::Image photo = imaging::Image::load(path);
        if (!photo.isNull()) {
            result.photos.append(path);
            result.subFolders.append(subFolder);
            return;
        }
        const int error = photo.fileError();
        if (error > 0)
            result.problems.append({path, InputProblem::CannotRead, error});
        else if (photo.decodeStatus() == imaging::DecodeStatus::TooLarge)
            result.problems.append({path, InputProblem::TooLarge});
        else
            result.problems.append({path, InputProblem::Unreadable, error});
    };
    // The output folder and all below it are never searched: a later run
    // would take the earlier run's outputs for photos.
    const std::optional<platform::FileIdentity> output =
        outputFolder.isEmpty() ? std::nullopt : platform::fileIdentityOf(outputFolder);
    const auto isOutput = [&](const QString &folder) {
        return output && platform::fileIdentityOf(folder) == output;
    };
    const auto unreadable = [&](const QString &folder, int error) {
        result.problems.append({folder, InputProblem::CannotRead, error});
    };

    result.jpegOnly = jpegInputs && otherInputs.isEmpty();
    for (const QString &input : inputs) {
        if (stop.load())
            break;
        const QString path = QDir::cleanPath(input);
        const int error = imaging::regularFileError(path);
        if (error == EISDIR) {
            // A folder named on the command line is searched even when it is
            // the output folder (its photos are then protected as listed);
            // only a search never enters the output folder on its own.
            // As the folder search: other names are passed over silently.
            const QDir root(QFileInfo(path).absoluteFilePath());
            // The folder below `path` by the text of the paths found, which
            // keeps every byte of a name (Qt's own file paths do not).
            const auto subFolderOf = [&](const QString &found) {
                const QString folder = found.left(qMax<qsizetype>(0, found.lastIndexOf(u'/')));
                if (folder == path)
                    return QString();
                if (found.startsWith(path + u'/'))
                    return folder.mid(path.size() + 1);
                const QString relative = root.relativeFilePath(QFileInfo(found).absolutePath());
                return relative == u'.' ? QString() : relative;
            };
            WalkFolderTree(
                path, stop,
                [&](const QString &found) {
                    if (!wanted(found))
                        return;
                    addPhoto(found, subFolderOf(found));
                },
                unreadable, isOutput);
        } else if (error == ENOENT) {
            result.problems.append({path, InputProblem::Missing});
        } else if (!wanted(path)) {
            result.skipped.append(path);
        } else {
            addPhoto(path, {});
        }
    }
    return result;
}

QString InputFolderHolding(const QStringList &inputs, const QString &outputFolder)
{
    // The output folder and each folder above it that exists, by identity.
    QList<platform::FileIdentity> above;
    QString path = QDir::cleanPath(QFileInfo(outputFolder).absoluteFilePath());
    while (!path.isEmpty()) {
        if (const auto identity = platform::fileIdentityOf(path))
            above.append(*identity);
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0) {
            if (path != u'/' && slash == 0)
                path = QStringLiteral("/");
            else
                break;
        } else {
            path.truncate(slash);
        }
    }
    for (const QString &input : inputs) {
        if (imaging::regularFileError(QDir::cleanPath(input)) != EISDIR)
            continue;
        const auto identity = platform::fileIdentityOf(input);
        if (identity && above.contains(*identity))
            return input;
    }
    return {};
}

QString InputProblemText(const InputProblem &problem)
{
    QString text;
    switch (problem.kind) {
    case InputProblem::Missing:
        return QCoreApplication::translate("CommandLine", "文件或目录不存在");
    case InputProblem::Unreadable:
        text = convert::FailureReasonText(convert::ConvertFailure::Undecodable);
        break;
    case InputProblem::TooLarge:
        return convert::FailureReasonText(convert::ConvertFailure::TooLarge);
    case InputProblem::CannotRead:
        text = convert::FailureReasonText(convert::ConvertFailure::CannotRead);
        break;
    }
    if (problem.systemError != 0)
        text = QCoreApplication::translate("CommandLine", "%1：%2")
                   .arg(text, convert::SystemErrorText(problem.systemError));
    return text;
}

} // namespace app
