// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// What a finished external command left behind.
struct CommandResult {
    bool started = false; // false: the program is not there or could not run
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    [[nodiscard]] bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs an external program and waits for it. The one place where the program
// starts other programs (desktop tools, D-Bus calls), so that a test can put
// a recorder in its place and answer each command itself.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual CommandResult run(const QString &program, const QStringList &arguments) = 0;
};

// The real runner: starts the program with this process's environment,
// without a shell, and waits up to `timeoutMs` for it to end; one that takes
// longer is killed. Blocks the calling thread meanwhile.
class ProcessRunner : public CommandRunner {
public:
    explicit ProcessRunner(int timeoutMs = 10000) : m_timeoutMs(timeoutMs) {}
    CommandResult run(const QString &program, const QStringList &arguments) override;

private:
    int m_timeoutMs;
};

} // namespace platform
