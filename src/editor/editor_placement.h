// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

#include <optional>

namespace editor {

// A screen of the desktop: all of it, and the part that panels and docks
// leave free.
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The screen the editor opens on: the one holding the centre of its owner's
// frame, else the one under the pointer, else the primary one (`primary`, an
// index into `screens`). -1 when there is no screen at all.
[[nodiscard]] int EditorScreenIndex(const QList<ScreenArea> &screens, int primary,
                                    std::optional<QPoint> ownerCentre,
                                    std::optional<QPoint> pointer);

// Where the editor stands on `screen`: `outer` with the frame, `client`
// inside it.
struct EditorPlacement {
    QRect outer;
    QSize client;
    friend bool operator==(const EditorPlacement &, const EditorPlacement &) = default;
};

// The window planned at the screen's top left corner, as wide as the screen
// and 30 pixels less high, keeps only the part that lies in the available
// area: it never covers a panel and never reaches onto another screen.
// `frame` is the window manager's frame as reported; sides below zero, or a
// frame that leaves no room, are not believed, so the window never grows
// beyond the area either.
[[nodiscard]] EditorPlacement EditorPlacementOn(const ScreenArea &screen, const QMargins &frame);

} // namespace editor
