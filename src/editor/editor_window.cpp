#include "editor/editor_window.h"

TshowjpgDlg::TshowjpgDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("showjpgDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
}
