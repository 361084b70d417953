// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <stdexcept>
#include <utility>

namespace testkit {

using imaging::PropertyItem;

// Red ramps from left to right and green from top to bottom, while blue switches between 40 and
// 200 in 8 x 8 squares. At width 64, x = 0 gives red 0, x = 32 gives 129 and x = 63 gives 255. The
// qMax keeps a side of one pixel from dividing by zero.
QImage testPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / qMax(1, width - 1), y * 255 / qMax(1, height - 1),
                           ((x / 8 + y / 8) % 2) ? 200 : 40);
    }
    return image;
}

QImage noisyPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed makes the picture repeatable. One number is drawn per pixel in row order, so
    // changing the order or number of draws changes every fixture made from it.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // From -12 to 11, and the same value goes to all three channels, so the noise changes
            // brightness more than hue.
            const int noise = int(random.bounded(24)) - 12;
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.011);
            line[x] = qRgb(std::clamp(int(120 + 90 * wave) + noise, 0, 255),
                           std::clamp(60 + 150 * y / height + noise, 0, 255),
                           std::clamp(200 - 150 * x / width + noise, 0, 255));
        }
    }
    return image;
}

namespace {

// ---- EXIF ------------------------------------------------------------------

int unitSize(quint16 type)
{
    // The size of the pieces whose bytes are reversed for big-endian output. It differs from the
    // size of a whole value for rationals, which are two separate 32-bit words; see typeSize.
    switch (type) {
    case 3:
    case 8:
        return 2;
    case 4:
    case 5:
    case 9:
    case 10:
    case 11:
        return 4; // rationals swap per word
    case 12:
        return 8;
    default:
        return 1;
    }
}

// The size of one counted value, used to turn a byte length into the count field of an entry.
// Eight bytes of type 5 are one rational, although unitSize gives 4 for them. Unlisted types count
// as single bytes.
int typeSize(quint16 type)
{
    return (type == 5 || type == 10 || type == 12) ? 8 : unitSize(type);
}

// Writes TIFF structures in one byte order, fixed at construction. It holds no buffer: callers
// pass the array, and offsets are positions in that array, so the TIFF header has to sit at index
// 0.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : m_big(bigEndian) {}

    void put16(QByteArray &out, quint16 v) const
    {
        char b[2];
        m_big ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void put32(QByteArray &out, quint32 v) const
    {
        char b[4];
        m_big ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    }
    // Items hold little-endian values, so only big-endian output needs work: each unit is reversed
    // in place. The short 6 goes from 06 00 to 00 06, and a rational has its numerator and
    // denominator reversed separately. Leftover bytes that do not fill a unit stay as they are.
    QByteArray fileOrder(const PropertyItem &item) const
    {
        QByteArray value = item.value;
        const int unit = unitSize(item.type);
        if (m_big && unit > 1) {
            for (int at = 0; at + unit <= value.size(); at += unit)
                std::reverse(value.begin() + at, value.begin() + at + unit);
        }
        return value;
    }

    // Writes one IFD at `offset` (the current end of `tiff`); its out-of-line
    // values follow it. Returns the position of the "next IFD" field.
    int writeIfd(QByteArray &tiff, QList<PropertyItem> items) const
    {
        // TIFF wants the entries in ascending tag order. The list is a by-value copy, so the
        // caller's order is untouched, but an entry's index in the file may differ from its index
        // in the list.
        std::sort(items.begin(), items.end(),
                  [](const PropertyItem &a, const PropertyItem &b) { return a.tag < b.tag; });
        const int start = int(tiff.size());
        // The entry count takes 2 bytes, each entry 12 and the next-IFD field 4. One entry in an
        // IFD at offset 8 puts the first out-of-line value at 8 + 2 + 12 + 4 = 26.
        const int dataStart = start + 2 + 12 * int(items.size()) + 4;
        QByteArray entries, data;
        put16(entries, quint16(items.size()));
        for (const PropertyItem &item : items) {
            const QByteArray value = fileOrder(item);
            put16(entries, quint16(item.tag));
            put16(entries, item.type);
            put32(entries, quint32(value.size() / typeSize(item.type)));
            // Values of up to 4 bytes sit in the entry itself, left-aligned and padded with zeros;
            // longer ones leave their offset there. The short 6 becomes 06 00 00 00 in a
            // little-endian file.
            if (value.size() <= 4) {
                entries.append(value.leftJustified(4, '\0', true));
            } else {
                put32(entries, quint32(dataStart + data.size()));
                data.append(value);
                // Padding keeps the next value, and whatever is appended after this IFD, at an
                // even offset.
                if (data.size() % 2)
                    data.append('\0');
            }
        }
        const int nextField = start + int(entries.size());
        // Zero marks the last IFD; buildExif overwrites it when a thumbnail IFD follows.
        put32(entries, 0);
        tiff.append(entries);
        tiff.append(data);
        return nextField;
    }

    // Replaces four bytes with four, so nothing moves and offsets already written stay valid.
    void patch32(QByteArray &tiff, int at, quint32 v) const
    {
        QByteArray b;
        put32(b, v);
        tiff.replace(at, 4, b);
    }

private:
    bool m_big;
};

// ---- JPEG ------------------------------------------------------------------

struct ErrorManager {
    // Has to stay the first member: onError receives a pointer to base and casts it back to the
    // whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg does not allow error_exit to return, so this jumps to the setjmp of the running call.
// That setjmp must have been reached before an error can occur.
void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

} // namespace

QByteArray buildExif(const QList<PropertyItem> &ifd0, const QList<PropertyItem> &exifIfd,
                     bool bigEndian, const QByteArray &thumbnail, const QList<PropertyItem> &gpsIfd)
{
    const TiffWriter w(bigEndian);
    // The lengths are given explicitly because the literals contain a zero byte. The offset 8 that
    // follows points IFD0 right behind the 8-byte header.
    QByteArray tiff = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    w.put32(tiff, 8);

    // Works on a copy, to which a placeholder entry is added for each sub-IFD that has items. The
    // real offsets are known only once IFD0 has been written.
    QList<PropertyItem> first = ifd0;
    const QList<std::pair<quint16, QList<PropertyItem>>> subIfds{{0x8769, exifIfd},
                                                                 {0x8825, gpsIfd}};
    for (const auto &[pointer, items] : subIfds) {
        if (!items.isEmpty())
            first.append({pointer, 4, QByteArray(4, '\0')}); // patched below
    }
    const int ifd0Start = int(tiff.size());
    const int ifd0Next = w.writeIfd(tiff, first);

    // Each pointer entry aimed at its sub-IFD, written next.
    for (const auto &[pointer, items] : subIfds) {
        if (items.isEmpty())
            continue;
        const int count = int(first.size());
        // Sorting may have moved the placeholder, so it is found by its tag in the written bytes.
        // With an inline orientation entry (0x0112) and the 0x8769 pointer, the entries start at
        // 10 and 22 and IFD0 ends at 38, so the 38 is patched in at 22 + 8 = 30.
        for (int i = 0; i < count; ++i) {
            const int entry = ifd0Start + 2 + 12 * i;
            const quint16 tag = bigEndian ? qFromBigEndian<quint16>(tiff.constData() + entry)
                                          : qFromLittleEndian<quint16>(tiff.constData() + entry);
            if (tag == pointer)
                w.patch32(tiff, entry + 8, quint32(tiff.size()));
        }
        w.writeIfd(tiff, items);
    }

    if (!thumbnail.isEmpty()) {
        // The offset is taken before IFD1 is appended, so it names the place where IFD1 is about
        // to start.
        w.patch32(tiff, ifd0Next, quint32(tiff.size()));
        const int ifd1Start = int(tiff.size());
        QList<PropertyItem> ifd1{shortItem(0x0103, {6}), longItem(0x0201, {0}),
                                 longItem(0x0202, {quint32(thumbnail.size())})};
        w.writeIfd(tiff, ifd1);
        // Entry 1 is the 0x0201 item, the thumbnail's offset, whose value field lies 8 bytes into
        // the entry. The index relies on the three tags above being in ascending order. The stream
        // itself is appended directly afterwards.
        w.patch32(tiff, ifd1Start + 2 + 12 * 1 + 8, quint32(tiff.size()));
        tiff.append(thumbnail);
    }
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray makeJpeg(const JpegRecipe &fixture)
{
    // Given pixels take precedence over the recipe's width and height, and from here on the sizes
    // come from this image. RGB888 drops alpha and gives the three bytes per pixel that the row
    // loop reads.
    const QImage source =
        (fixture.pixels.isNull() ? testPattern(fixture.width, fixture.height) : fixture.pixels)
            .convertToFormat(QImage::Format_RGB888);
    const int width = source.width();
    const int height = source.height();
    const bool gray = fixture.colour == JpegRecipe::Colour::Gray;
    const bool cmyk =
        fixture.colour == JpegRecipe::Colour::Cmyk || fixture.colour == JpegRecipe::Colour::Ycck;

    jpeg_compress_struct info{};
    ErrorManager error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onError;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // A libjpeg error lands here, turning the C jump into an exception after the compressor and
    // the output buffer have been released.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        throw std::runtime_error("fixture JPEG could not be written");
    }
    jpeg_create_compress(&info);
    // With a null buffer libjpeg allocates the memory and grows it as needed; this function has to
    // free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = gray ? 1 : cmyk ? 4 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space and reset the other parameters, so the input format is
    // set before this call and each adjustment after it.
    jpeg_set_defaults(&info);
    if (fixture.colour == JpegRecipe::Colour::Cmyk)
        jpeg_set_colorspace(&info, JCS_CMYK);
    jpeg_set_quality(&info, fixture.quality, TRUE);
    if (!gray && !cmyk) {
        using C = JpegRecipe::Colour;
        // Only the first component, luma, is changed; chroma keeps the default 1 x 1. The ratio
        // gives the subsampling, so 4 x 1 halves chroma width twice and leaves its height alone.
        int h = 2, v = 2; // 4:2:0
        switch (fixture.colour) {
        case C::Rgb444:
            h = 1;
            v = 1;
            break;
        case C::Rgb422:
            h = 2;
            v = 1;
            break;
        case C::Rgb440:
            h = 1;
            v = 2;
            break;
        case C::Rgb411:
            h = 4;
            v = 1;
            break;
        default:
            break;
        }
        info.comp_info[0].h_samp_factor = h;
        info.comp_info[0].v_samp_factor = v;
    }
    // Runs after the colour's own factors so that it can override them. A shorter list leaves the
    // remaining components as they were, and surplus pairs are ignored.
    for (int i = 0; i < int(fixture.sampling.size()) && i < info.num_components; ++i) {
        info.comp_info[i].h_samp_factor = fixture.sampling[i].first;
        info.comp_info[i].v_samp_factor = fixture.sampling[i].second;
    }
    info.arith_code = fixture.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = fixture.restartRows;
    // The scan script is built from the component count, so this has to follow the colour space
    // setup.
    if (fixture.progressive)
        jpeg_simple_progression(&info);
    info.density_unit = UINT8(fixture.densityUnit);
    info.X_density = UINT16(fixture.xDensity);
    info.Y_density = UINT16(fixture.yDensity);
    // Writes the start of the file, including the JFIF header with the density, so the settings
    // above have to be complete by now. Extra markers may be written only between this call and
    // the first scanline.
    jpeg_start_compress(&info, TRUE);

    // A raw body wins over the EXIF items, which are then ignored altogether.
    if (!fixture.rawApp1.isEmpty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1,
                          reinterpret_cast<const JOCTET *>(fixture.rawApp1.constData()),
                          unsigned(fixture.rawApp1.size()));
    } else if (!fixture.ifd0.isEmpty() || !fixture.exifIfd.isEmpty() || !fixture.gpsIfd.isEmpty() ||
               !fixture.exifThumbnail.isEmpty()) {
        const QByteArray exif = buildExif(fixture.ifd0, fixture.exifIfd, fixture.bigEndianExif,
                                          fixture.exifThumbnail, fixture.gpsIfd);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET *>(exif.constData()),
                          unsigned(exif.size()));
    }
    for (const auto &[marker, body] : fixture.segments)
        jpeg_write_marker(&info, marker, reinterpret_cast<const JOCTET *>(body.constData()),
                          unsigned(body.size()));

    // Sized for four components, the widest case; gray uses a quarter of it and RGB three
    // quarters.
    std::vector<unsigned char> row(size_t(width) * 4);
    while (info.next_scanline < info.image_height) {
        const uchar *in = source.constScanLine(int(info.next_scanline));
        for (int x = 0; x < width; ++x) {
            const uchar r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            if (gray) {
                row[x] = uchar(qGray(r, g, b));
            } else if (cmyk) {
                // Adobe convention: stored inverted, so full ink is 0. K stays
                // at "no black" and C, M, Y carry the colour.
                row[4 * x] = r;
                // Inverted cyan, magenta and yellow are simply red, green and blue. Pure red is
                // stored as 255, 0, 0 and, with the default cmykBlack, 255: no cyan, full magenta
                // and yellow, no black.
                row[4 * x + 1] = g;
                row[4 * x + 2] = b;
                row[4 * x + 3] = uchar(fixture.cmykBlack);
            } else {
                row[3 * x] = r;
                row[3 * x + 1] = g;
                row[3 * x + 2] = b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // buffer and size have their final values only after jpeg_finish_compress. The bytes are
    // copied so that the C allocation can be released.
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    free(buffer);
    return result;
}

namespace {
// Replaces libjpeg's message output, which would print warnings to stderr.
void quiet(j_common_ptr) {}

// The decode proper; apart so that no object with a destructor lives in the
// frame libjpeg may jump back to.
bool decodeRows(jpeg_decompress_struct &info, ErrorManager &error, const QByteArray &jpeg,
                int denominator, QImage &image)
{
    if (setjmp(error.jump))
        return false;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = unsigned(denominator);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    // The size is known only after jpeg_start_decompress has applied the scaling, and libjpeg
    // rounds up: 100 pixels at 1/8 give 13. The rows are then decoded straight into the image,
    // whose RGB32 layout is B, G, R, X in memory on a little-endian machine.
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}
} // namespace

QImage decodeWithLibjpeg(const QByteArray &jpeg, int denominator)
{
    jpeg_decompress_struct info{};
    ErrorManager error{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onError;
    error.base.output_message = quiet;
    jpeg_create_decompress(&info);
    QImage image;
    // The decompressor is destroyed whether or not the decode succeeds. A failure part way leaves
    // a partly filled image, which is discarded for a null one.
    const bool ok = decodeRows(info, error, jpeg, denominator, image);
    jpeg_destroy_decompress(&info);
    return ok ? image : QImage();
}

qsizetype frameMarkerOffset(const QByteArray &jpeg)
{
    // Walk the segments from the start; the frame header comes before the
    // first scan.
    qsizetype at = 2;
    // Starts behind the two SOI bytes. Each step needs the marker and its length readable, four
    // bytes in all; running out of data or meeting anything but 0xFF ends the walk with -1.
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        // 0xC4, 0xC8 and 0xCC lie within the SOF range but are not frame headers; 0xC4, for
        // example, defines Huffman tables.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return at;
        if (marker == 0xDA)
            return -1;
        // The length counts its own two bytes but not the marker. An APP0 at 2 with length 16 puts
        // the next segment at 20.
        at += 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
    }
    return -1;
}

QByteArray withFrameSize(const QByteArray &jpeg, int width, int height)
{
    QByteArray out = jpeg;
    const qsizetype at = frameMarkerOffset(out);
    if (at < 0)
        throw std::runtime_error("no frame header");
    // From the marker on, the frame header holds 2 marker bytes, 2 length bytes, 1 precision byte,
    // then height and width, in that order. Both are 16-bit fields, so larger arguments keep only
    // their low 16 bits.
    qToBigEndian(quint16(height), out.data() + at + 5);
    qToBigEndian(quint16(width), out.data() + at + 7);
    return out;
}

QList<JpegSegment> headerSegments(const QByteArray &jpeg)
{
    QList<JpegSegment> segments;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        // The body is the length minus the two bytes of the length field itself.
        segments.append({marker, jpeg.mid(at + 4, length - 2)});
        // The scan header is added as the last entry before stopping, because entropy-coded data
        // without segment lengths follows it.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

QByteArray withFrameMarker(const QByteArray &jpeg, quint8 marker)
{
    QByteArray out = jpeg;
    const qsizetype at = frameMarkerOffset(out);
    if (at < 0)
        throw std::runtime_error("no frame header");
    // Only the marker code changes; the tables and scan data still follow the process the stream
    // was encoded with.
    out[at + 1] = char(marker);
    return out;
}

QByteArray withPrecision(const QByteArray &jpeg, quint8 bits)
{
    QByteArray out = jpeg;
    const qsizetype at = frameMarkerOffset(out);
    if (at < 0)
        throw std::runtime_error("no frame header");
    // The precision byte comes right after the marker and the length field.
    out[at + 4] = char(bits);
    return out;
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // Replaces an existing file. The directory has to exist already, and a failed open or a short
    // write throws, so a test never goes on with a broken fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("fixture file could not be written");
    return path;
}

QString writeJpeg(const QString &dir, const QString &name, const JpegRecipe &fixture)
{
    return writeFile(dir, name, makeJpeg(fixture));
}

// ---- items -----------------------------------------------------------------

namespace {
// Gives the same bytes on any host; TiffWriter::fileOrder reverses them later if a big-endian file
// is wanted.
template <typename T> QByteArray littleEndian(const QList<T> &values)
{
    QByteArray bytes;
    for (T v : values) {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        bytes.append(b, sizeof(T));
    }
    return bytes;
}
} // namespace

// The text is stored exactly as passed. No terminating NUL is added, so it belongs in text if the
// value should have one.
PropertyItem asciiItem(quint32 tag, const QByteArray &text)
{
    return {tag, 2, text};
}

PropertyItem shortItem(quint32 tag, QList<quint16> values)
{
    return {tag, 3, littleEndian(values)};
}

PropertyItem longItem(quint32 tag, QList<quint32> values)
{
    return {tag, 4, littleEndian(values)};
}

PropertyItem byteItem(quint32 tag, QList<quint8> values)
{
    return {tag, 1, littleEndian(values)};
}

PropertyItem rationalItem(quint32 tag, QList<QPair<quint32, quint32>> values)
{
    // Flattened to numerator, denominator, numerator and so on: 1/200 becomes 01 00 00 00 C8 00 00
    // 00, which writeIfd counts as one value.
    QList<quint32> words;
    for (auto [n, d] : values)
        words << n << d;
    return {tag, 5, littleEndian(words)};
}

PropertyItem srationalItem(quint32 tag, QList<QPair<qint32, qint32>> values)
{
    // Same layout as rationalItem with signed words, so -1 is stored as FF FF FF FF.
    QList<qint32> words;
    for (auto [n, d] : values)
        words << n << d;
    return {tag, 10, littleEndian(words)};
}

PropertyItem undefinedItem(quint32 tag, const QByteArray &bytes)
{
    // Type 7 has a unit of one byte, so the content is written unchanged in either byte order.
    return {tag, 7, bytes};
}

PropertyItem slongItem(quint32 tag, QList<qint32> values)
{
    return {tag, 9, littleEndian(values)};
}

PropertyItem sshortItem(quint32 tag, QList<qint16> values)
{
    return {tag, 8, littleEndian(values)};
}

} // namespace testkit
