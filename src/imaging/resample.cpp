#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace {

// Fraction bits kept between the passes. The cubic's overshoot stays well
// inside int16 (about -0.2 to 1.2 times 255, times 64), and the second
// pass's sums inside int32.
constexpr int kIntermediateBits = 6;

// The two passes are also built for AVX2 where the toolchain can pick a
// version at load time (ELF targets); elsewhere the baseline build runs.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define JB_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define JB_SIMD_CLONES
#endif

// A first-pass sum (kWeightBits fraction bits over 8-bit samples) to an
// intermediate sample, or a second-pass sum (kWeightBits + kIntermediateBits)
// to a final 8-bit sample.
template <typename Out> Out narrow(int32_t sum)
{
    if constexpr (sizeof(Out) == 1) {
        constexpr int shift = kWeightBits + kIntermediateBits;
        return Out(std::clamp((sum + (1 << (shift - 1))) >> shift, 0, 255));
    } else {
        constexpr int shift = kWeightBits - kIntermediateBits;
        return Out((sum + (1 << (shift - 1))) >> shift);
    }
}

// Output samples [begin, end) of `table` from one row of C-channel pixels;
// `out` receives the first of them. A gather per output pixel: the costly
// pass, so it runs on as few rows as the order of the passes allows.
template <int C, typename In, typename Out>
JB_SIMD_CLONES void horizontalPass(const In *source, const FilterTable &table, int begin, int end,
                                   Out *out)
{
    const int taps = table.taps;
    const int16_t *weights = table.weights.data() + size_t(begin) * size_t(taps);
    for (int x = begin; x < end; ++x, weights += taps, out += C) {
        const In *in = source + size_t(table.first[size_t(x)]) * C;
        int32_t sum[C] = {};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < C; ++c)
                sum[c] += int32_t(weights[k]) * int32_t(in[k * C + c]);
        }
        for (int c = 0; c < C; ++c)
            out[c] = narrow<Out>(sum[c]);
    }
}

// One output row from `taps` rows of `length` samples: a weighted sum along
// contiguous memory, with 16-bit products the compiler turns into SIMD
// multiplies.
// Samples summed at a time: the sums stay in the L1 cache across the taps.
constexpr int kChunk = 1024;

template <typename In, typename Out>
JB_SIMD_CLONES void verticalPass(const In *const *rows, const int16_t *weights, int taps,
                                 int length, Out *out)
{
    int32_t sum[kChunk];
    for (int begin = 0; begin < length; begin += kChunk) {
        const int n = std::min(kChunk, length - begin);
        std::fill(sum, sum + n, 0);
        for (int k = 0; k < taps; ++k) {
            const int16_t w = weights[k];
            if (w == 0)
                continue;
            const In *row = rows[k] + begin;
            for (int i = 0; i < n; ++i)
                sum[i] += int32_t(int16_t(row[i]) * w);
        }
        for (int i = 0; i < n; ++i)
            out[begin + i] = narrow<Out>(sum[i]);
    }
}

// Per target row: the vertical pass over just the source rows and columns
// its filters read, then the horizontal pass on that one row. Vertical first
// because the contiguous pass is cheap and the gathering one is not: this
// way the gathers run on target rows only, never on every source row (it
// measured faster for reductions and enlargements alike).
template <int C>
void resampleSeparable(const ConstPixelView &source, const PixelView &target, int x0, int y0,
                       FilterTable columns, const FilterTable &rows)
{
    const int width = int(columns.first.size());
    const int height = int(rows.first.size());
    const int left = columns.first.front();
    const int length = (columns.first.back() + columns.taps - left) * C;
    for (int &first : columns.first)
        first -= left;
    std::vector<int16_t> line(static_cast<size_t>(length));
    std::vector<const uchar *> window(static_cast<size_t>(rows.taps));

    for (int y = 0; y < height; ++y) {
        for (int k = 0; k < rows.taps; ++k)
            window[size_t(k)] =
                source.bits + qsizetype(rows.first[size_t(y)] + k) * source.stride + left * C;
        verticalPass(window.data(), rows.weights.data() + size_t(y) * size_t(rows.taps), rows.taps,
                     length, line.data());
        horizontalPass<C>(line.data(), columns, 0, width,
                          target.bits + qsizetype(y0 + y) * target.stride + x0 * C);
    }
}

void nearestCopy(const ConstPixelView &source, const PixelView &target, int x0, int y0,
                 const FilterTable &columns, const FilterTable &rows)
{
    const int c = source.channels;
    const int width = int(columns.first.size());
    // A one-to-one span of columns copies as whole rows.
    const bool contiguous = columns.first.back() - columns.first.front() == width - 1;
    for (size_t y = 0; y < rows.first.size(); ++y) {
        const uchar *in = source.bits + qsizetype(rows.first[y]) * source.stride;
        uchar *out = target.bits + qsizetype(y0 + int(y)) * target.stride + x0 * c;
        if (contiguous) {
            std::memcpy(out, in + c * columns.first.front(), size_t(width) * size_t(c));
        } else if (c == 4) {
            for (int x = 0; x < width; ++x)
                std::memcpy(out + 4 * x, in + 4 * columns.first[size_t(x)], 4);
        } else {
            for (int x = 0; x < width; ++x)
                std::memcpy(out + c * x, in + c * columns.first[size_t(x)], size_t(c));
        }
    }
}

bool usable(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

// First pixel index whose centre lies at or right of `edge`.
int firstCentreAtOrAfter(double edge)
{
    return int(std::ceil(std::clamp(edge, -1e9, 1e9) - 0.5));
}

} // namespace

bool resample(const ConstPixelView &source, const QRectF &from, const PixelView &target,
              const QRectF &to, ResampleFilter filter)
{
    if (!source.bits || !target.bits || source.width <= 0 || source.height <= 0 ||
        target.width <= 0 || target.height <= 0 || source.channels != target.channels ||
        source.channels < 1 || source.channels > 4 || !usable(from) || !usable(to))
        return false;

    const int x0 = std::max(0, firstCentreAtOrAfter(to.left()));
    const int x1 = std::min(target.width, firstCentreAtOrAfter(to.right()));
    const int y0 = std::max(0, firstCentreAtOrAfter(to.top()));
    const int y1 = std::min(target.height, firstCentreAtOrAfter(to.bottom()));
    if (x0 >= x1 || y0 >= y1)
        return false;

    // Centre of target pixel x is x + 0.5; its source position, in index
    // units, is half a pixel less than the mapped continuous coordinate.
    const double stepX = from.width() / to.width();
    const double stepY = from.height() / to.height();
    const double originX = from.left() + (x0 + 0.5 - to.left()) * stepX - 0.5;
    const double originY = from.top() + (y0 + 0.5 - to.top()) * stepY - 0.5;
    try {
        // At scale one on whole pixels every filter picks single pixels.
        const bool oneToOne = stepX == 1.0 && stepY == 1.0 && originX == std::floor(originX) &&
                              originY == std::floor(originY);
        const ResampleFilter used = oneToOne ? ResampleFilter::Nearest : filter;
        const FilterTable columns = buildFilterTable(source.width, originX, stepX, x1 - x0, used);
        const FilterTable rows = buildFilterTable(source.height, originY, stepY, y1 - y0, used);
        if (used == ResampleFilter::Nearest) {
            nearestCopy(source, target, x0, y0, columns, rows);
            return true;
        }
        switch (source.channels) {
        case 1:
            resampleSeparable<1>(source, target, x0, y0, columns, rows);
            break;
        case 2:
            resampleSeparable<2>(source, target, x0, y0, columns, rows);
            break;
        case 3:
            resampleSeparable<3>(source, target, x0, y0, columns, rows);
            break;
        default:
            resampleSeparable<4>(source, target, x0, y0, columns, rows);
            break;
        }
    } catch (const std::bad_alloc &) {
        return false; // the tables or the row buffer did not fit in memory
    }
    return true;
}

} // namespace imaging
