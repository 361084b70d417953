// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_saving.h"

#include "convert/jpeg_saving.h"
#include "convert/listed_photo_guard.h"
#include "editor/photo_list.h"
#include "imaging/scaled_draw.h"

#include <algorithm>

namespace editor {

namespace {

// Writes `bitmap`, or says why not.
CutOutcome save(const imaging::Image &bitmap, const QString &fileName, int quality)
{
    // Starts out as a success with the file and size filled in; a failed write changes only the
    // failure and its detail, so the report still names both.
    CutOutcome outcome{CutFailure::None, fileName, bitmap.size(), {}};
    const convert::SaveResult saved = convert::SaveJpegWithQuality(bitmap, fileName, quality);
    if (!saved.ok()) {
        outcome.failure = CutFailure::CannotWrite;
        outcome.detail = saved.detail;
    }
    return outcome;
}

CutOutcome failed(CutFailure failure, const QString &file, QSize size = {})
{
    return {failure, file, size, {}};
}

bool refused(const QString &fileName, const QStringList &protectedPaths)
{
    return convert::ListedPhotoGuard::wouldReplaceAnyOf(fileName, protectedPaths);
}

} // namespace

QStringList ProtectedPhotoPaths(const PhotoList &list, const QString &shownPhoto)
{
    QStringList paths;
    // One place more than the rows, for the shown photo, which appears twice when it is also
    // listed.
    paths.reserve(list.count() + 1);
    if (!shownPhoto.isEmpty())
        paths += shownPhoto;
    for (int row = 0; row < list.count(); ++row)
        paths += list.caption(row);
    return paths;
}

// Clips the selection to the drawn photo in window pixels, reads a slightly smaller rectangle from
// the snapshot, whose pixel 0, 0 stands for the photo's top-left corner, and stretches that to the
// clipped size.
QImage ShownSelectionPixels(const QImage &snapshot, const ViewState &view,
                            const Selection &selection, CutFailure *failure)
{
    *failure = CutFailure::None;
    const Selection sel = NormalizeRect(selection);
    if (sel.isEmpty()) {
        *failure = CutFailure::EmptySelection;
        return {};
    }
    // A selection made with the ratio locked may reach outside the photo:
    // only the part on the photo is saved.
    const int x1 = std::max(sel.FSelX1, view.FPicLeft);
    const int y1 = std::max(sel.FSelY1, view.FPicTop);
    const int x2 = std::min(sel.FSelX2, view.FPicRight);
    const int y2 = std::min(sel.FSelY2, view.FPicBottom);
    if (x2 <= x1 || y2 <= y1) {
        *failure = CutFailure::OutsidePhoto;
        return {};
    }
    const QSize size(x2 - x1, y2 - y1);
    // QRect built from two points includes both. For a selection from 10 to 20 within the photo
    // this gives columns 11 to 19, nine of them for a result 10 wide: column 10 is left out, and
    // 20 was never part of the half-open box.
    QRect source(QPoint(x1 - view.FPicLeft + 1, y1 - view.FPicTop + 1),
                 QPoint(x2 - view.FPicLeft - 1, y2 - view.FPicTop - 1));
    // A selection one pixel wide, 10 to 11, gives left 11 and right 10, a width of 0; moving the
    // left edge back restores column 10. The height is treated alike.
    if (source.width() < 1)
        source.setLeft(source.left() - 1);
    if (source.height() < 1)
        source.setTop(source.top() - 1);
    // Has to follow the widening above, which moves edges. If the snapshot is smaller than the
    // drawn photo, what is left is stretched over the unchanged `size`.
    source = source.intersected(snapshot.rect());
    if (source.isEmpty()) {
        *failure = CutFailure::OutsidePhoto;
        return {};
    }
    // Nearest neighbour repeats pixels instead of blending them, so nine columns spread over ten
    // show one of them twice.
    QImage pixels = imaging::scaleRegion(imaging::Image::fromQImage(snapshot), QRectF(source), size,
                                         imaging::InterpolationModeNearestNeighbor);
    if (pixels.isNull())
        *failure = CutFailure::TooLarge;
    return pixels;
}

CutOutcome SaveSelectionAsShown(const QImage &snapshot, const ViewState &view,
                                const Selection &selection, const QString &fileName,
                                const QStringList &protectedPaths)
{
    // Comes before the file check, so an empty selection is reported as such even when the name is
    // a protected one.
    if (NormalizeRect(selection).isEmpty())
        return failed(CutFailure::EmptySelection, fileName);
    if (refused(fileName, protectedPaths))
        return failed(CutFailure::WouldReplacePhoto, fileName);
    CutFailure failure = CutFailure::None;
    const QImage pixels = ShownSelectionPixels(snapshot, view, selection, &failure);
    if (pixels.isNull())
        return failed(failure, fileName);
    return save(imaging::Image::fromQImage(pixels), fileName, kShownSaveQuality);
}

CutOutcome SaveCutAtPhotoScale(const PhotoCut &cut, const QString &fileName,
                               const QStringList &protectedPaths)
{
    // Asking for the cut's own size makes DrawCut copy the pixels one to one instead of filtering
    // them. A failed cut is turned away before its size matters.
    return SaveCutAtSize(cut, cut.sourceSize(), kPhotoScaleSaveQuality, fileName, protectedPaths);
}

CutOutcome SaveCutAtSize(const PhotoCut &cut, QSize size, int quality, const QString &fileName,
                         const QStringList &protectedPaths)
{
    // The report names the photo when the failure concerns it, otherwise the file that was to be
    // written.
    if (!cut.ok())
        return failed(cut.failure,
                      IsAboutPhoto(cut.failure) ? cut.photoPath : fileName);
    // Tested before DrawCut, so a refused name costs no decoding and nothing is written.
    if (refused(fileName, protectedPaths))
        return failed(CutFailure::WouldReplacePhoto, fileName);
    CutFailure failure = CutFailure::None;
    const imaging::Image bitmap = DrawCut(cut, size, imaging::PixelFormat32bppRGB, &failure);
    // Unlike the earlier failures, this one carries the requested size, since the size itself can
    // be the cause.
    if (bitmap.isNull())
        return failed(failure, IsAboutPhoto(failure) ? cut.photoPath : fileName,
                      size);
    return save(bitmap, fileName, quality);
}

} // namespace editor
