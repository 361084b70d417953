// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <Qt>

class QPainter;

// Drawing shared by the flat fields: a face with a one-pixel border, and the
// small triangles of their arrow buttons.
namespace ui {

// The colours of a flat field: white with a grey border unless a window
// gives its own.
struct FlatColours {
    QColor face = Qt::white;
    QColor border = QColor(128, 128, 128);
};

// Fills `rect` with the face and draws the border on its outermost pixels.
void drawFlatFrame(QPainter &painter, const QRect &rect, const FlatColours &colours);

// A button area of a flat field: a line in the border colour along the side
// facing the text, a tinted face while pressed, and a small solid triangle
// pointing up or down in the middle.
void drawFlatArrowButton(QPainter &painter, const QRect &button, Qt::ArrowType direction,
                         const FlatColours &colours, bool pressed, bool enabled);

} // namespace ui
