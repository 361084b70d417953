// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on a desktop of two monitors, the primary one at the right of a
// smaller one (run by under_wayland.sh two-screens, whose X server has them):
// it opens on the monitor of the main window, wholly on that monitor's free
// area, with "截图" and "退出" on it.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/editor_window.h"
#include "fixture_jpeg.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace app;

namespace {

// Safety net only: each wait ends as soon as what it waits for is there.
constexpr int kSettled = 20000;

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDesktopScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void editorOnTheMainWindowsScreen_data();
    void editorOnTheMainWindowsScreen();

private:
    QScreen *m_primary = nullptr;
    QScreen *m_other = nullptr;
};

void TestDesktopScreens::initTestCase()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    m_primary = QGuiApplication::primaryScreen();
    m_other = screens.at(screens.at(0) == m_primary ? 1 : 0);
    // The layout the desktop was made with: the primary one is the larger,
    // at the right, so that its top left corner is not the desktop's.
    QCOMPARE(m_primary->geometry(), QRect(1280, 0, 1920, 1080));
    QCOMPARE(m_other->geometry(), QRect(0, 0, 1280, 1024));
}

void TestDesktopScreens::editorOnTheMainWindowsScreen_data()
{
    QTest::addColumn<bool>("onPrimary");
    QTest::newRow("main window on the smaller screen at the left") << false;
    QTest::newRow("main window on the primary screen at the right") << true;
}

void TestDesktopScreens::editorOnTheMainWindowsScreen()
{
    QFETCH(bool, onPrimary);
    QScreen *screen = onPrimary ? m_primary : m_other;
    QTemporaryDir dir;
    testkit::JpegRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    const QString photo = testkit::writeJpeg(dir.path(), QStringLiteral("photo.jpg"), recipe);

    AppWindows windows;
    TForm1 *form = windows.Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QRect area = screen->availableGeometry();
    form->move(area.center() - form->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(form->screen() == screen &&
                                 area.contains(form->frameGeometry().center()),
                             kSettled);
    form->OpenPaths({photo});
    QTRY_COMPARE_WITH_TIMEOUT(form->ListView1->count(), 1, kSettled);
    form->ListView1->selectRow(0);

    auto *preview = form->findChild<QWidget *>(QStringLiteral("GroupBox3"))
                        ->findChild<QWidget *>(QStringLiteral("Image2"));
    QVERIFY(preview);
    QRect frame;
    bool onScreen = false;
    QStringList buttonsOff;
    const bool opened = testkit::whileModal(
        [&] { QTest::mouseClick(preview, Qt::LeftButton); },
        [&](QWidget *modal) {
            auto *editor = qobject_cast<editor::TshowjpgDlg *>(modal);
            if (!editor)
                return;
            // At the corner of the main window's screen, as wide as its free
            // area, frame included.
            onScreen = QTest::qWaitFor(
                [&] {
                    const QRect f = editor->frameGeometry();
                    return area.contains(f) && f.topLeft() == area.topLeft() &&
                           f.width() == area.width();
                },
                kSettled);
            frame = editor->frameGeometry();
            for (const char *name : {"SpeedButton1", "SpeedButton2"}) {
                auto *button = testkit::control<QToolButton>(editor, name);
                if (!area.contains(button->mapToGlobal(button->rect().center())))
                    buttonsOff << QString::fromLatin1(name);
            }
        });
    QVERIFY2(opened, "the editor did not open");
    QVERIFY2(onScreen, qPrintable(QStringLiteral("the editor's frame is %1, the screen's free area %2")
                                      .arg(rectText(frame), rectText(area))));
    QVERIFY2(buttonsOff.isEmpty(), qPrintable(buttonsOff.join(u' ') + QStringLiteral(" off the screen")));
}

QTEST_MAIN(TestDesktopScreens)
#include "test_desktop_screens.moc"
