// SPDX-License-Identifier: GPL-3.0-or-later
// The "选区" menu's commands: ratio presets, whole photo, none, the ratio
// lock and the custom size.
#include "editor/selection_presets.h"

#include "crop_states.h"

#include <QTest>

using namespace editor;

// Runs the selection menu's commands on plain values: each takes a crop state, most also the view,
// and returns the new state. A table applies one or more commands in turn and compares the
// selection, the lock and the recorded ratio at the end. Two further tests cover the outline flag
// and the numbers the custom size starts with. The recorded ratio is height divided by width and
// outlives the lock, which is why the rows check the two separately.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(editor::ViewState)
Q_DECLARE_METATYPE(editor::CropState)

namespace {

// A 1000 x 750 drawn photo at (L, T) = (201, 10).
const ViewState Photo{201, 10, 1201, 760, 4000, true};

// Runs one command by its menu caption.
CropState run(const QString &command, const CropState &state, const ViewState &view)
{
    // The captions have to match character for character: 16:10 and 1:1 are written with a plain
    // colon, the other three with a full-width one.
    if (command == u"16:10")
        return SelectRatio(state, view, 16, 10);
    if (command == u"16：9")
        return SelectRatio(state, view, 16, 9);
    if (command == u"4：3")
        return SelectRatio(state, view, 4, 3);
    if (command == u"3：2")
        return SelectRatio(state, view, 3, 2);
    if (command == u"1:1")
        return SelectRatio(state, view, 1, 1);
    if (command == u"全选")
        return SelectAll(state, view);
    if (command == u"不选")
        return SelectNone(state);
    if (command == u"锁定选区比例")
        return ToggleRatioLock(state);
    if (command == u"自定义 400 x 300, locking")
        return ApplyCustomSelection(state, view, CustomSelection{400, 300, true});
    if (command == u"自定义 400 x 300")
        return ApplyCustomSelection(state, view, CustomSelection{400, 300, false});
    // An empty optional stands for a dialog that was closed without an answer.
    if (command == u"自定义 cancelled")
        return ApplyCustomSelection(state, view, std::nullopt);
    // Stops the whole run, so a mistyped caption in a table cannot pass as a command that changes
    // nothing.
    qFatal("unknown command");
}

} // namespace

class TestSelectionPresets : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void commandsWipeTheOutline();
    void customStart();
};

void TestSelectionPresets::commands_data()
{
    QTest::addColumn<ViewState>("view");
    QTest::addColumn<CropState>("start");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("ratio");

    // Presets release the lock and keep the recorded ratio.
    const CropState locked = cropStateWith({300, 100, 500, 250}, true, 0.3);
    // The full width of 1000 needs a height of 1000 * 10 / 16 = 625, so the bottom is 10 + 625 =
    // 635.
    QTest::newRow("16:10 full width") << Photo << locked << QStringList{"16:10"}
                                      << Selection{201, 10, 1201, 635} << false << 0.3;
    QTest::newRow("16：9 562.5 goes to 562")
        << Photo << locked << QStringList{"16：9"} << Selection{201, 10, 1201, 572} << false << 0.3;
    QTest::newRow("4：3 exactly: the whole photo")
        << Photo << locked << QStringList{"4：3"} << Selection{201, 10, 1201, 760} << false << 0.3;
    QTest::newRow("3：2 666.67 goes to 667")
        << Photo << locked << QStringList{"3：2"} << Selection{201, 10, 1201, 677} << false << 0.3;
    // A square as wide as the photo would need 1000 rows, but there are 750. The height then
    // decides, and the right edge is 201 + 750 = 951.
    QTest::newRow("1:1 full height") << Photo << locked << QStringList{"1:1"}
                                     << Selection{201, 10, 951, 760} << false << 0.3;
    // Together with the 562.5 above this shows halves going to the even neighbour, up or down.
    QTest::newRow("16：9 on a 600 x 900 portrait: 337.5 goes to 338")
        << ViewState{300, 0, 900, 900, 1200, true} << locked << QStringList{"16：9"}
        << Selection{300, 0, 900, 338} << false << 0.3;
    // The full width would need 1200 * 2 / 3 = 800 rows of the 400 there are, so the width becomes
    // 400 * 3 / 2 = 600.
    QTest::newRow("3：2 on 1200 x 400: full height, 600 wide")
        << ViewState{201, 100, 1401, 500, 2400, true} << locked << QStringList{"3：2"}
        << Selection{201, 100, 801, 500} << false << 0.3;
    const ViewState flat{201, 100, 1201, 100, 9000, true};
    // A photo drawn with no height: the old selection stays, yet the lock is still released.
    QTest::newRow("H = 0: 16:10 keeps the selection")
        << flat << locked << QStringList{"16:10"} << Selection{300, 100, 500, 250} << false
        << 0.3;
    QTest::newRow("H = 0: 1:1 makes it empty")
        << flat << locked << QStringList{"1:1"} << Selection{201, 100, 201, 100} << false << 0.3;

    QTest::newRow("全选") << Photo << locked << QStringList{"全选"}
                        << Selection{201, 10, 1201, 760} << false << 0.3;
    // Selecting nothing gives four zeros, not the four times -1 that other tests use for an empty
    // selection.
    QTest::newRow("不选") << Photo << locked << QStringList{"不选"} << Selection{0, 0, 0, 0}
                        << false << 0.3;

    // The lock records the ratio when it goes on and when it goes off.
    const CropState free = cropStateWith({300, 100, 500, 250}, false, 0.3);
    QTest::newRow("lock on over 200 x 150")
        << Photo << free << QStringList{"锁定选区比例"} << Selection{300, 100, 500, 250} << true
        << 0.75;
    QTest::newRow("lock off records the ratio too")
        << Photo << locked << QStringList{"锁定选区比例"} << Selection{300, 100, 500, 250}
        << false << 0.75;
    // The ratio comes from the rounded rectangle, 667 / 1000, and not from the exact 2 / 3.
    QTest::newRow("lock over a preset records its rounded ratio")
        << Photo << free << QStringList{"3：2", "锁定选区比例"} << Selection{201, 10, 1201, 677}
        << true << 0.667;
    // With a width of 0 there is nothing to divide by, so the earlier 0.3 remains.
    QTest::newRow("lock after 不选 keeps the old ratio")
        << Photo << free << QStringList{"不选", "锁定选区比例"} << Selection{0, 0, 0, 0} << true
        << 0.3;
    // A height of 0 over a width of 200 is a valid division, so 0 replaces the old ratio.
    QTest::newRow("lock over a height of 0 records 0")
        << Photo << cropStateWith({300, 100, 500, 100}, false, 0.3)
        << QStringList{"锁定选区比例"} << Selection{300, 100, 500, 100} << true << 0.0;

    // The custom rectangle is placed at the photo's top left corner: 201 + 400 = 601 and 10 + 300
    // = 310.
    QTest::newRow("自定义 400 x 300 with the lock")
        << Photo << locked << QStringList{"自定义 400 x 300, locking"}
        << Selection{201, 10, 601, 310} << true << 0.75;
    QTest::newRow("自定义 without the lock releases it")
        << Photo << locked << QStringList{"自定义 400 x 300"} << Selection{201, 10, 601, 310}
        << false << 0.3;
    // Cancelling keeps the selection and the recorded 0.75 but still releases the lock.
    QTest::newRow("自定义 cancelled after an accepted one")
        << Photo << locked << QStringList{"自定义 400 x 300, locking", "自定义 cancelled"}
        << Selection{201, 10, 601, 310} << false << 0.75;
}

void TestSelectionPresets::commands()
{
    QFETCH(ViewState, view);
    QFETCH(CropState, start);
    QFETCH(QStringList, commands);
    QFETCH(Selection, selection);
    QFETCH(bool, locked);
    QFETCH(double, ratio);
    CropState state = start;
    // Each command starts from the state the previous one left.
    for (const QString &command : commands)
        state = run(command, state, view);
    QCOMPARE(state.selection, selection);
    QCOMPARE(state.ratioLocked, locked);
    QCOMPARE(state.SelectionRatio, ratio);
}

void TestSelectionPresets::commandsWipeTheOutline()
{
    // Every command repaints the overlay, so the outline is gone until the
    // next tick; only the lock toggle repaints nothing.
    CropState shown = cropStateWith({300, 100, 500, 250});
    // Starts out shown, since a command that clears it could not be told from one that leaves it
    // alone otherwise.
    shown.outlineShown = true;
    const QStringList commands{"16:10", "16：9", "4：3", "3：2", "1:1", "全选", "不选",
                               "自定义 400 x 300", "自定义 cancelled", "锁定选区比例"};
    for (const QString &command : commands)
        QVERIFY2(run(command, shown, Photo).outlineShown == (command == u"锁定选区比例"),
                 qPrintable(command));
}

void TestSelectionPresets::customStart()
{
    // The last two numbers are half the drawn size with the fraction dropped: 751 / 2 = 375.5
    // gives 375, where rounding to even would give 376.
    QCOMPARE(CustomSelectionStart(Photo), (CustomSelectionSetup{1000, 750, 500, 375}));
    QCOMPARE(CustomSelectionStart(ViewState{201, 0, 1202, 751, 4000, true}),
             (CustomSelectionSetup{1001, 751, 500, 375}));
}

QTEST_APPLESS_MAIN(TestSelectionPresets)
#include "test_selection_presets.moc"
