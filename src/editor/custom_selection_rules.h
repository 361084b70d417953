// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace editor {

// The message the custom selection dialog shows for a typed size, or an empty
// text when both sides lie within 1..their maximum. The width is checked
// first.
[[nodiscard]] QString CustomSelectionSizeError(int width, int maxWidth, int height,
                                               int maxHeight);

} // namespace editor
