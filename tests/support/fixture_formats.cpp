// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_formats.h"

#include "fixture_jpeg.h"
#include "imaging/exif_orientation.h"

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <QTemporaryFile>

#include <cstring>

namespace testkit {

namespace {

// Straight RGBA bytes, row after row.
QByteArray rgbaOf(const QImage &image)
{
    // Callers address this buffer with a stride of width * 4, so the rows are packed without
    // padding. A 64 x 48 picture gives 12288 bytes, and row y starts at byte y * 256.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    return bytes;
}

// The write callback for libpng. The io pointer is the QByteArray that writePngWithChunks
// registers, so that array has to outlive the writing. It appends because the file arrives in
// pieces.
void appendToPng(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Memory output has nothing to flush, but a null callback would make libpng fall back to its own
// flush, which expects a stdio FILE.
void flushPng(png_structp) {}

// Through libpng's full writer, which takes an eXIf and an iCCP chunk.
void writePngWithChunks(png_structp png, png_infop info, const PictureRecipe &recipe,
                        const QByteArray &rgba, const QByteArray &exif, QByteArray &out)
{
    // A libpng error leaves this function by longjmp to the setjmp in makePng, so its locals are
    // plain ints only; the destructor of an object declared here would be skipped.
    const int width = recipe.pixels.width(), height = recipe.pixels.height();
    png_set_write_fn(png, &out, appendToPng, flushPng);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Both optional chunks are set on info before png_write_info, because they belong ahead of the
    // pixel data.
    if (!recipe.icc.isEmpty())
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(recipe.icc.constData()),
                     png_uint_32(recipe.icc.size()));
    if (!exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(exif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char *>(exif.constData())));
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(rgba.constData() + qsizetype(y) *
                                                                                   width * 4));
    png_write_end(png, info);
}

// The EXIF body (TIFF header first) of an orientation; empty for 1.
QByteArray orientationExif(int orientation)
{
    // Little-endian with a single inline entry: 8 bytes of header plus an IFD of 2 + 12 + 4 bytes,
    // so 26 bytes once the 6-byte prefix is cut off. Callers take the empty result as "write no
    // EXIF chunk".
    return orientation == 1
               ? QByteArray()
               : buildExif({shortItem(imaging::kOrientationTag, {quint16(orientation)})}, {},
                           false)
                     .mid(6); // the TIFF body, without JPEG's "Exif\0\0"
}

} // namespace

QByteArray makePng(const PictureRecipe &recipe)
{
    // The simplified png_image API further down has no way to add these chunks, so a recipe that
    // needs one takes the full writer.
    if (recipe.orientation != 1 || !recipe.icc.isEmpty()) {
        png_structp png =
            png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        // These buffers are built before the setjmp, so a jump back from libpng passes over none
        // of their constructors and they are destroyed normally on return.
        const QByteArray rgba = rgbaOf(recipe.pixels);
        const QByteArray exif = orientationExif(recipe.orientation);
        QByteArray out;
        // info is null when either create call failed. After a libpng error setjmp returns a
        // second time with a nonzero value, and the part already appended to out is dropped: the
        // caller gets a whole file or an empty array.
        if (info && setjmp(png_jmpbuf(png)) == 0)
            writePngWithChunks(png, info, recipe, rgba, exif, out);
        else
            out.clear();
        png_destroy_write_struct(&png, &info);
        return out;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(recipe.pixels.width());
    image.height = png_uint_32(recipe.pixels.height());
    image.format = PNG_FORMAT_RGBA;
    const QByteArray rgba = rgbaOf(recipe.pixels);
    png_alloc_size_t size = 0;
    // Two passes: the first only reports the size needed, the second writes into a buffer of that
    // size and updates size to the bytes used. The row stride of 0 means tightly packed rows,
    // which is what rgbaOf returns.
    if (!png_image_write_get_memory_size(image, size, 0, rgba.constData(), 0, nullptr))
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.constData(), 0, nullptr))
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QByteArray makeTiff(const PictureRecipe &recipe)
{
    // Opened only to reserve a unique name, then closed so that libtiff can open the path itself.
    // The file is removed when this object goes out of scope, so it has to live until the bytes
    // are read back.
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.close();
    TIFF *tiff = TIFFOpen(QFile::encodeName(file.fileName()).constData(), "w");
    if (!tiff)
        return {};
    const int width = recipe.pixels.width(), height = recipe.pixels.height();
    // Decided by the image format, not by the pixel values: an ARGB32 picture that is fully opaque
    // still gets four samples per pixel.
    const bool alpha = recipe.pixels.hasAlphaChannel();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(alpha ? 4 : 3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_DEFLATE));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(recipe.orientation));
    // The whole picture goes into one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    if (alpha) {
        // Unassociated alpha matches the straight, not premultiplied, bytes of rgbaOf.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    if (!recipe.icc.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(recipe.icc.size()), recipe.icc.constData());
    const QByteArray rgba = rgbaOf(recipe.pixels);
    bool ok = true;
    QByteArray row(width * (alpha ? 4 : 3), Qt::Uninitialized);
    for (int y = 0; y < height && ok; ++y) {
        const char *from = rgba.constData() + qsizetype(y) * width * 4;
        // Repacks RGBA into three or four samples. Without alpha, pixel 2 is read from bytes 8 to
        // 10 and stored at 6 to 8.
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
                row[x * (alpha ? 4 : 3) + c] = from[x * 4 + c];
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    // Closing writes out the remaining data and the directory, so the file can be read back only
    // after this, and it is closed even when a row failed.
    TIFFClose(tiff);
    QFile written(file.fileName());
    return ok && written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

QByteArray makeWebp(const PictureRecipe &recipe)
{
    const QByteArray rgba = rgbaOf(recipe.pixels);
    const int width = recipe.pixels.width(), height = recipe.pixels.height();
    uint8_t *encoded = nullptr;
    // Both encoders allocate the output themselves and return its size, with 0 meaning failure.
    const size_t size =
        recipe.quality >= 100
            ? WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t *>(rgba.constData()), width,
                                     height, width * 4, &encoded)
            : WebPEncodeRGBA(reinterpret_cast<const uint8_t *>(rgba.constData()), width, height,
                             width * 4, float(recipe.quality), &encoded);
    if (size == 0)
        return {};
    WebPMux *mux = WebPMuxNew();
    const WebPData image{encoded, size};
    // The last argument asks the mux to copy the data, which is why encoded can be freed straight
    // away. The chunks below are copied in the same way.
    WebPMuxSetImage(mux, &image, 1);
    WebPFree(encoded);
    const QByteArray exif = orientationExif(recipe.orientation);
    if (!exif.isEmpty()) {
        const WebPData chunk{reinterpret_cast<const uint8_t *>(exif.constData()),
                             size_t(exif.size())};
        WebPMuxSetChunk(mux, "EXIF", &chunk, 1);
    }
    if (!recipe.icc.isEmpty()) {
        const WebPData chunk{reinterpret_cast<const uint8_t *>(recipe.icc.constData()),
                             size_t(recipe.icc.size())};
        WebPMuxSetChunk(mux, "ICCP", &chunk, 1);
    }
    // Starts out empty so that clearing it below is valid even if assembling fails, in which case
    // out stays empty too.
    WebPData assembled{};
    QByteArray out;
    if (WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK)
        out = QByteArray(reinterpret_cast<const char *>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return out;
}

namespace {

// The write callback for libheif: userdata is the QByteArray given to heif_context_write.
heif_error appendTo(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

} // namespace

QByteArray makeHeif(const PictureRecipe &recipe, bool avif, bool turned)
{
    heif_init(nullptr);
    // Stored a quarter turn counter-clockwise, with the boxes (irot) that
    // turn it back, as EXIF orientation 6 says.
    QImage pixels = recipe.pixels.convertToFormat(QImage::Format_RGBA8888);
    // The rotation swaps the sides, so a 64 x 48 picture is stored as 48 x 64. All sizes below
    // therefore come from pixels, not from the recipe.
    if (turned)
        pixels = pixels.transformed(QTransform().rotate(-90));
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    QByteArray out;
    heif_image *image = nullptr;
    // The conditions run in order and stop at the first failure, for example when libheif has no
    // encoder for the format. The result is then empty, and the pointers still null tell the
    // cleanup what to skip.
    if (heif_context_get_encoder_for_format(
            context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
            .code == heif_error_Ok &&
        heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGBA, &image)
                .code == heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, pixels.width(), pixels.height(), 8)
                .code == heif_error_Ok) {
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Copied row by row because libheif chooses the stride, which may be larger than width *
        // 4.
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(plane + y * stride, pixels.constScanLine(y), size_t(pixels.width()) * 4);
        if (!recipe.icc.isEmpty())
            heif_image_set_raw_color_profile(image, "prof", recipe.icc.constData(),
                                             size_t(recipe.icc.size()));
        heif_encoder_set_lossy_quality(encoder, recipe.quality);
        // Full chroma resolution, so that sharp colour edges are not blurred by subsampling.
        heif_encoder_set_parameter(encoder, "chroma", "444");
        heif_encoding_options *options = heif_encoding_options_alloc();
        // Undoes the counter-clockwise turn applied to the pixels above; the two have to change
        // together.
        if (turned)
            options->image_orientation = heif_orientation_rotate_90_cw;
        heif_image_handle *handle = nullptr;
        if (heif_context_encode_image(context, image, encoder, options, &handle).code ==
            heif_error_Ok) {
            heif_writer writer{1, appendTo};
            if (heif_context_write(context, &writer, &out).code != heif_error_Ok)
                out.clear();
            heif_image_handle_release(handle);
        }
        heif_encoding_options_free(options);
    }
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

} // namespace testkit
