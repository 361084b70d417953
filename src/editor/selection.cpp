// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection.h"

#include "imaging/rounding.h"

#include <algorithm>

namespace editor {

// Orders a selection's corners and maps it from window pixels to photo pixels; PhotoScale derives
// a factor from the widths alone, and SelectionInPhoto applies the one it is given to both axes.
Selection NormalizeRect(const Selection &rect)
{
    return {std::min(rect.FSelX1, rect.FSelX2), std::min(rect.FSelY1, rect.FSelY2),
            std::max(rect.FSelX1, rect.FSelX2), std::max(rect.FSelY1, rect.FSelY2)};
}

std::optional<double> PhotoScale(const ViewState &view)
{
    if (view.drawnWidth() == 0)
        return std::nullopt;
    return double(view.FPhotoWidth) / double(view.drawnWidth());
}

PhotoRect SelectionInPhoto(const Selection &selection, const ViewState &view, double s)
{
    const auto scaled = [s](int distance) { return int(imaging::RoundHalfEven(distance * s)); };
    // Start and size are rounded separately: at s 1.5 a start of 1 and a width of 1 both become 2.
    return {scaled(selection.FSelX1 - view.FPicLeft), scaled(selection.FSelY1 - view.FPicTop),
            scaled(selection.width()), scaled(selection.height())};
}

} // namespace editor
