// SPDX-License-Identifier: GPL-3.0-or-later
// Which screen the editor opens on, and where on it.
#include "editor/editor_placement.h"

#include <QTest>

using editor::EditorPlacement;
using editor::EditorPlacementOn;
using editor::EditorScreenIndex;
using editor::ScreenArea;

// Types used in test data columns must be known to Qt's meta-type system, and the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(ScreenArea)
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// The smaller monitor at 0,0, the primary one right of it.
const QList<ScreenArea> kTwoScreens = {
    {QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)},
    {QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080)},
};

} // namespace

// The functions under test get plain rectangles and points, so several monitors, panels and docks
// can be tried without a display. EditorScreenIndex picks the screen, and EditorPlacementOn finds
// the window's place on one.
class TestEditorPlacement : public QObject {
    Q_OBJECT
private slots:
    void screenChoice_data();
    void screenChoice();
    void placement_data();
    void placement();
};

// The screen holding the owner's centre comes first, then the one holding the pointer, then the
// primary. Without screens the index is -1, which a caller must not use to look one up.
void TestEditorPlacement::screenChoice_data()
{
    QTest::addColumn<QList<ScreenArea>>("screens");
    QTest::addColumn<int>("primary");
    QTest::addColumn<std::optional<QPoint>>("ownerCentre");
    QTest::addColumn<std::optional<QPoint>>("pointer");
    QTest::addColumn<int>("expected");

    const std::optional<QPoint> none;
    QTest::newRow("owner on the primary, right") << kTwoScreens << 1 << std::optional(QPoint(2240, 540))
                                                 << std::optional(QPoint(10, 10)) << 1;
    // The pointer and the primary both point to screen 1, so 0 can only come from the owner.
    QTest::newRow("owner on the smaller one") << kTwoScreens << 1 << std::optional(QPoint(640, 512))
                                              << std::optional(QPoint(2000, 10)) << 0;
    QTest::newRow("owner off every screen: the pointer")
        << kTwoScreens << 0 << std::optional(QPoint(-500, 40)) << std::optional(QPoint(1300, 1070)) << 1;
    // x = 1280 is the first column of the right screen; the left one ends at 1279.
    QTest::newRow("no owner: the pointer") << kTwoScreens << 0 << none
                                           << std::optional(QPoint(1280, 0)) << 1;
    // Below the smaller monitor lies no screen.
    QTest::newRow("nothing on a screen: the primary")
        << kTwoScreens << 1 << std::optional(QPoint(100, 1050)) << none << 1;
    QTest::newRow("no screen") << QList<ScreenArea>() << 0 << none << none << -1;
}

void TestEditorPlacement::screenChoice()
{
    QFETCH(QList<ScreenArea>, screens);
    QFETCH(int, primary);
    QFETCH(std::optional<QPoint>, ownerCentre);
    QFETCH(std::optional<QPoint>, pointer);
    QFETCH(int, expected);
    QCOMPARE(EditorScreenIndex(screens, primary, ownerCentre, pointer), expected);
}

// The outer rectangle is the screen less 30 pixels at the bottom, cut to the free area; the client
// size is that less the frame. On 1280 x 1024 the height is 1024 - 30 = 994, and the frame leaves
// 1278 x 966. A 44 pixel top panel moves only the top: 1050 - 44 = 1006 remain.
void TestEditorPlacement::placement_data()
{
    QTest::addColumn<ScreenArea>("screen");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("client");

    // Left, top, right, bottom: the frame takes 2 pixels across and 28 down.
    const QMargins openbox(1, 23, 1, 5);
    QTest::newRow("one screen") << ScreenArea{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)}
                                << openbox << QRect(0, 0, 1280, 994) << QSize(1278, 966);
    QTest::newRow("no frame yet") << ScreenArea{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)}
                                  << QMargins() << QRect(0, 0, 1280, 994) << QSize(1280, 994);
    QTest::newRow("primary right of a smaller screen")
        << kTwoScreens[1] << openbox << QRect(1280, 0, 1920, 1050) << QSize(1918, 1022);
    QTest::newRow("the smaller screen left of the primary")
        << kTwoScreens[0] << openbox << QRect(0, 0, 1280, 994) << QSize(1278, 966);
    // The planned window would cover the top panel by 44 pixels.
    QTest::newRow("44 px top panel")
        << ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 44, 1920, 1036)} << openbox
        << QRect(0, 44, 1920, 1006) << QSize(1918, 978);
    // A bottom panel higher than the 30 pixels kept free.
    QTest::newRow("48 px bottom panel")
        << ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1032)} << openbox
        << QRect(0, 0, 1920, 1032) << QSize(1918, 1004);
    // The dock takes 1344 - 1280 = 64 pixels of the width. The height is still 1080 - 30 = 1050,
    // as nothing is taken at the bottom.
    QTest::newRow("left dock on the right screen")
        << ScreenArea{QRect(1280, 0, 1920, 1080), QRect(1344, 0, 1856, 1080)} << openbox
        << QRect(1344, 0, 1856, 1050) << QSize(1854, 1022);
    // Frame extents reported with negative sides: a window wider than the
    // screen if they were believed.
    QTest::newRow("wrong frame extents")
        << ScreenArea{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)} << QMargins(-5, 24, -5, 4)
        << QRect(0, 0, 1920, 1050) << QSize(1920, 1022);
    // Sides of 600 and 600 leave nothing of 1024, so the whole frame is ignored, its 24 pixels of
    // height too. In the row above only the negative sides count as 0, and 24 + 4 still come off
    // the height.
    QTest::newRow("frame wider than the screen")
        << ScreenArea{QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600)} << QMargins(600, 20, 600, 4)
        << QRect(0, 0, 1024, 570) << QSize(1024, 570);
    // An invalid rectangle means the free area is unknown, and the full geometry stands in: 600 -
    // 30 = 570, less 28 for the frame is 542.
    QTest::newRow("no available area known")
        << ScreenArea{QRect(0, 0, 1024, 600), QRect()} << openbox << QRect(0, 0, 1024, 570)
        << QSize(1022, 542);
    // The planned window ends at 570 and the free strip starts at 580. They do not meet, so the
    // strip itself becomes the place.
    QTest::newRow("panels leave only the bottom free")
        << ScreenArea{QRect(0, 0, 1024, 600), QRect(0, 580, 1024, 20)} << QMargins()
        << QRect(0, 580, 1024, 20) << QSize(1024, 20);
}

void TestEditorPlacement::placement()
{
    QFETCH(ScreenArea, screen);
    QFETCH(QMargins, frame);
    QFETCH(QRect, outer);
    QFETCH(QSize, client);
    const EditorPlacement placement = EditorPlacementOn(screen, frame);
    QCOMPARE(placement.outer, outer);
    QCOMPARE(placement.client, client);
    // Wholly on the screen's free area.
    const QRect available = screen.available.isValid() ? screen.available : screen.geometry;
    // Also guards the table: a row whose expected rectangle left the free area would fail here.
    QVERIFY(available.contains(placement.outer));
}

// Rectangles, sizes and margins are plain values, so no application object is needed.
QTEST_APPLESS_MAIN(TestEditorPlacement)
#include "test_editor_placement.moc"
