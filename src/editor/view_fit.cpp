// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/view_fit.h"

#include "imaging/rounding.h"

namespace editor {

QRect FitPicture(int W, int H, int areaWidth, int areaHeight, int areaLeft)
{
    if (W <= 0 || H <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    const double AW = areaWidth;
    const double AH = areaHeight;
    int x, y, w, h;
    if (W < areaWidth && H < areaHeight) {
        w = W;
        h = H;
        x = (areaWidth - W) / 2;
        y = (areaHeight - H) / 2;
    } else if (double(W) / H > AW / AH) {
        w = areaWidth;
        // A 4000 x 3000 photo in a 1000 x 800 area: 1.33 > 1.25, so w = 1000, h = 3000 / 4 = 750
        // and y = 25.
        h = int(imaging::RoundHalfEven(H / (W / AW)));
        x = 0;
        y = (areaHeight - h) / 2;
    } else {
        h = areaHeight;
        // A 3000 x 4000 photo there gets h = 800, w = 3000 / 5 = 600 and x = 200.
        w = int(imaging::RoundHalfEven(W / (H / AH)));
        y = 0;
        x = (areaWidth - w) / 2;
    }
    return {x + areaLeft, y, w, h};
}

} // namespace editor
