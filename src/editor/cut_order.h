// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_outcome.h"
#include "editor/selection.h"
#include "editor/selection_saving.h"
#include "editor/selection_wallpaper.h"
#include "editor/view_state.h"
#include "imaging/rotate_flip.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <variant>

namespace editor {

// The scales a selection is saved at.
enum class CutScale {
    AsShown,    // "保存选区中的图像": the pixels on the screen
    PhotoScale, // "选区按原图比例保存": the photo's own pixels, one to one
    CustomSize, // "选区按自定义尺寸保存": the photo's pixels drawn to a size typed in
};

// A JPEG file to write; refused when it names one of `protectedPaths`
// (ProtectedPhotoPaths).
struct CutToFile {
    QString fileName;
    QStringList protectedPaths;
};

// The desktop's background, by way of a bitmap in `folder` (see
// SetSelectionAsWallpaper). Always the photo's own pixels.
struct CutToDesktop {
    WallpaperCommand command = WallpaperCommand::Centred;
    QSize screenSize; // device pixels, for ScreenSize
    platform::DesktopBackground *desktop = &platform::desktopBackground(); // never null
    QString folder = WallpaperFolder();
};

// One command of the crop overlay that writes the selection, as a value: the
// window fills it in (its dialog answered, if it has one) and the cut job
// runs it. It holds everything by value, so it may run on any thread.
struct CutOrder {
    // What to cut: the selection on the photo as the editor shows it.
    QString photoPath;
    imaging::RotateFlipType orientation = imaging::RotateNoneFlipNone;
    ViewState view;
    Selection selection;
    QImage snapshot; // AsShown: the crop overlay's picture of the view

    // At which scale; `size` and `quality` are CustomSize's (the other two
    // have their own qualities, kShownSaveQuality and kPhotoScaleSaveQuality).
    CutScale scale = CutScale::PhotoScale;
    QSize size;
    int quality = kPhotoScaleSaveQuality;

    // Where to write.
    std::variant<CutToFile, CutToDesktop> target;
};

// Does what `order` says (SaveSelectionAsShown, SaveCutAtPhotoScale,
// SaveCutAtSize or SetSelectionAsWallpaper on the CutSelection of the
// photo). Widget-free; the cut job runs it off the UI thread.
[[nodiscard]] CutOutcome RunCutOrder(const CutOrder &order);

} // namespace editor
