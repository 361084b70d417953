// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/selection.h"
#include "editor/view_state.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

namespace editor {

// What a left press and the drag after it do; the overlay's cursor shows it.
// It is chosen by hovering, never while the left button is held.
enum class DragMode {
    NewSelection, // arrow: draw a new rectangle from the press point
    ResizeLeftRight, // left-right split cursor: drag FSelX1 or FSelX2 (FGrabX1)
    ResizeUpDown, // up-down split cursor: drag FSelY1 or FSelY2 (FGrabY1)
    Move, // four-way cursor: move the whole selection
};

[[nodiscard]] Qt::CursorShape CursorShapeFor(DragMode mode);

// Everything crop mode remembers, as one value the editor window holds for
// its whole life. Coordinates are the window's client pixels.
struct CropState {
    Selection selection;
    // Which edge an edge drag moves: FSelX1 (true) or FSelX2 (false), and
    // FSelY1 or FSelY2.
    bool FGrabX1 = false;
    bool FGrabY1 = false;
    // The pointer at the previous step of a move.
    int FMoveX = 0;
    int FMoveY = 0;
    // One-shot: the next pointer move is ignored. The save commands set it
    // when their file dialog closes with a file chosen.
    bool FSkipMouseMove = false;
    DragMode dragMode = DragMode::NewSelection;
    // The ratio lock ("锁定选区比例" checked) and its height / width ratio.
    // The ratio is 0 at start and never reset.
    bool ratioLocked = false;
    double SelectionRatio = 0;
    // A left press started a drag and no release has ended it yet.
    bool dragging = false;
    // The outline's dash phase: 128, 32, 8 or 2; kept from one spell of crop
    // mode to the next.
    quint8 AntsPhase = 128;
    // Whether the outline is on the screen: a repaint of the whole overlay
    // wipes it until the next tick draws it again, and so does a drag step
    // that draws nothing. The overlay paints the outline only while this
    // holds.
    bool outlineShown = false;

    // The pointer is held inside the overlay while a new selection is drawn
    // or the selection is moved, not during edge drags.
    [[nodiscard]] bool pointerConfined() const
    {
        return dragging && (dragMode == DragMode::NewSelection || dragMode == DragMode::Move);
    }

    bool operator==(const CropState &) const = default;
};

// What the window must do after a crop call, in this order: set the cursor,
// repaint the overlay, erase the old outline, draw the new one, confine or
// release the pointer (ConfineCursorToWidget on the overlay,
// ReleaseCursorClip). An overlay that paints the outline itself while
// state.outlineShown holds does the erase and the draw with one immediate
// repaint of OutlineEraseRegion(old) united with OutlinePassRegion(new).
struct CropEffects {
    // Show CursorShapeFor(state.dragMode) on the overlay.
    bool setCursor = false;
    // Repaint the whole overlay now; this wipes the outline until the next
    // tick draws it.
    bool repaintOverlay = false;
    // Repaint the band under this selection's outline now
    // (OutlineEraseRegion), before drawing the new outline.
    std::optional<Selection> eraseOutlineOf = std::nullopt;
    // Draw the current selection's outline now, at the current phase.
    bool drawOutline = false;
    bool confinePointer = false;
    bool releasePointer = false;

    bool operator==(const CropEffects &) const = default;
};

struct CropUpdate {
    CropState state;
    CropEffects effects;
};

// The overlay's place: the drawn photo with its right and bottom frame lines,
// one pixel wider and higher than the photo.
[[nodiscard]] QRect CropOverlayRect(const ViewState &view);

// Crop mode starts: the selection becomes -1 in all four corners (empty) and
// the cursor the arrow; the ratio lock stays as it was. The window sets
// FCropMode, disables navigation, takes the snapshot and starts the timer.
[[nodiscard]] CropUpdate EnterCropMode(const CropState &state);

// Crop mode ends: the selection and the lock stay; a drag in progress ends,
// and its pointer confinement with it.
[[nodiscard]] CropUpdate LeaveCropMode(const CropState &state);

// The pointer moved over the overlay to `pos` (client pixels). A hover while
// the left button is up (chooses the drag mode and the cursor), a drag step
// while it is held. Nothing when crop mode is off.
[[nodiscard]] CropUpdate PointerMove(const CropState &state, const ViewState &view, QPoint pos,
                                     Qt::MouseButtons buttons);

// A button went down on the overlay. Only the left one counts.
[[nodiscard]] CropUpdate PointerPress(const CropState &state, const ViewState &view, QPoint pos,
                                      Qt::MouseButton button);

// Any button came up: the selection is normalised and the pointer set free.
// Nothing is drawn; the next tick draws the outline.
[[nodiscard]] CropUpdate PointerRelease(const CropState &state, const ViewState &view);

// One tick of the outline timer: the next dash phase. The window then draws
// the outline and shows ReadOutsFor.
[[nodiscard]] CropState TimerTick(const CropState &state);

// The texts of "宽", "高" and "实际大小". `actualSize` is empty text for an
// empty selection and none when the photo scale cannot be computed (the box
// then keeps what it shows).
struct SelectionReadOuts {
    QString width;
    QString height;
    std::optional<QString> actualSize;

    bool operator==(const SelectionReadOuts &) const = default;
};

[[nodiscard]] SelectionReadOuts ReadOutsFor(const Selection &selection, const ViewState &view);

} // namespace editor
