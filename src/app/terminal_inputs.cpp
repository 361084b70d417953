#include "app/terminal_inputs.h"

#include "app/file_entry.h"
#include "app/folder_walk.h"
#include "convert/conversion_report.h"

#include <QDir>
#include <QFileInfo>

TerminalInputs CollectInputs(const QStringList &inputs, const std::atomic<bool> &stop)
{
    TerminalInputs result;
    const auto addPhoto = [&](const QString &path) {
        const PhotoHeader header = PhotoHeader::read(path);
        if (header.size.isEmpty())
            result.problems.append(
                {path, header.tooLarge ? InputProblem::TooLarge : InputProblem::Unreadable});
        else
            result.photos.append(path);
    };

    for (const QString &input : inputs) {
        if (stop.load())
            break;
        const QString path = QDir::cleanPath(input);
        const QFileInfo info(path);
        if (info.isDir()) {
            // As the folder search: other names are passed over silently.
            WalkFolderTree(path, stop, [&](const QString &found) {
                if (HasJpegExtension(found))
                    addPhoto(found);
            });
        } else if (!info.exists()) {
            result.problems.append({path, InputProblem::Missing});
        } else if (!HasJpegExtension(path)) {
            result.skipped.append(path);
        } else {
            addPhoto(path);
        }
    }
    return result;
}

QString InputProblemText(InputProblem::Kind kind)
{
    switch (kind) {
    case InputProblem::Missing:
        return QStringLiteral("文件或目录不存在");
    case InputProblem::Unreadable:
        return convert::FailureReasonText(convert::ConvertFailure::Undecodable);
    case InputProblem::TooLarge:
        return convert::FailureReasonText(convert::ConvertFailure::TooLarge);
    }
    return {};
}
