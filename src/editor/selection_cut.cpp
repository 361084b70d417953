#include "editor/selection_cut.h"

#include "imaging/scaled_draw.h"

#include <QRect>

namespace editor {

PhotoRect SourceRectInPhoto(const Selection &selection, const ViewState &view, QSize photo)
{
    if (selection.isEmpty() || photo.isEmpty())
        return {};
    ViewState oriented = view;
    oriented.FPhotoWidth = photo.width();
    const std::optional<double> s = PhotoScale(oriented);
    if (!s || !(*s > 0))
        return {};
    const PhotoRect mapped = SelectionInPhoto(NormalizeRect(selection), view, *s);
    const QRect clipped = QRect(mapped.x, mapped.y, mapped.width, mapped.height)
                              .intersected(QRect(QPoint(0, 0), photo));
    if (clipped.isEmpty())
        return {};
    return {clipped.x(), clipped.y(), clipped.width(), clipped.height()};
}

PhotoCut CutSelection(const QString &photoPath, int orientation, const ViewState &view,
                      const Selection &selection)
{
    PhotoCut cut;
    cut.photoPath = photoPath;
    if (selection.isEmpty()) {
        cut.failure = CutFailure::EmptySelection;
        return cut;
    }
    cut.photo = imaging::Image::load(photoPath);
    if (cut.photo.isNull()) {
        cut.failure = CutFailure::PhotoUnreadable;
        return cut;
    }
    if (orientation >= 0 && orientation <= 7)
        cut.photo.rotateFlip(imaging::RotateFlipType(orientation));
    cut.source = SourceRectInPhoto(selection, view, cut.photo.size());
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
            *failure = CutFailure::PhotoUnreadable;
            return {};
        }
        imaging::Image bitmap = imaging::Image::newBitmap(size.width(), size.height(), format);
        if (bitmap.isNull()) {
            *failure = CutFailure::TooLarge;
            return {};
        }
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
    if (!graphics.drawImage(cut.photo, QRect(QPoint(0, 0), size), source)) {
        *failure = CutFailure::PhotoUnreadable;
        return {};
    }
    return bitmap;
}

} // namespace editor
