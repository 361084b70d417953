// SPDX-License-Identifier: GPL-3.0-or-later
// Where a selection lies in the photo, the cut drawn from the photo file,
// and the custom save size.
#include "editor/custom_save_size.h"
#include "editor/cut_outcome.h"
#include "editor/selection_cut.h"
#include "fixture_jpeg.h"
#include "test_helpers.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

using namespace editor;

// Follows a selection from the window to a bitmap: first the arithmetic that turns it into a
// rectangle of the photo, then the cut made from a real JPEG, then drawing that cut at its own or
// another size. Making a cut and drawing it are separate steps that can each fail, because drawing
// needs the file again. The last two tables cover the size computed for a custom save and the text
// shown for each kind of failure. The tests on files share one small photo, which is written once
// and left unchanged.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(editor::ViewState)
Q_DECLARE_METATYPE(editor::PhotoRect)
Q_DECLARE_METATYPE(editor::CustomSide)
Q_DECLARE_METATYPE(editor::CutFailure)
Q_DECLARE_METATYPE(editor::CutOutcome)

class TestSelectionCut : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void sourceRectInPhoto_data();
    void sourceRectInPhoto();

    void cutIsTheTurnedPhotosRegion_data();
    void cutIsTheTurnedPhotosRegion();
    void cutFailures();
    void drawCutStretches();

    void customSaveSize_data();
    void customSaveSize();

    void failureMessages_data();
    void failureMessages();

private:
    QTemporaryDir m_dir;
    QString m_photo; // 64 x 48
};

// Writes the 64 x 48 photo that the cut tests read. A failure here makes Qt Test skip the
// remaining test functions, so none of them runs on a missing file.
void TestSelectionCut::initTestCase()
{
    QVERIFY(m_dir.isValid());
    testkit::JpegRecipe fixture;
    fixture.width = 64;
    fixture.height = 48;
    m_photo = testkit::writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture);
}

void TestSelectionCut::sourceRectInPhoto_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<ViewState>("view");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<PhotoRect>("expected");

    // 4000 x 3000 drawn 800 x 600: s = 5.
    const ViewState drawn800{201, 10, 1001, 610, 4000};
    const QSize photo(4000, 3000);
    QTest::newRow("whole photo") << Selection{201, 10, 1001, 610} << drawn800 << photo
                                 << PhotoRect{0, 0, 4000, 3000};
    QTest::newRow("200 x 100 at 40, 20")
        << Selection{241, 30, 441, 130} << drawn800 << photo << PhotoRect{200, 100, 1000, 500};
    // The same two corners as the row above in the opposite order. They are sorted before mapping,
    // so the result is the same.
    QTest::newRow("reversed during a drag")
        << Selection{441, 130, 241, 30} << drawn800 << photo << PhotoRect{200, 100, 1000, 500};
    // Drawn 1000 x 750: s = 4.
    QTest::newRow("s = 4") << Selection{301, 50, 501, 200} << ViewState{201, 0, 1201, 750, 4000}
                           << photo << PhotoRect{400, 200, 800, 600};
    // A photo smaller than the window is drawn at its own size.
    QTest::newRow("s = 1") << Selection{211, 5, 261, 45} << ViewState{201, 0, 501, 200, 300}
                           << QSize(300, 200) << PhotoRect{10, 5, 50, 40};
    // Turned by a quarter: the photo as displayed is 3000 x 4000, drawn 600 x 800.
    QTest::newRow("turned a quarter")
        << Selection{301, 200, 361, 240} << ViewState{201, 0, 801, 800, 3000} << QSize(3000, 4000)
        << PhotoRect{500, 1000, 300, 200};
    // The scale comes from the photo as loaded again, not from the view.
    QTest::newRow("photo width as loaded")
        << Selection{241, 30, 441, 130} << ViewState{201, 10, 1001, 610, 9999} << photo
        << PhotoRect{200, 100, 1000, 500};
    // The drawn size is rounded, so the two sides have their own scales: the
    // whole drawn photo is always the whole photo. 3 x 1000 in a 1000 x 933
    // area is drawn 3 x 933 (s = 1 across, 1000/933 down).
    QTest::newRow("narrow, whole") << Selection{500, 0, 503, 933}
                                   << ViewState{500, 0, 503, 933, 3} << QSize(3, 1000)
                                   << PhotoRect{0, 0, 3, 1000};
    // The vertical scale is 1000 / 933 = 1.0718: the top is 466 * 1.0718 = 499.5, just under the
    // half, so 499, and the height is 467 * 1.0718 = 500.5, just over it, so 501. Together they
    // end exactly at the photo's 1000 rows.
    QTest::newRow("narrow, lower half")
        << Selection{500, 466, 503, 933} << ViewState{500, 0, 503, 933, 3} << QSize(3, 1000)
        << PhotoRect{0, 499, 3, 501};
    // 1000 x 3 in a 933-wide area: drawn 933 x 3.
    QTest::newRow("wide, whole") << Selection{201, 400, 1134, 403}
                                 << ViewState{201, 400, 1134, 403, 1000} << QSize(1000, 3)
                                 << PhotoRect{0, 0, 1000, 3};
    // 3000 x 4001 drawn 525 x 700: 5.714 across, 5.716 down.
    QTest::newRow("tall, whole") << Selection{438, 0, 963, 700} << ViewState{438, 0, 963, 700, 3000}
                                 << QSize(3000, 4001) << PhotoRect{0, 0, 3000, 4001};
    // 4000 x 3000 drawn 933 x 700 (4.287 across, 4.286 down).
    QTest::newRow("ordinary, whole")
        << Selection{234, 0, 1167, 700} << ViewState{234, 0, 1167, 700, 4000} << QSize(4000, 3000)
        << PhotoRect{0, 0, 4000, 3000};
    // Across, 10 * 4000 / 933 = 42.87 and 100 * 4000 / 933 = 428.7; down, 10 * 3000 / 700 = 42.86
    // and 428.6. Rounding hides the small difference between the two scales.
    QTest::newRow("ordinary, 100 x 100 at 10, 10")
        << Selection{244, 10, 344, 110} << ViewState{234, 0, 1167, 700, 4000} << QSize(4000, 3000)
        << PhotoRect{43, 43, 429, 429};
    // The ratio lock can leave a selection reaching outside: clipped.
    QTest::newRow("reaching left of the photo")
        << Selection{191, 0, 211, 10} << ViewState{201, 0, 301, 100, 100} << QSize(100, 100)
        << PhotoRect{0, 0, 10, 10};
    // At s = 2 the selection maps to 180, 180 with 60 x 80 pixels. The photo ends at 200, which
    // leaves 20 x 20.
    QTest::newRow("reaching past right and bottom")
        << Selection{90, 90, 120, 130} << ViewState{0, 0, 100, 100, 200} << QSize(200, 200)
        << PhotoRect{180, 180, 20, 20};
    // The selection ends at 190, before the photo starts at 201, so clipping leaves nothing and
    // the result is the default rectangle, not one with a negative width.
    QTest::newRow("wholly left of the photo")
        << Selection{150, 0, 190, 10} << ViewState{201, 0, 301, 100, 100} << QSize(100, 100)
        << PhotoRect{};
    QTest::newRow("empty") << Selection{-1, -1, -1, -1} << drawn800 << photo << PhotoRect{};
    // Left equals right. One side of zero is enough to make the whole result empty, although the
    // height of 100 is usable.
    QTest::newRow("no width") << Selection{241, 30, 241, 130} << drawn800 << photo << PhotoRect{};
    QTest::newRow("drawn width 0") << Selection{201, 0, 211, 10} << ViewState{201, 0, 201, 0, 100}
                                   << QSize(100, 100) << PhotoRect{};
    // The width alone would give a valid scale of 4, but the height has nothing to divide by. Both
    // drawn sides have to be checked, not just the one that PhotoScale uses.
    QTest::newRow("drawn height 0") << Selection{201, 0, 211, 10}
                                    << ViewState{201, 0, 1201, 0, 4000} << QSize(4000, 3)
                                    << PhotoRect{};
}

void TestSelectionCut::sourceRectInPhoto()
{
    QFETCH(Selection, selection);
    QFETCH(ViewState, view);
    QFETCH(QSize, photo);
    QFETCH(PhotoRect, expected);
    QCOMPARE(SourceRectInPhoto(selection, view, photo), expected);
}

void TestSelectionCut::cutIsTheTurnedPhotosRegion_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("quarterTurns");
    QTest::addColumn<bool>("mirrored");
    // The low two bits count the clockwise quarter turns and the values from 4 up add a mirroring.
    // Orientation 5, for example, is 5 & 3 = 1 turn, mirrored.
    for (int orientation = 0; orientation < 8; ++orientation)
        QTest::addRow("orientation %d", orientation)
            << orientation << (orientation & 3) << (orientation >= 4);
}

// The cut comes from the photo turned as the editor shows it, one to one.
void TestSelectionCut::cutIsTheTurnedPhotosRegion()
{
    QFETCH(int, orientation);
    QFETCH(int, quarterTurns);
    QFETCH(bool, mirrored);

    // The photo's own pixels, turned clockwise, then mirrored left to right.
    QImage shown =
        imaging::Image::load(m_photo).pixels().transformed(QTransform().rotate(90 * quarterTurns));
    // Mirroring has to come after the turn. With one or three quarter turns the opposite order
    // gives a different picture.
    if (mirrored)
        shown = shown.mirrored(true, false);

    // Drawn at half size at 10, 20.
    const ViewState view{10, 20, 10 + shown.width() / 2, 20 + shown.height() / 2, shown.width()};
    // The selection starts 2, 4 inside the drawn photo and measures 8 x 6. At half size each
    // number doubles, which gives the 4, 8, 16, 12 expected below.
    const PhotoCut cut = CutSelection(m_photo, imaging::RotateFlipType(orientation), view,
                                      Selection{12, 24, 20, 30});
    QVERIFY(cut.ok());
    // The size is that of the turned photo: after an odd number of quarter turns it is 48 x 64,
    // not 64 x 48.
    QCOMPARE(cut.photo.size(), shown.size());
    QCOMPARE(cut.source, (PhotoRect{4, 8, 16, 12}));

    CutFailure failure = CutFailure::None;
    // Drawn at its source size the region needs no resampling, so it can be compared with the
    // expected pixels exactly.
    const imaging::Image drawn =
        DrawCut(cut, cut.sourceSize(), imaging::PixelFormat32bppRGB, &failure);
    QCOMPARE(failure, CutFailure::None);
    const QString difference = testkit::compareImages(drawn.pixels(), shown.copy(4, 8, 16, 12), 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSelectionCut::cutFailures()
{
    const ViewState view{0, 0, 64, 48, 64};
    // An empty selection never touches the file.
    PhotoCut cut = CutSelection(m_dir.filePath(QStringLiteral("missing.jpg")),
                                imaging::RotateNoneFlipNone, view, Selection{-1, -1, -1, -1});
    // The path leads to no file. Had the file been looked at first, the cause would be PhotoGone,
    // as in the next case with the same path.
    QCOMPARE(cut.failure, CutFailure::EmptySelection);

    // Gone from the disk, or there but no photo: two different causes.
    cut = CutSelection(m_dir.filePath(QStringLiteral("missing.jpg")), imaging::RotateNoneFlipNone,
                       view, Selection{0, 0, 10, 10});
    QCOMPARE(cut.failure, CutFailure::PhotoGone);
    // The name ends in .jpg but the content is text, so the failure has to come from decoding and
    // not from the name.
    const QString notAPhoto =
        testkit::writeFile(m_dir.path(), QStringLiteral("text.jpg"), "not a photo");
    cut = CutSelection(notAPhoto, imaging::RotateNoneFlipNone, view, Selection{0, 0, 10, 10});
    QCOMPARE(cut.failure, CutFailure::PhotoUnreadable);

    // This selection has a proper size of 10 x 10, so it is not empty. It only misses the photo,
    // and that has its own cause.
    cut = CutSelection(m_photo, imaging::RotateNoneFlipNone, view, Selection{-20, 0, -10, 10});
    QCOMPARE(cut.failure, CutFailure::OutsidePhoto);

    // The file replaced by something else after the cut was made: its
    // pixels are not there when the cut is drawn.
    const QString replaced =
        testkit::writeJpeg(m_dir.path(), QStringLiteral("replaced.jpg"), testkit::JpegRecipe{});
    cut = CutSelection(replaced, imaging::RotateNoneFlipNone, view, Selection{0, 0, 10, 10});
    // The cut has to succeed while the file is still whole. Otherwise the failure checked below
    // could stem from cutting instead of drawing.
    QVERIFY(cut.ok());
    testkit::writeFile(m_dir.path(), QStringLiteral("replaced.jpg"), "not a photo any more");
    CutFailure drawFailure = CutFailure::None;
    QVERIFY(DrawCut(cut, cut.sourceSize(), imaging::PixelFormat32bppRGB, &drawFailure).isNull());
    QCOMPARE(drawFailure, CutFailure::PhotoUnreadable);
    // ... or deleted.
    const QString deleted =
        testkit::writeJpeg(m_dir.path(), QStringLiteral("deleted.jpg"), testkit::JpegRecipe{});
    cut = CutSelection(deleted, imaging::RotateNoneFlipNone, view, Selection{0, 0, 10, 10});
    QVERIFY(cut.ok());
    QVERIFY(QFile::remove(deleted));
    // The failure variable still holds PhotoUnreadable from the previous case, so finding
    // PhotoGone afterwards shows that this call set it.
    QVERIFY(DrawCut(cut, cut.sourceSize(), imaging::PixelFormat32bppRGB, &drawFailure).isNull());
    QCOMPARE(drawFailure, CutFailure::PhotoGone);

    // Sizes no bitmap can have.
    cut = CutSelection(m_photo, imaging::RotateNoneFlipNone, view, Selection{0, 0, 10, 10});
    QVERIFY(cut.ok());
    CutFailure failure = CutFailure::None;
    QVERIFY(DrawCut(cut, QSize(0, 10), imaging::PixelFormat32bppRGB, &failure).isNull());
    QCOMPARE(failure, CutFailure::InvalidSize);
    // Both sides are positive, so this is not an invalid size. It is the 900 million pixels
    // together that are refused.
    QVERIFY(DrawCut(cut, QSize(30000, 30000), imaging::PixelFormat32bppRGB, &failure).isNull());
    QCOMPARE(failure, CutFailure::TooLarge);
}

// Drawn to another size, the cut fills the whole bitmap with its region
// only: the colours at the bitmap's corners are those of the region's.
void TestSelectionCut::drawCutStretches()
{
    // The view draws the photo one to one, so the selection is also the region: 32 x 32 pixels
    // from 16, 8. Going to 96 x 48 stretches it 3 times across and 1.5 times down, so the
    // proportions are deliberately not kept.
    const QImage photo = imaging::Image::load(m_photo).pixels();
    const PhotoCut cut = CutSelection(m_photo, imaging::RotateNoneFlipNone,
                                      ViewState{0, 0, 64, 48, 64}, Selection{16, 8, 48, 40});
    QVERIFY(cut.ok());
    CutFailure failure = CutFailure::None;
    const QImage drawn =
        DrawCut(cut, QSize(96, 48), imaging::PixelFormat24bppRGB, &failure).pixels();
    QCOMPARE(failure, CutFailure::None);
    QCOMPARE(drawn.size(), QSize(96, 48));
    // The region is copied out before it is scaled. Scaling the whole photo and cropping
    // afterwards would blend pixels from outside the region into the edges.
    const QImage expected =
        photo.copy(16, 8, 32, 32).scaled(96, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The two scalers may weigh neighbouring pixels differently, so a small mean difference is
    // accepted instead of equality.
    QVERIFY2(testkit::meanAbsoluteDifference(drawn, expected) < 6,
             qPrintable(QString::number(testkit::meanAbsoluteDifference(drawn, expected))));
}

void TestSelectionCut::customSaveSize_data()
{
    QTest::addColumn<QSize>("cut");
    QTest::addColumn<CustomSide>("side");
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<CutFailure>("failure");

    const auto width = CustomSide::Width;
    const auto height = CustomSide::Height;
    const auto none = CutFailure::None;
    // The given number becomes one side and the other follows from the cut's proportions: 500 *
    // 200 / 1000 = 100.
    QTest::newRow("by width") << QSize(1000, 500) << width << 200 << QSize(200, 100) << none;
    // The same rule the other way round: 1000 * 250 / 500 = 500.
    QTest::newRow("by height") << QSize(1000, 500) << height << 250 << QSize(500, 250) << none;
    // 333 * 500 / 1000 = 166.5: halves go to the even neighbour.
    QTest::newRow("half down to even")
        << QSize(1000, 333) << width << 500 << QSize(500, 166) << none;
    // 333 * 1500 / 1000 = 499.5.
    QTest::newRow("half up to even")
        << QSize(1000, 333) << width << 1500 << QSize(1500, 500) << none;
    QTest::newRow("enlarged") << QSize(1000, 500) << width << 2000 << QSize(2000, 1000) << none;
    // The limit of 10000 belongs to the input field. The computation itself accepts more, as long
    // as the bitmap is possible.
    QTest::newRow("beyond the field's 10000")
        << QSize(100, 50) << width << 12000 << QSize(12000, 6000) << none;
    // 1 * 1 / 1000 rounds to 0. The computed size is returned along with the failure, so a message
    // can quote it.
    QTest::newRow("other side rounds to 0")
        << QSize(1000, 1) << width << 1 << QSize(1, 0) << CutFailure::InvalidSize;
    QTest::newRow("number 0") << QSize(1000, 500) << height << 0 << QSize(0, 0)
                              << CutFailure::InvalidSize;
    // The sign carries over to the other side, -10 * 500 / 1000 = -5, and the result is refused
    // instead of being made positive.
    QTest::newRow("negative number")
        << QSize(1000, 500) << width << -10 << QSize(-10, -5) << CutFailure::InvalidSize;
    QTest::newRow("more pixels than a bitmap may have")
        << QSize(1000, 1000) << width << 30000 << QSize(30000, 30000) << CutFailure::TooLarge;
    // 30000 * 100000 does not fit 32 bits; the wrapped product would give a
    // small, wrong height.
    QTest::newRow("product beyond 32 bits")
        << QSize(1000, 30000) << width << 100000 << QSize() << CutFailure::TooLarge;
    // 1 * 2147483647 still fits, and half of it, 1073741823.5, goes to the even 1073741824. Unlike
    // in the row above, the size is therefore known and returned, although it is far too large to
    // create.
    QTest::newRow("largest product within 32 bits")
        << QSize(2, 1) << width << 2147483647 << QSize(2147483647, 1073741824)
        << CutFailure::TooLarge;
}

void TestSelectionCut::customSaveSize()
{
    QFETCH(QSize, cut);
    QFETCH(CustomSide, side);
    QFETCH(int, number);
    QFETCH(QSize, expected);
    QFETCH(CutFailure, failure);
    const CustomSize size = CustomSaveSize(cut, side, number);
    QCOMPARE(size.failure, failure);
    // Checked for the refused rows as well, since the size that comes with a failure is part of
    // the result.
    QCOMPARE(size.size, expected);
}

void TestSelectionCut::failureMessages_data()
{
    QTest::addColumn<CutOutcome>("outcome");
    QTest::addColumn<QString>("message");
    // With nothing selected there is no file to speak of, so the message stands without a path.
    QTest::newRow("empty selection")
        << CutOutcome{CutFailure::EmptySelection, {}, {}, {}} << QStringLiteral("选区不能为空");
    QTest::newRow("listed photo") << CutOutcome{CutFailure::WouldReplacePhoto,
                                                QStringLiteral("/p/a.JPG"),
                                                {},
                                                {}}
                                  << QStringLiteral("未能保存 /p/a.JPG：会覆盖列表中的原图");
    // The detail is the reason for the failed write and is put in brackets after the general text.
    QTest::newRow("cannot write") << CutOutcome{CutFailure::CannotWrite,
                                                QStringLiteral("/ro/a.JPG"), QSize(10, 10),
                                                QStringLiteral("Permission denied")}
                                  << QStringLiteral(
                                         "未能保存 /ro/a.JPG：无法写入（Permission denied）");
    QTest::newRow("too large")
        << CutOutcome{CutFailure::TooLarge, QStringLiteral("/p/a.JPG"), QSize(30000, 30000), {}}
        << QStringLiteral("未能保存 /p/a.JPG：新尺寸过大，无法创建图像（30000×30000）");
    // A default QSize is -1 x -1 and not valid, so the brackets with the size are left out.
    QTest::newRow("too large, no size")
        << CutOutcome{CutFailure::TooLarge, QStringLiteral("/p/a.JPG"), QSize(), {}}
        << QStringLiteral("未能保存 /p/a.JPG：新尺寸过大，无法创建图像");
    // 1 x 0 is empty but still a valid QSize to Qt, so it has to appear in the message. A test for
    // emptiness would drop it.
    QTest::newRow("invalid size") << CutOutcome{CutFailure::InvalidSize,
                                                QStringLiteral("/p/a.JPG"),
                                                QSize(1, 0),
                                                {}}
                                  << QStringLiteral("未能保存 /p/a.JPG：新尺寸无效（1×0）");
    // For a failed read the file in the outcome is the photo, and the sentence speaks of reading
    // it, not of saving.
    QTest::newRow("photo unreadable")
        << CutOutcome{CutFailure::PhotoUnreadable, QStringLiteral("/p/photo.jpg"), {}, {}}
        << QStringLiteral("无法读取 /p/photo.jpg：无法识别的图片");
    QTest::newRow("photo gone")
        << CutOutcome{CutFailure::PhotoGone, QStringLiteral("/p/photo.jpg"), {}, {}}
        << QStringLiteral("无法读取 /p/photo.jpg：文件已不存在");
    // Here the detail already is the complete sentence, so it is shown as it stands and the file
    // is not mentioned.
    QTest::newRow("background not set") << CutOutcome{CutFailure::BackgroundNotSet,
                                                      QStringLiteral("/d/rodo.BMP"),
                                                      {},
                                                      QStringLiteral("无法设置桌面背景：…")}
                                        << QStringLiteral("无法设置桌面背景：…");
}

void TestSelectionCut::failureMessages()
{
    QFETCH(CutOutcome, outcome);
    QFETCH(QString, message);
    QCOMPARE(CutFailureMessage(outcome), message);
}

QTEST_GUILESS_MAIN(TestSelectionCut)
#include "test_selection_cut.moc"
