// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <functional>

// The highest quality whose file fits a byte limit.
namespace convert {

// The lowest quality a limit may take an output down to.
inline constexpr int kLowestLimitQuality = 10;

struct LimitedEncoding {
    QByteArray bytes; // the chosen encoding; empty when an encode failed
    int quality = 0;  // the quality it was made at
    bool overSize = false; // even kLowestLimitQuality (or the set quality, if lower) is too large
    int encodes = 0;       // how many encodes the search took
};

// Encodes at `quality` and, while the result is larger than `limit` bytes,
// searches the qualities below it down to kLowestLimitQuality for the highest
// that fits: interpolating on the sizes found so far, halving the range
// where that does not close in quickly. Encoded sizes are taken to grow with
// quality. `encode(q)` is the same pixels encoded at q; it returns an empty
// array on failure, which ends the search with that result. A limit of 0 or
// less is no limit.
[[nodiscard]] LimitedEncoding EncodeWithinLimit(const std::function<QByteArray(int)> &encode,
                                                int quality, qint64 limit);

} // namespace convert
