// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/other_formats.h"

#include "imaging/decode_budget.h"
#include "imaging/exif_orientation.h"
#include "imaging/property_item.h"
#include "imaging/regular_file.h"

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace imaging {

namespace {

// Room a decode takes: the library's own picture, the one returned, and the
// file held meanwhile.
qint64 decodeCost(QSize size, qint64 fileBytes)
{
    // Widened before multiplying, so that large sizes do not overflow an int. A 4000 x 3000
    // picture counts 12,000,000 x 4 bytes x 2 pictures = 96,000,000, plus the file.
    return qint64(size.width()) * size.height() * 4 * 2 + fileBytes;
}

bool isUsableSize(QSize size)
{
    // A default QSize is -1 by -1, so the empty size a failed header read returns is turned down
    // here too; the decoders rely on that instead of testing for it separately.
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

// Lays straight (not premultiplied) RGBA pixels on white, into RGB32.
QImage onWhite(const uchar *rgba, QSize size, qsizetype stride, bool premultiplied)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < size.height(); ++y) {
        // The stride is in bytes and may be more than four times the width, since a library may
        // pad its rows; stepping by width alone would slant the picture.
        const uchar *from = rgba + y * stride;
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x, from += 4) {
            const int a = from[3];
            const auto lay = [&](int c) {
                // A premultiplied channel already holds its share, so only white's share, 255 - a,
                // is added, and min holds it at 255 should c exceed a. A straight one is weighted
                // first, with 127 added to round. At a = 128, straight 100 gives (12800 + 32385 +
                // 127) / 255 = 177; its premultiplied form, 50, gives 50 + 127 = 177 as well.
                return premultiplied ? std::min(255, c + 255 - a) : (c * a + 255 * (255 - a) + 127) / 255;
            };
            to[x] = qRgb(lay(from[0]), lay(from[1]), lay(from[2]));
        }
    }
    return image;
}

// Orientation 1 to 8 of an EXIF body, 1 when it has none.
int orientationOfExif(const QByteArray &exif)
{
    const auto item = PropertyItems::parse(exif).item(kOrientationTag);
    if (!item || item->value.size() < 2)
        return 1;
    // Reads two bytes, low one first: 06 00 is 6. The quint8 casts keep a byte above 127 from
    // becoming negative and spoiling the sum. Values outside 1 to 8 fall back to 1, so callers
    // need not check the range.
    const int value = quint8(item->value[0]) | quint8(item->value[1]) << 8;
    return value >= 1 && value <= 8 ? value : 1;
}

// --- PNG -------------------------------------------------------------------

struct PngImage {
    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set, so this must come
    // before the first call on it.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    // Frees what a begun read still holds, on whichever path the caller returns; copying is
    // deleted because two copies would free the same state.
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage &) = delete;
    PngImage &operator=(const PngImage &) = delete;
};

QSize pngSize(const QByteArray &file, PngImage &png)
{
    // Only the header is read here. The image stays open on the file's bytes, and decodePng
    // finishes the read with the same object, so the bytes must outlive it.
    if (!png_image_begin_read_from_memory(&png.image, file.constData(), size_t(file.size())))
        return {};
    return {int(png.image.width), int(png.image.height)};
}

// The EXIF orientation (eXIf) and colour profile (iCCP) a PNG file gives
// before its pixels, read through libpng's own chunk readers.
struct PngInput {
    // Borrowed, not owned. `at` counts the bytes handed out and does not pass the file's size,
    // because pngReadMemory checks before it advances.
    const QByteArray *file;
    size_t at = 0;
};

void pngReadMemory(png_structp png, png_bytep out, size_t count)
{
    auto *in = static_cast<PngInput *>(png_get_io_ptr(png));
    // Compared with what is left instead of adding to `at`, so that a huge count cannot wrap
    // round. png_error does not return: it goes through pngFail to the setjmp in readPngMetadata,
    // and the copy below is not reached.
    if (count > size_t(in->file->size()) - in->at)
        png_error(png, "cut short");
    std::memcpy(out, in->file->constData() + in->at, count);
    in->at += count;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp)
{
    // libpng does not allow its error handler to return, so this jumps back to the setjmp in
    // readPngMetadata with a value other than 0.
    png_longjmp(png, 1);
}

void pngIgnore(png_structp, png_const_charp) {}

// Apart from the setjmp frame below, so that nothing of it is clobbered.
void readPngChunks(png_structp png, png_infop info, PngInput &in, int &orientation,
                   QByteArray &icc)
{
    png_set_read_fn(png, &in, pngReadMemory);
    // Stops at the first pixel chunk, so no pixels are decoded for the sake of the metadata.
    png_read_info(png, info);
    png_bytep exif = nullptr;
    png_uint_32 exifBytes = 0;
    // The pointer returned belongs to the info struct, which readPngMetadata destroys, so the
    // bytes are copied before they are parsed. The profile below is copied for the same reason.
    if (png_get_eXIf_1(png, info, &exifBytes, &exif) != 0 && exif && exifBytes > 0)
        orientation = orientationOfExif(
            QByteArray(reinterpret_cast<const char *>(exif), qsizetype(exifBytes)));
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileBytes = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileBytes) != 0 && profile &&
        profileBytes > 0)
        icc = QByteArray(reinterpret_cast<const char *>(profile), qsizetype(profileBytes));
}

void readPngMetadata(const QByteArray &file, int &orientation, QByteArray &icc)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnore);
    if (!png)
        return;
    png_infop info = png_create_info_struct(png);
    PngInput in{&file};
    // setjmp gives 0 on the first pass and 1 when pngFail jumps back. Either way control goes on
    // to the destroy call, and a value not yet read keeps what the caller put in it.
    if (info && setjmp(png_jmpbuf(png)) == 0)
        readPngChunks(png, info, in, orientation, icc);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
}

OtherPicture decodePng(const QByteArray &file)
{
    OtherPicture picture;
    PngImage png;
    const QSize size = pngSize(file, png);
    if (!isUsableSize(size))
        return picture;
    // Asked for before any pixel buffer is allocated, and held in a local so that it covers both
    // buffers until the function returns. The other decoders follow the same order: size,
    // reservation, pixels.
    const DecodeReservation reservation(decodeCost(size, file.size()));
    if (!reservation.granted()) {
        picture.status = DecodeStatus::TooLarge;
        return picture;
    }
    // libpng lays any transparency on the background itself.
    png.image.format = PNG_FORMAT_RGB;
    const png_color white{255, 255, 255};
    // Rows are packed at three bytes a pixel with no padding, 15 bytes for a width of 5, and the
    // copy loop below walks them by this same stride.
    const qsizetype stride = qsizetype(size.width()) * 3;
    QByteArray rgb(stride * size.height(), Qt::Uninitialized);
    if (!png_image_finish_read(&png.image, &white, rgb.data(), png_int_32(stride), nullptr))
        return picture;
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return picture;
    for (int y = 0; y < size.height(); ++y) {
        const auto *from = reinterpret_cast<const uchar *>(rgb.constData()) + y * stride;
        auto *to = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x, from += 3)
            to[x] = qRgb(from[0], from[1], from[2]);
    }
    picture.pixels = image;
    // A second pass over the file, since the simplified reader does not hand out these chunks. It
    // comes after the pixels are settled: if it fails, they are still returned, with whatever
    // metadata was read by then.
    readPngMetadata(file, picture.exifOrientation, picture.icc);
    // libpng's warnings (a profile it does not like, say) leave the pixels
    // whole; a file cut short fails above.
    picture.status = DecodeStatus::Clean;
    return picture;
}

// --- TIFF ------------------------------------------------------------------

struct MemoryFile {
    // Borrowed: the byte array must outlive the TIFF opened on it. A seek may leave `at` beyond
    // the end, which tiffRead treats as nothing left.
    const QByteArray *bytes;
    toff_t at = 0;
};

tmsize_t tiffRead(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *file = static_cast<MemoryFile *>(handle);
    // The position is compared first because the subtraction is unsigned and would wrap when it
    // lies past the end. With 100 bytes and a position of 90, a request for 20 gives 10, and
    // libtiff sees a short read.
    const toff_t left = file->at < toff_t(file->bytes->size()) ? toff_t(file->bytes->size()) - file->at : 0;
    const tmsize_t count = tmsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(buffer, file->bytes->constData() + file->at, size_t(count));
    file->at += toff_t(count);
    return count;
}

tmsize_t tiffWrite(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<MemoryFile *>(handle);
    const auto size = toff_t(file->bytes->size());
    switch (whence) {
    case SEEK_SET:
        file->at = offset;
        break;
    case SEEK_CUR:
        file->at += offset;
        break;
    case SEEK_END:
        // The offset is unsigned, so a step back from the end arrives as a huge number and the sum
        // wraps to the right place: size 100 with an offset of -4 gives 96.
        file->at = size + offset;
        break;
    default:
        return toff_t(-1);
    }
    return file->at;
}

int tiffClose(thandle_t)
{
    // Nothing to release: the bytes belong to whoever made the MemoryFile.
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile *>(handle)->bytes->size());
}

int tiffMap(thandle_t, void **, toff_t *)
{
    // Zero tells libtiff that the file cannot be mapped, so it goes through tiffRead and tiffSeek
    // instead.
    return 0;
}

void tiffUnmap(thandle_t, void *, toff_t) {}

int tiffQuiet(TIFF *, void *, const char *, const char *, va_list)
{
    // A value other than 0 marks the message as dealt with, which keeps libtiff from passing it on
    // to its global handler, which prints to stderr.
    return 1;
}


struct TiffClose {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

std::unique_ptr<TIFF, TiffClose> openTiff(MemoryFile &file)
{
    // Needed only while opening, as libtiff takes the settings over into the TIFF; they are freed
    // when this function returns.
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions *)> options(TIFFOpenOptionsAlloc(),
                                                                          TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffQuiet, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffQuiet, &file);
    // No single allocation beyond the budget, whatever a header claims.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(decodeMemoryBudget()));
    // libtiff keeps the address of `file` for its callbacks, closing included, so both callers
    // declare the MemoryFile before the TIFF and it is destroyed after it. In the mode, r opens
    // for reading and m turns memory mapping off.
    return std::unique_ptr<TIFF, TiffClose>(TIFFClientOpenExt(
        "photo", "rm", &file, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
        tiffUnmap, options.get()));
}

QSize tiffSize(TIFF *tiff)
{
    uint32_t width = 0, height = 0;
    // The tags are unsigned 32-bit numbers; one above INT_MAX would turn negative in the cast
    // below, so it counts as unreadable.
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width > INT_MAX || height > INT_MAX)
        return {};
    return {int(width), int(height)};
}

// TIFF's Orientation tag, 1 to 8 (1 when it has none).
int tiffOrientation(TIFF *tiff)
{
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation);
    return orientation >= 1 && orientation <= 8 ? orientation : ORIENTATION_TOPLEFT;
}

// What the RGBA reader does for each orientation when asked for the top-left
// one: orientations 1 to 4 are undone, of 5 to 8 only their mirror or half
// turn (it does not transpose). Undone again, this gives the stored pixels.
RotateFlipType tiffReaderTurn(int orientation)
{
    // Each of these turns is its own inverse, so applying the one the reader made takes it back.
    // For orientation 6 the reader mirrors left to right, and mirroring again restores the stored
    // rows.
    switch (orientation) {
    case 2:
    case 6:
        return RotateNoneFlipX;
    case 3:
    case 7:
        return Rotate180FlipNone;
    case 4:
    case 8:
        return Rotate180FlipX;
    default:
        return RotateNoneFlipNone;
    }
}

OtherPicture decodeTiff(const QByteArray &bytes)
{
    OtherPicture picture;
    MemoryFile file{&bytes};
    const auto tiff = openTiff(file);
    if (!tiff)
        return picture;
    const QSize size = tiffSize(tiff.get());
    if (!isUsableSize(size))
        return picture;
    const DecodeReservation reservation(decodeCost(size, bytes.size()));
    if (!reservation.granted()) {
        picture.status = DecodeStatus::TooLarge;
        return picture;
    }
    const int orientation = tiffOrientation(tiff.get());
    char message[1024] = {};
    // Asked before the raster is allocated, as the RGBA reader cannot convert every layout.
    // libtiff writes its reason into the buffer, which it expects to hold 1024 bytes.
    if (!TIFFRGBAImageOK(tiff.get(), message))
        return picture;
    QByteArray raster(qsizetype(size.width()) * size.height() * 4, Qt::Uninitialized);
    const bool complete = TIFFReadRGBAImageOriented(
                              tiff.get(), uint32_t(size.width()), uint32_t(size.height()),
                              reinterpret_cast<uint32_t *>(raster.data()), ORIENTATION_TOPLEFT, 0) == 1;
    if (!complete)
        return picture;
    // The reader's pixels are R, G, B, A bytes in memory, premultiplied.
    QImage image = onWhite(reinterpret_cast<const uchar *>(raster.constData()), size,
                           qsizetype(size.width()) * 4, true);
    if (image.isNull())
        return picture;
    // The caller gets stored pixels together with the orientation still to be applied. Without
    // this step a picture of orientation 3, already given its half turn by the reader, would be
    // turned a second time and end upside down.
    const RotateFlipType undo = tiffReaderTurn(orientation);
    picture.pixels = undo == RotateNoneFlipNone ? image : applyRotateFlip(image, undo);
    picture.exifOrientation = orientation;
    uint32_t iccBytes = 0;
    void *icc = nullptr;
    // libtiff lends a pointer to the profile it holds, so the bytes are copied before the TIFF is
    // closed at the end of this function.
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc && iccBytes > 0)
        picture.icc = QByteArray(static_cast<const char *>(icc), qsizetype(iccBytes));
    // Warnings are about tags the reader passes over; a strip it cannot
    // read fails the read above.
    picture.status = DecodeStatus::Clean;
    return picture;
}

// --- WebP ------------------------------------------------------------------

QSize webpSize(const QByteArray &file)
{
    int width = 0, height = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()),
                     &width, &height))
        return {};
    return {width, height};
}

// The first chunk of this kind (a fourcc), empty when there is none.
QByteArray webpChunk(const QByteArray &file, const char *kind)
{
    QByteArray bytes;
    const WebPData data{reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size())};
    // A file the demuxer cannot parse gives null and so an empty result, the same as a file
    // without the chunk.
    if (WebPDemuxer *demux = WebPDemux(&data)) {
        WebPChunkIterator chunk;
        // Chunks are numbered from 1 here; 0 would ask for the last one.
        if (WebPDemuxGetChunk(demux, kind, 1, &chunk)) {
            // The chunk's bytes point into the file's own data, so a copy is made that does not
            // depend on how long the file is kept.
            bytes = QByteArray(reinterpret_cast<const char *>(chunk.chunk.bytes),
                               qsizetype(chunk.chunk.size));
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        WebPDemuxDelete(demux);
    }
    return bytes;
}

// The orientation of a WebP file's EXIF chunk, 1 when it has none.
int webpOrientation(const QByteArray &file)
{
    const QByteArray exif = webpChunk(file, "EXIF");
    return exif.isEmpty() ? 1 : orientationOfExif(exif);
}

OtherPicture decodeWebp(const QByteArray &file)
{
    OtherPicture picture;
    const QSize size = webpSize(file);
    if (!isUsableSize(size))
        return picture;
    const DecodeReservation reservation(decodeCost(size, file.size()));
    if (!reservation.granted()) {
        picture.status = DecodeStatus::TooLarge;
        return picture;
    }
    int width = 0, height = 0;
    uint8_t *rgba = WebPDecodeRGBA(reinterpret_cast<const uint8_t *>(file.constData()),
                                   size_t(file.size()), &width, &height);
    if (!rgba)
        return picture;
    picture.pixels = onWhite(rgba, QSize(width, height), qsizetype(width) * 4, false);
    // The buffer is libwebp's and goes back through its own free function. This stands before the
    // null test so that it is released on both paths.
    WebPFree(rgba);
    if (picture.pixels.isNull())
        return picture;

    // The metadata is optional: without an EXIF or ICCP chunk the orientation is 1 and the profile
    // empty, and the picture still counts as decoded.
    picture.exifOrientation = webpOrientation(file);
    picture.icc = webpChunk(file, "ICCP");
    picture.status = DecodeStatus::Clean;
    return picture;
}

// --- HEIF, HEIC, AVIF ------------------------------------------------------

bool heifReady()
{
    // A local static is initialised once, even when several threads arrive together. A failure is
    // remembered too, so every later HEIF read in the process then gives an empty result.
    static const bool ready = heif_init(nullptr).code == heif_error_Ok;
    return ready;
}

// libheif's objects must go back through its own release functions; these three deleters let
// unique_ptr do that on every early return.
struct HeifContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct HeifImageRelease {
    void operator()(heif_image *image) const { heif_image_release(image); }
};

using HeifHandle = std::unique_ptr<heif_image_handle, HeifHandleRelease>;

// The primary image of a HEIF file held in `context`.
HeifHandle heifPrimary(heif_context *context, const QByteArray &file)
{
    if (!heifReady() || !context)
        return {};
    // The context goes on reading from the caller's bytes, so `file` must stay alive and unchanged
    // as long as the context and the handle are used. Both callers hold them only within one call.
    if (heif_context_read_from_memory_without_copy(context, file.constData(), size_t(file.size()),
                                                   nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle *handle = nullptr;
    if (heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok)
        return {};
    return HeifHandle(handle);
}

OtherPicture decodeHeif(const QByteArray &file)
{
    OtherPicture picture;
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    const HeifHandle handle = heifPrimary(context.get(), file);
    if (!handle)
        return picture;
    // libheif gives these sizes with the file's turns and mirrors counted in, so they match the
    // picture it decodes.
    const QSize size(heif_image_handle_get_width(handle.get()),
                     heif_image_handle_get_height(handle.get()));
    if (!isUsableSize(size))
        return picture;
    // The decoder's own planes come on top of the RGBA picture.
    const DecodeReservation reservation(decodeCost(size, file.size()) +
                                        qint64(size.width()) * size.height() * 2);
    if (!reservation.granted()) {
        picture.status = DecodeStatus::TooLarge;
        return picture;
    }
    heif_image *raw = nullptr;
    // Null options mean the defaults, under which libheif applies the file's turns and mirrors
    // itself. That is why exifOrientation is left at 1 below: setting it would make the caller
    // turn the picture twice.
    if (heif_decode_image(handle.get(), &raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return picture;
    const std::unique_ptr<heif_image, HeifImageRelease> image(raw);
    int stride = 0;
    const uint8_t *rgba = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved,
                                                        &stride);
    // Measured again on the decoded picture, because onWhite reads as many rows and columns as it
    // is told; the handle's size is only what the file announced.
    const QSize decoded(heif_image_get_width(image.get(), heif_channel_interleaved),
                        heif_image_get_height(image.get(), heif_channel_interleaved));
    if (!rgba || !isUsableSize(decoded))
        return picture;
    picture.pixels = onWhite(rgba, decoded, stride, false);
    if (picture.pixels.isNull())
        return picture;
    // These two types carry an ICC profile as bytes. The other kind, nclx, describes the colours
    // by code numbers and has no profile to copy, so icc stays empty.
    if (heif_image_handle_get_color_profile_type(handle.get()) == heif_color_profile_type_prof ||
        heif_image_handle_get_color_profile_type(handle.get()) == heif_color_profile_type_rICC) {
        const size_t bytes = heif_image_handle_get_raw_color_profile_size(handle.get());
        QByteArray icc(qsizetype(bytes), Qt::Uninitialized);
        if (bytes > 0 &&
            heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code == heif_error_Ok)
            picture.icc = icc;
    }
    picture.status = DecodeStatus::Clean;
    return picture;
}

QSize heifSize(const QByteArray &file)
{
    // Reads the structure only and decodes no pixels, so no reservation is made.
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    const HeifHandle handle = heifPrimary(context.get(), file);
    if (!handle)
        return {};
    return {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())};
}

} // namespace

OtherFormat otherFormatOf(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return OtherFormat::Png;
    // Classic and BigTIFF, both byte orders.
    for (const QByteArray &magic : {QByteArray("II*\0", 4), QByteArray("MM\0*", 4),
                                    QByteArray("II+\0", 4), QByteArray("MM\0+", 4)}) {
        // The patterns are built with an explicit length of 4 because they contain zero bytes, at
        // which a plain C string would end.
        if (head.startsWith(magic))
            return OtherFormat::Tiff;
    }
    // RIFF is a container for other kinds too, such as WAV, so the name at bytes 8 to 11 decides;
    // bytes 4 to 7 hold a length and are not looked at.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return OtherFormat::Webp;
    if (head.size() >= 12 && head.mid(4, 4) == "ftyp") {
        static const char *const brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                             "mif1", "msf1", "avif", "avis"};
        // The major brand, after the box's length and its ftyp name. Only this one is compared,
        // not the list of compatible brands that may follow.
        const QByteArray brand = head.mid(8, 4);
        for (const char *known : brands) {
            if (brand == known)
                return OtherFormat::Heif;
        }
    }
    return OtherFormat::None;
}

OtherHeader readOtherHeader(const QByteArray &file)
{
    OtherHeader header;
    // Sixteen bytes are enough, as the longest test looks at the first twelve.
    header.format = otherFormatOf(file.left(16));
    switch (header.format) {
    case OtherFormat::Png: {
        PngImage png;
        header.size = pngSize(file, png);
        QByteArray icc;
        // The profile is read along with the orientation and then dropped, as a header has no
        // place for it.
        readPngMetadata(file, header.exifOrientation, icc);
        break;
    }
    case OtherFormat::Tiff: {
        MemoryFile memory{&file};
        if (const auto tiff = openTiff(memory)) {
            header.size = tiffSize(tiff.get());
            header.exifOrientation = tiffOrientation(tiff.get());
        }
        break;
    }
    case OtherFormat::Webp:
        header.size = webpSize(file);
        header.exifOrientation = webpOrientation(file);
        break;
    case OtherFormat::Heif:
        // The size already has the format's own turns counted in, so the orientation stays at its
        // default of 1.
        header.size = heifSize(file);
        break;
    case OtherFormat::None:
        break;
    }
    // The decoders' own limit, so a size that is returned lies within kMaxPixels. The format is
    // kept even when the size is emptied.
    if (!isUsableSize(header.size))
        header.size = {};
    return header;
}

OtherPhotoFile readOtherPhotoFile(const QString &path)
{
    OtherPhotoFile result;
    // The decode budget is also the limit on the file's size, so a huge file is refused at this
    // point instead of filling memory before a decoder can ask for its share.
    const RegularFileBytes read = readRegularFile(path, decodeMemoryBudget());
    result.fileError = read.error;
    result.tooLarge = read.tooLarge;
    result.bytes = read.data;
    return result;
}

QSize otherPhotoSize(const QString &path)
{
    return otherPhotoHeader(path).size;
}

OtherHeader otherPhotoHeader(const QString &path)
{
    const OtherPhotoFile file = readOtherPhotoFile(path);
    // An unreadable, oversized or empty file ends up here with no bytes and gives the default
    // header: no format and an invalid size.
    return file.bytes.isEmpty() ? OtherHeader{} : readOtherHeader(file.bytes);
}

OtherPicture decodeOtherFormat(const QByteArray &file)
{
    // Chosen by content, not by file name, with the same test as readOtherHeader, so the two agree
    // on the format.
    switch (otherFormatOf(file.left(16))) {
    case OtherFormat::Png:
        return decodePng(file);
    case OtherFormat::Tiff:
        return decodeTiff(file);
    case OtherFormat::Webp:
        return decodeWebp(file);
    case OtherFormat::Heif:
        return decodeHeif(file);
    case OtherFormat::None:
        break;
    }
    // The default picture: null pixels and status Failed.
    return {};
}

} // namespace imaging
