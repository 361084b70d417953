// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_outcome.h"
#include "editor/selection_cut.h"
#include "platform/desktop_wallpaper.h"

#include <QSize>
#include <QString>

namespace editor {

// The bitmap the wallpaper commands write, in WallpaperFolder().
inline const QString kWallpaperFileName = QStringLiteral("rodo.BMP");

// The commands of "选区－>桌面": "居中", "平铺", "拉伸", "桌面尺寸".
enum class WallpaperCommand { Centred, Tiled, Stretched, ScreenSize };

// The program's per-user data folder (QStandardPaths::AppDataLocation).
[[nodiscard]] QString WallpaperFolder();

// Writes the cut as a 24-bit BMP named kWallpaperFileName in `folder`
// (created when missing): at the photo's resolution, or, when `stretchTo` is
// not empty, stretched on both axes to it with the high-quality filter. The
// file is replaced atomically, since the desktop may read it at any moment.
// On success `file` is its full path.
[[nodiscard]] CutOutcome WriteWallpaperBitmap(const PhotoCut &cut, QSize stretchTo,
                                              const QString &folder);

// One wallpaper command after the selection check: writes the bitmap
// (stretched to `screenSize`, the screen's size in device pixels, for
// ScreenSize) and only when it was written sets the desktop background to it
// (centred for Centred and ScreenSize, tiled, stretched). BackgroundNotSet
// carries the desktop's own message in `detail`.
[[nodiscard]] CutOutcome SetSelectionAsWallpaper(const PhotoCut &cut, WallpaperCommand command,
                                                 QSize screenSize,
                                                 platform::DesktopBackground &desktop,
                                                 const QString &folder = WallpaperFolder());

} // namespace editor
