// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/custom_size_texts.h"

#include <algorithm>

namespace editor {

// Builds the size label of the custom-size save dialog and tests whether a file name is blank;
// neither function keeps state.
QString MaxUndistortedSizeText(int width, int height)
{
    return QStringLiteral("最大不失真尺寸: %1×%2").arg(width).arg(height);
}

bool IsBlankFileName(const QString &text)
{
    // Empty text counts as blank, since all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
    });
}

} // namespace editor
