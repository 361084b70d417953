// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/number_format.h"

#include <charconv>
#include <cmath>
#include <string>

namespace info {

QString FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return {};

    // Shortest round-trip text in plain notation, e.g. "2.675" or "1234.5".
    // Rounding works on these decimal digits, not on the binary value.
    char buffer[400];
    // Even the longest plain-notation double, a tiny one with over 300 leading zeros, fits in 400
    // characters. The sign is left out here and put back at the end.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (ec != std::errc())
        return {};
    const std::string text(buffer, end);
    const std::size_t point = text.find('.');
    std::string integral = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);

    // Only the first dropped digit decides, so halves go away from zero: 2.675 with 2 decimals
    // drops a '5', and "267" becomes "268".
    const bool roundUp = fraction.size() > std::size_t(decimals) && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string digits = integral + fraction;
    if (roundUp) {
        // Carries through trailing nines: 9.96 with 1 decimal turns "99" into "00", then a leading
        // 1 makes "100", shown as "10.0".
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0)
            ++digits[i];
        else
            digits.insert(digits.begin(), '1');
    }

    // Keeps a value that rounds to zero from showing a minus: -0.04 with 1 decimal gives "0.0".
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    std::string result = (value < 0 && !allZero) ? "-" : "";
    result += digits.substr(0, digits.size() - decimals);
    if (decimals > 0)
        result += '.' + digits.substr(digits.size() - decimals);
    return QString::fromLatin1(result.data(), qsizetype(result.size()));
}

} // namespace info
