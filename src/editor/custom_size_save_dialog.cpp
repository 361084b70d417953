#include "editor/custom_size_save_dialog.h"

TSetupDlg::TSetupDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetupDlg"));
}
