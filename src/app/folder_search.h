#pragma once

#include "app/ui_hand_over.h"

#include <QSize>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// The worker of a folder search: walks the tree below one folder and hands
// every JPEG file to the UI thread, one at a time, waiting for each. The
// header is read here so that the UI thread never touches the disk for a
// found file; a path the list would reject as a repeat is not read at all.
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
    void visit(const QString &path);

    UiHandOver m_handOver;
    const QString m_folder;
    const std::atomic<bool> &m_stop;
    const std::atomic<bool> &m_checkRepeats;
    Handlers m_handlers;
};
