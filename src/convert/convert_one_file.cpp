#include "convert/convert_one_file.h"

#include "imaging/image.h"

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
    ConvertResult result;
    result.interpolation = InterpolationModeForQuality(Quality);

    // Checked first: it costs one stat, and such an entry is never written.
    if (Guard.wouldReplaceListedPhoto(OutputPath)) {
        result.failure = ConvertFailure::WouldReplaceListedPhoto;
        return result;
    }

    const imaging::Image photo =
        SourcePath.isEmpty() ? imaging::Image() : imaging::Image::load(SourcePath);
    if (photo.isNull()) {
        result.failure = photo.decodeStatus() == imaging::DecodeStatus::TooLarge
                             ? ConvertFailure::TooLarge
                             : ConvertFailure::Undecodable;
        return result;
    }

    const auto newSize = ComputeNewSize(Rule, photo.width(), photo.height());
    if (!newSize) {
        result.failure = ConvertFailure::NoSize;
        return result;
    }
    result.newSize = *newSize;
    if (newSize->width() <= 0 || newSize->height() <= 0) {
        result.failure = ConvertFailure::ZeroSize;
        return result;
    }

    imaging::Image bitmap = imaging::Image::newBitmap(newSize->width(), newSize->height(),
                                                      imaging::PixelFormat32bppRGB);
    if (bitmap.isNull()) {
        result.failure = ConvertFailure::CannotCreateBitmap;
        return result;
    }

    imaging::Graphics graphics(bitmap);
    graphics.setInterpolationMode(result.interpolation);
    // The header was fine but the pixels could not be decoded: nothing drawn.
    if (!graphics.drawImage(photo, QRect(QPoint(0, 0), *newSize),
                            QRect(0, 0, photo.width(), photo.height()))) {
        result.failure = photo.decodeStatus() == imaging::DecodeStatus::TooLarge
                             ? ConvertFailure::TooLarge
                             : ConvertFailure::Undecodable;
        return result;
    }
    result.damagedSource = photo.decodeStatus() == imaging::DecodeStatus::Damaged;

    result.save = SaveJpegWithQuality(bitmap, OutputPath, Quality);
    if (!result.save.ok())
        result.failure = ConvertFailure::CannotWrite;
    return result;
}

} // namespace convert
