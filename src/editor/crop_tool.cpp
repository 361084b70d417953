// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/crop_tool.h"

#include "editor/crop_overlay.h"
#include "editor/custom_selection_dialog.h"
#include "editor/selection_presets.h"
#include "editor/photo_view.h"
#include "ui/pointer_confinement.h"
#include "ui/user_dialogs.h"

#include <QRegion>
#include <QTimer>

namespace editor {

namespace {

// Puts the crop rules to work on the widgets. Pointer events from the overlay go through rule
// functions that return a new state with effects, and apply stores that state before it carries
// the effects out. The timer advances the dash phase on its own path, since a tick returns a bare
// state. Both paths rebuild one pixel list, which the overlay and the photo view share, and then
// repaint the parts of either widget it touches.
constexpr int kOutlineTickMs = 100;

} // namespace

// The window is the overlay's parent and the tool is the timer's, so Qt deletes both. The view
// state is held by reference, so each step reads the window's current values.
CropTool::CropTool(QWidget *window, PhotoView *photoView, const ViewState &view)
    : QObject(window), m_view(view), m_photoView(photoView), m_overlay(new CropOverlay(window)),
      m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kOutlineTickMs);
    connect(m_timer, &QTimer::timeout, this, &CropTool::Timer1Timer);
    connect(m_overlay, &CropOverlay::pressed, this, &CropTool::Image1MouseDown);
    connect(m_overlay, &CropOverlay::moved, this, &CropTool::Image1MouseMove);
    connect(m_overlay, &CropOverlay::released, this, [this] { Image1MouseUp(); });
}

void CropTool::activate()
{
    const QRect place = CropOverlayRect(m_view);
    m_overlay->setSnapshot(m_photoView->renderWindowRect(place));
    m_timer->start();
    apply(EnterCropMode(m_crop));
    m_overlay->setGeometry(place);
    m_overlay->show();
    m_overlay->raise();
}

void CropTool::deactivate()
{
    const QRegion outline = OutlinePassRegion(m_crop.selection);
    m_overlay->hide();
    m_timer->stop();
    // FCropMode is already off here, so updateOutline inside apply drops the pixel list and the
    // last repaint below shows no outline.
    apply(LeaveCropMode(m_crop));
    m_overlay->setSnapshot({});
    // Outline pixels beside the overlay go with it.
    repaintWindowRegion(outline);
}

void CropTool::Image1MouseDown(QPoint clientPos, Qt::MouseButton button)
{
    apply(PointerPress(m_crop, m_view, clientPos, button));
}

void CropTool::Image1MouseMove(QPoint clientPos, Qt::MouseButtons buttons)
{
    apply(PointerMove(m_crop, m_view, clientPos, buttons));
}

void CropTool::Image1MouseUp()
{
    apply(PointerRelease(m_crop, m_view));
}

void CropTool::Timer1Timer()
{
    if (!m_view.FCropMode)
        return;
    m_crop = TimerTick(m_crop);
    updateOutline();
    repaintWindowRegion(OutlinePassRegion(m_crop.selection));
    emit readOutsChanged(ReadOutsFor(m_crop.selection, m_view));
}

void CropTool::selectCustom(TselectDlg &dialog, QWidget *owner)
{
    CropState released = m_crop;
    released.ratioLocked = false;
    apply({released, {}});
    const CustomSelectionSetup setup = CustomSelectionStart(m_view);
    dialog.Prepare(setup.maxWidth, setup.maxHeight);
    ui::userDialogs().runDialog(&dialog, owner);
    std::optional<CustomSelection> accepted;
    if (dialog.FAccepted)
        accepted = CustomSelection{dialog.selectionWidth(), dialog.selectionHeight(),
                                   dialog.lockRatio()};
    // Starts from m_crop, not from `released`, so that nothing changed in the state while the
    // dialog was up is lost.
    applySelectionCommand(ApplyCustomSelection(m_crop, m_view, accepted));
}

void CropTool::skipNextMove()
{
    m_crop.FSkipMouseMove = true;
}

void CropTool::updateOutline()
{
    if (m_view.FCropMode && m_crop.outlineShown)
        m_outline = std::make_shared<const std::vector<AntsPixel>>(
            OutlinePass(m_crop.selection, m_crop.AntsPhase));
    else
        m_outline.reset();
    m_overlay->setOutline(m_outline);
    m_photoView->setOutline(m_outline);
}

void CropTool::repaintWindowRegion(const QRegion &region)
{
    if (region.isEmpty())
        return;
    for (QWidget *part : {static_cast<QWidget *>(m_overlay), static_cast<QWidget *>(m_photoView)}) {
        if (!part->isVisible())
            continue;
        // From window to widget coordinates: with the part at (40, 30), window pixel (45, 32)
        // becomes (5, 2).
        const QRegion local = region.translated(-part->pos()) & part->rect();
        if (!local.isEmpty())
            part->repaint(local);
    }
}

void CropTool::apply(const CropUpdate &update)
{
    // Must be taken before m_crop is replaced, because the outline on the screen belongs to the
    // old selection.
    const QRegion shownBefore =
        m_outline && !m_outline->empty() ? OutlinePassRegion(m_crop.selection) : QRegion();
    m_crop = update.state;
    // Comes before the repaints below, which would otherwise paint the old pixel list.
    updateOutline();
    emit ratioLockChanged(m_crop.ratioLocked);
    const CropEffects &effects = update.effects;
    if (effects.setCursor)
        m_overlay->setCursor(CursorShapeFor(m_crop.dragMode));
    if (effects.repaintOverlay) {
        m_overlay->repaint();
        // The outline may reach beyond the overlay, so its old pixels on the photo view need their
        // own repaint.
        repaintWindowRegion(shownBefore);
    }
    QRegion dirty;
    if (effects.eraseOutlineOf)
        dirty += OutlineEraseRegion(*effects.eraseOutlineOf);
    if (effects.drawOutline)
        dirty += OutlinePassRegion(m_crop.selection);
    repaintWindowRegion(dirty);
    if (effects.confinePointer)
        ui::ConfineCursorToWidget(m_overlay);
    if (effects.releasePointer)
        ui::ReleaseCursorClip();
}

void CropTool::applySelectionCommand(const CropState &state)
{
    CropUpdate update{state, {}};
    // Without this, updateOutline would build a new pixel list and the repaint would show the
    // outline instead of wiping it.
    update.state.outlineShown = false;
    update.effects.repaintOverlay = true;
    apply(update);
}

} // namespace editor
