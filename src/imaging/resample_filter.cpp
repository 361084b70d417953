#include "imaging/resample_filter.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

double catmullRom(double x)
{
    x = std::abs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

double triangle(double x)
{
    return std::max(0.0, 1.0 - std::abs(x));
}

int clampIndex(double position, int size)
{
    return int(std::clamp(position, 0.0, double(size - 1)));
}

FilterTable nearestTable(int sourceSize, double origin, double step, int count)
{
    FilterTable table;
    table.taps = 1;
    table.first.resize(size_t(count));
    table.weights.assign(size_t(count), int16_t(1 << kWeightBits));
    for (int i = 0; i < count; ++i) {
        // The sample whose area [j - 0.5, j + 0.5) holds the centre.
        table.first[size_t(i)] = clampIndex(std::floor(origin + i * step + 0.5), sourceSize);
    }
    return table;
}

} // namespace

FilterTable buildFilterTable(int sourceSize, double origin, double step, int count,
                             ResampleFilter filter)
{
    if (filter == ResampleFilter::Nearest)
        return nearestTable(sourceSize, origin, step, count);

    const bool cubic = filter == ResampleFilter::CatmullRom;
    const double scale = cubic ? std::max(step, 1.0) : 1.0;
    const double support = (cubic ? 2.0 : 1.0) * scale;
    const auto kernel = [&](double distance) {
        return cubic ? catmullRom(distance / scale) : triangle(distance);
    };

    // Pass 1: the folded window of every output sample, and the widest one.
    struct Window {
        int start = 0;
        int end = 0; // exclusive
    };
    std::vector<Window> windows(static_cast<size_t>(count));
    int taps = 1;
    // Beyond the support every tap folds onto the edge sample, so the centre
    // can be held near the source without changing any weight.
    const auto centreOf = [&](int i) {
        return std::clamp(origin + i * step, -support - 1.0, sourceSize + support);
    };
    for (int i = 0; i < count; ++i) {
        const double centre = centreOf(i);
        const int lo = clampIndex(std::floor(centre - support), sourceSize);
        const int hi = clampIndex(std::ceil(centre + support), sourceSize);
        windows[size_t(i)] = {lo, hi + 1};
        taps = std::max(taps, hi + 1 - lo);
    }

    FilterTable table;
    table.taps = taps;
    table.first.resize(size_t(count));
    table.weights.assign(size_t(count) * size_t(taps), 0);
    std::vector<double> folded(static_cast<size_t>(taps));
    for (int i = 0; i < count; ++i) {
        const double centre = centreOf(i);
        const int start = std::min(windows[size_t(i)].start, sourceSize - taps);
        std::fill(folded.begin(), folded.end(), 0.0);
        double sum = 0.0;
        const int from = int(std::floor(centre - support));
        const int to = int(std::ceil(centre + support));
        for (int j = from; j <= to; ++j) {
            const double w = kernel(j - centre);
            if (w == 0.0)
                continue;
            folded[size_t(std::clamp(j, 0, sourceSize - 1) - start)] += w;
            sum += w;
        }
        int16_t *weights = table.weights.data() + size_t(i) * size_t(taps);
        table.first[size_t(i)] = start;
        if (sum <= 0.0) {
            // Cannot happen with these kernels; fall back to the nearest sample.
            weights[clampIndex(std::round(centre), sourceSize) - start] = 1 << kWeightBits;
            continue;
        }
        // Round each weight, then give the rounding remainder to the largest
        // one so the sum is exact.
        int total = 0;
        int largest = 0;
        for (int k = 0; k < taps; ++k) {
            weights[k] = int16_t(std::lround(folded[size_t(k)] / sum * (1 << kWeightBits)));
            total += weights[k];
            if (weights[k] > weights[largest])
                largest = k;
        }
        weights[largest] = int16_t(weights[largest] + ((1 << kWeightBits) - total));
    }
    return table;
}

} // namespace imaging
