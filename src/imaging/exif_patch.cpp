// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/exif_patch.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace imaging {

namespace {

constexpr qsizetype kTiffStart = 6; // after "Exif\0\0"
constexpr quint16 kShort = 3;
constexpr quint16 kLong = 4;

constexpr quint16 kImageWidth = 0x0100;
constexpr quint16 kImageLength = 0x0101;
constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kExifIfd = 0x8769;
constexpr quint16 kGpsIfd = 0x8825;
constexpr quint16 kPixelXDimension = 0xA002;
constexpr quint16 kPixelYDimension = 0xA003;

// The TIFF structure in place: offsets count from its start.
class Tiff {
public:
    explicit Tiff(QByteArray &body) : m_body(body) {}

    bool open()
    {
        if (m_body.size() < kTiffStart + 8 || !m_body.startsWith(QByteArray("Exif\0\0", 6)))
            return false;
        const QByteArray order = m_body.mid(kTiffStart, 2);
        if (order != "II" && order != "MM")
            return false;
        m_bigEndian = order == "MM";
        return u16(2) == 42;
    }

    [[nodiscard]] bool within(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && kTiffStart + offset + length <= m_body.size();
    }

    [[nodiscard]] quint32 u16(qint64 offset) const
    {
        const auto b = [&](qint64 i) { return quint32(quint8(m_body[kTiffStart + offset + i])); };
        return m_bigEndian ? (b(0) << 8) | b(1) : (b(1) << 8) | b(0);
    }
    [[nodiscard]] quint32 u32(qint64 offset) const
    {
        return m_bigEndian ? (u16(offset) << 16) | u16(offset + 2)
                           : (u16(offset + 2) << 16) | u16(offset);
    }
    void setU16(qint64 offset, quint32 value)
    {
        char *at = m_body.data() + kTiffStart + offset;
        at[m_bigEndian ? 0 : 1] = char(value >> 8);
        at[m_bigEndian ? 1 : 0] = char(value);
    }
    void setU32(qint64 offset, quint32 value)
    {
        setU16(offset + (m_bigEndian ? 0 : 2), value >> 16);
        setU16(offset + (m_bigEndian ? 2 : 0), value & 0xFFFF);
    }

    // The entries of the IFD at `offset`; false when it does not lie whole
    // within the body.
    bool entries(quint32 offset, QList<qint64> &found, qint64 *next = nullptr) const
    {
        if (!within(offset, 2))
            return false;
        const quint32 count = u16(offset);
        if (!within(offset + 2, qint64(count) * 12 + 4))
            return false;
        for (quint32 i = 0; i < count; ++i)
            found.append(offset + 2 + qint64(i) * 12);
        if (next)
            *next = offset + 2 + qint64(count) * 12;
        return true;
    }

    // The bytes of the entry's values, wherever they lie (0 for a type TIFF
    // does not know: then nothing is known to be its value).
    [[nodiscard]] qint64 valueLength(qint64 entry) const
    {
        static constexpr quint8 kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        const quint32 type = u16(entry + 2);
        return type < std::size(kSizes) ? qint64(kSizes[type]) * u32(entry + 4) : 0;
    }

    // A single offset to an IFD (LONG or IFD) held in the entry itself.
    [[nodiscard]] bool isLink(qint64 entry) const
    {
        return u32(entry + 4) == 1 && (u16(entry + 2) == kLong || u16(entry + 2) == 13 /* IFD */);
    }

    // The part of [offset, offset + length) that lies within the body, as
    // {offset, length}; length 0 when none does.
    [[nodiscard]] std::pair<qint64, qint64> clipped(qint64 offset, qint64 length) const
    {
        const qint64 end = m_body.size() - kTiffStart;
        if (offset < 0 || offset >= end || length <= 0)
            return {offset, 0};
        return {offset, std::min(length, end - offset)};
    }

    void zero(std::pair<qint64, qint64> range)
    {
        std::fill_n(m_body.data() + kTiffStart + range.first, range.second, '\0');
    }

    // Takes the entry out of the IFD at `ifd`: the entries after it and the
    // next-IFD link move up, and the twelve bytes freed at the end become
    // zeros.
    void removeEntry(quint32 ifd, qint64 entry)
    {
        const quint32 count = u16(ifd);
        const qint64 end = ifd + 2 + qint64(count) * 12 + 4;
        char *at = m_body.data() + kTiffStart;
        std::memmove(at + entry, at + entry + 12, size_t(end - entry - 12));
        std::fill_n(at + end - 12, 12, '\0');
        setU16(ifd, count - 1);
    }

    // Sets a single SHORT or LONG value held in the entry itself.
    void setNumber(qint64 entry, quint32 value)
    {
        if (u32(entry + 4) != 1)
            return;
        if (u16(entry + 2) == kShort && value <= 0xFFFF)
            setU16(entry + 8, value);
        else if (u16(entry + 2) == kLong)
            setU32(entry + 8, value);
    }

private:
    QByteArray &m_body;
    bool m_bigEndian = false;
};

} // namespace

QByteArray patchedExif(const QByteArray &app1Body, QSize size, bool pixelsTurned)
{
    QByteArray body = app1Body;
    Tiff tiff(body);
    if (!tiff.open())
        return {};

    const quint32 ifd0 = tiff.u32(4);
    QList<qint64> ifd0Entries;
    qint64 nextLink = 0;
    if (!tiff.entries(ifd0, ifd0Entries, &nextLink))
        return {};
    QList<qint64> exifEntries;
    QList<qint64> thumbnailEntries;
    for (const qint64 entry : ifd0Entries) {
        if (tiff.u16(entry) == kExifIfd && tiff.u32(entry + 4) == 1 &&
            (tiff.u16(entry + 2) == kLong || tiff.u16(entry + 2) == 13 /* IFD */)) {
            const quint32 exif = tiff.u32(entry + 8);
            if (exif != ifd0 && !tiff.entries(exif, exifEntries))
                return {};
        }
    }
    if (const quint32 ifd1 = tiff.u32(nextLink); ifd1 != 0 && ifd1 != ifd0)
        (void)tiff.entries(ifd1, thumbnailEntries);

    for (const QList<qint64> *entries : {&ifd0Entries, &exifEntries, &thumbnailEntries}) {
        for (const qint64 entry : *entries) {
            const quint32 tag = tiff.u16(entry);
            if (tag == kOrientation && pixelsTurned)
                tiff.setNumber(entry, 1);
            else if (entries == &ifd0Entries && tag == kImageWidth)
                tiff.setNumber(entry, quint32(size.width()));
            else if (entries == &ifd0Entries && tag == kImageLength)
                tiff.setNumber(entry, quint32(size.height()));
            else if (entries == &exifEntries && tag == kPixelXDimension)
                tiff.setNumber(entry, quint32(size.width()));
            else if (entries == &exifEntries && tag == kPixelYDimension)
                tiff.setNumber(entry, quint32(size.height()));
        }
    }
    tiff.setU32(nextLink, 0);
    return body;
}

QByteArray withoutGps(const QByteArray &app1Body)
{
    QByteArray body = app1Body;
    Tiff tiff(body);
    if (!tiff.open())
        return {};
    const quint32 ifd0 = tiff.u32(4);
    QList<qint64> entries;
    qint64 nextLink = 0;
    if (!tiff.entries(ifd0, entries, &nextLink))
        return {};
    const auto inIfd0 = [&](std::pair<qint64, qint64> range) {
        return range.second > 0 && range.first < nextLink + 4 && ifd0 < range.first + range.second;
    };

    // What each GPS entry points to, all found before any of it is zeroed (a
    // second entry may point to the same IFD).
    QList<qint64> gpsEntries;
    QList<std::pair<qint64, qint64>> located;
    for (const qint64 entry : entries) {
        if (tiff.u16(entry) != kGpsIfd)
            continue;
        gpsEntries.append(entry);
        const quint32 gps = tiff.u32(entry + 8);
        if (!tiff.isLink(entry) || gps == 0)
            continue;
        QList<qint64> items;
        qint64 gpsEnd = 0;
        if (!tiff.entries(gps, items, &gpsEnd))
            return {};
        located.append({gps, gpsEnd + 4 - gps});
        for (const qint64 item : items) {
            const qint64 length = tiff.valueLength(item);
            if (length > 4)
                located.append(tiff.clipped(tiff.u32(item + 8), length));
        }
    }
    if (gpsEntries.isEmpty())
        return app1Body;
    // Zeroing IFD0's own entries would leave nothing to walk.
    if (std::any_of(located.cbegin(), located.cend(), inIfd0))
        return {};
    for (const auto &range : std::as_const(located))
        tiff.zero(range);
    // The last first, so that the places of the ones before it hold.
    for (auto entry = gpsEntries.crbegin(); entry != gpsEntries.crend(); ++entry)
        tiff.removeEntry(ifd0, *entry);
    return body;
}

} // namespace imaging
