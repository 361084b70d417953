// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/convert_one_file.h"
#include "convert/size_rules.h"
#include "platform/background/worker_pool.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace convert {

// Lets a conversion run use every core while it still writes one entry at a
// time, in list order. The run says which entry it has reached and which
// paths stand at the next positions; idle workers prepare those entries
// meanwhile, in list order (PreparePhoto: read, decode, draw, encode to
// memory; nothing touches the disk). When the run takes an entry, work made
// from another path than the one standing there now is dropped, and work
// begun before the run reached the entry is used only if the file is
// unchanged since; in every other case the entry is prepared anew, as if
// nothing had run ahead.
//
// `workers` counts the run's own thread: workers - 1 pool threads prepare
// entries ahead, and the run's thread prepares whatever it would otherwise
// wait for. So no more than `workers` photos are decoded at once, and with
// one worker nothing runs ahead. Finished work waits for the run as encoded
// bytes; the look-ahead reaches 4 entries per worker beyond the run (so that
// one slow photo does not leave the other cores idle) and stops preparing
// ahead while 64 MB of such bytes wait (an eighth of the memory budget
// where that is less). Destroying it drops whatever was not
// taken and waits for the photos in hand; nothing of it outlives it.
class LookAhead {
public:
    // Rule, quality and options of the run; `workers` below 1 count as 1.
    LookAhead(const SizeRule &rule, int quality, int workers, const PhotoOptions &options = {});
    ~LookAhead();
    LookAhead(const LookAhead &) = delete;
    LookAhead &operator=(const LookAhead &) = delete;

    // How many entries beyond the one reached may be prepared: 4 per worker,
    // none with one worker.
    [[nodiscard]] int depth() const { return m_workers > 1 ? 4 * m_workers : 0; }

    // The run has reached entry n, which holds `path`; ahead[i] is the path
    // standing at n + 1 + i now (no more than depth() are used; an empty one
    // ends them). Keeps the work that still fits these, drops the rest and
    // queues what is missing.
    void reach(int n, const QString &path, const QStringList &ahead);

    // Entry n as prepared from `path`, the path given to reach(n). Helps with
    // the queued entries while it waits for another thread's work on n.
    [[nodiscard]] PreparedPhoto take(int n, const QString &path);

    // Drops all work not yet taken without waiting for the photos in hand.
    void dropAll();

    // Test seam: called on the preparing thread whenever entry n has been
    // prepared ahead (not when take() prepares it anew). Set before reach().
    void setPreparedHook(std::function<void(int n)> hook) { m_preparedHook = std::move(hook); }

private:
    struct Slot;
    // The lowest queued entry, marked running; null when none is queued or
    // the bytes waiting leave no room for more than the reached entry.
    std::shared_ptr<Slot> claimNext(std::unique_lock<std::mutex> &lock);
    void prepare(Slot &slot, std::unique_lock<std::mutex> &lock);
    void workerLoop(); // each pool thread's
    [[nodiscard]] static bool isStillValid(const Slot &slot);

    const SizeRule m_rule;
    const int m_quality;
    const PhotoOptions m_options;
    const int m_workers;
    std::function<void(int)> m_preparedHook;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int, std::shared_ptr<Slot>> m_slots; // wanted work, by position
    int m_reached = -1;
    bool m_closing = false;

    background::WorkerPool m_pool; // last: its threads use everything above
};

} // namespace convert
