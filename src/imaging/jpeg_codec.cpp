#include "imaging/jpeg_codec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace imaging {

namespace {

struct TjDeleter {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Adobe CMYK as written by most programs is stored inverted (0 = full ink).
QImage cmykToRgb(const std::vector<unsigned char> &cmyk, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const unsigned char *in = cmyk.data() + size_t(y) * width * 4;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4) {
            const int k = in[3];
            out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
        }
    }
    return image;
}

} // namespace

QSize scaledDecodeSize(QSize full, int denominator)
{
    const tjscalingfactor factor{1, denominator};
    return {TJSCALED(full.width(), factor), TJSCALED(full.height(), factor)};
}

QImage decodeJpeg(const QByteArray &data, int denominator)
{
    TjHandle tj(tjInitDecompress());
    if (!tj || data.isEmpty())
        return {};
    auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const auto length = static_cast<unsigned long>(data.size());
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), bytes, length, &width, &height, &subsamp, &colorspace) != 0)
        return {};
    if (!pixelCountAllowed(width, height))
        return {};
    const QSize size = scaledDecodeSize({width, height}, denominator);

    int status = 0;
    QImage image;
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        std::vector<unsigned char> cmyk(size_t(size.width()) * size.height() * 4);
        status = tjDecompress2(tj.get(), bytes, length, cmyk.data(), size.width(), 0,
                               size.height(), TJPF_CMYK, 0);
        image = cmykToRgb(cmyk, size.width(), size.height());
    } else {
        image = QImage(size, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        status = tjDecompress2(tj.get(), bytes, length, image.bits(), size.width(),
                               int(image.bytesPerLine()), size.height(), TJPF_BGRX, 0);
    }
    // A warning (such as a premature end of data) still leaves a usable image.
    if (status != 0 && tjGetErrorCode(tj.get()) != TJERR_WARNING)
        return {};
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TjHandle tj(tjInitCompress());
    if (!tj)
        return {};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const int q = std::clamp(quality, 0, 100);
    const int status = tjCompress2(tj.get(), rgb.constBits(), rgb.width(),
                                   int(rgb.bytesPerLine()), rgb.height(), TJPF_BGRX, &out,
                                   &outSize, q >= 90 ? TJSAMP_444 : TJSAMP_420, std::max(q, 1),
                                   TJFLAG_ACCURATEDCT);
    QByteArray result;
    if (status == 0)
        result = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    tjFree(out);
    return result;
}

} // namespace imaging
