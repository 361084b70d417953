// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/crop_selection.h"
#include "editor/view_state.h"

#include <optional>

namespace editor {

// The commands of the overlay's "选区" menu. Each returns the new crop state;
// the window then repaints the overlay (all but the lock toggle), which
// wipes the outline (outlineShown goes false) until the next tick draws it
// at the new place. W and H below are the drawn photo's size.

// A landscape or square a:b rectangle at the photo's top-left corner: the
// whole photo when W:H is exactly a:b, else full width or full height with
// the other side rounded (halves to even). Releases the ratio lock and keeps
// SelectionRatio. A photo drawn 0 rows high has no such rectangle except
// 1:1's empty one; the selection then stays.
[[nodiscard]] CropState SelectRatio(const CropState &state, const ViewState &view, int a, int b);

// "全选": the whole drawn photo; releases the lock.
[[nodiscard]] CropState SelectAll(const CropState &state, const ViewState &view);

// "不选": an empty selection at 0, 0; releases the lock.
[[nodiscard]] CropState SelectNone(const CropState &state);

// "锁定选区比例": toggles the lock and, when the selection has a width,
// records its height / width as SelectionRatio (on and off alike).
[[nodiscard]] CropState ToggleRatioLock(const CropState &state);

// What "自定义" sets in its dialog: the drawn photo's size as the maxima and
// half of it as the starting values.
struct CustomSelectionSetup {
    int maxWidth = 0;
    int maxHeight = 0;
    int width = 0;
    int height = 0;

    bool operator==(const CustomSelectionSetup &) const = default;
};

[[nodiscard]] CustomSelectionSetup CustomSelectionStart(const ViewState &view);

// The accepted dialog's values, in window pixels of the drawn photo.
struct CustomSelection {
    int width = 0;
    int height = 0;
    bool lockRatio = false; // "同时锁定选区比例"
};

// After the "自定义" dialog closed: the lock is released either way; an
// accepted size becomes the selection at the photo's top-left corner, and
// with "同时锁定选区比例" the lock is then toggled on, recording the ratio.
// None (cancelled or closed) leaves the selection as it was.
[[nodiscard]] CropState ApplyCustomSelection(const CropState &state, const ViewState &view,
                                             const std::optional<CustomSelection> &accepted);

} // namespace editor
