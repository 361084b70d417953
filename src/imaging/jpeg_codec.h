// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace imaging {

// Largest image any decode or new bitmap may have. A header that promises more
// is treated as undecodable, so a hostile file cannot exhaust memory.
inline constexpr qint64 kMaxPixels = 400'000'000;

[[nodiscard]] inline bool pixelCountAllowed(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height <= kMaxPixels;
}

// How a decode went.
enum class DecodeStatus {
    Clean,        // every scan read without a warning
    Damaged,      // decoded as far as the data allowed: cut short or corrupt
    TooLarge,     // refused: it would take more than decodeMemoryBudget()
    TooManyScans, // refused: scans far beyond any camera's (see tooMuchScanWork)
    Failed,       // nothing could be decoded
};

// The size a DCT-scaled decode by 1/denominator gives (denominator 1, 2, 4 or
// 8): each side divided and rounded up, the last pixel covering a part block.
[[nodiscard]] QSize scaledDecodeSize(QSize full, int denominator);

// Decodes a whole JPEG stream to Format_RGB32, reduced by 1/denominator at the
// DCT stage. Grey, YCbCr, RGB, CMYK and YCCK streams (Adobe CMYK, stored
// inverted, converted to RGB) with any sampling the decoder supports.
// Damaged or cut-off data decodes as far as it can: the decoder's warnings
// are no failure, and rows it never reached stay black. A null image only
// when nothing could be decoded. Nothing is printed. A progressive stream
// decoded at 1/8 reads only its DC scans (see dcScansOnly): the same luma
// as the whole stream gives, chroma a little softer where it is subsampled.
// A stream whose decode would exceed the memory budget, or whose coded data
// is too short to hold its (large) frame, is refused before anything is
// allocated (see decode_budget.h).
// `status`, when given, says which of these happened.
[[nodiscard]] QImage decodeJpeg(const QByteArray &data, int denominator = 1,
                                DecodeStatus *status = nullptr);

// How many JPEG streams were decoded (to pixels or planes, at any scale)
// since the process started; for tests that count a photo's decodes.
[[nodiscard]] int jpegStreamsDecoded();

// The size a decode at eighths / 8 of the full size gives (1 to 8 eighths):
// each side scaled and rounded up.
[[nodiscard]] QSize scaledDecodeSizeInEighths(QSize full, int eighths);

// As decodeJpeg, at eighths / 8 of the full size (1 to 8), the reduction done
// by libjpeg's scaled inverse DCT: finer steps than the halvings, for a
// picture that must cover a given size with as few pixels as possible.
[[nodiscard]] QImage decodeJpegInEighths(const QByteArray &data, int eighths,
                                         DecodeStatus *status = nullptr);

// Baseline JFIF at quality 0 to 100 (clamped; 0 is libjpeg's lowest, the
// same as 1), 4:2:0 chroma below quality 90 and 4:4:4 from there on. Empty on
// failure.
[[nodiscard]] QByteArray encodeJpeg(const QImage &image, int quality);

// How a stream is written beyond its quality. The default is encodeJpeg's
// own: baseline, standard Huffman tables, chroma by subsampledChromaAt.
struct JpegWriteOptions {
    enum class Chroma { ByQuality, Full444, Half422, Quarter420 };
    Chroma chroma = Chroma::ByQuality;
    bool progressive = false;
    bool optimize = false; // Huffman tables made for the picture

    [[nodiscard]] bool isDefault() const
    {
        return chroma == Chroma::ByQuality && !progressive && !optimize;
    }
    bool operator==(const JpegWriteOptions &) const = default;
};

// As encodeJpeg, written as `options` say (through libjpeg when they are not
// the default). Empty on failure.
[[nodiscard]] QByteArray encodeJpeg(const QImage &image, int quality,
                                    const JpegWriteOptions &options);

// The chroma layout encodeJpeg writes at a quality: true for 4:2:0.
[[nodiscard]] inline bool subsampledChromaAt(int quality)
{
    return quality < 90;
}

// One plane of 8-bit samples.
struct SamplePlane {
    std::unique_ptr<uchar[]> samples;
    int width = 0;  // samples of a row that hold the picture
    int height = 0; // rows that hold the picture
    int stride = 0; // bytes from one row to the next (at least width)
    int rows = 0;   // rows allocated (at least height)
};

// Memory for a plane; a large one in huge pages where the system has them.
[[nodiscard]] std::unique_ptr<uchar[]> newSampleBuffer(size_t bytes);

// A JPEG decoded without colour conversion: its Y plane, or its Y, Cb and Cr
// planes at their own sampling.
struct JpegPlanes {
    std::vector<SamplePlane> planes; // 1 for grey, 3 for YCbCr
    QSize photo;                     // the full picture in pixels
    int eighths = 8;                 // DCT scale of the decode, in eighths
    // Per plane, pixels of the full picture from one sample to the next
    // (8 / eighths times the plane's subsampling).
    std::vector<QSizeF> pitch;
};

// Decodes a YCbCr or grey stream whose sampling TurboJPEG names (4:4:4,
// 4:2:2, 4:2:0, 4:4:0, 4:1:1) to planes, reduced by 1/denominator. Only a
// clean decode counts: any warning of the decoder (damaged or cut-off data),
// another colour model or sampling gives nothing, and callers decode to RGB
// instead, which handles all of those. So does a stream whose planes would
// be coarser than `coarsest` (photo pixels from one sample to the next), when
// that is given. The memory budget holds as for decodeJpeg; `status` tells
// a refusal for size (TooLarge) from the others (Failed).
[[nodiscard]] std::optional<JpegPlanes> decodeJpegPlanes(const QByteArray &data, int denominator,
                                                         QSizeF coarsest = {},
                                                         DecodeStatus *status = nullptr);
// The same at eighths / 8 of the full size (1 to 8), as decodeJpegInEighths.
[[nodiscard]] std::optional<JpegPlanes>
decodeJpegPlanesInEighths(const QByteArray &data, int eighths, DecodeStatus *status = nullptr);

// A baseline JFIF colour stream from Y, Cb and Cr planes as encodeJpeg would
// give for the same picture: `subsampled` chroma planes hold (width + 1) / 2
// by (height + 1) / 2 samples, others width by height; the Y plane of a
// subsampled layout is padded to even sides with copies of its last column
// and row. Empty on failure.
[[nodiscard]] QByteArray encodeJpegPlanes(const uchar *const planes[3], const int strides[3],
                                          QSize size, bool subsampled, int quality);

// Y, Cb and Cr planes of width by height samples each (the chroma at half
// that both ways where `subsampled`) to Format_RGB32, with
// libjpeg's colour conversion. Null on failure.
[[nodiscard]] QImage planesToRgb32(const uchar *const planes[3], const int strides[3], QSize size,
                                   bool subsampled = false);

} // namespace imaging
