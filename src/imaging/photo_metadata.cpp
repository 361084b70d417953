// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/photo_metadata.h"

#include "imaging/exif_patch.h"
#include "imaging/jpeg_header.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace imaging {

namespace {

constexpr qsizetype kMaxSegmentBody = 65533;

const QByteArray kExifId("Exif\0\0", 6);
const QByteArray kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kExtendedXmpId("http://ns.adobe.com/xmp/extension/\0", 35);
const QByteArray kIccId("ICC_PROFILE\0", 12);
const QByteArray kPhotoshopId("Photoshop 3.0\0", 14);
const QByteArray kJfifId("JFIF\0", 5);

std::mutex xmpToolkitLock;

void lockXmpToolkit(void *, bool lock)
{
    if (lock)
        xmpToolkitLock.lock();
    else
        xmpToolkitLock.unlock();
}

void appendSegment(QByteArray &out, quint8 marker, const QByteArray &body)
{
    const qsizetype length = body.size() + 2;
    out += char(0xFF);
    out += char(marker);
    out += char(length >> 8);
    out += char(length & 0xFF);
    out += body;
}

// The XMP packet with the orientation and sizes a new file of `carried`
// says; the packet as it was when none of them needs to change. Empty when
// exiv2 cannot read it or the result does not fit one segment.
QByteArray adjustedXmp(const QByteArray &packet, const CarriedMetadata &carried)
{
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            return {};
        bool changed = false;
        const auto set = [&](const char *key, long value) {
            const auto found = xmp.findKey(Exiv2::XmpKey(key));
            if (found == xmp.end() || found->toLong() == value)
                return;
            xmp[key] = std::to_string(value);
            changed = true;
        };
        if (carried.pixelsTurned)
            set("Xmp.tiff.Orientation", 1);
        set("Xmp.tiff.ImageWidth", carried.size.width());
        set("Xmp.tiff.ImageLength", carried.size.height());
        set("Xmp.exif.PixelXDimension", carried.size.width());
        set("Xmp.exif.PixelYDimension", carried.size.height());
        if (!changed)
            return packet;
        std::string written;
        if (Exiv2::XmpParser::encode(written, xmp,
                                     Exiv2::XmpParser::useCompactFormat |
                                         Exiv2::XmpParser::omitAllFormatting) != 0)
            return {};
        return QByteArray::fromStdString(written);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QStringList metadataPartNames(MetadataParts parts)
{
    QStringList names;
    for (const auto &[part, name] :
         {std::pair{MetadataPart::Exif, "EXIF"}, std::pair{MetadataPart::Xmp, "XMP"},
          std::pair{MetadataPart::Iptc, "IPTC"}, std::pair{MetadataPart::Icc, "ICC"}}) {
        if (parts.testFlag(part))
            names.append(QString::fromLatin1(name));
    }
    return names;
}

void prepareMetadataLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // exiv2's warnings about odd files are no business of the terminal's.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, nullptr);
    });
}

MetadataOutcome withMetadataOf(const QByteArray &sourceHeader, const QByteArray &jpeg,
                               const CarriedMetadata &carried)
{
    MetadataOutcome outcome;
    outcome.jpeg = jpeg;
    if (!jpeg.startsWith("\xFF\xD8"))
        return outcome;
    prepareMetadataLibrary();

    QByteArray segments;
    QByteArray density;
    bool sawExif = false, sawXmp = false, sawIcc = false;
    bool xmpCarried = false;
    QList<QByteArray> extendedXmp;
    for (const HeaderSegment &segment : segmentsBeforeScan(sourceHeader)) {
        const QByteArray body = sourceHeader.mid(segment.body, segment.length);
        switch (segment.marker) {
        case 0xE0:
            // Units and the two densities.
            if (density.isEmpty() && body.startsWith(kJfifId) && body.size() >= 12)
                density = body.mid(7, 5);
            break;
        case 0xE1:
            if (body.startsWith(kExifId) && !sawExif) {
                sawExif = true;
                const QByteArray exif = patchedExif(body, carried.size, carried.pixelsTurned);
                if (exif.isEmpty())
                    outcome.dropped |= MetadataPart::Exif;
                else
                    appendSegment(segments, 0xE1, exif);
            } else if (body.startsWith(kXmpId) && !sawXmp) {
                sawXmp = true;
                const QByteArray packet = adjustedXmp(body.mid(kXmpId.size()), carried);
                if (packet.isEmpty() || kXmpId.size() + packet.size() > kMaxSegmentBody) {
                    outcome.dropped |= MetadataPart::Xmp;
                } else {
                    appendSegment(segments, 0xE1, kXmpId + packet);
                    xmpCarried = true;
                }
            } else if (body.startsWith(kExtendedXmpId)) {
                extendedXmp.append(body);
            }
            break;
        case 0xE2:
            if (body.startsWith(kIccId))
                sawIcc = true;
            break;
        case 0xED:
            if (body.startsWith(kPhotoshopId))
                appendSegment(segments, 0xED, body);
            break;
        case 0xFE:
            appendSegment(segments, 0xFE, body);
            break;
        default:
            break;
        }
    }
    // The rest of a packet too large for one segment; it belongs to the main
    // packet, whose digest names it, and goes only with it.
    if (xmpCarried) {
        for (const QByteArray &body : extendedXmp)
            appendSegment(segments, 0xE1, body);
    } else if (!extendedXmp.isEmpty()) {
        outcome.dropped |= MetadataPart::Xmp;
    }
    if (sawIcc && carried.colourProfile) {
        // In chunk order, whatever order the photo had them in.
        const QByteArray profile = iccProfileOf(sourceHeader);
        constexpr qsizetype kChunk = kMaxSegmentBody - 14;
        const qsizetype count = (profile.size() + kChunk - 1) / kChunk;
        if (profile.isEmpty() || count > 255) {
            outcome.dropped |= MetadataPart::Icc;
        } else {
            for (qsizetype i = 0; i < count; ++i)
                appendSegment(segments, 0xE2,
                              kIccId + char(i + 1) + char(count) + profile.mid(i * kChunk, kChunk));
        }
    }

    // After our encoder's JFIF segment, which takes the photo's density.
    QByteArray out = jpeg;
    qsizetype insertAt = 2;
    if (jpeg.size() >= 18 && quint8(jpeg[2]) == 0xFF && quint8(jpeg[3]) == 0xE0 &&
        jpeg.mid(6, 5) == kJfifId) {
        if (density.size() == 5)
            out.replace(6 + 7, 5, density);
        insertAt = 4 + ((quint8(jpeg[4]) << 8) | quint8(jpeg[5]));
    }
    out.insert(insertAt, segments);
    outcome.jpeg = out;
    return outcome;
}

} // namespace imaging
