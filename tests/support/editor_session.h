// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's real windows with the photo editor open on a listed photo,
// driven as a user drives it: crop mode, pointer events on the crop overlay
// in window client coordinates, the pop-up menu's commands by object name,
// and what the window shows on the screen. Shared by the editor's GUI tests
// and its benchmark.

#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/crop_overlay.h"
#include "editor/editor_window.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "widget_helpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace testkit {

class EditorSession {
public:
    EditorSession()
    {
        // The editor stays up without a modal loop of its own; the dialogs it
        // opens are answered through `dialogs` once it is open (see open()).
        dialogs.leaveDialogsOpen = true;
        form = windows.Form1;
        editor = windows.showjpgDlg;
        overlay = testkit::control<editor::CropOverlay>(editor, "Image1");
        form->show();
    }

    // Lists the photos and selects `row`.
    void list(const QStringList &paths, int row = 0)
    {
        for (const QString &path : paths)
            form->AddFileToList(path);
        form->ListView1->selectRow(row);
    }

    // Opens the editor as a double click on the selected row does and waits
    // until its photo is shown. From then on the program's own dialogs are
    // answered from dialogs.dialogAnswers.
    [[nodiscard]] bool open()
    {
        form->Image2Click();
        if (!editor->isVisible() || !QTest::qWaitForWindowExposed(editor))
            return false;
        dialogs.leaveDialogsOpen = false;
        return settle();
    }

    [[nodiscard]] bool settle(int timeoutMs = 20000)
    {
        const bool done = waitUntil(
            [this] { return !editor->isLoadingPhoto() && !editor->isReadingAhead(); }, timeoutMs);
        QCoreApplication::processEvents();
        return done;
    }

    // "截图". On entering, the outline timer is stopped again so that the
    // caller steps the dash phase itself with tick(), never racing it.
    void toggleCropMode(bool stopTimer = true)
    {
        QTest::mouseClick(testkit::control<QToolButton>(editor, "SpeedButton1"), Qt::LeftButton);
        if (stopTimer)
            testkit::control<QTimer>(editor, "Timer1")->stop();
        QCoreApplication::processEvents();
    }

    // Ticks of the outline timer, as its timeout gives them.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            QMetaObject::invokeMethod(testkit::control<QTimer>(editor, "Timer1"), "timeout",
                                      Qt::DirectConnection);
    }

    [[nodiscard]] QRect drawnPlace() const
    {
        const editor::ViewState &view = editor->viewState();
        return {view.FPicLeft, view.FPicTop, view.drawnWidth(), view.drawnHeight()};
    }

    // The pointer, in window client coordinates, over the overlay. A hover
    // is sent straight to the overlay: QTest moves the system cursor for a
    // move without a button, which reaches whichever window lies under it.
    void hover(QPoint client)
    {
        const QPoint local = client - overlay->pos();
        QMouseEvent move(QEvent::MouseMove, local, overlay->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &move);
    }
    void press(QPoint client, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(overlay, button, {}, client - overlay->pos());
    }
    // A move with the pressed button held.
    void drag(QPoint client) { QTest::mouseMove(overlay, client - overlay->pos()); }
    void release(QPoint client, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(overlay, button, {}, client - overlay->pos());
    }
    // Draws a new selection from `from` to `to` with the left button.
    void drawSelection(QPoint from, QPoint to)
    {
        hover(from);
        press(from);
        drag(to);
        release(to);
    }

    // A command of the crop overlay's pop-up menu, by object name.
    [[nodiscard]] QAction *action(const char *name) const
    {
        return editor->PopupMenu1->findChild<QAction *>(QLatin1StringView(name));
    }
    void trigger(const char *name) { action(name)->trigger(); }

    // A save or wallpaper command runs in the background; the "保存" and
    // "选区－>桌面" submenus are disabled until it has ended.
    [[nodiscard]] bool commandRunning() const
    {
        return !action("N1")->isEnabled() || !action("N9")->isEnabled();
    }
    [[nodiscard]] bool waitForCommand(int timeoutMs = 20000)
    {
        return waitUntil([this] { return !commandRunning(); }, timeoutMs);
    }

    // What the window shows now: the contents of its backing store, client
    // coordinates. Unlike QWidget::grab, which paints everything afresh, it
    // keeps whatever the last partial repaints left there.
    [[nodiscard]] QImage screen() const
    {
        QCoreApplication::processEvents();
        return editor->screen()->grabWindow(editor->winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    ScriptedDialogs dialogs; // first made, last gone
    app::AppWindows windows;
    app::TForm1 *form = nullptr;
    editor::TshowjpgDlg *editor = nullptr;
    editor::CropOverlay *overlay = nullptr;
};

} // namespace testkit
