// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/jpeg_saving.h"
#include "convert/listed_photo_guard.h"
#include "convert/photo_options.h"
#include "convert/size_rules.h"
#include "imaging/decode_budget.h"
#include "imaging/photo_metadata.h"
#include "imaging/scaled_draw.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace convert {

// The scaling filter for a JPEG quality: 0-50 low quality, 51-70 nearest
// neighbour, 71-100 high-quality bicubic. Below 0 counts as 0, above 100 as
// 100.
[[nodiscard]] imaging::InterpolationMode InterpolationModeForQuality(int Quality);

// Why an entry was not written.
enum class ConvertFailure {
    None,
    Undecodable,             // no pixel size, or the pixels could not be decoded
    NoSize,                  // the rule's Mode is not 1 to 4
    ZeroSize,                // a computed side is 0
    CannotCreateBitmap,      // the new size is too large for a bitmap
    CannotWrite,             // the JPEG file could not be written (see save)
    WouldReplaceListedPhoto, // the output path names a photo of the list
    InvalidName,             // no usable output path (set by the job)
    TooLarge,                // decoding it would exceed the memory budget
    TooManyScans,            // refused for scans far beyond any camera's
    DamagedData,             // written, but from data cut short or damaged (see
                             // ConversionReport::damaged)
    CannotRead,              // the photo could not be opened (see systemError)
    MetadataNotCarried,      // written, but without some of the metadata asked
                             // for (see ConvertResult::metadataDropped)
    OverSize,                // written, but larger than the byte limit even at the
                             // lowest quality (see ConversionReport::damaged)
};

struct ConvertResult {
    ConvertFailure failure = ConvertFailure::None;
    QSize newSize; // when it was computed
    imaging::InterpolationMode interpolation = imaging::InterpolationModeLowQuality;
    SaveResult save; // when the save was attempted
    // The photo's data was cut short or damaged: what could be recovered
    // was drawn (and, when ok(), written).
    bool damagedSource = false;
    // The operating system's reason for CannotRead and CannotWrite (errno).
    int systemError = 0;
    // Shrink-only wrote the photo at its own size instead of enlarging it.
    bool keptOwnSize = false;
    // The quality it was encoded at (lowered to fit a byte limit), and
    // whether even the lowest was larger than the limit.
    int quality = -1;
    bool overSize = false;
    // Parts of the photo's metadata asked for that the new file does not carry.
    imaging::MetadataParts metadataDropped;

    [[nodiscard]] bool ok() const { return failure == ConvertFailure::None; }
};

// Converts one photo: loads SourcePath, computes the new size by Rule, draws
// the whole photo (0, 0, W, H) into a new 32-bit bitmap of that size (0, 0,
// new width, new height) with the filter for Quality, and saves it through
// SaveJpegWithQuality at Quality. An OutputPath that names a listed photo is
// never written. The photo is turned upright by its recorded EXIF
// orientation before it is sized and drawn; none of its metadata reaches the
// new file. Never throws; the result says what happened.
[[nodiscard]] ConvertResult ConvertOneFile(const QString &SourcePath, const QString &OutputPath,
                                           const SizeRule &Rule, int Quality,
                                           const ListedPhotoGuard &Guard);

// ConvertOneFile in two halves, so that the reading half can run ahead of
// the writing one on another thread.
//
// One further size of the photo (PhotoOptions::also), as PreparedPhoto's
// `result` and `jpeg` are for the run's own size.
struct PreparedOutput {
    ConvertResult result;
    QByteArray jpeg;
};
// The reading half: the photo loaded, sized, drawn and encoded in memory;
// nothing is written. A JPEG photo waits for its share of the memory budget
// before it is decoded, and is decoded at a reduced scale (one that still
// covers the largest of its new sizes) when its usual one would not fit the
// budget. When `result` says nothing failed, `jpeg` holds the new file's
// bytes (empty if encoding failed: the save reports that).
struct PreparedPhoto {
    ConvertResult result;
    QByteArray jpeg;
    // The photo's modification time (nanoseconds since the epoch) for an
    // output that keeps it; -1 for none.
    qint64 sourceModifiedNs = -1;
    // The memory budget's share for `jpeg` until it is written and dropped.
    std::shared_ptr<imaging::ConversionReservation> memory;
    // also[k] for Options.also[k], made from the same decode; each fails
    // as `result` does when the photo could not be read.
    QList<PreparedOutput> also = {};
};
// `Options` (the command line's) may keep the stored pixels unturned, keep it
// from being enlarged, carry its metadata over, choose the JPEG layout and
// ask for further sizes: the photo is then decoded once, at the scale the
// largest of its sizes needs, and every size drawn from that.
[[nodiscard]] PreparedPhoto PreparePhoto(const QString &SourcePath, const SizeRule &Rule,
                                         int Quality, const PhotoOptions &Options = {});

// The writing half: an OutputPath that names a listed photo is refused
// before `prepare` is called; otherwise the photo `prepare` gives is saved
// there atomically.
[[nodiscard]] ConvertResult WritePreparedPhoto(const QString &OutputPath,
                                               const ListedPhotoGuard &Guard,
                                               const std::function<PreparedPhoto()> &prepare);

} // namespace convert
