// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/camera_values.h"
#include "info/preview_info.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using namespace info;

class TestPreviewInfo : public QObject {
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void labels_data();
    void labels();
    void sizeLabelNamesThePanel();
    void emptyPreview();
    void photoWithExif();
    void photoWithoutExif();
    void undecodablePhoto();

private:
    // One directory serves all test functions of the run, so the photos written into it have
    // different names, and "gone.jpg" must stay a name that no test writes.
    QTemporaryDir m_dir;
};

// The panel is the photo fitted into 120 × 120, and the thumbnail is one pixel smaller each way.
// Example: 100x130 is divided by 130 / 120 = 1.083, which gives 92.3 × 120 and so a panel of 92 ×
// 120 and a thumbnail of 91 × 119.
void TestPreviewInfo::frame_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("thumbnail");

    QTest::newRow("4000x3000") << QSize(4000, 3000) << QSize(120, 90) << QSize(119, 89);
    QTest::newRow("3000x4000") << QSize(3000, 4000) << QSize(90, 120) << QSize(89, 119);
    QTest::newRow("square 1000") << QSize(1000, 1000) << QSize(120, 120) << QSize(119, 119);
    QTest::newRow("100x50 not enlarged") << QSize(100, 50) << QSize(100, 50) << QSize(99, 49);
    // With the longer side exactly 120 the scaled frame equals the photo, so keeping the photo's
    // own size and scaling it lead to the same panel.
    QTest::newRow("120x80 frame not strictly larger")
        << QSize(120, 80) << QSize(120, 80) << QSize(119, 79);
    QTest::newRow("50x40 not enlarged") << QSize(50, 40) << QSize(50, 40) << QSize(49, 39);
    QTest::newRow("square 60 not enlarged") << QSize(60, 60) << QSize(60, 60) << QSize(59, 59);
    // Larger in one direction only: the frame (enlarged) is kept.
    QTest::newRow("100x130") << QSize(100, 130) << QSize(92, 120) << QSize(91, 119);
    // The factor is 3872 / 120 = 32.27, and 2592 / 32.27 = 80.3 rounds to 80.
    QTest::newRow("3872x2592") << QSize(3872, 2592) << QSize(120, 80) << QSize(119, 79);
    // 3 / (1000 / 120) = 0.36 rounds to 0: no thumbnail, the panel still shown.
    QTest::newRow("very narrow") << QSize(1000, 3) << QSize(120, 0) << QSize(0, 0);
    // 50 / 20 = 2.5: a half goes to the even side.
    QTest::newRow("tie to even") << QSize(2400, 50) << QSize(120, 2) << QSize(119, 1);
    // Zero stays zero in both results: subtracting one for the thumbnail must not produce -1, and
    // the scaling must cope with a photo that has no sides.
    QTest::newRow("no pixels") << QSize(0, 0) << QSize(0, 0) << QSize(0, 0);
}

void TestPreviewInfo::frame()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, panel);
    QFETCH(QSize, thumbnail);
    QCOMPARE(ThumbnailFrame(photo.width(), photo.height()), panel);
    // The expected panel is passed on here, not the computed one, so the thumbnail rule is tested
    // apart from the frame rule.
    QCOMPARE(ThumbnailSizeForPanel(panel), thumbnail);
}

void TestPreviewInfo::labels_data()
{
    QTest::addColumn<QString>("fNumber");
    QTest::addColumn<QString>("exposure");
    QTest::addColumn<QString>("focal");
    QTest::addColumn<QString>("aperture");
    QTest::addColumn<QString>("shutter");
    QTest::addColumn<QString>("focalLength");

    QTest::newRow("f 2.8, 1/250") << "28/10"
                                  << "1/250"
                                  << "185/10"
                                  << "光圈：f 2.8"
                                  << "快门：1/250 秒"
                                  << "焦距：18.50 mm";
    // The divisor is 25 / 10 = 2.5, a tie that goes to the even 2. The next case has 15 / 10 =
    // 1.5, which also becomes 2.
    QTest::newRow("f 4.0, r 2.5 to the even 2") << "4/1"
                                                << "10/25"
                                                << "50/1"
                                                << "光圈：f 4.0"
                                                << "快门：1/2 秒"
                                                << "焦距：50.00 mm";
    QTest::newRow("r 1.5 to 2") << "56/10"
                                << "10/15"
                                << ""
                                << "光圈：f 5.6"
                                << "快门：1/2 秒"
                                << "焦距：";
    QTest::newRow("longer than a second") << ""
                                          << "15/10"
                                          << ""
                                          << "光圈："
                                          << "快门：1.50 秒"
                                          << "焦距：";
    QTest::newRow("one second") << ""
                                << "1/1"
                                << ""
                                << "光圈："
                                << "快门：1/1 秒"
                                << "焦距：";
    QTest::newRow("eight seconds") << ""
                                   << "8/1"
                                   << ""
                                   << "光圈："
                                   << "快门：8.00 秒"
                                   << "焦距：";
    // A zero numerator counts as no value, even over a zero divisor as in 0/0. The caption
    // remains, so the label is never blank.
    QTest::newRow("zeros keep the captions") << "0/0"
                                             << "0/1"
                                             << "0/1"
                                             << "光圈："
                                             << "快门："
                                             << "焦距：";
    // A zero divisor with a real numerator must be caught before the division; otherwise the label
    // would show an infinite value.
    QTest::newRow("zero divisors") << "28/0"
                                   << "1/0"
                                   << "5/0"
                                   << "光圈："
                                   << "快门："
                                   << "焦距：";
    QTest::newRow("negative values are not shown") << "-1/1"
                                                   << "-1/250"
                                                   << "-1/1"
                                                   << "光圈："
                                                   << "快门："
                                                   << "焦距：";
    // The facts are texts of the form numerator/denominator. A plain "2.8" or "18" looks like a
    // usable number but is treated like "abc": caption without value.
    QTest::newRow("not fractions") << "2.8"
                                   << "abc"
                                   << "18"
                                   << "光圈："
                                   << "快门："
                                   << "焦距：";
}

void TestPreviewInfo::labels()
{
    QFETCH(QString, fNumber);
    QFETCH(QString, exposure);
    QFETCH(QString, focal);
    PreviewFacts facts;
    facts.fNumber = fNumber;
    facts.exposureTime = exposure;
    facts.focalLength = focal;
    const PreviewTexts texts = PreviewTextsFor({4000, 3000}, {120, 90}, facts);
    // QTEST fetches the expected text from the named column by itself, which is why these three
    // columns have no QFETCH above.
    QTEST(texts.Label19, "aperture");
    QTEST(texts.Label20, "shutter");
    QTEST(texts.Label21, "focalLength");
}

void TestPreviewInfo::sizeLabelNamesThePanel()
{
    // The size in brackets is that of the panel, 120 × 90, although the thumbnail drawn for it is
    // 119 × 89.
    QCOMPARE(PreviewTextsFor({4000, 3000}, {120, 90}, {}).Label13,
             "图片尺寸：4000×3000 (缩略图:120×90)");
    QCOMPARE(PreviewTextsFor({50, 40}, {50, 40}, {}).Label13, "图片尺寸：50×40 (缩略图:50×40)");
}

void TestPreviewInfo::emptyPreview()
{
    // The camera, aperture and other fact labels are the bare captions a photo without EXIF gets;
    // what differs is the size label, which says there is no photo.
    const PreviewTexts texts = EmptyPreviewTexts();
    QCOMPARE(texts.Label13, "图片尺寸：(无)");
    QCOMPARE(texts.Label18, "相机：");
    QCOMPARE(texts.Label19, "光圈：");
    QCOMPARE(texts.Label20, "快门：");
    QCOMPARE(texts.Label21, "焦距：");
    QCOMPARE(texts.Label22, "ISO ：");
    QCOMPARE(texts.Label23, "拍摄时间：");
}

void TestPreviewInfo::photoWithExif()
{
    JpegRecipe fixture;
    fixture.width = 100;
    fixture.height = 50;
    fixture.bigEndianExif = true;
    // The explicit length of 14 keeps the terminating NUL after the 13 characters of the name. The
    // label below is expected without it, so the reader has to strip it.
    fixture.ifd0 = {asciiItem(272, QByteArray("Canon EOS 40D\0", 14))};
    // The tags are given as numbers here, so a wrong tag constant in the library cannot cancel
    // itself out by being used for both writing and reading.
    fixture.exifIfd = {rationalItem(33437, {{28, 10}}), rationalItem(33434, {{1, 250}}),
                       rationalItem(37386, {{185, 10}}), shortItem(34855, {400}),
                       asciiItem(36867, "2008:12:05 10:11:12")};
    const auto layout = LayOutPreview(
        imaging::Image::load(writeJpeg(m_dir.path(), QStringLiteral("a.jpg"), fixture)));
    // A failed QVERIFY leaves the function, which keeps the lines below from dereferencing an
    // empty layout.
    QVERIFY(layout);
    QCOMPARE(layout->panel, QSize(100, 50));
    QCOMPARE(layout->thumbnail, QSize(99, 49));
    // The parentheses around the braced value are required: without them the preprocessor would
    // take its commas as separators between macro arguments.
    QCOMPARE(layout->texts, (PreviewTexts{
                                "图片尺寸：100×50 (缩略图:100×50)",
                                "相机：Canon EOS 40D",
                                "光圈：f 2.8",
                                "快门：1/250 秒",
                                "焦距：18.50 mm",
                                "ISO ：400",
                                "拍摄时间：2008:12:05 10:11:12",
                            }));
}

void TestPreviewInfo::photoWithoutExif()
{
    JpegRecipe fixture;
    fixture.width = 300;
    fixture.height = 200;
    const auto layout = LayOutPreview(
        imaging::Image::load(writeJpeg(m_dir.path(), QStringLiteral("b.jpg"), fixture)));
    QVERIFY(layout);
    // 300 / 120 = 2.5 and 200 / 2.5 = 80, so the panel is 120 × 80. Missing EXIF does not prevent
    // a layout; it only leaves the captions without values.
    QCOMPARE(layout->panel, QSize(120, 80));
    QCOMPARE(layout->texts, (PreviewTexts{
                                "图片尺寸：300×200 (缩略图:120×80)",
                                "相机：",
                                "光圈：",
                                "快门：",
                                "焦距：",
                                "ISO ：",
                                "拍摄时间：",
                            }));
}

void TestPreviewInfo::undecodablePhoto()
{
    // Two different failures must end the same way, with no layout: a file whose content is not an
    // image, and below it a path where no file exists.
    const QString path = writeFile(m_dir.path(), QStringLiteral("bad.jpg"), "not a photo");
    QVERIFY(!LayOutPreview(imaging::Image::load(path)));
    QVERIFY(!LayOutPreview(imaging::Image::load(m_dir.filePath(QStringLiteral("gone.jpg")))));
}

// Only a core application is created, so the layout code tested here has to work without widgets
// and pixmaps.
QTEST_GUILESS_MAIN(TestPreviewInfo)
#include "test_preview_info.moc"
