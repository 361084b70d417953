// Crop mode as the window sees it: the toolbar while it is on, and the
// handlers that hand the pointer, the timer and the menu to the crop tool.
#include "editor/editor_window.h"

#include "editor/crop_tool.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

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

void TshowjpgDlg::SetViewControlsEnabled(bool enabled)
{
    for (QWidget *control : {static_cast<QWidget *>(SpeedButton5),
                             static_cast<QWidget *>(SpeedButton6),
                             static_cast<QWidget *>(SpeedButton7),
                             static_cast<QWidget *>(SpeedButton8), static_cast<QWidget *>(ComboBox1)})
        control->setEnabled(enabled);
}

void TshowjpgDlg::EnterCropMode()
{
    if (isLoadingPhoto())
        waitForPhoto(kPhotoWaitMs);
    SetViewControlsEnabled(false);
    SpeedButton1->setIcon(QIcon(Image4->pixmap()));
    SpeedButton1->setText(QStringLiteral("还原"));
    m_view.FCropMode = true;
    m_cropTool->activate();
    Panel1->raise();
}

void TshowjpgDlg::LeaveCropMode()
{
    SetViewControlsEnabled(true);
    m_view.FCropMode = false;
    m_cropTool->deactivate();
    SpeedButton1->setIcon(QIcon(Image3->pixmap()));
    SpeedButton1->setText(QStringLiteral("截图"));
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->clear();
    // The view comes back as the file is now.
    if (isVisible())
        LoadPhoto(selectedCaption());
}

void TshowjpgDlg::ShowReadOuts(const editor::SelectionReadOuts &readOuts)
{
    Edit1->setText(readOuts.width);
    Edit2->setText(readOuts.height);
    if (readOuts.actualSize)
        Edit3->setText(*readOuts.actualSize);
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

const editor::CropState &TshowjpgDlg::cropState() const
{
    return m_cropTool->state();
}
