// SPDX-License-Identifier: GPL-3.0-or-later
// The save and wallpaper commands of the crop overlay's menu, run through the
// real editor in crop mode with a selection set by the menu: the files they
// write, the dialogs they open, what they refuse and how they fail.
#include "app/file_list_model.h"
#include "editor/custom_selection_dialog.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/selection_wallpaper.h"
#include "editor_outputs.h"
#include "editor_session.h"
#include "fixture_jpeg.h"
#include "widget_helpers.h"
#include "imaging/encoders.h"
#include "imaging/image.h"
#include "imaging/rounding.h"
#include "ui/flat_combo_box.h"
#include "ui/flat_spin_edit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cmath>
#include <memory>

using namespace app;

using namespace testkit;

Q_DECLARE_METATYPE(platform::WallpaperPlacement)

namespace {

// The photo as the editor shows it in orientation `index` of ComboBox1.
QImage oriented(const QImage &photo, int index)
{
    switch (index) {
    case 0:
        return photo;
    case 1: // "旋转90度", clockwise
        return photo.transformed(QTransform().rotate(90));
    case 4: // "镜像"
        return photo.mirrored(true, false);
    }
    qFatal("orientation %d is not used here", index);
}

// Empty when the JPEG file holds exactly the pixels `expected` gives through
// the program's JPEG writer at `quality`; otherwise the first difference.
QString sameAsWritten(const QString &path, const QImage &expected, int quality)
{
    const QImage written = decodeWithLibjpeg(readAll(path));
    const QImage reference =
        decodeWithLibjpeg(imaging::encodeJpeg(imaging::Image::fromQImage(expected), quality));
    return compareImages(written, reference, 0);
}

} // namespace

class TestEditorSaving : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesTheSelection_data();
    void savesTheSelection();
    void saveDialogOffersTheLastName();
    void noSelectionOpensNoDialog();
    void cancelledDialogSavesNothing_data();
    void cancelledDialogSavesNothing();
    void refusesTheListedPhotos_data();
    void refusesTheListedPhotos();
    void customSizeOutOfReach_data();
    void customSizeOutOfReach();
    void failedSaveLeavesNoFile_data();
    void failedSaveLeavesNoFile();

    void emptySelectionIsNoBackground_data();
    void emptySelectionIsNoBackground();
    void setsTheBackground_data();
    void setsTheBackground();
    void desktopRefusalIsShown();

private:
    // Turns the view by ComboBox1, as the user's choice does.
    void turn(int index);
    // Enters crop mode, remembering what the screen shows, then sets a
    // selection of `size` window pixels with "自定义" and moves it by
    // `moveBy` with the mouse.
    void select(QSize size, QPoint moveBy = QPoint(30, 20));
    // The selection in photo pixels of the turned photo, as the read-out
    // "实际大小" gives its size: s = photo width / drawn width, each value
    // rounded half to even.
    [[nodiscard]] QRect expectedSource() const;
    // Answers the next "选区按自定义尺寸保存" dialog: checks how it was
    // prepared, then chooses the side, the number, the quality and the file
    // (with "文件") and confirms.
    void answerSetupDialog(bool byHeight, int number, int quality, const QString &file);
    // Answers the dialog of `command` (N6, N7 or N14) with `file`.
    void answerWith(const QString &command, const QString &file);
    // The one message shown: an error that names `file`.
    void verifyErrorNaming(const QString &file);
    [[nodiscard]] QString out(const QString &name) const { return m_out->filePath(name); }
    [[nodiscard]] QString bitmapPath() const
    {
        return QDir(editor::WallpaperFolder()).filePath(QStringLiteral("rodo.BMP"));
    }

    QTemporaryDir m_dir; // the photos
    QString m_photo;     // twice the image area's width: drawn at s = 2
    QString m_other;     // also listed
    QImage m_pixels;     // m_photo decoded
    QSize m_drawn;       // m_photo's drawn size when upright
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<EditorSession> m_session;
    editor::TshowjpgDlg *m_editor = nullptr;
    QImage m_cropScreen; // the screen right after entering crop mode
    RecordingDesktop m_desktop;
};

void TestEditorSaving::initTestCase()
{
    // The wallpaper's bitmap goes to a folder of the tests.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Open to the unprivileged user the failing-save test may switch to.
    QVERIFY(QFile::setPermissions(m_dir.path(), kOpenFolder));

    // The editor's image area lies right of the 201-pixel information panel
    // and above the 40-pixel toolbar: a photo twice the area's width and
    // relatively wider is drawn at exactly half its size.
    m_other = writeJpeg(m_dir.path(), QStringLiteral("other.jpg"), JpegRecipe{});
    QSize area;
    {
        EditorSession probe;
        probe.list({m_other});
        QVERIFY(probe.open());
        area = probe.editor->size() - QSize(201, 40);
    }
    m_drawn = QSize(area.width(), qMin(area.height() - 10, area.width() * 3 / 4));
    JpegRecipe fixture;
    fixture.pixels = testPattern(2 * m_drawn.width(), 2 * m_drawn.height());
    fixture.colour = JpegRecipe::Colour::Rgb444;
    fixture.quality = 95;
    fixture.ifd0 = {asciiItem(0x010F, "Maker"), asciiItem(0x0110, "Model")};
    fixture.exifIfd = {asciiItem(0x9003, "2024:05:01 10:00:00")};
    m_photo = writeJpeg(m_dir.path(), QStringLiteral("photo.jpg"), fixture);
    m_pixels = imaging::Image::load(m_photo).pixels().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!m_pixels.isNull());
    platform::setDesktopBackground(&m_desktop);
}

void TestEditorSaving::init()
{
    m_session.reset(); // a failed init() is not cleaned up
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
    QVERIFY(QFile::setPermissions(m_out->path(), kOpenFolder));
    QDir(editor::WallpaperFolder()).removeRecursively();
    m_desktop.calls.clear();
    m_desktop.succeed = true;
    m_session = std::make_unique<EditorSession>();
    m_editor = m_session->editor;
    m_session->list({m_photo, m_other});
    QVERIFY(m_session->open());
    QCOMPARE(m_session->drawnPlace().size(), m_drawn);
}

void TestEditorSaving::cleanup()
{
    m_session.reset();
    if (m_out) {
        for (const QString &name : entriesOf(m_out->path()))
            QFile::setPermissions(out(name), kOpenFolder);
        m_out.reset();
    }
    QDir(editor::WallpaperFolder()).removeRecursively();
}

void TestEditorSaving::turn(int index)
{
    testkit::control<QComboBox>(m_editor, "ComboBox1")->setCurrentIndex(index);
    emit testkit::control<QComboBox>(m_editor, "ComboBox1")->activated(index);
    QVERIFY(m_session->settle());
}

void TestEditorSaving::select(QSize size, QPoint moveBy)
{
    m_session->toggleCropMode();
    QVERIFY(m_editor->viewState().FCropMode);
    m_cropScreen = m_session->screen();
    m_session->dialogs.dialogAnswers.enqueue([size](QDialog *dialog) {
        auto *dlg = qobject_cast<editor::TselectDlg *>(dialog);
        typeOver(dlg->FlatSpinEditInteger1, QString::number(size.width()));
        typeOver(dlg->FlatSpinEditInteger2, QString::number(size.height()));
        QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
    });
    m_session->trigger("N18");
    const QRect drawn = m_session->drawnPlace();
    const QPoint centre = drawn.topLeft() + QPoint(size.width() / 2, size.height() / 2);
    m_session->hover(centre);
    m_session->press(centre);
    m_session->drag(centre + moveBy);
    m_session->release(centre + moveBy);
    const QPoint corner = drawn.topLeft() + moveBy;
    QCOMPARE(m_editor->cropState().selection,
             (editor::Selection{corner.x(), corner.y(), corner.x() + size.width(),
                                corner.y() + size.height()}));
    // The read-out names the size the photo-scale save writes.
    m_session->tick();
    const QRect source = expectedSource();
    QCOMPARE(testkit::control<QLineEdit>(m_editor, "Edit3")->text(),
             QStringLiteral("%1×%2").arg(source.width()).arg(source.height()));
}

QRect TestEditorSaving::expectedSource() const
{
    const editor::ViewState &view = m_editor->viewState();
    const editor::Selection &sel = m_editor->cropState().selection;
    const double s = double(view.FPhotoWidth) / (view.FPicRight - view.FPicLeft);
    const auto scaled = [s](int distance) { return int(imaging::RoundHalfEven(distance * s)); };
    return {scaled(sel.FSelX1 - view.FPicLeft), scaled(sel.FSelY1 - view.FPicTop),
            scaled(sel.FSelX2 - sel.FSelX1), scaled(sel.FSelY2 - sel.FSelY1)};
}

void TestEditorSaving::answerSetupDialog(bool byHeight, int number, int quality,
                                         const QString &file)
{
    const int selectionWidth = m_editor->cropState().selection.width();
    const QRect source = expectedSource();
    m_session->dialogs.saveAnswers.enqueue(file);
    m_session->dialogs.dialogAnswers.enqueue([=](QDialog *dialog) {
        auto *dlg = qobject_cast<editor::TSetupDlg *>(dialog);
        QVERIFY(dlg);
        QCOMPARE(dlg->FlatComboBox1->currentIndex(), 0);
        QVERIFY(dlg->Edit1->text().isEmpty());
        QCOMPARE(dlg->TrackBar1->value(), 75);
        QCOMPARE(dlg->FlatEdit1->text(), QStringLiteral("75"));
        QCOMPARE(dlg->FlatSpinEditInteger1->value(), selectionWidth);
        QCOMPARE(dlg->Label4->text(),
                 QStringLiteral("最大不失真尺寸: %1×%2").arg(source.width()).arg(source.height()));
        dlg->FlatComboBox1->setCurrentIndex(byHeight ? 1 : 0);
        typeOver(dlg->FlatSpinEditInteger1, QString::number(number));
        dlg->TrackBar1->setValue(quality);
        QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton); // "文件"
        QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton); // "确定"
    });
}

void TestEditorSaving::answerWith(const QString &command, const QString &file)
{
    if (command == u"N14")
        answerSetupDialog(false, 50, 75, file);
    else
        m_session->dialogs.saveAnswers.enqueue(file);
}

void TestEditorSaving::verifyErrorNaming(const QString &file)
{
    QCOMPARE(m_session->dialogs.messages.size(), 1);
    const ScriptedDialogs::Message &message = m_session->dialogs.messages[0];
    QCOMPARE(message.caption, QStringLiteral("错误"));
    QCOMPARE(message.icon, ui::UserDialogs::Icon::Error);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(file)), qPrintable(message.text));
}

// --- Saving the selection ------------------------------------------------------

void TestEditorSaving::savesTheSelection_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("selection"); // window pixels
    QTest::addColumn<bool>("byHeight");   // the custom size's side and number
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("quality");

    QTest::newRow("保存选区中的图像") << "N6" << 0 << QSize(500, 250) << false << 0 << 90;
    QTest::newRow("保存选区中的图像, 旋转90度") << "N6" << 1 << QSize(300, 200) << false << 0 << 90;
    QTest::newRow("选区按原图比例保存") << "N7" << 0 << QSize(500, 250) << false << 0 << 75;
    QTest::newRow("选区按原图比例保存, 旋转90度")
        << "N7" << 1 << QSize(300, 200) << false << 0 << 75;
    QTest::newRow("选区按原图比例保存, 镜像") << "N7" << 4 << QSize(500, 250) << false << 0 << 75;
    QTest::newRow("自定义尺寸, 高度 250") << "N14" << 0 << QSize(500, 250) << true << 250 << 75;
    QTest::newRow("自定义尺寸, 宽度 300, quality 30")
        << "N14" << 0 << QSize(500, 250) << false << 300 << 30;
    QTest::newRow("自定义尺寸, 旋转90度, 宽度 200")
        << "N14" << 1 << QSize(300, 200) << false << 200 << 75;
}

// Each command writes what its menu item promises, from the selection as
// the editor shows it, without the photo's metadata.
void TestEditorSaving::savesTheSelection()
{
    QFETCH(QString, command);
    QFETCH(int, orientation);
    QFETCH(QSize, selection);
    QFETCH(bool, byHeight);
    QFETCH(int, number);
    QFETCH(int, quality);
    if (orientation != 0)
        turn(orientation);
    select(selection);
    const QRect source = expectedSource();
    if (orientation == 0) // s = 2, moved by 30, 20
        QCOMPARE(source, QRect(QPoint(60, 40), selection * 2));

    const QString file = out(QStringLiteral("saved.JPG"));
    if (command == u"N14")
        answerSetupDialog(byHeight, number, quality, file);
    else
        m_session->dialogs.saveAnswers.enqueue(file);
    m_session->trigger(qPrintable(command));
    QVERIFY(m_session->waitForCommand());
    QVERIFY2(m_session->dialogs.messages.isEmpty(),
             qPrintable(m_session->dialogs.messages.value(0).text));
    QCOMPARE(entriesOf(m_out->path()), QStringList{QStringLiteral("saved.JPG")});
    const QImage photo = oriented(m_pixels, orientation);

    if (command == u"N6") {
        // The screen's pixels of the selection, stretched by one pixel (the
        // first column and row are left out of the source), each target
        // pixel taking the source pixel under its centre.
        const editor::Selection &sel = m_editor->cropState().selection;
        const QRect from(QPoint(sel.FSelX1 + 1, sel.FSelY1 + 1),
                         QPoint(sel.FSelX2 - 1, sel.FSelY2 - 1));
        const auto sample = [](int target, int first, int sourceSize, int targetSize) {
            return first + int(std::floor((target + 0.5) * sourceSize / targetSize));
        };
        QImage expected(selection, QImage::Format_RGB32);
        for (int y = 0; y < selection.height(); ++y) {
            for (int x = 0; x < selection.width(); ++x)
                expected.setPixel(
                    x, y,
                    m_cropScreen.pixel(sample(x, from.left(), from.width(), selection.width()),
                                       sample(y, from.top(), from.height(), selection.height())));
        }
        const QString problem = checkSavedJpeg(file, selection, 90);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString difference = sameAsWritten(file, expected, 90);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else if (command == u"N7") {
        const QString problem = checkSavedJpeg(file, source.size(), 75);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString difference = sameAsWritten(file, photo.copy(source), 75);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    } else {
        const int w = source.width(), h = source.height();
        const QSize size = byHeight
                               ? QSize(int(imaging::RoundHalfEven(double(w * number) / h)), number)
                               : QSize(number, int(imaging::RoundHalfEven(double(h * number) / w)));
        if (orientation == 0 && byHeight)
            QCOMPARE(size, QSize(500, 250)); // from a 1000 x 500 cut
        const QString problem = checkSavedJpeg(file, size, quality);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The cut scaled by Qt, through the same JPEG writer: the same up
        // to the filters' differences, and clearly closer than the region a
        // few photo pixels off.
        const QImage saved = decodeWithLibjpeg(readAll(file));
        const auto scaledFrom = [&](const QRect &region) {
            const QImage scaled =
                photo.copy(region).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return decodeWithLibjpeg(
                imaging::encodeJpeg(imaging::Image::fromQImage(scaled), quality));
        };
        const double difference = meanAbsoluteDifference(saved, scaledFrom(source));
        const double shifted = meanAbsoluteDifference(saved, scaledFrom(source.translated(6, 4)));
        QVERIFY2(difference < 6 && shifted > 2 * difference,
                 qPrintable(QStringLiteral("%1 against %2").arg(difference).arg(shifted)));
    }
}

// The dialog offers "*.JPG" and the name chosen last; a bare name gets ".JPG".
void TestEditorSaving::saveDialogOffersTheLastName()
{
    select(QSize(100, 80));
    ScriptedDialogs &dialogs = m_session->dialogs;
    dialogs.saveAnswers.enqueue(out(QStringLiteral("a.JPG")));
    m_session->trigger("N7");
    QVERIFY(m_session->waitForCommand());
    dialogs.saveAnswers.enqueue(out(QStringLiteral("b")));
    m_session->trigger("N6");
    QVERIFY(m_session->waitForCommand());
    QCOMPARE(dialogs.saveFilters, QStringList(2, QStringLiteral("*.JPG")));
    QCOMPARE(dialogs.saveSuffixes, QStringList(2, QStringLiteral("JPG")));
    QCOMPARE(dialogs.saveSelectedNames, (QStringList{QString(), out(QStringLiteral("a.JPG"))}));
    QCOMPARE(entriesOf(m_out->path()), (QStringList{"a.JPG", "b.JPG"}));
    QVERIFY(checkSavedJpeg(out(QStringLiteral("b.JPG")), QSize(100, 80), 90).isEmpty());
}

// Right after entering crop mode, after a click and after "不选" there is
// nothing to save: no dialog opens.
void TestEditorSaving::noSelectionOpensNoDialog()
{
    m_session->toggleCropMode();
    const QRect drawn = m_session->drawnPlace();
    for (int step = 0; step < 3; ++step) {
        if (step == 1)
            m_session->drawSelection(drawn.center(), drawn.center());
        if (step == 2)
            m_session->trigger("N5");
        QVERIFY(m_editor->cropState().selection.isEmpty());
        for (const char *command : {"N6", "N7", "N14"}) {
            m_session->trigger(command);
            QVERIFY(!m_session->commandRunning());
        }
    }
    QVERIFY(m_session->dialogs.saveFilters.isEmpty());
    QCOMPARE(m_session->dialogs.dialogsRun, QStringList{QStringLiteral("showjpgDlg")});
    QVERIFY(m_session->dialogs.messages.isEmpty());
    QVERIFY(entriesOf(m_out->path()).isEmpty());
}

void TestEditorSaving::cancelledDialogSavesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer"); // for the custom-size dialog
    QTest::newRow("保存选区中的图像") << "N6" << QString();
    QTest::newRow("选区按原图比例保存") << "N7" << QString();
    QTest::newRow("自定义尺寸, 放弃") << "N14"
                                      << "放弃";
    QTest::newRow("自定义尺寸, close box") << "N14"
                                           << "close box";
    QTest::newRow("自定义尺寸, 确定 without a file") << "N14"
                                                     << "确定";
}

void TestEditorSaving::cancelledDialogSavesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    select(QSize(100, 80));
    if (command == u"N14") {
        m_session->dialogs.dialogAnswers.enqueue([answer](QDialog *dialog) {
            auto *dlg = qobject_cast<editor::TSetupDlg *>(dialog);
            if (answer == u"放弃")
                QTest::mouseClick(dlg->SpeedButton3, Qt::LeftButton);
            else if (answer == u"确定")
                QTest::mouseClick(dlg->SpeedButton2, Qt::LeftButton);
        });
    }
    m_session->trigger(qPrintable(command));
    QVERIFY(m_session->waitForCommand());
    QVERIFY(entriesOf(m_out->path()).isEmpty());
    QVERIFY(!m_editor->cropState().FSkipMouseMove);
    if (answer == u"确定") {
        QCOMPARE(m_session->dialogs.messages.size(), 1);
        QCOMPARE(m_session->dialogs.messages[0].text, QStringLiteral("请选择文件名!"));
        QCOMPARE(m_session->dialogs.messages[0].caption, QStringLiteral("提示"));
    } else {
        QVERIFY(m_session->dialogs.messages.isEmpty());
    }
}

void TestEditorSaving::refusesTheListedPhotos_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("shownPhoto"); // the photo on display, or the other listed one
    QTest::addColumn<bool>("emptyList");  // the main list emptied behind the editor
    QTest::newRow("保存选区中的图像 over another listed photo") << "N6" << false << false;
    QTest::newRow("选区按原图比例保存 over the photo on display") << "N7" << true << false;
    QTest::newRow("自定义尺寸 over another listed photo") << "N14" << false << false;
    QTest::newRow("保存选区中的图像 over the photo on display, list emptied")
        << "N6" << true << true;
}

// A name of a listed photo is refused with a message; the photo stays whole.
void TestEditorSaving::refusesTheListedPhotos()
{
    QFETCH(QString, command);
    QFETCH(bool, shownPhoto);
    QFETCH(bool, emptyList);
    select(QSize(100, 80));
    if (emptyList)
        m_session->form->ListView1->listModel()->clear();
    const QString target = shownPhoto ? m_photo : m_other;
    const QByteArray before = readAll(target);
    // The other tests need the photos whole, whatever happens here.
    const auto restore = qScopeGuard([&] {
        if (readAll(target) != before)
            writeFile(m_dir.path(), QFileInfo(target).fileName(), before);
    });
    answerWith(command, target);
    m_session->trigger(qPrintable(command));
    QVERIFY(m_session->waitForCommand());
    verifyErrorNaming(target);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_session->dialogs.messages[0].text.contains(QStringLiteral("会覆盖列表中的原图")),
             qPrintable(m_session->dialogs.messages[0].text));
    QCOMPARE(readAll(target), before);
    QCOMPARE(entriesOf(m_dir.path()), (QStringList{"other.jpg", "photo.jpg"}));
}

void TestEditorSaving::customSizeOutOfReach_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    // The cut is 200 x 160 photo pixels.
    QTest::newRow("0") << 0 << QStringLiteral("新尺寸无效");
    QTest::newRow("-5") << -5 << QStringLiteral("新尺寸无效");
    QTest::newRow("40000 x 32000") << 40000 << QStringLiteral("新尺寸过大");
}

// A typed number the imaging layer cannot make a picture of: a message
// naming the file, and no file.
void TestEditorSaving::customSizeOutOfReach()
{
    QFETCH(int, number);
    QFETCH(QString, reason);
    select(QSize(100, 80));
    const QString file = out(QStringLiteral("custom.JPG"));
    answerSetupDialog(false, number, 75, file);
    m_session->trigger("N14");
    QVERIFY(m_session->waitForCommand());
    verifyErrorNaming(file);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_session->dialogs.messages[0].text.contains(reason),
             qPrintable(m_session->dialogs.messages[0].text));
    QVERIFY(entriesOf(m_out->path()).isEmpty());
}

void TestEditorSaving::failedSaveLeavesNoFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("保存选区中的图像") << "N6";
    QTest::newRow("选区按原图比例保存") << "N7";
    QTest::newRow("选区按自定义尺寸保存") << "N14";
}

// Into a folder that may not be written: a message naming the file, and
// nothing left behind.
void TestEditorSaving::failedSaveLeavesNoFile()
{
    QFETCH(QString, command);
    select(QSize(100, 80));
    const QString folder = out(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, kReadOnlyFolder));
    const QString target = QDir(folder).filePath(QStringLiteral("new.JPG"));
    answerWith(command, target);
    {
        const WithoutRootAccess asUser;
        if (!asUser.isActive())
            QSKIP("cannot give up root's access here");
        m_session->trigger(qPrintable(command));
        QVERIFY(m_session->waitForCommand());
    }
    verifyErrorNaming(target);
    QVERIFY(entriesOf(folder).isEmpty());
}

// --- The desktop background ---------------------------------------------------------

void TestEditorSaving::emptySelectionIsNoBackground_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("居中") << "N12";
    QTest::newRow("平铺") << "N10";
    QTest::newRow("拉伸") << "N11";
    QTest::newRow("桌面尺寸") << "N17";
}

void TestEditorSaving::emptySelectionIsNoBackground()
{
    QFETCH(QString, command);
    m_session->toggleCropMode();
    m_session->trigger(qPrintable(command));
    m_session->drawSelection(m_session->drawnPlace().center(), m_session->drawnPlace().center());
    m_session->trigger(qPrintable(command));
    QVERIFY(m_session->waitForCommand());
    QCOMPARE(m_session->dialogs.messages.size(), 2);
    for (const ScriptedDialogs::Message &message : m_session->dialogs.messages) {
        QCOMPARE(message.text, QStringLiteral("选区不能为空"));
        QCOMPARE(message.caption, QStringLiteral("错误"));
        QCOMPARE(message.icon, ui::UserDialogs::Icon::Error);
    }
    QVERIFY(m_desktop.calls.isEmpty());
    QVERIFY(!QFile::exists(bitmapPath()));
}

void TestEditorSaving::setsTheBackground_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<platform::WallpaperPlacement>("placement");
    QTest::addColumn<bool>("screenSize");
    QTest::newRow("居中") << "N12" << 0 << platform::WallpaperPlacement::Centred << false;
    QTest::newRow("平铺") << "N10" << 0 << platform::WallpaperPlacement::Tiled << false;
    QTest::newRow("拉伸") << "N11" << 0 << platform::WallpaperPlacement::Stretched << false;
    QTest::newRow("桌面尺寸") << "N17" << 0 << platform::WallpaperPlacement::Centred << true;
    QTest::newRow("居中, 旋转90度") << "N12" << 1 << platform::WallpaperPlacement::Centred << false;
}

// The bitmap is the cut at the photo's resolution in the orientation shown,
// or stretched to the screen; the desktop is asked once, with the placement.
void TestEditorSaving::setsTheBackground()
{
    QFETCH(QString, command);
    QFETCH(int, orientation);
    QFETCH(platform::WallpaperPlacement, placement);
    QFETCH(bool, screenSize);
    if (orientation != 0)
        turn(orientation);
    select(QSize(300, 200));
    const QRect source = expectedSource();
    m_session->trigger(qPrintable(command));
    QVERIFY(m_session->waitForCommand());
    QVERIFY2(m_session->dialogs.messages.isEmpty(),
             qPrintable(m_session->dialogs.messages.value(0).text));
    QCOMPARE(m_desktop.calls.size(), 1);
    const RecordingDesktop::Call &call = m_desktop.calls[0];
    QCOMPARE(call.file, bitmapPath());
    QCOMPARE(call.placement, placement);
    QCOMPARE(bmpBitsPerPixel(call.contents), 24);
    QCOMPARE(readAll(call.file), call.contents);

    const QImage bitmap =
        QImage::fromData(call.contents, "BMP").convertToFormat(QImage::Format_RGB32);
    const QImage region = oriented(m_pixels, orientation).copy(source);
    if (screenSize) {
        const QScreen *screen = m_editor->screen();
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        QCOMPARE(bitmap.size(), size);
        const QImage expected =
            region.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = meanAbsoluteDifference(bitmap, expected);
        QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
    } else {
        const QString difference = compareImages(bitmap, region, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestEditorSaving::desktopRefusalIsShown()
{
    m_desktop.succeed = false;
    select(QSize(300, 200));
    m_session->trigger("N12");
    QVERIFY(m_session->waitForCommand());
    QCOMPARE(m_desktop.calls.size(), 1);
    QCOMPARE(m_session->dialogs.messages.size(), 1);
    QCOMPARE(m_session->dialogs.messages[0].caption, QStringLiteral("错误"));
    QCOMPARE(m_session->dialogs.messages[0].text,
             QStringLiteral("无法设置桌面背景：不支持当前桌面（Test）。"));
}

QTEST_MAIN(TestEditorSaving)
#include "test_editor_saving.moc"
