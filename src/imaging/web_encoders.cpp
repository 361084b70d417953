// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/web_encoders.h"

#include <libheif/heif.h>
#include <webp/encode.h>

#include <algorithm>
#include <memory>

namespace imaging {

namespace {

// Packed RGB rows of the image's pixels; null when it has none.
QImage rgbPixelsOf(const Image &image)
{
    const QImage pixels = image.pixels();
    if (pixels.isNull())
        return {};
    // Alpha is dropped here. QImage pads each RGB888 row to a multiple of four bytes, so both
    // encoders must step by the row stride, not by width * 3.
    return pixels.convertToFormat(QImage::Format_RGB888);
}

// libheif's plugins, loaded once for the process and kept until it ends.
bool heifReady()
{
    // A function-local static is initialised once even when several threads arrive together. A
    // failed start is remembered too: later calls return false without trying again.
    static const bool ready = heif_init(nullptr).code == heif_error_Ok;
    return ready;
}

// These deleters let unique_ptr hand each libheif object back through its own release function, so
// every early return in encodeAvif cleans up.
struct HeifContextFree {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HeifImageRelease {
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct HeifEncoderRelease {
    void operator()(heif_encoder *encoder) const { heif_encoder_release(encoder); }
};
struct HeifOptionsFree {
    void operator()(heif_encoding_options *options) const { heif_encoding_options_free(options); }
};

// Write callback for heif_context_write. `userdata` is the QByteArray passed there, and appending
// keeps the result right however many blocks the data arrives in.
heif_error appendTo(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, ""};
}

} // namespace

int webpQuality(int jpegQuality)
{
    return std::clamp(jpegQuality, 0, 100);
}

int avifQuality(int jpegQuality)
{
    const int q = std::clamp(jpegQuality, 0, 100);
    // Two straight lines that meet at 80 -> 50. Up to there the + 40 rounds to nearest: 75 gives
    // 3790 / 80 = 47. Above it the division truncates: 81 gives 50 + 50 / 20 = 52, 90 gives 75 and
    // 100 gives 100.
    return q <= 80 ? (q * 50 + 40) / 80 : 50 + (q - 80) * 50 / 20;
}

QByteArray encodeWebp(const Image &image, int quality)
{
    const QImage rgb = rgbPixelsOf(image);
    // WebP cannot store a side longer than WEBP_MAX_DIMENSION, so a larger image gives an empty
    // result instead of being scaled down.
    if (rgb.isNull() || rgb.width() > WEBP_MAX_DIMENSION || rgb.height() > WEBP_MAX_DIMENSION)
        return {};
    uint8_t *output = nullptr;
    // libwebp allocates `output` itself and returns 0 on failure, which leaves `bytes` empty.
    const size_t size =
        WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()),
                      float(webpQuality(quality)), &output);
    QByteArray bytes;
    if (size > 0 && output)
        bytes = QByteArray(reinterpret_cast<const char *>(output), qsizetype(size));
    // QByteArray has made its own copy by now, so the buffer can go; freeing null after a failed
    // encode does nothing.
    WebPFree(output);
    return bytes;
}

QByteArray encodeAvif(const Image &image, int quality)
{
    const QImage rgb = rgbPixelsOf(image);
    if (rgb.isNull() || !heifReady())
        return {};
    // Declared before the encoder and the image, so it is destroyed after them.
    std::unique_ptr<heif_context, HeifContextFree> context(heif_context_alloc());
    heif_encoder *rawEncoder = nullptr;
    if (!context ||
        heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &rawEncoder)
                .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_encoder, HeifEncoderRelease> encoder(rawEncoder);
    heif_encoder_set_lossy_quality(encoder.get(), avifQuality(quality));
    // aom's default speed spends minutes on a large photo for a few per cent.
    heif_encoder_set_parameter(encoder.get(), "speed", "7");
    heif_encoder_set_parameter(encoder.get(), "chroma", "420");

    heif_image *rawImage = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, HeifImageRelease> heifImage(rawImage);
    if (heif_image_add_plane(heifImage.get(), heif_channel_interleaved, rgb.width(), rgb.height(),
                             8)
            .code != heif_error_Ok)
        return {};
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return {};
    // Only the pixel bytes are copied, row by row, because the two buffers may pad differently: 5
    // pixels are 15 bytes, but 16 in the QImage.
    const size_t row = size_t(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), row, plane + qsizetype(y) * stride);

    std::unique_ptr<heif_encoding_options, HeifOptionsFree> options(heif_encoding_options_alloc());
    if (heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), options.get(),
                                  nullptr)
            .code != heif_error_Ok)
        return {};
    // Filled by appendTo through the userdata pointer; if writing fails part way, the partial data
    // is discarded.
    QByteArray bytes;
    heif_writer writer{1, appendTo};
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

} // namespace imaging
