// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/resample.h"

#include "imaging/avx2.h"
#include "imaging/resample_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace detail {

namespace {

// A first-pass sum (kWeightBits fraction bits over 8-bit samples) to an
// intermediate sample. Lanczos-3's lobes keep it within about -0.3 to 1.3
// times 255, times 64: well inside int16, and the second pass's sums inside
// int32.
constexpr int kFirstShift = kWeightBits - kIntermediateBits;

inline int16_t toIntermediate(int32_t sum)
{
    return int16_t((sum + (1 << (kFirstShift - 1))) >> kFirstShift);
}

// A second-pass sum (kWeightBits + kIntermediateBits fraction bits) to a
// final 8-bit sample.
constexpr int kSecondShift = kWeightBits + kIntermediateBits;

inline uchar toSample(int32_t sum)
{
    return uchar(std::clamp((sum + (1 << (kSecondShift - 1))) >> kSecondShift, 0, 255));
}

// Samples summed at a time: the sums stay in the L1 cache across the taps.
constexpr int kChunk = 1024;

} // namespace

void verticalPassPortable(const uchar *const *rows, const int16_t *weights, int taps, int length,
                          int16_t *out)
{
    int32_t sum[kChunk];
    for (int begin = 0; begin < length; begin += kChunk) {
        const int n = std::min(kChunk, length - begin);
        std::fill(sum, sum + n, 0);
        for (int k = 0; k < taps; ++k) {
            const int32_t w = weights[k];
            if (w == 0)
                continue;
            const uchar *row = rows[k] + begin;
            for (int i = 0; i < n; ++i)
                sum[i] += int32_t(row[i]) * w;
        }
        for (int i = 0; i < n; ++i)
            out[begin + i] = toIntermediate(sum[i]);
    }
}

#ifdef JB_HAVE_AVX2_KERNELS

// Two taps per multiply: the samples of two rows interleaved as 16-bit pairs
// meet their two weights in one vpmaddwd, which adds both products in 32
// bits. Sixteen samples per step, the sums kept in registers over all taps.
JB_AVX2 void verticalPassAvx2(const uchar *const *rows, const int16_t *weights, int taps,
                              int length, int16_t *out)
{
    const __m256i round = _mm256_set1_epi32(1 << (kFirstShift - 1));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        int k = 0;
        for (; k + 1 < taps; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i));
            const __m256i w = _mm256_set1_epi32(int32_t(
                uint32_t(uint16_t(weights[k])) | (uint32_t(uint16_t(weights[k + 1])) << 16)));
            low = _mm256_add_epi32(
                low, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b)), w));
            high = _mm256_add_epi32(
                high, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b)), w));
        }
        if (k < taps) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m256i w = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(weights[k]))));
            low = _mm256_add_epi32(
                low, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, zero)), w));
            high = _mm256_add_epi32(
                high, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, zero)), w));
        }
        low = _mm256_srai_epi32(_mm256_add_epi32(low, round), kFirstShift);
        high = _mm256_srai_epi32(_mm256_add_epi32(high, round), kFirstShift);
        // The pack works per 128-bit lane; put the four quarters back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), packed);
    }
    if (i < length) {
        const uchar *tail[64];
        const uchar *const *from = rows;
        std::vector<const uchar *> many;
        if (taps <= 64) {
            for (int k = 0; k < taps; ++k)
                tail[k] = rows[k] + i;
            from = tail;
        } else {
            many.resize(size_t(taps));
            for (int k = 0; k < taps; ++k)
                many[size_t(k)] = rows[k] + i;
            from = many.data();
        }
        verticalPassPortable(from, weights, taps, length - i, out + i);
    }
}

namespace {

// Weights k and k + 1 (0 when there is no k + 1) as the 16-bit pair
// vpmaddwd multiplies a pair of interleaved samples with.
JB_AVX2_INLINE __m256i weightPair(const int16_t *w, int k, bool second)
{
    return _mm256_set1_epi32(
        int32_t(uint32_t(uint16_t(w[k])) | (second ? uint32_t(uint16_t(w[k + 1])) << 16 : 0u)));
}

// Sixteen sums of a first pass, rounded to intermediate samples.
JB_AVX2_INLINE void storeIntermediate(__m256i low, __m256i high, int16_t *out)
{
    const __m256i round = _mm256_set1_epi32(1 << (kFirstShift - 1));
    low = _mm256_srai_epi32(_mm256_add_epi32(low, round), kFirstShift);
    high = _mm256_srai_epi32(_mm256_add_epi32(high, round), kFirstShift);
    // The pack works per 128-bit lane; put the four quarters back in order.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                        _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8));
}

} // namespace

// The pair version of verticalPassAvx2: the interleaved samples of two
// rows meet the weights of both output rows.
JB_AVX2 void verticalPairAvx2(const uchar *const *rows, const int16_t *weightsA,
                              const int16_t *weightsB, int taps, int length, int16_t *outA,
                              int16_t *outB)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        __m256i lowA = _mm256_setzero_si256(), highA = _mm256_setzero_si256();
        __m256i lowB = _mm256_setzero_si256(), highB = _mm256_setzero_si256();
        for (int k = 0; k < taps; k += 2) {
            const bool second = k + 1 < taps;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + i));
            const __m128i b =
                second ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + i)) : zero;
            const __m256i lo = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b));
            const __m256i hi = _mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b));
            const __m256i wa = weightPair(weightsA, k, second);
            const __m256i wb = weightPair(weightsB, k, second);
            lowA = _mm256_add_epi32(lowA, _mm256_madd_epi16(lo, wa));
            highA = _mm256_add_epi32(highA, _mm256_madd_epi16(hi, wa));
            lowB = _mm256_add_epi32(lowB, _mm256_madd_epi16(lo, wb));
            highB = _mm256_add_epi32(highB, _mm256_madd_epi16(hi, wb));
        }
        storeIntermediate(lowA, highA, outA + i);
        storeIntermediate(lowB, highB, outB + i);
    }
    if (i < length) {
        std::vector<const uchar *> tail(static_cast<size_t>(taps));
        for (int k = 0; k < taps; ++k)
            tail[size_t(k)] = rows[k] + i;
        verticalPassPortable(tail.data(), weightsA, taps, length - i, outA + i);
        verticalPassPortable(tail.data(), weightsB, taps, length - i, outB + i);
    }
}

namespace {

// Eight partial sums of one output's dot product, 16 and then 8 taps at a time.
JB_AVX2_INLINE __m256i dotAvx2(const int16_t *in, const int16_t *w, int taps)
{
    __m256i sum = _mm256_setzero_si256();
    int k = 0;
    for (; k + 16 <= taps; k += 16)
        sum = _mm256_add_epi32(
            sum, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + k)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + k))));
    if (k < taps) {
        const __m128i part =
            _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + k)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + k)));
        sum = _mm256_add_epi32(sum, _mm256_inserti128_si256(_mm256_setzero_si256(), part, 0));
    }
    return sum;
}

} // namespace

// Four outputs share one horizontal addition of their partial sums.
JB_AVX2 void horizontalPassPlaneAvx2(const int16_t *source, const int *first,
                                     const int16_t *weights, int taps, int count, uchar *out)
{
    const __m128i round = _mm_set1_epi32(1 << (kSecondShift - 1));
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const int16_t *w = weights + size_t(x) * size_t(taps);
        const __m256i a = dotAvx2(source + first[x], w, taps);
        const __m256i b = dotAvx2(source + first[x + 1], w + taps, taps);
        const __m256i c = dotAvx2(source + first[x + 2], w + 2 * taps, taps);
        const __m256i d = dotAvx2(source + first[x + 3], w + 3 * taps, taps);
        const __m256i pairs = _mm256_hadd_epi32(_mm256_hadd_epi32(a, b), _mm256_hadd_epi32(c, d));
        __m128i sums =
            _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
        sums = _mm_srai_epi32(_mm_add_epi32(sums, round), kSecondShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, sums), sums);
        const int32_t four = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + x, &four, 4);
    }
    if (x < count)
        horizontalPassPlanePortable(source, first + x, weights + size_t(x) * size_t(taps), taps,
                                    count - x, out + x);
}

#else

void verticalPairAvx2(const uchar *const *rows, const int16_t *weightsA, const int16_t *weightsB,
                      int taps, int length, int16_t *outA, int16_t *outB)
{
    verticalPassPortable(rows, weightsA, taps, length, outA);
    verticalPassPortable(rows, weightsB, taps, length, outB);
}

void horizontalPassPlaneAvx2(const int16_t *source, const int *first, const int16_t *weights,
                             int taps, int count, uchar *out)
{
    horizontalPassPlanePortable(source, first, weights, taps, count, out);
}

void verticalPassAvx2(const uchar *const *rows, const int16_t *weights, int taps, int length,
                      int16_t *out)
{
    verticalPassPortable(rows, weights, taps, length, out);
}

#endif

void verticalPass(const uchar *const *rows, const int16_t *weights, int taps, int length,
                  int16_t *out)
{
    if (hasAvx2())
        verticalPassAvx2(rows, weights, taps, length, out);
    else
        verticalPassPortable(rows, weights, taps, length, out);
}

void verticalPair(const uchar *const *rows, const int16_t *weightsA, const int16_t *weightsB,
                  int taps, int length, int16_t *outA, int16_t *outB)
{
    if (hasAvx2()) {
        verticalPairAvx2(rows, weightsA, weightsB, taps, length, outA, outB);
    } else {
        verticalPassPortable(rows, weightsA, taps, length, outA);
        verticalPassPortable(rows, weightsB, taps, length, outB);
    }
}

void horizontalPassPlanePortable(const int16_t *source, const int *first, const int16_t *weights,
                                 int taps, int count, uchar *out)
{
    for (int x = 0; x < count; ++x, weights += taps) {
        const int16_t *in = source + first[x];
        int32_t sum = 0;
        for (int k = 0; k < taps; ++k)
            sum += int32_t(weights[k]) * int32_t(in[k]);
        out[x] = toSample(sum);
    }
}

void horizontalPassPlane(const int16_t *source, const int *first, const int16_t *weights, int taps,
                         int count, uchar *out)
{
    if (hasAvx2())
        horizontalPassPlaneAvx2(source, first, weights, taps, count, out);
    else
        horizontalPassPlanePortable(source, first, weights, taps, count, out);
}

} // namespace detail

namespace {

using detail::kIntermediateBits;

using detail::toSample;

// Output samples of `table` from one row of C-channel intermediate pixels. A
// gather per output pixel: the costly pass per tap, so it runs on target rows
// only. Plain code the compiler vectorises, compiled twice (baseline and
// AVX2) and chosen once by a CPU check.
template <int C>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))
#endif
inline void
horizontalPassBody(const int16_t *source, const FilterTable &table, uchar *out)
{
    const int taps = table.taps;
    const int count = int(table.first.size());
    const int16_t *weights = table.weights.data();
    for (int x = 0; x < count; ++x, weights += taps, out += C) {
        const int16_t *in = source + size_t(table.first[size_t(x)]) * C;
        int32_t sum[C] = {};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < C; ++c)
                sum[c] += int32_t(weights[k]) * int32_t(in[k * C + c]);
        }
        for (int c = 0; c < C; ++c)
            out[c] = toSample(sum[c]);
    }
}

template <int C>
void horizontalPassPortable(const int16_t *source, const FilterTable &table, uchar *out)
{
    horizontalPassBody<C>(source, table, out);
}

#ifdef JB_HAVE_AVX2_KERNELS
template <int C>
JB_AVX2 void horizontalPassAvx2(const int16_t *source, const FilterTable &table, uchar *out)
{
    horizontalPassBody<C>(source, table, out);
}
#endif

using HorizontalPass = void (*)(const int16_t *, const FilterTable &, uchar *);

template <int C> HorizontalPass horizontalPassFor()
{
#ifdef JB_HAVE_AVX2_KERNELS
    if (detail::hasAvx2())
        return &horizontalPassAvx2<C>;
#endif
    return &horizontalPassPortable<C>;
}

// Per target row: the vertical pass over just the source rows and columns
// its filters read, then the horizontal pass on that one row. Vertical first
// because the contiguous pass is cheap and the gathering one is not: this
// way the gathers run on target rows only, never on every source row (it
// measured faster for reductions and enlargements alike).
template <int C>
void resampleSeparable(const ConstPixelView &source, const PixelView &target, FilterTable columns,
                       const FilterTable &rows)
{
    const int width = int(columns.first.size());
    const int height = int(rows.first.size());
    const int left = columns.first.front();
    const int span = columns.first.back() + columns.taps - left; // source pixels read
    for (int &first : columns.first)
        first -= left;

    std::vector<int16_t> padded;
    int paddedTaps = columns.taps;
    if constexpr (C == 1) {
        paddedTaps = (columns.taps + detail::kTapGroup - 1) / detail::kTapGroup * detail::kTapGroup;
        padded.assign(size_t(width) * size_t(paddedTaps), 0);
        for (int x = 0; x < width; ++x)
            std::copy_n(columns.weights.data() + size_t(x) * size_t(columns.taps), columns.taps,
                        padded.data() + size_t(x) * size_t(paddedTaps));
    }
    // Padded taps may read past the span; those samples weigh 0.
    std::vector<int16_t> line(size_t(span + paddedTaps) * C, 0);
    std::vector<int16_t> line2(line.size(), 0);
    // Two output rows at a time over the union of their windows, each with
    // its weights set in its own part of it and zero elsewhere.
    const int widest = rows.taps + (height > 1 ? rows.first.back() - rows.first.front() : 0);
    std::vector<const uchar *> window(static_cast<size_t>(widest));
    std::vector<int16_t> weightsA(static_cast<size_t>(widest)), weightsB(weightsA.size());

    static const HorizontalPass horizontalPass = horizontalPassFor<C>();
    const auto horizontal = [&](const std::vector<int16_t> &in, int y) {
        uchar *out = target.bits + qsizetype(y) * target.stride;
        if constexpr (C == 1)
            detail::horizontalPassPlane(in.data(), columns.first.data(), padded.data(), paddedTaps,
                                        width, out);
        else
            horizontalPass(in.data(), columns, out);
    };
    const auto rowPointers = [&](int first, int count) {
        for (int k = 0; k < count; ++k)
            window[size_t(k)] = source.bits + qsizetype(first + k) * source.stride + left * C;
    };
    for (int y = 0; y < height; y += 2) {
        const int firstA = rows.first[size_t(y)];
        const int16_t *a = rows.weights.data() + size_t(y) * size_t(rows.taps);
        // A pair pays when the second row's window overlaps the first's
        // well: from reductions of less than about 3 taps per row.
        const int shift = y + 1 < height ? rows.first[size_t(y + 1)] - firstA : rows.taps;
        if (shift < 0 || 3 * shift > rows.taps) {
            rowPointers(firstA, rows.taps);
            detail::verticalPass(window.data(), a, rows.taps, span * C, line.data());
            horizontal(line, y);
            y -= 1; // on with the next single row
            continue;
        }
        const int16_t *b = a + rows.taps;
        const int taps = rows.taps + shift;
        std::fill_n(weightsA.begin(), taps, int16_t(0));
        std::fill_n(weightsB.begin(), taps, int16_t(0));
        std::copy_n(a, rows.taps, weightsA.begin());
        std::copy_n(b, rows.taps, weightsB.begin() + shift);
        rowPointers(firstA, taps);
        detail::verticalPair(window.data(), weightsA.data(), weightsB.data(), taps, span * C,
                             line.data(), line2.data());
        horizontal(line, y);
        horizontal(line2, y + 1);
    }
}

void nearestCopy(const ConstPixelView &source, const PixelView &target, const FilterTable &columns,
                 const FilterTable &rows)
{
    const int c = source.channels;
    const int width = int(columns.first.size());
    // A one-to-one span of columns copies as whole rows.
    const bool contiguous = columns.first.back() - columns.first.front() == width - 1;
    for (size_t y = 0; y < rows.first.size(); ++y) {
        const uchar *in = source.bits + qsizetype(rows.first[y]) * source.stride;
        uchar *out = target.bits + qsizetype(y) * target.stride;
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

bool usable(AxisMapping m)
{
    return std::isfinite(m.origin) && std::isfinite(m.step) && m.step > 0 &&
           std::abs(m.origin) < 1e9 && m.step < 1e9;
}

bool usable(const ConstPixelView &v)
{
    return v.bits && v.width > 0 && v.height > 0 && v.channels >= 1 && v.channels <= 4 &&
           v.stride >= qsizetype(v.width) * v.channels;
}

bool usable(const PixelView &v)
{
    return v.bits && v.width > 0 && v.height > 0 && v.channels >= 1 && v.channels <= 4 &&
           v.stride >= qsizetype(v.width) * v.channels;
}

// First pixel index whose centre lies at or right of `edge`.
int firstCentreAtOrAfter(double edge)
{
    return int(std::ceil(std::clamp(edge, -1e9, 1e9) - 0.5));
}

} // namespace

bool resampleMapped(const ConstPixelView &source, const PixelView &target, AxisMapping x,
                    AxisMapping y, ResampleFilter filter)
{
    if (!usable(source) || !usable(target) || source.channels != target.channels || !usable(x) ||
        !usable(y))
        return false;
    try {
        // At scale one on whole pixels every filter picks single pixels.
        const bool oneToOne = x.step == 1.0 && y.step == 1.0 && x.origin == std::floor(x.origin) &&
                              y.origin == std::floor(y.origin);
        const ResampleFilter used = oneToOne ? ResampleFilter::Nearest : filter;
        const FilterTable columns = filterTable(source.width, x.origin, x.step, target.width, used);
        const FilterTable rows = filterTable(source.height, y.origin, y.step, target.height, used);
        if (used == ResampleFilter::Nearest) {
            nearestCopy(source, target, columns, rows);
            return true;
        }
        return resampleTables(source, target, columns, rows);
    } catch (const std::bad_alloc &) {
        return false; // the tables did not fit in memory
    }
}

bool resampleTables(const ConstPixelView &source, const PixelView &target, FilterTable columns,
                    const FilterTable &rows)
{
    if (!usable(source) || !usable(target) || source.channels != target.channels ||
        int(columns.first.size()) != target.width || int(rows.first.size()) != target.height ||
        columns.taps > source.width || rows.taps > source.height)
        return false;
    try {
        switch (source.channels) {
        case 1:
            resampleSeparable<1>(source, target, std::move(columns), rows);
            break;
        case 2:
            resampleSeparable<2>(source, target, std::move(columns), rows);
            break;
        case 3:
            resampleSeparable<3>(source, target, std::move(columns), rows);
            break;
        default:
            resampleSeparable<4>(source, target, std::move(columns), rows);
            break;
        }
    } catch (const std::bad_alloc &) {
        return false; // the row buffers did not fit in memory
    }
    return true;
}

bool resample(const ConstPixelView &source, const QRectF &from, const PixelView &target,
              const QRectF &to, ResampleFilter filter)
{
    if (!usable(source) || !usable(target) || source.channels != target.channels || !usable(from) ||
        !usable(to))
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
    const AxisMapping x{from.left() + (x0 + 0.5 - to.left()) * stepX - 0.5, stepX};
    const AxisMapping y{from.top() + (y0 + 0.5 - to.top()) * stepY - 0.5, stepY};
    const PixelView covered{target.bits + qsizetype(y0) * target.stride + x0 * target.channels,
                            x1 - x0, y1 - y0, target.stride, target.channels};
    return resampleMapped(source, covered, x, y, filter);
}

} // namespace imaging
