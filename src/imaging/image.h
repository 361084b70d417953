#pragma once

#include "imaging/property_item.h"
#include "imaging/rotate_flip.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace imaging {

enum PixelFormat {
    PixelFormat24bppRGB = 137224,
    PixelFormat32bppRGB = 139273,
};

// A photo or bitmap. Loading a file reads its header only: size and property
// items are known at once, pixels are decoded the first time a caller needs
// them. Every failure gives an empty image (width and height 0), never an
// exception. An Image is used by one thread at a time.
class Image {
public:
    Image();
    ~Image();
    Image(const Image &other);
    Image &operator=(const Image &other);
    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;

    // Any path the platform can open, Unicode names included.
    [[nodiscard]] static Image load(const QString &path);
    [[nodiscard]] static Image fromQImage(const QImage &pixels);
    // A blank (black) bitmap; empty when the size is 0 or beyond kMaxPixels.
    [[nodiscard]] static Image newBitmap(int width, int height, PixelFormat format);

    [[nodiscard]] bool isNull() const { return width() == 0 || height() == 0; }
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] QSize size() const { return {width(), height()}; }
    [[nodiscard]] PixelFormat pixelFormat() const;

    // All pixels in the current orientation, as Format_RGB32. Null when the
    // data cannot be decoded at all.
    [[nodiscard]] QImage pixels() const;

    // The pixels reduced as far as a DCT-scaled decode allows while staying at
    // least `minimum` in both directions (in the current orientation); the
    // full image when no reduction qualifies or the image is not a JPEG file.
    [[nodiscard]] QImage pixelsAtLeast(QSize minimum) const;

    // A new image of exactly width x height showing the whole picture.
    [[nodiscard]] Image thumbnail(int width, int height) const;

    // Turns and mirrors this image in memory; width and height follow.
    void rotateFlip(RotateFlipType type);

    // Metadata items of IFD0 and the EXIF sub-IFD; none for a bitmap.
    [[nodiscard]] std::optional<PropertyItem> propertyItem(quint32 tag) const;
    // Bytes the item needs (record and value), 0 when the tag is absent.
    [[nodiscard]] int propertyItemSize(quint32 tag) const;
    [[nodiscard]] const PropertyItems &propertyItems() const;

    // Write access for drawing; decodes first if needed.
    [[nodiscard]] QImage &mutablePixels();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Size of the record GDI+ callers reckon with ahead of the value bytes
// (tag, length, type and a value pointer).
inline constexpr int kPropertyItemRecordSize = 16;

} // namespace imaging
