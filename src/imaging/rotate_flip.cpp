// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/rotate_flip.h"

#include <QTransform>

namespace imaging {

RotateFlipType composeRotateFlip(RotateFlipType first, RotateFlipType second)
{
    // A mirror in between reverses the sense of the later turn:
    // flip * rot(a) == rot(-a) * flip.
    const int turns2 = mirrorsX(first) ? -quarterTurns(second) : quarterTurns(second);
    const int turns = ((quarterTurns(first) + turns2) % 4 + 4) % 4;
    const bool mirror = mirrorsX(first) != mirrorsX(second);
    return RotateFlipType(turns | (mirror ? 4 : 0));
}

QSize rotatedSize(QSize size, RotateFlipType t)
{
    return swapsSides(t) ? size.transposed() : size;
}

QRectF mapRect(const QRectF &rect, QSizeF size, RotateFlipType t)
{
    const auto turn = [&](QPointF p) -> QPointF {
        switch (quarterTurns(t)) {
        case 1:
            return {size.height() - p.y(), p.x()};
        case 2:
            return {size.width() - p.x(), size.height() - p.y()};
        case 3:
            return {p.y(), size.width() - p.x()};
        default:
            return p;
        }
    };
    QPointF a = turn(rect.topLeft());
    QPointF b = turn(rect.bottomRight());
    if (mirrorsX(t)) {
        const qreal width = swapsSides(t) ? size.height() : size.width();
        a.setX(width - a.x());
        b.setX(width - b.x());
    }
    return QRectF(a, b).normalized();
}

QImage applyRotateFlip(const QImage &image, RotateFlipType t)
{
    if (image.isNull() || t == RotateNoneFlipNone)
        return image;
    // A half turn is a mirror both ways, and a half turn then a mirror left
    // to right is a mirror top to bottom: plain row and pixel copies.
    if (quarterTurns(t) == 2)
        return image.mirrored(!mirrorsX(t), true);
    QImage turned = image;
    if (quarterTurns(t) != 0)
        turned = image.transformed(QTransform().rotate(90.0 * quarterTurns(t)));
    if (mirrorsX(t))
        turned = std::move(turned).mirrored(true, false);
    return turned;
}

} // namespace imaging
