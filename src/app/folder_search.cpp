// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/folder_search.h"

#include "app/file_entry.h"
#include "app/folder_walk.h"

namespace app {

FolderSearch::FolderSearch(const QString &folder, const std::atomic<bool> &checkRepeats,
                           Handlers handlers)
    : m_folder(folder), m_checkRepeats(checkRepeats), m_handlers(std::move(handlers)),
      m_job(QStringLiteral("FolderSearch"), nullptr, &StopSearchRequested)
{
    connect(&m_job, &background::OwnedJob::finished, this, &FolderSearch::finished);
}

// The job abandons the walk and waits for it.
FolderSearch::~FolderSearch() = default;

bool FolderSearch::start()
{
    if (m_started)
        return false;
    m_started = true;
    return m_job.start([this] { run(); });
}

void FolderSearch::abandon()
{
    m_job.abandon();
}

QString FolderSearch::failureText() const
{
    const background::UiHandOver &handOver = m_job.handOver();
    return handOver.failed() ? handOver.failureText() : QString();
}

bool FolderSearch::handOver(const std::function<void()> &work)
{
    background::UiHandOver &handOver = m_job.handOver();
    if (handOver.call(work))
        return true;
    if (handOver.failed())
        StopSearchRequested = true;
    return false;
}

namespace {

// At most this long, or this many files, between two repaints of the list.
constexpr qint64 kBatchMs = 30;
constexpr qsizetype kBatchFiles = 64;

} // namespace

void FolderSearch::run()
{
    WalkFolderTree(
        m_folder, StopSearchRequested, [this](const QString &path) { visit(path); },
        [this](const QString &folder, int error) {
            m_unreadable.append({folder, error});
        });
    handOverCandidates();
}

void FolderSearch::visit(const QString &path)
{
    // The list's own extension test would drop the others without a trace.
    if (!HasJpegExtension(path) || m_job.handOver().isCancelled())
        return;
    if (m_candidates.isEmpty())
        m_sinceFirstCandidate.start();
    m_candidates.append(path);
    if (m_candidates.size() >= kBatchFiles || m_sinceFirstCandidate.elapsed() >= kBatchMs)
        handOverCandidates();
}

void FolderSearch::handOverCandidates()
{
    const QStringList paths = std::exchange(m_candidates, {});
    // One hand-over per batch tells which paths the list would drop as
    // repeats, so that those are not read. They still go over in their
    // place, and the list decides again as it adds them.
    QList<bool> repeats(paths.size(), false);
    if (!paths.isEmpty() && m_checkRepeats.load()) {
        const bool asked = handOver([&] {
            for (qsizetype i = 0; i < paths.size(); ++i)
                repeats[i] = m_handlers.isRepeat(paths[i]);
        });
        if (!asked)
            return;
    }
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (StopSearchRequested.load() || m_job.handOver().isCancelled())
            break;
        m_found.append(
            {paths[i], repeats[i] ? std::nullopt : std::optional(PhotoHeader::read(paths[i]))});
        // On a slow disk the list still grows a few dozen times a second.
        if (sinceHandOver.elapsed() >= kBatchMs) {
            handOverFound();
            sinceHandOver.restart();
        }
    }
    handOverFound();
}

void FolderSearch::handOverFound()
{
    // Files read but not yet handed over when a stop comes are not added.
    if (!m_found.isEmpty() && !StopSearchRequested.load()) {
        handOver([&] {
            for (const Found &found : std::as_const(m_found)) {
                // A stop pressed meanwhile (say, while a message about the
                // previous file was open) ends the search after that file.
                if (StopSearchRequested.load())
                    break;
                m_handlers.addFile(found.path, found.header);
            }
        });
    }
    m_found.clear();
}

} // namespace app
