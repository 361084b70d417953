// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting the photo into the editor's image area.
#include "editor/view_fit.h"

#include <QTest>

using editor::FitPicture;

// Checks where FitPicture places a photo in the image area and at what size, with one table row
// per case. A photo that fits keeps its own size, a larger one is shrunk until its tighter side
// fills the area, and the result is centred and moved right by the panel's width.
class TestViewFit : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
};

void TestViewFit::fit_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("expected");

    // An image area of 1000 x 700 right of a 201-pixel panel.
    const QSize area(1000, 700);
    QTest::newRow("smaller: own size, centred") << QSize(800, 600) << area << QRect(301, 50, 800, 600);
    // Height decides: 4000 / (3000 / 700) = 933.3 gives 933. The spare 67 pixels are halved and
    // rounded down, so x = 201 + 33 = 234.
    QTest::newRow("4000 x 3000: full height") << QSize(4000, 3000) << area << QRect(234, 0, 933, 700);
    QTest::newRow("3000 x 1000: full width") << QSize(3000, 1000) << area << QRect(201, 183, 1000, 333);
    QTest::newRow("3000 x 4000 portrait") << QSize(3000, 4000) << area << QRect(438, 0, 525, 700);
    QTest::newRow("as wide as the area") << QSize(1000, 500) << area << QRect(201, 100, 1000, 500);
    QTest::newRow("same proportions") << QSize(2000, 1400) << area << QRect(201, 0, 1000, 700);
    // The one spare pixel each way halves to 0, so the photo sits at the area's corner.
    QTest::newRow("one smaller each way") << QSize(999, 699) << area << QRect(201, 0, 999, 699);
    QTest::newRow("as high as the area") << QSize(500, 700) << area << QRect(451, 0, 500, 700);
    // 1001 / 2 = 500.5 goes to the even 500.
    QTest::newRow("half to even") << QSize(2000, 1001) << area << QRect(201, 100, 1000, 500);
    // 3000 / (4000 / 1010) = 757.5 goes to the even 758.
    QTest::newRow("portrait on a wide screen")
        << QSize(3000, 4000) << QSize(1719, 1010) << QRect(201 + 480, 0, 758, 1010);
    // Without pixels or room the result is a default QRect, not an empty one at the panel's edge.
    QTest::newRow("no pixels") << QSize(0, 0) << area << QRect();
    QTest::newRow("no room") << QSize(100, 100) << QSize(0, 700) << QRect();
}

void TestViewFit::fit()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, area);
    QFETCH(QRect, expected);
    QCOMPARE(FitPicture(photo.width(), photo.height(), area.width(), area.height(), 201), expected);
}

QTEST_APPLESS_MAIN(TestViewFit)
#include "test_view_fit.moc"
