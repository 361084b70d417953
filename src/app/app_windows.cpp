// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_windows.h"

#include "app/help_window.h"
#include "app/main_window.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/editor_window.h"

namespace app {

AppWindows::AppWindows()
{
    Form1 = new TForm1;
    helpDlg = new ThelpDlg(Form1);
    showjpgDlg = new editor::TshowjpgDlg(Form1);
    // The editor's dialogs belong to the editor, which stays on top: owned
    // by the main window they would open beneath it.
    SetupDlg = new editor::TSetupDlg(showjpgDlg);
    selectDlg = new editor::TselectDlg(showjpgDlg);
    Form1->setCompanions(helpDlg, showjpgDlg);
    showjpgDlg->setDialogs(SetupDlg, selectDlg);
}

AppWindows::~AppWindows()
{
    delete Form1; // owns the other windows
}

} // namespace app
