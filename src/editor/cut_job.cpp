#include "editor/cut_job.h"

#include <new>

namespace editor {

CutJob::CutJob(QObject *parent) : QObject(parent) {}

CutJob::~CutJob()
{
    // The outcome posted meanwhile dies with this object's pending events.
    if (m_thread.joinable())
        m_thread.join();
}

bool CutJob::start(std::function<CutOutcome()> work)
{
    if (m_busy || !work)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // ended: its outcome was delivered
    m_busy = true;
    m_thread = std::thread([this, work = std::move(work)] {
        CutOutcome outcome;
        try {
            outcome = work();
        } catch (const std::bad_alloc &) {
            outcome.failure = CutFailure::TooLarge;
        }
        QMetaObject::invokeMethod(
            this, [this, outcome] { deliver(outcome); }, Qt::QueuedConnection);
    });
    return true;
}

void CutJob::deliver(const CutOutcome &outcome)
{
    m_thread.join(); // about to end, if it has not
    m_busy = false;
    emit finished(outcome);
}

} // namespace editor
