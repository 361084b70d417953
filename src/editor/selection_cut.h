// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_outcome.h"
#include "editor/selection.h"
#include "editor/view_state.h"
#include "imaging/image.h"

#include <QSize>
#include <QString>

namespace editor {

// The part of the photo a selection stands for, shared by the commands that
// save the photo's own pixels and by the wallpaper commands. Each side has
// its own scale, photo width / drawn width across and photo height / drawn
// height down (photo = the photo's size as displayed, after the chosen turn):
// the drawn height is rounded, so one scale for both would lose or invent
// rows, and a selection of the whole drawn photo must cut the whole photo.
// The result is clipped to the photo, since a selection made with the ratio
// locked can reach outside it. Empty (all zero) when there is nothing to
// cut: an empty selection, a drawn width or height of 0, or a selection that
// covers no pixel of the photo.
[[nodiscard]] PhotoRect SourceRectInPhoto(const Selection &selection, const ViewState &view,
                                          QSize photo);

// The selection cut out of the photo on display, ready to be drawn.
struct PhotoCut {
    // The photo loaded again from its file and turned as the editor shows
    // it. Only its header is read here; the pixels are decoded when the cut
    // is drawn, at a reduced scale where the drawing allows.
    imaging::Image photo;
    QString photoPath;
    // In pixels of the turned photo; never empty when `failure` is None.
    PhotoRect source;
    // None, EmptySelection, PhotoGone, PhotoUnreadable or OutsidePhoto.
    CutFailure failure = CutFailure::None;

    [[nodiscard]] bool ok() const { return failure == CutFailure::None; }
    [[nodiscard]] QSize sourceSize() const { return {source.width, source.height}; }
};

// Loads the photo at `photoPath`, turns it by `orientation` (the index of the
// editor's orientation list, 0 to 7 = imaging::RotateFlipType) and finds
// the selection in it (SourceRectInPhoto). Cheap: reads the header only.
// Widget-free and safe on any thread; the cut then belongs to that thread.
[[nodiscard]] PhotoCut CutSelection(const QString &photoPath, imaging::RotateFlipType orientation,
                                    const ViewState &view, const Selection &selection);

// The cut drawn into a new bitmap of `size` pixels in `format`, with the
// high-quality filter (a one-to-one copy when `size` is the cut's own).
// On failure a null image and `failure` says why (PhotoGone or PhotoUnreadable
// when the pixels cannot be decoded, TooLarge when no such bitmap can be made).
[[nodiscard]] imaging::Image DrawCut(const PhotoCut &cut, QSize size, imaging::PixelFormat format,
                                     CutFailure *failure);

} // namespace editor
