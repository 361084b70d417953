// SPDX-License-Identifier: GPL-3.0-or-later
// The preview panel in the real main window: what selecting a list entry
// shows, when the panel empties, the editor's navigation buttons and opening
// the editor.
#include "app/app_windows.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "editor/editor_window.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "info/preview_panel.h"
#include "info/property_text.h"
#include "info/thumbnail_loader.h"
#include "scripted_dialogs.h"
#include "solid_colour.h"
#include "test_helpers.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using namespace app;

using namespace testkit;
using imaging::PropertyItem;

namespace {

struct LabelCase {
    QList<PropertyItem> ifd0;
    QList<PropertyItem> exif;
};

// A negative angle rolls towards the user, that is down the list, and 120 units are one notch of
// an ordinary wheel. The event needs both the local and the global position, so the centre of the
// target is mapped to the screen.
void sendWheel(QWidget *target, int angle)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the caller sees the effect at once. It also leaves
    // ownership alone, which a stack object needs; postEvent would try to delete it.
    QCoreApplication::sendEvent(target, &wheel);
}

// A JPEG stream whose header is sound but whose pixels cannot be decoded:
// its quantisation tables are gone.
QByteArray withoutQuantisationTables(QByteArray jpeg)
{
    // The search starts again at the front after each removal, because the bytes behind it have
    // moved up. It cannot match inside compressed pixel data, where JPEG lets an FF be followed
    // only by a stuffed 00 or a restart marker.
    for (qsizetype at = jpeg.indexOf("\xFF\xDB"); at >= 0; at = jpeg.indexOf("\xFF\xDB")) {
        // The two bytes after the marker hold the segment length, high byte first. It counts
        // itself but not the marker, hence the 2 added below: bytes 00 43 mean 67, and 69 bytes
        // go. The casts matter because char may be signed, and a byte above 127 would otherwise
        // turn negative.
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        jpeg.remove(at, 2 + length);
    }
    return jpeg;
}

// The events a real double click sends; QTest's double click for widgets
// sends the second press alone.
void doubleClick(QWidget *target, QPoint at)
{
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

} // namespace

// Windows and scripted dialogs are built anew for each test and each data row by init(), so no
// selection or label carries over. Most tests add photos through the real button, wait for
// previewShown and then read the widgets; where no picture is expected they use settle() instead,
// as the signal would not come.
class TestPreviewPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void labelTexts_data();
    void labelTexts();
    void allLabelsOfOnePhoto();
    void sizes_data();
    void sizes();
    void photoWithoutExif();
    void unreadablePhotoKeepsLabels();
    void undecodablePixelsLeaveThePanelHidden();
    void emptyStateAfterRemovingTheLastEntry();
    void emptyStateAfterClearing();
    void emptyStateDropsAThumbnailOnItsWay();
    void navigationStates_data();
    void navigationStates();
    void selectionByKeyboardAndMouse();
    void pictureClickAndDoubleClickOpenTheEditor();
    void nothingOpensWithoutASelection();
    void wheelRollEndsOnTheLastEntry();

private:
    QString photo(const QString &name, const JpegRecipe &fixture);
    QString photo(const QString &name, QSize size);
    // Adds files through "选择文件"; the last entry is selected and shown.
    bool addAndShow(const QStringList &paths);
    bool selectAndShow(int row);
    // Lets the background thread finish and every result it posted arrive.
    void settle();
    // Runs `action`, which may open the editor; the editor is closed at once
    // and the return tells whether it was open, with the list.
    bool editorOpenedBy(const std::function<void()> &action);

    // Widgets are found by object name, and findChild returns null for a name that does not exist,
    // so the names in the tests must follow those given in the form.
    QLabel *label(const char *name) const { return m_preview->findChild<QLabel *>(name); }
    QToolButton *editorButton(const char *name) const
    {
        return m_editor->findChild<QToolButton *>(name);
    }

    // This directory outlives the single test, unlike the windows. Tests reuse names such as
    // "a.jpg", and each writes its photo again before adding it.
    QTemporaryDir m_dir;
    // Declared before the windows so that it is destroyed after them, the same order that
    // cleanup() follows.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppWindows> m_windows;
    // The raw pointers from here on only refer to objects of the current windows. init() sets them
    // again for every test, and after cleanup() they must not be used.
    TForm1 *m_form = nullptr;
    editor::TshowjpgDlg *m_editor = nullptr;
    info::PreviewGroup *m_preview = nullptr;
    QLabel *m_panel = nullptr;
    QLabel *m_picture = nullptr;
    FileListView *m_list = nullptr;
};

void TestPreviewPanel::init()
{
    // The scripted answers are installed before the windows exist, so a dialog opened at any point
    // of their life finds them in place.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_windows = std::make_unique<AppWindows>();
    m_form = m_windows->Form1;
    m_editor = m_windows->showjpgDlg;
    m_form->show();
    // Mouse clicks, visibility and row geometry are only meaningful once the window is really on
    // screen, so nothing else starts before this.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_preview = m_form->findChild<info::PreviewGroup *>(QStringLiteral("GroupBox3"));
    m_panel = m_preview->findChild<QLabel *>(QStringLiteral("Panel2"));
    m_picture = m_preview->findChild<QLabel *>(QStringLiteral("Image2"));
    m_list = m_form->findChild<FileListView *>(QStringLiteral("ListView1"));
    QVERIFY(m_preview && m_panel && m_picture && m_list);
}

void TestPreviewPanel::cleanup()
{
    // Windows go first, while the dialog script they may still use is alive.
    m_windows.reset();
    m_dialogs.reset();
}

QString TestPreviewPanel::photo(const QString &name, const JpegRecipe &fixture)
{
    return writeJpeg(m_dir.path(), name, fixture);
}

QString TestPreviewPanel::photo(const QString &name, QSize size)
{
    JpegRecipe fixture;
    fixture.width = size.width();
    fixture.height = size.height();
    fixture.quality = 75;
    return photo(name, fixture);
}

bool TestPreviewPanel::addAndShow(const QStringList &paths)
{
    // The spy has to exist before the click, since the preview may be shown while the click is
    // still being handled.
    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    // The answer is queued first because the file dialog opens inside the click.
    m_dialogs->openAnswers.enqueue(paths);
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
    // A signal that has already arrived must be checked for first: wait() looks only for a further
    // one and would sit out the 20 seconds. The result is false if nothing is shown in that time.
    return !shown.isEmpty() || shown.wait(20000);
}

bool TestPreviewPanel::selectAndShow(int row)
{
    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    m_list->selectRow(row);
    // Same pattern as in addAndShow: the selection may show the photo immediately or later through
    // the event loop.
    return !shown.isEmpty() || shown.wait(20000);
}

void TestPreviewPanel::settle()
{
    auto *loader = m_preview->findChild<info::ThumbnailLoader *>();
    // A failure in here ends only this helper; the calling test is marked as failed but continues.
    QVERIFY(loader);
    // Idle means the worker has nothing left to do, but its results may still be waiting in the
    // event queue. Processing events afterwards delivers them, so the two steps cannot be swapped.
    QVERIFY(waitUntil([loader] { return loader->isIdle(); }, 20000));
    QCoreApplication::processEvents();
}

bool TestPreviewPanel::editorOpenedBy(const std::function<void()> &action)
{
    bool opened = false;
    // Answered while the editor is up; the seam closes it afterwards.
    m_dialogs->dialogAnswers.enqueue([&](QDialog *dialog) {
        // Three things have to hold while the dialog is up: it is the editor and no other dialog,
        // it is visible, and it has been given this window's list.
        opened = dialog == m_editor && m_editor->isVisible() &&
                 m_editor->fileList() == static_cast<FileListView *>(m_list);
    });
    action();
    // Gives an opening that was only queued by the action the chance to happen before the answer
    // is taken away.
    QCoreApplication::processEvents();
    // When the action opens nothing, the lambda is still in the queue and refers to the local
    // variable. Left there, it would be run by a later dialog after this function has returned.
    m_dialogs->dialogAnswers.clear();
    return opened;
}

void TestPreviewPanel::labelTexts_data()
{
    QTest::addColumn<QList<PropertyItem>>("ifd0");
    QTest::addColumn<QList<PropertyItem>>("exif");
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<QString>("expected");

    using namespace info;
    // The parameters put the byte order last so that it can default to little-endian, while the
    // stream below must keep the order of the columns. Captions are decoded as UTF-8, since
    // Latin-1 would garble the Chinese text.
    auto row = [](const char *name, QList<PropertyItem> ifd0, QList<PropertyItem> exif,
                  const char *labelName, const char *expected, bool bigEndian = false) {
        QTest::newRow(name) << ifd0 << exif << bigEndian << QString::fromLatin1(labelName)
                            << QString::fromUtf8(expected);
    };
    row("f 2.8", {}, {rationalItem(TagFNumber, {{28, 10}})}, "Label19", "光圈：f 2.8");
    row("f 4.0", {}, {rationalItem(TagFNumber, {{4, 1}})}, "Label19", "光圈：f 4.0");
    row("f 0/0", {}, {rationalItem(TagFNumber, {{0, 0}})}, "Label19", "光圈：");
    row("1/250 s", {}, {rationalItem(TagExposureTime, {{1, 250}})}, "Label20", "快门：1/250 秒");
    // 25 / 10 = 2.5 goes to the even 2, so the shutter reads 1/2.
    row("10/25 s", {}, {rationalItem(TagExposureTime, {{10, 25}})}, "Label20", "快门：1/2 秒");
    row("15/10 s", {}, {rationalItem(TagExposureTime, {{15, 10}})}, "Label20", "快门：1.50 秒");
    row("1/1 s", {}, {rationalItem(TagExposureTime, {{1, 1}})}, "Label20", "快门：1/1 秒");
    row("8 s", {}, {rationalItem(TagExposureTime, {{8, 1}})}, "Label20", "快门：8.00 秒");
    row("0/1 s", {}, {rationalItem(TagExposureTime, {{0, 1}})}, "Label20", "快门：");
    row("18.50 mm", {}, {rationalItem(TagFocalLength, {{185, 10}})}, "Label21", "焦距：18.50 mm");
    row("0/1 mm", {}, {rationalItem(TagFocalLength, {{0, 1}})}, "Label21", "焦距：");
    // Seven characters and three NULs make the length of 10. All the padding has to go, not just
    // one terminator, or the label text would differ.
    row("model with NULs", {asciiItem(TagModel, QByteArray("EOS 40D\0\0\0", 10))}, {}, "Label18",
        "相机：EOS 40D");
    // The largest unsigned 16-bit value; read as a signed number it would come out as -1.
    row("ISO 65535", {}, {shortItem(TagISOSpeedRatings, {65535})}, "Label22", "ISO ：65535");
    row("date", {}, {asciiItem(TagDateTimeOriginal, "2008:12:05 14:30:07")}, "Label23",
        "拍摄时间：2008:12:05 14:30:07");
    // The big-endian cases repeat values from above, so a difference can only come from the byte
    // order. They cover both the rational and the short type.
    row("big-endian f 2.8", {}, {rationalItem(TagFNumber, {{28, 10}})}, "Label19", "光圈：f 2.8",
        true);
    row("big-endian 1/250 s", {}, {rationalItem(TagExposureTime, {{1, 250}})}, "Label20",
        "快门：1/250 秒", true);
    row("big-endian ISO 400", {}, {shortItem(TagISOSpeedRatings, {400})}, "Label22", "ISO ：400",
        true);
}

void TestPreviewPanel::labelTexts()
{
    QFETCH(QList<PropertyItem>, ifd0);
    QFETCH(QList<PropertyItem>, exif);
    QFETCH(bool, bigEndian);
    QFETCH(QString, labelName);
    QFETCH(QString, expected);
    JpegRecipe fixture;
    fixture.ifd0 = ifd0;
    fixture.exifIfd = exif;
    fixture.bigEndianExif = bigEndian;
    QVERIFY(addAndShow({photo(QStringLiteral("exif.jpg"), fixture)}));
    QCOMPARE(label(qPrintable(labelName))->text(), expected);
    // The label grows with its text.
    QCOMPARE(label(qPrintable(labelName))->size(), label(qPrintable(labelName))->sizeHint());
}

void TestPreviewPanel::allLabelsOfOnePhoto()
{
    using namespace info;
    JpegRecipe fixture;
    fixture.width = 64;
    fixture.height = 48;
    fixture.ifd0 = {asciiItem(TagMake, "Canon"), asciiItem(TagModel, "Canon EOS 5D")};
    fixture.exifIfd = {rationalItem(TagExposureTime, {{1, 250}}),
                       rationalItem(TagFNumber, {{28, 10}}), shortItem(TagISOSpeedRatings, {400}),
                       asciiItem(TagDateTimeOriginal, "2008:12:05 14:30:07"),
                       rationalItem(TagFocalLength, {{185, 10}})};
    QVERIFY(addAndShow({photo(QStringLiteral("canon.jpg"), fixture)}));
    const QStringList expected = {"图片尺寸：64×48 (缩略图:64×48)",
                                  "相机：Canon EOS 5D",
                                  "光圈：f 2.8",
                                  "快门：1/250 秒",
                                  "焦距：18.50 mm",
                                  "ISO ：400",
                                  "拍摄时间：2008:12:05 14:30:07"};
    // Same order as the expected texts above; the loop pairs them by index.
    const char *names[] = {"Label13", "Label18", "Label19", "Label20",
                           "Label21", "Label22", "Label23"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(label(names[i])->text(), expected[i]);
    QVERIFY(!m_panel->isHidden());
}

void TestPreviewPanel::sizes_data()
{
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("4000x3000") << QSize(4000, 3000) << QSize(120, 90)
                               << QStringLiteral("图片尺寸：4000×3000 (缩略图:120×90)");
    QTest::newRow("3000x4000") << QSize(3000, 4000) << QSize(90, 120)
                               << QStringLiteral("图片尺寸：3000×4000 (缩略图:90×120)");
    QTest::newRow("1000x1000") << QSize(1000, 1000) << QSize(120, 120)
                               << QStringLiteral("图片尺寸：1000×1000 (缩略图:120×120)");
    QTest::newRow("100x50") << QSize(100, 50) << QSize(100, 50)
                            << QStringLiteral("图片尺寸：100×50 (缩略图:100×50)");
    QTest::newRow("120x80") << QSize(120, 80) << QSize(120, 80)
                            << QStringLiteral("图片尺寸：120×80 (缩略图:120×80)");
    QTest::newRow("50x40") << QSize(50, 40) << QSize(50, 40)
                           << QStringLiteral("图片尺寸：50×40 (缩略图:50×40)");
}

void TestPreviewPanel::sizes()
{
    QFETCH(QSize, photoSize);
    QFETCH(QSize, panel);
    QFETCH(QString, sizeText);
    const QString path = photo(QStringLiteral("size.jpg"), photoSize);
    // The size tests go through the window, so they cover what the label says and also where the
    // widgets really are.
    QVERIFY(addAndShow({path}));

    QVERIFY(!m_panel->isHidden());
    QCOMPARE(m_panel->geometry(), QRect(QPoint(5, 10), panel));
    // The picture sits inside a border of one pixel on each side: a panel of 120 × 90 holds a box
    // of 118 × 88 at 1,1.
    const QSize inside = panel - QSize(2, 2);
    QCOMPARE(m_picture->geometry(), QRect(QPoint(1, 1), inside));
    QCOMPARE(label("Label13")->text(), sizeText);

    // A thumbnail one pixel larger than the picture box, drawn at 0,0: the
    // box shows all of it but its last column and row.
    const QImage shown = m_picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), inside);
    // The reference is made from the same file with the panel size less one, 119 × 89 for a panel
    // of 120 × 90, and then cut to 118 × 88. Asking for a thumbnail of the box size instead would
    // scale differently and not match.
    const QImage thumbnail = imaging::Image::load(path)
                                 .thumbnail(panel.width() - 1, panel.height() - 1)
                                 .pixels()
                                 .copy(QRect(QPoint(0, 0), inside));
    // compareImages returns an empty text when the images agree; otherwise the text is the failure
    // message.
    QVERIFY2(compareImages(shown, thumbnail, 0).isEmpty(),
             qPrintable(compareImages(shown, thumbnail, 0)));
}

void TestPreviewPanel::photoWithoutExif()
{
    // A photo with EXIF first, so that every label has something to lose.
    JpegRecipe tagged;
    tagged.ifd0 = {asciiItem(info::TagModel, "X100")};
    tagged.exifIfd = {rationalItem(info::TagFNumber, {{2, 1}}),
                      shortItem(info::TagISOSpeedRatings, {200})};
    // The tagged photo comes last because adding selects the last entry. Its labels are therefore
    // filled before row 0, the bare one, is chosen.
    QVERIFY(addAndShow({photo(QStringLiteral("bare.jpg"), QSize(40, 30)),
                        photo(QStringLiteral("tagged.jpg"), tagged)}));
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：X100"));

    QVERIFY(selectAndShow(0));
    QCOMPARE(label("Label13")->text(), QStringLiteral("图片尺寸：40×30 (缩略图:40×30)"));
    const QStringList bare = {"相机：", "光圈：", "快门：", "焦距：", "ISO ：", "拍摄时间："};
    const char *names[] = {"Label18", "Label19", "Label20", "Label21", "Label22", "Label23"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(label(names[i])->text(), bare[i]);
    QVERIFY(!m_panel->isHidden());
}

void TestPreviewPanel::unreadablePhotoKeepsLabels()
{
    JpegRecipe tagged;
    tagged.width = 80;
    tagged.height = 60;
    tagged.ifd0 = {asciiItem(info::TagModel, "First")};
    const QString first = photo(QStringLiteral("first.jpg"), tagged);
    const QString gone = photo(QStringLiteral("gone.jpg"), QSize(30, 20));
    // The second photo must still exist at this point so that it gets into the list. Selecting row
    // 0 afterwards gives the labels the values that have to survive.
    QVERIFY(addAndShow({first, gone}));
    QVERIFY(selectAndShow(0));
    // Removed only after it was listed, which leaves an entry whose file can no longer be read.
    QVERIFY(QFile::remove(gone));

    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    m_list->selectRow(1);
    // No previewShown is expected, so waiting for it would only use up the timeout. Once settled,
    // an empty spy is proof that nothing was shown late either.
    settle();
    QVERIFY(shown.isEmpty());
    // Picture and labels behave differently: the panel is hidden and its pixmap dropped, while the
    // labels go on describing the photo from row 0. No message box appears.
    QVERIFY(m_panel->isHidden());
    QVERIFY(m_picture->pixmap().isNull());
    QCOMPARE(label("Label13")->text(), QStringLiteral("图片尺寸：80×60 (缩略图:80×60)"));
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：First"));
    QVERIFY(m_dialogs->messages.isEmpty());

    // The next readable photo shows as usual.
    QVERIFY(selectAndShow(0));
    QVERIFY(!m_panel->isHidden());
}

void TestPreviewPanel::undecodablePixelsLeaveThePanelHidden()
{
    // Listed (the list reads headers only), but no thumbnail can be made.
    JpegRecipe fixture;
    fixture.width = 64;
    fixture.height = 48;
    fixture.ifd0 = {asciiItem(info::TagModel, "Broken")};
    const QString headerOnly = writeFile(m_dir.path(), QStringLiteral("broken.jpg"),
                                         withoutQuantisationTables(makeJpeg(fixture)));
    QVERIFY(addAndShow({photo(QStringLiteral("fine.jpg"), QSize(40, 30))}));
    // Added by hand instead of with addAndShow, which would wait in vain for a picture and report
    // failure. The good photo before it makes the panel visible, so hiding it is a real change.
    m_dialogs->openAnswers.enqueue({headerOnly});
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
    QCOMPARE(m_list->count(), 2);
    settle();
    // The labels, read from the header, describe the selected photo.
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：Broken"));
    QVERIFY(m_panel->isHidden());
    QVERIFY(m_picture->pixmap().isNull());
    // A failed thumbnail must also end the building state, or the panel would look busy until the
    // next selection.
    QVERIFY(!m_preview->isBuildingPreview());
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestPreviewPanel::emptyStateAfterRemovingTheLastEntry()
{
    QVERIFY(addAndShow({photo(QStringLiteral("a.jpg"), QSize(400, 300)),
                        photo(QStringLiteral("b.jpg"), QSize(300, 400))}));
    // The second photo, 300 × 400, is the one on show: 400 / 120 = 3.33 and 300 / 3.33 = 90. The
    // first has the sides swapped, so the panel size tells which of the two is displayed.
    QCOMPARE(m_panel->size(), QSize(90, 120));
    auto *remove = m_form->SpeedButton4;
    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The entry that took the place is shown.
    QVERIFY(!shown.isEmpty() || shown.wait(20000));
    QCOMPARE(m_panel->size(), QSize(120, 90));

    // This removes the only entry left. The empty state brings no picture to wait for, hence
    // settle().
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    QCOMPARE(m_list->count(), 0);
    QVERIFY(!m_panel->isHidden());
    // Empty is not the same as unreadable: the panel is visible here, at its usual place and at
    // the full 120 × 120, with the picture box 118 × 118 inside the border.
    QCOMPARE(m_panel->geometry(), QRect(5, 10, 120, 120));
    QCOMPARE(m_picture->geometry(), QRect(1, 1, 118, 118));
    QVERIFY(m_picture->pixmap().isNull());
    const QStringList empty = {"图片尺寸：(无)", "相机：", "光圈：",    "快门：",
                               "焦距：",         "ISO ：", "拍摄时间："};
    const char *names[] = {"Label13", "Label18", "Label19", "Label20",
                           "Label21", "Label22", "Label23"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(label(names[i])->text(), empty[i]);
}

void TestPreviewPanel::emptyStateAfterClearing()
{
    JpegRecipe fixture;
    fixture.width = 200;
    fixture.height = 100;
    fixture.ifd0 = {asciiItem(info::TagModel, "Cleared")};
    QVERIFY(addAndShow(
        {photo(QStringLiteral("a.jpg"), fixture), photo(QStringLiteral("b.jpg"), fixture)}));
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：Cleared"));
    // The consent is queued before the click, since clearing asks for it while the click is being
    // handled.
    m_dialogs->answers.enqueue(true);
    QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
    settle();
    QCOMPARE(m_list->count(), 0);
    QVERIFY(!m_panel->isHidden());
    QCOMPARE(m_panel->size(), QSize(120, 120));
    QVERIFY(m_picture->pixmap().isNull());
    QCOMPARE(label("Label13")->text(), QStringLiteral("图片尺寸：(无)"));
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机："));
}

void TestPreviewPanel::emptyStateDropsAThumbnailOnItsWay()
{
    // Every thumbnail comes through the event loop, so the one for the photo
    // is still on its way when the list empties.
    m_preview->setQuickThumbnailWait(0);
    JpegRecipe fixture;
    fixture.width = 1600;
    fixture.height = 1200;
    fixture.progressive = true;
    const QString path = photo(QStringLiteral("slow.jpg"), fixture);
    // addAndShow would wait until the thumbnail had arrived, which is just what must not have
    // happened yet.
    m_dialogs->openAnswers.enqueue({path});
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
    // The labels are complete before the picture exists: the frame follows from the photo size
    // alone, 1600 / 120 = 13.33 and 1200 / 13.33 = 90.
    QCOMPARE(label("Label13")->text(), QStringLiteral("图片尺寸：1600×1200 (缩略图:120×90)"));
    QVERIFY(m_preview->isBuildingPreview());
    QVERIFY(m_panel->isHidden());

    // Removes the sole entry while its thumbnail is being built. The result that settle() then
    // lets through belongs to a photo no longer listed and must not replace the empty panel.
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    settle();
    QVERIFY(!m_preview->isBuildingPreview());
    QVERIFY(!m_panel->isHidden());
    QCOMPARE(m_panel->size(), QSize(120, 120));
    QVERIFY(m_picture->pixmap().isNull());
    QCOMPARE(label("Label13")->text(), QStringLiteral("图片尺寸：(无)"));
}

void TestPreviewPanel::navigationStates_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    // first, previous, next, last
    QTest::addColumn<QList<bool>>("enabled");
    // With a single entry it is first and last at once, so both directions are off.
    QTest::newRow("one entry") << 1 << 0 << QList<bool>{false, false, false, false};
    QTest::newRow("first of three") << 3 << 0 << QList<bool>{false, false, true, true};
    QTest::newRow("middle of three") << 3 << 1 << QList<bool>{true, true, true, true};
    QTest::newRow("last of three") << 3 << 2 << QList<bool>{true, true, false, false};
}

void TestPreviewPanel::navigationStates()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QList<bool>, enabled);
    const char *names[] = {"SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8"};
    // Start from the opposite of what is expected, so every button must move.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(editorButton(names[i]));
        // Without this a button that the window never touches could pass by having the right state
        // from the start.
        editorButton(names[i])->setEnabled(!enabled[i]);
    }
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << photo(QStringLiteral("n%1.jpg").arg(i), QSize(32, 24));
    QVERIFY(addAndShow(paths));
    // Adding leaves the last row selected, so the "one entry" and "last of three" cases are
    // already where they should be. Selecting the same row again might show nothing new, and the
    // wait would fail.
    if (m_list->selectedRow() != row)
        QVERIFY(selectAndShow(row));
    for (int i = 0; i < 4; ++i)
        QVERIFY2(editorButton(names[i])->isEnabled() == enabled[i], names[i]);
}

void TestPreviewPanel::selectionByKeyboardAndMouse()
{
    QStringList paths;
    for (const char *model : {"Zero", "One", "Two"}) {
        JpegRecipe fixture;
        fixture.ifd0 = {asciiItem(info::TagModel, model)};
        paths << photo(QString::fromLatin1(model) + QStringLiteral(".jpg"), fixture);
    }
    QVERIFY(addAndShow(paths));
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：Two"));

    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    m_list->setFocus();
    QTest::keyClick(m_list, Qt::Key_Up);
    QVERIFY(!shown.isEmpty() || shown.wait(20000));
    // A second rebuild could come late, so everything pending is delivered before the signals are
    // counted.
    settle();
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：One"));
    // Moving from one row to the next rebuilds the preview once.
    QCOMPARE(shown.count(), 1);

    // Starts the count anew for the mouse, so that one signal is again the expected number.
    shown.clear();
    // The click goes to the viewport because visualRect is in its coordinates.
    const QRect first = m_list->visualRect(m_list->model()->index(0, 0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, first.center());
    QVERIFY(!shown.isEmpty() || shown.wait(20000));
    settle();
    QCOMPARE(m_list->selectedRow(), 0);
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：Zero"));
    QCOMPARE(shown.count(), 1);
}

void TestPreviewPanel::pictureClickAndDoubleClickOpenTheEditor()
{
    // The second photo is selected after adding, which leaves row 0 free to prove that the double
    // click below also changes the selection.
    QVERIFY(addAndShow({photo(QStringLiteral("a.jpg"), QSize(64, 48)),
                        photo(QStringLiteral("b.jpg"), QSize(64, 48))}));
    QVERIFY(m_picture->isVisible());
    QVERIFY(editorOpenedBy([&] { QTest::mouseClick(m_picture, Qt::LeftButton); }));
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_editor->fileList(), static_cast<editor::PhotoList *>(m_list));

    // The list handed over by the first opening is taken away again; otherwise the second check
    // could pass on that leftover.
    m_editor->setFileList(nullptr);
    const QRect first = m_list->visualRect(m_list->model()->index(0, 0));
    QVERIFY(editorOpenedBy([&] { doubleClick(m_list->viewport(), first.center()); }));
    QCOMPARE(m_list->selectedRow(), 0);
}

void TestPreviewPanel::nothingOpensWithoutASelection()
{
    QVERIFY(addAndShow({photo(QStringLiteral("a.jpg"), QSize(64, 48))}));
    // Row -1 clears the selection. The entry itself stays in the list, so this differs from the
    // empty state.
    m_list->selectRow(-1);
    QCOMPARE(m_list->selectedRow(), -1);
    // The panel keeps showing the last photo, but a click opens nothing.
    QVERIFY(m_picture->isVisible());
    QVERIFY(!editorOpenedBy([&] { QTest::mouseClick(m_picture, Qt::LeftButton); }));
    // A double click below the rows selects nothing and opens nothing.
    const QPoint below(20, m_list->viewport()->height() - 5);
    // Makes sure the point really lies under the last row; in a lower window it could hit an entry
    // and the test would check something else.
    QVERIFY(!m_list->indexAt(below).isValid());
    QVERIFY(!editorOpenedBy([&] { doubleClick(m_list->viewport(), below); }));
    QCOMPARE(m_list->selectedRow(), -1);
    // Calls the click handler directly, so the handler itself has to refuse, whatever the widgets
    // let through.
    QVERIFY(!editorOpenedBy([&] { m_form->Image2Click(); }));
    // Also shows that none of the attempts handed the list to the editor on the way.
    QVERIFY(m_editor->fileList() == nullptr);
}

void TestPreviewPanel::wheelRollEndsOnTheLastEntry()
{
    // Large progressive photos without an embedded thumbnail, each in its
    // own colour; every thumbnail goes through the background thread.
    m_preview->setQuickThumbnailWait(0);
    // The last colour is the one expected at the end. Each photo has its own, so a stale thumbnail
    // can be recognised by its pixels, not just by the number of signals.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        JpegRecipe fixture;
        fixture.pixels = solidImage({1600, 1200}, colours[i]);
        fixture.progressive = true;
        fixture.ifd0 = {asciiItem(info::TagModel, QByteArray::number(i))};
        paths << photo(QStringLiteral("roll%1.jpg").arg(i), fixture);
    }
    QVERIFY(addAndShow(paths));
    // Adding ends on row 4, so the roll needs this step back to the top. The spy is created
    // afterwards and does not count these two pictures.
    QVERIFY(selectAndShow(0));

    QSignalSpy shown(m_preview, &info::PreviewGroup::previewShown);
    // Four notches move from row 0 to row 4, one entry each. The loop does not wait in between, so
    // new selections arrive while earlier thumbnails may still be in work.
    for (int step = 0; step < 4; ++step)
        sendWheel(m_list->viewport(), -120);
    QCOMPARE(m_list->selectedRow(), 4);
    // The labels follow every step at once; the picture comes when ready.
    QCOMPARE(label("Label18")->text(), QStringLiteral("相机：4"));
    QVERIFY(!shown.isEmpty() || shown.wait(20000));
    // Dropped results have to pass through the queue before the count below can show that they
    // caused no signal.
    settle();
    // Only the last photo's thumbnail was shown; earlier ones were dropped.
    QCOMPARE(shown.count(), 1);
    QVERIFY(!m_panel->isHidden());
    const QImage picture = m_picture->pixmap().toImage();
    const QColor mean = QColor(meanColour(picture, picture.rect()));
    // Magenta is 255, 0, 255. The margin of 8 per channel allows for JPEG loss and scaling and is
    // still far too small for any of the other four colours.
    QVERIFY2(qAbs(mean.red() - 255) < 8 && mean.green() < 8 && qAbs(mean.blue() - 255) < 8,
             qPrintable(mean.name()));
}

// Real widgets are shown here, so a full QApplication is needed, unlike in tests that only work on
// texts and sizes.
QTEST_MAIN(TestPreviewPanel)
#include "test_preview_panel.moc"
