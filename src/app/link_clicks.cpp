// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/link_clicks.h"

#include <QMouseEvent>
#include <QWidget>

namespace app {

// Turns widgets into links through one shared event filter: watch() installs it, and eventFilter()
// then sees their events first and runs the callback.
LinkClicks::LinkClicks(QObject *parent, std::function<void()> clicked)
    : QObject(parent), m_clicked(std::move(clicked))
{
}

void LinkClicks::watch(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
}

bool LinkClicks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton &&
            static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            m_clicked();
            // The release is used up here and does not reach the widget; a release outside its
            // rectangle passes on.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
