// SPDX-License-Identifier: GPL-3.0-or-later
// The editor on a Wayland desktop without XWayland, where it cannot put
// itself at the screen's corner: it fills the screen instead, draws the crop
// outline into its own surface (no sub-surface, whose changes would show
// only with the next drawing of the window) and repaints at each step. Run
// by under_wayland.sh in a weston session: editorFillsTheScreen on its
// headless output, outlineAndStepOnTheOutput where weston draws its output
// into an X server the test reads the pixels from, so that what is judged is
// what the compositor shows, not what Qt believes it drew.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/crop_overlay.h"
#include "editor/editor_window.h"
#include "editor/photo_view.h"
#include "editor_session.h"
#include "fixture_jpeg.h"
#include "solid_colour.h"
#include "widget_helpers.h"
#include "window_manager_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

using namespace app;

namespace {

// A photo's flat colour as the compositor shows it, give or take what JPEG
// does to it; the outline's black and white are far from it.
bool isPhotoColour(QRgb pixel, const QColor &colour)
{
    constexpr int tolerance = 24;
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// What the output shows of a flat photo drawn at `area` (output
// coordinates) with a selection outline around `selection`, both ends
// inclusive: the outline pixels the photo's colour shows through, and the
// pixels away from the outline that are not the photo's colour.
struct OutputPixels {
    QImage image;
    QPoint origin;

    [[nodiscard]] QRgb at(int x, int y) const
    {
        return image.pixel(x - origin.x(), y - origin.y());
    }

    [[nodiscard]] int outlineGaps(const QRect &selection, const QColor &colour) const
    {
        int gaps = 0;
        for (int x = selection.left(); x <= selection.right(); ++x)
            gaps += isPhotoColour(at(x, selection.top()), colour) +
                    isPhotoColour(at(x, selection.bottom()), colour);
        for (int y = selection.top() + 1; y < selection.bottom(); ++y)
            gaps += isPhotoColour(at(selection.left(), y), colour) +
                    isPhotoColour(at(selection.right(), y), colour);
        return gaps;
    }

    // `margin` pixels either side of the outline are left out; without a
    // selection every pixel of `area` counts.
    [[nodiscard]] QList<QPoint> strays(const QRect &area, const QRect &selection,
                                       const QColor &colour, int margin) const
    {
        const QRect outer = selection.adjusted(-margin, -margin, margin, margin);
        const QRect inner = selection.adjusted(margin, margin, -margin, -margin);
        QList<QPoint> found;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint point(x, y);
                if (!selection.isNull() && outer.contains(point) && !inner.contains(point))
                    continue;
                if (!isPhotoColour(at(x, y), colour))
                    found.append(point);
            }
        }
        return found;
    }
};

QString describe(const QList<QPoint> &points)
{
    QStringList shown;
    for (const QPoint &point : points.first(std::min<qsizetype>(points.size(), 8)))
        shown.append(QStringLiteral("%1,%2").arg(point.x()).arg(point.y()));
    return QStringLiteral("%1 pixels, at %2").arg(points.size()).arg(shown.join(u' '));
}

} // namespace

class TestWaylandEditor : public QObject {
    Q_OBJECT
private slots:
    void editorFillsTheScreen();
    void outlineAndStepOnTheOutput();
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

void TestWaylandEditor::outlineAndStepOnTheOutput()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(u"wayland"),
             qPrintable(QGuiApplication::platformName()));
    const QByteArray display = qgetenv("JPEGBATCH_COMPOSITOR_DISPLAY");
    QVERIFY2(!display.isEmpty(), "the X server showing the compositor's output is not named");
    WindowManagerView output(display.constData());
    QVERIFY(output.isConnected());
    // weston draws the pointer into its output: out of the way, at the
    // bottom right corner, beside the photo.
    const QSize outputSize = output.screenSize();
    output.movePointer(QPoint(outputSize.width() - 1, outputSize.height() - 1));

    QTemporaryDir dir;
    const QColor first(40, 150, 220);
    const QColor second(220, 120, 30);
    const QString firstPhoto =
        testkit::writeSolidJpeg(dir.path(), QStringLiteral("first.jpg"), {480, 360}, first);
    const QString secondPhoto =
        testkit::writeSolidJpeg(dir.path(), QStringLiteral("second.jpg"), {480, 360}, second);

    testkit::EditorSession session;
    session.list({firstPhoto, secondPhoto});
    QVERIFY(session.open());
    editor::TshowjpgDlg *editor = session.editor;
    // Full-screen, the window's client coordinates are the output's.
    QTRY_COMPARE_WITH_TIMEOUT(editor->size(), outputSize, 20000);
    const QRect place = session.drawnPlace();
    // The photo's own black frame runs along its first row and column.
    const QRect inside = place.adjusted(2, 2, -2, -2);
    QVERIFY(inside.isValid());
    const auto grab = [&] { return OutputPixels{output.screenshot(place), place.topLeft()}; };
    const auto shows = [&](const QColor &colour) {
        return testkit::waitUntil([&] { return grab().strays(inside, {}, colour, 0).isEmpty(); },
                                  5000);
    };
    QVERIFY2(shows(first), qPrintable(describe(grab().strays(inside, {}, first, 0))));

    // Crop mode with the outline's dashes running, as a user sees it. At
    // each step the whole outline must show before the next one.
    session.toggleCropMode(false);
    const auto selection = [&] {
        const editor::Selection shown = editor->cropState().selection;
        return QRect(QPoint(shown.FSelX1, shown.FSelY1), QPoint(shown.FSelX2, shown.FSelY2))
            .normalized();
    };
    const auto outlineShown = [&] {
        return testkit::waitUntil([&] { return grab().outlineGaps(selection(), first) == 0; },
                                  3000);
    };
    const QPoint start = place.topLeft() + QPoint(60, 50);
    session.hover(start);
    session.press(start);
    QStringList missing;
    for (const QPoint step : {QPoint(400, 300), QPoint(250, 180), QPoint(420, 90), QPoint(150, 310),
                              QPoint(300, 240)}) {
        session.drag(place.topLeft() + step);
        if (!outlineShown())
            missing.append(QStringLiteral("%1,%2").arg(step.x()).arg(step.y()));
    }
    session.release(place.topLeft() + QPoint(300, 240));
    const QRect selected = selection();
    QCOMPARE(selected, QRect(start, place.topLeft() + QPoint(300, 240)));
    QVERIFY2(
        outlineShown(),
        qPrintable(
            QStringLiteral("gaps in the outline: %1").arg(grab().outlineGaps(selected, first))));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("outline incomplete while dragging to ") +
                                           missing.join(u' ')));
    const QList<QPoint> strays = grab().strays(inside, selected, first, 3);
    QVERIFY2(strays.isEmpty(),
             qPrintable(QStringLiteral("outline left outside the selection: ") + describe(strays)));

    // Out of crop mode the photo shows whole again; then "next" shows the
    // second photo's colour within a second.
    session.toggleCropMode(false);
    QVERIFY(session.settle());
    QVERIFY2(shows(first), qPrintable(describe(grab().strays(inside, {}, first, 0))));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(testkit::control<QToolButton>(editor, "SpeedButton7"), Qt::LeftButton);
    const bool stepped =
        testkit::waitUntil([&] { return grab().strays(inside, {}, second, 0).isEmpty(); }, 1000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(stepped, qPrintable(QStringLiteral("after %1 ms: %2")
                                     .arg(elapsed)
                                     .arg(describe(grab().strays(inside, {}, second, 0)))));
    qInfo("the next photo shown on the output after %lld ms", elapsed);
}

QTEST_MAIN(TestWaylandEditor)
#include "test_wayland_editor.moc"
