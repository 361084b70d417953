// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace ui {

// Holds the mouse pointer inside `widget`'s rectangle until
// ReleaseCursorClip, where the platform allows it. On X11 this is an active
// pointer grab confined to the widget's own native window, so the widget
// becomes native (set Qt::WA_NativeWindow on it beforehand to avoid creating
// that window in the middle of a press), and it receives every pointer event
// until the release. Elsewhere (Wayland, Windows, offscreen) nothing happens
// and callers rely on clamping the positions they use. Failures are ignored.
void ConfineCursorToWidget(QWidget *widget);

// Ends what ConfineCursorToWidget started; nothing when it holds nothing.
void ReleaseCursorClip();

} // namespace ui
