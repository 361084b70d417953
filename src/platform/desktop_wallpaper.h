// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

class CommandRunner;

// How the desktop lays out a background picture.
enum class WallpaperPlacement { Centred, Tiled, Stretched };

struct WallpaperResult {
    bool ok = false;
    // The file the desktop now shows (see FreedesktopBackground); empty on
    // failure.
    QString shownFile;
    // On failure, the whole message for the user (caption "错误"): why, and
    // where the picture lies so that it can be set by hand.
    QString message;
};

// Sets the desktop background to a picture file. Widget-free; may run on any
// thread, one call at a time.
class DesktopBackground {
public:
    virtual ~DesktopBackground() = default;
    virtual WallpaperResult setBackground(const QString &file, WallpaperPlacement placement) = 0;
};

// The background setter in use. Tests install their own; nullptr restores
// the real one (FreedesktopBackground for XDG_CURRENT_DESKTOP, running real
// commands).
DesktopBackground &desktopBackground();
void setDesktopBackground(DesktopBackground *background);

// The Linux desktops, each through its own mechanism, picked from the
// entries of XDG_CURRENT_DESKTOP (the first one known wins):
//   GNOME, Unity, Budgie, Pantheon: gsettings, org.gnome.desktop.background
//     picture-options, picture-uri and picture-uri-dark;
//   Cinnamon: gsettings, org.cinnamon.desktop.background picture-options and
//     picture-uri; MATE: gsettings, org.mate.background picture-options and
//     picture-filename;
//   KDE Plasma: plasmashell's evaluateScript over D-Bus (dbus-send), setting
//     FillMode and Image of every desktop;
//   Xfce: xfconf-query, image-style and last-image of every
//     /backdrop/screen*/monitor*/workspace* that exists.
// When that fails, or for any other desktop, the desktop portal's
// SetWallpaperURI (gdbus), which gives no placement; when that fails too, a
// message that names the picture's path.
//
// Desktops cache a background by its name and ignore a setting that does
// not change, so setting the same file again would show the old picture. So
// the desktop is never pointed at `file` itself but at a fresh copy under a
// new name next to it ("rodo-<number>.BMP" for "rodo.BMP"; a hard link where
// the file system has them, which costs nothing and keeps the picture the
// desktop shows intact when `file` is replaced). Once the desktop has the
// new copy, earlier copies are removed; after a failure the new one is.
class FreedesktopBackground : public DesktopBackground {
public:
    enum class Desktop { Other, Gnome, Cinnamon, Mate, Plasma, Xfce };

    FreedesktopBackground(CommandRunner &runner, const QString &currentDesktop);

    [[nodiscard]] static Desktop desktopOf(const QString &currentDesktop);

    WallpaperResult setBackground(const QString &file, WallpaperPlacement placement) override;

private:
    // Each returns an empty text on success, otherwise the reason.
    QString setThroughOwnMechanism(Desktop desktop, const QString &path,
                                   WallpaperPlacement placement);
    QString setGsettings(const QString &schema, const QString &pictureKey,
                         const QString &pictureValue, const QString &darkKey,
                         WallpaperPlacement placement);
    QString setPlasma(const QString &uri, WallpaperPlacement placement);
    QString setXfce(const QString &path, WallpaperPlacement placement);
    QString setPortal(const QString &uri);
    // Runs one command; empty on success, otherwise the reason.
    QString run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);

    CommandRunner &m_runner;
    QString m_currentDesktop;
};

} // namespace platform
