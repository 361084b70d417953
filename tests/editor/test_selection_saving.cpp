// SPDX-License-Identifier: GPL-3.0-or-later
// The three saves of the crop overlay's menu: what they write, and what they
// refuse to write.
#include "editor/custom_save_size.h"
#include "editor/cut_order.h"
#include "editor/photo_list.h"
#include "editor/selection_saving.h"
#include "editor_outputs.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace editor;

// Saves a selection in three ways, as drawn on screen, at the photo's own scale and at a chosen
// size, and checks the files that result. A shared photo with a known pattern is written once.
// Each test cuts the same region from it, saves into a separate output folder and compares the
// file with pixels worked out independently. The other half is about refusals: a protected photo,
// a folder without write access, an impossible size or a vanished photo must leave the files on
// disk as they were. The output folder is emptied after each test.
Q_DECLARE_METATYPE(editor::Selection)
Q_DECLARE_METATYPE(editor::CustomSide)
Q_DECLARE_METATYPE(editor::CutScale)
Q_DECLARE_METATYPE(editor::CutFailure)

namespace {

using testkit::checkSavedJpeg;
using testkit::entriesOf;
using testkit::kOpenFolder;
using testkit::kReadOnlyFolder;
using testkit::readAll;

// Gradients under 25-pixel squares: survives JPEG well, yet a region taken
// a few pixels off shows.
QImage blockPattern(int width, int height)
{
    // Red grows from left to right and green from top to bottom, while blue alternates between 200
    // and 40 from square to square. At 30, 10 the square numbers add up to 1 + 0, which is odd, so
    // blue is 200. Width and height must be at least 2, because the gradients divide by the size
    // less one.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / (width - 1), y * 255 / (height - 1),
                                (x / 25 + y / 25) % 2 ? 200 : 40));
    }
    return image;
}

// A list backed by nothing but its paths. The caption of a row is the path itself, and a row out
// of range gives an empty string, since QStringList::value does not fail. The calls that would
// move the selection do nothing.
class FakePhotoList : public PhotoList {
public:
    QStringList paths;
    int count() const override { return int(paths.size()); }
    int selectedRow() const override { return paths.isEmpty() ? -1 : 0; }
    QString caption(int row) const override { return paths.value(row); }
    std::optional<QString> lengthText(int) const override { return std::nullopt; }
    void selectAndFocus(int) override {}
    void pressArrowKey(bool) override {}
};

} // namespace

// The photo, its decoded pixels and the view are set up once and only read afterwards. What a test
// writes normally goes to the output folder, and a test that puts something beside the photo has
// to take care of it itself.
class TestSelectionSaving : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void savesAtPhotoScale();
    void savesAtCustomSize_data();
    void savesAtCustomSize();
    void savesAsShown();
    void shownSelectionPixels_data();
    void shownSelectionPixels();
    void ordersRunWithoutADialog_data();
    void ordersRunWithoutADialog();

    void replacesAnotherExistingFile();
    void refusesTheListedPhotos_data();
    void refusesTheListedPhotos();
    void protectedPhotoPaths();
    void readOnlyFolderKeepsItsFiles();
    void impossibleSizeWritesNothing();
    void photoGoneSinceTheCut();

private:
    // Makes a new cut from the shared photo on each call, with the same view and selection.
    [[nodiscard]] PhotoCut cut() const;
    [[nodiscard]] QString out(const QString &name) const { return m_outDir.filePath(name); }

    QTemporaryDir m_dir; // the photo
    // Kept apart from the photo's folder, so that cleaning up after a test can remove everything
    // in here without losing the photo.
    QTemporaryDir m_outDir;
    QString m_photo; // 400 x 300 with EXIF
    QImage m_pixels; // its decoded pixels
    // Drawn at 80 x 60 from 201, 10: s = 5.
    const ViewState m_view{201, 10, 281, 70, 400};
    // 40 x 20 at 8, 4 inside the drawn photo: photo pixels 40, 20, 200 x 100.
    const Selection m_selection{209, 14, 249, 34};
    // The region in photo pixels, written out by hand. The expected pictures are taken from it, so
    // they do not rest on the mapping under test.
    const QRect m_source{40, 20, 200, 100};
};

void TestSelectionSaving::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_outDir.isValid());
    testkit::JpegRecipe fixture;
    fixture.width = 400;
    fixture.height = 300;
    // The pattern makes each region recognisable. The high quality and the colours kept at full
    // resolution limit what is lost before the tests even begin.
    fixture.pixels = blockPattern(400, 300);
    fixture.colour = testkit::JpegRecipe::Colour::Rgb444;
    fixture.quality = 95;
    // The photo carries an orientation of 6 in its metadata, yet the view and the sizes below use
    // 400 x 300: the tests work on the pixels as stored and pass their own orientation to the cut.
    fixture.ifd0 = {testkit::asciiItem(0x010F, "Maker"), testkit::shortItem(0x0112, {6})};
    fixture.exifIfd = {testkit::asciiItem(0x9003, "2024:05:01 10:00:00")};
    m_photo = testkit::writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture);
    m_pixels = imaging::Image::load(m_photo).pixels();
    QVERIFY(!m_pixels.isNull());
    // Makes sure that the metadata really arrived in the file, so the photo being cut is one that
    // has some.
    QVERIFY(imaging::Image::load(m_photo).propertyItem(0x010F));
}

// Qt Test calls this after each test function and each data row, failed ones included. Access is
// restored before anything is deleted, because entries of a read-only folder cannot be removed.
void TestSelectionSaving::cleanup()
{
    QFile::setPermissions(m_outDir.path(), kOpenFolder);
    for (const QString &name : entriesOf(m_outDir.path())) {
        QFile::setPermissions(out(name), kOpenFolder);
        // Handles the folders and the next line the files. Each call has no effect on the other
        // kind, so the entries need not be told apart.
        QDir(out(name)).removeRecursively();
        QFile::remove(out(name));
    }
}

PhotoCut TestSelectionSaving::cut() const
{
    return CutSelection(m_photo, imaging::RotateNoneFlipNone, m_view, m_selection);
}

void TestSelectionSaving::savesAtPhotoScale()
{
    const QString path = out(QStringLiteral("原图比例.JPG"));
    const CutOutcome outcome = SaveCutAtPhotoScale(cut(), path, {m_photo});
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));
    QCOMPARE(outcome.file, path);
    QCOMPARE(outcome.size, QSize(200, 100));
    // The size comes from the region in the photo, 200 x 100, and not from the 40 x 20 selected on
    // screen.
    const QString problem = checkSavedJpeg(path, QSize(200, 100), kPhotoScaleSaveQuality);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The photo's own pixels of the region, one to one: the very file their
    // encoding at that quality gives.
    QCOMPARE(readAll(path), imaging::encodeJpeg(imaging::Image::fromQImage(m_pixels.copy(m_source)),
                                                kPhotoScaleSaveQuality));
    // The saved picture is the only entry, so no temporary file is left beside it.
    QCOMPARE(entriesOf(m_outDir.path()), QStringList{QStringLiteral("原图比例.JPG")});
}

void TestSelectionSaving::savesAtCustomSize_data()
{
    QTest::addColumn<CustomSide>("side");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("quality");
    QTest::addColumn<QSize>("size");
    QTest::newRow("by width") << CustomSide::Width << 100 << 75 << QSize(100, 50);
    // The given number is the height here: 200 * 25 / 100 = 50 becomes the width.
    QTest::newRow("by height, quality 30") << CustomSide::Height << 25 << 30 << QSize(50, 25);
    QTest::newRow("enlarged, quality 100") << CustomSide::Width << 400 << 100 << QSize(400, 200);
}

void TestSelectionSaving::savesAtCustomSize()
{
    QFETCH(CustomSide, side);
    QFETCH(int, number);
    QFETCH(int, quality);
    QFETCH(QSize, size);
    const PhotoCut photoCut = cut();
    // The proportions are taken from the cut's region in the photo, the same source the save draws
    // from.
    const CustomSize custom = CustomSaveSize(photoCut.sourceSize(), side, number);
    QVERIFY(custom.ok());
    QCOMPARE(custom.size, size);

    const QString path = out(QStringLiteral("custom.JPG"));
    const CutOutcome outcome = SaveCutAtSize(photoCut, custom.size, quality, path, {m_photo});
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));
    const QString problem = checkSavedJpeg(path, size, quality);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The region scaled by Qt, through the same JPEG encoding: what the file
    // shows up to the filters' differences.
    const auto expectedFor = [&](const QRect &region) {
        // The proportions may be ignored, because the size was already computed to match the
        // region.
        const QImage scaled =
            m_pixels.copy(region).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return testkit::decodeWithLibjpeg(
            imaging::encodeJpeg(imaging::Image::fromQImage(scaled), quality));
    };
    const QImage saved = imaging::Image::load(path).pixels();
    const double difference = testkit::meanAbsoluteDifference(saved, expectedFor(m_source));
    QVERIFY2(difference < 3, qPrintable(QString::number(difference)));
    // A region a few pixels off would differ clearly more.
    const double shifted =
        testkit::meanAbsoluteDifference(saved, expectedFor(m_source.translated(4, 2)));
    QVERIFY2(shifted > 1.5 * difference,
             qPrintable(QStringLiteral("%1 against %2").arg(shifted).arg(difference)));
}

void TestSelectionSaving::savesAsShown()
{
    // One pixel more each way than the 80 x 60 the photo is drawn at. The snapshot's pixel 0, 0
    // corresponds to the view's corner at 201, 10.
    const QImage snapshot = testkit::testPattern(81, 61);
    const QString path = out(QStringLiteral("shown.JPG"));
    const CutOutcome outcome = SaveSelectionAsShown(snapshot, m_view, m_selection, path, {m_photo});
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));
    const QString problem = checkSavedJpeg(path, QSize(40, 20), kShownSaveQuality);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Exactly the pixels ShownSelectionPixels gives (tested below), encoded.
    CutFailure failure = CutFailure::None;
    // Only the encoding and the writing are judged here. The pixels come from the same function
    // the save is compared with, and that function has its own test.
    const QImage shown = ShownSelectionPixels(snapshot, m_view, m_selection, &failure);
    QCOMPARE(readAll(path),
             imaging::encodeJpeg(imaging::Image::fromQImage(shown), kShownSaveQuality));
}

void TestSelectionSaving::shownSelectionPixels_data()
{
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<QRect>("source"); // in the snapshot
    QTest::addColumn<QSize>("size");
    // The selection's first column and row are left out, the rest stretched.
    QTest::newRow("40 x 20") << Selection{209, 14, 249, 34} << QRect(9, 5, 39, 19) << QSize(40, 20);
    // The offset in the photo is 0, so leaving out the first column and row gives 1, 1, and 79 x
    // 59 source pixels are stretched over 80 x 60.
    QTest::newRow("whole photo") << Selection{201, 10, 281, 70} << QRect(1, 1, 79, 59)
                                 << QSize(80, 60);
    QTest::newRow("reversed during a drag")
        << Selection{249, 34, 209, 14} << QRect(9, 5, 39, 19) << QSize(40, 20);
    // A source with no width would leave the bitmap blank: the selection's
    // own column serves.
    QTest::newRow("one pixel wide")
        << Selection{220, 14, 221, 34} << QRect(19, 5, 1, 19) << QSize(1, 20);
    // The row is 20 - 10 = 10. Leaving it out would give row 11 with a height of 0, so row 10 is
    // used after all. The width is not affected and still starts one column later, at 9 with 39
    // columns.
    QTest::newRow("one pixel high")
        << Selection{209, 20, 249, 21} << QRect(9, 10, 39, 1) << QSize(40, 1);
    // Reaching left of the photo (ratio lock): only the part on the photo.
    QTest::newRow("reaching left of the photo")
        << Selection{195, 14, 215, 34} << QRect(1, 5, 13, 19) << QSize(14, 20);
}

// Nearest neighbour: target pixel i shows the source pixel under its centre.
void TestSelectionSaving::shownSelectionPixels()
{
    QFETCH(Selection, selection);
    QFETCH(QRect, source);
    // Not always the selection's own size: the one from 195 to 215 keeps only the 215 - 201 = 14
    // columns on the photo.
    QFETCH(QSize, size);
    const QImage snapshot = testkit::testPattern(81, 61);
    QImage expected(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // For 39 source columns from 9 on 40 target columns, x = 19 gives 19.5 * 39 / 40 =
            // 19.01 and x = 20 gives 19.99. Both are floored to 19, so source column 28 appears
            // twice and fills the column that was left out.
            const int sx =
                source.left() + int(std::floor((x + 0.5) * source.width() / size.width()));
            const int sy =
                source.top() + int(std::floor((y + 0.5) * source.height() / size.height()));
            expected.setPixel(x, y, snapshot.pixel(sx, sy));
        }
    }
    CutFailure failure = CutFailure::None;
    const QImage shown = ShownSelectionPixels(snapshot, m_view, selection, &failure);
    QCOMPARE(failure, CutFailure::None);
    // Nearest neighbour mixes no colours, so the pixels have to be equal and not just close.
    const QString difference = testkit::compareImages(shown, expected, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSelectionSaving::ordersRunWithoutADialog_data()
{
    QTest::addColumn<CutScale>("scale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<CutFailure>("failure");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("quality");
    QTest::newRow("as shown") << CutScale::AsShown << "shown.JPG" << CutFailure::None
                              << QSize(40, 20) << kShownSaveQuality;
    QTest::newRow("photo scale") << CutScale::PhotoScale << "photo.JPG" << CutFailure::None
                                 << QSize(200, 100) << kPhotoScaleSaveQuality;
    // The only row whose size and quality are the ones set in the order itself.
    QTest::newRow("custom size") << CutScale::CustomSize << "custom.JPG" << CutFailure::None
                                 << QSize(100, 50) << 60;
    // The photo's own name, in the output folder too: refused by path.
    QTest::newRow("over the photo")
        << CutScale::PhotoScale << "" << CutFailure::WouldReplacePhoto << QSize() << 0;
}

// What the editor's commands hand to the cut job once their dialogs are
// answered: each a value that writes its file with nothing else around.
void TestSelectionSaving::ordersRunWithoutADialog()
{
    QFETCH(CutScale, scale);
    QFETCH(QString, name);
    QFETCH(CutFailure, failure);
    QFETCH(QSize, size);
    QFETCH(int, quality);
    const QImage snapshot = testkit::testPattern(81, 61);
    // An empty name in the table stands for the photo's own path as the target.
    const QString path = name.isEmpty() ? m_photo : out(name);

    CutOrder order;
    order.photoPath = m_photo;
    order.view = m_view;
    order.selection = m_selection;
    order.snapshot = snapshot;
    order.scale = scale;
    // Size and quality are filled in for each scale. The first two rows expect other values, which
    // shows that an order uses these fields for the custom size only.
    order.size = QSize(100, 50);
    order.quality = 60;
    // The target brings its own list of protected paths, so the check can be made without asking
    // the editor.
    order.target = CutToFile{path, {m_photo}};
    const QByteArray photoBefore = readAll(m_photo);
    const CutOutcome outcome = RunCutOrder(order);
    QCOMPARE(outcome.failure, failure);
    // Compared in each row, not only in the refused one: a successful save must leave the photo
    // alone as well.
    QCOMPARE(readAll(m_photo), photoBefore);
    // A refused order has no picture to look at, and the size and quality in its row are mere
    // placeholders, so the test ends once the folder is known to be empty.
    if (failure != CutFailure::None) {
        QVERIFY(entriesOf(m_outDir.path()).isEmpty());
        return;
    }
    QCOMPARE(outcome.file, path);
    const QString problem = checkSavedJpeg(path, size, quality);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // The pixels each scale stands for, through the same JPEG encoding,
    // against the file's (the custom size up to the filters' differences).
    QImage expected;
    // Saved as shown, the pixels come from the snapshot. The other two scales go back to the
    // photo.
    if (scale == CutScale::AsShown) {
        CutFailure shownFailure = CutFailure::None;
        expected = ShownSelectionPixels(snapshot, m_view, m_selection, &shownFailure);
    } else {
        // At photo scale the region already has the wanted 200 x 100, so the scaling changes
        // nothing and one expression serves both cases.
        expected =
            m_pixels.copy(m_source).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    expected = testkit::decodeWithLibjpeg(
        imaging::encodeJpeg(imaging::Image::fromQImage(expected), quality));
    const double difference =
        testkit::meanAbsoluteDifference(imaging::Image::load(path).pixels(), expected);
    QVERIFY2(difference < 3, qPrintable(QString::number(difference)));
}

void TestSelectionSaving::replacesAnotherExistingFile()
{
    // The old content is not a picture at all. Being there already is no reason to refuse a target
    // that is not among the protected paths.
    const QString path = testkit::writeFile(m_outDir.path(), QStringLiteral("old.JPG"), "old");
    QVERIFY(SaveCutAtPhotoScale(cut(), path, {m_photo}).ok());
    QVERIFY(checkSavedJpeg(path, QSize(200, 100), kPhotoScaleSaveQuality).isEmpty());
    QCOMPARE(entriesOf(m_outDir.path()), QStringList{QStringLiteral("old.JPG")});
}

void TestSelectionSaving::refusesTheListedPhotos_data()
{
    QTest::addColumn<QString>("name"); // in the photo's folder
    QTest::addColumn<QString>("link"); // "soft" or "hard" to the photo, or empty
    QTest::newRow("the photo") << QStringLiteral("photo.jpg") << QString();
    QTest::newRow("another spelling") << QStringLiteral("./sub/../photo.jpg") << QString();
#ifdef Q_OS_UNIX
    QTest::newRow("symbolic link") << QStringLiteral("soft.JPG") << QStringLiteral("soft");
    // A hard link is a second name for the same file and has no target to resolve. Comparing paths
    // cannot reveal it, only comparing the files themselves.
    QTest::newRow("hard link") << QStringLiteral("hard.JPG") << QStringLiteral("hard");
#endif
}

// A listed photo is never replaced, whichever save and however named.
void TestSelectionSaving::refusesTheListedPhotos()
{
    QFETCH(QString, name);
    QFETCH(QString, link);
    // The spelling with sub/.. leads to the photo on Unix only if that folder exists.
    QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
    const QString path = QDir(m_dir.path()).filePath(name);
#ifdef Q_OS_UNIX
    // On Unix QFile::link makes a symbolic link. The hard one needs the system's own call, which
    // returns 0 on success.
    if (link == u"soft")
        QVERIFY(QFile::link(m_photo, path));
    if (link == u"hard")
        QCOMPARE(
            ::link(QFile::encodeName(m_photo).constData(), QFile::encodeName(path).constData()), 0);
#endif
    const QByteArray before = readAll(m_photo);
    // Taken after the link and the folder were made, so any difference later on comes from the
    // saves.
    const QStringList entries = entriesOf(m_dir.path());
    // The list holds another photo; the one on display is this one.
    const QStringList protectedPaths = {m_photo, m_dir.filePath(QStringLiteral("other.jpg"))};

    // All three saves run before anything is checked. The comparison of the photo and the folder
    // below therefore covers them together.
    const CutOutcome outcomes[] = {
        SaveSelectionAsShown(testkit::testPattern(81, 61), m_view, m_selection, path,
                             protectedPaths),
        SaveCutAtPhotoScale(cut(), path, protectedPaths),
        SaveCutAtSize(cut(), QSize(20, 10), 75, path, protectedPaths),
    };
    for (const CutOutcome &outcome : outcomes) {
        QCOMPARE(outcome.failure, CutFailure::WouldReplacePhoto);
        // The outcome names the path as it was asked for, not the photo it leads to.
        QCOMPARE(outcome.file, path);
    }
    QCOMPARE(readAll(m_photo), before);
    QCOMPARE(entriesOf(m_dir.path()), entries);
    // The output folder's cleaning does not reach this folder, so the link is removed here.
    if (!link.isEmpty())
        QFile::remove(path);
}

void TestSelectionSaving::protectedPhotoPaths()
{
    FakePhotoList list;
    list.paths = {QStringLiteral("/a/1.jpg"), QStringLiteral("/a/2.jpg")};
    // The photo on display comes first, followed by the list in its order. It is protected even if
    // the list does not contain it, as here.
    QCOMPARE(ProtectedPhotoPaths(list, QStringLiteral("/b/shown.jpg")),
             (QStringList{QStringLiteral("/b/shown.jpg"), QStringLiteral("/a/1.jpg"),
                          QStringLiteral("/a/2.jpg")}));
}

// A failed save leaves an existing file whole and no temporary file behind.
void TestSelectionSaving::readOnlyFolderKeepsItsFiles()
{
    // Open to the unprivileged user the test may switch to.
    QVERIFY(QFile::setPermissions(m_dir.path(), kOpenFolder));
    QVERIFY(QFile::setPermissions(m_outDir.path(), kOpenFolder));
    const QString writable = out(QStringLiteral("writable"));
    const QString readOnly = out(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(writable) && QDir().mkpath(readOnly));
    // Writing is opened to group and others too, because the user the test switches to need not
    // own the folder.
    QVERIFY(QFile::setPermissions(writable, kOpenFolder | QFile::WriteGroup | QFile::WriteOther));
    const QString kept =
        testkit::writeFile(readOnly, QStringLiteral("kept.JPG"), "an existing picture");
    // Closed only now, after the existing picture was put inside.
    QVERIFY(QFile::setPermissions(readOnly, kReadOnlyFolder));
    const PhotoCut photoCut = cut();

    // Declared outside the block, so that the checks run after the rights have been given back.
    CutOutcome replaced, added, control;
    {
        // Root may write regardless of the permission bits, and the saves would then succeed. The
        // object gives up that access for the length of the block.
        const testkit::WithoutRootAccess asUser;
        if (!asUser.isActive())
            QSKIP("cannot give up root's access here");
        replaced = SaveCutAtPhotoScale(photoCut, kept, {m_photo});
        added = SaveSelectionAsShown(testkit::testPattern(81, 61), m_view, m_selection,
                                     QDir(readOnly).filePath(QStringLiteral("new.JPG")), {m_photo});
        // The same save is allowed where the folder may be written.
        control = SaveCutAtPhotoScale(photoCut, QDir(writable).filePath(QStringLiteral("a.JPG")),
                                      {m_photo});
    }
    // Checked first: if this save failed too, the failures below would say nothing about the
    // read-only folder.
    QVERIFY2(control.ok(), qPrintable(CutFailureMessage(control)));
    QCOMPARE(replaced.failure, CutFailure::CannotWrite);
    QCOMPARE(added.failure, CutFailure::CannotWrite);
    // The reason for the failure has to be passed on, since the message quotes it.
    QVERIFY(!replaced.detail.isEmpty());
    QVERIFY(CutFailureMessage(replaced).contains(QDir::toNativeSeparators(kept)));
    QCOMPARE(readAll(kept), QByteArray("an existing picture"));
    QCOMPARE(entriesOf(readOnly), QStringList{QStringLiteral("kept.JPG")});
}

void TestSelectionSaving::impossibleSizeWritesNothing()
{
    const QString path = out(QStringLiteral("huge.JPG"));
    // The other side would be 100 * 40000 / 200 = 20000. The size is filled in despite the
    // failure, and the message further down quotes it.
    const CustomSize huge = CustomSaveSize(QSize(200, 100), CustomSide::Width, 40000);
    QCOMPARE(huge.failure, CutFailure::TooLarge);
    // Handing on the refused size shows that the save checks it again and does not depend on its
    // caller having looked at the failure.
    CutOutcome outcome = SaveCutAtSize(cut(), huge.size, 75, path, {m_photo});
    QCOMPARE(outcome.failure, CutFailure::TooLarge);
    QCOMPARE(CutFailureMessage(outcome),
             QStringLiteral("未能保存 %1：新尺寸过大，无法创建图像（40000×20000）")
                 .arg(QDir::toNativeSeparators(path)));
    outcome = SaveCutAtSize(cut(), QSize(0, 0), 75, path, {m_photo});
    QCOMPARE(outcome.failure, CutFailure::InvalidSize);
    QVERIFY(entriesOf(m_outDir.path()).isEmpty());
}

void TestSelectionSaving::photoGoneSinceTheCut()
{
    // A photo of its own, because it is about to be deleted and the shared one is needed by other
    // tests.
    const QString photo =
        testkit::writeJpeg(m_dir.path(), QStringLiteral("going.jpg"), testkit::JpegRecipe{});
    const PhotoCut photoCut = CutSelection(photo, imaging::RotateNoneFlipNone,
                                           ViewState{0, 0, 64, 48, 64}, Selection{0, 0, 10, 10});
    QVERIFY(photoCut.ok());
    QVERIFY(QFile::remove(photo));
    const CutOutcome outcome = SaveCutAtPhotoScale(photoCut, out(QStringLiteral("a.JPG")), {photo});
    QCOMPARE(outcome.failure, CutFailure::PhotoGone);
    // The file named is the photo that could not be read and not the target, which was never
    // written.
    QCOMPARE(outcome.file, photo);
    QVERIFY(entriesOf(m_outDir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestSelectionSaving)
#include "test_selection_saving.moc"
