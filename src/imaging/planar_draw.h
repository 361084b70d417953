// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/jpeg_codec.h"
#include "imaging/matrix_shaper.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace imaging {

// A whole JPEG photo drawn into a whole new bitmap with the high-quality
// filter, held as the photo's decoded Y, Cb and Cr planes. Encoding it
// resamples each plane from its own sample positions (JPEG chroma sits in the
// middle of the luma samples it covers) onto the bitmap's pixels and hands
// the planes to the encoder, which skips the conversion to RGB and back; the
// RGB pixels are made only when somebody asks for them. Either way the
// picture is the one the RGB draw gives, up to rounding. Immutable, so copies
// of a bitmap share it.
class PlanarDraw {
public:
    PlanarDraw(std::shared_ptr<const JpegPlanes> source, QSize size);

    [[nodiscard]] QSize size() const { return m_size; }

    // The same stream rules as encodeJpeg(QImage, quality). Empty on failure.
    [[nodiscard]] QByteArray encodeJpeg(int quality) const;

    // Format_RGB32 pixels; null on failure.
    [[nodiscard]] QImage pixels() const;

    // The same draw brought to sRGB through a matrix-shaper profile. Encoded,
    // its planes stay at the encoder's layout (4:2:0 chroma is not drawn at
    // full size only to be averaged again): the pixels they give are
    // converted, and the encoder makes its planes from those.
    [[nodiscard]] std::shared_ptr<const PlanarDraw>
    inSrgb(std::shared_ptr<const MatrixShaper> toSrgb) const;

private:
    struct Layout;
    [[nodiscard]] bool resampleOnto(Layout &layout) const;

    std::shared_ptr<const JpegPlanes> m_source;
    QSize m_size;
    std::shared_ptr<const MatrixShaper> m_toSrgb;
};

} // namespace imaging
