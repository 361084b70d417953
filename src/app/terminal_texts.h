// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace app {

// The command line speaks the user's language where it can: English texts
// (built from translations/) are installed unless the user's locale is
// Chinese, in which case the program's own Chinese texts stay. The windows
// never call this and stay Chinese.
void InstallTerminalTexts(QCoreApplication &app);

} // namespace app
