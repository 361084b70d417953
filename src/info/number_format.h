// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Number texts of the photo information, shared by the preview panel and the
// editor's information list.
namespace info {

// The value with exactly `decimals` places (0 for the pattern "0", 1 for "0.0",
// 2 for "0.00"), a full stop as separator and a leading "-" for negatives.
// The digit beyond the last one kept is rounded half away from zero on the
// shortest decimal text that reads back as the same double, so 2.675 gives
// "2.68" and 0.125 gives "0.13" although neither is exact in binary. A value
// that rounds to zero has no sign ("0.00", never "-0.00"). Non-finite values
// give the empty text.
[[nodiscard]] QString FormatFixed(double value, int decimals);

} // namespace info
