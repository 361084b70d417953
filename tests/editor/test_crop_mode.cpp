// SPDX-License-Identifier: GPL-3.0-or-later
// Crop mode in the real editor, opened through the main window: entering and
// leaving it, the selection drawn, moved and resized with the mouse on the
// overlay, the marching outline as it shows on the screen, the read-outs,
// and the pop-up menu's selection commands.
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/marching_ants.h"
#include "editor/photo_view.h"
#include "editor_session.h"
#include "fixture_jpeg.h"
#include "widget_helpers.h"
#include "ui/flat_spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testkit;
using editor::Selection;

// addColumn and QFETCH look a column up by its metatype, so both types used in the data tables
// have to be declared to Qt here, at global scope, before the first test function names them.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(Qt::CursorShape)

namespace {

// Drawn at its own size on any screen the tests use.
const QSize kPhotoSize(520, 400);

// Leaves the alpha out: the pixels compared in overlayShows are opaque, so a mismatch shows in
// these three numbers.
QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Records, at the moment the editor is hidden, whether crop mode was on.
class HideWatcher : public QObject {
public:
    // Latches at the first Hide event. The tests check it before cropModeWhenHidden, whose
    // starting value false would otherwise pass with no hide seen at all.
    bool hidden = false;
    bool cropModeWhenHidden = false;
    // Not owned, and to be set before the filter is installed: while it is null no watched object
    // matches and nothing is recorded.
    const editor::TshowjpgDlg *editor = nullptr;

    // An event filter runs before the editor's own handler of the event, so the state read here is
    // the one the editor had when the hide reached it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The test on hidden keeps the first record; a later hide, with crop mode long off, cannot
        // overwrite it.
        if (watched == editor && event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            cropModeWhenHidden = editor->viewState().FCropMode;
        }
        // False passes the event on, so watching does not change how the editor hides.
        return false;
    }
};

} // namespace

// QtTest calls the private slots in the order they are declared, with init() and cleanup() around
// each test and each row of its _data table. Every test therefore starts with a new session and an
// empty folder, and no selection, lock or phase comes over from the one before. The tests drive
// the editor through m_session, then compare its state and the grabbed screen with values given
// from the photo's top left corner, which at() and selection() turn into window coordinates.
class TestCropMode : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enterAndLeave();
    void selectionAndLockAcrossSpells();
    void closingLeavesCropModeFirst_data();
    void closingLeavesCropModeFirst();
    void viewStandsStillInCropMode();
    void enteringWhileAPhotoIsOnItsWay();

    void drawFromBottomRightToTopLeft();
    void clickWithoutDragIsEmpty();
    void moveAgainstTheLeftBorderAndBack();
    void lockedEdgeDrag_data();
    void lockedEdgeDrag();
    void cursorByHoverZone_data();
    void cursorByHoverZone();

    void outlineOnScreen_data();
    void outlineOnScreen();
    void dashesOfTheFirstTick();
    void phaseCarriesOverBetweenSpells();
    void dragStepRedrawsTheOutlineAtOnce_data();
    void dragStepRedrawsTheOutlineAtOnce();
    void commandWipesTheOutlineUntilTheNextTick_data();
    void commandWipesTheOutlineUntilTheNextTick();
    void readOutsRefreshOnEachTick();

    void menuItems();
    void menuOpensOnTheOverlay();
    void selectionCommands_data();
    void selectionCommands();
    void ratioLockCommand();
    void customSelection_data();
    void customSelection();
    void saveDialogSkipsTheNextMove_data();
    void saveDialogSkipsTheNextMove();

private:
    // Writes a test pattern of that size into the test's own folder and returns what the tests use
    // as its path.
    QString photo(const QString &name, QSize size = kPhotoSize);
    // Lists the photos, opens the editor on `row` and checks the photo is
    // drawn at its own size.
    void openOn(const QStringList &paths, int row = 0);
    // Opens the editor on one photo and enters crop mode.
    void openInCropMode();
    // A point `dx`, `dy` from the drawn photo's top left corner.
    [[nodiscard]] QPoint at(int dx, int dy) const;
    // The same corner offsets as at(), with the two corners kept in the order given. A test can so
    // expect X1 greater than X2, as during a drag to the top left.
    [[nodiscard]] Selection selection(int x1, int y1, int x2, int y2) const;
    [[nodiscard]] Selection current() const { return m_editor->cropState().selection; }
    // Empty when the overlay shows on the screen exactly its snapshot with
    // `outline` (window client coordinates, painting order) over it;
    // otherwise the first pixel that differs.
    [[nodiscard]] QString overlayShows(const std::vector<editor::AntsPixel> &outline) const;
    // Takes the dash phase from the editor's state, so it also holds after a tick whose phase the
    // test did not work out itself.
    [[nodiscard]] QString overlayShowsOutlineOf(const Selection &selection) const
    {
        return overlayShows(editor::OutlinePass(selection, m_editor->cropState().AntsPhase));
    }
    // The controls that crop mode disables and that leaving it enables again.
    [[nodiscard]] QList<QWidget *> lockedControls() const;
    // The editor's control of that window name.
    template <typename T> [[nodiscard]] T *control(const char *name) const
    {
        // The namespace has to be spelled out: inside the class the plain name finds this member
        // template, which hides the free function.
        return testkit::control<T>(m_editor, name);
    }

    // Declared before the session, so that it is destroyed after it: the folder outlives the
    // editor that has its photos open.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorSession> m_session;
    // Borrowed from the session, and valid only between init() and cleanup().
    editor::TshowjpgDlg *m_editor = nullptr;
};

void TestCropMode::init()
{
    m_session.reset(); // a failed init() is not cleaned up
    // Replacing the old folder removes it from the disk, which is why the session above has to go
    // first.
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check leaves init() at once, with the session and m_editor not yet set up; QtTest
    // then skips the test function.
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<EditorSession>();
    m_editor = m_session->editor;
    // The tests compare pixels grabbed from the screen, so the window has to be really shown
    // before the first of them runs.
    QVERIFY(QTest::qWaitForWindowExposed(m_session->form));
}

void TestCropMode::cleanup()
{
    // Same order as in init(): first the editor that uses the files, then the files.
    m_session.reset();
    m_dir.reset();
}

QString TestCropMode::photo(const QString &name, QSize size)
{
    // The recipe leaves all but the pixels and the quality at their defaults. The tests don't
    // compare the screen with these source pixels but with an earlier grab or the overlay's
    // snapshot, so the losses of JPEG coding don't matter.
    JpegRecipe fixture;
    fixture.pixels = testPattern(size.width(), size.height());
    fixture.quality = 92;
    return writeJpeg(m_dir->path(), name, fixture);
}

// The photo at the given row has to be of kPhotoSize or the last check fails; the other photos in
// the list may have another size. A failed check returns from this helper only: the calling test
// is marked as failed but runs on.
void TestCropMode::openOn(const QStringList &paths, int row)
{
    m_session->list(paths, row);
    QVERIFY(m_session->open());
    QCOMPARE(m_session->drawnPlace().size(), kPhotoSize);
}

// Leaves the editor with no selection drawn in this spell; the tests draw their own right after.
void TestCropMode::openInCropMode()
{
    openOn({photo("a.jpg")});
    m_session->toggleCropMode();
    QVERIFY(m_editor->viewState().FCropMode);
}

QPoint TestCropMode::at(int dx, int dy) const
{
    // The place is asked for at each call and not kept, so the point stays right after a step to a
    // photo of another size, which is drawn elsewhere.
    return m_session->drawnPlace().topLeft() + QPoint(dx, dy);
}

Selection TestCropMode::selection(int x1, int y1, int x2, int y2) const
{
    const QPoint first = at(x1, y1);
    const QPoint second = at(x2, y2);
    return {first.x(), first.y(), second.x(), second.y()};
}

// Builds the expected picture from the overlay's own snapshot and compares it with the grabbed
// screen pixel by pixel. With an empty outline it so proves that no dash is left anywhere on the
// overlay.
QString TestCropMode::overlayShows(const std::vector<editor::AntsPixel> &outline) const
{
    // The overlay's place in the window serves twice: to bring the outline from window to snapshot
    // coordinates, and to cut the same part out of the screen.
    const QRect place = control<editor::CropOverlay>("Image1")->geometry();
    // In RGB32 a pixel reads back with alpha 0xFF, so it can be compared as a whole number with
    // the opaque black and white written below.
    QImage expected =
        control<editor::CropOverlay>("Image1")->snapshot().convertToFormat(QImage::Format_RGB32);
    // Where the outline passes over a pixel twice the later one wins, as on the screen; the order
    // of the vector must be kept.
    for (const editor::AntsPixel &pixel : outline) {
        // setPixel must not be called outside the image. An outline around the whole photo still
        // fits: its right line is at x = 520, the last of the overlay's 521 columns.
        if (place.contains(pixel.at))
            expected.setPixel(pixel.at - place.topLeft(), pixel.white ? 0xFFFFFFFF : 0xFF000000);
    }
    const QImage shown = m_session->screen().copy(place);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Goes row by row, so the pixel reported is the topmost one, and the leftmost in that
            // row, in window coordinates.
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("at %1, %2: %3 instead of %4")
                    .arg(place.left() + x)
                    .arg(place.top() + y)
                    .arg(describe(shown.pixel(x, y)), describe(expected.pixel(x, y)));
        }
    }
    // A null string, for which isEmpty() is true: no difference.
    return {};
}

QList<QWidget *> TestCropMode::lockedControls() const
{
    return {control<QToolButton>("SpeedButton5"), control<QToolButton>("SpeedButton6"),
            control<QToolButton>("SpeedButton7"), control<QToolButton>("SpeedButton8"),
            control<QComboBox>("ComboBox1")};
}

// --- Entering and leaving -----------------------------------------------------

void TestCropMode::enterAndLeave()
{
    // The first of two rows: the main window disables "first" and "previous".
    openOn({photo("a.jpg"), photo("b.jpg")});
    // One button off and one on before crop mode, so that the later checks show a change both
    // ways: all off inside, and all on after leaving, this one included.
    QVERIFY(!control<QToolButton>("SpeedButton5")->isEnabled());
    QVERIFY(control<QToolButton>("SpeedButton7")->isEnabled());
    // The image area: the toolbar below it changes with the buttons' states.
    const QRect area(201, 0, m_editor->width() - 201, m_editor->height() - 40);
    // Grabbed before crop mode; the overlay's snapshot and the screen on entering and after
    // leaving are all held against this one picture.
    const QImage before = m_session->screen().copy(area);
    const QRect place = m_session->drawnPlace();

    m_session->toggleCropMode(false);
    QVERIFY(m_editor->viewState().FCropMode);
    // The timer still runs after the call above, which lets its state and interval be checked
    // here.
    QVERIFY(control<QTimer>("Timer1")->isActive());
    QCOMPARE(control<QTimer>("Timer1")->interval(), 100);
    // Stopped by hand, so that no tick of its own falls between the grabs and comparisons below;
    // from here on the test gives the ticks itself.
    control<QTimer>("Timer1")->stop();
    for (QWidget *control : lockedControls())
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(control<QToolButton>("SpeedButton1")->text(), QStringLiteral("还原"));
    // The icon is compared by its pixels with the picture of a label in the window; Image3 holds
    // the other one, checked after leaving.
    QCOMPARE(control<QToolButton>("SpeedButton1")->icon().pixmap(16, 16).toImage(),
             control<QLabel>("Image4")->pixmap().toImage());

    // The overlay: one pixel wider and higher than the photo, its snapshot
    // the drawn photo with its frame lines, and the screen unchanged.
    auto *overlay = control<editor::CropOverlay>("Image1");
    QVERIFY(overlay->isVisible());
    // 521 x 401 for a photo of 520 x 400. The extra column and row make room for the right and
    // bottom lines of a selection that reaches the photo's border.
    const QRect overlayPlace(place.topLeft(), place.size() + QSize(1, 1));
    QCOMPARE(overlay->geometry(), overlayPlace);
    const QImage snapshot = overlay->snapshot().convertToFormat(QImage::Format_RGB32);
    // The grab begins at x = 201 of the window, so the overlay's place is moved left by as much
    // before it is cut out of it.
    QCOMPARE(snapshot, before.copy(overlayPlace.translated(-area.topLeft())));
    // First and last column, then first and last row: the black frame lines belong to the
    // snapshot, and a repaint from it brings them back too.
    for (int y = 0; y < snapshot.height(); ++y) {
        QCOMPARE(snapshot.pixel(0, y), 0xFF000000);
        QCOMPARE(snapshot.pixel(snapshot.width() - 1, y), 0xFF000000);
    }
    for (int x = 0; x < snapshot.width(); ++x) {
        QCOMPARE(snapshot.pixel(x, 0), 0xFF000000);
        QCOMPARE(snapshot.pixel(x, snapshot.height() - 1), 0xFF000000);
    }
    // Entering alone draws no outline: there is no selection yet and no tick has passed.
    QCOMPARE(m_session->screen().copy(area), before);
    // Four times -1 is the state on entering, before anything is drawn. It differs from the four
    // zeros that the menu's "不选" leaves.
    QCOMPARE(current(), (Selection{-1, -1, -1, -1}));

    // With nothing selected the two sides read 0, while the combined read-out stays empty instead
    // of showing zeros.
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QString());
    // From 10, 10 to 110, 60 the sides are 110 - 10 = 100 and 60 - 10 = 50; the corner pixels are
    // not counted in.
    m_session->drawSelection(at(10, 10), at(110, 60));
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QStringLiteral("100×50"));

    m_session->toggleCropMode();
    QVERIFY(!m_editor->viewState().FCropMode);
    QVERIFY(!control<QTimer>("Timer1")->isActive());
    QVERIFY(!overlay->isVisible());
    // All five enabled, whatever the row.
    for (QWidget *control : lockedControls())
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    // The button has one caption and icon for each mode, and both have to change back together.
    QCOMPARE(control<QToolButton>("SpeedButton1")->text(), QStringLiteral("截图"));
    QCOMPARE(control<QToolButton>("SpeedButton1")->icon().pixmap(16, 16).toImage(),
             control<QLabel>("Image3")->pixmap().toImage());
    for (QLineEdit *edit :
         {control<QLineEdit>("Edit1"), control<QLineEdit>("Edit2"), control<QLineEdit>("Edit3")})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QVERIFY(m_session->settle());
    // The photo drawn again, and no outline left.
    QCOMPARE(m_session->screen().copy(area), before);
}

// The selection survives leaving and is cleared only by the next entry. The lock's check mark and
// the recorded ratio, 150 / 200 = 0.75, survive both.
void TestCropMode::selectionAndLockAcrossSpells()
{
    openInCropMode();
    m_session->drawSelection(at(20, 20), at(220, 170));
    m_session->trigger("N21");
    QVERIFY(m_session->action("N21")->isChecked());

    m_session->toggleCropMode();
    QCOMPARE(current(), selection(20, 20, 220, 170));
    QVERIFY(m_session->action("N21")->isChecked());
    m_session->toggleCropMode();
    QCOMPARE(current(), (Selection{-1, -1, -1, -1}));
    QVERIFY(m_session->action("N21")->isChecked());
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.75);
}

// Two ways to close that have to end in the same state.
void TestCropMode::closingLeavesCropModeFirst_data()
{
    QTest::addColumn<bool>("byExitButton");
    QTest::newRow("退出") << true;
    QTest::newRow("close box") << false;
}

void TestCropMode::closingLeavesCropModeFirst()
{
    QFETCH(bool, byExitButton);
    openInCropMode();
    m_session->drawSelection(at(20, 20), at(120, 90));
    // Has to be in place before the click or the close, since the editor is hidden within that
    // very call.
    HideWatcher watcher;
    watcher.editor = m_editor;
    m_editor->installEventFilter(&watcher);
    if (byExitButton)
        QTest::mouseClick(control<QToolButton>("SpeedButton2"), Qt::LeftButton);
    else
        m_editor->close();
    m_editor->removeEventFilter(&watcher);
    // Checked first: without a recorded hide the next line would pass and prove nothing.
    QVERIFY(watcher.hidden);
    QVERIFY(!watcher.cropModeWhenHidden);
    QVERIFY(!control<editor::CropOverlay>("Image1")->isVisible());
    QVERIFY(!control<QTimer>("Timer1")->isActive());
    QCOMPARE(control<QToolButton>("SpeedButton1")->text(), QStringLiteral("截图"));
    for (QWidget *control : lockedControls())
        QVERIFY(control->isEnabled());

    // Shown again: the photo, not the frozen overlay.
    m_session->dialogs.leaveDialogsOpen = true;
    // Opened anew in the same session, to see that nothing of the earlier spell comes back with
    // the window.
    QVERIFY(m_session->open());
    QVERIFY(!m_editor->viewState().FCropMode);
    QVERIFY(!control<editor::CropOverlay>("Image1")->isVisible());
}

// With crop mode on the view stands still: a photo written over on disk
// shows only once crop mode ends.
void TestCropMode::viewStandsStillInCropMode()
{
    const QString path = photo("a.jpg");
    openOn({path});
    m_session->toggleCropMode();
    const QImage before = m_session->screen();
    // The whole view state is kept, so a change in any field that its comparison covers is
    // noticed, even one that does not show on the screen.
    const editor::ViewState view = m_editor->viewState();

    JpegRecipe replacement;
    // Another size and a mirrored pattern: if the new photo were taken up, both the view state and
    // the screen would differ.
    replacement.pixels = testPattern(300, 450).mirrored(true, false);
    const QByteArray bytes = makeJpeg(replacement);
    // The test's own watcher, set up before the file is written. Without it the checks below could
    // pass merely because the change had not been reported yet.
    QFileSystemWatcher watcher({path});
    bool changed = false;
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, [&] { changed = true; });
    {
        // The block closes the file at its end, so the new photo is complete on the disk before
        // the test waits for the report.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QVERIFY(waitUntil([&] { return changed; }));
    QVERIFY(m_session->settle());
    // Forces a paint, so that a view which had changed without being redrawn would show now.
    m_editor->repaint();
    QCOMPARE(m_editor->viewState(), view);
    QCOMPARE(m_session->screen(), before);

    m_session->toggleCropMode();
    // The read starts only after leaving, and takes its time; the width of 300 tells the new photo
    // from the old one of 520.
    QVERIFY(waitUntil([this] { return m_editor->viewState().FPhotoWidth == 300; }));
    QVERIFY(m_session->settle());
    QCOMPARE(m_session->drawnPlace().size(), QSize(300, 450));
}

// "截图" right after a step to a photo still being read: the toggle waits,
// disabled, until that photo is shown sharp (the UI thread never waits for
// it); the snapshot is then of that photo, as the window's caption says.
void TestCropMode::enteringWhileAPhotoIsOnItsWay()
{
    // A size of its own, so that the overlay's geometry alone tells which photo the snapshot was
    // taken of.
    const QString last = photo("c.jpg", QSize(300, 450));
    openOn({photo("a.jpg"), photo("b.jpg", QSize(400, 300)), last});
    auto *toggle = control<QToolButton>("SpeedButton1");
    QVERIFY(toggle->isEnabled());
    QTest::mouseClick(control<QToolButton>("SpeedButton8"), Qt::LeftButton);
    // Checked straight after the click, before the event loop gets to run and the read can be
    // finished and shown.
    QVERIFY(m_editor->isLoadingPhoto());
    QVERIFY(!toggle->isEnabled());
    // On the disabled button this has no effect, and it is not kept for later either: the test
    // toggles again once the button is enabled.
    m_session->toggleCropMode();
    QVERIFY(!m_editor->viewState().FCropMode);
    QVERIFY(waitUntil([toggle] { return toggle->isEnabled(); }));
    QVERIFY(!m_editor->isLoadingPhoto());
    m_session->toggleCropMode();
    QVERIFY(m_editor->viewState().FCropMode);
    QCOMPARE(m_editor->windowTitle(), last);
    QCOMPARE(m_editor->viewState().FPhotoWidth, 300);
    // One pixel more than the photo each way, 300 + 1 and 450 + 1, as for any overlay.
    const QRect place(m_session->drawnPlace().topLeft(), QSize(301, 451));
    QCOMPARE(control<editor::CropOverlay>("Image1")->geometry(), place);
    const QImage snapshot =
        control<editor::CropOverlay>("Image1")->snapshot().convertToFormat(QImage::Format_RGB32);
    // No selection is drawn in this test, so the screen must equal the bare snapshot with no dash
    // over it.
    QCOMPARE(m_session->screen().copy(place), snapshot);
    // The view shows the same once crop mode ends.
    m_session->toggleCropMode();
    QVERIFY(m_session->settle());
    QCOMPARE(m_session->screen().copy(place), snapshot);
}

// --- The selection by mouse ---------------------------------------------------

void TestCropMode::drawFromBottomRightToTopLeft()
{
    openInCropMode();
    // Nothing is selected yet, but the check mark is set all the same; the press below takes it
    // off.
    m_session->trigger("N21"); // a new selection releases the lock
    m_session->hover(at(300, 250));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::ArrowCursor);
    // Outside any selection a press starts a new one, with both corners at the pointer.
    m_session->press(at(300, 250));
    QCOMPARE(current(), selection(300, 250, 300, 250));
    QVERIFY(!m_session->action("N21")->isChecked());

    // The first corner stays where the press was and the second follows the pointer. The corners
    // are not put in order while the button is down, so here X1 = 300 is greater than X2 = 250.
    m_session->drag(at(250, 200));
    QCOMPARE(current(), selection(300, 250, 250, 200));
    m_session->tick();
    // The read-outs show the distance and not the signed difference: 250 - 300 gives 50.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("50"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("50"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QStringLiteral("50×50"));

    // Beyond the photo the rectangle stops at its border.
    m_session->drag(at(-40, -30));
    QCOMPARE(current(), selection(300, 250, 0, 0));
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("300"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("250"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QStringLiteral("300×250"));

    m_session->drag(at(100, 50));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::ArrowCursor);
    // Only the release puts the corners in order: 300, 250 to 100, 50 becomes 100, 50 to 300, 250.
    m_session->release(at(100, 50));
    QCOMPARE(current(), selection(100, 50, 300, 250));
}

// A press and release at one point leave a selection with real coordinates but no width and
// height. It counts as empty: the read-outs are those of no selection, and the tick draws no
// outline.
void TestCropMode::clickWithoutDragIsEmpty()
{
    openInCropMode();
    m_session->drawSelection(at(40, 30), at(40, 30));
    QCOMPARE(current(), selection(40, 30, 40, 30));
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QString());
    QVERIFY(overlayShows({}).isEmpty());
}

// The selection stops at the left border and follows the pointer again at
// its first move back.
void TestCropMode::moveAgainstTheLeftBorderAndBack()
{
    openInCropMode();
    m_session->drawSelection(at(50, 50), at(150, 120));
    m_session->hover(at(100, 85));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::SizeAllCursor);
    m_session->press(at(100, 85));
    // The pointer goes 80 left and 10 down from 100, 85. The left edge would come to 50 - 80 = -30
    // and is stopped at 0; the width of 100 is kept, so the right edge is at 100, and the rows
    // become 60 to 130.
    m_session->drag(at(20, 95));
    QCOMPARE(current(), selection(0, 60, 100, 130));
    m_session->drag(at(-30, 95)); // the pointer is held at the border
    QCOMPARE(current(), selection(0, 60, 100, 130));
    // Counted from the held pointer at 0 this is a step of 10, so the selection goes from 0 to 10
    // at once. Counted from -30 it would be 40, and counted from the press the selection would
    // still stand at the border.
    m_session->drag(at(10, 95));
    QCOMPARE(current(), selection(10, 60, 110, 130));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::SizeAllCursor);
    m_session->release(at(10, 95));
    QCOMPARE(current(), selection(10, 60, 110, 130));
}

void TestCropMode::lockedEdgeDrag_data()
{
    // All starting rectangles have to be 200 x 150, since the test expects the same ratio, height
    // by width, for every row.
    QTest::addColumn<Selection>("start"); // from the photo's corner, locked
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Selection>("released");

    // 200 x 150: r = 0.75.
    QTest::newRow("right edge to 300 wide")
        << Selection{20, 20, 220, 170} << QPoint(220, 95) << Qt::SplitHCursor << QPoint(320, 95)
        << Selection{20, 20, 320, 245};
    // The same drag would need a bottom edge at 200 + 225 = 425, below the photo's 400. The height
    // is held at 200 instead, and the width follows from it: 200 / 0.75 = 266.67, taken as 266, so
    // the right edge is at 286 and not under the pointer.
    QTest::newRow("only 200 below the top edge")
        << Selection{20, 200, 220, 350} << QPoint(220, 275) << Qt::SplitHCursor << QPoint(320, 275)
        << Selection{20, 200, 286, 400};
    // The bottom edge dragged above the top one: the width turns negative
    // and the rectangle lies left of the former left edge.
    QTest::newRow("bottom edge above the top edge")
        << Selection{100, 100, 300, 250} << QPoint(200, 250) << Qt::SplitVCursor << QPoint(200, 40)
        << Selection{20, 40, 100, 100};
}

void TestCropMode::lockedEdgeDrag()
{
    QFETCH(Selection, start);
    QFETCH(QPoint, grab);
    QFETCH(Qt::CursorShape, cursor);
    QFETCH(QPoint, to);
    QFETCH(Selection, released);
    openInCropMode();
    m_session->drawSelection(at(start.FSelX1, start.FSelY1), at(start.FSelX2, start.FSelY2));
    m_session->trigger("N21");
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.75);

    // The pointer is brought over the edge before the button goes down, as with a real mouse; the
    // cursor shows which kind of edge it has found.
    m_session->hover(at(grab.x(), grab.y()));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), cursor);
    m_session->press(at(grab.x(), grab.y()));
    // A press on an edge changes nothing by itself, unlike one outside the selection, which starts
    // a new one.
    QCOMPARE(current(), selection(start.FSelX1, start.FSelY1, start.FSelX2, start.FSelY2));
    m_session->drag(at(to.x(), to.y()));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), cursor);
    m_session->release(at(to.x(), to.y()));
    QCOMPARE(current(),
             selection(released.FSelX1, released.FSelY1, released.FSelX2, released.FSelY2));
    // Resizing by an edge keeps the lock; drawing a new selection releases it.
    QVERIFY(m_session->action("N21")->isChecked());
}

void TestCropMode::cursorByHoverZone_data()
{
    QTest::addColumn<QPoint>("pointer"); // from the photo's corner
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::addColumn<bool>("grabsFirst"); // FGrabX1 or FGrabY1, for the edge cursors

    // The zones themselves are the crop rules' (tested without a window);
    // here the overlay shows what they choose. The selection runs from
    // 100, 100 to 300, 250.
    QTest::newRow("inside") << QPoint(200, 175) << Qt::SizeAllCursor << false;
    QTest::newRow("on the left edge") << QPoint(100, 175) << Qt::SplitHCursor << true;
    // Two pixels below the edge at 100 still count as on the edge and not as inside.
    QTest::newRow("near the top edge") << QPoint(200, 102) << Qt::SplitVCursor << true;
    QTest::newRow("outside") << QPoint(450, 50) << Qt::ArrowCursor << false;
}

void TestCropMode::cursorByHoverZone()
{
    QFETCH(QPoint, pointer);
    QFETCH(Qt::CursorShape, cursor);
    QFETCH(bool, grabsFirst);
    openInCropMode();
    m_session->drawSelection(at(100, 100), at(300, 250));
    m_session->hover(at(pointer.x(), pointer.y()));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), cursor);
    // The flag is compared only for the axis that the cursor stands for; for the other cursors the
    // column's value is not used.
    if (cursor == Qt::SplitHCursor)
        QCOMPARE(m_editor->cropState().FGrabX1, grabsFirst);
    if (cursor == Qt::SplitVCursor)
        QCOMPARE(m_editor->cropState().FGrabY1, grabsFirst);
}

// --- The marching outline on the screen ----------------------------------------

void TestCropMode::outlineOnScreen_data()
{
    // The phase is a single bit that each tick moves two places to the right, coming in again at
    // the top of the byte: 32, 8, 2, 128, and then 32 again. Every test starts a new editor, so
    // the first tick gives 32.
    QTest::addColumn<Selection>("drawn"); // from the photo's corner
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("phase");
    QTest::newRow("10 x 6, first tick") << Selection{30, 20, 40, 26} << 1 << 32;
    QTest::newRow("10 x 6, second tick") << Selection{30, 20, 40, 26} << 2 << 8;
    QTest::newRow("200 x 150, third tick") << Selection{100, 100, 300, 250} << 3 << 2;
    QTest::newRow("200 x 150, fourth tick") << Selection{100, 100, 300, 250} << 4 << 128;
    // The lines lie on columns 0 and 520 and rows 0 and 400, right over the frame lines of the
    // overlay.
    QTest::newRow("the whole photo") << Selection{0, 0, 520, 400} << 1 << 32;
    // Only one side is zero here, unlike a click without a drag; the expected pixels are whatever
    // OutlinePass gives for such a line.
    QTest::newRow("10 high, no width") << Selection{60, 60, 60, 70} << 1 << 32;
}

void TestCropMode::outlineOnScreen()
{
    QFETCH(Selection, drawn);
    QFETCH(int, ticks);
    QFETCH(int, phase);
    openInCropMode();
    m_session->drawSelection(at(drawn.FSelX1, drawn.FSelY1), at(drawn.FSelX2, drawn.FSelY2));
    m_session->tick(ticks);
    QCOMPARE(int(m_editor->cropState().AntsPhase), phase);
    const Selection shown = current();
    // Uses the phase from the table and not the one in the state, so a wrong step of the phase
    // cannot hide in both sides of the comparison.
    const QString difference = overlayShows(editor::OutlinePass(shown, quint8(phase)));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The same at the next tick, the dashes two pixels on.
    m_session->tick();
    const QString next = overlayShowsOutlineOf(shown);
    QVERIFY2(next.isEmpty(), qPrintable(next));
}

// Runs of 5 black and 3 white from the top left corner clockwise; at the
// first tick the corner and the pixel after it are white.
void TestCropMode::dashesOfTheFirstTick()
{
    openInCropMode();
    m_session->drawSelection(at(30, 20), at(40, 26));
    m_session->tick();
    const QImage screen = m_session->screen();
    const QPoint corner = at(30, 20);
    // The two sides are read in the direction in which the dashes run, each without its end
    // corner, which belongs to the next side.
    QString top, right;
    for (int x = 0; x < 10; ++x)
        top += screen.pixel(corner + QPoint(x, 0)) == 0xFFFFFFFF ? u'W' : u'B';
    for (int y = 0; y < 6; ++y)
        right += screen.pixel(corner + QPoint(10, y)) == 0xFFFFFFFF ? u'W' : u'B';
    // The run goes on around the corner: 2 white, the end of a run of three, then 5 black and 3
    // white along the top, and 5 black and 1 white down the right side.
    QCOMPARE(top, QStringLiteral("WWBBBBBWWW"));
    QCOMPARE(right, QStringLiteral("BBBBBW"));
    m_session->tick();
    // Two pixels on, the corner gets the colour that was two pixels before it, the last black of
    // the run ahead of its white one.
    QCOMPARE(m_session->screen().pixel(corner), 0xFF000000u);
}

void TestCropMode::phaseCarriesOverBetweenSpells()
{
    openInCropMode();
    // The phase moves on at every tick, even with nothing selected: 32, 8, 2.
    m_session->tick(3);
    QCOMPARE(int(m_editor->cropState().AntsPhase), 2);
    m_session->toggleCropMode();
    m_session->toggleCropMode();
    m_session->drawSelection(at(10, 10), at(50, 40));
    m_session->tick();
    // The fourth tick of the editor and not the first of a new spell, which would have given 32.
    QCOMPARE(int(m_editor->cropState().AntsPhase), 128);
    const QString difference = overlayShowsOutlineOf(current());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCropMode::dragStepRedrawsTheOutlineAtOnce_data()
{
    QTest::addColumn<QPoint>("grab"); // from the photo's corner
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Selection>("after");
    // The selection runs from 100, 100 to 300, 250, its outline showing.
    QTest::newRow("right edge out")
        << QPoint(300, 175) << QPoint(330, 175) << Selection{100, 100, 330, 250};
    QTest::newRow("right edge in")
        << QPoint(300, 175) << QPoint(250, 175) << Selection{100, 100, 250, 250};
    QTest::newRow("top edge up") << QPoint(200, 100) << QPoint(200, 60)
                                 << Selection{100, 60, 300, 250};
    // The pointer goes 30 right and 15 up, so all four coordinates shift by that: 100 + 30 = 130,
    // 100 - 15 = 85, 330 and 235.
    QTest::newRow("moved") << QPoint(200, 175) << QPoint(230, 160) << Selection{130, 85, 330, 235};
    // The corners are expected in the order of the drag, since the button is still down when they
    // are compared.
    QTest::newRow("new selection")
        << QPoint(400, 300) << QPoint(350, 280) << Selection{400, 300, 350, 280};
}

// Each drag step repaints the band under the old outline and draws the new
// one at once, at the phase of the last tick.
void TestCropMode::dragStepRedrawsTheOutlineAtOnce()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, to);
    QFETCH(Selection, after);
    openInCropMode();
    m_session->drawSelection(at(100, 100), at(300, 250));
    // Two ticks put the phase at 8 and an outline on the screen, which the drag then has to wipe.
    m_session->tick(2);
    QVERIFY(overlayShowsOutlineOf(current()).isEmpty());

    m_session->hover(at(grab.x(), grab.y()));
    m_session->press(at(grab.x(), grab.y()));
    m_session->drag(at(to.x(), to.y()));
    QCOMPARE(current(), selection(after.FSelX1, after.FSelY1, after.FSelX2, after.FSelY2));
    // Still 8: a drag step redraws the outline but does not move the dashes on; that is left to
    // the ticks.
    QCOMPARE(int(m_editor->cropState().AntsPhase), 8);
    const QString difference = overlayShowsOutlineOf(current());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // And again for a second step.
    m_session->drag(at(to.x() + 7, to.y() + 5));
    const QString second = overlayShowsOutlineOf(current());
    QVERIFY2(second.isEmpty(), qPrintable(second));
    m_session->release(at(to.x() + 7, to.y() + 5));
}

void TestCropMode::commandWipesTheOutlineUntilTheNextTick_data()
{
    QTest::addColumn<QString>("command");
    // False for the lock alone: it leaves the selection as it is, so the outline on the screen
    // stays right.
    QTest::addColumn<bool>("wipes");
    QTest::newRow("全选") << "N4" << true;
    QTest::newRow("16:10") << "N16101" << true;
    QTest::newRow("不选") << "N5" << true;
    QTest::newRow("锁定选区比例") << "N21" << false;
}

void TestCropMode::commandWipesTheOutlineUntilTheNextTick()
{
    QFETCH(QString, command);
    QFETCH(bool, wipes);
    openInCropMode();
    m_session->drawSelection(at(100, 100), at(300, 250));
    m_session->tick();
    // Taken before the command, since after it the state holds the new selection while the screen
    // may still show the old outline.
    const Selection before = current();
    m_session->trigger(qPrintable(command));
    // Either the bare snapshot, with neither the old nor the new outline, or the old outline
    // untouched at the same phase.
    const QString now = wipes ? overlayShows({}) : overlayShowsOutlineOf(before);
    QVERIFY2(now.isEmpty(), qPrintable(now));
    m_session->tick();
    // Also right for "不选": the selection is then empty and the tick must leave the overlay bare.
    const QString next = overlayShowsOutlineOf(current());
    QVERIFY2(next.isEmpty(), qPrintable(next));
}

void TestCropMode::readOutsRefreshOnEachTick()
{
    openInCropMode();
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("0"));
    m_session->drawSelection(at(10, 10), at(110, 60));
    // Still the value of the last tick: neither the mouse nor, further down, a menu command writes
    // the read-outs; the next tick does.
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("0"));
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("100"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("50"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QStringLiteral("100×50"));
    m_session->trigger("N4");
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("100"));
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("520"));
    QCOMPARE(control<QLineEdit>("Edit2")->text(), QStringLiteral("400"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QStringLiteral("520×400"));
    m_session->trigger("N5");
    m_session->tick();
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("Edit3")->text(), QString());
}

// --- The pop-up menu ----------------------------------------------------------------

void TestCropMode::menuItems()
{
    openInCropMode();
    // Object name and caption of each item in order; "-" for a separator.
    const QList<QPair<QString, QStringList>> expected = {
        {"N1 保存",
         {"N6 保存选区中的图像", "N7 选区按原图比例保存", "N16 -", "N14 选区按自定义尺寸保存"}},
        {"N2 选区",
         {"N16101 16:10", "N1691 16：9", "N431 4：3", "N321 3：2", "N111 1:1", "N8 -", "N4 全选",
          "N18 自定义", "N19 -", "N5 不选", "N20 -", "N21 锁定选区比例"}},
        {"N9 选区－>桌面", {"N12 居中", "N10 平铺", "N11 拉伸", "N15 -", "N17 桌面尺寸"}},
    };
    // Name and caption in one string, so that a failed comparison shows which item is meant. A
    // separator has a name too but gets "-" for its caption.
    const auto describeAction = [](const QAction *action) {
        return action->objectName() + u' ' +
               (action->isSeparator() ? QStringLiteral("-") : action->text());
    };
    const QList<QAction *> top = m_editor->PopupMenu1->actions();
    // Has to come first: the loop uses the same index for both lists.
    QCOMPARE(top.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(describeAction(top[i]), expected[i].first);
        // Checked before the menu is used below, as an action without a submenu returns null.
        QVERIFY(top[i]->menu());
        QVERIFY(!top[i]->icon().isNull());
        QStringList items;
        for (const QAction *action : top[i]->menu()->actions()) {
            items.append(describeAction(action));
            // Only the ratio lock carries a check mark; the other items are plain commands.
            QCOMPARE(action->isCheckable(), action->objectName() == u"N21");
        }
        QCOMPARE(items, expected[i].second);
    }
}

// A right click on the overlay opens the menu and leaves the selection.
void TestCropMode::menuOpensOnTheOverlay()
{
    openInCropMode();
    m_session->drawSelection(at(100, 100), at(300, 250));
    // at() gives window coordinates, while the event wants them from the overlay's own corner.
    const QPoint local = at(200, 175) - control<editor::CropOverlay>("Image1")->pos();
    // The right button's press and release are sent too, since they are what might start or move a
    // selection; the last check shows they don't.
    m_session->press(at(200, 175), Qt::RightButton);
    // Built and sent by hand between press and release, with the position both in the overlay and
    // on the whole screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, local,
                            control<editor::CropOverlay>("Image1")->mapToGlobal(local));
    QCoreApplication::sendEvent(control<editor::CropOverlay>("Image1"), &event);
    m_session->release(at(200, 175), Qt::RightButton);
    QVERIFY(waitUntil([this] { return m_editor->PopupMenu1->isVisible(); }));
    m_editor->PopupMenu1->close();
    QCOMPARE(current(), selection(100, 100, 300, 250));
}

void TestCropMode::selectionCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QRect>("expected"); // from the photo's corner; null for all zero
    // The photo is drawn 520 x 400.
    QTest::newRow("16:10, full width") << "N16101" << QRect(0, 0, 520, 325);
    // 520 x 9 / 16 = 292.5 lies halfway and goes to the even 292, while 520 x 2 / 3 = 346.67 in
    // the row for 3：2 goes to 347.
    QTest::newRow("16：9, 292.5 to even") << "N1691" << QRect(0, 0, 520, 292);
    QTest::newRow("4：3, full width") << "N431" << QRect(0, 0, 520, 390);
    QTest::newRow("3：2, 346.67") << "N321" << QRect(0, 0, 520, 347);
    // A square of 520 would be higher than the photo, so here the height sets the size.
    QTest::newRow("1:1, full height") << "N111" << QRect(0, 0, 400, 400);
    QTest::newRow("全选") << "N4" << QRect(0, 0, 520, 400);
    QTest::newRow("不选") << "N5" << QRect();
}

// Each command releases the lock and keeps the recorded ratio.
void TestCropMode::selectionCommands()
{
    QFETCH(QString, command);
    QFETCH(QRect, expected);
    openInCropMode();
    m_session->drawSelection(at(10, 10), at(110, 60));
    // Sets the lock and records 50 / 100 = 0.5, a value that none of the commands would give, so
    // an overwritten ratio would show.
    m_session->trigger("N21");
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.5);

    m_session->trigger(qPrintable(command));
    // These zeros are window coordinates. selection() would add the photo's corner to them, so
    // they are compared directly.
    if (expected.isNull())
        QCOMPARE(current(), (Selection{0, 0, 0, 0}));
    else
        QCOMPARE(current(),
                 selection(expected.left(), expected.top(), expected.left() + expected.width(),
                           expected.top() + expected.height()));
    QVERIFY(!m_session->action("N21")->isChecked());
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.5);
}

void TestCropMode::ratioLockCommand()
{
    openInCropMode();
    m_session->drawSelection(at(20, 20), at(220, 170));
    QAction *lock = m_session->action("N21");
    QVERIFY(!lock->isChecked());
    m_session->trigger("N21");
    QVERIFY(lock->isChecked());
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.75);
    // A second call takes the lock off again; the ratio recorded by the first one stays.
    m_session->trigger("N21");
    QVERIFY(!lock->isChecked());
    // Over an empty selection the check mark toggles and the ratio stays.
    m_session->trigger("N5");
    // An empty selection has no width to divide by, so the 0.75 of the earlier one is still there
    // to be compared.
    m_session->trigger("N21");
    QVERIFY(lock->isChecked());
    QCOMPARE(m_editor->cropState().SelectionRatio, 0.75);
}

void TestCropMode::customSelection_data()
{
    QTest::addColumn<QString>("answer"); // "确定", "放弃" or "close box"
    QTest::addColumn<bool>("lockRatio"); // "同时锁定选区比例"
    QTest::newRow("accepted, lock") << "确定" << true;
    QTest::newRow("accepted, no lock") << "确定" << false;
    QTest::newRow("放弃") << "放弃" << true;
    QTest::newRow("close box") << "close box" << true;
}

void TestCropMode::customSelection()
{
    QFETCH(QString, answer);
    QFETCH(bool, lockRatio);
    openInCropMode();
    m_session->drawSelection(at(10, 10), at(110, 60));
    m_session->trigger("N21");
    const Selection before = current();

    // Starts at the value that fails, so the check below also catches an answer that was never
    // run.
    bool lockedWhileOpen = true;
    int width = 0, height = 0, maxWidth = 0, maxHeight = 0;
    // Has to be queued before the command that opens the dialog. It writes into locals of this
    // test by reference, which are still alive since the dialog runs within trigger().
    m_session->dialogs.dialogAnswers.enqueue([&](QDialog *dialog) {
        auto *dlg = qobject_cast<editor::TselectDlg *>(dialog);
        // Returns from the lambda only; the checks after the dialog then fail on the values left
        // unset.
        QVERIFY(dlg);
        lockedWhileOpen = m_session->action("N21")->isChecked();
        width = dlg->FlatSpinEditInteger1->value();
        height = dlg->FlatSpinEditInteger2->value();
        maxWidth = dlg->FlatSpinEditInteger1->maxValue();
        maxHeight = dlg->FlatSpinEditInteger2->maxValue();
        typeOver(dlg->FlatSpinEditInteger1, QStringLiteral("400"));
        typeOver(dlg->FlatSpinEditInteger2, QStringLiteral("300"));
        dlg->CheckBox1->setChecked(lockRatio);
        // For the close box neither button is clicked, and the numbers typed in must have no
        // effect.
        if (answer == u"确定")
            QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
        else if (answer == u"放弃")
            QTest::mouseClick(dlg->SpeedButton3, Qt::LeftButton);
    });
    m_session->trigger("N18");
    // The editor is itself a dialog and was run first, when the photo was opened.
    QCOMPARE(m_session->dialogs.dialogsRun,
             (QStringList{QStringLiteral("showjpgDlg"), QStringLiteral("selectDlg")}));
    QVERIFY(m_session->dialogs.dialogAnswers.isEmpty());
    // The lock set above is already off while the dialog is open, and giving the dialog up does
    // not bring it back.
    QVERIFY(!lockedWhileOpen);
    // The dialog starts at half the photo, 520 / 2 and 400 / 2, and not at the selection of 100 x
    // 50. The limits are the full size.
    QCOMPARE(width, 260);
    QCOMPARE(height, 200);
    QCOMPARE(maxWidth, 520);
    QCOMPARE(maxHeight, 400);
    QVERIFY(m_session->dialogs.messages.isEmpty());

    const bool accepted = answer == u"确定";
    // 400 x 300 is laid at the photo's top left corner, wherever the old selection was.
    QCOMPARE(current(), accepted ? selection(0, 0, 400, 300) : before);
    QCOMPARE(m_session->action("N21")->isChecked(), accepted && lockRatio);
    // Accepted with the lock the ratio is 300 / 400 = 0.75; in the other rows it stays at the 50 /
    // 100 recorded before.
    QCOMPARE(m_editor->cropState().SelectionRatio, accepted && lockRatio ? 0.75 : 0.5);
    // The outline shows at the new place at the next tick.
    QVERIFY(overlayShows({}).isEmpty());
    m_session->tick();
    QVERIFY(overlayShowsOutlineOf(current()).isEmpty());

    // The check box keeps its state for the next showing.
    bool checkedNextTime = !lockRatio;
    m_session->dialogs.dialogAnswers.enqueue([&](QDialog *dialog) {
        checkedNextTime = qobject_cast<editor::TselectDlg *>(dialog)->lockRatio();
    });
    m_session->trigger("N18");
    QCOMPARE(checkedNextTime, lockRatio);
    // No button is clicked at the second showing, so the selection stays as the first one left it.
    QCOMPARE(current(), accepted ? selection(0, 0, 400, 300) : before);
}

void TestCropMode::saveDialogSkipsTheNextMove_data()
{
    QTest::addColumn<bool>("skipBefore");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("named"); // a name chosen, or the dialog cancelled
    QTest::addColumn<bool>("skipAfter");
    QTest::newRow("保存选区中的图像") << false << "N6" << true << true;
    QTest::newRow("选区按原图比例保存") << false << "N7" << true << true;
    QTest::newRow("cancelled") << false << "N6" << false << false;
    // Cancelling does not set the mark, but does not clear one left by an earlier save either.
    QTest::newRow("cancelled after a save") << true << "N7" << false << true;
    QTest::newRow("选区按自定义尺寸保存") << false << "N14" << true << false;
}

// After a save dialog closes with a name the first pointer move over the
// overlay is ignored (the dialog's own click may end over it).
void TestCropMode::saveDialogSkipsTheNextMove()
{
    QFETCH(bool, skipBefore);
    QFETCH(QString, command);
    QFETCH(bool, named);
    QFETCH(bool, skipAfter);
    openInCropMode();
    m_session->drawSelection(at(100, 100), at(300, 250));
    // The arrow before any move is the starting point: a skipped move shows below as a cursor that
    // has not changed.
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::ArrowCursor);
    EditorSession &session = *m_session;
    // Makes a first save whose mark is left unused, for the row that cancels afterwards.
    if (skipBefore) {
        session.dialogs.saveAnswers.enqueue(m_dir->filePath(QStringLiteral("first.JPG")));
        session.trigger("N6");
        QVERIFY(session.waitForCommand());
        QVERIFY(m_editor->cropState().FSkipMouseMove);
    }
    const QString name = m_dir->filePath(QStringLiteral("saved.JPG"));
    // This command goes through a dialog of its own. The file button takes the queued name, so it
    // has to be clicked before the one that accepts.
    if (command == u"N14") {
        session.dialogs.saveAnswers.enqueue(name);
        session.dialogs.dialogAnswers.enqueue([](QDialog *dialog) {
            auto *setup = qobject_cast<editor::TSetupDlg *>(dialog);
            QTest::mouseClick(setup->SpeedButton1, Qt::LeftButton); // "文件"
            QTest::mouseClick(setup->SpeedButton2, Qt::LeftButton); // "确定"
        });
    } else if (named) {
        session.dialogs.saveAnswers.enqueue(name);
    }
    session.trigger(qPrintable(command));
    QVERIFY(session.waitForCommand());
    QVERIFY(session.dialogs.messages.isEmpty());
    // Not the name used for the first save, so that file cannot pass for this one.
    QCOMPARE(QFile::exists(name), named);
    QCOMPARE(m_editor->cropState().FSkipMouseMove, skipAfter);

    // Inside the selection: the four-way cursor, unless the move is skipped.
    session.hover(at(200, 175));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(),
             skipAfter ? Qt::ArrowCursor : Qt::SizeAllCursor);
    QVERIFY(!m_editor->cropState().FSkipMouseMove);
    // Exactly one move is skipped: the next, a pixel further on, sets the cursor in every row.
    session.hover(at(201, 175));
    QCOMPARE(control<editor::CropOverlay>("Image1")->cursor().shape(), Qt::SizeAllCursor);
}

// Makes the application object and runs all the tests. The include after it is needed because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCropMode)
#include "test_crop_mode.moc"
