// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/view_loading.h"

namespace editor {

ViewLoading ViewLoading::after(const QString &path, bool readable, bool firstLook) const
{
    if (!readable)
        return {LoadingState::Failed, shownPath, false};
    // `onItsWay` follows `firstLook`: a coarse picture leaves the sharp one pending, a sharp one
    // ends the wait.
    return {firstLook ? LoadingState::FirstLook : LoadingState::Sharp, path, firstLook};
}

} // namespace editor
