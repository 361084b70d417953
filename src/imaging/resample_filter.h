// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace imaging {

enum class ResampleFilter {
    // Point sampling: each target pixel takes the source pixel under its centre.
    Nearest,
    // Plain bilinear: a triangle one source pixel wide, not widened when
    // reducing, so large reductions alias (that is what the mode is for).
    Bilinear,
    // Lanczos-3 (sinc windowed by sinc over three lobes), widened by the
    // reduction factor so every source pixel contributes and fine detail
    // cannot alias. It interpolates (a one-to-one draw copies pixels exactly)
    // and keeps more of the detail a reduction may keep than a cubic: against
    // a careful reference downscale of real photos it measured clearly closer
    // than Catmull-Rom, for 6 instead of 4 taps per reduction step.
    Lanczos3,
};

// Fixed-point precision of the weights.
inline constexpr int kWeightBits = 14;

// Precomputed weights for one axis. Output sample i reads the `taps` source
// samples from first[i] on, weighted by weights[i * taps ...] (fixed point
// with kWeightBits fraction bits, summing to exactly 1 << kWeightBits, so flat
// areas stay exact). Taps that would fall beyond the source's edges are
// folded onto the edge sample (clamp-to-edge); unused taps weigh 0. All
// windows lie inside the source.
struct FilterTable {
    int taps = 0;
    std::vector<int> first;
    std::vector<int16_t> weights;
};

// Output sample i has its centre at source position origin + i * step, in
// source index units (source sample j has its centre at j). Needs
// sourceSize > 0, count > 0 and step > 0.
[[nodiscard]] FilterTable buildFilterTable(int sourceSize, double origin, double step, int count,
                                           ResampleFilter filter);

// The table of `fullCount` outputs as above, then each pair of neighbouring
// outputs averaged into one (the last alone, when fullCount is odd, averaged
// with itself): the filter followed by an encoder's 2:1 chroma average, in
// one table and with one rounding. (fullCount + 1) / 2 outputs.
[[nodiscard]] FilterTable buildPairedFilterTable(int sourceSize, double origin, double step,
                                                 int fullCount, ResampleFilter filter);

// The same tables, kept for reuse: a batch of photos of one size needs the
// same few tables for every photo. The last few made on this thread are
// kept; callers get copies.
[[nodiscard]] FilterTable filterTable(int sourceSize, double origin, double step, int count,
                                      ResampleFilter filter);
[[nodiscard]] FilterTable pairedFilterTable(int sourceSize, double origin, double step,
                                            int fullCount, ResampleFilter filter);

} // namespace imaging
