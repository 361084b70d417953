// SPDX-License-Identifier: GPL-3.0-or-later
// The marching-ants outline: phase steps, the pixels of one pass in order,
// what painting a pass leaves, and the regions the window repaints.
#include "editor/marching_ants.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace editor;

Q_DECLARE_METATYPE(editor::Selection)

namespace {

// 'W' and 'B' per pixel of a pass, in walking order.
QString colours(const std::vector<AntsPixel> &pass)
{
    QString text;
    for (const AntsPixel &pixel : pass)
        text += pixel.white ? u'W' : u'B';
    return text;
}

QRegion regionOf(const std::vector<AntsPixel> &pass)
{
    QRegion region;
    for (const AntsPixel &pixel : pass)
        region += QRect(pixel.at, QSize(1, 1));
    return region;
}

} // namespace

class TestMarchingAnts : public QObject {
    Q_OBJECT
private slots:
    void phaseSteps();
    void pass_data();
    void pass();
    void paintedOverlap();
    void regions_data();
    void regions();
    void eraseBand();
};

void TestMarchingAnts::phaseSteps()
{
    QList<int> phases;
    quint8 phase = InitialAntsPhase;
    for (int tick = 0; tick < 5; ++tick)
        phases << (phase = NextAntsPhase(phase));
    QCOMPARE(phases, (QList<int>{32, 8, 2, 128, 32}));
}

void TestMarchingAnts::pass_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("expected");
    // Where the four walks start: indexes 0, |w|, |w| + |h|, 2|w| + |h|.
    QTest::addColumn<QList<QPoint>>("walkStarts");

    QTest::newRow("empty") << Selection{-1, -1, -1, -1} << 32 << QString() << QList<QPoint>{};
    QTest::newRow("10 x 6 at phase 32")
        << Selection{300, 100, 310, 106} << 32
        << "WWBBBBBWWWBBBBBWWWBBBBBWWWBBBBBW"
        << QList<QPoint>{{300, 100}, {310, 100}, {310, 106}, {300, 106}};
    QTest::newRow("10 x 6 at the next tick")
        << Selection{300, 100, 310, 106} << 8 << "BWWWBBBBBWWWBBBBBWWWBBBBBWWWBBBB"
        << QList<QPoint>{{300, 100}, {310, 100}, {310, 106}, {300, 106}};
    QTest::newRow("10 x 6 at phase 128")
        << Selection{300, 100, 310, 106} << 128 << "BBBBBWWWBBBBBWWWBBBBBWWWBBBBBWWW"
        << QList<QPoint>{{300, 100}, {310, 100}, {310, 106}, {300, 106}};
    // Reversed during a drag: walked counter-clockwise from the press point.
    QTest::newRow("reversed 10 x 6")
        << Selection{310, 106, 300, 100} << 32 << "WWBBBBBWWWBBBBBWWWBBBBBWWWBBBBBW"
        << QList<QPoint>{{310, 106}, {300, 106}, {300, 100}, {310, 100}};
    // Only the second and fourth walks visit pixels, on one column.
    QTest::newRow("0 x 10") << Selection{300, 100, 300, 110} << 32 << "WWBBBBBWWWBBBBBWWWBB"
                            << QList<QPoint>{{300, 100}, {300, 110}};
    QTest::newRow("1 x 1") << Selection{300, 100, 301, 101} << 2 << "BBBW"
                           << QList<QPoint>{{300, 100}, {301, 100}, {301, 101}, {300, 101}};
}

void TestMarchingAnts::pass()
{
    QFETCH(Selection, selection);
    QFETCH(int, phase);
    QFETCH(QString, expected);
    QFETCH(QList<QPoint>, walkStarts);
    const std::vector<AntsPixel> pixels = OutlinePass(selection, quint8(phase));
    QCOMPARE(colours(pixels), expected);
    // One pixel step at a time all the way round, back next to the start.
    for (std::size_t i = 1; i < pixels.size(); ++i)
        QCOMPARE((pixels[i].at - pixels[i - 1].at).manhattanLength(), 1);
    QList<QPoint> starts;
    const int w = std::abs(selection.width());
    const int h = std::abs(selection.height());
    for (int index : {0, w, w + h, 2 * w + h}) {
        if (index < int(pixels.size()) && (starts.isEmpty() || starts.last() != pixels[index].at))
            starts << pixels[index].at;
    }
    QCOMPARE(starts, walkStarts);
}

void TestMarchingAnts::paintedOverlap()
{
    // A 0 x 10 selection: where the fourth walk (upwards) covers the second
    // (downwards), its colours are the ones left on the screen.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        PaintOutlinePass(painter, OutlinePass(Selection{5, 2, 5, 12}, 32));
    }
    QString column;
    for (int y = 0; y < 14; ++y) {
        const QRgb pixel = image.pixel(5, y);
        column += pixel == qRgb(255, 255, 255) ? u'W' : pixel == qRgb(0, 0, 0) ? u'B' : u'.';
    }
    QCOMPARE(column, QStringLiteral("..WBBWWWBBBBB."));
    // Nothing beside the column was touched.
    QCOMPARE(image.pixel(4, 5), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(6, 5), qRgb(255, 0, 0));
}

void TestMarchingAnts::regions_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addRow("standing") << Selection{300, 100, 310, 106};
    QTest::addRow("reversed") << Selection{310, 106, 300, 100};
    QTest::addRow("0 x 10") << Selection{300, 100, 300, 110};
    QTest::addRow("10 x 0") << Selection{300, 100, 310, 100};
    QTest::addRow("1 x 1") << Selection{300, 100, 301, 101};
    QTest::addRow("2 x 3") << Selection{300, 100, 302, 103};
    QTest::addRow("empty") << Selection{-1, -1, -1, -1};
}

void TestMarchingAnts::regions()
{
    QFETCH(Selection, selection);
    const QRegion painted = regionOf(OutlinePass(selection, 32));
    QCOMPARE(OutlinePassRegion(selection), painted);
    // Erasing an outline repaints every pixel the pass painted.
    QCOMPARE(OutlineEraseRegion(selection).intersected(painted), painted);
}

void TestMarchingAnts::eraseBand()
{
    // Two pixels on every side: outside and on the line at the left and top,
    // on the line and inside at the right and bottom.
    const QRegion band = OutlineEraseRegion(Selection{310, 106, 300, 100});
    QRegion expected(299, 99, 12, 8);
    expected -= QRegion(301, 101, 8, 4);
    QCOMPARE(band, expected);
    QVERIFY(band.contains(QPoint(299, 103)));
    QVERIFY(!band.contains(QPoint(301, 103)));
    QVERIFY(band.contains(QPoint(309, 103)));
    QVERIFY(!band.contains(QPoint(311, 103)));
}

QTEST_APPLESS_MAIN(TestMarchingAnts)
#include "test_marching_ants.moc"
