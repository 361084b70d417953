// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/escape_key.h"

namespace editor {

// Picks the Esc action from one flag; the caller carries it out.
EscapeAction EscapeActionFor(bool cropMode)
{
    return cropMode ? EscapeAction::LeaveCropMode : EscapeAction::CloseEditor;
}

} // namespace editor
