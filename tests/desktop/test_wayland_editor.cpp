// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on a Wayland desktop without XWayland, where it cannot put
// itself at the screen's corner: it fills the screen instead, draws the crop
// outline into its own surface (no sub-surface, whose changes would show
// only with the next drawing of the window) and repaints at each step. Run
// by under_wayland.sh in a headless weston session.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/crop_overlay.h"
#include "editor/editor_window.h"
#include "editor/photo_view.h"
#include "fixture_jpeg.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
    recipe.width = 480;
    recipe.height = 640;
    const QString second = testkit::writeJpeg(dir.path(), QStringLiteral("second.jpg"), recipe);

    AppWindows windows;
    TForm1 *form = windows.Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->OpenPaths({photo, second});
    QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->count(), 2, 20000);
    form->ListView1->selectRow(0);

    editor::TshowjpgDlg *editor = windows.showjpgDlg;
    const QSize screen = editor->screen()->geometry().size();
    bool filled = false;
    bool fullScreen = false;
    int drawnWidth = 0;
    QStringList nativeChildren;
    bool overlayShown = false;
    bool steppedPictureShown = false;
    int paintsAfterStep = 0;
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

        // Crop mode: the overlay is drawn in the window's own surface.
        // The toggle waits for the sharp view of the photo asked for.
        auto *cropToggle = testkit::control<QToolButton>(editor, "SpeedButton1");
        (void)QTest::qWaitFor([&] { return cropToggle->isEnabled(); }, 20000);
        QTest::mouseClick(cropToggle, Qt::LeftButton);
        overlayShown = testkit::control<editor::CropOverlay>(editor, "Image1")->isVisible();
        for (const QWidget *child : editor->findChildren<QWidget *>()) {
            if (!child->isWindow() && child->internalWinId())
                nativeChildren.append(child->objectName());
        }
        QTest::mouseClick(testkit::control<QToolButton>(editor, "SpeedButton1"), Qt::LeftButton);

        // "next": the view paints the portrait photo.
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } count;
        editor->photoView->installEventFilter(&count);
        QTest::mouseClick(testkit::control<QToolButton>(editor, "SpeedButton7"), Qt::LeftButton);
        steppedPictureShown = QTest::qWaitFor(
            [&] {
                return count.paints > 0 && editor->photoView->place().height() >
                                               editor->photoView->place().width();
            },
            5000);
        paintsAfterStep = count.paints;
        editor->photoView->removeEventFilter(&count);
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
    QVERIFY(overlayShown);
    QVERIFY2(nativeChildren.isEmpty(), qPrintable(nativeChildren.join(u", ")));
    QVERIFY2(steppedPictureShown, qPrintable(QStringLiteral("%1 paints").arg(paintsAfterStep)));
}

QTEST_MAIN(TestWaylandEditor)
#include "test_wayland_editor.moc"
