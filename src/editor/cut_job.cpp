#include "editor/cut_job.h"

#include "platform/latest_request_worker.h"

#include <new>

namespace editor {

CutJob::CutJob(QObject *parent) : QObject(parent), m_worker(new LatestRequestWorker(this)) {}

CutJob::~CutJob()
{
    // A command asked for runs to its end; its outcome is not delivered.
    m_worker->finishQueuedWork();
    delete m_worker;
}

bool CutJob::start(std::function<CutOutcome()> work)
{
    if (m_busy || !work)
        return false;
    m_busy = true;
    m_worker->request([this, work = std::move(work)]() -> LatestRequestWorker::Delivery {
        CutOutcome outcome;
        try {
            outcome = work();
        } catch (const std::bad_alloc &) {
            outcome.failure = CutFailure::TooLarge;
        }
        return [this, outcome] {
            m_busy = false;
            emit finished(outcome);
        };
    });
    return true;
}

} // namespace editor
