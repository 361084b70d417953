// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/cut_job.h"

#include <new>

namespace editor {

CutJob::CutJob(QObject *parent) : QObject(parent)
{
    connect(&m_job, &background::OwnedJob::finished, this, [this] { emit finished(m_outcome); });
}

// A command asked for runs to its end (the work never looks at the job's stop
// flag); the job's destructor waits for it and delivers nothing.
CutJob::~CutJob() = default;

bool CutJob::start(CutOrder order)
{
    return start([order = std::move(order)] { return RunCutOrder(order); });
}

bool CutJob::start(std::function<CutOutcome()> work)
{
    if (m_job.isRunning() || !work)
        return false;
    return m_job.start([this, work = std::move(work)] {
        CutOutcome outcome;
        try {
            outcome = work();
        } catch (const std::bad_alloc &) {
            outcome.failure = CutFailure::TooLarge;
        }
        // Read on the UI thread only once this thread has ended.
        m_outcome = outcome;
    });
}

} // namespace editor
