// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace ui {

// For a window that places and sizes itself on the screen (the editor):
// where windows cannot place themselves (Wayland), it fills the screen
// instead, as full-screen, its fixed size lifted so that it takes the
// screen's. Nothing elsewhere. Call before the window is shown, or from its
// show event.
void FillScreenWhereWindowsCannotPlaceThemselves(QWidget *window);

// The same with the platform's answer given: what the above does on it.
void FillScreenUnless(QWidget *window, bool windowsCanPlaceThemselves);

} // namespace ui
