// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/conversion_report.h"
#include "convert/output_naming.h"
#include "convert/photo_options.h"
#include "convert/size_rules.h"
#include "platform/background/owned_job.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace convert {

// Everything a run reads from the window once, when it starts.
struct ConversionSettings {
    NamingSettings naming;
    SizeRule rule;
    int quality = 75;          // the quality slider's position, 0 to 100
    PhotoOptions options = {}; // the command line's; the window keeps the defaults
    // The names of options.also[k]'s outputs: alsoNaming[k] (the run's own
    // naming with the size's suffix and fields); an output without one is
    // not written (InvalidName).
    QList<NamingSettings> alsoNaming = {};
};

// The window side of a run. The job calls these on the thread it lives on
// (the UI thread) while its worker waits (see UiHandOver), in this order:
//   beginRun, readSettings, entryCount, entryPaths,
//   { stepProgress, entryPath(n), entryPaths(n + 1, k) } for each entry
//   reached, in one hand-over (k: how far the look-ahead goes; none with
//   one worker), restoreIdle, showReport (not after a stop for closing).
// Every read of the window's settings and list and every change of its
// controls goes through here; nothing else of the window is touched by the
// worker. A window can implement this interface itself.
class ConversionHost {
public:
    virtual ~ConversionHost() = default;

    // Hide the maker's panel; progress bar from 0 to the entry count, at 0.
    virtual void beginRun() = 0;
    // Output folder, scheme, DateText of today, custom text, size rule and
    // quality (see ReadSizeRule and DateText).
    virtual ConversionSettings readSettings() = 0;
    virtual int entryCount() = 0;
    // The full paths of all entries, read once to guard the listed photos.
    virtual QStringList entryPaths() = 0;
    // Step the progress bar by one.
    virtual void stepProgress() = 0;
    // The full path of entry n as the list holds it now; empty if none.
    virtual QString entryPath(int n) = 0;
    // The full paths of up to `count` entries from `first` on, as the list
    // holds them now; fewer at the end of the list.
    virtual QStringList entryPaths(int first, int count) = 0;
    // Enable the buttons and groups again, swap the stop button for the start
    // button, hide the progress bar, show the maker's panel.
    virtual void restoreIdle() = 0;
    // The completion message ("提示", information icon, details scrollable);
    // the worker waits until it is closed.
    virtual void showReport(const QString &text, const QString &details) = 0;
};

// The batch conversion worker. Create it once on the UI thread, next to the
// host; the host must outlive it.
//
// The window puts its controls into the running state, then calls start().
// The worker converts entry after entry while ConvertThreadRunning holds
// (checked before each entry, so a stop takes effect after the file in hand),
// hands every window access to the UI thread through the host and waits for
// it, then restores the idle state, clears the flag, shows the report and
// ends. finished() follows on the UI thread.
//
// The outputs are written by the worker alone, one at a time in list order;
// meanwhile the other cores prepare the next entries in memory (LookAhead).
// What the run reads, writes and reports is the same as with one core.
//
// Closing the window during a run: call requestStopForClose(), ignore the
// close event, and close again on finished(). The UI thread never waits for
// the worker, since the worker may be waiting for the UI thread.
class ConversionJob : public QObject {
    Q_OBJECT
public:
    explicit ConversionJob(ConversionHost &host, QObject *parent = nullptr);
    // Stops a run still in progress without touching the host again: pending
    // and later hand-overs are dropped, and the worker ends after the file in
    // hand, which this waits for. Meant for program exit only. Never destroy
    // the job from inside one of the host's functions (the worker is waiting
    // for it to return).
    ~ConversionJob() override;

    // Starts a run; false (and nothing happens) while a worker still exists.
    bool start();
    // From start() until finished() is emitted.
    [[nodiscard]] bool isBusy() const { return m_job.isRunning(); }
    // The flag: true while the run may go on to its next entry.
    [[nodiscard]] bool isConvertThreadRunning() const { return ConvertThreadRunning.load(); }

    // "停止转换" answered with Yes: no entry is begun after the one in hand.
    void requestStop();
    // As requestStop, and the completion message is not shown.
    void requestStopForClose();

    // Test seams, for the next start(): how many threads convert (0, the
    // default, means one per core), and a hook called on a worker thread
    // each time an entry has been prepared ahead of the run (see LookAhead).
    void setWorkerCount(int count) { m_workerCount = count; }
    void setPreparedHook(std::function<void(int n)> hook) { m_preparedHook = std::move(hook); }

signals:
    // The worker has ended; the report of its run.
    void finished(const convert::ConversionReport &report);

private:
    void ConvertThreadProc();
    // The entries of a run; false when a hand-over did not happen.
    bool ConvertEntries(ConversionReport &report);

    ConversionHost &m_host;
    std::atomic<bool> ConvertThreadRunning{false};
    std::atomic<bool> m_quiet{false};
    int m_workerCount = 0;
    std::function<void(int)> m_preparedHook;
    ConversionReport m_report; // the worker's until it ends
    // The worker; every host call goes through its hand-over, which is
    // cancelled when the job goes away. Last: its thread uses the above.
    background::OwnedJob m_job{QStringLiteral("ConvertThread")};
};

} // namespace convert
