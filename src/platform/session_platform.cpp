// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/session_platform.h"

#include <QGuiApplication>

#include <cstring>

namespace platform {

// Steers a Wayland session to its X server before Qt starts, and tells later which platform the
// windows ended up on. ApplyChosenPlatform gathers environment and arguments into a plain struct,
// lets ChosenPlatform decide from that struct alone, and writes a non-empty result back to the
// environment, where the application object reads it. The last two functions ask Qt instead, so
// they report the platform really in use.
QString ChosenPlatform(const SessionVariables &session)
{
    if (!session.qtQpaPlatform.isEmpty() || session.platformArgument)
        return {};
    if (session.display.isEmpty())
        return {}; // no X server: Wayland or nothing, Qt finds out
    // Either sign is enough: with WAYLAND_DISPLAY unset, an XDG_SESSION_TYPE of "Wayland" in any
    // letter case still leads to "xcb".
    const bool wayland = !session.waylandDisplay.isEmpty() ||
                         session.xdgSessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
    return wayland ? QStringLiteral("xcb") : QString();
}

SessionVariables CurrentSession(int argc, char *argv[])
{
    SessionVariables session;
    session.qtQpaPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    session.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    session.display = qEnvironmentVariable("DISPLAY");
    session.xdgSessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    for (int i = 1; i < argc; ++i) {
        // Qt takes "-platform" and "--platform", each followed by its value.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            session.platformArgument = true;
    }
    return session;
}

void ApplyChosenPlatform(int argc, char *argv[])
{
    const QString platform = ChosenPlatform(CurrentSession(argc, argv));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
}

bool runsOnWayland()
{
    // A prefix match, so a name such as "wayland-egl" counts as well.
    return QGuiApplication::platformName().startsWith(u"wayland");
}

bool windowsCanPlaceThemselves()
{
    return !runsOnWayland();
}

} // namespace platform
