// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/command_runner.h"

#include <QProcess>

namespace platform {

// Starts one external program, waits for it and gathers its output and exit code into a
// CommandResult, which keeps its defaults when the start fails.
CommandResult ProcessRunner::run(const QString &program, const QStringList &arguments)
{
    CommandResult result;
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(m_timeoutMs))
        return result;
    result.started = true;
    if (!process.waitForFinished(m_timeoutMs)) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(1000);
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // A program that crashed or was killed has no meaningful exit code, so -1 stays; its output up
    // to then is kept.
    if (process.exitStatus() == QProcess::NormalExit && !result.timedOut)
        result.exitCode = process.exitCode();
    return result;
}

} // namespace platform
