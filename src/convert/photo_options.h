// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/size_rules.h"
#include "imaging/jpeg_codec.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace convert {

// What a command-line run may ask beyond the window's settings; the defaults
// are the window's behaviour.
struct PhotoOptions {
    // The EXIF orientation applied to the pixels, so that the new file shows
    // the photo as viewers show it (no orientation record survives without
    // keepMetadata to say how to turn it).
    bool autoOrient = true;
    bool keepMetadata = false; // EXIF, XMP, IPTC, comment and ICC profile carried over
    bool stripGps = false;     // with keepMetadata: all but where the photo was taken
    bool keepDates = false;    // the output's modification time is the photo's
    imaging::JpegWriteOptions jpeg;
    // Largest output in bytes: the quality is lowered until it fits (see
    // EncodeWithinLimit); 0 for no limit.
    qint64 maxBytes = 0;
    enum class Format { Jpeg, Webp, Avif };
    Format format = Format::Jpeg;
    // Further sizes of each photo, written from the one decode beside the
    // run's own size; their names take `suffix` before the extension.
    struct FurtherSize {
        SizeRule rule;
        QString suffix;
        bool operator==(const FurtherSize &) const = default;
    };
    QList<FurtherSize> also = {};

    bool operator==(const PhotoOptions &) const = default;
};

// The size a photo of `stored` pixels, recorded as `exifOrientation`, is
// written at; none when the rule gives none.
struct PlannedSize {
    std::optional<QSize> size;
    bool keptOwnSize = false; // the rule's NeverEnlarge kept the photo's own size
};
// The outputs' extension for a format: ".jpg", ".webp", ".avif".
[[nodiscard]] QString ExtensionOf(PhotoOptions::Format format);

[[nodiscard]] PlannedSize PlanSize(const SizeRule &rule, QSize stored, int exifOrientation,
                                   const PhotoOptions &options);

} // namespace convert
