// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/colour_profile.h"

#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/matrix_shaper.h"
#include "imaging/planar_draw.h"
#include "imaging/rotate_flip.h"

#include <QCryptographicHash>
#include <QHash>

#include <lcms2.h>
#include <lcms2_plugin.h> // its matrix arithmetic

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace imaging {

namespace {

// Blue, green, red and the spare byte: Format_RGB32 in memory.
constexpr cmsUInt32Number kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct TransformDeleter {
    // Lets a shared_ptr<void> own the lcms handle, so the last Conversion copy to go frees it.
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};

// The columns of a matrix-shaper profile's matrix: its colorants in XYZ.
bool colorantsOf(cmsHPROFILE profile, cmsMAT3 &m)
{
    // Channel c fills column c and X, Y, Z are the rows, so the matrix times a linear (R, G, B)
    // column gives XYZ. False can leave `m` partly filled.
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto *xyz = static_cast<const cmsCIEXYZ *>(cmsReadTag(profile, tags[c]));
        if (!xyz)
            return false;
        m.v[0].n[c] = xyz->X;
        m.v[1].n[c] = xyz->Y;
        m.v[2].n[c] = xyz->Z;
    }
    return true;
}

std::shared_ptr<const MatrixShaper> matrixShaperOf(cmsHPROFILE source, cmsHPROFILE srgb)
{
    // A profile with tables besides is converted by its tables.
    if (!cmsIsMatrixShaper(source) || cmsGetColorSpace(source) != cmsSigRgbData ||
        cmsIsTag(source, cmsSigAToB0Tag) || cmsIsTag(source, cmsSigAToB1Tag) ||
        cmsIsTag(source, cmsSigAToB2Tag) || cmsIsTag(source, cmsSigDToB0Tag))
        return {};
    cmsMAT3 from, to, toInverse;
    // The inverse fails for a singular matrix; the caller then keeps the plain lcms transform.
    if (!colorantsOf(source, from) || !colorantsOf(srgb, to) || !_cmsMAT3inverse(&to, &toInverse))
        return {};
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    auto shaper = std::make_shared<MatrixShaper>();
    for (int c = 0; c < 3; ++c) {
        // Tags that cmsReadTag returns belong to the profile and must not be freed here; the
        // reversed curve below is a new object and is.
        const auto *curve = static_cast<const cmsToneCurve *>(cmsReadTag(source, curves[c]));
        if (!curve)
            return {};
        // One entry for each 8-bit level, so decoding a sample to linear light is a lookup.
        for (int v = 0; v < 256; ++v)
            shaper->toLight[size_t(c)][size_t(v)] = cmsEvalToneCurveFloat(curve, float(v) / 255);
    }
    cmsMAT3 joined;
    // Applied right to left: source light to XYZ, then XYZ to linear sRGB. Swapping the factors
    // would give a different matrix.
    _cmsMAT3per(&joined, &toInverse, &from);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            shaper->matrix[size_t(i * 3 + j)] = float(joined.v[i].n[j]);
    // One curve is enough because lcms builds its sRGB profile with the same curve for all three
    // channels.
    const auto *srgbCurve = static_cast<const cmsToneCurve *>(cmsReadTag(srgb, cmsSigRedTRCTag));
    cmsToneCurve *reverse = srgbCurve ? cmsReverseToneCurve(srgbCurve) : nullptr;
    if (!reverse)
        return {};
    // Entry i holds the sRGB byte for linear light i / (kSteps - 1), so the ends are exactly 0 and
    // 1. A level of 0.5 becomes lround(127.5) = 128; the clamp keeps overshoot from wrapping in
    // the uchar.
    for (int i = 0; i < MatrixShaper::kSteps; ++i) {
        const float level = cmsEvalToneCurveFloat(reverse, float(i) / (MatrixShaper::kSteps - 1));
        shaper->toSrgb[size_t(i)] = uchar(std::clamp(std::lround(level * 255), 0L, 255L));
    }
    cmsFreeToneCurve(reverse);
    return shaper;
}

// What one profile does to pixels: nothing (no transform), or its transform
// to sRGB, taking grey or RGB; the faster route of a matrix-shaper RGB
// profile besides.
struct Conversion {
    // Null means leave the pixels alone, whether the profile was unreadable, unsupported or close
    // to sRGB. Copies share the one handle.
    std::shared_ptr<void> transform;
    std::shared_ptr<const MatrixShaper> matrixShaper;
    // The transform then reads one byte a pixel instead of four, so callers must pack their input
    // first.
    bool grey = false;
    // Set for a CMYK profile even if no transform could be made, and keeps the RGB and CMYK entry
    // points from using each other's transforms.
    bool cmyk = false;
};

// A transform that gives back every level of a coarse grid (every grey
// level) within one is sRGB for our purpose; converting would only add noise.
bool nearlyIdentity(cmsHTRANSFORM transform, bool grey)
{
    std::vector<quint32> expected;
    std::vector<uchar> greyIn;
    if (grey) {
        for (int v = 0; v < 256; ++v) {
            greyIn.push_back(uchar(v));
            expected.push_back(qRgb(v, v, v));
        }
    } else {
        // 18 levels a channel, 0 to 255 in steps of 15, make 5832 colours. They serve as both
        // input and expected output.
        for (int r = 0; r < 256; r += 15)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 15)
                    expected.push_back(qRgb(r, g, b));
    }
    std::vector<quint32> out(expected.size());
    cmsDoTransform(transform, grey ? static_cast<const void *>(greyIn.data()) : expected.data(),
                   out.data(), cmsUInt32Number(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // The fourth byte is not compared. A level of 120 may come back as 119 to 121; a single
        // 122 makes the profile count as different.
        if (std::abs(qRed(expected[i]) - qRed(out[i])) > 1 ||
            std::abs(qGreen(expected[i]) - qGreen(out[i])) > 1 ||
            std::abs(qBlue(expected[i]) - qBlue(out[i])) > 1)
            return false;
    }
    return true;
}

// Builds the transform for one profile while both lcms profiles are open, and closes them at the
// end, since a finished transform no longer needs them. Failure at any step gives a Conversion
// with no transform.
Conversion makeConversion(const QByteArray &icc)
{
    Conversion conversion;
    cmsHPROFILE source = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!source)
        return conversion;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsColorSpaceSignature space = cmsGetColorSpace(source);
    if (srgb && space == cmsSigCmykData) {
        conversion.cmyk = true;
        // The REV layout reads inverted ink, 0 for full. There is no identity test here, because
        // CMYK numbers are never already sRGB.
        cmsHTRANSFORM transform =
            cmsCreateTransform(source, TYPE_CMYK_8_REV, srgb, kRgb32, INTENT_PERCEPTUAL,
                               cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION);
        if (transform)
            conversion.transform = std::shared_ptr<void>(transform, TransformDeleter());
    } else if (srgb && (space == cmsSigRgbData || space == cmsSigGrayData)) {
        conversion.grey = space == cmsSigGrayData;
        // No cache: one transform serves every worker at once.
        cmsHTRANSFORM transform = cmsCreateTransform(
            source, conversion.grey ? TYPE_GRAY_8 : kRgb32, srgb, kRgb32, INTENT_PERCEPTUAL,
            cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION);
        if (transform && !nearlyIdentity(transform, conversion.grey)) {
            conversion.transform = std::shared_ptr<void>(transform, TransformDeleter());
            // Must happen before the profiles are closed, as it reads their tags. An empty result
            // is fine: the transform does the work then.
            if (!conversion.grey)
                conversion.matrixShaper = matrixShaperOf(source, srgb);
        } else if (transform) {
            // No shared_ptr has taken this handle yet, so it has to be deleted by hand.
            cmsDeleteTransform(transform);
        }
    }
    if (srgb)
        cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return conversion;
}

// Photos of one camera or one editor share a profile: each is read once.
Conversion conversionFor(const QByteArray &icc)
{
    static std::mutex mutex;
    static QHash<QByteArray, Conversion> known;
    // The digest stands for the profile, so the table does not hold on to whole ICC blobs.
    const QByteArray key = QCryptographicHash::hash(icc, QCryptographicHash::Sha1);
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    // Built outside the lock so that a slow profile does not hold up threads looking for others.
    // Two threads may build the same one; the later insert replaces an equal entry.
    Conversion made = makeConversion(icc);
    std::lock_guard lock(mutex);
    // A simple bound: a 33rd profile empties the table first. Conversions already handed out live
    // on through their shared pointers.
    if (known.size() >= 32)
        known.clear();
    known.insert(key, made);
    return made;
}

} // namespace

// Looks at the header alone, so true does not promise that lcms can open the profile. The
// signature is four characters, hence the trailing space.
bool isRgbProfile(const QByteArray &icc)
{
    // The data colour space of the profile's header.
    return icc.size() >= 128 && icc.mid(16, 4) == "RGB ";
}

bool isCmykProfile(const QByteArray &icc)
{
    return icc.size() >= 128 && icc.mid(16, 4) == "CMYK";
}

bool needsSrgbConversion(const QByteArray &icc)
{
    if (icc.isEmpty())
        return false;
    // A usable CMYK profile still gives false, because its transform cannot take RGB pixels.
    const Conversion conversion = conversionFor(icc);
    return conversion.transform != nullptr && !conversion.cmyk;
}

bool convertCmykToSrgb(QImage &samples, const QByteArray &icc)
{
    if (icc.isEmpty() || samples.isNull() || samples.depth() != 32)
        return false;
    // The checks come before the first scanLine call, so a false return leaves the samples
    // untouched.
    const Conversion conversion = conversionFor(icc);
    if (!conversion.transform || !conversion.cmyk)
        return false;
    for (int y = 0; y < samples.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(samples.scanLine(y));
        // Input and output both take four bytes a pixel, which is what lets a row be converted
        // onto itself.
        cmsDoTransform(conversion.transform.get(), row, row, cmsUInt32Number(samples.width()));
        // lcms leaves the fourth byte as it was: K.
        for (int x = 0; x < samples.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return true;
}

bool convertToSrgb(QImage &pixels, const QByteArray &icc)
{
    if (icc.isEmpty() || pixels.isNull() || pixels.format() != QImage::Format_RGB32)
        return false;
    const Conversion conversion = conversionFor(icc);
    if (!conversion.transform || conversion.cmyk)
        return false;
    // Tried before the lcms transform, which exists as well whenever a shaper does.
    if (conversion.matrixShaper) {
        conversion.matrixShaper->convert(pixels);
        return true;
    }
    const int width = pixels.width();
    // Packed input for one row, reused down the image; empty for RGB profiles, which convert in
    // place.
    std::vector<uchar> grey(conversion.grey ? size_t(width) : 0);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        if (conversion.grey) {
            // The channels of a grey pixel are equal, so green alone carries the level.
            for (int x = 0; x < width; ++x)
                grey[size_t(x)] = uchar(qGreen(row[x]));
            cmsDoTransform(conversion.transform.get(), grey.data(), row, cmsUInt32Number(width));
        } else {
            cmsDoTransform(conversion.transform.get(), row, row, cmsUInt32Number(width));
        }
        // The spare byte stays opaque.
        for (int x = 0; x < width; ++x)
            row[x] |= 0xFF000000u;
    }
    return true;
}

bool convertToSrgb(Image &bitmap, const QByteArray &icc)
{
    if (const PlanarDraw *planar = bitmap.planarDraw(); planar && !icc.isEmpty()) {
        // Grey profiles, ones with lookup tables and near-sRGB ones have no shaper and fall
        // through to the pixel version.
        if (auto toSrgb = conversionFor(icc).matrixShaper) {
            bitmap.setPlanarDraw(planar->inSrgb(std::move(toSrgb)));
            return true;
        }
    }
    return convertToSrgb(bitmap.mutablePixels(), icc);
}

QImage uprightSrgb(const QImage &decoded, int exifOrientation, const QByteArray &icc)
{
    // The conversion refuses other formats, so this comes first. Its result can be ignored: pixels
    // left alone are already the ones to turn.
    QImage pixels = decoded.convertToFormat(QImage::Format_RGB32);
    convertToSrgb(pixels, icc);
    return applyRotateFlip(pixels, uprightTurnOf(exifOrientation));
}

} // namespace imaging
