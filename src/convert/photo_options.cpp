// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/photo_options.h"

#include "imaging/exif_orientation.h"

namespace convert {

// Gives an output's extension and the pixel size a photo is written at, the size coming from
// ComputeNewSize once any EXIF turn is allowed for.
QString ExtensionOf(PhotoOptions::Format format)
{
    switch (format) {
    case PhotoOptions::Format::Webp:
        return QStringLiteral(".webp");
    case PhotoOptions::Format::Avif:
        return QStringLiteral(".avif");
    case PhotoOptions::Format::Jpeg:
        // Leads to the last return, so a value outside the enum also gives ".jpg".
        break;
    }
    return QStringLiteral(".jpg");
}

PlannedSize PlanSize(const SizeRule &rule, QSize stored, int exifOrientation,
                     const PhotoOptions &options)
{
    // Sizes are those of the photo as it will stand.
    const QSize photo = options.autoOrient
                            ? imaging::rotatedSize(stored, imaging::uprightTurnOf(exifOrientation))
                            : stored;
    PlannedSize planned;
    // Without a size from the rule, planned keeps its defaults: no size, keptOwnSize false.
    if (const std::optional<NewSize> size = ComputeNewSize(rule, photo.width(), photo.height())) {
        planned.size = size->size;
        planned.keptOwnSize = size->keptOwnSize;
    }
    return planned;
}

} // namespace convert
