#include "editor/navigation_states.h"

namespace editor {

NavigationStates NavigationStatesFor(int index, int count)
{
    if (count <= 0 || index < 0 || index >= count || count == 1)
        return {};
    if (index == 0)
        return {false, false, true, true};
    if (index == count - 1)
        return {true, true, false, false};
    return {true, true, true, true};
}

} // namespace editor
