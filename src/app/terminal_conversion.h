#pragma once

#include "app/command_line.h"
#include "convert/conversion_job.h"

#include <QStringList>

class TerminalProgress;

// The conversion job's host for the command line: the settings come from
// the options instead of the window's controls, the list is fixed for the
// run, and the progress goes to the terminal.
class TerminalHost : public convert::ConversionHost {
public:
    TerminalHost(const convert::ConversionSettings &settings, const QStringList &photos,
                 TerminalProgress &progress);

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
    QStringList m_photos;
    TerminalProgress &m_progress;
    int m_stepped = 0;
};

// What the command line asks for, carried out without a window: help and
// version on standard output, a usage error or a conversion's progress and
// summary on standard error. Returns the exit status. Needs a
// QCoreApplication on this thread (a QApplication is not needed).
[[nodiscard]] int RunInTerminal(const CommandLine &commandLine);
