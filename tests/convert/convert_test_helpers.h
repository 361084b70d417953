#pragma once

#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/scaled_draw.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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
