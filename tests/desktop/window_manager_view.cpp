// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_manager_view.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

// Asks an X server, over an xcb connection opened here and closed with the object, about its root
// window, its client windows and its pixels, and sends it pointer and key input. Window manager
// properties go through atom() and then cardinals(), which yields a plain list of 32-bit values;
// pixel reads go through grab(). Apart from screenSize(), the queries and actions use the
// connection without testing it, so isConnected() must hold before they are called.
WindowManagerView::WindowManagerView(const char *display)
{
    int screenNumber = 0;
    m_connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        // xcb_connect returns an object even when connecting fails, so it still has to be
        // released. The null left behind is what isConnected() and the destructor test.
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Roots are stored one after another with variable length, so the display's screen is reached
    // by stepping, not by indexing.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;
}

WindowManagerView::~WindowManagerView()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QSize WindowManagerView::screenSize() const
{
    return m_screen ? QSize(m_screen->width_in_pixels, m_screen->height_in_pixels) : QSize();
}

// Costs a round trip at each call. The 0 lets the server create a name it has not seen yet.
xcb_atom_t WindowManagerView::atom(const char *name) const
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// An absent property, another type or a format other than 32 all give an empty list, so callers
// check only the size. The values are copied before the reply that holds them is freed.
QList<quint32> WindowManagerView::cardinals(xcb_window_t window, xcb_atom_t property,
                                            xcb_atom_t type) const
{
    QList<quint32> values;
    // Icons run to a few hundred kilobytes: ask for all of it.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1u << 24),
        nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The length is in bytes: 16 bytes make 4 values.
        const int count = xcb_get_property_value_length(reply) / 4;
        values = QList<quint32>(data, data + count);
    }
    std::free(reply);
    return values;
}

xcb_window_t WindowManagerView::addTopPanel(int height)
{
    const xcb_window_t panel = xcb_generate_id(m_connection);
    const uint32_t background = 0x404040;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, panel, m_screen->root, 0, 0,
                      m_screen->width_in_pixels, uint16_t(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, XCB_CW_BACK_PIXEL,
                      &background);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    // The dock type and both struts are set before the window is mapped, so the manager finds them
    // when it first handles the panel.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // left, right, top, bottom, then the start and end of each edge's run.
    const uint32_t strut[12] = {0, 0, uint32_t(height), 0, 0, 0, 0, 0,
                                0, uint32_t(m_screen->width_in_pixels - 1), 0, 0};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, panel,
                        atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
    // The older property takes just the first four numbers of the same array.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(m_connection, panel);
    // Nothing here waits for a reply to the map request, so it has to be pushed out of xcb's
    // buffer.
    xcb_flush(m_connection);
    return panel;
}

QRect WindowManagerView::workArea() const
{
    const QList<quint32> values =
        cardinals(m_screen->root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    if (values.size() < 4)
        return {};
    return {int(values[0]), int(values[1]), int(values[2]), int(values[3])};
}

QList<xcb_window_t> WindowManagerView::stacking() const
{
    QList<xcb_window_t> windows;
    for (const quint32 id :
         cardinals(m_screen->root, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW))
        windows.append(id);
    return windows;
}

xcb_window_t WindowManagerView::activeWindow() const
{
    const QList<quint32> values =
        cardinals(m_screen->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return values.isEmpty() ? 0 : values.first();
}

// QMargins takes left, top, right, bottom, hence the swapped indices: a property of 5, 5, 30, 4
// becomes left 5, top 30, right 5, bottom 4.
QMargins WindowManagerView::frameExtents(xcb_window_t window, bool *ok) const
{
    const QList<quint32> values =
        cardinals(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    *ok = values.size() == 4;
    if (!*ok)
        return {};
    // left, right, top, bottom
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

QRect WindowManagerView::clientRect(xcb_window_t window) const
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    // The geometry's own x and y are relative to the parent, which may be the manager's frame;
    // translating the window's 0,0 to the root gives the screen position.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_screen->root, 0, 0),
        nullptr);
    QRect rect;
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

// Without frame extents the margins are zero and the result equals clientRect().
QRect WindowManagerView::frameRect(xcb_window_t window) const
{
    bool ok = false;
    const QMargins frame = frameExtents(window, &ok);
    return clientRect(window).marginsAdded(frame);
}

bool WindowManagerView::isViewable(xcb_window_t window) const
{
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    // Viewable also requires every ancestor to be mapped. A window that no longer exists gives no
    // reply and counts as not viewable.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

QSize WindowManagerView::largestIcon(xcb_window_t window) const
{
    // width, height, then width × height ARGB values, for each picture.
    const QList<quint32> values = cardinals(window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
    QSize largest;
    qsizetype at = 0;
    while (at + 2 <= values.size()) {
        const QSize size(int(values[at]), int(values[at + 1]));
        const qsizetype pixels = qsizetype(size.width()) * size.height();
        // An empty size or a picture running past the data ends the walk, keeping the largest
        // found so far.
        if (size.isEmpty() || at + 2 + pixels > values.size())
            break;
        // Widths decide, and the default QSize's width of -1 lets the first valid picture win.
        if (size.width() > largest.width())
            largest = size;
        // Skips two size values and the pixels: after a 16×16 picture at 0, the next starts at
        // 258.
        at += 2 + pixels;
    }
    return largest;
}

QImage WindowManagerView::grab(QRect rect) const
{
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, int16_t(rect.x()),
                      int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()),
                      ~0u),
        nullptr);
    QImage image;
    // A 24-bit screen comes as 32-bit pixels, blue first.
    if (reply && reply->depth == 24 &&
        xcb_get_image_data_length(reply) == rect.width() * rect.height() * 4) {
        // This QImage only borrows the reply's memory; copy() detaches it before the reply is
        // freed. A failed request or another depth leaves the image null.
        image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    }
    std::free(reply);
    return image;
}

QColor WindowManagerView::screenPixel(QPoint point) const
{
    const QImage pixel = grab(QRect(point, QSize(1, 1)));
    // An invalid colour means the pixel could not be read.
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

QImage WindowManagerView::screenshot() const
{
    return grab(QRect(QPoint(0, 0), screenSize()));
}

void WindowManagerView::movePointer(QPoint point)
{
    xcb_warp_pointer(m_connection, XCB_NONE, m_screen->root, 0, 0, 0, 0, int16_t(point.x()),
                     int16_t(point.y()));
    // The reply is of no interest: waiting for it ensures the server has processed the warp before
    // this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool WindowManagerView::pressKey(quint32 keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    // Keycodes lie between 8 and 255, so the count is at most 248 and fits the request's 8-bit
    // field.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)),
        nullptr);
    if (!mapping)
        return false;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    const int symbolCount = xcb_get_keyboard_mapping_keysyms_length(mapping);
    int keycode = 0;
    for (int i = 0; i < symbolCount && perCode > 0; ++i) {
        if (symbols[i] == keysym) {
            // Each keycode owns perCode consecutive entries: with first 8 and 7 per code, index
            // 210 gives 8 + 30 = 38.
            keycode = first + i / perCode;
            break;
        }
    }
    std::free(mapping);
    // Zero is below the lowest valid keycode, so it can stand for a keysym the keyboard map lacks.
    if (keycode == 0)
        return false;
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, uint8_t(keycode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Without the release the server would regard the key as still held down.
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, uint8_t(keycode), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_flush(m_connection);
    return true;
}
