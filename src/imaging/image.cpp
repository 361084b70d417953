#include "imaging/image.h"

#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"

#include <QFile>
#include <QImageReader>

namespace imaging {

struct Image::Data {
    QString path;              // set while pixels still come from the file
    bool isJpeg = false;
    QSize storedSize{0, 0};    // as stored in the file, before any turn
    RotateFlipType orientation = RotateNoneFlipNone;
    PixelFormat format = PixelFormat32bppRGB;
    PropertyItems properties;
    mutable QImage decoded;    // in the current orientation, once decoded
    mutable bool decodeFailed = false;
};

Image::Image() : d(std::make_unique<Data>()) {}
Image::~Image() = default;
Image::Image(const Image &other) : d(std::make_unique<Data>(*other.d)) {}
Image &Image::operator=(const Image &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}
Image::Image(Image &&other) noexcept : d(std::exchange(other.d, std::make_unique<Data>())) {}
Image &Image::operator=(Image &&other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

Image Image::load(const QString &path)
{
    Image image;
    const JpegHeader header = readJpegHeader(path);
    if (header.isValid()) {
        if (!pixelCountAllowed(header.width, header.height))
            return {};
        image.d->isJpeg = true;
        image.d->storedSize = {header.width, header.height};
        image.d->properties = PropertyItems::parse(header.exif);
    } else {
        // Not a JPEG stream: other formats the platform can read still load,
        // as a photo saved under the wrong extension would.
        // Only formats with an unmistakable signature: the text-based ones
        // would take almost any file for an image.
        QImageReader reader(path);
        reader.setAutoTransform(false);
        reader.setDecideFormatFromContent(true);
        static const QList<QByteArray> signed_formats{"png", "bmp", "gif"};
        if (!reader.canRead() || !signed_formats.contains(reader.format()))
            return {};
        const QSize size = reader.size();
        if (!size.isValid() || !pixelCountAllowed(size.width(), size.height()))
            return {};
        image.d->storedSize = size;
    }
    image.d->path = path;
    return image;
}

Image Image::fromQImage(const QImage &pixels)
{
    Image image;
    if (pixels.isNull())
        return image;
    image.d->decoded = pixels.convertToFormat(QImage::Format_RGB32);
    image.d->storedSize = pixels.size();
    return image;
}

Image Image::newBitmap(int width, int height, PixelFormat format)
{
    Image image;
    if (!pixelCountAllowed(width, height))
        return image;
    QImage pixels(width, height, QImage::Format_RGB32);
    if (pixels.isNull())
        return image;
    pixels.fill(Qt::black);
    image.d->decoded = pixels;
    image.d->storedSize = pixels.size();
    image.d->format = format;
    return image;
}

int Image::width() const
{
    return rotatedSize(d->storedSize, d->orientation).width();
}

int Image::height() const
{
    return rotatedSize(d->storedSize, d->orientation).height();
}

PixelFormat Image::pixelFormat() const
{
    return d->format;
}

static QImage decodeFile(const QString &path, bool isJpeg, int denominator)
{
    if (isJpeg) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return decodeJpeg(file.readAll(), denominator);
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage Image::pixels() const
{
    if (d->decoded.isNull() && !d->decodeFailed && !d->path.isEmpty()) {
        d->decoded = applyRotateFlip(decodeFile(d->path, d->isJpeg, 1), d->orientation);
        d->decodeFailed = d->decoded.isNull();
    }
    return d->decoded;
}

QImage Image::pixelsAtLeast(QSize minimum) const
{
    if (!d->decoded.isNull() || !d->isJpeg || d->path.isEmpty())
        return pixels();
    const QSize wanted = rotatedSize(minimum, d->orientation); // in stored orientation
    for (int denominator : {8, 4, 2}) {
        const QSize reduced = scaledDecodeSize(d->storedSize, denominator);
        if (reduced.width() >= wanted.width() && reduced.height() >= wanted.height())
            return applyRotateFlip(decodeFile(d->path, true, denominator), d->orientation);
    }
    return pixels();
}

Image Image::thumbnail(int width, int height) const
{
    if (width <= 0 || height <= 0 || isNull())
        return {};
    const QImage source = pixelsAtLeast({width, height});
    if (source.isNull())
        return {};
    return fromQImage(
        source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Image::rotateFlip(RotateFlipType type)
{
    if (!d->decoded.isNull())
        d->decoded = applyRotateFlip(d->decoded, type);
    d->orientation = composeRotateFlip(d->orientation, type);
}

std::optional<PropertyItem> Image::propertyItem(quint32 tag) const
{
    return d->properties.item(tag);
}

int Image::propertyItemSize(quint32 tag) const
{
    const auto item = d->properties.item(tag);
    return item ? kPropertyItemRecordSize + int(item->value.size()) : 0;
}

const PropertyItems &Image::propertyItems() const
{
    return d->properties;
}

QImage &Image::mutablePixels()
{
    pixels();
    d->path.clear(); // drawn on: the file no longer describes these pixels
    return d->decoded;
}

} // namespace imaging
