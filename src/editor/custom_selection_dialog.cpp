#include "editor/custom_selection_dialog.h"

TselectDlg::TselectDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("selectDlg"));
}
