// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/marching_ants.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>

namespace editor {

// Works out and paints the selection's outline as black and white dashes that move from pass to
// pass. OutlinePass lists the pixels in drawing order for one phase, PaintOutlinePass keeps that
// order, and NextAntsPhase supplies the phase for the next pass. The region functions cover the
// outline and a wider band for erasing it.
quint8 NextAntsPhase(quint8 phase)
{
    const quint8 next = quint8(phase >> 2);
    return next == 0 ? InitialAntsPhase : next;
}

std::vector<AntsPixel> OutlinePass(const Selection &selection, quint8 phase)
{
    const int x1 = selection.FSelX1;
    const int y1 = selection.FSelY1;
    const int x2 = selection.FSelX2;
    const int y2 = selection.FSelY2;
    std::vector<AntsPixel> pass;
    pass.reserve(2 * (std::size_t(std::abs(x2 - x1)) + std::size_t(std::abs(y2 - y1))));

    quint8 bit = phase;
    // Visits every pixel from `from` towards `to`, `to` itself excluded, as
    // a line walk does on a horizontal or vertical line.
    const auto walk = [&](QPoint from, QPoint to) {
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                          (to.y() > from.y()) - (to.y() < from.y()));
        for (QPoint at = from; at != to; at += step) {
            // The bit runs through eight values and on across the corners: 1 to 16 give five black
            // pixels, 32, 64 and 128 three white ones.
            bit = quint8(bit << 1);
            if (bit == 0)
                bit = 1;
            pass.push_back({at, bit >= 32});
        }
    };
    walk({x1, y1}, {x2, y1});
    walk({x2, y1}, {x2, y2});
    walk({x2, y2}, {x1, y2});
    walk({x1, y2}, {x1, y1});
    return pass;
}

void PaintOutlinePass(QPainter &painter, const std::vector<AntsPixel> &pass)
{
    // One drawPoints call per run of one colour keeps the order, so where
    // sides overlap the later pixel still wins.
    QPolygon run;
    bool runWhite = false;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        painter.setPen(QPen(runWhite ? Qt::white : Qt::black, 1));
        painter.drawPoints(run);
        run.clear();
    };
    for (const AntsPixel &pixel : pass) {
        if (pixel.white != runWhite) {
            flush();
            runWhite = pixel.white;
        }
        run.append(pixel.at);
    }
    // No colour change follows the last run, so it is painted here.
    flush();
}

QRegion OutlinePassRegion(const Selection &selection)
{
    const Selection r = NormalizeRect(selection);
    const int width = r.width();
    const int height = r.height();
    if (width == 0 && height == 0)
        return {};
    // Both edge pixels belong to the outline, so a width of 4 covers 5 columns.
    QRegion border(r.FSelX1, r.FSelY1, width + 1, height + 1);
    if (width >= 2 && height >= 2)
        border -= QRegion(r.FSelX1 + 1, r.FSelY1 + 1, width - 1, height - 1);
    return border;
}

QRegion OutlineEraseRegion(const Selection &selection)
{
    const Selection r = NormalizeRect(selection);
    // For x from 0 to 10 this spans -1 to 10 and leaves out 1 to 8, so two columns remain on each
    // side.
    QRegion band(r.FSelX1 - 1, r.FSelY1 - 1, r.width() + 2, r.height() + 2);
    if (r.width() > 2 && r.height() > 2)
        band -= QRegion(r.FSelX1 + 1, r.FSelY1 + 1, r.width() - 2, r.height() - 2);
    return band;
}

} // namespace editor
