// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/jpeg_codec.h"

#include "imaging/colour_profile.h"

#include "imaging/decode_budget.h"
#include "imaging/jpeg_header.h"
#include "platform/large_buffer.h"

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace imaging {

namespace {

struct TjDeleter {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Format_RGB32 as it lies in memory.
constexpr int kRgb32Format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
constexpr int kRgb32Padding = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;

// Cut-off progressive files can fail inside a table segment before any row
// is output; each retry drops one more trailing segment.
constexpr int kMaxRetries = 3;

// An all-zero image from calloc: large blocks come as fresh zero pages at no
// cost, and zero lets us see which rows the decoder never reached (it writes
// 0xFF into the padding byte of every RGB32 pixel).
QImage zeroedImage(QSize size)
{
    const qsizetype stride = qsizetype(size.width()) * 4;
    void *bits = std::calloc(size_t(size.height()), size_t(stride));
    if (!bits)
        return {};
    return QImage(
        static_cast<uchar *>(bits), size.width(), size.height(), stride, QImage::Format_RGB32,
        [](void *p) { std::free(p); }, bits);
}

bool rowWritten(const QImage &image, int y, bool cmyk)
{
    const uchar *row = image.constScanLine(y);
    if (!cmyk)
        return row[kRgb32Padding] == 0xFF;
    // CMYK has no spare byte; an all-zero row (full ink everywhere) is taken
    // as not reached, which at worst costs one more decode attempt.
    return std::any_of(row, row + image.width() * 4, [](uchar b) { return b != 0; });
}

// Adobe CMYK as written by most programs is stored inverted (0 = full ink).
// Converted in place: each CMYK quadruple becomes one RGB32 pixel.
void cmykToRgbInPlace(QImage &image)
{
    const auto scale = [](int value, int k) {
        const int v = value * k + 128;
        return (v + (v >> 8)) >> 8; // value * k / 255, rounded
    };
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        auto *out = reinterpret_cast<QRgb *>(row);
        for (int x = 0; x < image.width(); ++x) {
            const uchar *in = row + 4 * x;
            const int k = in[3];
            out[x] = qRgb(scale(in[0], k), scale(in[1], k), scale(in[2], k));
        }
    }
}

// Through the stream's own CMYK profile where it has one lcms can use.
void cmykToRgb(QImage &image, const QByteArray &data)
{
    if (!convertCmykToSrgb(image, iccProfileOf(data)))
        cmykToRgbInPlace(image);
}

enum class Attempt { Clean, Damaged, Retry, Failed };

int decompress(void *tj, const QByteArray &data, QImage &image, bool cmyk)
{
    return tjDecompress2(tj, reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long>(data.size()), image.bits(), image.width(),
                         int(image.bytesPerLine()), image.height(), cmyk ? TJPF_CMYK : kRgb32Format,
                         TJFLAG_LIMITSCANS);
}

Attempt decodeInto(void *tj, const QByteArray &data, QImage &image, bool cmyk)
{
    const int status = decompress(tj, data, image, cmyk);
    if (status == 0)
        return Attempt::Clean;
    // tjDecompress2 returns -1 for warnings too (premature end, corrupt
    // data). tjGetErrorCode says TJERR_WARNING whenever a warning came first,
    // even if a fatal error then stopped the decoder, so look at the rows:
    // output runs top-down, and a decode that reached the first row keeps
    // what it has.
    if (tjGetErrorCode(tj) == TJERR_FATAL)
        return Attempt::Failed;
    return rowWritten(image, 0, cmyk) ? Attempt::Damaged : Attempt::Retry;
}

// Whether a stream may be decoded at 1/denominator at all: a frame within
// the pixel bound, coded data that can hold a large one, scans that do not
// make the decoder pass over the frame a hundred times, and a decode within
// the memory budget. Then waits for its share of the budget, which the
// caller holds while it decodes. Null (and `status` set) when refused.
std::unique_ptr<DecodeReservation> reserveDecode(const QByteArray &data, const JpegHeader &header,
                                                 int denominator, DecodeOutput output,
                                                 DecodeStatus &status)
{
    if (!pixelCountAllowed(header.width, header.height) ||
        dataTooShortForFrame(header, data.size() - header.firstScan)) {
        status = DecodeStatus::Failed;
        return nullptr;
    }
    if (tooMuchScanWork(data, header)) {
        status = DecodeStatus::TooManyScans;
        return nullptr;
    }
    auto reservation = std::make_unique<DecodeReservation>(
        jpegDecodeMemory(header, data.size(), denominator, output));
    if (!reservation->granted()) {
        status = DecodeStatus::TooLarge;
        return nullptr;
    }
    return reservation;
}

} // namespace

QSize scaledDecodeSize(QSize full, int denominator)
{
    const tjscalingfactor factor{1, denominator};
    return {TJSCALED(full.width(), factor), TJSCALED(full.height(), factor)};
}

QSize scaledDecodeSizeInEighths(QSize full, int eighths)
{
    const tjscalingfactor factor{eighths, 8};
    return {TJSCALED(full.width(), factor), TJSCALED(full.height(), factor)};
}

namespace {

// For the memory budget, a decode at eighths / 8 counts as the next halving
// at least as large.
int budgetDenominator(int eighths)
{
    return eighths > 4 ? 1 : eighths > 2 ? 2 : eighths == 2 ? 4 : 8;
}

// The decode at `eighths` / 8, checked and with the usual care for damage.
std::atomic<int> g_decodes{0};

QImage decodeScaled(const QByteArray &data, int eighths, DecodeStatus &outcome)
{
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    outcome = DecodeStatus::Failed;
    const int denominator = budgetDenominator(eighths);
    // Our own header reader decides, not tjDecompressHeader3: that one fails
    // on sampling layouts outside TurboJPEG's named set (4:1:0, 3:1, CMYK with
    // a subsampled K...) and on harmless warnings, all of which decode fine.
    HeaderParse state;
    const JpegHeader header = parseJpegHeader(data, &state);
    if (state != HeaderParse::Complete)
        return {};
    const auto reservation = reserveDecode(data, header, denominator, DecodeOutput::Rgb32, outcome);
    if (!reservation)
        return {};
    outcome = DecodeStatus::Failed;
    const bool cmyk = header.components == 4;
    const QSize size = scaledDecodeSizeInEighths({header.width, header.height}, eighths);

    TjHandle tj(tjInitDecompress());
    QImage image = zeroedImage(size);
    if (!tj || image.isNull())
        return {};

    // At 1/8 a progressive stream needs its DC scans only. Any trouble there
    // and the whole stream is decoded with the usual care.
    if (eighths == 1) {
        const QByteArray dc = dcScansOnly(data, header);
        if (!dc.isEmpty()) {
            if (decompress(tj.get(), dc, image, cmyk) == 0) {
                if (cmyk)
                    cmykToRgb(image, data);
                outcome = DecodeStatus::Clean;
                return image;
            }
            std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
        }
    }

    Attempt attempt = decodeInto(tj.get(), data, image, cmyk);
    // A retry drops trailing scans: whatever it gives is the less for it.
    const bool shortened = attempt == Attempt::Retry;
    if (attempt == Attempt::Retry) {
        const QList<qsizetype> markers = markersFromFirstScan(data, header.firstScan);
        for (qsizetype i = markers.size() - 1, tries = 0;
             i >= 1 && tries < kMaxRetries && attempt == Attempt::Retry; --i, ++tries) {
            QByteArray shorter = data.left(markers[i]);
            shorter.append("\xFF\xD9", 2);
            std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
            attempt = decodeInto(tj.get(), shorter, image, cmyk);
        }
    }
    if (attempt != Attempt::Clean && attempt != Attempt::Damaged)
        return {};
    if (cmyk)
        cmykToRgb(image, data);
    outcome = attempt == Attempt::Clean && !shortened ? DecodeStatus::Clean : DecodeStatus::Damaged;
    return image;
}

} // namespace

int jpegStreamsDecoded()
{
    return g_decodes.load();
}

QImage decodeJpeg(const QByteArray &data, int denominator, DecodeStatus *status)
{
    DecodeStatus ignored;
    DecodeStatus &outcome = status ? *status : ignored;
    outcome = DecodeStatus::Failed;
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
        return {};
    return decodeScaled(data, 8 / denominator, outcome);
}

QImage decodeJpegInEighths(const QByteArray &data, int eighths, DecodeStatus *status)
{
    DecodeStatus ignored;
    DecodeStatus &outcome = status ? *status : ignored;
    outcome = DecodeStatus::Failed;
    if (eighths < 1 || eighths > 8)
        return {};
    return decodeScaled(data, eighths, outcome);
}

std::unique_ptr<uchar[]> newSampleBuffer(size_t bytes)
{
    std::unique_ptr<uchar[]> samples(new uchar[bytes]);
    platform::adviseHugePages(samples.get(), bytes);
    return samples;
}

namespace {

std::optional<JpegPlanes> decodePlanesScaled(const QByteArray &data, int eighths, QSizeF coarsest,
                                             DecodeStatus &outcome)
{
    g_decodes.fetch_add(1, std::memory_order_relaxed);
    outcome = DecodeStatus::Failed;
    HeaderParse state;
    const JpegHeader header = parseJpegHeader(data, &state);
    if (state != HeaderParse::Complete || header.components == 4)
        return std::nullopt;
    const auto reservation =
        reserveDecode(data, header, budgetDenominator(eighths), DecodeOutput::Planes, outcome);
    if (!reservation)
        return std::nullopt;
    outcome = DecodeStatus::Failed;
    TjHandle tj(tjInitDecompress());
    if (!tj)
        return std::nullopt;
    const QByteArray dc = eighths == 1 ? dcScansOnly(data, header) : QByteArray();
    const QByteArray &stream = dc.isEmpty() ? data : dc;
    const auto *bytes = reinterpret_cast<const unsigned char *>(stream.constData());
    const auto length = static_cast<unsigned long>(stream.size());
    int width = 0, height = 0, subsampling = -1, colourSpace = -1;
    if (tjDecompressHeader3(tj.get(), bytes, length, &width, &height, &subsampling, &colourSpace) !=
            0 ||
        width != header.width || height != header.height || subsampling < 0 ||
        subsampling >= TJ_NUMSAMP)
        return std::nullopt;
    const bool grey = subsampling == TJSAMP_GRAY;
    if (grey ? colourSpace != TJCS_GRAY : colourSpace != TJCS_YCbCr)
        return std::nullopt;

    JpegPlanes result;
    result.photo = {width, height};
    result.eighths = eighths;
    const QSize scaled = scaledDecodeSizeInEighths(result.photo, eighths);
    // Subsampling of the chroma planes, in Y samples.
    const int chromaX = tjMCUWidth[subsampling] / 8;
    const int chromaY = tjMCUHeight[subsampling] / 8;
    const int count = grey ? 1 : 3;
    const double sampleStep = 8.0 / eighths; // photo pixels per Y sample
    const double pitchX = sampleStep * (grey ? 1 : chromaX);
    const double pitchY = sampleStep * (grey ? 1 : chromaY);
    if (!coarsest.isEmpty() && (pitchX > coarsest.width() || pitchY > coarsest.height()))
        return std::nullopt;
    unsigned char *planes[3] = {};
    int strides[3] = {};
    for (int i = 0; i < count; ++i) {
        const int fx = i == 0 ? 1 : chromaX;
        const int fy = i == 0 ? 1 : chromaY;
        SamplePlane plane;
        plane.stride = tjPlaneWidth(i, scaled.width(), subsampling);
        plane.rows = tjPlaneHeight(i, scaled.height(), subsampling);
        plane.width = (scaled.width() + fx - 1) / fx;
        plane.height = (scaled.height() + fy - 1) / fy;
        if (plane.stride < plane.width || plane.rows < plane.height)
            return std::nullopt;
        plane.samples = newSampleBuffer(size_t(plane.stride) * size_t(plane.rows));
        planes[i] = plane.samples.get();
        strides[i] = plane.stride;
        result.planes.push_back(std::move(plane));
        result.pitch.push_back({sampleStep * fx, sampleStep * fy});
    }
    if (tjDecompressToYUVPlanes(tj.get(), bytes, length, planes, scaled.width(), strides,
                                scaled.height(), TJFLAG_LIMITSCANS) != 0)
        return std::nullopt; // a warning too: the RGB decode copes with damage
    outcome = DecodeStatus::Clean;
    return result;
}

} // namespace

std::optional<JpegPlanes> decodeJpegPlanes(const QByteArray &data, int denominator, QSizeF coarsest,
                                           DecodeStatus *status)
{
    DecodeStatus ignored;
    DecodeStatus &outcome = status ? *status : ignored;
    outcome = DecodeStatus::Failed;
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
        return std::nullopt;
    return decodePlanesScaled(data, 8 / denominator, coarsest, outcome);
}

std::optional<JpegPlanes> decodeJpegPlanesInEighths(const QByteArray &data, int eighths,
                                                    DecodeStatus *status)
{
    DecodeStatus ignored;
    DecodeStatus &outcome = status ? *status : ignored;
    outcome = DecodeStatus::Failed;
    if (eighths < 1 || eighths > 8)
        return std::nullopt;
    return decodePlanesScaled(data, eighths, {}, outcome);
}

QByteArray encodeJpegPlanes(const uchar *const planes[3], const int strides[3], QSize size,
                            bool subsampled, int quality)
{
    if (size.isEmpty() || !planes[0] || !planes[1] || !planes[2])
        return {};
    TjHandle tj(tjInitCompress());
    if (!tj)
        return {};
    const unsigned char *in[3] = {planes[0], planes[1], planes[2]};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const int status = tjCompressFromYUVPlanes(tj.get(), in, size.width(), strides, size.height(),
                                               subsampled ? TJSAMP_420 : TJSAMP_444, &out, &outSize,
                                               std::clamp(quality, 0, 100), TJFLAG_ACCURATEDCT);
    QByteArray result;
    if (status == 0 && out)
        result = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    tjFree(out);
    return result;
}

QImage planesToRgb32(const uchar *const planes[3], const int strides[3], QSize size,
                     bool subsampled)
{
    if (size.isEmpty() || !planes[0] || !planes[1] || !planes[2])
        return {};
    TjHandle tj(tjInitDecompress());
    QImage image(size, QImage::Format_RGB32);
    if (!tj || image.isNull())
        return {};
    const unsigned char *in[3] = {planes[0], planes[1], planes[2]};
    if (tjDecodeYUVPlanes(tj.get(), in, strides, subsampled ? TJSAMP_420 : TJSAMP_444, image.bits(),
                          size.width(), int(image.bytesPerLine()), size.height(), kRgb32Format,
                          0) != 0)
        return {};
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TjHandle tj(tjInitCompress());
    if (!tj || rgb.isNull())
        return {};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const int q = std::clamp(quality, 0, 100);
    const int status = tjCompress2(
        tj.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), kRgb32Format,
        &out, &outSize, subsampledChromaAt(q) ? TJSAMP_420 : TJSAMP_444, q, TJFLAG_ACCURATEDCT);
    QByteArray result;
    if (status == 0 && out)
        result = QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize));
    tjFree(out);
    return result;
}

namespace {

// libjpeg reports errors by longjmp; everything it touches lives in here, so
// nothing on the stack of the function that called setjmp changes after it.
struct LibjpegCompression {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<LibjpegCompression *>(cinfo->client_data)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

void setChroma(jpeg_compress_struct &cinfo, JpegWriteOptions::Chroma chroma, int quality)
{
    using Chroma = JpegWriteOptions::Chroma;
    if (chroma == Chroma::ByQuality)
        chroma = subsampledChromaAt(quality) ? Chroma::Quarter420 : Chroma::Full444;
    cinfo.comp_info[0].h_samp_factor = chroma == Chroma::Full444 ? 1 : 2;
    cinfo.comp_info[0].v_samp_factor = chroma == Chroma::Quarter420 ? 2 : 1;
    for (int i = 1; i < 3; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
}

// False after any libjpeg error; the caller frees what was made.
bool compressRgb32(LibjpegCompression &job, const QImage &rgb, int quality,
                   const JpegWriteOptions &options)
{
    jpeg_compress_struct &cinfo = job.cinfo;
    if (setjmp(job.jump) != 0)
        return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.out, &job.outSize);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW; // as TJFLAG_ACCURATEDCT
    cinfo.optimize_coding = options.optimize ? TRUE : FALSE;
    setChroma(cinfo, options.chroma, quality);
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage &image, int quality, const JpegWriteOptions &options)
{
    if (options.isDefault())
        return encodeJpeg(image, quality);
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return {};
    auto job = std::make_unique<LibjpegCompression>();
    job->cinfo.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = jumpOnError;
    job->errors.emit_message = ignoreMessage;
    job->cinfo.client_data = job.get();
    QByteArray result;
    if (compressRgb32(*job, rgb, std::clamp(quality, 0, 100), options) && job->out)
        result = QByteArray(reinterpret_cast<const char *>(job->out), qsizetype(job->outSize));
    jpeg_destroy_compress(&job->cinfo); // nothing when it was never created
    std::free(job->out);
    return result;
}

} // namespace imaging
