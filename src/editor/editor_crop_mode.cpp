// SPDX-License-Identifier: GPL-3.0-or-later

// Crop mode as the window sees it: the toolbar while it is on, and the
// handlers that hand the pointer, the timer and the menu to the crop tool.
#include "editor/editor_window.h"

#include "editor/crop_tool.h"
#include "editor/editor_toolbar.h"
#include "editor/info_panel.h"

namespace editor {

namespace {

// How long entering crop mode waits for a photo still on its way, so that
// the snapshot shows what the window says it shows.
constexpr int kPhotoWaitMs = 10000;

} // namespace

void TshowjpgDlg::SpeedButton1Click()
{
    if (m_view.FCropMode)
        LeaveCropMode();
    else
        EnterCropMode();
}

void TshowjpgDlg::EnterCropMode()
{
    if (isLoadingPhoto())
        waitForPhoto(kPhotoWaitMs);
    m_toolbar->setViewControlsEnabled(false);
    m_toolbar->showCropMode(true);
    m_view.FCropMode = true;
    m_cropTool->activate();
    Panel1->raise();
}

void TshowjpgDlg::LeaveCropMode()
{
    m_toolbar->setViewControlsEnabled(true);
    m_view.FCropMode = false;
    m_cropTool->deactivate();
    m_toolbar->showCropMode(false);
    m_infoPanel->clearReadOuts();
    // The view comes back as the file is now.
    if (isVisible())
        LoadPhoto(selectedCaption());
}

void TshowjpgDlg::Image1MouseDown(QPoint clientPos, Qt::MouseButton button)
{
    m_cropTool->press(clientPos, button);
}

void TshowjpgDlg::Image1MouseMove(QPoint clientPos, Qt::MouseButtons buttons)
{
    m_cropTool->move(clientPos, buttons);
}

void TshowjpgDlg::Image1MouseUp(QPoint, Qt::MouseButton)
{
    m_cropTool->release();
}

void TshowjpgDlg::Timer1Timer()
{
    m_cropTool->tick();
}

const CropState &TshowjpgDlg::cropState() const
{
    return m_cropTool->state();
}

} // namespace editor
