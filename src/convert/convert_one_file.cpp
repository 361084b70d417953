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

#include <QRectF>

#include <algorithm>
#include <functional>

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

PreparedPhoto prepareSizes(const QString &SourcePath, const SizeRule &Rule, int Quality,
                           const PhotoOptions &Options)
{
    PreparedPhoto prepared;
    ConvertResult &result = prepared.result;
    result.interpolation = InterpolationModeForQuality(Quality);

    int otherOrientation = 0; // 1 to 8 for a photo of another format
    bool otherDamaged = false;
    QByteArray otherProfile; // its colour profile, as its reader found it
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
            otherProfile = picture.icc;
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

    // The profile is the photo's, whichever of its sizes is drawn. Only a
    // JPEG's metadata is carried, its profile with it; another format's
    // pixels are brought to sRGB.
    const bool otherFormat = otherOrientation > 0;
    const QByteArray profile = otherFormat ? otherProfile : photo.iccProfile();
    const QByteArray headerSegments = photo.headerSegments();
    const bool carryProfile =
        !otherFormat && Options.keepMetadata && imaging::isRgbProfile(profile);

    QList<SizeRule> rules{Rule};
    for (const PhotoOptions::FurtherSize &size : Options.also)
        rules.append(size.rule);
    QSize largest;
    for (const SizeRule &rule : rules) {
        const auto size = PlanSize(rule, stored, orientation, Options).size;
        if (size && !size->isEmpty())
            largest = largest.expandedTo(*size);
    }

    // The whole conversion's memory, reserved before the decode: the decode
    // at the scale the draw picks, or a coarser one that fits the budget.
    // Further sizes are drawn one after another and are no larger than the
    // largest. A size no bitmap can hold is reported by its draw instead (a
    // new bitmap takes no memory until it is drawn).
    const bool subsampledOutput =
        Options.format != PhotoOptions::Format::Jpeg ||
        (Options.jpeg.chroma == imaging::JpegWriteOptions::Chroma::ByQuality
             ? imaging::subsampledChromaAt(std::clamp(Quality, 0, 100))
             : Options.jpeg.chroma == imaging::JpegWriteOptions::Chroma::Quarter420);
    if (const imaging::JpegHeader &header = photo.jpegHeader();
        header.isValid() && !largest.isEmpty() &&
        !imaging::Image::newBitmap(largest.width(), largest.height(),
                                   imaging::PixelFormat32bppRGB)
             .isNull()) {
        const bool turned = photo.orientation() != imaging::RotateNoneFlipNone;
        const QSize storedOutput = imaging::rotatedSize(largest, photo.orientation());
        const int denominator = imaging::reductionWithinBudget(
            header, photo.fileSize(), photo.drawReduction(largest), storedOutput, turned,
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

    // One size drawn by `draw` (into the whole of a bitmap of that size) and
    // encoded: into `output`, which says what happened. `drawn` is called
    // once the pixels are drawn, so that what they were drawn from can go
    // before the encoding's memory is taken.
    using Draw = std::function<bool(imaging::Graphics &, QSize)>;
    const auto drawOne = [&](const SizeRule &rule, const Draw &draw,
                             const std::function<void()> &drawn, PreparedOutput &output) {
        ConvertResult &made = output.result;
        made.interpolation = InterpolationModeForQuality(Quality);
        const PlannedSize planned = PlanSize(rule, stored, orientation, Options);
        const auto &newSize = planned.size;
        if (!newSize) {
            made.failure = ConvertFailure::NoSize;
            return;
        }
        made.newSize = *newSize;
        made.keptOwnSize = planned.keptOwnSize;
        if (newSize->width() <= 0 || newSize->height() <= 0) {
            made.failure = ConvertFailure::ZeroSize;
            return;
        }

        imaging::Image bitmap = imaging::Image::newBitmap(newSize->width(), newSize->height(),
                                                          imaging::PixelFormat32bppRGB);
        if (bitmap.isNull()) {
            made.failure = ConvertFailure::CannotCreateBitmap;
            return;
        }

        imaging::Graphics graphics(bitmap);
        graphics.setInterpolationMode(made.interpolation);
        // The header was fine but the pixels could not be decoded: nothing drawn.
        if (!draw(graphics, *newSize)) {
            made.failure = decodeFailureOf(photo);
            return;
        }
        made.damagedSource =
            otherDamaged || photo.decodeStatus() == imaging::DecodeStatus::Damaged;
        if (drawn)
            drawn();

        // The new file is in sRGB unless it carries the photo's profile (as it
        // is, with --keep-metadata, where an RGB file can carry it): the photo
        // then shows in its own colours wherever it is shown.
        // A CMYK photo's profile was applied by its decode already.
        const bool converted = (!otherFormat && imaging::isCmykProfile(profile)) ||
                               (!carryProfile && imaging::needsSrgbConversion(profile) &&
                                imaging::convertToSrgb(bitmap, profile));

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
            imaging::MetadataOutcome outcome = imaging::withMetadataOf(
                headerSegments, encoded,
                {*newSize, turn != imaging::RotateNoneFlipNone, carryProfile, Options.stripGps});
            made.metadataDropped = outcome.dropped;
            // A profile neither carried nor applied is lost to the new file.
            if (!profile.isEmpty() && !carryProfile && !converted)
                made.metadataDropped |= imaging::MetadataPart::Icc;
            return outcome.jpeg;
        };
        made.quality = std::clamp(Quality, 0, 100);
        const QByteArray plain = encode(made.quality);
        output.jpeg = withMetadata(plain);
        if (Options.maxBytes > 0 && made.ok() && output.jpeg.size() > Options.maxBytes) {
            // The metadata takes the same room at any quality.
            const qint64 metadataBytes = output.jpeg.size() - plain.size();
            const LimitedEncoding limited = EncodeWithinLimit(
                [&](int quality) { return quality == made.quality ? plain : encode(quality); },
                made.quality, std::max<qint64>(1, Options.maxBytes - metadataBytes));
            made.quality = limited.quality;
            made.overSize = limited.overSize;
            output.jpeg = withMetadata(limited.bytes);
        }
    };

    PreparedOutput own;
    if (Options.also.isEmpty()) {
        // The photo itself is drawn: a JPEG goes the planar way.
        const QRectF whole(0, 0, photo.width(), photo.height());
        drawOne(
            Rule,
            [&](imaging::Graphics &graphics, QSize size) {
                return graphics.drawImage(photo, QRectF(QPointF(0, 0), QSizeF(size)), whole);
            },
            [&] { photo = imaging::Image(); }, own);
    } else {
        // Decoded once, at the scale the largest size needs, and every size
        // drawn from that: a JPEG's planes as a single draw decodes them
        // (so the run's own size comes out as it does alone), otherwise the
        // pixels (with a factor of two left for the filter, as a single
        // draw leaves it).
        // (A size larger than the photo is never drawn from planes.)
        const bool planar = result.interpolation == imaging::InterpolationModeHighQualityBicubic &&
                            !largest.isEmpty() && largest.width() <= photo.width() &&
                            largest.height() <= photo.height();
        const auto planes = planar ? imaging::Graphics::planesFor(photo, largest) : nullptr;
        imaging::Image source;
        QRectF area;
        if (!planes && !largest.isEmpty()) {
            const QSize wanted = (largest * 2).boundedTo(photo.size());
            const imaging::Image::Reduced reduced = photo.reducedPixels(wanted);
            source = imaging::Image::fromQImage(reduced.pixels);
            const qreal d = reduced.denominator;
            area = QRectF(reduced.offset.x() / d, reduced.offset.y() / d, photo.width() / d,
                          photo.height() / d);
        }
        const Draw draw = [&](imaging::Graphics &graphics, QSize size) {
            return planes ? graphics.drawPlanes(planes)
                          : graphics.drawImage(source, QRectF(QPointF(0, 0), QSizeF(size)), area);
        };
        prepared.also.resize(Options.also.size());
        drawOne(Rule, draw, {}, own);
        for (qsizetype k = 0; k < Options.also.size(); ++k)
            drawOne(Options.also[k].rule, draw, {}, prepared.also[k]);
    }
    result = own.result;
    prepared.jpeg = own.jpeg;
    // Until they are written, the new files are all this photo holds.
    if (prepared.memory) {
        qint64 kept = prepared.jpeg.size();
        for (const PreparedOutput &output : std::as_const(prepared.also))
            kept += output.jpeg.size();
        prepared.memory->keepOnly(kept);
    }
    return prepared;
}

} // namespace

PreparedPhoto PreparePhoto(const QString &SourcePath, const SizeRule &Rule, int Quality,
                           const PhotoOptions &Options)
{
    PreparedPhoto prepared = prepareSizes(SourcePath, Rule, Quality, Options);
    // A photo that could not be read fails in every size.
    if (prepared.also.size() != Options.also.size())
        prepared.also = QList<PreparedOutput>(Options.also.size(), {prepared.result, {}});
    return prepared;
}

} // namespace convert
