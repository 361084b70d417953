// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace imaging {

// EXIF/TIFF field types, by their code in the file.
enum PropertyType : quint16 {
    PropertyTypeByte = 1,
    PropertyTypeASCII = 2,
    PropertyTypeShort = 3,
    PropertyTypeLong = 4,
    PropertyTypeRational = 5,
    PropertyTypeUndefined = 7,
    PropertyTypeSLong = 9,
    PropertyTypeSRational = 10,
};

// One metadata item of a photo. `value` holds all of the item's values in
// little-endian order, whatever the byte order of the file it came from.
struct PropertyItem {
    quint32 tag = 0;
    quint16 type = 0;
    QByteArray value;

    bool operator==(const PropertyItem &) const = default;
};

// The items of IFD0 and the EXIF sub-IFD of one photo, parsed once.
class PropertyItems {
public:
    PropertyItems() = default;

    // `exif` is the body of an APP1 segment ("Exif\0\0" followed by a TIFF
    // header) or a bare TIFF structure. Anything unreadable gives no items.
    [[nodiscard]] static PropertyItems parse(const QByteArray &exif);

    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] std::optional<PropertyItem> item(quint32 tag) const;
    [[nodiscard]] QList<quint32> tags() const;

    // The JPEG thumbnail stored in IFD1, or empty.
    [[nodiscard]] QByteArray thumbnailJpeg() const { return m_thumbnail; }

private:
    [[nodiscard]] static PropertyItems parseExif(const QByteArray &exif);

    QList<PropertyItem> m_items;
    QByteArray m_thumbnail;
};

} // namespace imaging
