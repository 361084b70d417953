// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/image.h"

#include "imaging/decode_budget.h"
#include "imaging/heap_reuse.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"
#include "imaging/planar_draw.h"
#include "imaging/regular_file.h"
#include "imaging/resample.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <new>

namespace imaging {

namespace {

// A decode refused on purpose, which says more than "failed".
bool isRefusal(DecodeStatus status)
{
    return status == DecodeStatus::TooLarge || status == DecodeStatus::TooManyScans;
}

// Largest file read into memory for decoding. A JPEG of kMaxPixels at the
// highest quality stays well below it.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Formats read through Qt when a file is not a JPEG stream (see load).
// Only formats with an unmistakable signature: the text-based ones would
// take almost any file for an image.
bool isSignedFormat(const QByteArray &format)
{
    return format == "png" || format == "bmp" || format == "gif";
}

// Files up to this size are read whole with their header (see load).
constexpr qint64 kKeptFileBytes = 64 * 1024;

QByteArray readWholeFile(const QString &path)
{
    // Read, not memory-mapped: a file cut short by another program while
    // mapped would crash us on access.
    RegularFileBytes whole = readRegularFile(path, kMaxFileBytes);
    return whole.error == 0 && !whole.tooLarge ? std::move(whole.data) : QByteArray();
}

// The file's bytes: those kept since loading, or read now.
QByteArray fileBytes(const QString &path, const QByteArray &kept)
{
    return kept.isEmpty() ? readWholeFile(path) : kept;
}

// Whether a picture of this size, read through Qt, fits the budget: its
// pixels once as read and once converted.
bool qtDecodeAllowed(QSize size)
{
    return qint64(size.width()) * size.height() * 8 <= decodeMemoryBudget();
}

QImage decodeFile(const QString &path, const QByteArray &kept, bool isJpeg, int denominator,
                  DecodeStatus &status)
{
    status = DecodeStatus::Failed;
    try {
        if (isJpeg) {
            const QByteArray data = fileBytes(path, kept);
            return data.isEmpty() ? QImage() : decodeJpeg(data, denominator, &status);
        }
        QFile file;
        if (!openRegularFile(path, file))
            return {};
        QImageReader reader(&file);
        reader.setAutoTransform(false);
        reader.setDecideFormatFromContent(true);
        reader.setAllocationLimit(int(decodeMemoryBudget() / (1024 * 1024)));
        if (!isSignedFormat(reader.format()))
            return {};
        const QSize size = reader.size();
        const DecodeReservation reservation(qint64(size.width()) * size.height() * 8);
        if (!reservation.granted()) {
            status = DecodeStatus::TooLarge;
            return {};
        }
        const QImage image = reader.read();
        if (image.isNull())
            return image;
        status = DecodeStatus::Clean;
        return image.convertToFormat(QImage::Format_RGB32);
    } catch (const std::bad_alloc &) {
        status = DecodeStatus::TooLarge;
        return {};
    }
}

// Where a thumbnail shows a photo of `photo`'s proportions: all of it when
// they agree within the rounding of its sides; else the centred rectangle of
// the photo's proportions when every pixel outside it is black; else null.
// JPEG ringing may lift the two rows or columns next to the picture, so those
// are not looked at.
QRectF pictureBetweenBars(const QImage &thumb, QSize photo)
{
    const double w = thumb.width(), h = thumb.height();
    const double heightForWidth = w * photo.height() / photo.width();
    const double widthForHeight = h * photo.width() / photo.height();
    if (std::abs(heightForWidth - h) <= 1.0 && std::abs(widthForHeight - w) <= 1.0)
        return QRectF(0, 0, w, h);
    const QRectF area = heightForWidth < h ? QRectF(0, (h - heightForWidth) / 2, w, heightForWidth)
                                           : QRectF((w - widthForHeight) / 2, 0, widthForHeight, h);
    constexpr int kRinging = 2;
    constexpr int kBlack = 40;   // brightest channel a bar pixel may have
    constexpr double kMean = 12; // and the bars on average
    const QRect spared = area.toAlignedRect().adjusted(-kRinging, -kRinging, kRinging, kRinging);
    qint64 sum = 0, count = 0;
    for (int y = 0; y < thumb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(thumb.constScanLine(y));
        for (int x = 0; x < thumb.width(); ++x) {
            if (spared.contains(x, y))
                continue;
            const int brightest = std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            if (brightest > kBlack)
                return {};
            sum += brightest;
            ++count;
        }
    }
    // Bars too thin to see are no evidence.
    if (count < qint64(thumb.width() + thumb.height()) || double(sum) / double(count) > kMean)
        return {};
    return area;
}

} // namespace

struct Image::Data {
    QString path; // set while the pixels are still the file's
    QByteArray fileBytes; // a small file's bytes, read with its header
    bool isJpeg = false;
    bool progressive = false;
    QSize storedSize{0, 0}; // as stored in the file, before any turn
    RotateFlipType orientation = RotateNoneFlipNone;
    PixelFormat format = PixelFormat32bppRGB;
    QByteArray exif; // APP1 body, parsed on the first property query
    QByteArray header; // a JPEG file's segments before its first scan
    JpegHeader frame;  // a JPEG file's header
    qint64 fileSize = 0;
    int leastReduction = 1; // see setReductionAtLeast
    mutable std::optional<PropertyItems> properties;
    mutable QImage decoded; // full pixels in the current orientation
    mutable bool decodeFailed = false;
    // What loading and decoding met so far (see decodeStatus).
    mutable DecodeStatus status = DecodeStatus::Clean;
    int fileError = 0; // why the file could not be opened (see fileError)
    mutable QImage reduced; // last reduced decode, stored orientation
    mutable int reducedDenominator = 0;
    bool untouchedBitmap = false; // made by newBitmap, never drawn on
    // A new bitmap's pixels, not yet filled black: their memory is not
    // touched until they are needed (after the photo drawn on them is
    // decoded, or never, when the draw is kept as planes).
    mutable bool blank = false;
    // A new bitmap's whole-photo draw, not yet made into pixels (those go to
    // `decoded` when needed, the draw stays valid until the pixels change).
    std::shared_ptr<const PlanarDraw> planar;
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

Image Image::load(const QString &path, SmallFile smallFile)
{
    keepFreedBlocksForReuse();
    noteHeapWork();
    try {
        return loadHeader(path, smallFile);
    } catch (const std::bad_alloc &) {
        return failed(DecodeStatus::TooLarge);
    }
}

Image Image::failed(DecodeStatus status)
{
    Image image;
    image.d->status = status;
    return image;
}

Image Image::loadHeader(const QString &path, SmallFile smallFile)
{
    Image image = failed(DecodeStatus::Failed);
    RegularFileBytes whole = readRegularFile(path, kKeptFileBytes);
    if (whole.error != 0) {
        image.d->fileError = whole.error;
        return image;
    }
    if (!whole.tooLarge) {
        QBuffer buffer(&whole.data);
        buffer.open(QIODevice::ReadOnly);
        image.readHeader(buffer, whole.size, path);
        if (image.d->isJpeg && smallFile == SmallFile::Keep)
            image.d->fileBytes = std::move(whole.data);
        return image;
    }
    if (whole.size > kMaxFileBytes)
        return failed(DecodeStatus::TooLarge);
    QFile file;
    if (!openRegularFile(path, file, &image.d->fileError))
        return image;
    if (file.size() > kMaxFileBytes)
        return failed(DecodeStatus::TooLarge);
    image.readHeader(file, file.size(), path);
    return image;
}

void Image::readHeader(QIODevice &file, qint64 fileSize, const QString &path)
{
    const JpegHeader header = readJpegHeader(file);
    if (header.isValid()) {
        // A large frame its data cannot hold is no photo, however it is cut.
        if (dataTooShortForFrame(header, fileSize - header.firstScan))
            return;
        // Not even the cheapest decode (1/8) would fit.
        if (!pixelCountAllowed(header.width, header.height) ||
            jpegDecodeMemory(header, fileSize, 8, DecodeOutput::Rgb32) > decodeMemoryBudget()) {
            d->status = DecodeStatus::TooLarge;
            return;
        }
        d->isJpeg = true;
        d->progressive = header.progressive;
        d->storedSize = {header.width, header.height};
        d->exif = header.exif;
        d->header = header.segments;
        d->frame = header;
        d->fileSize = fileSize;
    } else {
        // Not a JPEG stream: a PNG, BMP or GIF saved under a .jpg name still
        // loads as that image, as it did with the platform's imaging library,
        // so such a file converts instead of being refused. It has no
        // property items and no reduced decode.
        if (!file.seek(0))
            return;
        QImageReader reader(&file);
        reader.setAutoTransform(false);
        reader.setDecideFormatFromContent(true);
        if (!reader.canRead() || !isSignedFormat(reader.format()))
            return;
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            return;
        if (!pixelCountAllowed(size.width(), size.height()) || !qtDecodeAllowed(size)) {
            d->status = DecodeStatus::TooLarge;
            return;
        }
        d->storedSize = size;
    }
    d->path = path;
    d->status = DecodeStatus::Clean;
}

Image Image::fromQImage(const QImage &pixels)
{
    Image image;
    if (pixels.isNull() || !pixelCountAllowed(pixels.width(), pixels.height()))
        return image;
    QImage converted = pixels.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull())
        return image;
    image.d->decoded = std::move(converted);
    image.d->storedSize = pixels.size();
    return image;
}

Image Image::newBitmap(int width, int height, PixelFormat format)
{
    Image image;
    if (!pixelCountAllowed(width, height) ||
        (format != PixelFormat24bppRGB && format != PixelFormat32bppRGB) ||
        qint64(width) * height * 4 > decodeMemoryBudget())
        return image;
    QImage pixels(width, height, QImage::Format_RGB32);
    if (pixels.isNull())
        return image; // allocation failed
    image.d->decoded = std::move(pixels);
    image.d->blank = true;
    image.d->storedSize = {width, height};
    image.d->format = format;
    image.d->untouchedBitmap = true;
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

void Image::fillBlank() const
{
    if (d->blank) {
        d->decoded.fill(Qt::black);
        d->blank = false;
    }
}

QImage Image::pixels() const
{
    fillBlank();
    if (d->decoded.isNull() && d->planar) {
        // Drawn in the bitmap's current orientation already.
        d->decoded = d->planar->pixels();
    }
    if (d->decoded.isNull() && !d->decodeFailed && !d->path.isEmpty()) {
        DecodeStatus status;
        QImage full = decodeFile(d->path, d->fileBytes, d->isJpeg, 1, status);
        // A file changed since it was loaded no longer matches this image.
        if (full.size() != d->storedSize)
            full = QImage();
        noteDecode(full.isNull() && !isRefusal(status) ? DecodeStatus::Failed : status);
        d->decoded = applyRotateFlip(full, d->orientation);
        d->decodeFailed = d->decoded.isNull();
        d->reduced = QImage();
        d->reducedDenominator = 0;
    }
    return d->decoded;
}

bool Image::hasDecodedPixels() const
{
    return !d->decoded.isNull() || d->planar;
}

bool Image::holdsPlanarDraw() const
{
    return d->planar != nullptr;
}

int Image::reductionFor(QSize wanted) const
{
    for (int candidate : {8, 4, 2}) {
        const QSize reduced = scaledDecodeSize(d->storedSize, candidate);
        if (candidate <= d->leastReduction ||
            (reduced.width() >= wanted.width() && reduced.height() >= wanted.height()))
            return candidate;
    }
    return 1;
}

int Image::drawReduction(QSize target) const
{
    // As the draw asks: twice the target, room for the final filter.
    return reductionFor(rotatedSize(target * 2, d->orientation));
}

void Image::setReductionAtLeast(int denominator)
{
    d->leastReduction = std::clamp(denominator, 1, 8);
}

const JpegHeader &Image::jpegHeader() const
{
    return d->frame;
}

qint64 Image::fileSize() const
{
    return d->fileSize;
}

Image::Reduced Image::reducedPixels(QSize minimum) const
{
    if (!d->decoded.isNull() || d->planar || !d->isJpeg || d->path.isEmpty() || d->decodeFailed)
        return {pixels(), 1, {}};
    // In stored orientation.
    const int denominator = reductionFor(rotatedSize(minimum, d->orientation));
    if (denominator == 1)
        return {pixels(), 1, {}};
    if (d->reducedDenominator != denominator) {
        const QSize expected = scaledDecodeSize(d->storedSize, denominator);
        DecodeStatus status;
        d->reduced = decodeFile(d->path, d->fileBytes, true, denominator, status);
        if (d->reduced.size() != expected)
            d->reduced = QImage();
        noteDecode(d->reduced.isNull() && !isRefusal(status) ? DecodeStatus::Failed : status);
        d->reducedDenominator = denominator;
    }
    if (d->reduced.isNull())
        return {pixels(), 1, {}};
    // The reduced picture covers whole blocks: the last column and row may
    // stand for part of a block, so its frame is a little larger than the
    // photo's. Find where the photo sits in that frame once turned.
    const QSizeF frame(d->reduced.width() * denominator, d->reduced.height() * denominator);
    const QPointF offset =
        mapRect(QRectF(QPointF(0, 0), QSizeF(d->storedSize)), frame, d->orientation).topLeft();
    return {applyRotateFlip(d->reduced, d->orientation), denominator, offset};
}

Image::Covering Image::pixelsCovering(QSize minimum) const
{
    const auto whole = [this] {
        const QImage full = pixels();
        return Covering{nullptr, full, QRectF(QPointF(0, 0), QSizeF(full.size()))};
    };
    if (!d->decoded.isNull() || d->planar || !d->isJpeg || d->path.isEmpty() || d->decodeFailed)
        return whole();
    // In stored orientation.
    const QSize wanted = rotatedSize(minimum, d->orientation);
    int eighths = 1;
    while (eighths < 8) {
        const QSize scaled = scaledDecodeSizeInEighths(d->storedSize, eighths);
        if (scaled.width() >= wanted.width() && scaled.height() >= wanted.height())
            break;
        ++eighths;
    }
    if (eighths == 8)
        return whole();
    try {
        const QByteArray data = fileBytes(d->path, d->fileBytes);
        if (data.isEmpty()) {
            noteDecode(DecodeStatus::Failed);
            return {};
        }
        if (d->orientation == RotateNoneFlipNone) {
            DecodeStatus status;
            if (auto planes = decodeJpegPlanesInEighths(data, eighths, &status);
                planes && planes->photo == d->storedSize)
                return {std::make_shared<const JpegPlanes>(std::move(*planes)), {}, {}};
        }
        DecodeStatus status;
        QImage scaled = decodeJpegInEighths(data, eighths, &status);
        if (scaled.size() != scaledDecodeSizeInEighths(d->storedSize, eighths))
            scaled = QImage();
        noteDecode(scaled.isNull() && !isRefusal(status) ? DecodeStatus::Failed : status);
        if (scaled.isNull())
            return {};
        // The decoded frame covers whole blocks; find where the photo sits in
        // it once turned.
        const double scale = eighths / 8.0;
        const QSizeF frame = QSizeF(scaled.size()) / scale;
        const QRectF photo =
            mapRect(QRectF(QPointF(0, 0), QSizeF(d->storedSize)), frame, d->orientation);
        return {nullptr, applyRotateFlip(scaled, d->orientation),
                QRectF(photo.topLeft() * scale, photo.size() * scale)};
    } catch (const std::bad_alloc &) {
        noteDecode(DecodeStatus::TooLarge);
        return {};
    }
}

bool Image::Covering::covers(QSize size) const
{
    if (planes) {
        const SamplePlane &luma = planes->planes.front();
        return luma.width >= size.width() && luma.height >= size.height();
    }
    return pixels.width() >= size.width() && pixels.height() >= size.height();
}

QImage Image::Covering::drawn(QSize size) const
{
    if (size.isEmpty())
        return {};
    if (planes)
        return PlanarDraw(planes, size).pixels();
    if (pixels.isNull())
        return {};
    if (pixels.size() == size && photo == QRectF(QPointF(0, 0), QSizeF(size)))
        return pixels;
    try {
        QImage result(size, QImage::Format_RGB32);
        if (result.isNull() || !resample(pixelView(pixels), photo, mutablePixelView(result),
                                         QRectF(QPointF(0, 0), QSizeF(size)),
                                         ResampleFilter::Lanczos3))
            return {};
        return result;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

bool Image::isProgressive() const
{
    return d->isJpeg && d->progressive;
}

QImage Image::embeddedThumbnail(QSize minimum, QRectF *picture) const
{
    if (!d->isJpeg || d->path.isEmpty())
        return {};
    const QByteArray jpeg = propertyItems().thumbnailJpeg();
    if (jpeg.isEmpty())
        return {};
    const JpegHeader header = parseJpegHeader(jpeg);
    const QSize thumb(header.width, header.height);
    const QSize photo = d->storedSize;
    const QSize wanted = rotatedSize(minimum, d->orientation);
    if (!header.isValid() || thumb.width() > photo.width() || thumb.height() > photo.height() ||
        thumb.width() < wanted.width() || thumb.height() < wanted.height())
        return {};
    const QImage decoded = decodeJpeg(jpeg);
    if (decoded.size() != thumb)
        return {};
    // A thumbnail of the photo's own proportions (within the rounding of its
    // sides) shows the whole photo. So does one whose other proportions are
    // made up by black bars (cameras put a 3:2 photo into a 160 x 120
    // thumbnail that way); one from before a crop does not.
    const QRectF area = pictureBetweenBars(decoded, photo);
    if (area.isNull())
        return {};
    if (area.width() < wanted.width() || area.height() < wanted.height())
        return {};
    *picture = mapRect(area, QSizeF(thumb), d->orientation);
    return applyRotateFlip(decoded, d->orientation);
}

Image Image::thumbnail(int width, int height) const
{
    if (isNull() || !pixelCountAllowed(width, height))
        return {};
    QImage source;
    QRectF from;
    try {
        source = embeddedThumbnail({width, height}, &from);
        if (source.isNull()) {
            // Twice the size asked for, so the final filter has room to work.
            const Reduced reduced = reducedPixels({2 * width, 2 * height});
            source = reduced.pixels;
            from =
                QRectF(reduced.offset / reduced.denominator, QSizeF(size()) / reduced.denominator);
        }
    } catch (const std::bad_alloc &) {
        return {};
    }
    if (source.isNull())
        return {};
    Image result = newBitmap(width, height, PixelFormat32bppRGB);
    result.fillBlank();
    if (result.isNull() || !resample(pixelView(source), from, mutablePixelView(result.d->decoded),
                                     QRectF(0, 0, width, height), ResampleFilter::Lanczos3))
        return {};
    return result;
}

std::shared_ptr<const JpegPlanes> Image::decodePlanes(QSize minimum, QSizeF coarsest) const
{
    if (!d->isJpeg || d->path.isEmpty() || !d->decoded.isNull() || d->decodeFailed ||
        d->orientation != RotateNoneFlipNone)
        return {};
    try {
        const QByteArray data = fileBytes(d->path, d->fileBytes);
        // Any trouble here and the caller decodes to RGB, which notes it.
        auto planes = decodeJpegPlanes(data, reductionFor(minimum), coarsest);
        // A file changed since it was loaded no longer matches this image.
        if (!planes || planes->photo != d->storedSize)
            return {};
        return std::make_shared<const JpegPlanes>(std::move(*planes));
    } catch (const std::bad_alloc &) {
        return {};
    }
}

bool Image::isUntouchedBitmap() const
{
    return d->untouchedBitmap;
}

void Image::setPlanarDraw(std::shared_ptr<const PlanarDraw> draw)
{
    d->planar = std::move(draw);
    d->decoded = QImage();
    d->blank = false;
    d->untouchedBitmap = false;
}

const PlanarDraw *Image::planarDraw() const
{
    return d->planar.get();
}

void Image::rotateFlip(RotateFlipType type)
{
    if (int(type) < 0 || int(type) > 7)
        return;
    if (d->planar) {
        (void)pixels(); // turn the pixels, not the planes
        d->planar.reset();
    }
    fillBlank();
    if (!d->decoded.isNull())
        d->decoded = applyRotateFlip(d->decoded, type);
    d->orientation = composeRotateFlip(d->orientation, type);
}

RotateFlipType Image::orientation() const
{
    return d->orientation;
}

DecodeStatus Image::decodeStatus() const
{
    return d->status;
}

int Image::fileError() const
{
    return d->fileError;
}

void Image::noteDecode(DecodeStatus status) const
{
    // Damage, once met, stays known; a later refusal tells why pixels are missing.
    if (status == DecodeStatus::Damaged ||
        (status != DecodeStatus::Clean && d->status != DecodeStatus::Damaged))
        d->status = status;
}

std::optional<PropertyItem> Image::propertyItem(quint32 tag) const
{
    return propertyItems().item(tag);
}

int Image::propertyItemSize(quint32 tag) const
{
    const auto item = propertyItem(tag);
    return item ? kPropertyItemRecordSize + int(item->value.size()) : 0;
}

const PropertyItems &Image::propertyItems() const
{
    if (!d->properties)
        d->properties = PropertyItems::parse(d->exif);
    return *d->properties;
}

QByteArray Image::headerSegments() const
{
    return d->header;
}

QByteArray Image::iccProfile() const
{
    return iccProfileOf(d->header);
}

QImage &Image::mutablePixels()
{
    (void)pixels();
    d->planar.reset(); // the pixels may change now
    d->untouchedBitmap = false;
    d->path.clear(); // drawn on: the file no longer describes these pixels
    d->fileBytes.clear();
    d->reduced = QImage();
    d->reducedDenominator = 0;
    return d->decoded;
}

} // namespace imaging
