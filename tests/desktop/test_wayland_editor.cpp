// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on a Wayland desktop without XWayland, where it cannot put
// itself at the screen's corner: it fills the screen instead. Run by
// under_wayland.sh in a headless weston session.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/editor_window.h"
#include "fixture_jpeg.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace app;

class TestWaylandEditor : public QObject {
    Q_OBJECT
private slots:
    void editorFillsTheScreen();
};

void TestWaylandEditor::editorFillsTheScreen()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"),
             qPrintable(QGuiApplication::platformName()));
    QTemporaryDir dir;
    testkit::JpegRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    const QString photo = testkit::writeJpeg(dir.path(), QStringLiteral("photo.jpg"), recipe);

    AppWindows windows;
    TForm1 *form = windows.Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->OpenPaths({photo});
    QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->selectedRow(), 0, 20000);

    editor::TshowjpgDlg *editor = windows.showjpgDlg;
    const QSize screen = editor->screen()->geometry().size();
    bool filled = false;
    bool fullScreen = false;
    int drawnWidth = 0;
    // Polled from the editor's own loop once it is up; it is closed whatever
    // was seen, so that a failure cannot leave the test waiting in it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QApplication::activeModalWidget() != editor || !editor->isVisible())
            return;
        poll.stop();
        filled = QTest::qWaitFor([&] { return editor->size() == screen; }, 20000);
        fullScreen = editor->windowState() & Qt::WindowFullScreen;
        // The photo is fitted into the area the screen gives.
        (void)QTest::qWaitFor([&] { return editor->viewState().drawnWidth() > 0; }, 20000);
        drawnWidth = editor->viewState().drawnWidth();
        editor->close();
    });
    poll.start();
    form->Image2Click();
    poll.stop();
    QVERIFY(fullScreen);
    QVERIFY2(filled, qPrintable(QStringLiteral("%1×%2 on a %3×%4 screen")
                                    .arg(editor->width())
                                    .arg(editor->height())
                                    .arg(screen.width())
                                    .arg(screen.height())));
    QVERIFY(drawnWidth > 0);
}

QTEST_MAIN(TestWaylandEditor)
#include "test_wayland_editor.moc"
