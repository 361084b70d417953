// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"
#include "imaging/property_item.h"

#include <QString>

// Camera data of a photo as text and numbers. Nothing here reports an error:
// absent, unsupported or malformed data gives the empty text or 0, and callers
// treat anything not above 0 as "not available".
namespace info {

// EXIF/TIFF tags the program shows.
enum PhotoTag : quint32 {
    TagMake = 271,
    TagModel = 272,
    TagXResolution = 282,
    TagSoftware = 305,
    TagExposureTime = 33434,
    TagFNumber = 33437,
    TagExposureProgram = 34850,
    TagISOSpeedRatings = 34855,
    TagDateTimeOriginal = 36867,
    TagExposureBiasValue = 37380,
    TagMeteringMode = 37383,
    TagFocalLength = 37386,
};

// The first value of an item as text, by its type code:
//   1 BYTE      the first byte, unsigned decimal;
//   2 ASCII     the bytes up to the first NUL (or the end of the value);
//               UTF-8 where the bytes are valid UTF-8, otherwise Latin-1
//               (camera strings are plain ASCII, which both read alike);
//   3 SHORT     the first 16-bit word, unsigned decimal;
//   5 RATIONAL and 10 SRATIONAL
//               numerator "/" denominator, each written as a signed 32-bit
//               integer (so 4294967295/1 reads "-1/1");
// any other type, or a value too short for its type, gives the empty text.
[[nodiscard]] QString PropertyText(const imaging::PropertyItem &Item);

// PropertyText of the image's item with this tag; empty when it has none.
[[nodiscard]] QString ReadPropertyText(const imaging::Image &Image, quint32 Tag);

// The number in a fraction text such as "28/10": numerator / denominator when
// `Direct`, denominator / numerator otherwise. Characters with codes up to 32
// are trimmed from both ends; the text is split at its first "/"; each part
// must be a signed 32-bit decimal integer (leading blanks and a sign allowed,
// nothing else). Anything else, and a zero divisor, gives 0.
[[nodiscard]] double ParseRational(const QString &Text, bool Direct);

} // namespace info
