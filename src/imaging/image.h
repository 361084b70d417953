// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"
#include "imaging/property_item.h"
#include "imaging/rotate_flip.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace imaging {

class Graphics;
class PlanarDraw;
struct JpegPlanes;

enum PixelFormat {
    PixelFormat24bppRGB = 137224,
    PixelFormat32bppRGB = 139273,
};

// A photo or bitmap. Loading a file reads its header only: size and property
// items are known at once, pixels are decoded the first time a caller needs
// them, and a reduced picture (thumbnail, scaled draw) is decoded at a reduced
// DCT scale without a full decode. Every failure gives an empty image (width
// and height 0) or an empty result, never an exception. An Image is used by
// one thread at a time.
class Image {
public:
    Image();
    ~Image();
    Image(const Image &other);
    Image &operator=(const Image &other);
    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;

    // Any regular file, whatever bytes its name holds (see
    // local_file_name.h); a FIFO, device or folder is never opened (see
    // fileError). Empty when the file is not a decodable image, when its
    // coded data is too short for the large frame it claims, or when even its
    // cheapest decode would exceed kMaxPixels or the memory budget
    // (decodeStatus() tells which).
    // A small file (up to 64 KiB) is read whole; with SmallFile::Keep its
    // bytes stay for the decode, which then never reads the file again (a
    // batch converter reads each small photo once). By default the decode
    // reads the file again, so that a file changed or gone since shows.
    enum class SmallFile { ReadAgain, Keep };
    [[nodiscard]] static Image load(const QString &path,
                                    SmallFile smallFile = SmallFile::ReadAgain);
    [[nodiscard]] static Image fromQImage(const QImage &pixels);
    // A blank (black) bitmap in one of the two formats; empty when the size
    // is 0, beyond kMaxPixels or the memory budget, the format unknown or the
    // memory not there.
    // Both formats are held as Format_RGB32; the format decides the output
    // of encoders only.
    [[nodiscard]] static Image newBitmap(int width, int height, PixelFormat format);

    [[nodiscard]] bool isNull() const { return width() == 0 || height() == 0; }
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] QSize size() const { return {width(), height()}; }
    [[nodiscard]] PixelFormat pixelFormat() const;

    // All pixels in the current orientation, as Format_RGB32; decoded once
    // and kept. Null when the data cannot be decoded at all.
    [[nodiscard]] QImage pixels() const;
    // Whether the full pixels are in memory (decoded or drawn).
    [[nodiscard]] bool hasDecodedPixels() const;
    // Whether this bitmap holds a whole-photo draw as the photo's planes, not
    // yet as pixels (see Graphics::drawImage).
    [[nodiscard]] bool holdsPlanarDraw() const;

    // The picture at reduced resolution, in the current orientation: a point
    // p of the full image lies at (p + offset) / denominator in `pixels`. The
    // offset is not zero only where a turn or mirror moved the part block a
    // scaled decode leaves at the right or bottom edge.
    struct Reduced {
        QImage pixels;
        int denominator = 1;
        QPointF offset;
    };
    // Reduced as far as a DCT-scaled decode (1/2, 1/4, 1/8) allows while
    // staying at least `minimum` in both directions; the full pixels when
    // they are decoded already, no reduction qualifies or the image is not a
    // JPEG file. A reduced decode never triggers a full one.
    [[nodiscard]] Reduced reducedPixels(QSize minimum) const;
    [[nodiscard]] QImage pixelsAtLeast(QSize minimum) const
    {
        return reducedPixels(minimum).pixels;
    }

    // The whole picture decoded at the finest DCT scale (n/8) that still
    // covers `minimum` (current orientation) in both directions, to be drawn
    // whole at sizes up to that: for a view that filters the picture down to
    // its size, the fewest samples to decode and to filter. A JPEG file not
    // turned whose stream the decoder gives as planes is held as its Y, Cb
    // and Cr planes (no colour conversion at the larger size); any other as
    // pixels in the current orientation, where `photo` is where the picture
    // lies in them (the last column and row may stand for a part block): the
    // full pixels when they are decoded already or the image is not a JPEG
    // file.
    struct Covering {
        std::shared_ptr<const JpegPlanes> planes;
        QImage pixels;
        QRectF photo;

        [[nodiscard]] bool isNull() const { return !planes && pixels.isNull(); }
        // At least this large in both directions.
        [[nodiscard]] bool covers(QSize size) const;
        // The whole picture filtered to exactly `size` with the high-quality
        // filter; null on failure.
        [[nodiscard]] QImage drawn(QSize size) const;
    };
    [[nodiscard]] Covering pixelsCovering(QSize minimum) const;
    // A progressive JPEG file: its whole stream must be read for any scale
    // but 1/8, which its DC scans alone give.
    [[nodiscard]] bool isProgressive() const;

    // A new bitmap of exactly width x height showing the whole picture,
    // filtered with the high-quality filter. Made from the EXIF thumbnail
    // when that is at least this big and has the photo's proportions,
    // otherwise from a reduced decode.
    [[nodiscard]] Image thumbnail(int width, int height) const;
    // The EXIF thumbnail in the current orientation, when it shows the whole
    // photo at least `minimum` large; `picture` receives the part of it that
    // does (all of it, or what lies between black bars). Null otherwise.
    [[nodiscard]] QImage embeddedThumbnail(QSize minimum, QRectF *picture) const;

    // Turns and mirrors this image in memory; width and height follow. Before
    // the pixels are decoded only the orientation is noted.
    void rotateFlip(RotateFlipType type);
    [[nodiscard]] RotateFlipType orientation() const;

    // What loading and decoding this image met so far: Clean; Failed or
    // TooLarge for an image that did not load, or whose pixels a later
    // decode could not give (TooLarge: refused for the memory budget);
    // Damaged once a decode had to stop short or skip corrupt data (what it
    // gave is kept and used, so callers can say the result is incomplete).
    [[nodiscard]] DecodeStatus decodeStatus() const;
    // Why load() could not open the file: an errno value, kNotRegularFile
    // (see regular_file.h), or 0 when it was opened (or never was a file).
    [[nodiscard]] int fileError() const;

    // Metadata items of IFD0 and the EXIF sub-IFD; none for a bitmap. Parsed
    // from the header on the first query.
    [[nodiscard]] std::optional<PropertyItem> propertyItem(quint32 tag) const;
    // Bytes the item needs (record and value), 0 when the tag is absent.
    [[nodiscard]] int propertyItemSize(quint32 tag) const;
    [[nodiscard]] const PropertyItems &propertyItems() const;

    // A JPEG file's bytes before its first scan, as read with its header:
    // where its EXIF, XMP, IPTC, comments and colour profile lie. Empty for
    // anything else.
    [[nodiscard]] QByteArray headerSegments() const;
    // The colour profile those carry (see iccProfileOf); empty when none.
    [[nodiscard]] QByteArray iccProfile() const;

    // A JPEG file's header as loaded (invalid for anything else), and the
    // file's size then.
    [[nodiscard]] const JpegHeader &jpegHeader() const;
    [[nodiscard]] qint64 fileSize() const;
    // The DCT reduction (1, 2, 4 or 8, stored orientation) a draw of the
    // whole picture into `target` pixels (current orientation) decodes at.
    [[nodiscard]] int drawReduction(QSize target) const;
    // Draws and reduced decodes from now on decode at least this coarsely (a
    // conversion within a tight memory budget); 1 by default.
    void setReductionAtLeast(int denominator);

    // Write access for drawing; decodes first if needed. From then on the
    // pixels are the image's own, no longer the file's.
    [[nodiscard]] QImage &mutablePixels();

private:
    // The fast route for the batch job's draw: a whole JPEG photo drawn with
    // the high-quality filter into the whole of a new bitmap is kept as the
    // photo's planes (see PlanarDraw) until the bitmap is encoded or its
    // pixels are needed.
    friend class Graphics;
    friend QByteArray encodeJpeg(const Image &image, int quality);
    friend bool convertToSrgb(Image &bitmap, const QByteArray &icc);
    // Whether this is a new bitmap nothing was drawn on yet.
    [[nodiscard]] bool isUntouchedBitmap() const;
    // The photo's planes decoded at the largest DCT reduction that keeps at
    // least `minimum`; null unless this is a JPEG file's image, unturned and
    // not decoded, whose planes the decoder gives cleanly and none of them
    // coarser than `coarsest` (see decodeJpegPlanes).
    [[nodiscard]] std::shared_ptr<const JpegPlanes> decodePlanes(QSize minimum,
                                                                 QSizeF coarsest) const;
    void setPlanarDraw(std::shared_ptr<const PlanarDraw> draw);
    [[nodiscard]] const PlanarDraw *planarDraw() const;

    [[nodiscard]] static Image loadHeader(const QString &path, SmallFile smallFile);
    [[nodiscard]] static Image failed(DecodeStatus status);
    // Fills in what the header says, or leaves the image failed.
    void readHeader(QIODevice &file, qint64 fileSize, const QString &path);
    void noteDecode(DecodeStatus status) const;
    // Fills a new bitmap's pixels black on their first use.
    void fillBlank() const;
    // The largest DCT reduction (8, 4 or 2) of the stored picture that keeps
    // at least `wanted` (stored orientation), or 1.
    [[nodiscard]] int reductionFor(QSize wanted) const;

    struct Data;
    std::unique_ptr<Data> d;
};

// Size of the record GDI+ callers reckon with ahead of the value bytes
// (tag, length, type and a value pointer).
inline constexpr int kPropertyItemRecordSize = 16;

} // namespace imaging
