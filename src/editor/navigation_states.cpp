// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/navigation_states.h"

#include "editor/photo_list.h"

namespace editor {

// Derives from the list's selected row which ways the editor can step and which captions lie one
// step away, next before previous.
NavigationStates NavigationStatesFor(int index, int count)
{
    // A single photo has nowhere to step to, so it disables all four just as an invalid index
    // does.
    if (count <= 0 || index < 0 || index >= count || count == 1)
        return {};
    if (index == 0)
        return {false, false, true, true};
    if (index == count - 1)
        return {true, true, false, false};
    return {true, true, true, true};
}

QStringList NeighbourPaths(const PhotoList &list)
{
    QStringList neighbours;
    const int row = list.selectedRow();
    if (row < 0)
        return neighbours;
    if (row + 1 < list.count())
        neighbours.append(list.caption(row + 1));
    if (row > 0)
        neighbours.append(list.caption(row - 1));
    return neighbours;
}

} // namespace editor
