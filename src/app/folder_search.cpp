#include "app/folder_search.h"

#include "app/file_entry.h"
#include "app/folder_walk.h"
#include "imaging/image.h"

FolderSearch::FolderSearch(QObject *uiContext, const QString &folder, const std::atomic<bool> &stop,
                           const std::atomic<bool> &checkRepeats, Handlers handlers)
    : m_handOver(uiContext), m_folder(folder), m_stop(stop), m_checkRepeats(checkRepeats),
      m_handlers(std::move(handlers))
{}

FolderSearch::~FolderSearch()
{
    abandon();
    wait();
}

void FolderSearch::abandon()
{
    m_handOver.cancel();
}

namespace {

// At most this long, or this many files, between two repaints of the list.
constexpr qint64 kBatchMs = 30;
constexpr qsizetype kBatchFiles = 64;

} // namespace

void FolderSearch::run()
{
    WalkFolderTree(m_folder, m_stop, [this](const QString &path) { visit(path); });
    handOverFound();
}

void FolderSearch::visit(const QString &path)
{
    // The list's own extension test would drop the others without a trace.
    if (!HasJpegExtension(path) || m_handOver.isCancelled())
        return;
    if (m_checkRepeats.load()) {
        bool repeat = false;
        if (!m_handOver.call([&] { repeat = m_handlers.isRepeat(path); }) || repeat)
            return;
    }
    if (m_found.isEmpty())
        m_sinceFirstFound.start();
    m_found.append({path, imaging::Image::load(path).size()});
    if (m_found.size() >= kBatchFiles || m_sinceFirstFound.elapsed() >= kBatchMs)
        handOverFound();
}

void FolderSearch::handOverFound()
{
    // Files read but not yet handed over when a stop comes are not added.
    if (!m_found.isEmpty() && !m_stop.load()) {
        m_handOver.call([&] {
            for (const Found &found : std::as_const(m_found)) {
                // A stop pressed meanwhile (say, while a message about the
                // previous file was open) ends the search after that file.
                if (m_stop.load())
                    break;
                m_handlers.addFile(found.path, found.size);
            }
        });
    }
    m_found.clear();
}
