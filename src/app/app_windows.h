// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace editor {
class TSetupDlg;
class TselectDlg;
class TshowjpgDlg;
} // namespace editor

namespace app {

class TForm1;
class ThelpDlg;

// The program's five windows, created once in this order and destroyed
// together. Only Form1 is shown at start.
class AppWindows {
public:
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows &) = delete;
    AppWindows &operator=(const AppWindows &) = delete;

    TForm1 *Form1 = nullptr;
    ThelpDlg *helpDlg = nullptr;
    editor::TshowjpgDlg *showjpgDlg = nullptr;
    editor::TSetupDlg *SetupDlg = nullptr;
    editor::TselectDlg *selectDlg = nullptr;
};

} // namespace app
