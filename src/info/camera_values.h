// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Camera values as the preview panel and the editor's information list show
// them, from the texts ReadPropertyText gives. Each is empty when the value
// is not available (missing, malformed, or not above 0).
namespace info {

// FNumber, e.g. "2.8" for 28/10 and "4.0" for 4/1.
[[nodiscard]] QString ApertureValueText(const QString &FNumberText);

// ExposureTime: "1/" and the rounded reciprocal for a second or less (1/250,
// "1/2" for 10/25 since 2.5 rounds to the even 2, "1/1" for 1/1); the time
// itself with two decimals for longer exposures ("1.50" for 15/10, "8.00" for
// 8/1). No unit.
[[nodiscard]] QString ShutterValueText(const QString &ExposureTimeText);

// FocalLength with two decimals and " mm", e.g. "18.50 mm" for 185/10.
[[nodiscard]] QString FocalLengthValueText(const QString &FocalLengthText);

} // namespace info
