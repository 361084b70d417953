// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_placing.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace editor {

namespace {

// A manager that keeps moving the window elsewhere is not argued with for
// ever.
constexpr int kMaxMovesPerShowing = 3;

ScreenArea areaOf(const QScreen *screen)
{
    return {screen->geometry(), screen->availableGeometry()};
}

// The four sides come from the difference of the two rectangles. They are all zero while the
// window has no frame, which follow() takes as "not framed yet".
QMargins frameOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

} // namespace

EditorPlacing::EditorPlacing(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

// Applies the place once and leaves m_following alone, so no correction starts from here. Without
// a primary screen it assumes 1024×768.
void EditorPlacing::sizeForPrimaryScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screen = areaOf(screen);
    else
        m_screen = {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
    apply();
}

void EditorPlacing::placeForShowing()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<ScreenArea> areas;
    for (const QScreen *screen : screens)
        areas.append(areaOf(screen));
    std::optional<QPoint> ownerCentre;
    // A hidden owner has no useful place, so the choice then falls to the pointer.
    if (const QWidget *owner = m_window->parentWidget(); owner && owner->isVisible())
        ownerCentre = owner->window()->frameGeometry().center();
    const int index = EditorScreenIndex(areas, int(screens.indexOf(QGuiApplication::primaryScreen())),
                                        ownerCentre, QCursor::pos());
    // With no screen the previous target stays and following is not switched on.
    if (index < 0)
        return;
    m_screen = areas[index];
    // Each showing starts with a fresh allowance of moves.
    m_moves = 0;
    m_following = true;
    apply();
}

// Works the target out anew from the frame as it is now, so a call made after mapping corrects the
// client size that was set without a frame.
void EditorPlacing::apply()
{
    m_target = EditorPlacementOn(m_screen, frameOf(m_window));
    if (m_window->size() != m_target.client)
        m_window->setFixedSize(m_target.client);
    // Before the window is mapped its frame is not known, and a move places
    // the frame to come; afterwards only a window that stands elsewhere is
    // moved.
    if (!m_window->isVisible()) {
        m_window->move(m_target.outer.topLeft());
    } else if (m_window->frameGeometry().topLeft() != m_target.outer.topLeft()) {
        // Only moves of a visible window count; the one before mapping uses up nothing.
        ++m_moves;
        m_window->move(m_target.outer.topLeft());
    }
}

// Runs on events that its own moves and resizes can cause. The comparison with the wanted place
// and the limit on moves keep this from going round for ever.
void EditorPlacing::follow()
{
    if (m_window->windowState() & Qt::WindowFullScreen) {
        m_following = false;
        return;
    }
    const bool framed = !frameOf(m_window).isNull();
    const EditorPlacement wanted = EditorPlacementOn(m_screen, frameOf(m_window));
    const bool placed = m_window->frameGeometry().topLeft() == wanted.outer.topLeft() &&
                        m_window->size() == wanted.client;
    // Once the moves are used up the position is left to the window manager, and only the size is
    // still corrected.
    if (!placed && m_moves < kMaxMovesPerShowing)
        apply();
    else if (!placed && m_window->size() != wanted.client)
        m_window->setFixedSize(wanted.client);
    // Framed and in place: later moves are the user's.
    if (framed && placed)
        m_following = false;
}

bool EditorPlacing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::Paint:
        if (m_following && m_window->isVisible())
            follow();
        break;
    // Following stops with the window hidden; the next placeForShowing() switches it on again.
    case QEvent::Hide:
        m_following = false;
        break;
    default:
        break;
    }
    // The filter only watches: false lets every event go on to the window.
    return false;
}

} // namespace editor
