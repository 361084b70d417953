// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts of the custom-size save dialog.
namespace editor {

// "最大不失真尺寸: " and the selection's size in photo pixels, width "×"
// height.
[[nodiscard]] QString MaxUndistortedSizeText(int width, int height);

// A file name field that holds nothing but blanks and control characters
// (or nothing at all) names no file.
[[nodiscard]] bool IsBlankFileName(const QString &text);

} // namespace editor
