#include "app/main_window.h"

#include "platform/ui_style.h"

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("岚舸JPEG文件批量缩放器  1.20"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(792, 532);
    setFont(ui::songFont(14));
    ui::setBackground(this, ui::kSkyBlue);
    FormCreate();
}

void TForm1::setCompanions(ThelpDlg *helpDlg, TshowjpgDlg *showjpgDlg)
{
    m_helpDlg = helpDlg;
    m_showjpgDlg = showjpgDlg;
}

void TForm1::FormCreate() {}
