// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>

// How an integer spin field reads, limits and steps its text. The widget
// (FlatSpinEditInteger) only wires these to its events.
namespace ui {

// A key the field accepts when typed: a digit or a sign.
[[nodiscard]] bool IsSpinFieldChar(QChar c);

// The text read as typed, not limited: a whole number with at most one
// leading sign. Numbers beyond the int range read as its nearest end, so that
// a long run of digits is too large rather than nothing. Any other text
// (empty, a lone sign, a sign inside) reads as `minimum`.
[[nodiscard]] int SpinTextValue(QStringView text, int minimum);

// `value` brought within minimum..maximum, unless the two are equal, which
// means no limits. Below the minimum is checked first, so with a maximum under
// the minimum a small value becomes the minimum and a large one the maximum.
[[nodiscard]] int ClampSpinValue(std::int64_t value, int minimum, int maximum);

// The value an arrow click leaves: the text's value plus `delta`, limited.
[[nodiscard]] int SteppedSpinValue(QStringView text, std::int64_t delta, int minimum,
                                   int maximum);

// The text the field shows once the focus has left it: its value, limited,
// in plain decimal.
[[nodiscard]] QString SpinTextOnLeave(QStringView text, int minimum, int maximum);

} // namespace ui
