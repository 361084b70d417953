#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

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
    };
    QString path;
    Kind kind = Missing;

    bool operator==(const InputProblem &) const = default;
};

struct TerminalInputs {
    QStringList photos;           // the list, in order; paths as given, cleaned
    QStringList skipped;          // named files without a JPEG name
    QList<InputProblem> problems; // files and folders that added nothing
};

// `stop` ends the listing early (an interrupt).
[[nodiscard]] TerminalInputs CollectInputs(const QStringList &inputs,
                                           const std::atomic<bool> &stop);

// The reason in the user's words: "文件或目录不存在", "无法识别的图片",
// "图片太大，无法处理".
[[nodiscard]] QString InputProblemText(InputProblem::Kind kind);
