// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/avx2.h"

#include <QtGlobal>

#include <cstdint>

// The inner loops of the resampler, exposed so tests can hold the vector
// versions to the portable ones.
namespace imaging::detail {

// Fraction bits kept between the passes.
inline constexpr int kIntermediateBits = 6;

// One row of `length` intermediate samples from `taps` rows of 8-bit
// samples: out[i] = sum over k of weights[k] * rows[k][i], rounded to
// kIntermediateBits fraction bits.
void verticalPassPortable(const uchar *const *rows, const int16_t *weights, int taps, int length,
                          int16_t *out);

// The same with AVX2; only to be called when hasAvx2().
void verticalPassAvx2(const uchar *const *rows, const int16_t *weights, int taps, int length,
                      int16_t *out);

// Whichever of the two this processor runs best.
void verticalPass(const uchar *const *rows, const int16_t *weights, int taps, int length,
                  int16_t *out);

// Two output rows from the same `taps` rows, each with its own weights:
// every source sample is loaded once for both (neighbouring output rows of
// a reduction read mostly the same source rows).
void verticalPairAvx2(const uchar *const *rows, const int16_t *weightsA, const int16_t *weightsB,
                      int taps, int length, int16_t *outA, int16_t *outB);
void verticalPair(const uchar *const *rows, const int16_t *weightsA, const int16_t *weightsB,
                  int taps, int length, int16_t *outA, int16_t *outB);

// Tap counts of the one-plane horizontal pass are padded to whole groups
// (the padding weighs 0).
inline constexpr int kTapGroup = 8;

// `count` 8-bit samples of one plane from a row of intermediate samples:
// out[x] = sum over k of weights[x * taps + k] * source[first[x] + k],
// rounded and clamped. `taps` is a multiple of kTapGroup, and `source` holds
// `taps` readable samples from every first[x] on.
void horizontalPassPlanePortable(const int16_t *source, const int *first, const int16_t *weights,
                                 int taps, int count, uchar *out);
void horizontalPassPlaneAvx2(const int16_t *source, const int *first, const int16_t *weights,
                             int taps, int count, uchar *out);
void horizontalPassPlane(const int16_t *source, const int *first, const int16_t *weights, int taps,
                         int count, uchar *out);

} // namespace imaging::detail
