// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/scaled_draw.h"
#include "test_helpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace converttest {

using testkit::entriesOf;
using testkit::readAll;

inline QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// What a correct conversion writes: the whole photo drawn into a new bitmap
// of `size` with `mode`, encoded at `quality`.
inline QByteArray expectedJpeg(const QString &source, QSize size, imaging::InterpolationMode mode,
                               int quality)
{
    const imaging::Image photo = imaging::Image::load(source);
    imaging::Image bitmap =
        imaging::Image::newBitmap(size.width(), size.height(), imaging::PixelFormat32bppRGB);
    imaging::Graphics graphics(bitmap);
    graphics.setInterpolationMode(mode);
    graphics.drawImage(photo, QRect(QPoint(0, 0), size), QRect(QPoint(0, 0), photo.size()));
    return imaging::encodeJpeg(bitmap, quality);
}

// Sets a file's modification time. Whole milliseconds: setting the same time
// again after a change restores the file's stamp exactly.
inline bool setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Makes the files an hour old, as photos usually are: work prepared from
// them ahead of a run is then trusted while they stay unchanged (a file
// changed moments before is prepared again when the run reaches it).
inline bool ageFiles(const QStringList &paths)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &path : paths) {
        if (!setModified(path, hourAgo))
            return false;
    }
    return true;
}

// The entries a look-ahead reports as prepared (its hook), from any thread.
class PreparedLog {
public:
    std::function<void(int)> hook()
    {
        return [this](int n) {
            std::lock_guard lock(m_mutex);
            m_entries.insert(n);
        };
    }
    [[nodiscard]] std::set<int> entries()
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    // Waits until all of `wanted` have been prepared.
    [[nodiscard]] bool waitFor(const std::set<int> &wanted)
    {
        return QTest::qWaitFor(
            [&] {
                const std::set<int> seen = entries();
                return std::includes(seen.begin(), seen.end(), wanted.begin(), wanted.end());
            },
            60000);
    }

private:
    std::mutex m_mutex;
    std::set<int> m_entries;
};

#ifdef Q_OS_UNIX
// While it lives, no file of this process can grow beyond `bytes`: writes past
// that fail as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    [[nodiscard]] bool isActive() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_active = false;
};
#endif

} // namespace converttest
