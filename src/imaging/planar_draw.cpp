// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/planar_draw.h"

#include "imaging/resample.h"

#include <cstring>
#include <new>

namespace imaging {

// Target planes: Y at the bitmap's size, Cb and Cr at it or halved.
struct PlanarDraw::Layout {
    bool subsampled = false;
    SamplePlane planes[3];

    // The three planes as the encoder and the colour conversion take them.
    struct Pointers {
        const uchar *planes[3];
        int strides[3];
    };
    [[nodiscard]] Pointers pointers() const
    {
        Pointers p{};
        for (int i = 0; i < 3; ++i) {
            p.planes[i] = planes[i].samples.get();
            p.strides[i] = planes[i].stride;
        }
        return p;
    }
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
    plane.samples = newSampleBuffer(size_t(stride) * size_t(rows));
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

} // namespace

PlanarDraw::PlanarDraw(std::shared_ptr<const JpegPlanes> source, QSize size)
    : m_source(std::move(source)), m_size(size)
{}

std::shared_ptr<const PlanarDraw>
PlanarDraw::inSrgb(std::shared_ptr<const MatrixShaper> toSrgb) const
{
    auto converted = std::make_shared<PlanarDraw>(*this);
    converted->m_toSrgb = std::move(toSrgb);
    return converted;
}

// Bitmap pixel x takes each plane at its centre, (x + 0.5) * W / w photo
// pixels; sample i of a source plane with pitch p lies at (i + 0.5) * p photo
// pixels, for chroma too: JPEG chroma samples sit in the middle of the luma
// samples they cover. Index units then give the mappings below.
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
        const PixelView to{out.samples.get(), out.width, out.height, out.stride, 1};
        const AxisMapping x{0.5 * stepX - 0.5, stepX}, y{0.5 * stepY - 0.5, stepY};
        const auto filter = ResampleFilter::Lanczos3;
        if (i > 0 && layout.subsampled) {
            // Chroma of a 4:2:0 layout: the bitmap's pixels averaged by 2 x 2,
            // as the encoder does with RGB input (a last odd column or row
            // with a copy of itself), in one pass with paired filters. The
            // same picture as the RGB route's, up to rounding.
            const FilterTable columns =
                pairedFilterTable(in.width, x.origin, x.step, m_size.width(), filter);
            const FilterTable rows =
                pairedFilterTable(in.height, y.origin, y.step, m_size.height(), filter);
            if (!resampleTables(from, to, columns, rows))
                return false;
        } else if (!resampleMapped(from, to, x, y, filter)) {
            return false;
        }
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
        const Layout::Pointers p = layout.pointers();
        if (m_toSrgb) {
            QImage pixels = planesToRgb32(p.planes, p.strides, m_size, layout.subsampled);
            if (pixels.isNull())
                return {};
            m_toSrgb->convert(pixels);
            return imaging::encodeJpeg(pixels, quality);
        }
        return encodeJpegPlanes(p.planes, p.strides, m_size, layout.subsampled, quality);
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
        const Layout::Pointers p = layout.pointers();
        QImage pixels = planesToRgb32(p.planes, p.strides, m_size);
        if (m_toSrgb && !pixels.isNull())
            m_toSrgb->convert(pixels);
        return pixels;
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace imaging
