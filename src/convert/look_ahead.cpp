// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/look_ahead.h"

#include "imaging/decode_budget.h"
#include "imaging/photo_metadata.h"
#include "platform/file_identity.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

namespace convert {

namespace {

// A file changed this shortly before its stamp was taken may be changed again
// within the same tick of the file system's clock, and then its stamp does
// not show it (FAT keeps times to two seconds). Work made from such a file is
// not trusted.
constexpr qint64 kSettleNs = 2'000'000'000;

// Prepared bytes that may wait for the run before the workers stop going
// ahead: a few seconds of outputs at any size, and a small part of the
// memory budget (they count in it, and a conversion that finds nothing else
// holding the budget goes ahead of them).
qint64 waitingBytesBudget()
{
    return std::min<qint64>(64 * 1024 * 1024, imaging::decodeMemoryBudget() / 8);
}

qint64 nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

struct LookAhead::Slot {
    enum class State { Queued, Running, Done };

    int entry = 0;
    QString path;
    State state = State::Queued;
    bool beforeReached = false;     // begun before the run reached the entry
    std::optional<platform::FileStamp> stamp; // the file as it stood when reading began
    qint64 stampedAtNs = 0;
    std::optional<PreparedPhoto> photo; // once done; none when preparing threw
};

LookAhead::LookAhead(const SizeRule &rule, int quality, int workers, const PhotoOptions &options)
    : m_rule(rule), m_quality(quality), m_options(options), m_workers(std::max(1, workers)),
      m_pool(QStringLiteral("LookAhead"), m_workers - 1)
{
    // Before any worker starts: exiv2's XMP toolkit cannot be started by two
    // threads at once.
    if (m_options.keepMetadata)
        imaging::prepareMetadataLibrary();
    for (int i = 1; i < m_workers; ++i)
        m_pool.start([this] { workerLoop(); });
}

LookAhead::~LookAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_slots.clear();
        m_closing = true;
    }
    m_changed.notify_all();
    m_pool.waitForDone();
}

void LookAhead::reach(int n, const QString &path, const QStringList &ahead)
{
    {
        std::lock_guard lock(m_mutex);
        m_reached = n;
        std::map<int, std::shared_ptr<Slot>> wanted;
        const auto want = [&](int entry, const QString &entryPath) {
            const auto it = m_slots.find(entry);
            if (it != m_slots.end() && it->second->path == entryPath) {
                wanted.emplace(entry, it->second);
                return;
            }
            auto slot = std::make_shared<Slot>();
            slot->entry = entry;
            slot->path = entryPath;
            wanted.emplace(entry, std::move(slot));
        };
        want(n, path);
        const int count = std::min(depth(), int(ahead.size()));
        for (int i = 0; i < count && !ahead[i].isEmpty(); ++i)
            want(n + 1 + i, ahead[i]);
        // Work no longer wanted goes; a photo in hand is finished and thrown away.
        m_slots.swap(wanted);
    }
    m_changed.notify_all();
}

PreparedPhoto LookAhead::take(int n, const QString &path)
{
    std::shared_ptr<Slot> slot;
    {
        std::unique_lock lock(m_mutex);
        if (const auto it = m_slots.find(n); it != m_slots.end() && it->second->path == path)
            slot = it->second;
        while (slot && slot->state != Slot::State::Done) {
            if (slot->state == Slot::State::Queued) {
                slot->state = Slot::State::Running;
                prepare(*slot, lock);
            } else if (const std::shared_ptr<Slot> other = claimNext(lock)) {
                // Another thread has entry n: keep this core busy meanwhile.
                prepare(*other, lock);
            } else {
                m_changed.wait(lock);
            }
        }
        if (slot)
            m_slots.erase(n);
    }
    // Its bytes no longer wait: the workers may go further ahead.
    m_changed.notify_all();
    if (slot && slot->photo && isStillValid(*slot))
        return std::move(*slot->photo);
    return PreparePhoto(path, m_rule, m_quality, m_options);
}

void LookAhead::dropAll()
{
    std::lock_guard lock(m_mutex);
    m_slots.clear();
}

std::shared_ptr<LookAhead::Slot> LookAhead::claimNext(std::unique_lock<std::mutex> &)
{
    const qint64 waitingBytesLimit = waitingBytesBudget();
    qint64 waitingBytes = 0;
    for (const auto &[entry, slot] : m_slots) {
        if (slot->photo) {
            waitingBytes += slot->photo->jpeg.size();
            for (const PreparedOutput &further : slot->photo->also)
                waitingBytes += further.jpeg.size();
        }
    }
    for (const auto &[entry, slot] : m_slots) {
        if (slot->state == Slot::State::Queued) {
            if (entry > m_reached && waitingBytes >= waitingBytesLimit)
                return nullptr;
            slot->state = Slot::State::Running;
            slot->beforeReached = entry > m_reached;
            return slot;
        }
    }
    return nullptr;
}

void LookAhead::prepare(Slot &slot, std::unique_lock<std::mutex> &lock)
{
    // Entry and path never change once the slot is made.
    lock.unlock();
    // Stamped before reading, so that any change during the reading shows.
    const std::optional<platform::FileStamp> stamp = platform::fileStampOf(slot.path);
    const qint64 stampedAtNs = nowNs();
    std::optional<PreparedPhoto> photo;
    try {
        photo = PreparePhoto(slot.path, m_rule, m_quality, m_options);
    } catch (const std::exception &) {
        // Out of memory with other photos in hand: take() tries again alone.
    }
    lock.lock();
    slot.stamp = stamp;
    slot.stampedAtNs = stampedAtNs;
    slot.photo = std::move(photo);
    slot.state = Slot::State::Done;
    m_changed.notify_all();
    if (m_preparedHook) {
        lock.unlock();
        m_preparedHook(slot.entry);
        lock.lock();
    }
}

void LookAhead::workerLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
        if (const std::shared_ptr<Slot> slot = claimNext(lock))
            prepare(*slot, lock);
        else
            m_changed.wait(lock);
    }
}

bool LookAhead::isStillValid(const Slot &slot)
{
    // Work begun once the run had reached the entry is what the run itself
    // would have done.
    if (!slot.beforeReached)
        return true;
    if (platform::fileStampOf(slot.path) != slot.stamp)
        return false;
    return !slot.stamp || slot.stamp->modifiedNs <= slot.stampedAtNs - kSettleNs;
}

} // namespace convert
