// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_entry.h"
#include "app/unreadable_folders.h"
#include "platform/background/owned_job.h"

#include <QElapsedTimer>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace app {

// The worker of a folder search: walks the tree below one folder and hands
// every JPEG file to the UI thread, in the order found, waiting for each
// hand-over. The header is read here so that the UI thread never touches the
// disk for a found file; a path the list would reject as a repeat is not read
// at all. Files found within a short time are checked for repeats and go over
// together, so the window repaints a few dozen times a second instead of once
// per file; the UI side still adds them one by one, decides repeats again as
// it adds each (the list may have been cleared or the option unticked
// meanwhile), and stops at once when a stop is requested. Should a hand-over
// fail on the UI side (memory running out while adding, say), the search
// stops and failureText() says why. Folders it could not read are skipped
// and kept in unreadableFolders(), for the window to name once the search
// is over. The walk runs as a job of its own,
// finished() follows on the UI thread once it has ended.
class FolderSearch : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // True when the list would drop `path` as a repeat. Asked only while
        // `checkRepeats` reads true. Runs on the UI thread.
        std::function<bool(const QString &path)> isRepeat;
        // Adds a found file with what the worker read of its header; none
        // when it was a repeat at the last check and so not read (the list
        // decides again, and reads the file itself should it no longer be
        // one). Runs on the UI thread; the worker waits until it returns.
        std::function<void(const QString &path, const std::optional<PhotoHeader> &header)> addFile;
    };

    // Made on the UI thread and owned by one object there; `checkRepeats`
    // outlives the search.
    FolderSearch(const QString &folder, const std::atomic<bool> &checkRepeats, Handlers handlers);
    // Abandons a search still running and waits for the walk to end.
    ~FolderSearch() override;

    // Starts the walk, once.
    bool start();
    // From start() until finished() is emitted.
    [[nodiscard]] bool isRunning() const { return m_job.isRunning(); }

    // "停止搜索": the walk ends at its next test of the flag, after the file
    // in hand.
    void requestStop() { StopSearchRequested = true; }
    // A stop was asked for, or a hand-over failed (the worker stops itself).
    [[nodiscard]] bool isStopRequested() const { return StopSearchRequested.load(); }
    // From the UI thread: a stop, and no further hand-over runs; a waiting
    // worker returns at once. Used when the window goes away.
    void abandon();

    // Why the search ended early on its own; empty when it did not.
    [[nodiscard]] QString failureText() const;
    // The folders the walk could not read (the chosen one included), in the
    // order met. Complete once finished() is emitted.
    [[nodiscard]] QList<UnreadableFolder> unreadableFolders() const { return m_unreadable; }

signals:
    void finished();

private:
    struct Found {
        QString path;
        std::optional<PhotoHeader> header; // none: judged a repeat, not read
    };

    void run();
    void visit(const QString &path);
    void handOverCandidates();
    void handOverFound();
    // A hand-over to the UI thread; a failure there stops the search.
    bool handOver(const std::function<void()> &work);

    const QString m_folder;
    // False while the search may go on; read by the walk, set by either side.
    std::atomic<bool> StopSearchRequested{false};
    const std::atomic<bool> &m_checkRepeats;
    Handlers m_handlers;
    QStringList m_candidates; // JPEG names found, not yet checked or read
    QElapsedTimer m_sinceFirstCandidate;
    QList<Found> m_found;                 // read, not yet handed over
    QList<UnreadableFolder> m_unreadable; // written by the walk only
    bool m_started = false;
    background::OwnedJob m_job; // last: its thread uses everything above
};

} // namespace app
