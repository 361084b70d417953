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
    m_toolbar = new EditorToolbar(this);

    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(592, 24, 60, 20);
    Edit4->hide();

    m_cropTool = new CropTool(this, photoView, m_view);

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
    m_toolbar->placeAt(m_infoPanel->width(), m_infoPanel->Image2->y(), CW + frameWidth);

    // The image area and the row below it, which the view keeps white.
    const QSize area(CW - m_infoPanel->width(), CH - 40);
    photoView->setGeometry(m_infoPanel->width(), 0, area.width(), area.height() + 1);
    photoView->lower();
    m_loader->setArea(area);
}

} // namespace editor
