// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace app {

// The list a command-line conversion works through, built as the window
// builds its own from the same files and folders: a named file as "选择文件"
// adds it, a folder as the folder search walks it (its files by name, then
// each subfolder, hidden ones left out), only names ending in .jpg or .jpeg,
// and a file whose header cannot be read is not listed. So the entries, and
// the numbers in their output names, are those the window would give.
struct InputProblem {
    enum Kind {
        Missing,    // no such file or folder
        Unreadable, // not a JPEG the program can read
        TooLarge,   // refused for its size
        CannotRead, // a file that could not be opened or a folder that
                    // could not be listed (see systemError)
    };
    QString path;
    Kind kind = Missing;
    // The operating system's reason (errno), or kNotRegularFile for a FIFO,
    // device or socket named like a photo; 0 when there is none.
    int systemError = 0;

    bool operator==(const InputProblem &) const = default;
};

struct TerminalInputs {
    QStringList photos; // the list, in order; paths as given, cleaned
    // Per photo, its folder relative to the folder given that held it ("" for
    // that folder itself and for files named on their own).
    QStringList subFolders;
    QStringList skipped;          // named files without a name of a format read
    // Whether JPEG is the only format read (the default): then `skipped`
    // holds the named files without a JPEG name.
    bool jpegOnly = true;
    QList<InputProblem> problems; // files and folders that added nothing
};

// `stop` ends the listing early (an interrupt). A search never enters
// `outputFolder` (the same folder, however named) below a named folder, so
// that a later run does not take an earlier run's outputs for photos; a
// folder named as an input is searched even when it is the output folder. A folder that cannot be read is a problem, not passed
// over in silence.
// `otherInputs` ("png", "tiff", "webp", "heic", "avif") lists those
// formats too, by their extensions (.png, .tif/.tiff, .webp, .heic/.heif,
// .avif), each checked by its own library's header reader; without
// `jpegInputs` JPEG names are passed over.
[[nodiscard]] TerminalInputs CollectInputs(const QStringList &inputs,
                                           const std::atomic<bool> &stop,
                                           const QString &outputFolder = {},
                                           const QStringList &otherInputs = {},
                                           bool jpegInputs = true);

// The reason in the user's words: "文件或目录不存在", "无法识别的图片",
// "图片太大，无法处理", "无法读取：没有权限"...
[[nodiscard]] QString InputProblemText(const InputProblem &problem);

// The first folder of `inputs` that holds `outputFolder` (made yet or not),
// or is it, as given; empty for none. A later run over that folder may
// take this run's outputs for photos.
[[nodiscard]] QString InputFolderHolding(const QStringList &inputs, const QString &outputFolder);

} // namespace app
