// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/crop_overlay.h"

#include "platform/session_platform.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace editor {

void PaintOutlineOn(QWidget *widget, QPainter &painter, const std::vector<AntsPixel> &pass)
{
    if (pass.empty())
        return;
    painter.save();
    painter.translate(-widget->pos());
    PaintOutlinePass(painter, pass);
    painter.restore();
}

CropOverlay::CropOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Holding the pointer inside the overlay needs a window of its own on
    // X11; made now rather than in the middle of a press. On Wayland that
    // window would be a sub-surface, whose changes show only when the
    // window's own surface is next drawn (a trail of outline pieces, a
    // stale photo beside it), and nothing can hold the pointer there
    // anyway: the overlay draws into the window's own surface.
    if (!platform::runsOnWayland())
        setAttribute(Qt::WA_NativeWindow);
    setMouseTracking(true);
    hide();
}

void CropOverlay::setSnapshot(const QImage &snapshot)
{
    m_snapshot = snapshot;
    update();
}

void CropOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(event->rect().topLeft(), m_snapshot, event->rect());
    if (m_outline)
        PaintOutlineOn(this, painter, *m_outline);
}

QPoint CropOverlay::clientPos(const QMouseEvent *event) const
{
    return event->position().toPoint() + pos();
}

void CropOverlay::mousePressEvent(QMouseEvent *event)
{
    emit pressed(clientPos(event), event->button());
}

void CropOverlay::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(clientPos(event), event->buttons());
}

void CropOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(clientPos(event), event->button());
}

} // namespace editor
