// SPDX-License-Identifier: GPL-3.0-or-later

// The editor window's controls and their places.
#include "editor/editor_window.h"

#include "editor/crop_tool.h"
#include "editor/editor_placing.h"
#include "editor/editor_toolbar.h"
#include "editor/info_panel.h"
#include "editor/photo_view.h"
#include "editor/view_loader.h"
#include "ui/ui_style.h"

#include <QLabel>
#include <QLineEdit>

namespace editor {

void TshowjpgDlg::FormCreate()
{
    setObjectName(QStringLiteral("showjpgDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    ui::setBackground(this, Qt::white);

    photoView = new PhotoView(this);

    m_infoPanel = new InfoPanel(this);
    Panel2 = m_infoPanel;
    Label3 = m_infoPanel->Label3;
    ListView1 = m_infoPanel->ListView1;
    GroupBox1 = m_infoPanel->GroupBox1;
    Edit1 = m_infoPanel->Edit1;
    Edit2 = m_infoPanel->Edit2;
    Edit3 = m_infoPanel->Edit3;
    Image2 = m_infoPanel->Image2;
    Label1 = m_infoPanel->Label1;
    Label2 = m_infoPanel->Label2;

    m_toolbar = new EditorToolbar(this);
    Panel1 = m_toolbar;
    Panel3 = m_toolbar->Panel3;
    SpeedButton5 = m_toolbar->SpeedButton5;
    SpeedButton6 = m_toolbar->SpeedButton6;
    SpeedButton7 = m_toolbar->SpeedButton7;
    SpeedButton8 = m_toolbar->SpeedButton8;
    ComboBox1 = m_toolbar->ComboBox1;
    SpeedButton1 = m_toolbar->SpeedButton1;
    SpeedButton2 = m_toolbar->SpeedButton2;
    Image3 = m_toolbar->Image3;
    Image4 = m_toolbar->Image4;

    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(592, 24, 60, 20);
    Edit4->hide();

    m_cropTool = new CropTool(this, photoView, m_view);
    Image1 = m_cropTool->overlay();
    Timer1 = m_cropTool->timer();

    // Sized for the primary screen until it is shown on one (showEvent).
    m_placing = new EditorPlacing(this);
    m_placing->sizeForPrimaryScreen();
    LayOut();
}

void TshowjpgDlg::LayOut()
{
    const int CW = width();
    const int CH = height();

    m_infoPanel->setClientHeight(CH);
    const int frameWidth = qMax(0, frameGeometry().width() - CW);
    m_toolbar->placeAt(Panel2->width(), Image2->y(), CW + frameWidth);

    // The image area and the row below it, which the view keeps white.
    const QSize area(CW - Panel2->width(), CH - 40);
    photoView->setGeometry(Panel2->width(), 0, area.width(), area.height() + 1);
    photoView->lower();
    m_loader->setArea(area);
}

} // namespace editor
