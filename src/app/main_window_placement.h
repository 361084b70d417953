// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace app {

// Shows `window` centred on its screen, frame included. A window manager
// puts its frame around the window only after the window is mapped, so the
// window is centred again once the frame's size is known.
void ShowCentred(QWidget *window);

} // namespace app
