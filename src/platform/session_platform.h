// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Which Qt platform the windows run on, chosen from the session before the
// application object exists.
//
// The editor places itself at 0,0, stays on top and holds the pointer inside
// the crop overlay; a Wayland client can do none of these. So where the
// session also offers an X display (XWayland), the windows run there; a user
// who names a platform (QT_QPA_PLATFORM or -platform) gets that one.

// What the session offers; each field is the environment variable's text
// (empty when unset).
struct SessionVariables {
    QString qtQpaPlatform;   // QT_QPA_PLATFORM
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString display;         // DISPLAY
    QString xdgSessionType;  // XDG_SESSION_TYPE
    bool platformArgument = false; // "-platform" among the program's arguments
};

// The platform to ask Qt for, e.g. "xcb"; empty to leave the choice to Qt
// (the user chose, or the session is not Wayland with an X display beside).
[[nodiscard]] QString ChosenPlatform(const SessionVariables &session);

// The session of this process: its environment and arguments.
[[nodiscard]] SessionVariables CurrentSession(int argc, char *argv[]);

// Sets the choice for Qt to read (QT_QPA_PLATFORM) when there is one. Call
// before the application object is made.
void ApplyChosenPlatform(int argc, char *argv[]);

// Whether the application runs on a Wayland compositor. Only valid once
// the application object exists.
[[nodiscard]] bool runsOnWayland();

// Whether a top-level window may put itself where it likes and stay above
// the others: false on Wayland, where the compositor places windows. Reads
// the platform the application runs on, so only valid once it exists.
[[nodiscard]] bool windowsCanPlaceThemselves();

} // namespace platform
