// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_order.h"
#include "editor/cut_outcome.h"
#include "platform/background/owned_job.h"

#include <QObject>

#include <functional>

namespace editor {

// Runs a save or wallpaper command off the UI thread, as a job of its own:
// decoding and encoding a large photo takes a few hundred milliseconds, the
// desktop's own tools some more. One command at a time; its outcome arrives
// on the job's thread through finished(), by way of the event loop. The work
// must own all it uses (a PhotoCut, a snapshot QImage, paths, all by value)
// and touch no widget.
class CutJob : public QObject {
    Q_OBJECT
public:
    explicit CutJob(QObject *parent = nullptr);
    // Waits for a command asked for (one photo's save at most) to run; its
    // outcome is not delivered.
    ~CutJob() override;

    // Runs `order` (RunCutOrder) on a thread of its own. False, and nothing
    // runs, while a command is in progress.
    bool start(CutOrder order);
    // The same for any work that owns what it uses.
    bool start(std::function<CutOutcome()> work);
    // From start() until finished() is emitted.
    [[nodiscard]] bool isBusy() const { return m_job.isRunning(); }

signals:
    void finished(const editor::CutOutcome &outcome);

private:
    CutOutcome m_outcome; // the worker's until it ends
    background::OwnedJob m_job{QStringLiteral("CutJob")}; // last: its thread uses the above
};

} // namespace editor
