// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_cut.h"

#include "imaging/rounding.h"
#include "imaging/scaled_draw.h"

#include <QFileInfo>
#include <QRect>

namespace editor {

// Finds the photo pixels under a selection and draws them into a new bitmap. CutSelection loads
// and turns the photo, then records the rectangle from SourceRectInPhoto, or a failure, in a
// PhotoCut; DrawCut passes such a failure on or draws the rectangle. The turn has to precede the
// mapping, because the selection was made on the turned photo.
PhotoRect SourceRectInPhoto(const Selection &selection, const ViewState &view, QSize photo)
{
    if (selection.isEmpty() || photo.isEmpty() || view.drawnWidth() <= 0 ||
        view.drawnHeight() <= 0)
        return {};
    const double sx = double(photo.width()) / double(view.drawnWidth());
    const double sy = double(photo.height()) / double(view.drawnHeight());
    const Selection box = NormalizeRect(selection);
    const auto scaled = [](int distance, double s) {
        return int(imaging::RoundHalfEven(distance * s));
    };
    // A photo 4000 wide drawn 1000 wide has sx 4: with FPicLeft 50, a selection from 100 to 300
    // maps to x 200 and width 800.
    const QRect mapped(scaled(box.FSelX1 - view.FPicLeft, sx), scaled(box.FSelY1 - view.FPicTop, sy),
                       scaled(box.width(), sx), scaled(box.height(), sy));
    const QRect clipped = mapped.intersected(QRect(QPoint(0, 0), photo));
    // Reached when the selection lies beside the photo, and also when it rounds to nothing: on a
    // photo drawn at twice its size, a width of 1 becomes 0.5, which rounds to 0.
    if (clipped.isEmpty())
        return {};
    return {clipped.x(), clipped.y(), clipped.width(), clipped.height()};
}

namespace {

// A photo that no longer reads: gone from its place, or there but unreadable.
CutFailure UnreadablePhoto(const QString &photoPath)
{
    // Asked only after a read has failed, so it describes the file at that moment.
    return QFileInfo::exists(photoPath) ? CutFailure::PhotoUnreadable : CutFailure::PhotoGone;
}

} // namespace

PhotoCut CutSelection(const QString &photoPath, imaging::RotateFlipType orientation,
                      const ViewState &view, const Selection &selection)
{
    PhotoCut cut;
    cut.photoPath = photoPath;
    if (selection.isEmpty()) {
        cut.failure = CutFailure::EmptySelection;
        return cut;
    }
    cut.photo = imaging::Image::load(photoPath);
    if (cut.photo.isNull()) {
        cut.failure = UnreadablePhoto(photoPath);
        return cut;
    }
    cut.photo.rotateFlip(orientation);
    cut.source = SourceRectInPhoto(selection, view, cut.photo.size());
    // SourceRectInPhoto signals "nothing to cut" with zeros; turning that into a failure keeps
    // ok() from holding for an empty source.
    if (cut.source.width <= 0 || cut.source.height <= 0)
        cut.failure = CutFailure::OutsidePhoto;
    return cut;
}

imaging::Image DrawCut(const PhotoCut &cut, QSize size, imaging::PixelFormat format,
                       CutFailure *failure)
{
    *failure = CutFailure::None;
    if (!cut.ok()) {
        *failure = cut.failure;
        return {};
    }
    const QRect source(cut.source.x, cut.source.y, cut.source.width, cut.source.height);
    if (size == source.size()) {
        // One to one: the photo's own pixels, as the filter would give them,
        // only faster.
        const QImage pixels = cut.photo.pixels();
        if (pixels.isNull()) {
            *failure = UnreadablePhoto(cut.photoPath);
            return {};
        }
        imaging::Image bitmap = imaging::Image::newBitmap(size.width(), size.height(), format);
        // The size equals a source that is not empty, so it cannot be below 1 and TooLarge is the
        // only answer. Further down the size is the caller's, and both causes are told apart.
        if (bitmap.isNull()) {
            *failure = CutFailure::TooLarge;
            return {};
        }
        // The source was clipped to the photo; QImage::copy would fill anything outside the image
        // with zero pixels.
        bitmap.mutablePixels() = pixels.copy(source);
        return bitmap;
    }
    imaging::Image bitmap = imaging::Image::newBitmap(size.width(), size.height(), format);
    if (bitmap.isNull()) {
        *failure =
            size.width() < 1 || size.height() < 1 ? CutFailure::InvalidSize : CutFailure::TooLarge;
        return {};
    }
    imaging::Graphics graphics(bitmap);
    graphics.setInterpolationMode(imaging::InterpolationModeHighQualityBicubic);
    // The bitmap already exists at this point, so a failed draw is put down to the photo's pixels.
    if (!graphics.drawImage(cut.photo, QRect(QPoint(0, 0), size), source)) {
        *failure = UnreadablePhoto(cut.photoPath);
        return {};
    }
    return bitmap;
}

} // namespace editor
