// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of PNG, TIFF, WebP, HEIC and AVIF photos, on files their own
// libraries write here.
#include "fixture_formats.h"
#include "imaging/decode_budget.h"
#include "imaging/other_formats.h"

#include <QColorSpace>
#include <QTest>

using namespace imaging;
using namespace testkit;

namespace {

// 16 x 8: the left half opaque red, the right half fully transparent green,
// but for the top-right corner (4 x 2), opaque blue.
QImage redAndClear()
{
    // Painted in layers, so the order matters: clear green everywhere first, then red over columns
    // 0 to 7, then the blue corner. The green keeps its full value under alpha 0, so a reader that
    // merely dropped alpha would show green where decode() expects white.
    QImage image(16, 8, QImage::Format_ARGB32);
    image.fill(qRgba(0, 255, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    for (int y = 0; y < 2; ++y)
        for (int x = 12; x < 16; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    return image;
}

// Each channel may differ by `tolerance` itself, so 0 asks for equal colours. Alpha is not
// compared.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

QString rgbText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Carried as int in the test rows and cast back for make(). Heic and Avif are separate kinds here,
// though the reader reports both as OtherFormat::Heif.
enum Kind { Png, Tiff, WebpLossless, WebpLossy, Heic, Avif };

// `turned` reaches the HEIF writer alone; the other formats take their orientation from the
// recipe.
QByteArray make(Kind kind, const PictureRecipe &recipe, bool turned = false)
{
    switch (kind) {
    case Png:
        return makePng(recipe);
    case Tiff:
        return makeTiff(recipe);
    case WebpLossless: {
        // The recipe is const and shared with the caller, so the quality is raised on a copy.
        PictureRecipe lossless = recipe;
        lossless.quality = 100;
        return makeWebp(lossless);
    }
    case WebpLossy:
        return makeWebp(recipe);
    case Heic:
        return makeHeif(recipe, false, turned);
    case Avif:
        return makeHeif(recipe, true, turned);
    }
    // For a value outside the enum; the tests stop on an empty file before they decode anything.
    return {};
}

} // namespace

// Qt Test runs a slot once for each row of the `_data` slot of the same name; the budget test has
// none and runs once.
class TestOtherFormats : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void brokenFiles_data();
    void brokenFiles();
    void refusedBeyondTheBudget();
};

void TestOtherFormats::decode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("orientation"); // written where the format keeps one
    QTest::addColumn<int>("expectedOrientation");
    // False skips the comparison in decode(); it does not demand that the profile be absent.
    QTest::addColumn<bool>("keepsProfile");
    // 0 for the formats that must return the exact colours, 40 for lossy ones.
    QTest::addColumn<int>("tolerance");

    QTest::newRow("PNG") << int(Png) << int(OtherFormat::Png) << 1 << 1 << false << 0;
    QTest::newRow("TIFF") << int(Tiff) << int(OtherFormat::Tiff) << 1 << 1 << true << 0;
    QTest::newRow("TIFF, orientation 6") << int(Tiff) << int(OtherFormat::Tiff) << 6 << 6 << true
                                         << 0;
    QTest::newRow("TIFF, orientation 3") << int(Tiff) << int(OtherFormat::Tiff) << 3 << 3 << true
                                         << 0;
    QTest::newRow("TIFF, orientation 8") << int(Tiff) << int(OtherFormat::Tiff) << 8 << 8 << true
                                         << 0;
    QTest::newRow("WebP, lossless") << int(WebpLossless) << int(OtherFormat::Webp) << 1 << 1
                                    << true << 0;
    QTest::newRow("WebP, orientation 6") << int(WebpLossy) << int(OtherFormat::Webp) << 6 << 6
                                         << true << 40;
    QTest::newRow("HEIC") << int(Heic) << int(OtherFormat::Heif) << 1 << 1 << true << 40;
    // HEIF turns by its own boxes, applied in the decode.
    QTest::newRow("HEIC, turned") << int(Heic) << int(OtherFormat::Heif) << 6 << 1 << true << 40;
    QTest::newRow("AVIF") << int(Avif) << int(OtherFormat::Heif) << 1 << 1 << true << 40;
    QTest::newRow("AVIF, turned") << int(Avif) << int(OtherFormat::Heif) << 6 << 1 << true << 40;
}

// The pixels come as stored, with transparency on white, the orientation to
// turn them by and the embedded profile.
void TestOtherFormats::decode()
{
    QFETCH(int, kind);
    QFETCH(int, format);
    QFETCH(int, orientation);
    QFETCH(int, expectedOrientation);
    QFETCH(bool, keepsProfile);
    QFETCH(int, tolerance);

    PictureRecipe recipe;
    recipe.pixels = redAndClear();
    recipe.orientation = orientation;
    recipe.icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
    // A turned HEIF row passes its turn as a flag and resets the recipe to 1, so the turn is not
    // asked for twice. That is why those rows write 6 and expect 1 back.
    const bool heifTurned = (kind == Heic || kind == Avif) && orientation != 1;
    if (heifTurned)
        recipe.orientation = 1;
    const QByteArray file = make(Kind(kind), recipe, heifTurned);
    QVERIFY(!file.isEmpty());

    // The first 16 bytes alone must be enough to tell the format.
    QCOMPARE(int(otherFormatOf(file.left(16))), format);
    const OtherHeader header = readOtherHeader(file);
    QCOMPARE(int(header.format), format);
    // The size is as stored: even with orientation 6 or 8 it stays 16 x 8, not 8 x 16.
    QCOMPARE(header.size, QSize(16, 8));

    const OtherPicture picture = decodeOtherFormat(file);
    QCOMPARE(picture.status, DecodeStatus::Clean);
    QCOMPARE(picture.pixels.size(), QSize(16, 8));
    // A format without alpha, so the white must already be blended in.
    QCOMPARE(picture.pixels.format(), QImage::Format_RGB32);
    QCOMPARE(picture.exifOrientation, expectedOrientation);
    const QImage &pixels = picture.pixels;
    // Well inside the red half, four columns from its last one, where lossy coding blurs the edge
    // less.
    QVERIFY2(near(pixels.pixel(3, 4), qRgb(255, 0, 0), tolerance), qPrintable(rgbText(pixels.pixel(3, 4))));
    // Transparent green is white, whatever colour it hides.
    QVERIFY2(near(pixels.pixel(12, 6), qRgb(255, 255, 255), tolerance),
             qPrintable(rgbText(pixels.pixel(12, 6))));
    // The stored corner is where it was stored.
    QVERIFY2(near(pixels.pixel(14, 0), qRgb(0, 0, 255), tolerance + 30),
             qPrintable(rgbText(pixels.pixel(14, 0))));
    if (keepsProfile)
        QCOMPARE(picture.icc, recipe.icc);
}

void TestOtherFormats::brokenFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("PNG") << int(Png);
    QTest::newRow("TIFF") << int(Tiff);
    QTest::newRow("WebP") << int(WebpLossy);
    QTest::newRow("HEIC") << int(Heic);
    QTest::newRow("AVIF") << int(Avif);
}

// Cut short, or with bytes overwritten: pixels with a status that says so,
// or none and Failed; never a crash.
void TestOtherFormats::brokenFiles()
{
    QFETCH(int, kind);
    PictureRecipe recipe;
    recipe.pixels = QImage(64, 64, QImage::Format_RGB32);
    recipe.pixels.fill(qRgb(10, 200, 30));
    const QByteArray file = make(Kind(kind), recipe);
    QVERIFY(!file.isEmpty());
    // Half the file, then only 24 and 8 bytes, then the full length with everything after byte 16
    // overwritten. That last one keeps the bytes the format is told by, so the damage reaches the
    // format's own reader.
    for (const QByteArray &broken :
         {file.left(file.size() / 2), file.left(24), file.left(8),
          file.left(16) + QByteArray(file.size() - 16, '\xff')}) {
        const OtherPicture picture = decodeOtherFormat(broken);
        // Checked both ways: no pixels without a failing status, and no failing status with
        // pixels.
        QVERIFY(picture.pixels.isNull() == (picture.status == DecodeStatus::Failed ||
                                            picture.status == DecodeStatus::TooLarge));
        (void)readOtherHeader(broken);
    }
    // Too little for any picture, so here the status is fixed: Failed, and not TooLarge.
    QCOMPARE(decodeOtherFormat(file.left(24)).status, DecodeStatus::Failed);
}

void TestOtherFormats::refusedBeyondTheBudget()
{
    PictureRecipe recipe;
    // At four bytes a pixel this takes 1024 x 1024 x 4 = 4 MiB, four times the budget set below.
    recipe.pixels = QImage(1024, 1024, QImage::Format_RGB32);
    recipe.pixels.fill(Qt::gray);
    const QByteArray file = makePng(recipe);
    setDecodeMemoryBudget(1024 * 1024);
    const OtherPicture picture = decodeOtherFormat(file);
    // The budget outlives the call, so it is reset before the checks: a failing QCOMPARE returns
    // at once and would leave the limit on for whatever runs next.
    setDecodeMemoryBudget(0);
    QCOMPARE(picture.status, DecodeStatus::TooLarge);
    QVERIFY(picture.pixels.isNull());
    // The same bytes decode once the limit is gone, so the refusal came from the budget and not
    // from the file.
    QCOMPARE(decodeOtherFormat(file).status, DecodeStatus::Clean);
}

// QImage and QColorSpace work without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestOtherFormats)
#include "test_other_formats.moc"
