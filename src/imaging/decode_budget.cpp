// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/decode_budget.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace imaging {

namespace {

// Keeps the memory of concurrent decodes within one process-wide budget, and judges from a JPEG's
// header and markers whether decoding is worth its cost. The estimates turn a header into peak
// bytes; a reservation object takes such a number, waits in its constructor until there is room,
// and gives it back when destroyed. The counts and the waiting queue sit in one record behind a
// mutex. A thread-local pointer tells a decode that its thread already holds a conversion's share,
// so it must not wait again.
constexpr qint64 kMaxBudget = qint64(1) << 30;

// 0 means no override. Atomic, because it is read by whichever threads are reserving.
std::atomic<qint64> budgetOverride{0};

// Returns 0 when the system does not tell, which defaultBudget() answers with the full cap.
qint64 physicalMemory()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status))
        return qint64(status.ullTotalPhys);
#elif defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf reports failure as -1. Both factors are widened first so that the product does not
    // overflow a 32-bit long.
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * qint64(pageSize);
#endif
    return 0;
}

// For a >= 0 and b > 0: ceilDiv(10, 8) is 17 / 8 = 2, and roundUp(10, 8) is 16.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

qint64 roundUp(qint64 a, qint64 b)
{
    return ceilDiv(a, b) * b;
}

// Looks at the first `count` factors, so entries beyond the component count have no influence.
int maxOf(const int (&factors)[4], int count)
{
    return *std::max_element(factors, factors + count);
}

// A missing file, text that is no number and a value of 0 or less all give 0, read by the callers
// as no limit.
qint64 readLimitFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok); // "max" gives 0
    return ok && value > 0 ? value : 0;
}

// The smallest limit named `file` from the group at `group` up to the root
// of `mount`.
qint64 lowestLimitUpwards(const QString &mount, QString group, const QString &file)
{
    qint64 lowest = 0;
    while (true) {
        // For group "/a/b" this reads the file in /a/b, then /a, then the mount itself. A parent's
        // tighter limit wins, since it binds its children too.
        const qint64 limit = readLimitFile(QDir::cleanPath(mount + u'/' + group) + u'/' + file);
        if (limit > 0 && (lowest == 0 || limit < lowest))
            lowest = limit;
        if (group.isEmpty() || group == u"/")
            break;
        group = QDir::cleanPath(group + QStringLiteral("/.."));
        // A relative group "a" cleans to "." one level up; turning that into "/" lets the loop end
        // after the root.
        if (group == u".")
            group = QStringLiteral("/");
    }
    return lowest;
}

qint64 defaultBudget()
{
    bool ok = false;
    const qint64 megabytes = qEnvironmentVariableIntValue("JPEGBATCH_DECODE_BUDGET_MB", &ok);
    // An explicit setting is taken as it is, beyond the 1 GiB cap too.
    if (ok && megabytes > 0)
        return megabytes * 1024 * 1024;
    qint64 memory = physicalMemory();
#ifdef Q_OS_LINUX
    QFile self(QStringLiteral("/proc/self/cgroup"));
    if (self.open(QIODevice::ReadOnly)) {
        const qint64 limit = cgroupMemoryLimit(QStringLiteral("/sys/fs/cgroup"), self.readAll());
        // The group's limit counts when it is below the machine's memory, or when that is unknown.
        if (limit > 0 && (memory <= 0 || limit < memory))
            memory = limit;
    }
#endif
    // 2 GiB of memory gives 512 MiB; from 4 GiB upwards the cap holds.
    return memory > 0 ? std::min(kMaxBudget, memory / 4) : kMaxBudget;
}

// The reservations: bytes held, and who waits in which order.
struct Reservations {
    // Guards all the fields below; `changed` is notified after bytes are given back, finished or
    // taken.
    std::mutex mutex;
    std::condition_variable changed;
    qint64 inUse = 0;
    qint64 finished = 0; // of inUse, outputs waiting to be written
    qint64 peak = 0;
    std::deque<quint64> queue; // tickets of the waiting large requests
    quint64 nextTicket = 0;
};

Reservations &reservations()
{
    static Reservations instance;
    return instance;
}

// The conversion whose room this thread's decodes take.
thread_local const ConversionReservation *covering = nullptr;

// Waits for room for `bytes` (at most the budget) and takes it.
void reserve(qint64 bytes, bool grantWhenOnlyFinishedHeld)
{
    Reservations &r = reservations();
    std::unique_lock lock(r.mutex);
    // Small requests skip the queue but are still counted, so inUse can rise above the budget for
    // a while.
    if (bytes > kSmallDecodeBytes) {
        const quint64 ticket = r.nextTicket++;
        r.queue.push_back(ticket);
        r.changed.wait(lock, [&] {
            // Just the front ticket may go, even if a later one would fit. With a budget of 1000,
            // 700 held and 400 at the front, a later 200 waits too; otherwise a stream of smaller
            // requests could starve the large one.
            if (r.queue.front() != ticket)
                return false;
            // The second condition lets a conversion in when what is held is all finished output,
            // even if the sum exceeds the budget.
            return r.inUse + bytes <= decodeMemoryBudget() ||
                   (grantWhenOnlyFinishedHeld && r.inUse == r.finished);
        });
        r.queue.pop_front();
    }
    r.inUse += bytes;
    r.peak = std::max(r.peak, r.inUse);
    lock.unlock();
    // The next in the queue may fit as well.
    r.changed.notify_all();
}

void release(qint64 bytes, qint64 finished)
{
    Reservations &r = reservations();
    {
        std::lock_guard lock(r.mutex);
        r.inUse -= bytes;
        r.finished -= finished;
    }
    // All waiters are woken because they share one condition and only the front one can proceed;
    // notify_one could wake another and leave it asleep.
    r.changed.notify_all();
}

} // namespace

qint64 cgroupMemoryLimit(const QString &root, const QByteArray &selfCgroup)
{
    qint64 lowest = 0;
    // Keeps the lowest positive limit; 0 stands for none and must not win.
    const auto take = [&](qint64 limit) {
        if (limit > 0 && (lowest == 0 || limit < lowest))
            lowest = limit;
    };
    for (const QByteArray &line : selfCgroup.split('\n')) {
        // "0::/path" for cgroup v2; "7:memory:/path" (controllers may be
        // listed together) for v1.
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        // Cut from the line rather than taken from fields[2], since a path may contain colons:
        // "7:memory:/a:b" skips 1 + 6 + 2 characters and leaves "/a:b".
        const QString group = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].isEmpty()) {
            take(lowestLimitUpwards(root, group, QStringLiteral("memory.max")));
            // In a container the group's own folder is the mount's root.
            take(readLimitFile(root + QStringLiteral("/memory.max")));
        } else if (fields[1].split(',').contains("memory")) {
            const QString mount = root + QStringLiteral("/memory");
            take(lowestLimitUpwards(mount, group, QStringLiteral("memory.limit_in_bytes")));
            take(readLimitFile(mount + QStringLiteral("/memory.limit_in_bytes")));
        }
    }
    // cgroup v1 says "no limit" with a number near 2^63.
    return lowest >= (qint64(1) << 60) ? 0 : lowest;
}

qint64 decodeMemoryBudget()
{
    // Loaded once, so the value tested is the value returned.
    if (const qint64 set = budgetOverride.load(); set > 0)
        return set;
    // Worked out on first use and then fixed, so later changes to the environment or the group's
    // limit are not seen.
    static const qint64 budget = defaultBudget();
    return budget;
}

DecodeReservation::DecodeReservation(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    // Refused instead of queued: such a request would not fit even with nothing else held.
    // granted() stays false and nothing is counted.
    if (bytes > decodeMemoryBudget())
        return;
    m_granted = true;
    // Under a conversion of 300 a decode of 350 adds 50, and one of 200 adds nothing.
    if (covering) {
        // Beyond the conversion's own estimate: counted, not waited for.
        m_bytes = std::max<qint64>(0, bytes - covering->bytes());
        if (m_bytes > 0) {
            Reservations &r = reservations();
            std::lock_guard lock(r.mutex);
            r.inUse += m_bytes;
            r.peak = std::max(r.peak, r.inUse);
        }
        return;
    }
    m_bytes = bytes;
    reserve(m_bytes, false);
}

// m_bytes is what the constructor added to inUse, not what was asked for, so the books balance.
DecodeReservation::~DecodeReservation()
{
    if (m_granted && m_bytes > 0)
        release(m_bytes, 0);
}

ConversionReservation::ConversionReservation(qint64 bytes) : m_bytes(std::max<qint64>(0, bytes))
{
    // A second conversion on the same thread is refused, because waiting while holding the first
    // one's share could block forever.
    if (m_bytes > decodeMemoryBudget() || covering)
        return;
    reserve(m_bytes, true);
    m_granted = true;
    // Set after the wait has succeeded, so decodes are not measured against room that is not held
    // yet.
    covering = this;
}

ConversionReservation::~ConversionReservation()
{
    // The comparison matters: a refused inner reservation must not switch off the outer one's
    // cover.
    if (covering == this)
        covering = nullptr;
    // After keepOnly() the bytes left are counted in both totals and must leave both.
    if (m_granted)
        release(m_bytes, m_finished ? m_bytes : 0);
}

void ConversionReservation::keepOnly(qint64 bytes)
{
    if (covering == this)
        covering = nullptr;
    // A second call changes nothing, and a refused reservation has nothing to give back.
    if (!m_granted || m_finished)
        return;
    // The share can shrink but not grow, as growing would take memory without waiting.
    bytes = std::clamp<qint64>(bytes, 0, m_bytes);
    {
        Reservations &r = reservations();
        std::lock_guard lock(r.mutex);
        // Holding 300 and keeping 20 lowers inUse by 280 and raises finished by 20.
        r.inUse -= m_bytes - bytes;
        r.finished += bytes;
    }
    m_bytes = bytes;
    m_finished = true;
    // Either wait condition may hold now: more room, or nothing left but finished outputs.
    reservations().changed.notify_all();
}

qint64 decodeMemoryInUse()
{
    Reservations &r = reservations();
    std::lock_guard lock(r.mutex);
    return r.inUse;
}

qint64 peakDecodeMemoryInUse()
{
    Reservations &r = reservations();
    std::lock_guard lock(r.mutex);
    return r.peak;
}

int reservationsWaiting()
{
    Reservations &r = reservations();
    std::lock_guard lock(r.mutex);
    return int(r.queue.size());
}

void resetPeakDecodeMemory()
{
    Reservations &r = reservations();
    std::lock_guard lock(r.mutex);
    // Starts from what is held now, since the peak cannot be lower than that.
    r.peak = r.inUse;
}

void setDecodeMemoryBudget(qint64 bytes)
{
    budgetOverride = std::max<qint64>(0, bytes);
}

qint64 jpegDecodeMemory(const JpegHeader &header, qint64 streamBytes, int denominator,
                        DecodeOutput output)
{
    if (!header.isValid() || denominator < 1)
        return 0;
    // The factor arrays have four entries, so a larger component count must not index past them.
    const int n = std::clamp(header.components, 1, 4);
    const int maxH = maxOf(header.samplingH, n), maxV = maxOf(header.samplingV, n);
    if (maxH < 1 || maxV < 1)
        return 0;
    // Scaled sizes round up, as libjpeg's do: 1001 pixels at 1/8 make 126.
    const qint64 outWidth = ceilDiv(header.width, denominator);
    const qint64 outHeight = ceilDiv(header.height, denominator);

    qint64 coefficients = 0, planes = 0;
    for (int i = 0; i < n; ++i) {
        // At least 1, because roundUp() divides by the factor.
        const int h = std::max(1, header.samplingH[i]), v = std::max(1, header.samplingV[i]);
        // libjpeg's component size in blocks, padded to whole MCUs; a block
        // is 64 16-bit coefficients.
        const qint64 blocksWide = roundUp(ceilDiv(qint64(header.width) * h, 8 * maxH), h);
        // For 4:2:0 and 100 pixels, luma needs ceil(200 / 16) = 13 blocks, padded to 14, and
        // chroma 7: seven whole MCUs either way.
        const qint64 blocksHigh = roundUp(ceilDiv(qint64(header.height) * v, 8 * maxV), v);
        coefficients += blocksWide * blocksHigh * 128;
        // At full scale 100 x 100 in 4:2:0 adds 10000 for luma and 2500 for each chroma plane.
        planes += ceilDiv(outWidth * h, maxH) * ceilDiv(outHeight * v, maxV);
    }
    const qint64 pixels = output == DecodeOutput::Rgb32 ? outWidth * outHeight * 4 : planes;
    // Context rows of every component, upsampling and colour conversion:
    // a few MCU rows across the output width.
    const qint64 workingRows = roundUp(outWidth, 8 * maxH) * 16 * maxV * n * 2;
    return 2 * std::max<qint64>(0, streamBytes) + (header.multiScan() ? coefficients : 0) + pixels +
           workingRows;
}

qint64 conversionMemory(const JpegHeader &header, qint64 streamBytes, int denominator,
                        QSize output, bool turned, bool subsampledOutput)
{
    if (!header.isValid() || denominator < 1 || output.isEmpty())
        return 0;
    const qint64 decode = jpegDecodeMemory(header, streamBytes, denominator, DecodeOutput::Rgb32);
    const qint64 picture = ceilDiv(header.width, denominator) * ceilDiv(header.height, denominator) * 4;
    const qint64 pixels = qint64(output.width()) * output.height();
    const qint64 bitmap = pixels * 4;
    // Y, Cb and Cr at the new size, as drawn from the photo's planes.
    const qint64 planes = subsampledOutput ? pixels * 3 / 2 : pixels * 3;
    // The encoder's output buffer (as large as the planes), the finished
    // file taken from it and a copy of that with the metadata.
    const qint64 encoding = 3 * planes;
    // The stages follow one another, so the largest counts, not their sum. A 4000 x 3000 picture
    // drawn to 1000 x 750 in 4:2:0 has 48 MB of picture, 3 MB of bitmap, 1.125 MB of planes and
    // 3.375 MB of encoding; apart from the decode, the worst stage is picture, planes and encoding
    // at 52.5 MB.
    return std::max({decode,
                     picture * (turned ? 2 : 1) + bitmap,
                     // The planes drawn made into pixels for a colour profile.
                     picture + planes + bitmap,
                     picture + planes + encoding,
                     bitmap + encoding});
}

int reductionWithinBudget(const JpegHeader &header, qint64 streamBytes, int preferred,
                          QSize output, bool turned, bool subsampledOutput, qint64 budget)
{
    for (const int denominator : {1, 2, 4, 8}) {
        if (denominator < preferred)
            continue;
        const QSize picture(int(ceilDiv(header.width, denominator)),
                            int(ceilDiv(header.height, denominator)));
        // The preferred reduction is not held to this test. Coarser pictures only get smaller, so
        // the search ends: for 4000 x 3000 and an output of 1500 x 1000, 1/2 still covers it and
        // 1/4 does not.
        if (denominator > preferred &&
            (picture.width() < output.width() || picture.height() < output.height()))
            break;
        if (conversionMemory(header, streamBytes, denominator, output, turned,
                             subsampledOutput) <= budget)
            return denominator;
    }
    return 0;
}

namespace {

// Blocks of all components together, without the padding to whole MCUs.
qint64 frameBlocks(const JpegHeader &header)
{
    const int n = std::clamp(header.components, 1, 4);
    const int maxH = maxOf(header.samplingH, n), maxV = maxOf(header.samplingV, n);
    if (maxH < 1 || maxV < 1)
        return 0;
    qint64 blocks = 0;
    for (int i = 0; i < n; ++i) {
        // Size in samples first, then in blocks, both rounded up. 100 x 100 in 4:2:0 gives 13 x 13
        // + 2 x 7 x 7 = 267 blocks.
        const qint64 width = ceilDiv(qint64(header.width) * header.samplingH[i], maxH);
        const qint64 height = ceilDiv(qint64(header.height) * header.samplingV[i], maxV);
        blocks += ceilDiv(width, 8) * ceilDiv(height, 8);
    }
    return blocks;
}

} // namespace

bool codedDataCanHoldFrame(const JpegHeader &header, qint64 codedBytes)
{
    if (!header.isValid())
        return false;
    // One bit a block: 267 blocks need 34 bytes, as 33 hold just 264 bits.
    return header.arithmetic || codedBytes * 8 >= frameBlocks(header);
}

bool dataTooShortForFrame(const JpegHeader &header, qint64 codedBytes)
{
    // At the threshold of 1048576 blocks the data must have at least 131072 bytes. An invalid
    // header gives false here.
    return header.isValid() && frameBlocks(header) >= kCheckedFrameBlocks &&
           !codedDataCanHoldFrame(header, codedBytes);
}

qint64 scanWork(const QByteArray &data, const JpegHeader &header)
{
    if (!header.isValid())
        return 0;
    const int n = std::clamp(header.components, 1, 4);
    const int maxH = maxOf(header.samplingH, n), maxV = maxOf(header.samplingV, n);
    if (maxH < 1 || maxV < 1)
        return 0;
    qint64 blocks[4] = {};
    for (int i = 0; i < n; ++i) {
        const qint64 width = ceilDiv(qint64(header.width) * header.samplingH[i], maxH);
        const qint64 height = ceilDiv(qint64(header.height) * header.samplingV[i], maxV);
        blocks[i] = ceilDiv(width, 8) * ceilDiv(height, 8);
    }
    qint64 work = 0;
    for (const qsizetype at : markersFromFirstScan(data, header.firstScan)) {
        // 0xDA starts a scan. The component count sits at offset 4, after the marker and a
        // two-byte length.
        if (quint8(data[at + 1]) != 0xDA || at + 5 > data.size())
            continue;
        const int count = quint8(data[at + 4]);
        // Each component takes two bytes, its id first. The second bound stops at the end of a
        // truncated file.
        for (int j = 0; j < count && at + 5 + 2 * j < data.size(); ++j) {
            const int id = quint8(data[at + 5 + 2 * j]);
            for (int i = 0; i < n; ++i) {
                if (header.componentIds[i] == id) {
                    // An id the frame does not declare adds nothing. In the 267-block frame a scan
                    // of all three components adds 267, one of luma alone 169.
                    work += blocks[i];
                    break;
                }
            }
        }
    }
    return work;
}

bool tooMuchScanWork(const QByteArray &data, const JpegHeader &header)
{
    if (!header.progressive && header.firstScanComponents >= header.components)
        return false; // one scan, one pass
    const qint64 work = scanWork(data, header);
    // Both limits must be passed. For 267 blocks, 32 passes are just 8544, so the free 16777216
    // decides; from 524288 blocks upwards the passes do.
    return work > kFreeScanWork && work > kMaxPassesOverFrame * frameBlocks(header);
}

} // namespace imaging
