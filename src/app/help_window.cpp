#include "app/help_window.h"

#include "platform/ui_style.h"

ThelpDlg::ThelpDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("helpDlg"));
    setWindowTitle(QStringLiteral("岚舸JPEG文件批量缩放器 简易帮助"));
    setFixedSize(790, 542);
    setFont(ui::songFont(16));
    ui::setBackground(this, ui::kSkyBlue);
}
