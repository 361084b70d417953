// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/flat_painting.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace ui {

// Paints the frame and the arrow buttons of the flat fields from rectangles their callers have
// worked out. The frame fills its whole rectangle, so it has to be drawn before the buttons. Both
// functions leave pen and brush changed, so callers set their own before drawing on.
void drawFlatFrame(QPainter &painter, const QRect &rect, const FlatColours &colours)
{
    painter.fillRect(rect, colours.face);
    painter.setPen(colours.border);
    painter.setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen comes out one pixel wider and higher than its
    // rectangle; unshrunk, the right and bottom lines would fall outside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void drawFlatArrowButton(QPainter &painter, const QRect &button, Qt::ArrowType direction,
                         const FlatColours &colours, bool pressed, bool enabled)
{
    if (button.isEmpty())
        return;
    if (pressed) {
        QColor tint = colours.border;
        tint.setAlpha(70);
        painter.fillRect(button, tint);
    }
    painter.setPen(colours.border);
    painter.drawLine(button.topLeft(), button.bottomLeft());

    // A triangle of 7 x 4 pixels, or smaller in a small button.
    const int half = std::max(1, std::min(3, (button.width() - 5) / 2));
    // At a width of 17, half is 3 and the triangle 7 x 4; at 9 it is 2, giving 5 x 3. The lower
    // bound of 1 keeps 3 x 2 in the narrowest button.
    const int height = half + 1;
    const int cx = button.left() + (button.width() + 1) / 2;
    const int top = button.top() + (button.height() - height) / 2;
    QPolygon triangle;
    if (direction == Qt::UpArrow)
        triangle << QPoint(cx - half, top + height - 1) << QPoint(cx + half, top + height - 1)
                 << QPoint(cx, top + height - 1 - half);
    else
        triangle << QPoint(cx - half, top) << QPoint(cx + half, top) << QPoint(cx, top + half);
    const QColor ink = enabled ? QColor(40, 40, 40) : QColor(160, 160, 160);
    painter.setPen(ink);
    painter.setBrush(ink);
    painter.drawPolygon(triangle);
}

} // namespace ui
