// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace editor {

// What Esc does in the editor. In crop mode it never closes the window, which
// would throw the selection away: it leaves crop mode, as "还原" does.
// Otherwise it closes the editor, as in a photo viewer.
enum class EscapeAction { LeaveCropMode, CloseEditor };
[[nodiscard]] EscapeAction EscapeActionFor(bool cropMode);

} // namespace editor
