#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace imaging {

namespace {

// Fraction bits kept between the passes. The cubic's overshoot stays well
// inside int16 (about -0.2 to 1.2 times 255, times 64), and the vertical sums
// inside int32.
constexpr int kIntermediateBits = 6;
constexpr int kHorizontalShift = kWeightBits - kIntermediateBits;
constexpr int kVerticalShift = kWeightBits + kIntermediateBits;

// Output samples [begin, end) of `table` from one source row; `out` holds
// the first of them.
template <int C>
void horizontalPass(const uchar *source, const FilterTable &table, int begin, int end, int16_t *out)
{
    const int taps = table.taps;
    const int16_t *weights = table.weights.data() + size_t(begin) * size_t(taps);
    for (int x = begin; x < end; ++x, weights += taps, out += C) {
        const uchar *in = source + size_t(table.first[size_t(x)]) * C;
        int32_t sum[C] = {};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < C; ++c)
                sum[c] += int32_t(weights[k]) * in[k * C + c];
        }
        for (int c = 0; c < C; ++c)
            out[c] = int16_t((sum[c] + (1 << (kHorizontalShift - 1))) >> kHorizontalShift);
    }
}

void verticalPass(const int16_t *const *rows, const int16_t *weights, int taps, int length,
                  int32_t *sum, uchar *out)
{
    for (int i = 0; i < length; ++i)
        sum[i] = 1 << (kVerticalShift - 1);
    for (int k = 0; k < taps; ++k) {
        const int32_t w = weights[k];
        if (w == 0)
            continue;
        const int16_t *row = rows[k];
        for (int i = 0; i < length; ++i)
            sum[i] += w * row[i];
    }
    for (int i = 0; i < length; ++i)
        out[i] = uchar(std::clamp(sum[i] >> kVerticalShift, 0, 255));
}

// Most memory the ring of filtered rows may take; wider targets are done in
// strips of columns.
constexpr size_t kMaxRingBytes = 16 * 1024 * 1024;

template <int C>
void resampleSeparable(const ConstPixelView &source, const PixelView &target, int x0, int y0,
                       const FilterTable &columns, const FilterTable &rows)
{
    const int width = int(columns.first.size());
    const int height = int(rows.first.size());
    const int ringRows = rows.taps;
    const int stripWidth = int(std::clamp<size_t>(
        kMaxRingBytes / (size_t(ringRows) * C * sizeof(int16_t)), 1, size_t(width)));
    const int length = stripWidth * C;
    // Horizontally filtered source rows; source row r lives in slot r % ringRows,
    // so the rows of one vertical window never share a slot.
    std::vector<int16_t> ring(static_cast<size_t>(ringRows) * static_cast<size_t>(length));
    std::vector<int> rowInSlot(static_cast<size_t>(ringRows));
    std::vector<const int16_t *> window(static_cast<size_t>(ringRows));
    std::vector<int32_t> sum(static_cast<size_t>(length));

    for (int begin = 0; begin < width; begin += stripWidth) {
        const int end = std::min(width, begin + stripWidth);
        std::fill(rowInSlot.begin(), rowInSlot.end(), -1);
        for (int y = 0; y < height; ++y) {
            const int first = rows.first[size_t(y)];
            for (int k = 0; k < ringRows; ++k) {
                const int r = first + k;
                const int slot = r % ringRows;
                int16_t *line = ring.data() + size_t(slot) * size_t(length);
                if (rowInSlot[size_t(slot)] != r) {
                    horizontalPass<C>(source.bits + qsizetype(r) * source.stride, columns, begin,
                                      end, line);
                    rowInSlot[size_t(slot)] = r;
                }
                window[size_t(k)] = line;
            }
            verticalPass(window.data(), rows.weights.data() + size_t(y) * size_t(ringRows),
                         ringRows, (end - begin) * C, sum.data(),
                         target.bits + qsizetype(y0 + y) * target.stride + (x0 + begin) * C);
        }
    }
}

void nearestCopy(const ConstPixelView &source, const PixelView &target, int x0, int y0,
                 const FilterTable &columns, const FilterTable &rows)
{
    const int c = source.channels;
    const int width = int(columns.first.size());
    for (size_t y = 0; y < rows.first.size(); ++y) {
        const uchar *in = source.bits + qsizetype(rows.first[y]) * source.stride;
        uchar *out = target.bits + qsizetype(y0 + int(y)) * target.stride + x0 * c;
        if (c == 4) {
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
        const FilterTable columns = buildFilterTable(source.width, originX, stepX, x1 - x0, filter);
        const FilterTable rows = buildFilterTable(source.height, originY, stepY, y1 - y0, filter);
        if (filter == ResampleFilter::Nearest) {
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
        return false; // the tables or the ring did not fit in memory
    }
    return true;
}

} // namespace imaging
