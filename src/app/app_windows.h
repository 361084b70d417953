// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;
class ThelpDlg;
class TshowjpgDlg;
class TSetupDlg;
class TselectDlg;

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
    TshowjpgDlg *showjpgDlg = nullptr;
    TSetupDlg *SetupDlg = nullptr;
    TselectDlg *selectDlg = nullptr;
};
