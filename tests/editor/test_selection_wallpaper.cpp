// SPDX-License-Identifier: GPL-3.0-or-later
// The wallpaper commands: the bitmap they write, and when they set the
// desktop background to it.
#include "editor/cut_job.h"
#include "editor/selection_wallpaper.h"
#include "editor_outputs.h"
#include "fixture_jpeg.h"
#include "platform/command_runner.h"
#include "test_helpers.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtEndian>

using namespace editor;

// Checks the path from a selection on the drawn photo to a BMP on disk and on to the desktop
// background. One JPEG is generated for the whole run, CutSelection ties it to a view and a
// selection, and the cut ends up as rodo.BMP in a folder that is removed before each test. A
// RecordingDesktop stands in for the desktop and its call count shows whether the background was
// touched, except in the last test, which goes through CutJob and gsettings. The metatype
// declarations let the two enums be columns of a data table.
Q_DECLARE_METATYPE(editor::WallpaperCommand)
Q_DECLARE_METATYPE(platform::WallpaperPlacement)

namespace {

using testkit::bmpBitsPerPixel;
using testkit::entriesOf;
using testkit::readAll;
using testkit::RecordingDesktop;

} // namespace

// The photo is made once and only read afterwards. What the tests change is m_folder, which init()
// makes absent again before each test function and each data row.
class TestSelectionWallpaper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void writesTheCutAsA24BitBitmap();
    void commandsSetThePlacement_data();
    void commandsSetThePlacement();
    void screenSizeStretchesTheCut();
    void unwrittenBitmapLeavesTheDesktop();
    void readOnlyFolderKeepsTheOldBitmap();
    void desktopFailureIsReported();
    void wholeCommandOnTheWorker();

private:
    [[nodiscard]] PhotoCut cut() const;

    QTemporaryDir m_dir;
    QString m_photo; // 160 x 120
    QString m_folder;
    // Drawn 80 x 60 at 10, 10 (s = 2); 20 x 15 at 10, 5: photo 20, 10, 40 x 30.
    const ViewState m_view{10, 10, 90, 70, 160};
    const Selection m_selection{20, 15, 40, 30};
    // Worked out by hand from m_view and m_selection, so a change to either needs a new value
    // here. Vertically: (15 - 10) * 2 = 10 for the top, (30 - 15) * 2 = 30 for the height.
    const QRect m_source{20, 10, 40, 30};
};

void TestSelectionWallpaper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    testkit::JpegRecipe fixture;
    fixture.width = 160;
    fixture.height = 120;
    fixture.ifd0 = {testkit::asciiItem(0x010F, "Maker")};
    m_photo = testkit::writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture);
}

void TestSelectionWallpaper::init()
{
    m_folder = m_dir.filePath(QStringLiteral("data/jpegbatch"));
    // readOnlyFolderKeepsTheOldBitmap() leaves the folder without write permission, and without it
    // an ordinary user cannot delete the entries inside. The result is ignored because the folder
    // does not exist before the first test.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The parent goes too, so a command has to create both levels itself.
    QDir(m_dir.filePath(QStringLiteral("data"))).removeRecursively();
}

PhotoCut TestSelectionWallpaper::cut() const
{
    // With no rotation the cut is in the stored photo's own coordinates, which is why m_source can
    // be cropped straight from the loaded pixels.
    return CutSelection(m_photo, imaging::RotateNoneFlipNone, m_view, m_selection);
}

// At the photo's resolution, lossless: the bitmap is the photo's pixels.
void TestSelectionWallpaper::writesTheCutAsA24BitBitmap()
{
    // The empty size asks for no scaling.
    const CutOutcome outcome = WriteWallpaperBitmap(cut(), QSize(), m_folder);
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));
    QCOMPARE(outcome.file, QDir(m_folder).filePath(QStringLiteral("rodo.BMP")));
    const QByteArray bmp = readAll(outcome.file);
    QCOMPARE(bmpBitsPerPixel(bmp), 24);
    const QImage written = QImage::fromData(bmp, "BMP");
    // Both sides start from the same decoded JPEG, so its compression losses cancel out and a
    // tolerance of 0 can be demanded.
    const QImage expected = imaging::Image::load(m_photo).pixels().copy(m_source);
    const QString difference = testkit::compareImages(written, expected, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // No temporary or partial file may remain beside the bitmap.
    QCOMPARE(entriesOf(m_folder), QStringList{QStringLiteral("rodo.BMP")});
}

void TestSelectionWallpaper::commandsSetThePlacement_data()
{
    QTest::addColumn<WallpaperCommand>("command");
    QTest::addColumn<platform::WallpaperPlacement>("placement");
    QTest::newRow("居中") << WallpaperCommand::Centred << platform::WallpaperPlacement::Centred;
    QTest::newRow("平铺") << WallpaperCommand::Tiled << platform::WallpaperPlacement::Tiled;
    QTest::newRow("拉伸") << WallpaperCommand::Stretched << platform::WallpaperPlacement::Stretched;
    // The bitmap itself is scaled to the screen for this command, so centring it already covers
    // the screen.
    QTest::newRow("桌面尺寸") << WallpaperCommand::ScreenSize
                              << platform::WallpaperPlacement::Centred;
}

void TestSelectionWallpaper::commandsSetThePlacement()
{
    QFETCH(WallpaperCommand, command);
    QFETCH(platform::WallpaperPlacement, placement);
    RecordingDesktop desktop;
    // The screen size is passed with all four commands, but only ScreenSize may use it: the others
    // must still come out at the region's 40 x 30.
    const CutOutcome outcome =
        SetSelectionAsWallpaper(cut(), command, QSize(64, 48), desktop, m_folder);
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));
    QCOMPARE(desktop.calls.size(), 1);
    QCOMPARE(desktop.calls[0].file, QDir(m_folder).filePath(QStringLiteral("rodo.BMP")));
    QCOMPARE(desktop.calls[0].placement, placement);
    // The bitmap is complete when the desktop is told.
    QCOMPARE(desktop.calls[0].contents, readAll(outcome.file));
    const QSize expected =
        command == WallpaperCommand::ScreenSize ? QSize(64, 48) : m_source.size();
    QCOMPARE(QImage(outcome.file).size(), expected);
}

// Stretched on both axes independently: the region's proportions are not
// kept, and its corners land in the bitmap's corners.
void TestSelectionWallpaper::screenSizeStretchesTheCut()
{
    RecordingDesktop desktop;
    // From 40 x 30 this is 5 times the width but only 5/3 of the height. Scaling that kept the
    // proportions would stop at about 67 x 50.
    const CutOutcome outcome = SetSelectionAsWallpaper(cut(), WallpaperCommand::ScreenSize,
                                                       QSize(200, 50), desktop, m_folder);
    QVERIFY(outcome.ok());
    const QImage written(outcome.file);
    QCOMPARE(written.size(), QSize(200, 50));
    const QImage expected = imaging::Image::load(m_photo).pixels().copy(m_source).scaled(
        200, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A mean with some slack, since the command's resampling need not match Qt's smooth scaling
    // pixel for pixel.
    const double difference = testkit::meanAbsoluteDifference(written, expected);
    QVERIFY2(difference < 6, qPrintable(QString::number(difference)));

    // Without a screen size there is nothing to scale to. The call count stays at the 1 left by
    // the successful command above.
    const CutOutcome noScreen =
        SetSelectionAsWallpaper(cut(), WallpaperCommand::ScreenSize, QSize(), desktop, m_folder);
    QCOMPARE(noScreen.failure, CutFailure::InvalidSize);
    QCOMPARE(desktop.calls.size(), 1);
}

// No bitmap, no change to the desktop.
void TestSelectionWallpaper::unwrittenBitmapLeavesTheDesktop()
{
    // One recorder serves all three failures, so the empty call list at the end covers them
    // together.
    RecordingDesktop desktop;
    // Empty selection: nothing at all happens.
    const PhotoCut empty =
        CutSelection(m_photo, imaging::RotateNoneFlipNone, m_view, Selection{-1, -1, -1, -1});
    CutOutcome outcome =
        SetSelectionAsWallpaper(empty, WallpaperCommand::Centred, {}, desktop, m_folder);
    QCOMPARE(outcome.failure, CutFailure::EmptySelection);
    QCOMPARE(CutFailureMessage(outcome), QStringLiteral("选区不能为空"));
    // Has to stay ahead of the missing photo case, which uses the same folder and is only required
    // to leave no bitmap in it.
    QVERIFY(!QFileInfo::exists(m_folder));

    // A folder that cannot be made (a file is in the way).
    const QString blocked = testkit::writeFile(m_dir.path(), QStringLiteral("blocked"), "x");
    // A path below a regular file cannot be created even by root, so this case needs no change of
    // user.
    outcome = SetSelectionAsWallpaper(cut(), WallpaperCommand::Tiled, {}, desktop,
                                      blocked + QStringLiteral("/jpegbatch"));
    QCOMPARE(outcome.failure, CutFailure::CannotWrite);
    QVERIFY(CutFailureMessage(outcome).startsWith(QStringLiteral("未能保存 ")));

    // A photo that no longer reads.
    const PhotoCut gone = CutSelection(m_dir.filePath(QStringLiteral("gone.jpg")),
                                       imaging::RotateNoneFlipNone, m_view, m_selection);
    outcome = SetSelectionAsWallpaper(gone, WallpaperCommand::Stretched, {}, desktop, m_folder);
    QCOMPARE(outcome.failure, CutFailure::PhotoGone);
    QCOMPARE(CutFailureMessage(outcome),
             QStringLiteral("无法读取 %1：文件已不存在")
                 .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("gone.jpg")))));

    QVERIFY(desktop.calls.isEmpty());
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/rodo.BMP")));
}

void TestSelectionWallpaper::readOnlyFolderKeepsTheOldBitmap()
{
    RecordingDesktop desktop;
    // Puts the old bitmap in place while the folder is still writable, and accounts for the single
    // desktop call expected at the end.
    QVERIFY(SetSelectionAsWallpaper(cut(), WallpaperCommand::Centred, {}, desktop, m_folder).ok());
    const QString bitmap = QDir(m_folder).filePath(QStringLiteral("rodo.BMP"));
    const QByteArray before = readAll(bitmap);
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther;
    // QTemporaryDir creates its folder for the owner alone. Once root's access is given up the
    // process might not get through to m_folder, and the write would fail for the wrong reason.
    for (const QString &folder : {m_dir.path(), m_dir.filePath(QStringLiteral("data"))})
        QVERIFY(QFile::setPermissions(folder, open));
    // Without write permission on the folder no entry can be created, renamed or removed in it.
    QVERIFY(QFile::setPermissions(m_folder, open & ~QFile::WriteOwner));

    // Another region, so that a written file would differ.
    const PhotoCut other =
        CutSelection(m_photo, imaging::RotateNoneFlipNone, m_view, Selection{10, 10, 50, 50});
    CutOutcome outcome;
    {
        // Root passes permission checks, so the write would succeed and the test would show
        // nothing. The block confines the guard to this one command.
        const testkit::WithoutRootAccess asUser;
        if (!asUser.isActive())
            QSKIP("cannot give up root's access here");
        outcome = SetSelectionAsWallpaper(other, WallpaperCommand::Centred, {}, desktop, m_folder);
    }
    QCOMPARE(outcome.failure, CutFailure::CannotWrite);
    QCOMPARE(desktop.calls.size(), 1);
    QCOMPARE(readAll(bitmap), before);
    QCOMPARE(entriesOf(m_folder), QStringList{QStringLiteral("rodo.BMP")});
}

void TestSelectionWallpaper::desktopFailureIsReported()
{
    RecordingDesktop desktop;
    desktop.succeed = false;
    // The bitmap is written before the desktop is asked, so the outcome names the file even though
    // the command failed.
    const CutOutcome outcome =
        SetSelectionAsWallpaper(cut(), WallpaperCommand::Centred, {}, desktop, m_folder);
    QCOMPARE(outcome.failure, CutFailure::BackgroundNotSet);
    QCOMPARE(CutFailureMessage(outcome),
             QStringLiteral("无法设置桌面背景：不支持当前桌面（Test）。"));
    // The bitmap stays, for the user to set by hand.
    QVERIFY(QFileInfo::exists(outcome.file));
}

// "平铺" as the editor runs it: its order run by the cut job, the desktop
// set for real (gsettings on a settings file of the
// test's own).
void TestSelectionWallpaper::wholeCommandOnTheWorker()
{
    // Both variables must be set before the first gsettings process starts, because a child
    // process takes its environment at launch.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
    platform::ProcessRunner runner;
    // The order carries only a pointer to this object, which in turn uses runner. Both are
    // declared before job so that they are destroyed after it.
    platform::FreedesktopBackground gnome(runner, QStringLiteral("GNOME"));

    CutJob job;
    // Attached before start(), so that even a very quick job cannot finish unnoticed.
    QSignalSpy finished(&job, &CutJob::finished);
    CutOrder order;
    order.photoPath = m_photo;
    order.view = m_view;
    order.selection = m_selection;
    order.target = CutToDesktop{WallpaperCommand::Tiled, {}, &gnome, m_folder};
    QVERIFY(job.start(order));
    QVERIFY(finished.wait(10000));
    const auto outcome = finished.first().first().value<CutOutcome>();
    QVERIFY2(outcome.ok(), qPrintable(CutFailureMessage(outcome)));

    const auto get = [&runner](const char *key) {
        return QString::fromUtf8(
                   runner
                       .run(QStringLiteral("gsettings"),
                            {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                             QString::fromLatin1(key)})
                       .standardOutput)
            .trimmed();
    };
    QCOMPARE(get("picture-options"), QStringLiteral("'wallpaper'"));
    // gsettings prints strings in single quotes: the first and last characters are dropped to
    // leave the bare URI.
    const QString uri = get("picture-uri").mid(1).chopped(1);
    const QString shown = QUrl(uri).toLocalFile();
    // Folder and contents are compared but not the file name, so the test does not require the
    // desktop to be given rodo.BMP itself.
    QCOMPARE(QFileInfo(shown).dir(), QDir(m_folder));
    QCOMPARE(readAll(shown), readAll(outcome.file));
}

// No window is needed, but finished.wait() needs the event loop of a core application.
QTEST_GUILESS_MAIN(TestSelectionWallpaper)
#include "test_selection_wallpaper.moc"
