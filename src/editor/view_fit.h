// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace editor {

// Where a W x H photo is drawn in the editor's image area: the area is
// `areaWidth` x `areaHeight` and starts at x = `areaLeft`, y = 0 of the window.
// A photo smaller than the area in both directions (strictly) keeps its own
// size; any other is scaled to the area's full width when it is relatively
// wider than the area, else to its full height (also for the same
// proportions), the other side rounded half to even from a double-precision
// quotient. Centred in the area with integer division. Empty for a photo
// without pixels or an area without room.
[[nodiscard]] QRect FitPicture(int W, int H, int areaWidth, int areaHeight, int areaLeft);

} // namespace editor
