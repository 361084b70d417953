// SPDX-License-Identifier: GPL-3.0-or-later
// Crop mode's pointer rules: hover zones, presses, drag steps with and
// without the ratio lock, release, and the size read-outs.
#include "editor/crop_selection.h"

#include "crop_states.h"

#include <QTest>

using namespace editor;

// Runs the crop selection as a chain of value steps: a CropState, a ViewState and one pointer
// event go in, and a CropUpdate with the next state and the effects to carry out comes back. Rows
// hold a start state and a Script of events, and replay feeds the state from one step into the
// next. A hover normally precedes a press, because the hover picks the drag mode that the press
// acts on. The metatype declarations let QTest store these types in its data columns.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(editor::ViewState)
Q_DECLARE_METATYPE(editor::CropState)
Q_DECLARE_METATYPE(editor::CropEffects)
Q_DECLARE_METATYPE(editor::DragMode)
Q_DECLARE_METATYPE(editor::SelectionReadOuts)

namespace {

// A 1000 x 750 photo drawn 800 x 600 right of the 201-pixel panel: s = 1.25.
const ViewState Photo{201, 0, 1001, 600, 1000, true};

// One pointer event over the overlay, in client pixels.
struct PointerEvent {
    // Hover and Drag both become PointerMove and differ in the button passed along. The position
    // is ignored for Release and Tick.
    enum Kind { Hover, Drag, Press, RightPress, Release, Tick } kind;
    QPoint pos;
};
using Script = QList<PointerEvent>;

PointerEvent hover(int x, int y) { return {PointerEvent::Hover, {x, y}}; }
PointerEvent drag(int x, int y) { return {PointerEvent::Drag, {x, y}}; }
PointerEvent press(int x, int y) { return {PointerEvent::Press, {x, y}}; }
PointerEvent release() { return {PointerEvent::Release, {}}; }
PointerEvent tick() { return {PointerEvent::Tick, {}}; }

// TimerTick returns a bare state, so it is wrapped with default effects to give a tick the same
// result type as the pointer events.
CropUpdate apply(const CropState &state, const ViewState &view, const PointerEvent &event)
{
    switch (event.kind) {
    case PointerEvent::Hover:
        return PointerMove(state, view, event.pos, Qt::NoButton);
    case PointerEvent::Drag:
        return PointerMove(state, view, event.pos, Qt::LeftButton);
    case PointerEvent::Press:
        return PointerPress(state, view, event.pos, Qt::LeftButton);
    case PointerEvent::RightPress:
        return PointerPress(state, view, event.pos, Qt::RightButton);
    case PointerEvent::Tick:
        return {TimerTick(state), {}};
    // Release leaves the switch for the return at the end, so the switch names every kind and the
    // function still returns a value on every path.
    case PointerEvent::Release:
        break;
    }
    return PointerRelease(state, view);
}

// The state after the events, with the last event's effects.
CropUpdate replay(const CropState &start, const ViewState &view, const Script &events)
{
    // An empty script gives back the start state with default effects; the outline row for the
    // moment after entering relies on this.
    CropUpdate update{start, {}};
    // Effects are replaced at each step, not merged, so a comparison sees what the last event
    // asked for and nothing left from the hover or press before it.
    for (const PointerEvent &event : events)
        update = apply(update.state, view, event);
    return update;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the unnamed
// namespace that holds Script.
Q_DECLARE_METATYPE(Script)

class TestCropSelection : public QObject {
    Q_OBJECT
private slots:
    void hoverZones_data();
    void hoverZones();
    void script_data();
    void script();
    void effects_data();
    void effects();
    void outlineShown_data();
    void outlineShown();
    void enterAndLeave();
    void readOuts_data();
    void readOuts();
};

// An edge zone reaches 3 pixels to both sides of its line: with the left edge at x = 300, 297 is
// in, 296 is out and 304 is already inside the box. Away from the zones, a position inside means a
// move and one outside a new selection. grabX1 and grabY1 tell which edge of the pair is held:
// true for left or top.
void TestCropSelection::hoverZones_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<DragMode>("mode");
    QTest::addColumn<bool>("grabX1");
    QTest::addColumn<bool>("grabY1");
    const Selection box{300, 200, 400, 300};
    // The edge zones run across the whole photo, not only along the sides.
    QTest::newRow("3 px left of the left edge, 50 px above")
        << box << QPoint(297, 150) << DragMode::ResizeLeftRight << true << false;
    QTest::newRow("right edge zone, below the selection")
        << box << QPoint(403, 500) << DragMode::ResizeLeftRight << false << false;
    // The point is 3 pixels from the left edge and 3 from the top edge. grabY1 stays false, so a
    // corner never holds two edges at once.
    QTest::newRow("corner: left-right wins")
        << box << QPoint(297, 197) << DragMode::ResizeLeftRight << true << false;
    QTest::newRow("top edge, outside left of the box")
        << box << QPoint(250, 203) << DragMode::ResizeUpDown << false << true;
    QTest::newRow("bottom edge") << box << QPoint(350, 297) << DragMode::ResizeUpDown << false
                                 << false;
    // 302 is 2 pixels from the left edge and 3 from the right edge at 305, so both zones match and
    // grabX1 shows which was taken.
    QTest::newRow("5 px wide: the left edge wins")
        << Selection{300, 200, 305, 300} << QPoint(302, 250) << DragMode::ResizeLeftRight << true
        << false;
    QTest::newRow("on the left edge")
        << box << QPoint(300, 250) << DragMode::ResizeLeftRight << true << false;
    QTest::newRow("4 px left of the left edge is outside")
        << box << QPoint(296, 250) << DragMode::NewSelection << false << false;
    QTest::newRow("3 px inside the right edge")
        << box << QPoint(397, 250) << DragMode::ResizeLeftRight << false << false;
    QTest::newRow("2 px below the top edge")
        << box << QPoint(350, 202) << DragMode::ResizeUpDown << false << true;
    QTest::newRow("4 px from the edges is inside")
        << box << QPoint(304, 204) << DragMode::Move << false << false;
    QTest::newRow("outside") << box << QPoint(500, 250) << DragMode::NewSelection << false
                             << false;
    QTest::newRow("empty selection after entering")
        << Selection{-1, -1, -1, -1} << QPoint(500, 250) << DragMode::NewSelection << false
        << false;
}

void TestCropSelection::hoverZones()
{
    QFETCH(Selection, selection);
    QFETCH(QPoint, pos);
    QFETCH(DragMode, mode);
    QFETCH(bool, grabX1);
    QFETCH(bool, grabY1);
    // Qt::NoButton makes this a hover: it picks the mode but must leave the rectangle alone, as
    // the selection comparison below checks.
    const CropUpdate update = PointerMove(cropStateWith(selection), Photo, pos, Qt::NoButton);
    QCOMPARE(update.state.dragMode, mode);
    QCOMPARE(update.state.FGrabX1, grabX1);
    QCOMPARE(update.state.FGrabY1, grabY1);
    QCOMPARE(update.state.selection, selection);
    QVERIFY(update.effects.setCursor);
    // The cursor shows what a press would do.
    const Qt::CursorShape cursor = mode == DragMode::ResizeLeftRight ? Qt::SplitHCursor
                                   : mode == DragMode::ResizeUpDown  ? Qt::SplitVCursor
                                   : mode == DragMode::Move          ? Qt::SizeAllCursor
                                                                     : Qt::ArrowCursor;
    QCOMPARE(CursorShapeFor(update.state.dragMode), cursor);
}

// Expected rectangles are corner pairs in client pixels. During a drag the second corner may lie
// left of or above the first, and the release sorts them, so rows without a release pin down the
// unsorted pair.
void TestCropSelection::script_data()
{
    QTest::addColumn<ViewState>("view");
    QTest::addColumn<CropState>("start");
    QTest::addColumn<Script>("events");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("ratio");

    const CropState afterEntering = EnterCropMode(cropStateWith({0, 0, 0, 0})).state;
    QTest::newRow("draw bottom right to top left, during the drag")
        << Photo << afterEntering << Script{hover(600, 400), press(600, 400), drag(500, 300)}
        << Selection{600, 400, 500, 300} << false << 0.0;
    QTest::newRow("draw bottom right to top left, released")
        << Photo << afterEntering
        << Script{hover(600, 400), press(600, 400), drag(500, 300), release()}
        << Selection{500, 300, 600, 400} << false << 0.0;
    // x 1300 is limited to 1001 and y 900 to 600, while the corner set by the press stays put.
    QTest::newRow("drawing stops at the photo's border")
        << Photo << afterEntering
        << Script{hover(900, 500), press(900, 500), drag(1300, 900), release()}
        << Selection{900, 500, 1001, 600} << false << 0.0;
    QTest::newRow("a click without a drag leaves an empty selection there")
        << Photo << afterEntering << Script{hover(450, 350), press(450, 350), release()}
        << Selection{450, 350, 450, 350} << false << 0.0;
    // The new box is 100 x 80, a ratio of 0.8, yet 0.75 stays: once the press has released the
    // lock, the drag no longer records a ratio.
    QTest::newRow("a new selection releases the lock, keeps the ratio")
        << Photo << cropStateWith({300, 100, 500, 250}, true, 0.75)
        << Script{hover(700, 400), press(700, 400), drag(800, 480)}
        << Selection{700, 400, 800, 480} << false << 0.75;
    // A left press here would start a new selection and release the lock, so the unchanged values
    // show that the right button did neither.
    QTest::newRow("other buttons are ignored")
        << Photo << cropStateWith({300, 100, 500, 250}, true, 0.75)
        << Script{hover(700, 400), {PointerEvent::RightPress, {700, 400}}}
        << Selection{300, 100, 500, 250} << true << 0.75;

    const CropState box = cropStateWith({300, 100, 400, 200});
    // The pointer moves by -150, which would put x1 at 150. The box stops at 201 and keeps its
    // width of 100, while y still follows by 10.
    QTest::newRow("move against the left border")
        << Photo << box << Script{hover(350, 150), press(350, 150), drag(200, 160)}
        << Selection{201, 110, 301, 210} << false << 0.0;
    // The way back counts from the border, not from the raw x of 200: 201 + (211 - 201) = 211.
    // Counting from 200 would give 212, and counting from the press would leave the box at 201.
    QTest::newRow("move against the left border and back")
        << Photo << box
        << Script{hover(350, 150), press(350, 150), drag(200, 160), drag(211, 160), release()}
        << Selection{211, 110, 311, 210} << false << 0.0;
    QTest::newRow("move against the bottom right corner")
        << Photo << box << Script{hover(350, 150), press(350, 150), drag(1500, 900)}
        << Selection{901, 500, 1001, 600} << false << 0.0;
    // The pointer takes hold at 297 but the edge lands on 250, not 253: a held edge goes to the
    // pointer and does not keep the 3-pixel offset.
    QTest::newRow("edge drag beyond the left edge: far zone, free")
        << Photo << box << Script{hover(297, 50), press(297, 50), drag(250, 60), release()}
        << Selection{250, 100, 400, 200} << false << 0.0;
    // y1 goes to 250 while y2 stays at 200, so the release has to swap them.
    QTest::newRow("top edge dragged past the bottom, released")
        << Photo << box << Script{hover(350, 98), press(350, 98), drag(350, 250), release()}
        << Selection{300, 200, 400, 250} << false << 0.0;

    // The ratio lock: 200 x 150, r = 0.75.
    const CropState locked = cropStateWith({300, 100, 500, 250}, true, 0.75);
    // Width leads on a side drag: 600 - 300 = 300, and 300 * 0.75 = 225 puts the bottom at 325.
    // The top stays fixed.
    QTest::newRow("locked: right edge to 300 wide gives 225 high")
        << Photo << locked << Script{hover(500, 175), press(500, 175), drag(600, 175)}
        << Selection{300, 100, 600, 325} << true << 0.75;
    const ViewState shortPhoto{201, 0, 1001, 300, 1000, true};
    // A height of 225 would end at 325, below the photo's bottom at 300. The height is cut to 200
    // and the width worked back from it: 200 / 0.75 = 266.67, truncated to 266, so x2 = 566.
    QTest::newRow("locked: only 200 high below the top edge gives 266 wide")
        << shortPhoto << locked << Script{hover(500, 175), press(500, 175), drag(600, 175)}
        << Selection{300, 100, 566, 300} << true << 0.75;
    // x 150 is limited to 201, which gives 299 wide and 224 high, still too tall for the 200
    // available. The width drops to 266, and because the held left edge stays at 201, x2 becomes
    // 467 instead of 500.
    QTest::newRow("locked: left edge grabbed, the clamp moves the right edge")
        << shortPhoto << locked << Script{hover(300, 175), press(300, 175), drag(150, 175)}
        << Selection{201, 100, 467, 300} << true << 0.75;
    const ViewState narrowPhoto{201, 0, 801, 600, 1000, true};
    // Height leads on a top or bottom drag. y 700 is limited to 600, and 500 high asks for 666
    // wide, but 501 fit before 801. The height then follows the width: 501 * 0.75 = 375.75, cut to
    // 375, so y2 = 475.
    QTest::newRow("locked: bottom edge down, width follows and stops at the right")
        << narrowPhoto << locked << Script{hover(400, 252), press(400, 252), drag(400, 700)}
        << Selection{300, 100, 801, 475} << true << 0.75;
    // At y = 20 the height is -80 and the width -80 / 0.75 = -106.67, cut toward zero to -106, so
    // x2 = 194. That lies beyond the border at 201 and is kept. The release then swaps both pairs.
    QTest::newRow("locked: bottom edge above the top reaches left of the photo")
        << Photo << cropStateWith({300, 100, 400, 175}, true, 0.75)
        << Script{hover(350, 178), press(350, 178), drag(350, 20), release()}
        << Selection{194, 20, 300, 100} << true << 0.75;
    QTest::newRow("locked: moving is as without the lock")
        << Photo << locked << Script{hover(400, 175), press(400, 175), drag(410, 185)}
        << Selection{310, 110, 510, 260} << true << 0.75;
    // A press would release the lock, so the state is built by hand as a drag already under way
    // with the lock on. Here the rectangle sets the ratio and not the reverse: 200 / 100 = 2.0.
    QTest::newRow("locked: a new rectangle records its ratio")
        << Photo << [] {
               CropState state = cropStateWith({300, 100, 300, 100}, true, 0.75);
               state.dragging = true;
               return state;
           }() << Script{drag(400, 300)}
        << Selection{300, 100, 400, 300} << true << 2.0;

    // r = 0, recorded by locking over a selection of height 0.
    const CropState zeroRatio = cropStateWith({300, 100, 500, 250}, true, 0.0);
    // Following a ratio of 0 would flatten the box, since any width times 0 gives no height. The
    // step has to leave the rectangle as it was.
    QTest::newRow("r = 0: an edge drag changes nothing")
        << Photo << zeroRatio << Script{hover(500, 175), press(500, 175), drag(600, 175)}
        << Selection{300, 100, 500, 250} << true << 0.0;
    QTest::newRow("r = 0: a move changes nothing")
        << Photo << zeroRatio << Script{hover(400, 175), press(400, 175), drag(450, 200)}
        << Selection{300, 100, 500, 250} << true << 0.0;

    CropState skipping = box;
    skipping.FSkipMouseMove = true;
    // The flag swallows the hover, so no move mode is picked and the press, though inside the box,
    // starts a new selection.
    QTest::newRow("the first move after a save dialog is ignored")
        << Photo << skipping << Script{hover(350, 150), press(350, 150), drag(400, 400)}
        << Selection{350, 150, 400, 400} << false << 0.0;
    // The first hover uses up the flag and the second picks the move, so the box shifts by 50 and
    // 250.
    QTest::newRow("the move after it counts")
        << Photo << skipping
        << Script{hover(350, 150), hover(350, 150), press(350, 150), drag(400, 400)}
        << Selection{350, 350, 450, 450} << false << 0.0;

    ViewState cropOff = Photo;
    cropOff.FCropMode = false;
    // The switch sits in the view, so even a properly entered state ignores the hover, the press
    // and the drag.
    QTest::newRow("nothing with crop mode off")
        << cropOff << afterEntering << Script{hover(350, 150), press(350, 150), drag(400, 400)}
        << Selection{-1, -1, -1, -1} << false << 0.0;
}

void TestCropSelection::script()
{
    QFETCH(ViewState, view);
    QFETCH(CropState, start);
    QFETCH(Script, events);
    QFETCH(Selection, selection);
    QFETCH(bool, locked);
    QFETCH(double, ratio);
    const CropState state = replay(start, view, events).state;
    QCOMPARE(state.selection, selection);
    QCOMPARE(state.ratioLocked, locked);
    QCOMPARE(state.SelectionRatio, ratio);
}

// Members left out of an initialiser keep their defaults, so a row states the complete set of
// effects it expects from its last event.
void TestCropSelection::effects_data()
{
    QTest::addColumn<CropState>("start");
    QTest::addColumn<Script>("events");
    QTest::addColumn<CropEffects>("expected");
    const CropState box = cropStateWith({300, 100, 400, 200});
    const Selection boxSelection = box.selection;
    QTest::newRow("hover sets the cursor") << box << Script{hover(350, 150)}
                                           << CropEffects{.setCursor = true};
    QTest::newRow("new selection press: repaint, confine")
        << box << Script{hover(600, 400), press(600, 400)}
        << CropEffects{.repaintOverlay = true, .confinePointer = true};
    QTest::newRow("move press: repaint, confine")
        << box << Script{hover(350, 150), press(350, 150)}
        << CropEffects{.repaintOverlay = true, .confinePointer = true};
    // Unlike the other two presses, taking hold of an edge neither repaints nor confines the
    // pointer.
    QTest::newRow("edge press: nothing") << box << Script{hover(300, 150), press(300, 150)}
                                         << CropEffects{};
    // The outline to erase is the rectangle from before the step, because the new state already
    // has x1 at 280.
    QTest::newRow("drag step: erase the old outline, draw the new")
        << box << Script{hover(300, 150), press(300, 150), drag(280, 150)}
        << CropEffects{.eraseOutlineOf = boxSelection, .drawOutline = true};
    QTest::newRow("r = 0: erase, draw nothing")
        << cropStateWith(boxSelection, true, 0.0) << Script{hover(300, 150), press(300, 150), drag(280, 150)}
        << CropEffects{.eraseOutlineOf = boxSelection};
    QTest::newRow("release frees the pointer")
        << box << Script{hover(350, 150), press(350, 150), drag(360, 150), release()}
        << CropEffects{.releasePointer = true};
}

void TestCropSelection::effects()
{
    QFETCH(CropState, start);
    QFETCH(Script, events);
    QFETCH(CropEffects, expected);
    QCOMPARE(replay(start, Photo, events).effects, expected);
}

// The flag has to match what is on the screen: presses that repaint the overlay clear it, while a
// tick or a drag step that draws sets it.
void TestCropSelection::outlineShown_data()
{
    QTest::addColumn<CropState>("start");
    QTest::addColumn<Script>("events");
    QTest::addColumn<bool>("shown");
    CropState shownBefore = cropStateWith({300, 100, 400, 200});
    // Set beforehand so that the first row proves that EnterCropMode clears the flag.
    shownBefore.outlineShown = true;
    const CropState entered = EnterCropMode(shownBefore).state;
    const CropState ticked = TimerTick(entered);
    QTest::newRow("entering: nothing until the first tick") << entered << Script{} << false;
    QTest::newRow("the first tick draws it") << entered << Script{tick()} << true;
    QTest::newRow("hover keeps it") << ticked << Script{hover(350, 150)} << true;
    QTest::newRow("a new selection's press wipes it")
        << ticked << Script{hover(600, 400), press(600, 400)} << false;
    QTest::newRow("a drag step draws it at once")
        << ticked << Script{hover(600, 400), press(600, 400), drag(650, 450)} << true;
    QTest::newRow("the release leaves it")
        << ticked << Script{hover(600, 400), press(600, 400), drag(650, 450), release()}
        << true;
    // (620, 420) is 20 pixels inside the corner of the box just drawn, clear of the edge zones, so
    // this press starts a move.
    QTest::newRow("a move press wipes it")
        << ticked << Script{hover(600, 400), press(600, 400), drag(650, 450), release(),
                            tick(), hover(620, 420), press(620, 420)}
        << false;
    CropState zeroRatio = cropStateWith({300, 100, 500, 250}, true, 0.0);
    zeroRatio.outlineShown = true;
    // The drag step erases the old outline and draws none, which turns the flag from true to
    // false.
    QTest::newRow("r = 0: a drag step leaves it wiped")
        << zeroRatio << Script{hover(500, 175), press(500, 175), drag(600, 175)} << false;
}

void TestCropSelection::outlineShown()
{
    QFETCH(CropState, start);
    QFETCH(Script, events);
    QFETCH(bool, shown);
    QCOMPARE(replay(start, Photo, events).state.outlineShown, shown);
}

void TestCropSelection::enterAndLeave()
{
    // These values differ from those of a fresh entry, so the checks can tell what is reset
    // (selection, drag mode) from what carries over (lock, ratio, phase).
    CropState state = cropStateWith({300, 100, 400, 200}, true, 0.75);
    state.dragMode = DragMode::Move;
    state.AntsPhase = 8;
    CropUpdate entered = EnterCropMode(state);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(entered.state.selection, (Selection{-1, -1, -1, -1}));
    QVERIFY(entered.state.ratioLocked);
    QCOMPARE(entered.state.SelectionRatio, 0.75);
    QCOMPARE(entered.state.AntsPhase, quint8(8)); // the phase carries over
    QCOMPARE(entered.state.dragMode, DragMode::NewSelection);
    QVERIFY(entered.effects.setCursor);

    // Leaving in the middle of drawing sets the pointer free; the selection
    // and the lock stay.
    CropState drawing = PointerPress(entered.state, Photo, {500, 300}, Qt::LeftButton).state;
    drawing = PointerMove(drawing, Photo, {400, 200}, Qt::LeftButton).state;
    QVERIFY(drawing.pointerConfined());
    const CropUpdate left = LeaveCropMode(drawing);
    QVERIFY(left.effects.releasePointer);
    QVERIFY(!left.state.pointerConfined());
    // Leaving does not sort the corners as a release does, so the pair stays reversed.
    QCOMPARE(left.state.selection, (Selection{500, 300, 400, 200}));
    // With no drag under way there is no confinement to lift.
    QVERIFY(!LeaveCropMode(cropStateWith({300, 100, 400, 200})).effects.releasePointer);
    QCOMPARE(EnterCropMode(left.state).state.selection, (Selection{-1, -1, -1, -1}));
}

// The first two texts are in drawn pixels. The third is in photo pixels, both sides multiplied by
// s, the photo's width over its drawn width, and it is empty when the selection has no area.
void TestCropSelection::readOuts_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<ViewState>("view");
    QTest::addColumn<SelectionReadOuts>("expected");
    // 4000 x 3000 drawn 800 x 600: s = 5.
    const ViewState big{201, 0, 1001, 600, 4000, true};
    QTest::newRow("empty after entering")
        << Selection{-1, -1, -1, -1} << big << SelectionReadOuts{"0", "0", ""};
    QTest::newRow("width 0 during a drag")
        << Selection{300, 100, 300, 160} << big << SelectionReadOuts{"0", "60", ""};
    // 600 - 201 = 399 and 399 * 5 = 1995: sizes are absolute differences, so an unsorted pair
    // reads like a sorted one.
    QTest::newRow("reversed during a drag")
        << Selection{600, 400, 201, 0} << big << SelectionReadOuts{"399", "400", "1995×2000"};
    QTest::newRow("whole photo") << Selection{201, 0, 1001, 600} << big
                                 << SelectionReadOuts{"800", "600", "4000×3000"};
    // s = 2.5: 2.5 -> 2 and 7.5 -> 8.
    QTest::newRow("halves to even") << Selection{202, 3, 203, 6}
                                    << ViewState{201, 0, 301, 100, 250, true}
                                    << SelectionReadOuts{"1", "3", "2×8"};
    // s would need a division by zero here. nullopt means leave the text alone, unlike the empty
    // string above, which is itself a text to show.
    QTest::newRow("drawn width 0 leaves the actual size as it was")
        << Selection{201, 0, 211, 10} << ViewState{201, 0, 201, 100, 4000, true}
        << SelectionReadOuts{"10", "10", std::nullopt};
}

void TestCropSelection::readOuts()
{
    QFETCH(Selection, selection);
    QFETCH(ViewState, view);
    QFETCH(SelectionReadOuts, expected);
    QCOMPARE(ReadOutsFor(selection, view), expected);
}

// No application object is created, as the functions under test take and return plain values.
QTEST_APPLESS_MAIN(TestCropSelection)
#include "test_crop_selection.moc"
