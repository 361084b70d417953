// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_interrupt.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace app {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signal{0};

#ifdef Q_OS_UNIX
int g_pipe[2] = {-1, -1};

void onSignal(int signal)
{
    // Only what a signal handler may do: lock-free stores and a write. The
    // first signal names the exit status.
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
    g_interrupted.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

// A signal ignored when the program started (nohup, a shell's background
// job) stays ignored.
bool g_ignored[3] = {};
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Once only: the next signal ends the program as usual.
    action.sa_flags = handler == SIG_DFL ? 0 : int(SA_RESETHAND);
    for (int i = 0; i < 3; ++i) {
        if (handler != SIG_DFL) {
            struct sigaction before = {};
            sigaction(kSignals[i], nullptr, &before);
            g_ignored[i] = before.sa_handler == SIG_IGN;
        }
        if (!g_ignored[i])
            sigaction(kSignals[i], &action, nullptr);
    }
}
#endif

} // namespace

TerminalInterrupt::TerminalInterrupt(QObject *parent) : QObject(parent)
{
    g_interrupted = false;
    g_signal = 0;
#ifdef Q_OS_UNIX
    if (::pipe(g_pipe) != 0)
        return;
    for (const int fd : g_pipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_pipe[0], &byte, 1);
        emit interrupted();
    });
    setHandler(onSignal);
#endif
}

TerminalInterrupt::~TerminalInterrupt()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    setHandler(SIG_DFL);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void ProtectStandardStreams()
{
#ifdef Q_OS_UNIX
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number: this one.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
#endif
}

const std::atomic<bool> &TerminalInterrupt::flag()
{
    return g_interrupted;
}

int TerminalInterrupt::signalNumber()
{
    return g_signal.load();
}

} // namespace app
