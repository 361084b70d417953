// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "imaging/jpeg_codec.h"
#include "imaging/jpeg_header.h"
#include "test_helpers.h"
#include "unusable_jpegs.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace testkit;
using imaging::decodeJpeg;
using imaging::decodeJpegInEighths;
using imaging::Image;
using imaging::Rotate90FlipX;
using imaging::scaledDecodeSizeInEighths;
using Colour = JpegRecipe::Colour;
using Sampling = QList<QPair<int, int>>;

namespace {

// Checks the JPEG decoder with pictures made in memory: a pattern goes into a JpegRecipe, makeJpeg
// encodes it, and the decoded result is compared with the pattern, with a full decode or with
// libjpeg's own output. The first tests cover valid streams in many flavours and at reduced
// scales. The later ones cut, scramble or pad the coded data and check how much of the picture
// survives, or that a null image comes back. Random sources have fixed seeds, so a failure can be
// repeated. The last test redirects the stderr of the whole process for a while and has to put it
// back.
QImage grey(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // qGray weighs red, green and blue 11:16:5, so (200, 100, 50) becomes 4050 / 32 = 126.
            const int g = qGray(line[x]);
            line[x] = qRgb(g, g, g);
        }
    }
    return out;
}

// The picture expected from a CMYK or YCCK file whose black component is the same everywhere. 255
// changes nothing, while 128 turns a value of 200 into 25600 / 255 = 100. The division rounds
// down, which the tolerances of the rows absorb.
QImage darkened(const QImage &image, int black)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(qRed(p) * black / 255, qGreen(p) * black / 255, qBlue(p) * black / 255);
        }
    }
    return out;
}

// Shading with fine texture and a little noise, like a photo: most of its
// coded data is AC coefficients.
QImage texturedPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Seeded with a constant, so the coded size, which one test checks, does not vary between
    // runs.
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // bounded(17) gives 0 to 16, so the noise runs from -8 to 8.
            const int noise = int(random.bounded(17)) - 8;
            // Along a row the wave repeats about every 7.9 pixels, close to the width of one
            // block, so the detail lands in the AC coefficients and not in the block averages.
            const int texture = int(25 * std::sin(x * 0.8 + y * 0.3) * std::sin(y * 0.6));
            image.setPixel(x, y,
                           qRgb(std::clamp(60 + 140 * x / width + texture + noise, 0, 255),
                                std::clamp(50 + 150 * y / height + noise, 0, 255),
                                std::clamp(128 + texture / 2 + noise, 0, 255)));
        }
    }
    return image;
}

// Smooth content: sub-sampled chroma and scaled decodes stay close to it.
QImage smoothPattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // All channels keep well away from 0 and 255 (red stays between 40 and 200), so coding errors
    // are not hidden by clipping.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(40 + 160 * x / width, 30 + 180 * y / height,
                                128 + int(60 * std::sin(x * 0.05) * std::cos(y * 0.07))));
    }
    return image;
}

} // namespace

class TestJpegDecode : public QObject {
    Q_OBJECT
private slots:
    void everyFlavourDecodes_data();
    void everyFlavourDecodes();
    void reducedScaleDecodes_data();
    void reducedScaleDecodes();
    void eighthsScaleDecodes_data();
    void eighthsScaleDecodes();
    void cutOffSequentialKeepsTheTopPart_data();
    void cutOffSequentialKeepsTheTopPart();
    void cutOffProgressiveDecodesWhatItHas();
    void progressiveEighthReadsTheDcScansOnly_data();
    void progressiveEighthReadsTheDcScansOnly();
    void progressiveEighthCutOffAnywhere();
    void damagedDataStillDecodes();
    void junkBetweenSegmentsIsSkipped();
    void unusableStreamsGiveNull_data();
    void unusableStreamsGiveNull();
    void randomDamageNeverBreaksTheLayer();
    void nothingIsPrinted();

private:
    // Used where a test goes through Image::load or needs a log file. The other tests decode
    // straight from memory.
    QTemporaryDir m_dir;
};

void TestJpegDecode::everyFlavourDecodes_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("arithmetic");
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<Sampling>("sampling");
    QTest::addColumn<int>("black");
    QTest::addColumn<double>("tolerance"); // mean difference from the source

    // An empty list leaves the sampling factors to the colour type. A filled one names them for
    // each component, horizontal before vertical.
    const Sampling none;
    QTest::newRow("baseline 4:2:0") << Colour::Rgb420 << false << false << 0 << none << 255 << 4.0;
    QTest::newRow("baseline 4:2:2") << Colour::Rgb422 << false << false << 0 << none << 255 << 4.0;
    QTest::newRow("baseline 4:4:4") << Colour::Rgb444 << false << false << 0 << none << 255 << 2.0;
    QTest::newRow("baseline 4:4:0") << Colour::Rgb440 << false << false << 0 << none << 255 << 4.0;
    QTest::newRow("baseline 4:1:1") << Colour::Rgb411 << false << false << 0 << none << 255 << 5.0;
    // One chroma sample stands for 4 x 2 = 8 luma samples, the coarsest chroma in the table, hence
    // one of the widest tolerances.
    QTest::newRow("4:1:0") << Colour::Rgb420 << false << false << 0
                           << Sampling{{4, 2}, {1, 1}, {1, 1}} << 255 << 6.0;
    // A factor of 3 cannot be reached by doubling, so this row needs upsampling by another ratio.
    QTest::newRow("3:1 luma") << Colour::Rgb420 << false << false << 0
                              << Sampling{{3, 1}, {1, 1}, {1, 1}} << 255 << 6.0;
    // The two chroma components are halved in different directions, so they cannot share one way
    // of upsampling.
    QTest::newRow("mixed chroma") << Colour::Rgb420 << false << false << 0
                                  << Sampling{{2, 2}, {2, 1}, {1, 2}} << 255 << 4.0;
    QTest::newRow("greyscale") << Colour::Gray << false << false << 0 << none << 255 << 2.0;
    QTest::newRow("progressive") << Colour::Rgb420 << true << false << 0 << none << 255 << 4.0;
    QTest::newRow("progressive grey") << Colour::Gray << true << false << 0 << none << 255 << 2.0;
    QTest::newRow("arithmetic") << Colour::Rgb420 << false << true << 0 << none << 255 << 4.0;
    QTest::newRow("arithmetic progressive")
        << Colour::Rgb444 << true << true << 0 << none << 255 << 2.0;
    QTest::newRow("restart markers") << Colour::Rgb420 << false << false << 1 << none << 255 << 4.0;
    QTest::newRow("restart progressive")
        << Colour::Rgb422 << true << false << 2 << none << 255 << 4.0;
    QTest::newRow("CMYK") << Colour::Cmyk << false << false << 0 << none << 255 << 2.0;
    // The black value here is also what the expected picture is darkened by, so ignoring the
    // fourth component would fail the row.
    QTest::newRow("CMYK with black") << Colour::Cmyk << false << false << 0 << none << 128 << 2.0;
    QTest::newRow("YCCK") << Colour::Ycck << false << false << 0 << none << 255 << 2.0;
    QTest::newRow("YCCK with black") << Colour::Ycck << false << false << 0 << none << 100 << 2.0;
    QTest::newRow("YCCK 4:2:0, full K") << Colour::Ycck << false << false << 0
                                        << Sampling{{2, 2}, {1, 1}, {1, 1}, {1, 1}} << 200 << 4.0;
    QTest::newRow("YCCK progressive") << Colour::Ycck << true << false << 0 << none << 255 << 2.0;
}

void TestJpegDecode::everyFlavourDecodes()
{
    QFETCH(Colour, colour);
    QFETCH(bool, progressive);
    QFETCH(bool, arithmetic);
    QFETCH(int, restartRows);
    QFETCH(Sampling, sampling);
    QFETCH(int, black);
    QFETCH(double, tolerance);

    // Odd sides: partial blocks and partial MCUs at the right and bottom.
    JpegRecipe fixture;
    // With MCUs of 16 x 16, 101 columns leave 5 over and 67 rows leave 3.
    fixture.pixels = smoothPattern(101, 67);
    fixture.colour = colour;
    fixture.progressive = progressive;
    fixture.arithmetic = arithmetic;
    fixture.restartRows = restartRows;
    fixture.sampling = sampling;
    fixture.cmykBlack = black;
    fixture.quality = 95;
    const QString path = writeJpeg(m_dir.path(), QStringLiteral("flavour.jpg"), fixture);

    // Goes through Image so that the size from the header and the size of the decoded pixels are
    // both held against the source.
    const Image image = Image::load(path);
    QCOMPARE(image.size(), QSize(101, 67));
    const QImage pixels = image.pixels();
    QCOMPARE(pixels.size(), QSize(101, 67));

    QImage expected = fixture.pixels;
    // The expected picture gets the losses the file format brings with it: colour for a grey file,
    // brightness for one with black. What remains should be coding loss alone.
    if (colour == Colour::Gray)
        expected = grey(expected);
    if (black != 255)
        expected = darkened(expected, black);
    const double difference = meanAbsoluteDifference(pixels, expected);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
}

void TestJpegDecode::reducedScaleDecodes_data()
{
    QTest::addColumn<int>("denominator");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<QSize>("expected");
    // 203 x 157: neither side a multiple of 8, so the last pixel covers a
    // part block and the sides round up.
    QTest::newRow("1/2") << 2 << Colour::Rgb420 << QSize(102, 79);
    // 203 / 4 = 50.75 and 157 / 4 = 39.25 become 51 and 40. At 1/8, 25.375 and 19.625 become 26
    // and 20.
    QTest::newRow("1/4") << 4 << Colour::Rgb422 << QSize(51, 40);
    QTest::newRow("1/8") << 8 << Colour::Rgb444 << QSize(26, 20);
    QTest::newRow("1/8 CMYK") << 8 << Colour::Ycck << QSize(26, 20);
    QTest::newRow("1/4 grey") << 4 << Colour::Gray << QSize(51, 40);
}

void TestJpegDecode::reducedScaleDecodes()
{
    QFETCH(int, denominator);
    QFETCH(Colour, colour);
    QFETCH(QSize, expected);
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(203, 157);
    fixture.colour = colour;
    const QByteArray jpeg = makeJpeg(fixture);

    const QImage reduced = decodeJpeg(jpeg, denominator);
    QCOMPARE(reduced.size(), expected);
    const QImage full = decodeJpeg(jpeg, 1);
    // Compare the whole blocks with the full decode averaged over them.
    const QSize whole(203 / denominator, 157 / denominator);
    // The part blocks at the right and bottom are left out, because their pixels average fewer
    // source pixels. At 1/8 there are 25 x 19 whole blocks, so 200 x 152 pixels of the full decode
    // are shrunk to that size.
    const QImage averaged =
        full.copy(0, 0, whole.width() * denominator, whole.height() * denominator)
            .scaled(whole, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference =
        meanAbsoluteDifference(reduced.copy(QRect(QPoint(0, 0), whole)), averaged);
    QVERIFY2(difference < 3.0, qPrintable(QString::number(difference)));
}

void TestJpegDecode::eighthsScaleDecodes_data()
{
    QTest::addColumn<int>("eighths");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("expected");
    // 203 x 157 at n/8, each side rounded up.
    QTest::newRow("3/8") << 3 << Colour::Rgb420 << false << QSize(77, 59);
    // 203 x 5 / 8 = 126.875 and 157 x 5 / 8 = 98.125, so even an eighth of a pixel adds a row.
    QTest::newRow("5/8") << 5 << Colour::Rgb444 << false << QSize(127, 99);
    QTest::newRow("7/8 progressive") << 7 << Colour::Rgb422 << true << QSize(178, 138);
    QTest::newRow("3/8 grey") << 3 << Colour::Gray << false << QSize(77, 59);
    // Must give the same size as the 1/2 row of the reduced-scale test.
    QTest::newRow("4/8 as 1/2") << 4 << Colour::Rgb420 << false << QSize(102, 79);
    QTest::newRow("1/8 progressive, DC scans") << 1 << Colour::Rgb420 << true << QSize(26, 20);
    QTest::newRow("8/8") << 8 << Colour::Rgb420 << false << QSize(203, 157);
}

void TestJpegDecode::eighthsScaleDecodes()
{
    QFETCH(int, eighths);
    QFETCH(Colour, colour);
    QFETCH(bool, progressive);
    QFETCH(QSize, expected);
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(203, 157);
    fixture.colour = colour;
    fixture.progressive = progressive;
    const QByteArray jpeg = makeJpeg(fixture);

    // The size worked out beforehand must match what the decoder delivers, since callers may rely
    // on it before decoding.
    QCOMPARE(scaledDecodeSizeInEighths({203, 157}, eighths), expected);
    const QImage scaled = decodeJpegInEighths(jpeg, eighths);
    QCOMPARE(scaled.size(), expected);
    // The whole blocks (25 x 19) against the full decode shrunk to their
    // size (a smooth shrink, not the decoder's block averages: a little
    // apart, most at 1/8 where the chroma of the DC scans is softer).
    const QImage full = decodeJpeg(jpeg, 1);
    // Each 8 x 8 block becomes a square with sides of eighths pixels. At 3/8 the 25 x 19 whole
    // blocks give 75 x 57, set against 200 x 152 pixels of the full decode.
    const QSize whole(25 * eighths, 19 * eighths);
    const QImage shrunk =
        full.copy(0, 0, 200, 152).scaled(whole, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference =
        meanAbsoluteDifference(scaled.copy(QRect(QPoint(0, 0), whole)), shrunk);
    QVERIFY2(difference < 5.0, qPrintable(QString::number(difference)));
    // Scales run from 1 to 8. The values just outside give a null image and are not moved into
    // range.
    QVERIFY(decodeJpegInEighths(jpeg, 0).isNull());
    QVERIFY(decodeJpegInEighths(jpeg, 9).isNull());
}

void TestJpegDecode::cutOffSequentialKeepsTheTopPart_data()
{
    QTest::addColumn<double>("kept");  // share of the coded data left
    QTest::addColumn<int>("goodRows"); // rows that must be exactly the photo's
    QTest::addColumn<bool>("restart");
    // The last MCU row before the cut may lack its lower neighbour for the
    // chroma upsampling, so a little over one MCU row (16) is given away.
    QTest::newRow("90%") << 0.9 << 120 << false;
    QTest::newRow("50%") << 0.5 << 60 << false;
    QTest::newRow("20%") << 0.2 << 12 << false;
    QTest::newRow("50% with restarts") << 0.5 << 60 << true;
}

void TestJpegDecode::cutOffSequentialKeepsTheTopPart()
{
    QFETCH(double, kept);
    QFETCH(int, goodRows);
    QFETCH(bool, restart);
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(160, 160);
    fixture.restartRows = restart ? 1 : 0;
    const QByteArray jpeg = makeJpeg(fixture);
    // Decoded from the same bytes as the cut copy, so the surviving rows can be compared exactly
    // instead of with a tolerance.
    const QImage complete = decodeJpeg(jpeg);
    // FF DA marks the start of the scan. The share is taken from there on, so the tables and the
    // frame header stay whole at each cut.
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const QByteArray cut = jpeg.left(scan + qsizetype((jpeg.size() - scan) * kept));
    const QString path = writeFile(m_dir.path(), QStringLiteral("cut.jpg"), cut);

    const Image image = Image::load(path);
    QCOMPARE(image.size(), QSize(160, 160));
    const QImage pixels = image.pixels();
    QCOMPARE(pixels.size(), QSize(160, 160));
    // Counts matching rows from the top and stops at the first that differs. compareImages returns
    // an empty text for equal pictures, and the bound is tested first so that no row outside the
    // picture is copied.
    int sameRows = 0;
    while (sameRows < 160 &&
           compareImages(pixels.copy(0, sameRows, 160, 1), complete.copy(0, sameRows, 160, 1), 0)
               .isEmpty())
        ++sameRows;
    QVERIFY2(sameRows >= goodRows, qPrintable(QString::number(sameRows)));
    // At 90% the loss is not insisted on. The smaller shares have to show one, or the cut would
    // have tested nothing.
    if (kept < 0.9)
        QVERIFY(sameRows < 160); // the cut really lost something
}

void TestJpegDecode::cutOffProgressiveDecodesWhatItHas()
{
    // A progressive file cut anywhere after its first scan, also inside the
    // table segments between scans (where the decoder stops with an error
    // before giving out a single row), still gives the whole picture at the
    // detail the scans before the cut hold.
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(128, 96);
    fixture.progressive = true;
    const QByteArray jpeg = makeJpeg(fixture);
    const QImage complete = decodeJpeg(jpeg);
    // The first table segment (FF C4) after the first scan starts marks where that scan ends.
    // Huffman-coded data puts a zero after each 0xFF byte, so the search cannot stop inside the
    // scan.
    const int firstScanEnd = int(jpeg.indexOf(QByteArray("\xFF\xC4", 2), jpeg.indexOf("\xFF\xDA")));
    QVERIFY(firstScanEnd > 0);
    int withinTables = 0;
    // Starts right behind the marker found above, so the first cuts fall inside a table segment.
    // Steps of 7 bytes reach many different positions without decoding at every length.
    for (qsizetype length = firstScanEnd + 2; length < jpeg.size(); length += 7) {
        const QByteArray cut = jpeg.left(length);
        const QImage pixels = decodeJpeg(cut);
        QVERIFY2(!pixels.isNull(), qPrintable(QString::number(length)));
        QCOMPARE(pixels.size(), QSize(128, 96));
        const double difference = meanAbsoluteDifference(pixels, complete);
        // A wide limit, because an early cut has little more than the block averages to offer, yet
        // narrow enough to reject a picture that is largely blank.
        QVERIFY2(difference < 25.0,
                 qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(difference)));
        // If no scan starts after the last table marker, the cut lies in or just behind a table
        // segment. Counting these shows that the loop really reached that case.
        const qsizetype lastMarker = cut.lastIndexOf(QByteArray("\xFF\xC4", 2));
        if (lastMarker > 0 && cut.indexOf("\xFF\xDA", lastMarker) < 0)
            ++withinTables;
    }
    QVERIFY(withinTables > 0); // the hard case was met
}

void TestJpegDecode::progressiveEighthReadsTheDcScansOnly_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<bool>("arithmetic");
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<double>("tolerance"); // mean difference from libjpeg's own decode
    // A decode at 1/8 reads DC coefficients only anyway: the same picture.
    // Except chroma subsampled both ways, which libjpeg decodes at 1/8 with a
    // 2 x 2 inverse DCT that reads three AC coefficients too; without them
    // it is a little softer.
    QTest::newRow("grey") << Colour::Gray << false << 0 << 0.0;
    QTest::newRow("4:4:4") << Colour::Rgb444 << false << 0 << 0.0;
    QTest::newRow("4:4:4 arithmetic") << Colour::Rgb444 << true << 0 << 0.0;
    QTest::newRow("4:4:4 restart markers") << Colour::Rgb444 << false << 1 << 0.0;
    QTest::newRow("4:2:2") << Colour::Rgb422 << false << 0 << 0.0;
    QTest::newRow("4:2:0") << Colour::Rgb420 << false << 0 << 1.5;
}

void TestJpegDecode::progressiveEighthReadsTheDcScansOnly()
{
    QFETCH(Colour, colour);
    QFETCH(bool, arithmetic);
    QFETCH(int, restartRows);
    QFETCH(double, tolerance);
    JpegRecipe fixture;
    // Textured on purpose: with smooth content the DC scans could make up more than half of the
    // file and the size check below would fail.
    fixture.pixels = texturedPattern(803, 597);
    fixture.colour = colour;
    fixture.progressive = true;
    fixture.arithmetic = arithmetic;
    fixture.restartRows = restartRows;
    const QByteArray jpeg = makeJpeg(fixture);

    // The shortened stream is inspected by itself first, since the decode below would look right
    // even if the shortcut were not taken.
    const QByteArray dc = imaging::dcScansOnly(jpeg, imaging::parseJpegHeader(jpeg));
    QVERIFY(!dc.isEmpty());
    QVERIFY2(dc.size() < jpeg.size() / 2, qPrintable(QString::number(dc.size())));

    const QImage fast = decodeJpeg(jpeg, 8);
    const QImage reference = decodeWithLibjpeg(jpeg, 8);
    // 803 / 8 = 100.375 and 597 / 8 = 74.625, both rounded up.
    QCOMPARE(fast.size(), QSize(101, 75));
    QCOMPARE(reference.size(), fast.size());
    const double difference = meanAbsoluteDifference(fast, reference);
    QVERIFY2(difference <= tolerance, qPrintable(QString::number(difference)));
    // For these rows the pictures must agree pixel by pixel. Comparing the returned text with an
    // empty one makes a failure print what differed.
    if (tolerance == 0.0)
        QCOMPARE(compareImages(fast, reference, 0), QString());
    // No other reduction takes the shortcut.
    QVERIFY(imaging::dcScansOnly(makeJpeg({}), imaging::parseJpegHeader(makeJpeg({}))).isEmpty());
}

void TestJpegDecode::progressiveEighthCutOffAnywhere()
{
    // Cut after its DC scans, a progressive file still holds the whole 1/8
    // picture; cut inside them, the decode falls back to the careful way and
    // still gives a picture.
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(400, 304);
    fixture.colour = Colour::Rgb444;
    fixture.progressive = true;
    const QByteArray jpeg = makeJpeg(fixture);
    // The yardstick for all cuts: 400 x 304 at 1/8 is 50 x 38, with no part blocks.
    const QImage complete = decodeJpeg(jpeg, 8);
    const imaging::JpegHeader header = imaging::parseJpegHeader(jpeg);
    // The end of the last DC scan: the marker after the last scan whose
    // spectral selection starts at 0.
    const QList<qsizetype> markers = imaging::markersFromFirstScan(jpeg, header.firstScan);
    qsizetype dcDone = 0;
    // Stops one short of the end because the marker after a scan is what gives its end. A later
    // match replaces an earlier one, so dcDone ends up behind the last DC scan.
    for (qsizetype i = 0; i + 1 < markers.size(); ++i) {
        const qsizetype at = markers[i];
        // Offsets within a scan header: marker at 0, length at 2, number of components at 4, then
        // two bytes for each, then the start of the spectral selection. With three components that
        // is byte 11, with one it is byte 7.
        if (quint8(jpeg[at + 1]) == 0xDA && jpeg[at + 5 + 2 * quint8(jpeg[at + 4])] == 0)
            dcDone = markers[i + 1];
    }
    // Also requires at least 100 bytes after the DC scans, so that the loop meets cuts on both
    // sides of dcDone.
    QVERIFY(dcDone > 0 && dcDone < jpeg.size() - 100);
    for (qsizetype length = header.firstScan + 20; length < jpeg.size(); length += 97) {
        const QImage pixels = decodeJpeg(jpeg.left(length), 8);
        QVERIFY2(!pixels.isNull(), qPrintable(QString::number(length)));
        QCOMPARE(pixels.size(), complete.size());
        // From here on no DC data is missing and the result must be exact. Before it, blocks may
        // lack precision or colour, so a wide tolerance applies.
        if (length >= dcDone) {
            QCOMPARE(compareImages(pixels, complete, 0), QString());
        } else {
            const double difference = meanAbsoluteDifference(pixels, complete);
            QVERIFY2(difference < 40.0,
                     qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(difference)));
        }
    }
}

// Damage must not spread backwards: the rows coded before it have to come out unchanged.
void TestJpegDecode::damagedDataStillDecodes()
{
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(160, 160);
    const QByteArray jpeg = makeJpeg(fixture);
    const QImage complete = decodeJpeg(jpeg);
    QByteArray damaged = jpeg;
    // Scramble a stretch in the second half of the coded data, markers
    // included.
    QRandomGenerator random(7);
    // 60 bytes from 60% of the file on. The 48 rows compared below are the top 30% of the picture,
    // which leaves a good distance to the damage.
    for (qsizetype i = damaged.size() * 6 / 10; i < damaged.size() * 6 / 10 + 60; ++i)
        damaged[i] = char(random.bounded(256));

    const QImage pixels = decodeJpeg(damaged);
    QCOMPARE(pixels.size(), QSize(160, 160));
    QCOMPARE(compareImages(pixels.copy(0, 0, 160, 48), complete.copy(0, 0, 160, 48), 0), QString());
}

void TestJpegDecode::junkBetweenSegmentsIsSkipped()
{
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(40, 30);
    QByteArray jpeg = makeJpeg(fixture);
    // The length is given because the junk contains a zero, which would otherwise end it after two
    // bytes.
    jpeg.insert(2, "\x12\x34\x00\x56", 4); // after the start marker
    const QString path = writeFile(m_dir.path(), QStringLiteral("junk.jpg"), jpeg);
    const Image image = Image::load(path);
    QCOMPARE(image.size(), QSize(40, 30));
    // Compared with the source picture, so coding loss has to be allowed for.
    QVERIFY(meanAbsoluteDifference(image.pixels(), fixture.pixels) < 4.0);
}

void TestJpegDecode::unusableStreamsGiveNull_data()
{
    QTest::addColumn<QByteArray>("data");
    for (const UnusableJpeg &unusable : unusableJpegs())
        QTest::newRow(unusable.name) << unusable.bytes;
}

void TestJpegDecode::unusableStreamsGiveNull()
{
    QFETCH(QByteArray, data);
    // Tried at full size and at 1/8, because the second has a path of its own for progressive
    // files.
    QVERIFY(decodeJpeg(data).isNull());
    QVERIFY(decodeJpeg(data, 8).isNull());
}

void TestJpegDecode::randomDamageNeverBreaksTheLayer()
{
    // Many damaged copies of a few flavours, EXIF included: whatever comes
    // out, nothing may crash or hang.
    QList<QByteArray> sources;
    // Flavour 0 has restart markers, 1 is progressive, 2 uses arithmetic coding and 3 is YCCK.
    for (int flavour = 0; flavour < 4; ++flavour) {
        JpegRecipe fixture;
        fixture.pixels = smoothPattern(72, 40);
        fixture.progressive = flavour == 1;
        fixture.arithmetic = flavour == 2;
        fixture.colour = flavour == 3 ? Colour::Ycck : Colour::Rgb420;
        fixture.restartRows = flavour == 0 ? 1 : 0;
        fixture.ifd0 = {asciiItem(272, "Model"), rationalItem(282, {{72, 1}})};
        fixture.exifIfd = {shortItem(34855, {100})};
        // A JPEG within the EXIF data gives the damage a nested stream to hit as well.
        fixture.exifThumbnail = makeJpeg(JpegRecipe{});
        sources.append(makeJpeg(fixture));
    }
    QRandomGenerator random(2024);
    for (int round = 0; round < 400; ++round) {
        // The sources take turns, so each of the four is damaged 100 times.
        QByteArray data = sources[round % sources.size()];
        // Between 1 and 8 bytes are overwritten. A new value may equal the old one.
        const int changes = 1 + int(random.bounded(8));
        for (int i = 0; i < changes; ++i) {
            const qsizetype at = random.bounded(int(data.size()));
            data[at] = char(random.bounded(256));
        }
        // Every third copy is also cut short. As 3 and 4 have no common factor, the cuts reach all
        // four flavours, and the length left may be zero.
        if (round % 3 == 0)
            data.truncate(random.bounded(int(data.size())));
        const QString path = writeFile(m_dir.path(), QStringLiteral("fuzz.jpg"), data);
        Image image = Image::load(path);
        // A refusal is a valid outcome. Only images that did load are taken through metadata,
        // thumbnail, turning and decoding.
        if (image.isNull())
            continue;
        // Damage in the frame header may change the size: the pixels, if
        // any, must still fit what the image reports.
        (void)image.propertyItems().tags();
        const Image thumb = image.thumbnail(9, 5);
        QVERIFY(thumb.isNull() || thumb.size() == QSize(9, 5));
        // This turn swaps width and height, so pixels left in the old orientation would fail the
        // size check below.
        image.rotateFlip(Rotate90FlipX);
        const QImage pixels = image.pixels();
        QVERIFY(pixels.isNull() || pixels.size() == image.size());
    }
}

// libjpeg's standard error handler writes its messages to stderr. Four kinds of broken stream are
// decoded here: one cut in half, one scrambled, one with a changed precision and one that ends
// right after a marker.
void TestJpegDecode::nothingIsPrinted()
{
#ifdef Q_OS_UNIX
    JpegRecipe fixture;
    fixture.pixels = smoothPattern(64, 64);
    fixture.progressive = true;
    const QByteArray jpeg = makeJpeg(fixture);
    QByteArray damaged = jpeg;
    // XOR with a value other than zero changes each of the 30 bytes for certain, which random
    // values would not.
    for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 30; ++i)
        damaged[i] = char(0x5A ^ damaged[i]);

    // Send stderr to a file while decoding broken streams.
    const QString log = m_dir.filePath(QStringLiteral("stderr.txt"));
    // Text still buffered from before must go to the real stderr, or it would end up in the log
    // and fail the test.
    fflush(stderr);
    // Keeps a second descriptor for the real stderr, the way back once number 2 has been replaced.
    const int saved = dup(2);
    FILE *sink = fopen(QFile::encodeName(log).constData(), "w");
    QVERIFY(sink);
    // Replaces the descriptor itself, so output from C code in libraries is caught too. No check
    // may stand between here and the dup2 that restores it: a failing QVERIFY returns at once and
    // would leave stderr redirected.
    dup2(fileno(sink), 2);
    (void)decodeJpeg(jpeg.left(jpeg.size() / 2));
    (void)decodeJpeg(damaged);
    (void)decodeJpeg(withPrecision(jpeg, 12));
    (void)decodeJpeg(QByteArray("\xFF\xD8\xFF\xDB", 4));
    // Flushed while number 2 still points to the log, so that buffered messages are counted.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(sink);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray());
#else
    QSKIP("stderr is only captured on Unix");
#endif
}

QTEST_GUILESS_MAIN(TestJpegDecode)
#include "test_jpeg_decode.moc"
