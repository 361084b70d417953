// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/convert_one_file.h"

#include "convert/size_limit.h"
#include "imaging/colour_profile.h"
#include "imaging/encoders.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/other_formats.h"
#include "imaging/photo_metadata.h"
#include "imaging/web_encoders.h"
#include "platform/file_identity.h"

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
    result.save = SaveEncodedJpeg(prepared.jpeg, OutputPath, prepared.sourceModifiedNs);
    if (!result.save.ok()) {
        result.failure = ConvertFailure::CannotWrite;
        result.systemError = result.save.systemError;
    }
    return result;
}

namespace {

// Why a photo gave no pixels: too large to decode, too many scans, or not
// decodable at all.
ConvertFailure decodeFailureOf(const imaging::Image &photo)
{
    switch (photo.decodeStatus()) {
    case imaging::DecodeStatus::TooLarge:
        return ConvertFailure::TooLarge;
    case imaging::DecodeStatus::TooManyScans:
        return ConvertFailure::TooManyScans;
    default:
        return ConvertFailure::Undecodable;
    }
}

} // namespace

PreparedPhoto PreparePhoto(const QString &SourcePath, const SizeRule &Rule, int Quality,
                           const PhotoOptions &Options)
{
    PreparedPhoto prepared;
    ConvertResult &result = prepared.result;
    result.interpolation = InterpolationModeForQuality(Quality);

    int otherOrientation = 0; // 1 to 8 for a photo of another format
    bool otherDamaged = false;
    imaging::Image photo;
    // A photo not named as a JPEG goes to its own format's reader, which lays
    // transparency on white, whatever else could open it.
    const bool jpegName = SourcePath.endsWith(QLatin1StringView(".jpg"), Qt::CaseInsensitive) ||
                          SourcePath.endsWith(QLatin1StringView(".jpeg"), Qt::CaseInsensitive);
    if (!SourcePath.isEmpty() && !jpegName) {
        const imaging::OtherPhotoFile file = imaging::readOtherPhotoFile(SourcePath);
        if (file.fileError != 0 || file.tooLarge) {
            result.failure = file.tooLarge            ? ConvertFailure::TooLarge
                             : file.fileError > 0     ? ConvertFailure::CannotRead
                                                      : ConvertFailure::Undecodable;
            result.systemError = file.fileError > 0 ? file.fileError : 0;
            return prepared;
        }
        if (imaging::otherFormatOf(file.bytes.left(16)) != imaging::OtherFormat::None) {
            const imaging::OtherPicture picture = imaging::decodeOtherFormat(file.bytes);
            if (picture.pixels.isNull()) {
                result.failure = picture.status == imaging::DecodeStatus::TooLarge
                                     ? ConvertFailure::TooLarge
                                     : ConvertFailure::Undecodable;
                return prepared;
            }
            photo = imaging::Image::fromQImage(picture.pixels);
            otherOrientation = picture.exifOrientation;
            otherDamaged = picture.status == imaging::DecodeStatus::Damaged;
        }
    }
    if (otherOrientation == 0 && !SourcePath.isEmpty())
        photo = imaging::Image::load(SourcePath, imaging::Image::SmallFile::Keep);
    if (photo.isNull()) {
        // A file that could not be opened says why; a FIFO or a device is
        // simply no photo.
        const int error = photo.fileError();
        result.failure = error > 0 ? ConvertFailure::CannotRead : decodeFailureOf(photo);
        result.systemError = error > 0 ? error : 0;
        return prepared;
    }

    if (Options.keepDates) {
        if (const auto stamp = platform::fileStampOf(SourcePath))
            prepared.sourceModifiedNs = stamp->modifiedNs;
    }

    const QSize stored = photo.size();
    const int orientation =
        otherOrientation > 0 ? otherOrientation : imaging::exifOrientation(photo);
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
    // The whole conversion's memory (the new bitmap's pixels take none until
    // they are drawn), reserved before the decode: the decode at the scale the
    // draw picks, or a coarser one that fits the budget.
    const bool subsampledOutput =
        Options.format != PhotoOptions::Format::Jpeg ||
        (Options.jpeg.chroma == imaging::JpegWriteOptions::Chroma::ByQuality
             ? imaging::subsampledChromaAt(std::clamp(Quality, 0, 100))
             : Options.jpeg.chroma == imaging::JpegWriteOptions::Chroma::Quarter420);
    if (const imaging::JpegHeader &header = photo.jpegHeader(); header.isValid()) {
        const bool turned = photo.orientation() != imaging::RotateNoneFlipNone;
        const QSize storedOutput = imaging::rotatedSize(*newSize, photo.orientation());
        const int denominator = imaging::reductionWithinBudget(
            header, photo.fileSize(), photo.drawReduction(*newSize), storedOutput, turned,
            subsampledOutput, imaging::decodeMemoryBudget());
        if (denominator > 0) {
            photo.setReductionAtLeast(denominator);
            prepared.memory = std::make_shared<imaging::ConversionReservation>(
                imaging::conversionMemory(header, photo.fileSize(), denominator, storedOutput,
                                          turned, subsampledOutput));
        }
        if (denominator == 0 || !prepared.memory->granted()) {
            prepared.memory.reset();
            result.failure = ConvertFailure::TooLarge;
            return prepared;
        }
    }

    imaging::Graphics graphics(bitmap);
    graphics.setInterpolationMode(result.interpolation);
    // The header was fine but the pixels could not be decoded: nothing drawn.
    if (!graphics.drawImage(photo, QRect(QPoint(0, 0), *newSize),
                            QRect(0, 0, photo.width(), photo.height()))) {
        result.failure = decodeFailureOf(photo);
        return prepared;
    }
    result.damagedSource =
        otherDamaged || photo.decodeStatus() == imaging::DecodeStatus::Damaged;
    const QByteArray profile = photo.iccProfile();
    const QByteArray headerSegments = photo.headerSegments();
    // The decoded picture is done with: its memory goes before the encoding's
    // is taken.
    photo = imaging::Image();

    // The new file is in sRGB unless it carries the photo's profile (as it
    // is, with --keep-metadata, where an RGB file can carry it): the photo
    // then shows in its own colours wherever it is shown.
    const bool carryProfile = Options.keepMetadata && imaging::isRgbProfile(profile);
    // A CMYK photo's profile was applied by its decode already.
    const bool converted = imaging::isCmykProfile(profile) ||
                           (!carryProfile && imaging::needsSrgbConversion(profile) &&
                            imaging::convertToSrgb(bitmap.mutablePixels(), profile));

    // Empty when encoding fails, which the save reports (EncodeFailed).
    const auto encode = [&](int quality) {
        switch (Options.format) {
        case PhotoOptions::Format::Webp:
            return imaging::encodeWebp(bitmap, quality);
        case PhotoOptions::Format::Avif:
            return imaging::encodeAvif(bitmap, quality);
        case PhotoOptions::Format::Jpeg:
            break;
        }
        return imaging::encodeJpeg(bitmap, quality, Options.jpeg);
    };
    const auto withMetadata = [&](const QByteArray &encoded) {
        if (!Options.keepMetadata || encoded.isEmpty())
            return encoded;
        // From the bytes read for the decode: the photo is never opened
        // again. What cannot be carried is named; the photo is written all
        // the same.
        imaging::MetadataOutcome outcome =
            imaging::withMetadataOf(headerSegments, encoded,
                                    {*newSize, turn != imaging::RotateNoneFlipNone, carryProfile});
        result.metadataDropped = outcome.dropped;
        // A profile neither carried nor applied is lost to the new file.
        if (!profile.isEmpty() && !carryProfile && !converted)
            result.metadataDropped |= imaging::MetadataPart::Icc;
        return outcome.jpeg;
    };
    result.quality = std::clamp(Quality, 0, 100);
    const QByteArray plain = encode(result.quality);
    prepared.jpeg = withMetadata(plain);
    if (Options.maxBytes > 0 && result.ok() && prepared.jpeg.size() > Options.maxBytes) {
        // The metadata takes the same room at any quality.
        const qint64 metadataBytes = prepared.jpeg.size() - plain.size();
        const LimitedEncoding limited = EncodeWithinLimit(
            [&](int quality) { return quality == result.quality ? plain : encode(quality); },
            result.quality, std::max<qint64>(1, Options.maxBytes - metadataBytes));
        result.quality = limited.quality;
        result.overSize = limited.overSize;
        prepared.jpeg = withMetadata(limited.bytes);
    }
    // Until it is written, the new file is all this photo holds.
    if (prepared.memory)
        prepared.memory->keepOnly(prepared.jpeg.size());
    return prepared;
}

} // namespace convert
