// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_selection_rules.h"

namespace editor {

// Checks both sides against inclusive limits: with a maximum of 400, 1 and 400 pass while 0 and
// 401 fail.
QString CustomSelectionSizeError(int width, int maxWidth, int height, int maxHeight)
{
    if (width < 1 || width > maxWidth)
        return QStringLiteral("你选择的宽度超出了范围!");
    if (height < 1 || height > maxHeight)
        return QStringLiteral("你选择的高度超出了范围!");
    return {};
}

} // namespace editor
