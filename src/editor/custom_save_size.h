// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_outcome.h"

#include <QSize>
#include <QString>

namespace editor {

// Which side of the custom-size save the typed number sets ("宽度" is item 0
// of the dialog's list, "高度" item 1).
enum class CustomSide { Width = 0, Height = 1 };

struct CustomSize {
    QSize size;
    CutFailure failure = CutFailure::None; // None, InvalidSize or TooLarge

    [[nodiscard]] bool ok() const { return failure == CutFailure::None; }
};

// The new size for a cut of `cut` photo pixels: by width, (V, round(h x V / w));
// by height, (round(w x V / h), V). The product h x V (or w x V) is a 32-bit
// integer product, the quotient a double, and round takes halves to even.
// A product beyond 32 bits, which would wrap to a meaningless size, gives
// TooLarge (no such size could be made anyway: it is far beyond
// imaging::kMaxPixels for any photo that loads). A side below 1 gives
// InvalidSize, more pixels than a bitmap may have TooLarge; `size` is
// filled in for the message in both cases.
[[nodiscard]] CustomSize CustomSaveSize(QSize cut, CustomSide side, int number);

} // namespace editor
