// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows under a real window manager (openbox on Xvfb, started
// by with_window_manager.sh): where the manager stacks, frames and focuses
// them, what the screen shows, and their icons. Each test function runs on a
// display of its own; JPEGBATCH_SCREENSHOTS=FOLDER keeps a picture of the
// screen at each check.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "app/main_window_placement.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/editor_window.h"
#include "fixture_jpeg.h"
#include "test_helpers.h"
#include "widget_helpers.h"
#include "ui/flat_spin_edit.h"
#include "ui/program_icon.h"
#include "window_manager_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <X11/keysym.h>

#include <functional>

using namespace app;

namespace {

// Safety nets only: each wait ends as soon as the manager shows what it waits for.
constexpr int kManaged = 20000;
constexpr int kSettled = 5000;

xcb_window_t idOf(const QWidget *window)
{
    return xcb_window_t(window->winId());
}

} // namespace

class TestDesktopStacking : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowStartsCentred();
    void mainWindowDialogs_data();
    void mainWindowDialogs();
    void editorAboveMainWindow();
    void editorOnTheFreeArea_data();
    void editorOnTheFreeArea();
    void editorCropDialogs();
    void keysThroughTheServer();

private:
    // Runs `opener`, which opens a modal window and waits in it; once that
    // window is up, runs `inside` with it, then closes it if still open.
    void whileModal(const std::function<void()> &opener,
                    const std::function<void(QWidget *modal)> &inside);
    // The window has been taken on by the manager: listed, framed, mapped.
    bool waitUntilManaged(const QWidget *window);
    // `window` is the top of the stack and has the focus, its frame lies on
    // the screen and it carries the program's icon.
    void checkOnTop(const QWidget *window, const QWidget *owner, const QString &what);
    // A pixel of `window`'s own face is what the screen shows there.
    void checkSeen(QWidget *window, QPoint at, const QString &what);
    void keepScreenshot(const QString &what);
    QString listPhoto();

    std::unique_ptr<WindowManagerView> m_view;
    std::unique_ptr<AppWindows> m_windows;
    QTemporaryDir m_dir;
};

void TestDesktopStacking::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_view = std::make_unique<WindowManagerView>();
    QVERIFY2(m_view->isConnected(), "no X display: run under with_window_manager.sh");
    QVERIFY(m_dir.isValid());
    // As main() does.
    QApplication::setWindowIcon(ui::ProgramIcon());
}

void TestDesktopStacking::init()
{
    m_windows = std::make_unique<AppWindows>();
    ShowCentred(m_windows->Form1);
    QVERIFY(QTest::qWaitForWindowExposed(m_windows->Form1));
    QVERIFY(waitUntilManaged(m_windows->Form1));
}

void TestDesktopStacking::cleanup()
{
    m_windows.reset();
}

bool TestDesktopStacking::waitUntilManaged(const QWidget *window)
{
    const xcb_window_t id = idOf(window);
    return QTest::qWaitFor(
        [&] {
            bool framed = false;
            (void)m_view->frameExtents(id, &framed);
            return framed && m_view->isViewable(id) && m_view->stacking().contains(id);
        },
        kManaged);
}

void TestDesktopStacking::keepScreenshot(const QString &what)
{
    const QString folder = qEnvironmentVariable("JPEGBATCH_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString name = QString::fromLatin1(QTest::currentTestFunction()) + u'-' + what;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    m_view->screenshot().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void TestDesktopStacking::checkOnTop(const QWidget *window, const QWidget *owner,
                                     const QString &what)
{
    QVERIFY2(waitUntilManaged(window), qPrintable(what + QStringLiteral(" never came up")));
    const xcb_window_t id = idOf(window);
    const QRect screen(QPoint(0, 0), m_view->screenSize());
    const auto onTop = [&] {
        const QList<xcb_window_t> stack = m_view->stacking();
        return !stack.isEmpty() && stack.last() == id && m_view->activeWindow() == id &&
               screen.contains(m_view->frameRect(id));
    };
    (void)QTest::qWaitFor(onTop, kSettled);
    keepScreenshot(what);

    const QList<xcb_window_t> stack = m_view->stacking();
    const qsizetype at = stack.indexOf(id);
    // A window of the editor's may lie above its owner and still below the
    // always-on-top editor, with the focus: the user sees a frozen editor.
    if (owner) {
        QVERIFY2(at > stack.indexOf(idOf(owner)),
                 qPrintable(what + QStringLiteral(" lies below its owner")));
    }
    QVERIFY2(at == stack.size() - 1,
             qPrintable(what + QStringLiteral(" is not the top window of the screen")));
    QVERIFY2(m_view->activeWindow() == id,
             qPrintable(what + QStringLiteral(" does not have the focus")));

    const QRect frame = m_view->frameRect(id);
    bool framed = false;
    const QMargins extents = m_view->frameExtents(id, &framed);
    QVERIFY2(framed && extents.top() > 0,
             qPrintable(what + QStringLiteral(" has no title bar from the manager")));
    QVERIFY2(screen.contains(frame),
             qPrintable(what + QStringLiteral(" reaches off the screen: ") +
                        QStringLiteral("%1,%2 %3×%4")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    QVERIFY2(m_view->largestIcon(id).width() >= 32,
             qPrintable(what + QStringLiteral(" carries no icon")));
}

void TestDesktopStacking::checkSeen(QWidget *window, QPoint at, const QString &what)
{
    const QColor own = window->grab().toImage().pixelColor(at);
    const QPoint onScreen = m_view->clientRect(idOf(window)).topLeft() + at;
    (void)QTest::qWaitFor([&] { return m_view->screenPixel(onScreen) == own; }, kSettled);
    keepScreenshot(what + QStringLiteral("-painted"));
    QVERIFY2(m_view->screenPixel(onScreen) == own,
             qPrintable(what + QStringLiteral(": the screen shows %1 where its face is %2")
                                   .arg(m_view->screenPixel(onScreen).name(), own.name())));
}

void TestDesktopStacking::whileModal(const std::function<void()> &opener,
                                     const std::function<void(QWidget *modal)> &inside)
{
    QVERIFY2(testkit::whileModal(opener, inside), "no modal window opened");
}

QString TestDesktopStacking::listPhoto()
{
    testkit::JpegRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    const QString photo = testkit::writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), recipe);
    TForm1 *form = m_windows->Form1;
    form->OpenPaths({photo});
    (void)QTest::qWaitFor([&] { return form->ListView1->selectedRow() == 0; }, kManaged);
    return photo;
}

void TestDesktopStacking::mainWindowStartsCentred()
{
    TForm1 *form = m_windows->Form1;
    const xcb_window_t id = idOf(form);
    // Centred with the frame the manager put around it.
    const QRect screen(QPoint(0, 0), m_view->screenSize());
    (void)QTest::qWaitFor([&] { return m_view->frameRect(id).center() == screen.center(); }, kSettled);
    checkOnTop(form, nullptr, QStringLiteral("main window"));
    const QRect frame = m_view->frameRect(id);
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1 &&
                 qAbs(frame.center().y() - screen.center().y()) <= 1,
             qPrintable(QStringLiteral("frame %1,%2 %3×%4 not centred")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())));
    // The client area the window was designed for.
    QCOMPARE(m_view->clientRect(id).size(), QSize(792, 532));
    checkSeen(form, QPoint(400, 275), QStringLiteral("main window"));
}

void TestDesktopStacking::mainWindowDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("needsPhoto");
    QTest::newRow("open files") << "SpeedButton1" << false;
    QTest::newRow("folder") << "SpeedButton2" << false;
    QTest::newRow("help") << "SpeedButton8" << false;
    QTest::newRow("clear the list?") << "SpeedButton5" << true;
}

void TestDesktopStacking::mainWindowDialogs()
{
    QFETCH(QString, button);
    QFETCH(bool, needsPhoto);
    TForm1 *form = m_windows->Form1;
    if (needsPhoto)
        listPhoto();
    auto *pressed = form->findChild<QAbstractButton *>(button);
    QVERIFY(pressed);
    whileModal([&] { QTest::mouseClick(pressed, Qt::LeftButton); },
               [&](QWidget *modal) {
                   checkOnTop(modal, form, QString::fromLatin1(QTest::currentDataTag()));
               });
    if (needsPhoto)
        QCOMPARE(form->ListView1->count(), 1); // closing the question is a No
}

void TestDesktopStacking::editorAboveMainWindow()
{
    TForm1 *form = m_windows->Form1;
    listPhoto();
    auto *preview = form->findChild<QWidget *>(QStringLiteral("GroupBox3"))
                        ->findChild<QWidget *>(QStringLiteral("Image2"));
    QVERIFY(preview);
    whileModal([&] { QTest::mouseClick(preview, Qt::LeftButton); },
               [&](QWidget *editor) {
                   QCOMPARE(editor->objectName(), QStringLiteral("showjpgDlg"));
                   checkOnTop(editor, form, QStringLiteral("editor"));
                   // At the screen's top left corner, frame included.
                   QCOMPARE(m_view->frameRect(idOf(editor)).topLeft(), QPoint(0, 0));
               });
}

void TestDesktopStacking::editorOnTheFreeArea_data()
{
    QTest::addColumn<int>("topPanel");
    QTest::newRow("one screen") << 0;
    QTest::newRow("44 px top panel") << 44;
}

void TestDesktopStacking::editorOnTheFreeArea()
{
    QFETCH(int, topPanel);
    if (topPanel > 0) {
        m_view->addTopPanel(topPanel);
        QVERIFY(QTest::qWaitFor([&] { return m_view->workArea().top() == topPanel; }, kManaged));
        // Qt reads the new work area from the root window.
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->availableGeometry().top(),
                                  topPanel, kSettled);
    }
    const QRect freeArea = QGuiApplication::primaryScreen()->availableGeometry();
    TForm1 *form = m_windows->Form1;
    listPhoto();
    auto *preview = form->findChild<QWidget *>(QStringLiteral("GroupBox3"))
                        ->findChild<QWidget *>(QStringLiteral("Image2"));
    whileModal([&] { QTest::mouseClick(preview, Qt::LeftButton); },
               [&](QWidget *modal) {
                   auto *editor = qobject_cast<editor::TshowjpgDlg *>(modal);
                   QVERIFY(editor);
                   QVERIFY(waitUntilManaged(editor));
                   const xcb_window_t id = idOf(editor);
                   // The free area's corner, frame included, and no further
                   // than the screen less 30 pixels.
                   const QRect screen = QGuiApplication::primaryScreen()->geometry();
                   const QRect wanted = QRect(0, 0, screen.width(), screen.height() - 30) & freeArea;
                   (void)QTest::qWaitFor([&] { return m_view->frameRect(id) == wanted; },
                                         kSettled);
                   keepScreenshot(QStringLiteral("editor"));
                   const QRect frame = m_view->frameRect(id);
                   QVERIFY2(frame == wanted,
                            qPrintable(QStringLiteral("frame %1,%2 %3×%4")
                                           .arg(frame.x())
                                           .arg(frame.y())
                                           .arg(frame.width())
                                           .arg(frame.height())));
                   // "截图" and "退出" are there to be seen.
                   for (QWidget *button : {static_cast<QWidget *>(testkit::control<QToolButton>(editor, "SpeedButton1")),
                                           static_cast<QWidget *>(testkit::control<QToolButton>(editor, "SpeedButton2"))}) {
                       const QPoint at = button->mapTo(editor, button->rect().center());
                       QVERIFY(freeArea.contains(m_view->clientRect(id).topLeft() + at));
                       checkSeen(editor, at, button->objectName());
                   }
               });
}

void TestDesktopStacking::editorCropDialogs()
{
    TForm1 *form = m_windows->Form1;
    listPhoto();
    auto *preview = form->findChild<QWidget *>(QStringLiteral("GroupBox3"))
                        ->findChild<QWidget *>(QStringLiteral("Image2"));
    QVERIFY(preview);
    whileModal(
        [&] { QTest::mouseClick(preview, Qt::LeftButton); },
        [&](QWidget *modal) {
            auto *editor = qobject_cast<editor::TshowjpgDlg *>(modal);
            QVERIFY(editor);
            QVERIFY(waitUntilManaged(editor));
            // "截图", once the photo is shown: the toggle waits for it, disabled.
            auto *crop = testkit::control<QToolButton>(editor, "SpeedButton1");
            QVERIFY(testkit::waitUntil([crop] { return crop->isEnabled(); }));
            QTest::mouseClick(crop, Qt::LeftButton);
            QVERIFY(editor->viewState().FCropMode);
            auto *custom = editor->findChild<QAction *>(QStringLiteral("N18"));
            auto *all = editor->findChild<QAction *>(QStringLiteral("N4"));
            auto *customSave = editor->findChild<QAction *>(QStringLiteral("N14"));
            QVERIFY(custom && all && customSave);

            // "选区 → 自定义", and its message for a width out of range.
            whileModal([&] { custom->trigger(); },
                       [&](QWidget *dialog) {
                           auto *select = qobject_cast<editor::TselectDlg *>(dialog);
                           QVERIFY(select);
                           checkOnTop(select, editor, QStringLiteral("TselectDlg"));
                           checkSeen(select, QPoint(select->width() - 7, select->height() - 7),
                                     QStringLiteral("TselectDlg"));
                           testkit::typeOver(select->FlatSpinEditInteger1, QStringLiteral("99999"));
                           whileModal(
                               [&] { QTest::mouseClick(select->SpeedButton1, Qt::LeftButton); },
                               [&](QWidget *message) {
                                   QVERIFY(qobject_cast<QMessageBox *>(message));
                                   checkOnTop(message, select,
                                              QStringLiteral("selection range message"));
                               });
                           QTest::mouseClick(select->SpeedButton3, Qt::LeftButton); // "放弃"
                       });

            // "保存 → 选区按自定义尺寸保存", and its message for no file name.
            all->trigger();
            whileModal([&] { customSave->trigger(); },
                       [&](QWidget *dialog) {
                           auto *setup = qobject_cast<editor::TSetupDlg *>(dialog);
                           QVERIFY(setup);
                           checkOnTop(setup, editor, QStringLiteral("TSetupDlg"));
                           checkSeen(setup, QPoint(setup->width() - 7, setup->height() - 7),
                                     QStringLiteral("TSetupDlg"));
                           whileModal(
                               [&] { QTest::mouseClick(setup->SpeedButton2, Qt::LeftButton); },
                               [&](QWidget *message) {
                                   QVERIFY(qobject_cast<QMessageBox *>(message));
                                   checkOnTop(message, setup, QStringLiteral("file name message"));
                               });
                           QTest::mouseClick(setup->SpeedButton3, Qt::LeftButton); // "放弃"
                       });
            QTest::mouseClick(crop, Qt::LeftButton); // "还原"
        });
}

QTEST_MAIN(TestDesktopStacking)
#include "test_desktop_stacking.moc"

void TestDesktopStacking::keysThroughTheServer()
{
    // Keys as a keyboard gives them: through the X server to the window the
    // manager has focused.
    TForm1 *form = m_windows->Form1;
    const QString photo = listPhoto();
    testkit::JpegRecipe recipe;
    recipe.width = 480;
    recipe.height = 640;
    form->AddFileToList(testkit::writeJpeg(m_dir.path(), QStringLiteral("second.jpg"), recipe));
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }, kManaged));
    form->ListView1->setFocus(Qt::TabFocusReason);

    // Tab leaves the list for the first button.
    QVERIFY(m_view->pressKey(XK_Tab));
    QVERIFY2(QTest::qWaitFor([] { return QApplication::focusWidget() &&
                                         QApplication::focusWidget()->objectName() == u"SpeedButton1"; },
                             kSettled),
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QStringLiteral("no focus")));

    // Return on a row opens the editor on that row's photo. In it, with the
    // information list focused as it opens, Page Down steps to the next
    // photo and Esc closes it. The selection has not moved since the second
    // photo was listed: the editor's steps follow the list all the same.
    form->ListView1->setFocus(Qt::TabFocusReason);
    QCOMPARE(form->ListView1->selectedRow(), 0);
    const QString second = form->ListView1->caption(1);
    bool opened = false;
    bool stepped = false;
    bool closed = false;
    whileModal(
        [&] {
            QVERIFY(m_view->pressKey(XK_Return));
            // The editor's loop runs inside this wait, until it is closed.
            (void)QTest::qWaitFor([&] { return opened && !m_windows->showjpgDlg->isVisible(); },
                                  kManaged);
        },
        [&](QWidget *modal) {
            auto *editor = qobject_cast<editor::TshowjpgDlg *>(modal);
            QVERIFY(editor);
            opened = true;
            QVERIFY(QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == editor && !editor->isLoadingPhoto(); },
                kManaged));
            QCOMPARE(editor->windowTitle(), photo);
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ListView1"));
            QVERIFY(m_view->pressKey(XK_Next));
            stepped =
                QTest::qWaitFor([&] { return form->ListView1->selectedRow() == 1; }, kSettled);
            QVERIFY(QTest::qWaitFor([&] { return !editor->isLoadingPhoto(); }, kManaged));
            if (stepped)
                QCOMPARE(editor->windowTitle(), second);
            QVERIFY(m_view->pressKey(XK_Escape));
            closed = QTest::qWaitFor([&] { return !editor->isVisible(); }, kSettled);
        });
    QVERIFY2(opened, "Return did not open the editor");
    QVERIFY2(stepped, "Page Down did not step to the next photo");
    QVERIFY2(closed, "Esc did not close the editor");
}
