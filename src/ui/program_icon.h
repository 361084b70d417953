// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace ui {

// The program's icon, drawn from the same SVG the desktop entry names, at the
// sizes window managers and task bars ask for. The windows carry it
// (_NET_WM_ICON on X11) once it is the application's window icon.
[[nodiscard]] QIcon ProgramIcon();

} // namespace ui
