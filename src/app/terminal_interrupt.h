// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <atomic>
#include <memory>

class QSocketNotifier;

namespace app {

// While it lives, the first Ctrl-C (SIGINT), SIGTERM (how schedulers stop a
// job) or SIGHUP (a terminal or ssh connection gone) does not end the
// program: it raises flag() at once, and interrupted() follows through the
// event loop, so that a run can stop after the photo in hand, leave no
// half-written file behind and still write its report. A second signal of
// the same kind ends the program as usual. Unix only; elsewhere it never
// fires. One at a time.
class TerminalInterrupt : public QObject {
    Q_OBJECT
public:
    explicit TerminalInterrupt(QObject *parent = nullptr);
    ~TerminalInterrupt() override;

    // Readable from any thread, also while the event loop is not running.
    [[nodiscard]] static const std::atomic<bool> &flag();
    // The signal that raised the flag; 0 while it is down.
    [[nodiscard]] static int signalNumber();

signals:
    void interrupted();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// First thing at start-up: standard input, output and error that the caller
// closed are opened on /dev/null, so that the next file the program opens
// (the interrupt's pipe, say) cannot take fd 0, 1 or 2 and receive what is
// meant for a terminal; and SIGPIPE is ignored, so that a reader that went
// away (`jpegbatch ... 2>&1 | head -1`) does not end a conversion: writing to
// it just fails. Unix only.
void ProtectStandardStreams();

} // namespace app
