#include "imaging/planar_draw.h"

#include "imaging/resample.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imaging {

// Target planes: Y at the bitmap's size, Cb and Cr at it or halved.
struct PlanarDraw::Layout {
    bool subsampled = false;
    SamplePlane planes[3];
};

namespace {

// The neutral chroma of a grey photo.
constexpr uchar kNoChroma = 128;

// A plane of `width` by `height` samples padded to `stride` by `rows` (the
// padding copies the last column and row, as libjpeg pads an image).
SamplePlane newPlane(int width, int height, int stride, int rows)
{
    SamplePlane plane;
    plane.width = width;
    plane.height = height;
    plane.stride = stride;
    plane.rows = rows;
    plane.samples.reset(new uchar[size_t(stride) * size_t(rows)]);
    return plane;
}

void padEdges(SamplePlane &plane)
{
    uchar *bits = plane.samples.get();
    if (plane.stride > plane.width) {
        for (int y = 0; y < plane.height; ++y) {
            uchar *row = bits + size_t(y) * size_t(plane.stride);
            std::memset(row + plane.width, row[plane.width - 1],
                        size_t(plane.stride - plane.width));
        }
    }
    for (int y = plane.height; y < plane.rows; ++y)
        std::memcpy(bits + size_t(y) * size_t(plane.stride),
                    bits + size_t(plane.height - 1) * size_t(plane.stride), size_t(plane.stride));
}

// 4:4:4 chroma to 4:2:0 as libjpeg's compressor does it (h2v2_downsample):
// each output sample the mean of a 2 x 2 block, the rounding bias
// alternating 1, 2 along the row, a missing last column or row taken as a
// copy of the one before.
void averagePairs(const SamplePlane &full, SamplePlane &half)
{
    for (int y = 0; y < half.height; ++y) {
        const uchar *top = full.samples.get() + size_t(2 * y) * size_t(full.stride);
        const uchar *bottom = 2 * y + 1 < full.height ? top + full.stride : top;
        uchar *out = half.samples.get() + size_t(y) * size_t(half.stride);
        for (int x = 0; x < half.width; ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, full.width - 1);
            const int bias = 1 + (x & 1);
            out[x] = uchar((top[left] + top[right] + bottom[left] + bottom[right] + bias) >> 2);
        }
    }
}

} // namespace

PlanarDraw::PlanarDraw(std::shared_ptr<const JpegPlanes> source, QSize size)
    : m_source(std::move(source)), m_size(size)
{}

// Each target sample takes the source at its own centre. Target sample j of
// a plane subsampled by s lies at (j + 0.5) * s bitmap pixels, i.e. at
// (j + 0.5) * s * W / w photo pixels; source sample i of a plane with pitch p
// lies at (i + 0.5) * p photo pixels. JPEG chroma samples sit in the middle
// of the luma samples they cover, so this holds for every plane alike.
bool PlanarDraw::resampleOnto(Layout &layout) const
{
    const JpegPlanes &source = *m_source;
    for (int i = 0; i < 3; ++i) {
        SamplePlane &out = layout.planes[i];
        if (i >= int(source.planes.size())) {
            std::memset(out.samples.get(), kNoChroma, size_t(out.stride) * size_t(out.rows));
            continue;
        }
        const SamplePlane &in = source.planes[size_t(i)];
        // Bitmap pixels to source samples: photo pixels per bitmap pixel over
        // the plane's pitch.
        const double stepX =
            double(source.photo.width()) / m_size.width() / source.pitch[size_t(i)].width();
        const double stepY =
            double(source.photo.height()) / m_size.height() / source.pitch[size_t(i)].height();
        const ConstPixelView from{in.samples.get(), in.width, in.height, in.stride, 1};
        // Chroma of a 4:2:0 layout is made at the bitmap's size first and
        // then averaged by 2 x 2, as the encoder does with RGB input: the
        // same picture as the RGB route's, up to rounding.
        const bool halve = i > 0 && layout.subsampled;
        SamplePlane full;
        if (halve)
            full = newPlane(m_size.width(), m_size.height(), m_size.width(), m_size.height());
        SamplePlane &target = halve ? full : out;
        const PixelView to{target.samples.get(), target.width, target.height, target.stride, 1};
        if (!resampleMapped(from, to, {0.5 * stepX - 0.5, stepX}, {0.5 * stepY - 0.5, stepY},
                            ResampleFilter::Lanczos3))
            return false;
        if (halve)
            averagePairs(full, out);
        padEdges(out);
    }
    return true;
}

QByteArray PlanarDraw::encodeJpeg(int quality) const
{
    try {
        Layout layout;
        layout.subsampled = subsampledChromaAt(quality);
        const int w = m_size.width(), h = m_size.height();
        if (layout.subsampled) {
            layout.planes[0] = newPlane(w, h, (w + 1) & ~1, (h + 1) & ~1);
            for (int i = 1; i < 3; ++i)
                layout.planes[i] = newPlane((w + 1) / 2, (h + 1) / 2, (w + 1) / 2, (h + 1) / 2);
        } else {
            for (auto &plane : layout.planes)
                plane = newPlane(w, h, w, h);
        }
        if (!resampleOnto(layout))
            return {};
        const uchar *planes[3];
        int strides[3];
        for (int i = 0; i < 3; ++i) {
            planes[i] = layout.planes[i].samples.get();
            strides[i] = layout.planes[i].stride;
        }
        return encodeJpegPlanes(planes, strides, m_size, layout.subsampled, quality);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

QImage PlanarDraw::pixels() const
{
    try {
        Layout layout;
        for (auto &plane : layout.planes)
            plane = newPlane(m_size.width(), m_size.height(), m_size.width(), m_size.height());
        if (!resampleOnto(layout))
            return {};
        const uchar *planes[3];
        int strides[3];
        for (int i = 0; i < 3; ++i) {
            planes[i] = layout.planes[i].samples.get();
            strides[i] = layout.planes[i].stride;
        }
        return planesToRgb32(planes, strides, m_size);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace imaging
