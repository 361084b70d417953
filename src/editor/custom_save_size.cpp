// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_save_size.h"

#include "imaging/jpeg_codec.h"
#include "imaging/rounding.h"

#include <limits>

namespace editor {

// Scales a cut to a typed width or height, deriving the other side from the cut's proportions and
// reporting sizes that cannot be used.
CustomSize CustomSaveSize(QSize cut, CustomSide side, int number)
{
    const bool byWidth = side == CustomSide::Width;
    const qint64 along = byWidth ? cut.width() : cut.height();  // the side typed
    const qint64 across = byWidth ? cut.height() : cut.width(); // the side derived
    if (along <= 0)
        return {{}, CutFailure::InvalidSize};

    const qint64 product = across * number;
    if (product > std::numeric_limits<qint32>::max() ||
        product < std::numeric_limits<qint32>::min())
        return {{}, CutFailure::TooLarge};
    // A 200 x 101 cut at width 100 gives 10100 / 200 = 50.5, rounded to the even 50.
    const double derived = imaging::RoundHalfEven(double(product) / double(along));

    CustomSize result;
    // The derived side fits an int: |product| < 2^31 and along >= 1.
    result.size = byWidth ? QSize(number, int(derived)) : QSize(int(derived), number);
    // Also catches a typed 0 or negative number, and a derived side that rounds down to 0.
    if (result.size.width() < 1 || result.size.height() < 1)
        result.failure = CutFailure::InvalidSize;
    else if (!imaging::pixelCountAllowed(result.size.width(), result.size.height()))
        result.failure = CutFailure::TooLarge;
    return result;
}

} // namespace editor
