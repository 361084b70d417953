#include "imaging/resample_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace imaging {

namespace {

constexpr double kLanczosLobes = 3.0;

// Lanczos-3, sinc(x) sinc(x / 3) for |x| < 3, at x0, x0 + dx, x0 + 2 dx, ...: the two sines advance
// by a rotation each step instead of being computed anew (the tables of a large reduction hold tens
// of taps per sample).
class Lanczos3Series {
public:
    Lanczos3Series(double x0, double dx)
        : m_x(x0), m_dx(dx), m_sin1(std::sin(std::numbers::pi * x0)),
          m_cos1(std::cos(std::numbers::pi * x0)),
          m_sin3(std::sin(std::numbers::pi * x0 / kLanczosLobes)),
          m_cos3(std::cos(std::numbers::pi * x0 / kLanczosLobes)),
          m_stepSin1(std::sin(std::numbers::pi * dx)), m_stepCos1(std::cos(std::numbers::pi * dx)),
          m_stepSin3(std::sin(std::numbers::pi * dx / kLanczosLobes)),
          m_stepCos3(std::cos(std::numbers::pi * dx / kLanczosLobes))
    {}

    // The value at the current x, then a step on.
    double next()
    {
        double value = 0.0;
        const double ax = std::abs(m_x);
        if (ax < 1e-9)
            value = 1.0;
        else if (ax < kLanczosLobes)
            value =
                kLanczosLobes * m_sin1 * m_sin3 / (std::numbers::pi * std::numbers::pi * m_x * m_x);
        m_x += m_dx;
        const double s1 = m_sin1 * m_stepCos1 + m_cos1 * m_stepSin1;
        m_cos1 = m_cos1 * m_stepCos1 - m_sin1 * m_stepSin1;
        m_sin1 = s1;
        const double s3 = m_sin3 * m_stepCos3 + m_cos3 * m_stepSin3;
        m_cos3 = m_cos3 * m_stepCos3 - m_sin3 * m_stepSin3;
        m_sin3 = s3;
        return value;
    }

private:
    double m_x, m_dx;
    double m_sin1, m_cos1, m_sin3, m_cos3;
    double m_stepSin1, m_stepCos1, m_stepSin3, m_stepCos3;
};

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

    const bool lanczos = filter == ResampleFilter::Lanczos3;
    const double scale = lanczos ? std::max(step, 1.0) : 1.0;
    const double support = (lanczos ? kLanczosLobes : 1.0) * scale;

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
        Lanczos3Series series((from - centre) / scale, 1.0 / scale);
        for (int j = from; j <= to; ++j) {
            const double w = lanczos ? series.next() : triangle(j - centre);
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
