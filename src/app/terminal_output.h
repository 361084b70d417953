// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/terminal_inputs.h"
#include "convert/conversion_report.h"

#include <QString>

#include <cstdio>

namespace app {

// What a command-line conversion prints. The texts are the program's own,
// in Chinese; each failure line ends in an English tag in brackets
// ("[unreadable]") for terminal users and for scripts that look for one.

// Exit statuses of the command line.
enum ExitStatus {
    ExitAllWritten = 0,
    ExitSomeFailed = 1,
    ExitUsageError = 2,
    ExitNothingToConvert = 3, // no photo found, nothing failed
    ExitInterrupted = 130, // as a shell reports a Ctrl-C
};

// The tag of a reason: "unreadable", "cannot-write", "would-replace-source"...
[[nodiscard]] QString FailureTag(convert::ConvertFailure reason);
[[nodiscard]] QString FailureTag(InputProblem::Kind kind);

// A path as every terminal line shows it: native separators, and nothing
// that a terminal would act on or that could fake a line of the report. A
// line break shows as backslash-n (so CR, tab and the backslash itself), any
// other control (ESC included) and the marks that reverse the direction of
// text as backslash-u and four hex digits, a byte of a name that is no valid
// UTF-8 as backslash-x and two (caf\xE9.jpg).
[[nodiscard]] QString TerminalName(const QString &path);

// Text as the terminal's locale encodes it (GB18030 under zh_CN.GB18030),
// UTF-8 where that is the locale's or it names none. The locale is the one
// RememberTerminalEncoding found; call that first thing, before the
// application object exists (Qt then takes UTF-8 for its own).
[[nodiscard]] QByteArray TerminalBytes(const QString &text);
void RememberTerminalEncoding();

// "[3/120] photos/IMG_0003.JPG": entry `done` of `count` has begun.
[[nodiscard]] QString ProgressLine(int done, int count, const QString &path);
// "[#########...............]  45/120" with a bar of `width` signs.
[[nodiscard]] QString ProgressBarText(int done, int count, int width);

// The summary after a run: the counts ("图片转换完成!", or "转换已中断!" after an
// interrupt, or "没有可转换的图片" when nothing was found), how many outputs
// replaced a file of the same name, then one line per entry that was not
// written (and per file or folder that added nothing), one per entry written
// from damaged data, and why the run ended early. A line about a failure ends
// in its tag, and in the system's reason ("[ENOSPC]") where there is one. Each
// line ends in "\n".
[[nodiscard]] QString SummaryText(const convert::ConversionReport &report,
                                  const QList<InputProblem> &problems, bool interrupted = false);

// 0 when every photo was written and every input listed; 1 otherwise;
// ExitNothingToConvert when nothing was found and nothing failed;
// ExitInterrupted after an interrupt.
[[nodiscard]] int ExitStatusOf(const convert::ConversionReport &report,
                               const QList<InputProblem> &problems, bool interrupted);

// Progress on a stream: a line per photo, or on a terminal one bar redrawn
// in place, ended before anything else is written.
class TerminalProgress {
public:
    TerminalProgress(FILE *stream, bool asBar) : m_stream(stream), m_asBar(asBar) {}

    void begin(int count);
    // The next entry has begun.
    void step(const QString &path);
    // Ends the bar's line; nothing for lines.
    void end();
    // A whole line of text (the bar first ended).
    void print(const QString &text);

private:
    void write(const QString &text);

    FILE *m_stream;
    bool m_asBar;
    int m_count = 0;
    int m_done = 0;
    bool m_barShown = false;
};

} // namespace app
