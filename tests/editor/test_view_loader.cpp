// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's photo loading: from memory while the file is unchanged, a
// soft first look for progressive files, the latest request shown.
#include "editor/view_loader.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "solid_colour.h"
#include "test_helpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace testkit;
using editor::LoadingState;
using editor::ShownPhoto;
using editor::ViewLoader;
using editor::ViewLoading;

namespace {

const QSize kArea(400, 300);

} // namespace

class TestViewLoader : public QObject {
    Q_OBJECT
private slots:
    void firstLook_data();
    void firstLook();
    void firstLookThenSharp_data();
    void firstLookThenSharp();
    void baselineFileShowsOnce();
    void unchangedFileComesFromMemory();
    void latestRequestIsShown();
    void unreachableFileAtOnce();
    void loadingStateFollowsTheRequests();

private:
    QString photo(const QString &name, QSize size, bool progressive, QColor colour = Qt::red);
    // A baseline photo with an EXIF thumbnail of `thumbSize`, green where
    // the photo is red.
    QString photoWithThumbnail(const QString &name, QSize size, QSize thumbSize);
    static QList<ShownPhoto> shownBy(ViewLoader &loader, const QSignalSpy &spy);

    QTemporaryDir m_dir;
};

QString TestViewLoader::photo(const QString &name, QSize size, bool progressive, QColor colour)
{
    return writeSolidJpeg(m_dir.path(), name, size, colour, progressive);
}

QString TestViewLoader::photoWithThumbnail(const QString &name, QSize size, QSize thumbSize)
{
    JpegRecipe thumb;
    thumb.pixels = QImage(thumbSize, QImage::Format_RGB32);
    thumb.pixels.fill(Qt::green);
    JpegRecipe fixture;
    fixture.pixels = QImage(size, QImage::Format_RGB32);
    fixture.pixels.fill(Qt::red);
    fixture.exifThumbnail = makeJpeg(thumb);
    return writeJpeg(m_dir.path(), name, fixture);
}

QList<ShownPhoto> TestViewLoader::shownBy(ViewLoader &loader, const QSignalSpy &spy)
{
    if (!waitUntil([&] { return !loader.isLoading() && loader.isIdle(); }))
        return {};
    QCoreApplication::processEvents();
    QList<ShownPhoto> shown;
    for (const QList<QVariant> &arguments : spy)
        shown.append(arguments.first().value<ShownPhoto>());
    return shown;
}

// The first look, only for a photo whose 1/8 decode does not cover its
// fitted size: a progressive photo's DC scans (the photo's own red), or a
// baseline photo's EXIF thumbnail (green here) when that shows the whole
// photo.
void TestViewLoader::firstLook_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QSize>("thumbnail"); // none when empty
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<QRgb>("expected"); // 0 for no first look
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    const QSize none;
    QTest::newRow("progressive, 1/8 too small")
        << QSize(3200, 2400) << true << none << QSize(800, 600) << red;
    QTest::newRow("progressive, smaller than its fit")
        << QSize(320, 240) << true << none << QSize(320, 240) << red;
    QTest::newRow("progressive, 1/8 covers")
        << QSize(3200, 2400) << true << none << QSize(400, 300) << QRgb(0);
    QTest::newRow("progressive, 1/8 covers one side only")
        << QSize(3200, 800) << true << none << QSize(400, 101) << red;
    QTest::newRow("baseline, no thumbnail")
        << QSize(3200, 2400) << false << none << QSize(800, 600) << QRgb(0);
    QTest::newRow("baseline, thumbnail of its proportions")
        << QSize(3200, 2400) << false << QSize(160, 120) << QSize(800, 600) << green;
    QTest::newRow("baseline, thumbnail of other proportions")
        << QSize(3200, 1800) << false << QSize(160, 160) << QSize(800, 450) << QRgb(0);
    QTest::newRow("baseline, thumbnail but 1/8 covers")
        << QSize(3200, 2400) << false << QSize(160, 120) << QSize(400, 300) << QRgb(0);
    QTest::newRow("nothing to fit") << QSize(3200, 2400) << true << none << QSize(0, 0) << QRgb(0);
}

void TestViewLoader::firstLook()
{
    QFETCH(QSize, stored);
    QFETCH(bool, progressive);
    QFETCH(QSize, thumbnail);
    QFETCH(QSize, fitted);
    QFETCH(QRgb, expected);
    const QString name = QString("look-%1.jpg").arg(QTest::currentDataTag()).replace('/', '-');
    const QString path = thumbnail.isEmpty() ? photo(name, stored, progressive)
                                             : photoWithThumbnail(name, stored, thumbnail);
    const imaging::Image image = imaging::Image::load(path);
    QCOMPARE(image.size(), stored);
    const QImage look = editor::FirstLook(image, fitted);
    QCOMPARE(!look.isNull(), expected != 0);
    if (expected) {
        QCOMPARE(look.size(), fitted);
        const QRgb middle = look.pixel(fitted.width() / 2, fitted.height() / 2);
        const auto near = [](int a, int b) { return qAbs(a - b) < 25; };
        QVERIFY2(near(qRed(middle), qRed(expected)) && near(qGreen(middle), qGreen(expected)) &&
                     near(qBlue(middle), qBlue(expected)),
                 qPrintable(QString::number(middle, 16)));
    }
}

// A first look is made on a thread of its own, beside the sharp decode; it is shown only while the sharp picture is still on its
// way, so whether it comes at all depends on the two threads' race. What
// holds either way: at most one first look, before the sharp picture, both
// at the fitted size, and the sharp picture last.
void TestViewLoader::firstLookThenSharp_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::newRow("progressive") << true;
    QTest::newRow("baseline with EXIF thumbnail") << false;
}

void TestViewLoader::firstLookThenSharp()
{
    QFETCH(bool, progressive);
    const QString path = progressive
                             ? photo("progressive.jpg", {3200, 2400}, true)
                             : photoWithThumbnail("with-thumbnail.jpg", {3200, 2400}, {160, 120});
    ViewLoader loader;
    loader.setArea({800, 600});
    QSignalSpy spy(&loader, &ViewLoader::shown);
    QVERIFY(!loader.request(path, imaging::RotateNoneFlipNone));
    const QList<ShownPhoto> shown = shownBy(loader, spy);
    QVERIFY2(shown.size() == 1 || shown.size() == 2, qPrintable(QString::number(shown.size())));
    QVERIFY(!shown.last().preliminary);
    if (shown.size() == 2)
        QVERIFY(shown.first().preliminary);
    for (const ShownPhoto &photo : shown) {
        QCOMPARE(photo.path, path);
        QCOMPARE(photo.stored, QSize(3200, 2400));
        QCOMPARE(photo.picture.size(), QSize(800, 600));
    }
    QVERIFY(qRed(shown.last().picture.pixel(400, 300)) > 230);
    QVERIFY(qGreen(shown.last().picture.pixel(400, 300)) < 25);
    // Sharp and in memory now: no first look again.
    QVERIFY(loader.request(path, imaging::RotateNoneFlipNone));
}

void TestViewLoader::baselineFileShowsOnce()
{
    const QString path = photo("baseline.jpg", {2400, 1800}, false);
    ViewLoader loader;
    loader.setArea(kArea);
    QSignalSpy spy(&loader, &ViewLoader::shown);
    QVERIFY(!loader.request(path, imaging::Rotate90FlipNone));
    const QList<ShownPhoto> shown = shownBy(loader, spy);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown[0].preliminary);
    QCOMPARE(shown[0].displayed(), QSize(1800, 2400));
    QCOMPARE(shown[0].picture.size(), QSize(225, 300));
}

void TestViewLoader::unchangedFileComesFromMemory()
{
    const QString path = photo("a.jpg", {1600, 1200}, false);
    ViewLoader loader;
    loader.setArea(kArea);
    QSignalSpy spy(&loader, &ViewLoader::shown);
    QVERIFY(!loader.request(path, imaging::RotateNoneFlipNone));
    QCOMPARE(shownBy(loader, spy).size(), 1);
    const std::optional<ShownPhoto> again = loader.request(path, imaging::Rotate180FlipNone);
    QVERIFY(again);
    QCOMPARE(again->picture.size(), QSize(400, 300));

    // Written over with another picture: read again, the new one shown.
    JpegRecipe replacement;
    replacement.pixels = QImage(1200, 1600, QImage::Format_RGB32);
    replacement.pixels.fill(Qt::green);
    const QByteArray bytes = makeJpeg(replacement);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    spy.clear();
    QVERIFY(!loader.request(path, imaging::RotateNoneFlipNone));
    const QList<ShownPhoto> shown = shownBy(loader, spy);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].stored, QSize(1200, 1600));
    QVERIFY(qGreen(shown[0].picture.pixel(100, 150)) > 200);
}

void TestViewLoader::latestRequestIsShown()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << photo(QStringLiteral("%1.jpg").arg(i), {1600 + 16 * i, 1200}, i % 2);
    ViewLoader loader;
    loader.setArea(kArea);
    QSignalSpy spy(&loader, &ViewLoader::shown);
    for (const QString &path : paths)
        loader.request(path, imaging::RotateNoneFlipNone);
    const QList<ShownPhoto> shown = shownBy(loader, spy);
    QVERIFY(!shown.isEmpty());
    for (const ShownPhoto &photo : shown)
        QCOMPARE(photo.path, paths.last());
}

void TestViewLoader::unreachableFileAtOnce()
{
    ViewLoader loader;
    loader.setArea(kArea);
    const std::optional<ShownPhoto> shown =
        loader.request(m_dir.filePath("missing.jpg"), imaging::RotateNoneFlipNone);
    QVERIFY(shown);
    QVERIFY(!shown->isReadable());
    QCOMPARE(shown->stored, QSize(0, 0));
    QVERIFY(shown->picture.isNull());
}

// The loader keeps the view's loading state and says each change after the
// photo that brought it: on its way, then sharp (perhaps a first look
// between); from memory nothing changes; a file gone fails, and the picture
// before it stays the one shown.
void TestViewLoader::loadingStateFollowsTheRequests()
{
    const QString path = photo("state.jpg", {2400, 1800}, true);
    ViewLoader loader;
    loader.setArea(kArea);
    QList<ViewLoading> said;
    connect(&loader, &ViewLoader::loadingChanged, this,
            [&](const ViewLoading &loading) { said.append(loading); });
    QList<ViewLoading> atShown;
    connect(&loader, &ViewLoader::shown, this, [&] { atShown.append(loader.loading()); });

    QVERIFY(!loader.request(path, imaging::RotateNoneFlipNone));
    QCOMPARE(said, (QList<ViewLoading>{{LoadingState::NothingShown, {}, true}}));
    QVERIFY(waitUntil([&] { return !said.last().onItsWay; }));
    QCOMPARE(said.last(), (ViewLoading{LoadingState::Sharp, path, false}));
    QCOMPARE(loader.loading(), said.last());
    // Each photo shown brought its change, and whoever drew it saw it.
    QCOMPARE(atShown, said.mid(1));

    const qsizetype before = said.size();
    QVERIFY(loader.request(path, imaging::Rotate180FlipNone));
    QCOMPARE(said.size(), before);

    QVERIFY(
        loader.request(m_dir.filePath(QStringLiteral("gone.jpg")), imaging::RotateNoneFlipNone));
    QCOMPARE(said.last(), (ViewLoading{LoadingState::Failed, path, false}));
}

QTEST_MAIN(TestViewLoader)
#include "test_view_loader.moc"
