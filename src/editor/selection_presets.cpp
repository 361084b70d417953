// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_presets.h"

#include "imaging/rounding.h"

namespace editor {

namespace {

// What every command but the lock toggle starts with: the lock released and
// the outline wiped by the overlay's repaint until the next tick.
CropState Released(CropState state)
{
    state.ratioLocked = false;
    state.outlineShown = false;
    return state;
}

int RoundedRatio(int side, int numerator, int denominator)
{
    return int(imaging::RoundHalfEven(double(qint64(side) * numerator) / denominator));
}

} // namespace

CropState SelectRatio(const CropState &state, const ViewState &view, int a, int b)
{
    CropState next = Released(state);
    const int W = view.drawnWidth();
    const int H = view.drawnHeight();
    if (H == 0 && W > 0 && a != b)
        return next;
    // Exact integer comparisons: the equal case must not depend on rounding.
    const qint64 across = qint64(a) * H;
    const qint64 down = qint64(b) * W;
    Selection &sel = next.selection;
    sel = {view.FPicLeft, view.FPicTop, view.FPicRight, view.FPicBottom};
    if (across == down)
        return next;
    if (down < across) // relatively taller than a:b: full width
        sel.FSelY2 = view.FPicTop + RoundedRatio(W, b, a);
    else // relatively wider: full height
        sel.FSelX2 = view.FPicLeft + RoundedRatio(H, a, b);
    return next;
}

CropState SelectAll(const CropState &state, const ViewState &view)
{
    CropState next = Released(state);
    next.selection = {view.FPicLeft, view.FPicTop, view.FPicRight, view.FPicBottom};
    return next;
}

CropState SelectNone(const CropState &state)
{
    CropState next = Released(state);
    next.selection = {0, 0, 0, 0};
    return next;
}

CropState ToggleRatioLock(const CropState &state)
{
    CropState next = state;
    next.ratioLocked = !state.ratioLocked;
    const Selection &sel = state.selection;
    if (sel.width() != 0)
        next.SelectionRatio = double(sel.height()) / sel.width();
    return next;
}

CustomSelectionSetup CustomSelectionStart(const ViewState &view)
{
    const int W = view.drawnWidth();
    const int H = view.drawnHeight();
    return {W, H, W / 2, H / 2};
}

CropState ApplyCustomSelection(const CropState &state, const ViewState &view,
                               const std::optional<CustomSelection> &accepted)
{
    CropState next = Released(state);
    if (!accepted)
        return next;
    next.selection = {view.FPicLeft, view.FPicTop, view.FPicLeft + accepted->width,
                      view.FPicTop + accepted->height};
    if (accepted->lockRatio)
        next = ToggleRatioLock(next);
    return next;
}

} // namespace editor
