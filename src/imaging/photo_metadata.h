// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFlags>
#include <QSize>
#include <QString>
#include <QStringList>

namespace imaging {

// Parts of a photo's metadata, as a notice names the ones left out.
enum class MetadataPart { Exif = 1, Xmp = 2, Iptc = 4, Icc = 8 };
Q_DECLARE_FLAGS(MetadataParts, MetadataPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(MetadataParts)

// "EXIF", "XMP", "IPTC", "ICC", in that order.
[[nodiscard]] QStringList metadataPartNames(MetadataParts parts);

// Once per process, before any thread reads or writes XMP: exiv2's XMP
// toolkit is not safe to start from two threads, nor to use from two without
// the lock it is given here.
void prepareMetadataLibrary();

// What a new file made from a photo should say about itself.
struct CarriedMetadata {
    QSize size;                // the new file's pixels
    bool pixelsTurned = false; // the photo's orientation was applied to them
    bool colourProfile = true; // its ICC profile too (its pixels were not converted)
    // Where it was taken left out: EXIF's GPS data, XMP's GPS and place
    // fields, IPTC's place names.
    bool stripLocation = false;
};

struct MetadataOutcome {
    QByteArray jpeg;
    MetadataParts dropped; // what the photo had and the new file does not
};

// `jpeg` (a stream just encoded from the photo) with the photo's EXIF, XMP
// (extended XMP too), IPTC, JPEG comments, JFIF density and ICC colour
// profile added, all taken from `sourceHeader` (the photo's bytes before its
// first scan, as read for its decode: the photo is never opened again).
// EXIF is copied byte for byte but for what must change (see patchedExif);
// XMP's orientation and sizes are changed the same way; the rest goes over as
// it stood. A part that cannot be carried (or, with stripLocation, cannot be
// carried without its place) is left out and named in `dropped`; the stream
// itself always comes back.
[[nodiscard]] MetadataOutcome withMetadataOf(const QByteArray &sourceHeader, const QByteArray &jpeg,
                                             const CarriedMetadata &carried);

} // namespace imaging
