// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The small pictures left of the button captions, the maker's logo and the
// program's picture, drawn in code so that the program ships no image files.
namespace ui {

enum class ButtonPicture {
    AddFiles,    // a page with a plus
    AddFolder,   // an open folder
    Stop,        // a red stop square
    RemoveEntry, // a page with a minus
    ClearList,   // a red cross
    Help,        // a blue question mark
    Convert,     // a green arrow
    Exit,        // a door with an arrow
    Folder,      // a closed folder
    Confirm,     // a green tick
    Crop,        // two crossed corner marks framing a square
    Restore,     // a photo frame with a curved arrow back
    Cancel,      // a red disc with a white cross
    SaveFile,    // a blue floppy disk
    Desktop,     // a screen on its stand
    First,       // a bar and a triangle pointing left
    Previous,    // a triangle pointing left
    Next,        // a triangle pointing right
    Last,        // a triangle pointing right and a bar
};

// The navigation pictures carry a disabled state of their own, pale grey,
// so that a disabled step never looks like an enabled one whatever the
// desktop's theme.
[[nodiscard]] QIcon buttonPicture(ButtonPicture picture);
// The maker's logo, square.
[[nodiscard]] QPixmap makerLogo(int side);
// The program's own picture: a photo frame with a shrink arrow, square.
[[nodiscard]] QPixmap programPicture(int side);

} // namespace ui
