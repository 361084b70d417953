// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/colour_profile.h"

#include "imaging/exif_orientation.h"
#include "imaging/rotate_flip.h"

#include <QCryptographicHash>
#include <QHash>

#include <lcms2.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace imaging {

namespace {

// Blue, green, red and the spare byte: Format_RGB32 in memory.
constexpr cmsUInt32Number kRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct TransformDeleter {
    void operator()(void *transform) const { cmsDeleteTransform(transform); }
};

// What one profile does to pixels: nothing (no transform), or its transform
// to sRGB, taking grey or RGB.
struct Conversion {
    std::shared_ptr<void> transform;
    bool grey = false;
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
        for (int r = 0; r < 256; r += 15)
            for (int g = 0; g < 256; g += 15)
                for (int b = 0; b < 256; b += 15)
                    expected.push_back(qRgb(r, g, b));
    }
    std::vector<quint32> out(expected.size());
    cmsDoTransform(transform, grey ? static_cast<const void *>(greyIn.data()) : expected.data(),
                   out.data(), cmsUInt32Number(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::abs(qRed(expected[i]) - qRed(out[i])) > 1 ||
            std::abs(qGreen(expected[i]) - qGreen(out[i])) > 1 ||
            std::abs(qBlue(expected[i]) - qBlue(out[i])) > 1)
            return false;
    }
    return true;
}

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
        if (transform && !nearlyIdentity(transform, conversion.grey))
            conversion.transform = std::shared_ptr<void>(transform, TransformDeleter());
        else if (transform)
            cmsDeleteTransform(transform);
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
    const QByteArray key = QCryptographicHash::hash(icc, QCryptographicHash::Sha1);
    {
        std::lock_guard lock(mutex);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    Conversion made = makeConversion(icc);
    std::lock_guard lock(mutex);
    if (known.size() >= 32)
        known.clear();
    known.insert(key, made);
    return made;
}

} // namespace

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
    const Conversion conversion = conversionFor(icc);
    return conversion.transform != nullptr && !conversion.cmyk;
}

bool convertCmykToSrgb(QImage &samples, const QByteArray &icc)
{
    if (icc.isEmpty() || samples.isNull() || samples.depth() != 32)
        return false;
    const Conversion conversion = conversionFor(icc);
    if (!conversion.transform || !conversion.cmyk)
        return false;
    for (int y = 0; y < samples.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(samples.scanLine(y));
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
    const int width = pixels.width();
    std::vector<uchar> grey(conversion.grey ? size_t(width) : 0);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        if (conversion.grey) {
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

QImage uprightSrgb(const QImage &decoded, int exifOrientation, const QByteArray &icc)
{
    QImage pixels = decoded.convertToFormat(QImage::Format_RGB32);
    convertToSrgb(pixels, icc);
    return applyRotateFlip(pixels, uprightTurnOf(exifOrientation));
}

} // namespace imaging
