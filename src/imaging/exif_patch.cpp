// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/exif_patch.h"

#include <QList>

namespace imaging {

namespace {

constexpr qsizetype kTiffStart = 6; // after "Exif\0\0"
constexpr quint16 kShort = 3;
constexpr quint16 kLong = 4;

constexpr quint16 kImageWidth = 0x0100;
constexpr quint16 kImageLength = 0x0101;
constexpr quint16 kOrientation = 0x0112;
constexpr quint16 kExifIfd = 0x8769;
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

} // namespace imaging
