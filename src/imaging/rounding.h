// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

namespace imaging {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2). Used for computed pixel sizes, photo scales and the shutter
// denominator. Non-finite values come back unchanged.
[[nodiscard]] inline double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double nearest = std::round(value); // halves away from zero
    if (std::fabs(value - std::trunc(value)) != 0.5)
        return nearest;
    // An exact half: halving is exact, so this lands on the even neighbour.
    return 2.0 * std::round(value / 2.0);
}

} // namespace imaging
