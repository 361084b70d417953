// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/editor_placement.h"

#include <QObject>

class QWidget;

namespace editor {

// Puts the editor on one screen, at the place EditorPlacementOn gives: the
// screen of its owner (the main window), else the pointer's. Window
// managers frame a window only once it is mapped, and some place a new
// window where they like; so the place is asked for again after mapping,
// until the frame is known and the window stands where it should.
class EditorPlacing : public QObject {
public:
    // Watches `window` for as long as it lives.
    explicit EditorPlacing(QWidget *window);

    // Chooses the screen and sizes and moves the window for it. Call from
    // the window's show event, before it is mapped.
    void placeForShowing();
    // Sizes the window for the primary screen, before it was ever shown.
    void sizeForPrimaryScreen();
    [[nodiscard]] const EditorPlacement &target() const { return m_target; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void follow();

    QWidget *m_window;
    ScreenArea m_screen;
    EditorPlacement m_target;
    bool m_following = false;
    int m_moves = 0;
};

} // namespace editor
