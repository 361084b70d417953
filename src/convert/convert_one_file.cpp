// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/convert_one_file.h"

#include "imaging/encoders.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/photo_metadata.h"

#include <algorithm>

namespace convert {

imaging::InterpolationMode InterpolationModeForQuality(int Quality)
{
    if (Quality <= 50)
        return imaging::InterpolationModeLowQuality;
    if (Quality <= 70)
        return imaging::InterpolationModeNearestNeighbor;
    return imaging::InterpolationModeHighQualityBicubic;
}

ConvertResult ConvertOneFile(const QString &SourcePath, const QString &OutputPath,
                             const SizeRule &Rule, int Quality, const ListedPhotoGuard &Guard)
{
    return WritePreparedPhoto(OutputPath, Guard,
                              [&] { return PreparePhoto(SourcePath, Rule, Quality); });
}

ConvertResult WritePreparedPhoto(const QString &OutputPath, const ListedPhotoGuard &Guard,
                                 const std::function<PreparedPhoto()> &prepare)
{
    // Checked first: it costs one stat, and such an entry is never written.
    if (Guard.wouldReplaceListedPhoto(OutputPath)) {
        ConvertResult result;
        result.failure = ConvertFailure::WouldReplaceListedPhoto;
        return result;
    }
    const PreparedPhoto prepared = prepare();
    ConvertResult result = prepared.result;
    if (!result.ok())
        return result;
    result.save = SaveEncodedJpeg(prepared.jpeg, OutputPath);
    if (!result.save.ok()) {
        result.failure = ConvertFailure::CannotWrite;
        result.systemError = result.save.systemError;
    }
    return result;
}

namespace {

// Why a photo gave no pixels: too large to decode, or not decodable at all.
ConvertFailure decodeFailureOf(const imaging::Image &photo)
{
    return photo.decodeStatus() == imaging::DecodeStatus::TooLarge ? ConvertFailure::TooLarge
                                                                   : ConvertFailure::Undecodable;
}

} // namespace

PreparedPhoto PreparePhoto(const QString &SourcePath, const SizeRule &Rule, int Quality,
                           const PhotoOptions &Options)
{
    PreparedPhoto prepared;
    ConvertResult &result = prepared.result;
    result.interpolation = InterpolationModeForQuality(Quality);

    imaging::Image photo = SourcePath.isEmpty()
                               ? imaging::Image()
                               : imaging::Image::load(SourcePath, imaging::Image::SmallFile::Keep);
    if (photo.isNull()) {
        // A file that could not be opened says why; a FIFO or a device is
        // simply no photo.
        const int error = photo.fileError();
        result.failure = error > 0 ? ConvertFailure::CannotRead : decodeFailureOf(photo);
        result.systemError = error > 0 ? error : 0;
        return prepared;
    }

    const QSize stored = photo.size();
    const int orientation = imaging::exifOrientation(photo);
    // Only noted here: the decode and the draw follow the turn.
    const imaging::RotateFlipType turn =
        Options.autoOrient ? imaging::uprightTurnOf(orientation) : imaging::RotateNoneFlipNone;
    if (turn != imaging::RotateNoneFlipNone)
        photo.rotateFlip(turn);

    const PlannedSize planned = PlanSize(Rule, stored, orientation, Options);
    const auto &newSize = planned.size;
    if (!newSize) {
        result.failure = ConvertFailure::NoSize;
        return prepared;
    }
    result.newSize = *newSize;
    result.keptOwnSize = planned.keptOwnSize;
    if (newSize->width() <= 0 || newSize->height() <= 0) {
        result.failure = ConvertFailure::ZeroSize;
        return prepared;
    }

    imaging::Image bitmap = imaging::Image::newBitmap(newSize->width(), newSize->height(),
                                                      imaging::PixelFormat32bppRGB);
    if (bitmap.isNull()) {
        result.failure = ConvertFailure::CannotCreateBitmap;
        return prepared;
    }

    imaging::Graphics graphics(bitmap);
    graphics.setInterpolationMode(result.interpolation);
    // The header was fine but the pixels could not be decoded: nothing drawn.
    if (!graphics.drawImage(photo, QRect(QPoint(0, 0), *newSize),
                            QRect(0, 0, photo.width(), photo.height()))) {
        result.failure = decodeFailureOf(photo);
        return prepared;
    }
    result.damagedSource = photo.decodeStatus() == imaging::DecodeStatus::Damaged;

    // Empty when encoding fails, which the save reports (EncodeFailed).
    prepared.jpeg = imaging::encodeJpeg(bitmap, std::clamp(Quality, 0, 100), Options.jpeg);
    if (Options.keepMetadata && !prepared.jpeg.isEmpty()) {
        // A file without the metadata asked for is not written.
        prepared.jpeg = imaging::withMetadataOf(SourcePath, prepared.jpeg,
                                                {*newSize, turn != imaging::RotateNoneFlipNone});
        if (prepared.jpeg.isEmpty())
            result.failure = ConvertFailure::MetadataNotCarried;
    }
    return prepared;
}

} // namespace convert
