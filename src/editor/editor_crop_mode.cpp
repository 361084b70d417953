// SPDX-License-Identifier: GPL-3.0-or-later

// Crop mode as the window sees it: the toolbar while it is on; the crop
// tool takes the overlay's pointer and timer itself.
#include "editor/editor_window.h"

#include "editor/crop_tool.h"
#include "editor/editor_toolbar.h"
#include "editor/info_panel.h"
#include "editor/view_loader.h"

namespace editor {

void TshowjpgDlg::SpeedButton1Click()
{
    if (m_view.FCropMode)
        LeaveCropMode();
    else
        EnterCropMode();
}

void TshowjpgDlg::EnterCropMode()
{
    // The snapshot shows what the caption names: SpeedButton1 waits, disabled,
    // until the photo asked for is shown sharp (see the loader's
    // loadingChanged).
    if (m_loader->loading().onItsWay)
        return;
    m_toolbar->setViewControlsEnabled(false);
    m_toolbar->showCropMode(true);
    m_view.FCropMode = true;
    m_cropTool->activate();
    m_toolbar->raise();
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

const CropState &TshowjpgDlg::cropState() const
{
    return m_cropTool->state();
}

} // namespace editor
