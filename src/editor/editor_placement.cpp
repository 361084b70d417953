// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_placement.h"

#include <algorithm>

namespace editor {

// Works out the editor's place from plain values: one function picks a screen by index, the other
// turns that screen and the window's frame into an outer rectangle and a client size. Neither
// touches a window.
int EditorScreenIndex(const QList<ScreenArea> &screens, int primary,
                      std::optional<QPoint> ownerCentre, std::optional<QPoint> pointer)
{
    for (const std::optional<QPoint> &point : {ownerCentre, pointer}) {
        if (!point)
            continue;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            if (screens[i].geometry.contains(*point))
                return int(i);
        }
    }
    if (primary >= 0 && primary < screens.size())
        return primary;
    return screens.isEmpty() ? -1 : 0;
}

EditorPlacement EditorPlacementOn(const ScreenArea &screen, const QMargins &frame)
{
    const QRect planned(screen.geometry.topLeft(), screen.geometry.size() - QSize(0, 30));
    const QRect available = screen.available.isValid() ? screen.available : screen.geometry;
    // With a 40 pixel panel on top of a 1920×1080 screen, rows 0-1049 and 40-1079 meet in 40-1049,
    // so the window is 1010 high.
    QRect outer = planned & available;
    // Panels that leave less than 30 pixels of the screen's top free: the
    // free area itself.
    if (outer.isEmpty())
        outer = available;

    QMargins sides(std::max(0, frame.left()), std::max(0, frame.top()),
                   std::max(0, frame.right()), std::max(0, frame.bottom()));
    // Frame sides of 4, 30, 4 and 4 turn an outer 1920×1050 into a client of 1912×1016.
    if (sides.left() + sides.right() >= outer.width() ||
        sides.top() + sides.bottom() >= outer.height())
        sides = QMargins();
    return {outer, outer.size().shrunkBy(sides)};
}

} // namespace editor
