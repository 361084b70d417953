// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/size_limit.h"

#include <algorithm>

namespace convert {

LimitedEncoding EncodeWithinLimit(const std::function<QByteArray(int)> &encode, int quality,
                                  qint64 limit)
{
    LimitedEncoding result;
    const auto attempt = [&](int q) {
        ++result.encodes;
        return encode(q);
    };
    result.quality = quality;
    result.bytes = attempt(quality);
    if (limit <= 0 || result.bytes.isEmpty() || result.bytes.size() <= limit)
        return result;
    if (quality <= kLowestLimitQuality) {
        result.overSize = true;
        return result;
    }

    // hi never fits, lo always does once it is known to.
    int hi = quality;
    qint64 hiSize = result.bytes.size();
    int lo = kLowestLimitQuality;
    QByteArray loBytes = attempt(lo);
    if (loBytes.isEmpty() || loBytes.size() > limit) {
        result.bytes = loBytes;
        result.quality = lo;
        result.overSize = !loBytes.isEmpty();
        return result;
    }
    qint64 loSize = loBytes.size();

    bool bisectNext = false;
    while (hi - lo > 1) {
        int q;
        if (bisectNext) {
            q = lo + (hi - lo) / 2;
        } else {
            // Where the straight line between the two ends meets the
            // limit. Sizes climb ever faster towards the top of the scale,
            // so this lands a little low and one end alone would move.
            const double t = double(limit - loSize) / double(std::max<qint64>(1, hiSize - loSize));
            q = lo + int(t * (hi - lo));
        }
        q = std::clamp(q, lo + 1, hi - 1);
        const int before = hi - lo;
        QByteArray bytes = attempt(q);
        if (bytes.isEmpty()) {
            result.bytes = bytes;
            result.quality = q;
            return result;
        }
        if (bytes.size() <= limit) {
            lo = q;
            loSize = bytes.size();
            loBytes = std::move(bytes);
        } else {
            hi = q;
            hiSize = bytes.size();
        }
        // An interpolation that took off less than half the range is
        // followed by a halving, so the search never crawls.
        bisectNext = !bisectNext && (hi - lo) * 2 > before;
    }
    result.bytes = std::move(loBytes);
    result.quality = lo;
    return result;
}

} // namespace convert
