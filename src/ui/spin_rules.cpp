// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_rules.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

// Held in 64 bits, so that sums and comparisons past the int range do not overflow.
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

int saturated(std::int64_t value)
{
    return int(std::clamp(value, kIntMin, kIntMax));
}

} // namespace

bool IsSpinFieldChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

int SpinTextValue(QStringView text, int minimum)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    // True for an empty text and for a lone sign.
    if (i == text.size())
        return minimum;
    // Growth stops above 2147483648, so the magnitude stays below 21474836490. That value itself
    // is needed for the lowest int, "-2147483648".
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return minimum;
        // Past the int range the digits no longer matter: stop growing.
        if (magnitude <= kIntMax + 1)
            magnitude = magnitude * 10 + (c.unicode() - u'0');
    }
    return saturated(negative ? -magnitude : magnitude);
}

int ClampSpinValue(std::int64_t value, int minimum, int maximum)
{
    if (minimum != maximum) {
        if (value < minimum)
            return minimum;
        if (value > maximum)
            return maximum;
    }
    // With equal limits only the int range is left as a bound.
    return saturated(value);
}

int SteppedSpinValue(QStringView text, std::int64_t delta, int minimum, int maximum)
{
    // The typed value is not limited before the step: "500" with -1 and a maximum of 100 gives
    // 499, then 100. An empty text steps from the minimum.
    return ClampSpinValue(std::int64_t(SpinTextValue(text, minimum)) + delta, minimum, maximum);
}

QString SpinTextOnLeave(QStringView text, int minimum, int maximum)
{
    // "007" within 0..10 becomes "7".
    return QString::number(ClampSpinValue(SpinTextValue(text, minimum), minimum, maximum));
}

} // namespace ui
