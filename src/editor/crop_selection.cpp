// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/crop_selection.h"

#include "editor/marching_ants.h"
#include "imaging/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace editor {

namespace {

// Hover zones reach this far either side of an edge: distances 0 to 3.
constexpr int EdgeZone = 4;

// Cut toward zero, kept within int so that no ratio can overflow it.
int TruncToInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return 0;
    return int(std::trunc(std::clamp(value, lowest, highest)));
}

QPoint ClampToPhoto(QPoint pos, const ViewState &view)
{
    return {std::clamp(pos.x(), view.FPicLeft, std::max(view.FPicLeft, view.FPicRight)),
            std::clamp(pos.y(), view.FPicTop, std::max(view.FPicTop, view.FPicBottom))};
}

CropState Hover(CropState state, QPoint pos)
{
    const Selection &sel = state.selection;
    const bool nearX1 = std::abs(pos.x() - sel.FSelX1) < EdgeZone;
    const bool nearX2 = std::abs(pos.x() - sel.FSelX2) < EdgeZone;
    const bool nearY1 = std::abs(pos.y() - sel.FSelY1) < EdgeZone;
    const bool nearY2 = std::abs(pos.y() - sel.FSelY2) < EdgeZone;
    // The zones run across the whole photo; left-right wins at a corner and
    // the left edge inside a narrow selection.
    if (nearX1 || nearX2) {
        state.FGrabX1 = nearX1;
        state.dragMode = DragMode::ResizeLeftRight;
    } else if (nearY1 || nearY2) {
        state.FGrabY1 = nearY1;
        state.dragMode = DragMode::ResizeUpDown;
    } else if (sel.FSelX1 < pos.x() && pos.x() < sel.FSelX2 && sel.FSelY1 < pos.y()
               && pos.y() < sel.FSelY2) {
        state.dragMode = DragMode::Move;
    } else {
        state.dragMode = DragMode::NewSelection;
    }
    return state;
}

// The selection keeps its size and stops at the photo's border; only the
// pointer's relative motion counts, so it follows again at the first move
// back.
void MoveSelection(CropState &state, const ViewState &view, QPoint pos)
{
    Selection &sel = state.selection;
    const auto moveAxis = [](int &low, int &high, int delta, int first, int last) {
        const int size = high - low;
        if (low + delta < first) {
            low = first;
            high = first + size;
        } else if (high + delta > last) {
            high = last;
            low = last - size;
        } else {
            low += delta;
            high = low + size;
        }
    };
    moveAxis(sel.FSelX1, sel.FSelX2, pos.x() - state.FMoveX, view.FPicLeft, view.FPicRight);
    moveAxis(sel.FSelY1, sel.FSelY2, pos.y() - state.FMoveY, view.FPicTop, view.FPicBottom);
    state.FMoveX = pos.x();
    state.FMoveY = pos.y();
}

void ResizeFree(CropState &state, QPoint pos)
{
    Selection &sel = state.selection;
    switch (state.dragMode) {
    case DragMode::ResizeLeftRight:
        (state.FGrabX1 ? sel.FSelX1 : sel.FSelX2) = pos.x();
        break;
    case DragMode::ResizeUpDown:
        (state.FGrabY1 ? sel.FSelY1 : sel.FSelY2) = pos.y();
        break;
    case DragMode::NewSelection:
        // The press point stays the first corner; the rectangle may turn
        // over.
        sel.FSelX2 = pos.x();
        sel.FSelY2 = pos.y();
        break;
    case DragMode::Move:
        break;
    }
}

// The top and left edges are the anchors: the derived side grows from them,
// and a clamp at the bottom or right shortens the other side to match.
void ResizeLocked(CropState &state, const ViewState &view, QPoint pos)
{
    Selection &sel = state.selection;
    const double r = state.SelectionRatio;
    switch (state.dragMode) {
    case DragMode::ResizeLeftRight:
        (state.FGrabX1 ? sel.FSelX1 : sel.FSelX2) = pos.x();
        sel.FSelY2 = sel.FSelY1 + TruncToInt(std::abs(sel.FSelX2 - sel.FSelX1) * r);
        if (sel.FSelY2 > view.FPicBottom) {
            sel.FSelY2 = view.FPicBottom;
            sel.FSelX2 = sel.FSelX1 + TruncToInt(std::abs(sel.FSelY2 - sel.FSelY1) / r);
        }
        if (sel.FSelY1 < view.FPicTop) {
            sel.FSelY1 = view.FPicTop;
            sel.FSelX2 = sel.FSelX1 + TruncToInt(std::abs(sel.FSelY2 - sel.FSelY1) / r);
        }
        break;
    case DragMode::ResizeUpDown:
        (state.FGrabY1 ? sel.FSelY1 : sel.FSelY2) = pos.y();
        // Signed: when the grabbed edge crosses the other one the width turns
        // negative and the rectangle grows left of FSelX1, unclamped.
        sel.FSelX2 = sel.FSelX1 + TruncToInt((sel.FSelY2 - sel.FSelY1) / r);
        if (sel.FSelX2 > view.FPicRight) {
            sel.FSelX2 = view.FPicRight;
            sel.FSelY2 = sel.FSelY1 + TruncToInt(std::abs(sel.FSelX2 - sel.FSelX1) * r);
        }
        if (sel.FSelX1 < view.FPicLeft) {
            sel.FSelX1 = view.FPicLeft;
            sel.FSelY2 = sel.FSelY1 + TruncToInt(std::abs(sel.FSelX2 - sel.FSelX1) * r);
        }
        break;
    case DragMode::NewSelection:
        sel.FSelX2 = pos.x();
        sel.FSelY2 = pos.y();
        if (sel.FSelX2 != sel.FSelX1)
            state.SelectionRatio = double(sel.FSelY2 - sel.FSelY1) / (sel.FSelX2 - sel.FSelX1);
        break;
    case DragMode::Move:
        break;
    }
}

CropUpdate DragStep(CropState state, const ViewState &view, QPoint pos)
{
    pos = ClampToPhoto(pos, view);
    CropEffects effects;
    effects.eraseOutlineOf = state.selection;
    if (state.ratioLocked && state.SelectionRatio == 0) {
        // No ratio to keep: the step changes nothing and the outline stays
        // wiped until the next tick.
        state.outlineShown = false;
        return {state, effects};
    }
    if (state.dragMode == DragMode::Move)
        MoveSelection(state, view, pos);
    else if (state.ratioLocked)
        ResizeLocked(state, view, pos);
    else
        ResizeFree(state, pos);
    effects.drawOutline = true;
    state.outlineShown = true;
    return {state, effects};
}

} // namespace

Qt::CursorShape CursorShapeFor(DragMode mode)
{
    switch (mode) {
    case DragMode::ResizeLeftRight:
        return Qt::SplitHCursor;
    case DragMode::ResizeUpDown:
        return Qt::SplitVCursor;
    case DragMode::Move:
        return Qt::SizeAllCursor;
    case DragMode::NewSelection:
        break;
    }
    return Qt::ArrowCursor;
}

QRect CropOverlayRect(const ViewState &view)
{
    return {view.FPicLeft, view.FPicTop, view.drawnWidth() + 1, view.drawnHeight() + 1};
}

CropUpdate EnterCropMode(const CropState &state)
{
    CropState next = state;
    next.selection = {-1, -1, -1, -1};
    next.dragMode = DragMode::NewSelection;
    next.dragging = false;
    next.outlineShown = false;
    CropEffects effects;
    effects.setCursor = true;
    return {next, effects};
}

CropUpdate LeaveCropMode(const CropState &state)
{
    CropState next = state;
    CropEffects effects;
    // The window may close in the middle of a drag; the pointer must not
    // stay held by a hidden overlay.
    effects.releasePointer = state.pointerConfined();
    next.dragging = false;
    next.outlineShown = false;
    return {next, effects};
}

CropUpdate PointerMove(const CropState &state, const ViewState &view, QPoint pos,
                       Qt::MouseButtons buttons)
{
    if (!view.FCropMode)
        return {state, {}};
    if (state.FSkipMouseMove) {
        CropState next = state;
        next.FSkipMouseMove = false;
        return {next, {}};
    }
    if (buttons & Qt::LeftButton)
        return DragStep(state, view, pos);
    CropEffects effects;
    effects.setCursor = true;
    return {Hover(state, pos), effects};
}

CropUpdate PointerPress(const CropState &state, const ViewState &view, QPoint pos,
                        Qt::MouseButton button)
{
    if (!view.FCropMode || button != Qt::LeftButton)
        return {state, {}};
    CropState next = state;
    CropEffects effects;
    next.dragging = true;
    pos = ClampToPhoto(pos, view);
    switch (state.dragMode) {
    case DragMode::NewSelection:
        // Starts empty at the press point, free of the ratio lock.
        next.ratioLocked = false;
        next.selection = {pos.x(), pos.y(), pos.x(), pos.y()};
        next.outlineShown = false;
        effects.repaintOverlay = true;
        effects.confinePointer = true;
        break;
    case DragMode::Move:
        next.FMoveX = pos.x();
        next.FMoveY = pos.y();
        next.outlineShown = false;
        effects.repaintOverlay = true;
        effects.confinePointer = true;
        break;
    case DragMode::ResizeLeftRight:
    case DragMode::ResizeUpDown:
        // Edge drags leave the pointer free and change nothing yet.
        break;
    }
    return {next, effects};
}

CropUpdate PointerRelease(const CropState &state, const ViewState &view)
{
    if (!view.FCropMode)
        return {state, {}};
    CropState next = state;
    next.selection = NormalizeRect(state.selection);
    next.dragging = false;
    CropEffects effects;
    effects.releasePointer = true;
    return {next, effects};
}

CropState TimerTick(const CropState &state)
{
    CropState next = state;
    next.AntsPhase = NextAntsPhase(state.AntsPhase);
    next.outlineShown = true;
    return next;
}

SelectionReadOuts ReadOutsFor(const Selection &selection, const ViewState &view)
{
    const int width = std::abs(selection.width());
    const int height = std::abs(selection.height());
    SelectionReadOuts texts{QString::number(width), QString::number(height), QString()};
    if (selection.isEmpty())
        return texts;
    const std::optional<double> s = PhotoScale(view);
    if (!s) {
        texts.actualSize.reset();
        return texts;
    }
    const auto scaled = [s](int distance) {
        return QString::number(qint64(imaging::RoundHalfEven(distance * *s)));
    };
    texts.actualSize = scaled(width) + QChar(0x00D7) + scaled(height);
    return texts;
}

} // namespace editor
