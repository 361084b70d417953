// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the editor's save and wallpaper commands write: checks of the files,
// and a desktop that records what it is asked to show.

#include "platform/desktop_wallpaper.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace testkit {

// Empty when the file at `path` is a baseline JPEG of `size` written at
// `quality` without an APP1 (EXIF) segment; otherwise what is wrong.
[[nodiscard]] QString checkSavedJpeg(const QString &path, QSize size, int quality);

// The bits per pixel a BMP file's header gives, or 0.
[[nodiscard]] int bmpBitsPerPixel(const QByteArray &bmp);

// Sets no background: records each request with the file's contents at
// that moment, and succeeds or fails as told.
class RecordingDesktop : public platform::DesktopBackground {
public:
    struct Call {
        QString file;
        platform::WallpaperPlacement placement;
        QByteArray contents;
    };
    QList<Call> calls;
    bool succeed = true;

    platform::WallpaperResult setBackground(const QString &file,
                                            platform::WallpaperPlacement placement) override;
};

} // namespace testkit
