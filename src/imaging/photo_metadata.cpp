// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/photo_metadata.h"

#include "imaging/exif_patch.h"
#include "imaging/jpeg_header.h"

#include <exiv2/exiv2.hpp>

#include <mutex>
#include <optional>
#include <string_view>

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

// An XMP property (or a field of one) that says where a photo was taken.
bool isPlaceKey(const std::string &key)
{
    if (key.starts_with("Xmp.exif.GPS") || key.find("/exif:GPS") != std::string::npos)
        return true;
    for (const std::string_view place :
         {"Xmp.photoshop.City", "Xmp.photoshop.State", "Xmp.photoshop.Country", "Xmp.iptc.Location",
          "Xmp.iptc.CountryCode", "Xmp.iptcExt.LocationCreated", "Xmp.iptcExt.LocationShown"}) {
        // The property itself, an item of it or a field of its structure.
        if (key.starts_with(place) &&
            (key.size() == place.size() || key[place.size()] == '[' || key[place.size()] == '/'))
            return true;
    }
    return false;
}

// The XMP packet with the orientation and sizes a new file of `carried`
// says, and without its places when they are to be left out; the packet as
// it was when nothing needs to change. Empty when exiv2 cannot read it or
// write it again.
QByteArray adjustedXmp(const QByteArray &packet, const CarriedMetadata &carried)
{
    try {
        Exiv2::XmpData xmp;
        if (Exiv2::XmpParser::decode(xmp, packet.toStdString()) != 0)
            return {};
        bool changed = false;
        if (carried.stripLocation) {
            for (auto datum = xmp.begin(); datum != xmp.end();) {
                if (isPlaceKey(datum->key())) {
                    datum = xmp.erase(datum);
                    changed = true;
                } else {
                    ++datum;
                }
            }
        }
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

bool isPlaceDataset(const Exiv2::Iptcdatum &datum)
{
    constexpr uint16_t kCity = 90, kSubLocation = 92, kProvinceState = 95, kCountryCode = 100,
                       kCountryName = 101;
    if (datum.record() != Exiv2::IptcDataSets::application2)
        return false;
    const uint16_t tag = datum.tag();
    return tag == kCity || tag == kSubLocation || tag == kProvinceState || tag == kCountryCode ||
           tag == kCountryName;
}

// The Photoshop resources of an APP13 segment (after its "Photoshop 3.0")
// without IPTC's place names: the city, sub-location, province or state,
// country and country code. As they were when they name none; empty when
// nothing is left. None when exiv2 cannot read them, or when they hold EXIF
// or XMP of their own, which could say where too.
std::optional<QByteArray> withoutIptcPlaces(const QByteArray &resources)
{
    try {
        const auto *data = reinterpret_cast<const Exiv2::byte *>(resources.constData());
        const long size = long(resources.size());
        const Exiv2::byte *record = nullptr;
        uint32_t header = 0, length = 0;
        constexpr uint16_t kExifResources[] = {0x0422, 0x0423}, kXmpResource = 0x0424;
        for (const uint16_t tag : {kExifResources[0], kExifResources[1], kXmpResource}) {
            if (Exiv2::Photoshop::locateIrb(data, size, tag, &record, &header, &length) != 3)
                return std::nullopt;
        }
        // Every IPTC block, read as one, as exiv2 reads a photo's.
        QByteArray iim;
        long at = 0;
        int found = 0;
        while ((found = Exiv2::Photoshop::locateIptcIrb(data + at, size - at, &record, &header,
                                                        &length)) == 0) {
            const long start = long(record - data) + long(header);
            if (start > size || length > size - start)
                return std::nullopt;
            iim.append(reinterpret_cast<const char *>(data + start), length);
            at = start + long(length) + long(length & 1);
            if (at >= size)
                break;
        }
        if (found < 0)
            return std::nullopt;
        if (iim.isEmpty())
            return resources;
        Exiv2::IptcData iptc;
        if (Exiv2::IptcParser::decode(iptc, reinterpret_cast<const Exiv2::byte *>(iim.constData()),
                                      uint32_t(iim.size())) != 0)
            return std::nullopt;
        const long before = iptc.count();
        for (auto datum = iptc.begin(); datum != iptc.end();)
            datum = isPlaceDataset(*datum) ? iptc.erase(datum) : std::next(datum);
        if (iptc.count() == before)
            return resources;
        const Exiv2::DataBuf written = Exiv2::Photoshop::setIptcIrb(data, size, iptc);
        return QByteArray(reinterpret_cast<const char *>(written.pData_), written.size_);
    } catch (const std::exception &) {
        return std::nullopt;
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
                const QByteArray exif = patchedExif(carried.stripLocation ? withoutGps(body) : body,
                                                    carried.size, carried.pixelsTurned);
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
            if (!body.startsWith(kPhotoshopId))
                break;
            if (!carried.stripLocation) {
                appendSegment(segments, 0xED, body);
            } else if (const auto resources = withoutIptcPlaces(body.mid(kPhotoshopId.size()));
                       !resources || kPhotoshopId.size() + resources->size() > kMaxSegmentBody) {
                outcome.dropped |= MetadataPart::Iptc;
            } else if (!resources->isEmpty()) {
                appendSegment(segments, 0xED, kPhotoshopId + *resources);
            }
            break;
        case 0xFE:
            appendSegment(segments, 0xFE, body);
            break;
        default:
            break;
        }
    }
    // The rest of a packet too large for one segment; it belongs to the main
    // packet, whose digest names it, and goes only with it. Nothing in it is
    // changed, so it cannot go where places are to be left out.
    if (xmpCarried && !carried.stripLocation) {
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
