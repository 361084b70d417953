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

    TshowjpgDlg *editor = windows.showjpgDlg;
    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        const QSize screen = editor->screen()->geometry().size();
        (void)QTest::qWaitFor(
            [&] { return editor->isVisible() && editor->size() == screen; }, 20000);
        QVERIFY(editor->windowState() & Qt::WindowFullScreen);
        QCOMPARE(editor->size(), screen);
        // The photo is fitted into the area the screen gives.
        QVERIFY(editor->viewState().drawnWidth() > 0);
        checked = true;
        editor->close();
    });
    form->Image2Click();
    QVERIFY(checked);
}

QTEST_MAIN(TestWaylandEditor)
#include "test_wayland_editor.moc"
