// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/photo_view.h"

#include "editor/crop_overlay.h"

#include <QPaintEvent>
#include <QPainter>

namespace editor {

// Paints the photo, its frame and, on top, the crop outline. setPicture stores an image with its
// place and schedules a repaint; paintEvent and renderWindowRect then share paintContent, so a
// grab of the window matches the screen except for the outline, which paintEvent alone adds.
PhotoView::PhotoView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("photoView"));
    // Every pixel is painted here, so nothing behind needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PhotoView::setPicture(const QImage &picture, const QRect &place)
{
    m_picture = picture;
    m_place = place;
    update();
}

void PhotoView::paintContent(QPainter &painter, const QRect &clip) const
{
    painter.fillRect(clip, Qt::white);
    if (m_place.isEmpty())
        return;
    // Window coordinates become view coordinates here: a place at x 250 in a view at x 200 is
    // drawn at x 50.
    const QRect place = m_place.translated(-pos());
    if (!m_picture.isNull())
        painter.drawImage(place.topLeft(), m_picture);
    // The outline's right and bottom lines lie on left + width and top +
    // height, one past the picture.
    painter.setPen(QPen(Qt::black, 0));
    const int right = place.left() + place.width();
    const int bottom = place.top() + place.height();
    painter.drawLine(place.left(), place.top(), right, place.top());
    painter.drawLine(right, place.top(), right, bottom);
    painter.drawLine(place.left(), bottom, right, bottom);
    painter.drawLine(place.left(), place.top(), place.left(), bottom);
}

void PhotoView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintContent(painter, event->rect());
    if (m_outline)
        PaintOutlineOn(this, painter, *m_outline);
}

QImage PhotoView::renderWindowRect(const QRect &rect) const
{
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Puts the origin where the view's corner falls in the image: a view at x 200 in a rect
    // starting at 150 begins 50 pixels in. The clip below is set after this, so it is in view
    // coordinates too.
    painter.translate(pos() - rect.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), size()));
    paintContent(painter, QRect(QPoint(0, 0), size()));
    return image;
}

} // namespace editor
