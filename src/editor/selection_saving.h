// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_outcome.h"
#include "editor/selection.h"
#include "editor/selection_cut.h"
#include "editor/view_state.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace editor {

class PhotoList;

// JPEG qualities of "保存选区中的图像" and "选区按原图比例保存"; the custom-size
// save takes its dialog's.
inline constexpr int kShownSaveQuality = 90;
inline constexpr int kPhotoScaleSaveQuality = 75;

// The files no save may replace: the photo on display and every photo of
// the main list (compared by the file they are, see ListedPhotoGuard).
[[nodiscard]] QStringList ProtectedPhotoPaths(const PhotoList &list, const QString &shownPhoto);

// The pixels "保存选区中的图像" saves, from the crop overlay's snapshot (one
// pixel wider and higher than the drawn photo, its origin at FPicLeft,
// FPicTop): a bitmap of the selection's size (the selection clipped to the
// drawn photo) onto which the snapshot's rectangle from (FSelX1 - FPicLeft +
// 1, FSelY1 - FPicTop + 1) to (FSelX2 - FPicLeft, FSelY2 - FPicTop), right and
// bottom exclusive, is stretched nearest-neighbour. That source leaves out
// the selection's first column and row, so one column and one row come out
// twice. A selection one pixel wide (or high) takes its own column (or row)
// instead of an empty source. Null with `failure` set (EmptySelection,
// OutsidePhoto, TooLarge) when there is nothing to save.
[[nodiscard]] QImage ShownSelectionPixels(const QImage &snapshot, const ViewState &view,
                                          const Selection &selection, CutFailure *failure);

// Every save below writes a baseline JPEG without any of the photo's
// metadata, atomically (convert::SaveJpegWithQuality): a failed save leaves
// an existing file whole and no temporary file behind. A `fileName` that
// names one of `protectedPaths` (ProtectedPhotoPaths) is refused before
// anything is done; any other existing file is replaced. All are
// widget-free and may run on a worker thread.

// "保存选区中的图像": ShownSelectionPixels at kShownSaveQuality.
[[nodiscard]] CutOutcome SaveSelectionAsShown(const QImage &snapshot, const ViewState &view,
                                              const Selection &selection, const QString &fileName,
                                              const QStringList &protectedPaths);

// "选区按原图比例保存": the cut one to one at kPhotoScaleSaveQuality.
[[nodiscard]] CutOutcome SaveCutAtPhotoScale(const PhotoCut &cut, const QString &fileName,
                                             const QStringList &protectedPaths);

// "选区按自定义尺寸保存": the cut drawn to `size` (see CustomSaveSize) with the
// high-quality filter, at `quality` (the dialog's slider).
[[nodiscard]] CutOutcome SaveCutAtSize(const PhotoCut &cut, QSize size, int quality,
                                       const QString &fileName, const QStringList &protectedPaths);

} // namespace editor
