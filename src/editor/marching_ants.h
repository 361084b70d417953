// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/selection.h"

#include <QPoint>
#include <QRegion>
#include <QtGlobal>

#include <vector>

class QPainter;

namespace editor {

// The dash phase at start-up; each tick moves it on by two bits.
inline constexpr quint8 InitialAntsPhase = 128;

// 128 -> 32 -> 8 -> 2 -> 128: the dashes advance two pixels per tick.
[[nodiscard]] quint8 NextAntsPhase(quint8 phase);

struct AntsPixel {
    QPoint at;
    bool white = false;

    bool operator==(const AntsPixel &) const = default;
};

// One pass of the outline in painting order: the top side from (FSelX1,
// FSelY1) towards (FSelX2, FSelY1), then the right side down, the bottom
// side back and the left side up, each side from its start up to but not
// including its end. A running bit starts at `phase` and moves one place per
// pixel; bits 5 to 7 paint white, 0 to 4 black, so the outline is runs of 5
// black and 3 white pixels, continuous across the corners. A reversed
// selection is walked the other way round. Where two sides overlap (a width
// or height of 0) the later pixel is meant to win.
[[nodiscard]] std::vector<AntsPixel> OutlinePass(const Selection &selection, quint8 phase);

// Paints a pass in its order, onto whatever the painter draws on.
void PaintOutlinePass(QPainter &painter, const std::vector<AntsPixel> &pass);

// The pixels one pass covers: the border of the box from (FSelX1, FSelY1) to
// (FSelX2, FSelY2) with both ends inclusive; nothing for an empty pass.
[[nodiscard]] QRegion OutlinePassRegion(const Selection &selection);

// What erasing an outline repaints: the normalised rectangle grown by one
// pixel minus the rectangle shrunk by one, a two-pixel band holding the
// outline's lines.
[[nodiscard]] QRegion OutlineEraseRegion(const Selection &selection);

} // namespace editor
