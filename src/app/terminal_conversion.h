// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/command_line.h"
#include "convert/conversion_job.h"
#include "convert/shard.h"

#include <QDate>
#include <QStringList>

namespace app {

class TerminalProgress;

// The conversion job's host for the command line: the settings come from
// the options instead of the window's controls, the list is fixed for the
// run, and the progress goes to the terminal. The run's entries are `slice`
// of the list (all of it by default); the listed-photo guard sees the whole.
class TerminalHost : public convert::ConversionHost {
public:
    TerminalHost(const convert::ConversionSettings &settings, const QStringList &photos,
                 TerminalProgress &progress, convert::EntrySlice slice = {0, -1});

    void beginRun() override;
    convert::ConversionSettings readSettings() override;
    int entryCount() override;
    QStringList entryPaths() override;
    void stepProgress() override;
    QString entryPath(int n) override;
    QStringList entryPaths(int first, int count) override;
    void restoreIdle() override;
    // The summary is printed from the job's report instead.
    void showReport(const QString &, const QString &) override {}

private:
    convert::ConversionSettings m_settings;
    QStringList m_photos; // the whole list
    TerminalProgress &m_progress;
    int m_first = 0;
    int m_count = 0;
    int m_stepped = 0;
};

// The date in names under --naming date: "2026-12-15" (year-month-day
// without leading zeros) whatever the locale.
[[nodiscard]] QString CommandLineDateText(const QDate &date);

// What the command line asks for, carried out without a window: help and
// version on standard output, a usage error or a conversion's progress and
// summary on standard error. Returns the exit status. Needs a
// QCoreApplication on this thread (a QApplication is not needed).
[[nodiscard]] int RunInTerminal(const CommandLine &commandLine);

} // namespace app
