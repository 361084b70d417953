// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/view_state.h"

#include <optional>

namespace editor {

// The crop selection in window client pixels: the half-open box from
// (FSelX1, FSelY1) inclusive to (FSelX2, FSelY2) exclusive. During a drag the
// second corner may lie left of or above the first; otherwise it is
// normalised.
struct Selection {
    int FSelX1 = 0;
    int FSelY1 = 0;
    int FSelX2 = 0;
    int FSelY2 = 0;

    // Signed sizes: negative while a drag has the rectangle reversed.
    [[nodiscard]] int width() const { return FSelX2 - FSelX1; }
    [[nodiscard]] int height() const { return FSelY2 - FSelY1; }
    // No area: a width or a height of 0.
    [[nodiscard]] bool isEmpty() const { return FSelX2 == FSelX1 || FSelY2 == FSelY1; }

    bool operator==(const Selection &) const = default;
};

// The same rectangle with left <= right and top <= bottom.
[[nodiscard]] Selection NormalizeRect(const Selection &rect);

// Pixels of the photo (as displayed) per window pixel of the drawn photo:
// FPhotoWidth / (FPicRight - FPicLeft). None for a drawn width of 0.
[[nodiscard]] std::optional<double> PhotoScale(const ViewState &view);

// A rectangle in photo pixels of the displayed orientation.
struct PhotoRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PhotoRect &) const = default;
};

// Where a normalised selection lies in the photo at scale s: each of x, y,
// width and height is the window distance times s, rounded to the nearest
// whole number with halves to even; one s for both axes. Not clipped: a
// selection reaching outside the drawn photo maps outside the photo.
[[nodiscard]] PhotoRect SelectionInPhoto(const Selection &selection, const ViewState &view,
                                         double s);

} // namespace editor
