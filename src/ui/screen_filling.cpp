// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screen_filling.h"

#include "platform/session_platform.h"

#include <QWidget>

namespace ui {

void FillScreenWhereWindowsCannotPlaceThemselves(QWidget *window)
{
    FillScreenUnless(window, platform::windowsCanPlaceThemselves());
}

void FillScreenUnless(QWidget *window, bool windowsCanPlaceThemselves)
{
    // An already full-screen window is left alone, so repeated show events change nothing.
    if (windowsCanPlaceThemselves || window->windowState() & Qt::WindowFullScreen)
        return;
    // A fixed size is an equal minimum and maximum; both limits must go before the window can
    // grow.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setWindowState(window->windowState() | Qt::WindowFullScreen);
}

} // namespace ui
