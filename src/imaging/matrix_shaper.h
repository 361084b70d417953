// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRgb>

#include <array>

namespace imaging {

// An RGB profile made of three tone curves and a matrix (as camera and
// editor profiles such as Adobe RGB are) to sRGB, which is one too: each
// level through its curve to light, the two matrices joined into one, and
// the light back through sRGB's curve. Per pixel it is table look-ups and a
// matrix, several times faster than lcms's general 8-bit route and within a
// level of it; with AVX2 eight pixels at a time, to the same bits.
struct MatrixShaper {
    static constexpr int kSteps = 16384;
    std::array<std::array<float, 256>, 3> toLight{};
    std::array<float, 9> matrix{}; // sRGB's linear RGB from the profile's, row by row
    // Light in kSteps - 1 steps of 0 to 1, encoded. Three bytes more, so that
    // four can be read from any step (the vector look-up reads words).
    std::array<uchar, kSteps + 3> toSrgb{};

    // Converts `width` pixels (Format_RGB32) in place; they come out opaque.
    void convert(QRgb *row, int width) const;
    // The same for a whole picture (Format_RGB32).
    void convert(QImage &pixels) const;

    // The two ways, for tests; convertAvx2 only where detail::hasAvx2().
    void convertPortable(QRgb *row, int width) const;
    void convertAvx2(QRgb *row, int width) const;
};

} // namespace imaging
