// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/background/ui_hand_over.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace background {

// One long task on a thread of its own (see background.h), owned by the
// object that composes the job, created and used on the UI thread.
//
// The work talks to the window only through handOver(), which runs a piece
// of UI work on the UI thread and waits for it. It polls isStopRequested()
// (or the owner's own flag, given to the constructor) and ends soon after a
// stop. finished() follows on the UI thread once the thread has ended.
//
// abandon() is for when the window goes away, and is final: it raises the
// flag and cancels the hand-over, so a worker waiting for the UI thread
// returns at once and nothing of the window is touched again. The UI thread
// never waits for a running job except in the destructor, which abandons it
// first; so never destroy a job from inside its own hand-over.
class OwnedJob : public QObject {
    Q_OBJECT
public:
    // `stop`, when given, is the flag the work polls and outlives the job;
    // otherwise the job has its own.
    explicit OwnedJob(const QString &name, QObject *parent = nullptr,
                      std::atomic<bool> *stop = nullptr);
    // Abandons a job still running and waits for its thread; no finished().
    ~OwnedJob() override;

    // Runs `work` on a new thread; false, and nothing runs, while the job
    // still runs. Lowers the job's own flag, not one given by the owner.
    bool start(std::function<void()> work);
    // From start() until finished() is emitted.
    [[nodiscard]] bool isRunning() const { return m_thread.joinable(); }

    // The work's way to the UI thread.
    [[nodiscard]] UiHandOver &handOver() { return m_handOver; }
    [[nodiscard]] const UiHandOver &handOver() const { return m_handOver; }

    void requestStop() { m_stop->store(true); }
    [[nodiscard]] bool isStopRequested() const { return m_stop->load(); }
    // Stop, and refuse all further hand-overs.
    void abandon();

signals:
    void finished();

private:
    void onWorkEnded();

    std::atomic<bool> m_ownStop{false};
    std::atomic<bool> *m_stop;
    UiHandOver m_handOver{this};
    std::thread m_thread;
};

} // namespace background
