// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>

#include <xcb/xcb.h>

// The X server and its window manager as the user sees them, read through a
// connection of its own: the stacking order, the active window, the frames,
// window icons and the pixels on the screen. `display` names another X
// server than DISPLAY's.
class WindowManagerView {
public:
    explicit WindowManagerView(const char *display = nullptr);
    ~WindowManagerView();
    WindowManagerView(const WindowManagerView &) = delete;
    WindowManagerView &operator=(const WindowManagerView &) = delete;

    [[nodiscard]] bool isConnected() const { return m_connection != nullptr; }
    [[nodiscard]] QSize screenSize() const;

    // _NET_CLIENT_LIST_STACKING, bottom first.
    [[nodiscard]] QList<xcb_window_t> stacking() const;
    // _NET_ACTIVE_WINDOW; 0 when none.
    [[nodiscard]] xcb_window_t activeWindow() const;
    // _NET_FRAME_EXTENTS; nullopt-like: `ok` false while the manager has not
    // set them.
    [[nodiscard]] QMargins frameExtents(xcb_window_t window, bool *ok) const;
    // The client area on the screen.
    [[nodiscard]] QRect clientRect(xcb_window_t window) const;
    // The client area with the manager's frame around it.
    [[nodiscard]] QRect frameRect(xcb_window_t window) const;
    // Whether the window is mapped and viewable.
    [[nodiscard]] bool isViewable(xcb_window_t window) const;
    // The largest picture in _NET_WM_ICON; empty when there is none.
    [[nodiscard]] QSize largestIcon(xcb_window_t window) const;

    // A panel along the screen's top edge, `height` pixels high, that the
    // manager keeps free of windows (a dock with a strut, as a desktop's
    // top bar is). Gone with this view.
    xcb_window_t addTopPanel(int height);
    // _NET_WORKAREA of the first desktop: the area the manager leaves free.
    [[nodiscard]] QRect workArea() const;

    // Presses and releases the key that gives `keysym` (X11 keysymdef.h),
    // through the X server as a keyboard would (XTest): the window manager's
    // focus decides which window gets it.
    bool pressKey(quint32 keysym);
    // Puts the pointer at `point` of the screen, as a mouse would move it.
    void movePointer(QPoint point);

    // What the screen shows at `point`.
    [[nodiscard]] QColor screenPixel(QPoint point) const;
    // The whole screen, or a rectangle of it.
    [[nodiscard]] QImage screenshot() const;
    [[nodiscard]] QImage screenshot(QRect rect) const { return grab(rect); }

private:
    xcb_atom_t atom(const char *name) const;
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const;
    QImage grab(QRect rect) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
};
