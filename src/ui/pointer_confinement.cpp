// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pointer_confinement.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(JPEGBATCH_HAVE_XCB) && QT_CONFIG(xcb)
#define JPEGBATCH_X11_CONFINEMENT
#include <xcb/xcb.h>
#endif

#ifdef JPEGBATCH_X11_CONFINEMENT

namespace ui {

namespace {

// Whether this program's grab is on, so that a release never ends a grab
// that Qt took for itself (a pop-up menu's, for one).
bool confined = false;

xcb_connection_t *x11Connection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void ConfineCursorToWidget(QWidget *widget)
{
    xcb_connection_t *connection = x11Connection();
    if (!widget || !connection || !widget->isVisible())
        return;
    // Qt reads the pointer through XInput 2, and the press that leads here
    // gave it an implicit XInput 2 grab, which makes the server refuse a
    // core grab. Taking and dropping Qt's own grab ends the implicit one; the
    // press's widget still gets the moves and the release.
    widget->grabMouse();
    widget->releaseMouse();
    const auto window = xcb_window_t(widget->winId());
    constexpr uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
        | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW
        | XCB_EVENT_MASK_LEAVE_WINDOW;
    const xcb_grab_pointer_cookie_t cookie =
        xcb_grab_pointer(connection, 0, window, pointerEvents, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, window, XCB_NONE, XCB_CURRENT_TIME);
    // A refusal (another client's grab, a hidden window) leaves the pointer
    // free, which clamping copes with; no need to wait for the answer.
    xcb_discard_reply(connection, cookie.sequence);
    xcb_flush(connection);
    confined = true;
}

void ReleaseCursorClip()
{
    xcb_connection_t *connection = x11Connection();
    if (!confined || !connection)
        return;
    confined = false;
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

#else

void ConfineCursorToWidget(QWidget *) {}

void ReleaseCursorClip() {}

#endif

} // namespace ui
