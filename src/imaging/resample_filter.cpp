// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/resample_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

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

// The folded weights of one output centred at `centre` (source index
// units), each normalised to sum to one, added times `share` into `folded`,
// whose element 0 stands for source sample `start`.
struct Kernel {
    bool lanczos = false;
    double scale = 1;   // kernel units per source sample
    double support = 1; // in source samples
};

void addWeights(const Kernel &kernel, int sourceSize, double centre, double share, int start,
                std::vector<double> &folded, std::vector<double> &raw)
{
    const int from = int(std::floor(centre - kernel.support));
    const int to = int(std::ceil(centre + kernel.support));
    raw.assign(size_t(to - from + 1), 0.0);
    double sum = 0.0;
    Lanczos3Series series((from - centre) / kernel.scale, 1.0 / kernel.scale);
    for (int j = from; j <= to; ++j) {
        const double w = kernel.lanczos ? series.next() : triangle(j - centre);
        raw[size_t(j - from)] = w;
        sum += w;
    }
    if (sum <= 0.0) {
        // Cannot happen with these kernels; fall back to the nearest sample.
        folded[size_t(clampIndex(std::round(centre), sourceSize) - start)] += share;
        return;
    }
    const double normal = share / sum;
    for (int j = from; j <= to; ++j) {
        if (raw[size_t(j - from)] != 0.0)
            folded[size_t(std::clamp(j, 0, sourceSize - 1) - start)] +=
                normal * raw[size_t(j - from)];
    }
}

// Output i averages the outputs at the centres centresOf(i) gives (one, or
// two for a pair). Beyond the support every tap folds onto the edge sample,
// so centres can be held near the source without changing any weight.
template <typename Centres>
FilterTable buildTable(int sourceSize, int count, const Kernel &kernel, Centres centresOf)
{
    const auto hold = [&](double c) {
        return std::clamp(c, -kernel.support - 1.0, sourceSize + kernel.support);
    };
    // Pass 1: the folded window of every output, and the widest one.
    struct Window {
        int start = 0;
        int end = 0; // exclusive
    };
    std::vector<Window> windows(static_cast<size_t>(count));
    int taps = 1;
    for (int i = 0; i < count; ++i) {
        const auto [first, second] = centresOf(i);
        const double low = hold(std::min(first, second)), high = hold(std::max(first, second));
        const int lo = clampIndex(std::floor(low - kernel.support), sourceSize);
        const int hi = clampIndex(std::ceil(high + kernel.support), sourceSize);
        windows[size_t(i)] = {lo, hi + 1};
        taps = std::max(taps, hi + 1 - lo);
    }

    FilterTable table;
    table.taps = taps;
    table.first.resize(size_t(count));
    table.weights.assign(size_t(count) * size_t(taps), 0);
    std::vector<double> folded(static_cast<size_t>(taps)), raw;
    for (int i = 0; i < count; ++i) {
        const auto [first, second] = centresOf(i);
        const int start = std::min(windows[size_t(i)].start, sourceSize - taps);
        std::fill(folded.begin(), folded.end(), 0.0);
        if (first == second) {
            addWeights(kernel, sourceSize, hold(first), 1.0, start, folded, raw);
        } else {
            addWeights(kernel, sourceSize, hold(first), 0.5, start, folded, raw);
            addWeights(kernel, sourceSize, hold(second), 0.5, start, folded, raw);
        }
        // Round each weight, then give the rounding remainder to the largest
        // one so the sum is exact.
        int16_t *weights = table.weights.data() + size_t(i) * size_t(taps);
        table.first[size_t(i)] = start;
        int total = 0;
        int largest = 0;
        for (int k = 0; k < taps; ++k) {
            weights[k] = int16_t(std::floor(folded[size_t(k)] * (1 << kWeightBits) + 0.5));
            total += weights[k];
            if (weights[k] > weights[largest])
                largest = k;
        }
        weights[largest] = int16_t(weights[largest] + ((1 << kWeightBits) - total));
    }
    return table;
}

Kernel kernelFor(double step, ResampleFilter filter)
{
    Kernel kernel;
    kernel.lanczos = filter == ResampleFilter::Lanczos3;
    kernel.scale = kernel.lanczos ? std::max(step, 1.0) : 1.0;
    kernel.support = (kernel.lanczos ? kLanczosLobes : 1.0) * kernel.scale;
    return kernel;
}

} // namespace

FilterTable buildFilterTable(int sourceSize, double origin, double step, int count,
                             ResampleFilter filter)
{
    if (filter == ResampleFilter::Nearest)
        return nearestTable(sourceSize, origin, step, count);
    return buildTable(sourceSize, count, kernelFor(step, filter), [&](int i) {
        const double centre = origin + i * step;
        return std::pair{centre, centre};
    });
}

FilterTable buildPairedFilterTable(int sourceSize, double origin, double step, int fullCount,
                                   ResampleFilter filter)
{
    if (filter == ResampleFilter::Nearest)
        filter = ResampleFilter::Bilinear; // a mean of two needs weights
    const int last = fullCount - 1;
    return buildTable(sourceSize, (fullCount + 1) / 2, kernelFor(step, filter), [&](int i) {
        return std::pair{origin + 2 * i * step, origin + std::min(2 * i + 1, last) * step};
    });
}

namespace {

struct TableKey {
    int sourceSize;
    double origin;
    double step;
    int count;
    ResampleFilter filter;
    bool paired;
    bool operator==(const TableKey &) const = default;
};

// A handful of tables, the one used longest ago replaced first.
FilterTable remembered(const TableKey &key)
{
    struct Entry {
        TableKey key;
        FilterTable table;
        std::uint64_t used = 0;
    };
    constexpr size_t kKept = 8;
    thread_local std::vector<Entry> entries;
    thread_local std::uint64_t clock = 0;
    ++clock;
    for (Entry &entry : entries) {
        if (entry.key == key) {
            entry.used = clock;
            return entry.table;
        }
    }
    FilterTable table =
        key.paired
            ? buildPairedFilterTable(key.sourceSize, key.origin, key.step, key.count, key.filter)
            : buildFilterTable(key.sourceSize, key.origin, key.step, key.count, key.filter);
    if (entries.size() < kKept) {
        entries.push_back({key, std::move(table), clock});
        return entries.back().table;
    }
    Entry &oldest =
        *std::min_element(entries.begin(), entries.end(),
                          [](const Entry &a, const Entry &b) { return a.used < b.used; });
    oldest = {key, std::move(table), clock};
    return oldest.table;
}

} // namespace

FilterTable filterTable(int sourceSize, double origin, double step, int count,
                        ResampleFilter filter)
{
    return remembered({sourceSize, origin, step, count, filter, false});
}

FilterTable pairedFilterTable(int sourceSize, double origin, double step, int fullCount,
                              ResampleFilter filter)
{
    return remembered({sourceSize, origin, step, fullCount, filter, true});
}

} // namespace imaging
