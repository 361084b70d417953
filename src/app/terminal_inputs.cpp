// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_inputs.h"

#include "app/file_entry.h"
#include "app/folder_walk.h"
#include "convert/conversion_report.h"
#include "imaging/image.h"
#include "imaging/regular_file.h"
#include "platform/file_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace app {

TerminalInputs CollectInputs(const QStringList &inputs, const std::atomic<bool> &stop,
                             const QString &outputFolder)
{
    TerminalInputs result;
    const auto addPhoto = [&](const QString &path, const QString &subFolder) {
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
            WalkFolderTree(
                path, stop,
                [&](const QString &found) {
                    if (!HasJpegExtension(found))
                        return;
                    const QString folder = root.relativeFilePath(QFileInfo(found).absolutePath());
                    addPhoto(found, folder == u'.' ? QString() : folder);
                },
                unreadable, isOutput);
        } else if (error == ENOENT) {
            result.problems.append({path, InputProblem::Missing});
        } else if (!HasJpegExtension(path)) {
            result.skipped.append(path);
        } else {
            addPhoto(path, {});
        }
    }
    return result;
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
