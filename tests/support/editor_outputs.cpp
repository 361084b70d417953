// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_outputs.h"

#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "test_helpers.h"

#include <QImage>
#include <QtEndian>

namespace testkit {

namespace {

// Judges written files from their bytes and stands in for the desktop. The JPEG check stops at the
// first fault and returns it as text; it compares the quantisation tables, joined here in file
// order from the DQT segments (0xDB), with those of a small grey image encoded at the wanted
// quality.
QByteArray quantisationTables(const QByteArray &jpeg)
{
    QByteArray tables;
    for (const JpegSegment &segment : headerSegments(jpeg)) {
        if (segment.marker == 0xDB)
            tables += segment.body;
    }
    return tables;
}

} // namespace

QString checkSavedJpeg(const QString &path, QSize size, int quality)
{
    const QByteArray jpeg = readAll(path);
    if (jpeg.isEmpty())
        return QStringLiteral("no file");
    const qsizetype frame = frameMarkerOffset(jpeg);
    // The marker code follows the 0xFF byte at the offset; 0xC0 is a baseline frame, while a
    // progressive one has 0xC2.
    if (frame < 0 || quint8(jpeg[frame + 1]) != 0xC0)
        return QStringLiteral("not baseline");
    const QSize written = imaging::Image::load(path).size();
    if (written != size)
        return QStringLiteral("size %1x%2").arg(written.width()).arg(written.height());
    // The tables depend on the quality alone.
    QImage any(8, 8, QImage::Format_RGB32);
    any.fill(Qt::gray);
    const QByteArray reference = imaging::encodeJpeg(imaging::Image::fromQImage(any), quality);
    if (quantisationTables(jpeg) != quantisationTables(reference))
        return QStringLiteral("not the tables of quality %1").arg(quality);
    for (const JpegSegment &segment : headerSegments(jpeg)) {
        if (segment.marker == 0xE1)
            return QStringLiteral("carries an APP1 segment");
    }
    return {};
}

int bmpBitsPerPixel(const QByteArray &bmp)
{
    // The 16-bit field at offset 28 occupies bytes 28 and 29, so 30 bytes are the least that can
    // be read.
    if (bmp.size() < 30 || !bmp.startsWith("BM"))
        return 0;
    return qFromLittleEndian<quint16>(bmp.constData() + 28);
}

platform::WallpaperResult RecordingDesktop::setBackground(const QString &file,
                                                          platform::WallpaperPlacement placement)
{
    calls.append({file, placement, readAll(file)});
    if (succeed)
        return {true, file, {}};
    return {false, {}, QStringLiteral("无法设置桌面背景：不支持当前桌面（Test）。")};
}

} // namespace testkit
