// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/property_item.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <memory>
#include <new>

namespace imaging {

namespace {

struct ExifDataDeleter {
    void operator()(ExifData *data) const { exif_data_unref(data); }
};

int componentSize(ExifFormat format)
{
    return exif_format_get_size(format);
}

// libexif keeps values in the file's byte order; callers want little-endian.
QByteArray littleEndianValue(const ExifEntry *entry, ExifByteOrder order)
{
    QByteArray value(reinterpret_cast<const char *>(entry->data), int(entry->size));
    if (order == EXIF_BYTE_ORDER_INTEL)
        return value;
    const int unit = componentSize(entry->format);
    // Rationals are two 32-bit words, each swapped on its own.
    const int word =
        (entry->format == EXIF_FORMAT_RATIONAL || entry->format == EXIF_FORMAT_SRATIONAL) ? 4
                                                                                          : unit;
    if (word <= 1)
        return value;
    for (int at = 0; at + word <= value.size(); at += word)
        std::reverse(value.begin() + at, value.begin() + at + word);
    return value;
}

} // namespace

PropertyItems PropertyItems::parse(const QByteArray &exif)
{
    try {
        return parseExif(exif);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

PropertyItems PropertyItems::parseExif(const QByteArray &exif)
{
    PropertyItems items;
    if (exif.isEmpty())
        return items;

    std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
    if (!data)
        return items;
    // Keep the items exactly as stored: no "repairs" (which would add, drop
    // or convert entries) and no dropping of tags unknown to libexif or
    // found in an IFD other than the standard one. Maker notes are left
    // alone. libexif logs nowhere unless given a log, so nothing is printed.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);

    QByteArray body = exif;
    if (!body.startsWith("Exif"))
        body.prepend(QByteArray("Exif\0\0", 6));
    exif_data_load_data(data.get(), reinterpret_cast<const unsigned char *>(body.constData()),
                        unsigned(body.size()));

    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    for (ExifIfd ifd : {EXIF_IFD_0, EXIF_IFD_EXIF}) {
        ExifContent *content = data->ifd[ifd];
        if (!content)
            continue;
        for (unsigned i = 0; i < content->count; ++i) {
            const ExifEntry *entry = content->entries[i];
            if (!entry || !entry->data)
                continue;
            items.m_items.append(
                {quint32(entry->tag), quint16(entry->format), littleEndianValue(entry, order)});
        }
    }
    if (data->data && data->size > 0)
        items.m_thumbnail = QByteArray(reinterpret_cast<const char *>(data->data), int(data->size));
    return items;
}

std::optional<PropertyItem> PropertyItems::item(quint32 tag) const
{
    for (const PropertyItem &item : m_items) {
        if (item.tag == tag)
            return item;
    }
    return std::nullopt;
}

QList<quint32> PropertyItems::tags() const
{
    QList<quint32> tags;
    tags.reserve(m_items.size());
    for (const PropertyItem &item : m_items)
        tags.append(item.tag);
    return tags;
}

} // namespace imaging
