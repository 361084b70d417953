// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/matrix_shaper.h"

#include "imaging/avx2.h"

#include <algorithm>

// Compiled without fused multiply-adds (see CMakeLists.txt): the portable
// and the vector way round alike, so they give the same bits.

namespace imaging {

namespace {

// Turns rows of pixels into sRGB: each channel is looked up as light, the three are multiplied by
// the matrix, and the results are looked up again as bytes. The picture overload of convert hands
// each row to the row overload, which takes the AVX2 loop or the portable one; the AVX2 loop
// leaves its last pixels to the portable one. stepOf and encoded are the scalar and vector forms
// of one calculation, so a change to either must be made in both.
int stepOf(float light)
{
    // Without branches: a noisy photo's light would mispredict them.
    light = std::min(std::max(light, 0.0f), 1.0f);
    // Adding 0.5 before the cut to int rounds to the nearest step, as light is not negative here:
    // 0.5 gives 8191.5 + 0.5 = step 8192, and 1.0 gives 16383.5, cut to the last step, 16383.
    return int(light * float(MatrixShaper::kSteps - 1) + 0.5f);
}

} // namespace

void MatrixShaper::convertPortable(QRgb *row, int width) const
{
    for (int x = 0; x < width; ++x) {
        const float r = toLight[0][size_t(qRed(row[x]))];
        const float g = toLight[1][size_t(qGreen(row[x]))];
        const float b = toLight[2][size_t(qBlue(row[x]))];
        row[x] = qRgb(toSrgb[size_t(stepOf(matrix[0] * r + matrix[1] * g + matrix[2] * b))],
                      toSrgb[size_t(stepOf(matrix[3] * r + matrix[4] * g + matrix[5] * b))],
                      toSrgb[size_t(stepOf(matrix[6] * r + matrix[7] * g + matrix[8] * b))]);
    }
}

void MatrixShaper::convert(QImage &pixels) const
{
    for (int y = 0; y < pixels.height(); ++y)
        convert(reinterpret_cast<QRgb *>(pixels.scanLine(y)), pixels.width());
}

#ifdef JB_HAVE_AVX2_KERNELS

namespace {

JB_AVX2_INLINE __m256 rowTimes(const __m256 *m, __m256 r, __m256 g, __m256 b)
{
    // Adds in the portable loop's order, (first + second) + third; another grouping could round
    // differently and break the equality of the two ways.
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m[0], r), _mm256_mul_ps(m[1], g)),
                         _mm256_mul_ps(m[2], b));
}

JB_AVX2_INLINE __m256i encoded(const uchar *toSrgb, __m256 light)
{
    light = _mm256_min_ps(_mm256_max_ps(light, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    const __m256i step = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(light, _mm256_set1_ps(float(MatrixShaper::kSteps - 1))),
                      _mm256_set1_ps(0.5f)));
    // The scale of 1 makes each step a byte offset, so a gather reads the wanted byte and the
    // three after it; x86 puts the wanted one lowest, and the mask keeps only that. Step 16383
    // reads up to index 16386, the table's last.
    const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int *>(toSrgb), step, 1);
    return _mm256_and_si256(word, _mm256_set1_epi32(0xFF));
}

} // namespace

JB_AVX2 void MatrixShaper::convertAvx2(QRgb *row, int width) const
{
    __m256 m[9];
    for (int i = 0; i < 9; ++i)
        m[i] = _mm256_set1_ps(matrix[size_t(i)]);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto *pixels = reinterpret_cast<__m256i *>(row + x);
        const __m256i in = _mm256_loadu_si256(pixels);
        const __m256 r = _mm256_i32gather_ps(toLight[0].data(),
                                             _mm256_and_si256(_mm256_srli_epi32(in, 16), byte), 4);
        const __m256 g = _mm256_i32gather_ps(toLight[1].data(),
                                             _mm256_and_si256(_mm256_srli_epi32(in, 8), byte), 4);
        const __m256 b = _mm256_i32gather_ps(toLight[2].data(), _mm256_and_si256(in, byte), 4);
        const __m256i outR = encoded(toSrgb.data(), rowTimes(m, r, g, b));
        const __m256i outG = encoded(toSrgb.data(), rowTimes(m + 3, r, g, b));
        const __m256i outB = encoded(toSrgb.data(), rowTimes(m + 6, r, g, b));
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_set1_epi32(int(0xFF000000u)), _mm256_slli_epi32(outR, 16)),
            _mm256_or_si256(_mm256_slli_epi32(outG, 8), outB));
        _mm256_storeu_si256(pixels, out);
    }
    // A width of 19 takes two blocks of eight and leaves 3 pixels from x = 16; a width under 8
    // comes here whole.
    convertPortable(row + x, width - x);
}

void MatrixShaper::convert(QRgb *row, int width) const
{
    if (detail::hasAvx2())
        convertAvx2(row, width);
    else
        convertPortable(row, width);
}

#else

void MatrixShaper::convertAvx2(QRgb *row, int width) const
{
    convertPortable(row, width);
}

void MatrixShaper::convert(QRgb *row, int width) const
{
    convertPortable(row, width);
}

#endif

} // namespace imaging
