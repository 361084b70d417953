// SPDX-License-Identifier: GPL-3.0-or-later
// The selection as a rectangle, and where it lies in the photo.
#include "editor/selection.h"

#include <QTest>

using namespace editor;

// Checks how a dragged rectangle is put in order and carried over to photo pixels. The corners are
// sorted, a scale is taken from the drawn width and the photo's width, and the last test feeds
// that scale into the mapping, so its rows depend on both steps. Declaring the structs as
// metatypes lets them travel through the data tables.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(editor::ViewState)
Q_DECLARE_METATYPE(editor::PhotoRect)

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void photoScale();
    void selectionInPhoto_data();
    void selectionInPhoto();
};

void TestSelection::normalize_data()
{
    QTest::addColumn<Selection>("rect");
    QTest::addColumn<Selection>("expected");
    QTest::newRow("already") << Selection{1, 2, 3, 4} << Selection{1, 2, 3, 4};
    QTest::newRow("reversed both") << Selection{30, 40, 10, 20} << Selection{10, 20, 30, 40};
    QTest::newRow("reversed x") << Selection{30, 20, 10, 40} << Selection{10, 20, 30, 40};
    // Four times -1 is already in order and comes back unchanged.
    QTest::newRow("empty") << Selection{-1, -1, -1, -1} << Selection{-1, -1, -1, -1};
}

void TestSelection::normalize()
{
    QFETCH(Selection, rect);
    QFETCH(Selection, expected);
    QCOMPARE(NormalizeRect(rect), expected);
}

void TestSelection::photoScale()
{
    // The fifth number is the photo's width: 4000 / (1001 - 201) = 5.
    QCOMPARE(PhotoScale(ViewState{201, 0, 1001, 600, 4000}), 5.0);
    QCOMPARE(PhotoScale(ViewState{201, 0, 1201, 750, 4000}), 4.0);
    // Left equals right, so there is no width to divide by and no scale comes back.
    QCOMPARE(PhotoScale(ViewState{201, 0, 201, 750, 4000}), std::nullopt);
}

void TestSelection::selectionInPhoto_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<ViewState>("view");
    QTest::addColumn<PhotoRect>("expected");
    // 4000 x 3000 drawn 800 x 600: s = 5.
    const ViewState drawn800{201, 10, 1001, 610, 4000};
    QTest::newRow("whole photo") << Selection{201, 10, 1001, 610} << drawn800
                                 << PhotoRect{0, 0, 4000, 3000};
    // 241 - 201 = 40 and 30 - 10 = 20, each times 5, give 200, 100.
    QTest::newRow("200 x 100 at 40, 20")
        << Selection{241, 30, 441, 130} << drawn800 << PhotoRect{200, 100, 1000, 500};
    // 4000 x 3000 drawn 1000 x 750: s = 4.
    QTest::newRow("s = 4") << Selection{301, 50, 501, 200} << ViewState{201, 0, 1201, 750, 4000}
                           << PhotoRect{400, 200, 800, 600};
    // s = 2.5: 1.5 * 2.5 = 3.75 and halves go to even (1 * 2.5 = 2.5 -> 2, 3 * 2.5 = 7.5 -> 8).
    QTest::newRow("halves to even") << Selection{202, 3, 205, 4} << ViewState{201, 0, 301, 100, 250}
                                    << PhotoRect{2, 8, 8, 2};
    // Nothing is clipped at this level: 191 - 201 = -10 stays negative.
    QTest::newRow("outside the photo maps outside")
        << Selection{191, 0, 211, 10} << ViewState{201, 0, 301, 100, 100}
        << PhotoRect{-10, 0, 20, 10};
}

void TestSelection::selectionInPhoto()
{
    QFETCH(Selection, selection);
    QFETCH(ViewState, view);
    QFETCH(PhotoRect, expected);
    const std::optional<double> s = PhotoScale(view);
    // A failed check returns here, before the empty optional could be dereferenced below.
    QVERIFY(s);
    QCOMPARE(SelectionInPhoto(selection, view, *s), expected);
}

QTEST_APPLESS_MAIN(TestSelection)
#include "test_selection.moc"
