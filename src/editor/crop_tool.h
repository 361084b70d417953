// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/crop_selection.h"
#include "editor/marching_ants.h"
#include "editor/view_state.h"

#include <QObject>
#include <QPoint>

#include <memory>
#include <vector>

class QRegion;
class QTimer;
class QWidget;

namespace editor {
class TselectDlg;

class CropOverlay;
class PhotoView;

// Crop mode on the editor's photo view: the selection and its drag state,
// the overlay that shows the frozen photo and takes the pointer (`Image1`),
// the marching outline and its timer (`Timer1`), and the pointer's
// confinement while a selection is drawn. Every step goes through the crop
// rules (state, pointer) -> CropUpdate{state, effects}; the tool carries out
// the effects on the overlay and the view. The window says when crop mode
// starts and ends (its FCropMode, read through `view`) and shows what the
// tool reports.
class CropTool : public QObject {
    Q_OBJECT
public:
    // `window` holds the overlay; `view` is the window's view state, which
    // must outlive the tool.
    CropTool(QWidget *window, PhotoView *photoView, const ViewState &view);

    [[nodiscard]] CropOverlay *overlay() const { return m_overlay; }
    [[nodiscard]] const CropState &state() const { return m_crop; }

    // Covers the drawn photo with a snapshot of it and starts the outline;
    // call with FCropMode already on.
    void activate();
    // Takes the overlay and the outline away; call with FCropMode off.
    void deactivate();
    // Takes the state a rule gave and carries out its effects.
    void apply(const CropUpdate &update);
    // A "选区" command: the new state, then the whole overlay repainted,
    // which wipes the outline until the next tick.
    void applySelectionCommand(const CropState &state);
    // "选区 → 自定义": the size typed in `dialog`, shown owned by `owner`.
    // The ratio lock goes at once, also while the dialog is up.
    void selectCustom(TselectDlg &dialog, QWidget *owner);
    // The pointer move a closing dialog leaves over the overlay is no drag.
    void skipNextMove();

    // The overlay's pointer events, in window client coordinates: where
    // they go, and nowhere else.
    void Image1MouseDown(QPoint clientPos, Qt::MouseButton button);
    void Image1MouseMove(QPoint clientPos, Qt::MouseButtons buttons);
    void Image1MouseUp();
    // The outline timer's tick: one step of the marching outline.
    void Timer1Timer();

signals:
    // The check mark of "锁定选区比例" after each step.
    void ratioLockChanged(bool locked);
    // The selection's size as the panel shows it, after each tick.
    void readOutsChanged(const editor::SelectionReadOuts &readOuts);

private:
    void updateOutline();
    // Repaints `region` (window client coordinates) of the overlay and of
    // the view around it, at once.
    void repaintWindowRegion(const QRegion &region);

    const ViewState &m_view;
    PhotoView *m_photoView;
    CropOverlay *m_overlay;
    QTimer *m_timer;
    CropState m_crop;
    std::shared_ptr<const std::vector<AntsPixel>> m_outline;
};

} // namespace editor
