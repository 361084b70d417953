// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace editor {

// Enabled states of the editor's navigation buttons for the selected row
// `index` of `count` rows. All disabled when there is no valid selection.
struct NavigationStates {
    bool first = false;    // SpeedButton5
    bool previous = false; // SpeedButton6
    bool next = false;     // SpeedButton7
    bool last = false;     // SpeedButton8

    bool operator==(const NavigationStates &) const = default;
};
[[nodiscard]] NavigationStates NavigationStatesFor(int index, int count);

class PhotoList;

// The photos next to the list's selected row, the next one first: the ones
// a step through the list shows next. None without a selection.
[[nodiscard]] QStringList NeighbourPaths(const PhotoList &list);

} // namespace editor
