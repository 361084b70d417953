// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/crop_selection.h"

// A crop state standing still with the given selection and ratio lock.
inline editor::CropState cropStateWith(editor::Selection selection, bool locked = false,
                                       double ratio = 0)
{
    editor::CropState state;
    state.selection = selection;
    state.ratioLocked = locked;
    state.SelectionRatio = ratio;
    return state;
}
