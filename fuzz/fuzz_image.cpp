// SPDX-License-Identifier: GPL-3.0-or-later
// A photo file through the operations the program runs on it: load (header
// only), property items, thumbnail, reduced and full pixels, turning, scaled
// draws in every mode, the planar draw of the batch job, and both encoders;
// its metadata and colour profile carried into the new file, its pixels
// brought to sRGB through that profile.
#include "fuzz_support.h"

#include "imaging/colour_profile.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/photo_metadata.h"
#include "imaging/scaled_draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::setUpOnce();
    using namespace imaging;
    const QString path = fuzzing::scratchFile(data, size);
    const Image photo = Image::load(path);
    if (photo.isNull())
        return 0;
    (void)photo.propertyItems().tags();
    (void)photo.propertyItemSize(272);
    (void)photo.thumbnail(24, 18);

    // The batch job's draw: a whole photo into a whole new bitmap, kept as
    // planes and encoded from them.
    Image bitmap = Image::newBitmap(37, 23, PixelFormat32bppRGB);
    Graphics graphics(bitmap);
    graphics.setInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics.drawImage(photo, QRectF(0, 0, 37, 23), QRectF(0, 0, photo.width(), photo.height()));
    const QByteArray jpeg = encodeJpeg(bitmap, int(size % 101));
    (void)withMetadataOf(photo.headerSegments(), jpeg, {QSize(37, 23), size % 2 == 0, true});
    QImage small = bitmap.pixels();
    (void)convertToSrgb(small, photo.iccProfile());

    // The editor's kind of use: turned, parts drawn in each mode.
    Image turned = photo;
    turned.rotateFlip(RotateFlipType(size % 8));
    const QRectF part(turned.width() / 4.0, turned.height() / 3.0, turned.width() / 2.0 + 1,
                      turned.height() / 2.0 + 1);
    for (InterpolationMode mode : {InterpolationModeLowQuality, InterpolationModeNearestNeighbor,
                                   InterpolationModeHighQualityBicubic})
        (void)scaleRegion(turned, part, QSize(19, 13), mode);
    // Full pixels only for small photos: the budget bounds the rest.
    if (qint64(photo.width()) * photo.height() <= 1 << 20) {
        (void)turned.pixels();
        (void)encodeBmp(turned);
    }
    (void)photo.decodeStatus();
    return 0;
}
