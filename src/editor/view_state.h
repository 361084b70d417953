// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace editor {

// What the editor window shows, in its client pixels (origin top-left). The
// crop mode, the selection tools and the save and wallpaper commands all work
// from these.
struct ViewState {
    // The drawn photo: FPicLeft, FPicTop is its first column and row (the
    // information panel's width is included in FPicLeft); FPicRight and
    // FPicBottom are the column and row just past it, where the outline's
    // right and bottom lines lie.
    int FPicLeft = 0;
    int FPicTop = 0;
    int FPicRight = 0;
    int FPicBottom = 0;
    // The photo's width in pixels as displayed (after the chosen turn); 0
    // when the photo could not be read.
    int FPhotoWidth = 0;
    bool FCropMode = false;

    [[nodiscard]] int drawnWidth() const { return FPicRight - FPicLeft; }
    [[nodiscard]] int drawnHeight() const { return FPicBottom - FPicTop; }

    bool operator==(const ViewState &) const = default;
};

} // namespace editor
