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

void FolderSearch::run()
{
    WalkFolderTree(m_folder, m_stop, [this](const QString &path) { visit(path); });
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
    const QSize size = imaging::Image::load(path).size();
    m_handOver.call([&] { m_handlers.addFile(path, size); });
}
