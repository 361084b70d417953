// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_wallpaper.h"

#include "convert/jpeg_saving.h"
#include "imaging/encoders.h"

#include <QDir>
#include <QStandardPaths>

namespace editor {

QString WallpaperFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

CutOutcome WriteWallpaperBitmap(const PhotoCut &cut, QSize stretchTo, const QString &folder)
{
    // `folder` may be empty here; that case is refused only further down, before anything is
    // written.
    const QString path = QDir(folder).filePath(kWallpaperFileName);
    const QSize size = stretchTo.isEmpty() ? cut.sourceSize() : stretchTo;
    // Starts out as the success result. Each failure below overwrites only what differs, so `file`
    // names the bitmap unless the trouble lies with the photo, when it names the photo.
    CutOutcome outcome{CutFailure::None, path, size, {}};
    if (!cut.ok()) {
        outcome.failure = cut.failure;
        if (IsAboutPhoto(cut.failure))
            outcome.file = cut.photoPath;
        return outcome;
    }
    const imaging::Image bitmap =
        DrawCut(cut, size, imaging::PixelFormat24bppRGB, &outcome.failure);
    if (bitmap.isNull()) {
        if (IsAboutPhoto(outcome.failure))
            outcome.file = cut.photoPath;
        return outcome;
    }
    // Encoded wholly in memory before the folder is made, so a cut that cannot be drawn or encoded
    // leaves no new folder and the old bitmap untouched.
    const QByteArray bmp = imaging::encodeBmp(bitmap);
    if (bmp.isEmpty()) {
        outcome.failure = CutFailure::TooLarge;
        return outcome;
    }
    // mkpath also succeeds when the folder exists. An empty name is refused because QDir would
    // take it for the current directory.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        outcome.failure = CutFailure::CannotWrite;
        outcome.detail = QStringLiteral("无法创建文件夹");
        return outcome;
    }
    const convert::SaveResult written = convert::WriteFileAtomically(path, bmp);
    if (!written.ok()) {
        outcome.failure = CutFailure::CannotWrite;
        outcome.detail = written.detail;
    }
    return outcome;
}

CutOutcome SetSelectionAsWallpaper(const PhotoCut &cut, WallpaperCommand command, QSize screenSize,
                                   platform::DesktopBackground &desktop, const QString &folder)
{
    const bool toScreen = command == WallpaperCommand::ScreenSize;
    // Must come before the write: WriteWallpaperBitmap reads an empty size, such as 0 x 1080, as
    // "do not stretch" and would write the photo's resolution instead.
    if (toScreen && screenSize.isEmpty())
        return {CutFailure::InvalidSize, QDir(folder).filePath(kWallpaperFileName), screenSize, {}};
    CutOutcome outcome = WriteWallpaperBitmap(cut, toScreen ? screenSize : QSize(), folder);
    if (!outcome.ok())
        return outcome; // the desktop keeps what it shows
    // ScreenSize keeps this default too, its bitmap having been stretched to the screen already.
    platform::WallpaperPlacement placement = platform::WallpaperPlacement::Centred;
    if (command == WallpaperCommand::Tiled)
        placement = platform::WallpaperPlacement::Tiled;
    else if (command == WallpaperCommand::Stretched)
        placement = platform::WallpaperPlacement::Stretched;
    const platform::WallpaperResult set = desktop.setBackground(outcome.file, placement);
    // The new bitmap stays on disk in this case, and `file` still names it.
    if (!set.ok) {
        outcome.failure = CutFailure::BackgroundNotSet;
        outcome.detail = set.message;
    }
    return outcome;
}

} // namespace editor
