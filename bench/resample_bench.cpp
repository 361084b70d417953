// SPDX-License-Identifier: GPL-3.0-or-later
// Times the resampler's kernels on their own: a 24-megapixel RGB32 picture
// (the four-channel passes) and a 24-megapixel plane (the one-channel
// passes) reduced to 800 pixels wide with Lanczos-3, and a 2x enlargement of
// a 1-megapixel RGB32 picture. Medians of 15 runs, milliseconds.
//   cmake --build build --target resample_bench && build/bench/resample_bench
#include "imaging/resample.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace imaging;

namespace {

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

} // namespace

int main()
{
    const QImage big = noise(6000, 4000);
    QImage small(800, 533, QImage::Format_RGB32);
    const double rgb = medianMs([&] {
        resample(pixelView(big), QRectF(0, 0, 6000, 4000), mutablePixelView(small),
                 QRectF(0, 0, 800, 533), ResampleFilter::Lanczos3);
    });
    // One plane: the same bytes seen as a 24000 x 4000 plane of samples.
    const ConstPixelView plane{big.constBits(), 24000, 4000, big.bytesPerLine(), 1};
    std::vector<uchar> out(3200 * 533);
    const PixelView planeOut{out.data(), 3200, 533, 3200, 1};
    const double y = medianMs([&] {
        resampleMapped(plane, planeOut, {3.25, 7.5}, {3.25, 7.5}, ResampleFilter::Lanczos3);
    });
    const QImage mid = noise(1200, 800);
    QImage large(2400, 1600, QImage::Format_RGB32);
    const double up = medianMs([&] {
        resample(pixelView(mid), QRectF(0, 0, 1200, 800), mutablePixelView(large),
                 QRectF(0, 0, 2400, 1600), ResampleFilter::Lanczos3);
    });
    std::printf("RGB32 6000x4000 -> 800x533   %8.2f ms\n", rgb);
    std::printf("plane 24000x4000 -> 3200x533 %8.2f ms\n", y);
    std::printf("RGB32 1200x800 -> 2400x1600  %8.2f ms\n", up);
    return 0;
}
