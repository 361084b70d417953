// Crop mode: the frozen snapshot under the overlay, the selection drawn with
// the mouse, and its marching outline.
#include "editor/editor_window.h"

#include "editor/crop_overlay.h"
#include "editor/photo_view.h"
#include "ui/button_pictures.h"
#include "ui/pointer_confinement.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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

void TshowjpgDlg::EnterCropMode()
{
    if (isLoadingPhoto())
        waitForPhoto(kPhotoWaitMs);
    for (QWidget *control :
         {static_cast<QWidget *>(SpeedButton5), static_cast<QWidget *>(SpeedButton6),
          static_cast<QWidget *>(SpeedButton7), static_cast<QWidget *>(SpeedButton8),
          static_cast<QWidget *>(ComboBox1)})
        control->setEnabled(false);
    SpeedButton1->setIcon(QIcon(Image4->pixmap()));
    SpeedButton1->setText(QStringLiteral("还原"));
    const QRect place = editor::CropOverlayRect(m_view);
    Image1->setSnapshot(photoView->renderWindowRect(place));
    m_view.FCropMode = true;
    Timer1->start();
    ApplyCrop(editor::EnterCropMode(m_crop));
    Image1->setGeometry(place);
    Image1->show();
    Image1->raise();
    Panel1->raise();
}

void TshowjpgDlg::LeaveCropMode()
{
    for (QWidget *control :
         {static_cast<QWidget *>(SpeedButton5), static_cast<QWidget *>(SpeedButton6),
          static_cast<QWidget *>(SpeedButton7), static_cast<QWidget *>(SpeedButton8),
          static_cast<QWidget *>(ComboBox1)})
        control->setEnabled(true);
    const QRegion outline = editor::OutlinePassRegion(m_crop.selection);
    Image1->hide();
    m_view.FCropMode = false;
    Timer1->stop();
    ApplyCrop(editor::LeaveCropMode(m_crop));
    Image1->setSnapshot({});
    SpeedButton1->setIcon(QIcon(Image3->pixmap()));
    SpeedButton1->setText(QStringLiteral("截图"));
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        edit->clear();
    // Outline pixels beside the overlay go with it.
    RepaintWindowRegion(outline);
    // The view comes back as the file is now.
    if (isVisible())
        LoadPhoto(selectedCaption());
}

void TshowjpgDlg::Image1MouseDown(QPoint clientPos, Qt::MouseButton button)
{
    ApplyCrop(editor::PointerPress(m_crop, m_view, clientPos, button));
}

void TshowjpgDlg::Image1MouseMove(QPoint clientPos, Qt::MouseButtons buttons)
{
    ApplyCrop(editor::PointerMove(m_crop, m_view, clientPos, buttons));
}

void TshowjpgDlg::Image1MouseUp(QPoint clientPos, Qt::MouseButton button)
{
    Q_UNUSED(clientPos);
    Q_UNUSED(button);
    ApplyCrop(editor::PointerRelease(m_crop, m_view));
}

void TshowjpgDlg::Timer1Timer()
{
    if (!m_view.FCropMode)
        return;
    m_crop = editor::TimerTick(m_crop);
    UpdateOutline();
    RepaintWindowRegion(editor::OutlinePassRegion(m_crop.selection));
    ShowReadOuts();
}

void TshowjpgDlg::ShowReadOuts()
{
    const editor::SelectionReadOuts readOuts = editor::ReadOutsFor(m_crop.selection, m_view);
    Edit1->setText(readOuts.width);
    Edit2->setText(readOuts.height);
    if (readOuts.actualSize)
        Edit3->setText(*readOuts.actualSize);
}

void TshowjpgDlg::UpdateOutline()
{
    if (m_view.FCropMode && m_crop.outlineShown)
        m_outline = editor::OutlinePass(m_crop.selection, m_crop.AntsPhase);
    else
        m_outline.clear();
}

void TshowjpgDlg::RepaintWindowRegion(const QRegion &region)
{
    if (region.isEmpty())
        return;
    for (QWidget *part : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(photoView)}) {
        if (!part->isVisible())
            continue;
        const QRegion local = region.translated(-part->pos()) & part->rect();
        if (!local.isEmpty())
            part->repaint(local);
    }
}

void TshowjpgDlg::ApplyCrop(const editor::CropUpdate &update)
{
    const QRegion shownBefore = m_outline.empty() ? QRegion()
                                                  : editor::OutlinePassRegion(m_crop.selection);
    m_crop = update.state;
    UpdateOutline();
    N21->setChecked(m_crop.ratioLocked);
    const editor::CropEffects &effects = update.effects;
    if (effects.setCursor)
        Image1->setCursor(editor::CursorShapeFor(m_crop.dragMode));
    if (effects.repaintOverlay) {
        Image1->repaint();
        RepaintWindowRegion(shownBefore);
    }
    QRegion dirty;
    if (effects.eraseOutlineOf)
        dirty += editor::OutlineEraseRegion(*effects.eraseOutlineOf);
    if (effects.drawOutline)
        dirty += editor::OutlinePassRegion(m_crop.selection);
    RepaintWindowRegion(dirty);
    if (effects.confinePointer)
        ConfineCursorToWidget(Image1);
    if (effects.releasePointer)
        ReleaseCursorClip();
}

void TshowjpgDlg::ApplySelectionCommand(const editor::CropState &state)
{
    editor::CropUpdate update{state, {}};
    update.state.outlineShown = false;
    update.effects.repaintOverlay = true;
    ApplyCrop(update);
}
