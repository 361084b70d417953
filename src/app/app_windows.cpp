#include "app/app_windows.h"

#include "app/help_window.h"
#include "app/main_window.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/editor_window.h"

AppWindows::AppWindows()
{
    Form1 = new TForm1;
    helpDlg = new ThelpDlg(Form1);
    showjpgDlg = new TshowjpgDlg(Form1);
    SetupDlg = new TSetupDlg(Form1);
    selectDlg = new TselectDlg(Form1);
    Form1->setCompanions(helpDlg, showjpgDlg);
    showjpgDlg->setDialogs(SetupDlg, selectDlg);
}

AppWindows::~AppWindows()
{
    delete Form1; // owns the dialogs
}
