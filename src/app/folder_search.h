#pragma once

#include "platform/ui_hand_over.h"

#include <QElapsedTimer>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

// The worker of a folder search: walks the tree below one folder and hands
// every JPEG file to the UI thread, in the order found, waiting for each
// hand-over. The header is read here so that the UI thread never touches the
// disk for a found file; a path the list would reject as a repeat is not read
// at all. Files found within a short time are checked for repeats and go over
// together, so the window repaints a few dozen times a second instead of once
// per file; the UI side still adds them one by one and stops at once when a
// stop is requested.
class FolderSearch : public QThread {
    Q_OBJECT
public:
    struct Handlers {
        // True when the list would drop `path` as a repeat. Asked only while
        // `checkRepeats` reads true. Runs on the UI thread.
        std::function<bool(const QString &path)> isRepeat;
        // Adds a found file with its pixel size (0 x 0 when undecodable).
        // Runs on the UI thread; the worker waits until it returns.
        std::function<void(const QString &path, QSize size)> addFile;
    };

    // `uiContext` lives on the UI thread; `stop` and `checkRepeats` outlive
    // the worker.
    FolderSearch(QObject *uiContext, const QString &folder, const std::atomic<bool> &stop,
                 const std::atomic<bool> &checkRepeats, Handlers handlers);
    ~FolderSearch() override;

    // From the UI thread: no further hand-over runs, a waiting worker returns
    // at once. Used when the window goes away; a plain stop uses the flag.
    void abandon();

protected:
    void run() override;

private:
    struct Found {
        QString path;
        QSize size;
    };

    void visit(const QString &path);
    void handOverCandidates();
    void handOverFound();

    UiHandOver m_handOver;
    const QString m_folder;
    const std::atomic<bool> &m_stop;
    const std::atomic<bool> &m_checkRepeats;
    Handlers m_handlers;
    QStringList m_candidates; // JPEG names found, not yet checked or read
    QElapsedTimer m_sinceFirstCandidate;
    QList<Found> m_found; // read, not yet handed over
};
