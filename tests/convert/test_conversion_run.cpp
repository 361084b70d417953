// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion runs started from the real main window, dialogs answered by
// script, photos written by the test kit.
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "convert/output_naming.h"
#include "convert_test_helpers.h"
#include "fixture_jpeg.h"
#include "imaging/image.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace app;

using converttest::entriesOf;
using converttest::expectedJpeg;
using converttest::readAll;
using converttest::sorted;
using imaging::Image;
using testkit::ScriptedDialogs;
using testkit::waitUntil;

namespace {

const QString kDone = QStringLiteral("图片转换完成!");
const QString kStopQuestion = QStringLiteral("你确定要停止正在进行中的图片缩小任务吗？");
const QString kNoFolder = QStringLiteral("请选择新图片的存放目录!");

// Which of the buttons, groups and panels that a run switches are shown and
// enabled, in one comparable line. (The progress bar and the maker's panel
// lie in GroupBox4 and share its enabling.)
QString stateOf(const TForm1 &f)
{
    QStringList parts;
    for (const QWidget *w : std::initializer_list<const QWidget *>{
             f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5,
             f.SpeedButton7, f.SpeedButton10, f.ProgressBar1, f.Panel3, f.GroupBox2, f.GroupBox4})
        parts += w->objectName() + (w->isHidden() ? ":hidden" : "") +
                 (w->isEnabledTo(f.GroupBox4) ? "" : ":off");
    return parts.join(u' ');
}

const QString kIdle =
    QStringLiteral("SpeedButton1 SpeedButton2 SpeedButton3 SpeedButton4 SpeedButton5 SpeedButton7 "
                   "SpeedButton10:hidden ProgressBar1:hidden Panel3 GroupBox2 GroupBox4");
const QString kRunning = QStringLiteral(
    "SpeedButton1:off SpeedButton2:off SpeedButton3:off SpeedButton4:off SpeedButton5:off "
    "SpeedButton7:hidden SpeedButton10 ProgressBar1 Panel3:hidden GroupBox2:off GroupBox4:off");

// Every control of the window with what a user could see change about it.
QStringList everyControl(const TForm1 &f)
{
    QStringList result;
    for (const QWidget *w : f.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        QString line =
            w->objectName() + (w->isHidden() ? " hidden" : "") + (w->isEnabled() ? "" : " off");
        if (const auto *edit = qobject_cast<const QLineEdit *>(w))
            line += u' ' + edit->text();
        if (const auto *bar = qobject_cast<const QProgressBar *>(w))
            line += QStringLiteral(" %1/%2").arg(bar->value()).arg(bar->maximum());
        result += line;
    }
    return result;
}

// Types `text` key by key, letters beyond ASCII too (as an input method
// commits them).
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

testkit::JpegRecipe fixture(int width, int height)
{
    testkit::JpegRecipe s;
    s.width = width;
    s.height = height;
    return s;
}

} // namespace

class TestConversionRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void convertsEveryEntry_data();
    void convertsEveryEntry();
    void namingSchemes_data();
    void namingSchemes();
    void runningStateAndProgress();
    void emptyList();
    void missingFolderChangesNothing();
    void entriesAreReadWhenReached();
    void stopAfterAnEntry();
    void stopAnsweredNo();
    void failuresAreReported();
    void unwritableFolderIsReported();
    void listedPhotoSurvives();
    void existingOutputSurvivesAFailedSave();
    void sizeFieldIsClampedAtStart_data();
    void sizeFieldIsClampedAtStart();
    void closeBoxDuringARun();
    void destroyingTheWindowDuringARun();
    void searchAndRunExcludeEachOther();

private:
    void addPhotos(const QStringList &paths);
    void chooseFolder(const QString &folder);
    // Presses "执行转换" and waits until the worker has ended.
    bool convert();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_in;
    QString m_out;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestConversionRun::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_in = m_dir->filePath(QStringLiteral("in"));
    m_out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(m_in));
    QVERIFY(QDir().mkpath(m_out));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestConversionRun::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestConversionRun::addPhotos(const QStringList &paths)
{
    m_dialogs->openAnswers.enqueue(paths);
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
}

void TestConversionRun::chooseFolder(const QString &folder)
{
    m_dialogs->folderAnswers.enqueue(folder);
    QTest::mouseClick(m_form->SpeedButton6, Qt::LeftButton);
}

bool TestConversionRun::convert()
{
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    return waitUntil([&] { return !m_form->IsConverting(); }, 60000);
}

void TestConversionRun::convertsEveryEntry_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("mode");
    QTest::newRow("75: bicubic") << 75 << int(imaging::InterpolationModeHighQualityBicubic);
    QTest::newRow("71: bicubic") << 71 << int(imaging::InterpolationModeHighQualityBicubic);
    QTest::newRow("70: nearest neighbour") << 70 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("60: nearest neighbour") << 60 << int(imaging::InterpolationModeNearestNeighbor);
    QTest::newRow("50: low quality") << 50 << int(imaging::InterpolationModeLowQuality);
    QTest::newRow("0: low quality") << 0 << int(imaging::InterpolationModeLowQuality);
}

void TestConversionRun::convertsEveryEntry()
{
    QFETCH(int, quality);
    QFETCH(int, mode);
    const QStringList photos{testkit::writeJpeg(m_in, "IMG_0001.JPG", fixture(240, 180)),
                             testkit::writeJpeg(m_in, "竖幅.jpeg", fixture(90, 160)),
                             testkit::writeJpeg(m_in, "square.jpg", fixture(100, 100))};
    addPhotos(photos);
    chooseFolder(m_out);
    m_form->SpinEdit1->setValue(64);
    m_form->TrackBar1->setValue(quality);
    QVERIFY(convert());

    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &report = m_dialogs->messages.first();
    QCOMPARE(report.caption, QStringLiteral("提示"));
    QCOMPARE(report.icon, ui::UserDialogs::Icon::Information);
    QCOMPARE(report.text, kDone);
    QCOMPARE(report.details, QString());
    QCOMPARE(stateOf(*m_form), kIdle);

    const QStringList names{"0_IMG_0001.JPG", "1_竖幅.jpeg", "2_square.jpg"};
    const QList<QSize> sizes{{64, 48}, {36, 64}, {64, 64}};
    QCOMPARE(entriesOf(m_out), sorted(names));
    for (int i = 0; i < 3; ++i) {
        const QString output = m_out + u'/' + names[i];
        QCOMPARE(Image::load(output).size(), sizes[i]);
        // Drawn with the slider's filter and encoded at the slider's quality.
        QCOMPARE(readAll(output),
                 expectedJpeg(photos[i], sizes[i], imaging::InterpolationMode(mode), quality));
    }
    // The three filters give different pictures here, so the comparison
    // above tells them apart (at quality 0 the encoder's coarse steps may
    // not).
    if (quality == 0)
        return;
    const QList<imaging::InterpolationMode> modes{imaging::InterpolationModeHighQualityBicubic,
                                                  imaging::InterpolationModeNearestNeighbor,
                                                  imaging::InterpolationModeLowQuality};
    for (imaging::InterpolationMode other : modes) {
        if (other != mode)
            QVERIFY(readAll(m_out + u'/' + names[0]) !=
                    expectedJpeg(photos[0], sizes[0], other, quality));
    }
}

void TestConversionRun::namingSchemes_data()
{
    const QString date = convert::DateText(QDate::currentDate(), QLocale::system());
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("number and name") << 0 << "" << QStringList{"0_a.jpg", "1_a.jpg"};
    QTest::newRow("number and date")
        << 1 << "" << QStringList{"0_" + date + ".JPG", "1_" + date + ".JPG"};
    QTest::newRow("custom and number") << 2 << "旅行" << QStringList{"旅行_0.JPG", "旅行_1.JPG"};
    QTest::newRow("empty custom text") << 2 << "" << QStringList{"_0.JPG", "_1.JPG"};
}

void TestConversionRun::namingSchemes()
{
    QFETCH(int, scheme);
    QFETCH(QString, custom);
    QFETCH(QStringList, names);
    // Two photos of the same name from different folders.
    QVERIFY(QDir().mkpath(m_in + "/sub"));
    addPhotos({testkit::writeJpeg(m_in, "a.jpg", fixture(40, 30)),
               testkit::writeJpeg(m_in + "/sub", "a.jpg", fixture(30, 40))});
    chooseFolder(m_out);
    m_form->ComboBox2->setCurrentIndex(scheme);
    typeText(m_form->Edit2, custom);
    QVERIFY(convert());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.first().text, kDone);
    QCOMPARE(entriesOf(m_out), sorted(names));
    // Rule 1 at 800 enlarges these small photos.
    QCOMPARE(Image::load(m_out + u'/' + names[0]).size(), QSize(800, 600));
    QCOMPARE(Image::load(m_out + u'/' + names[1]).size(), QSize(600, 800));
}

void TestConversionRun::runningStateAndProgress()
{
    QStringList photos;
    for (int i = 0; i < 4; ++i)
        photos += testkit::writeJpeg(m_in, QStringLiteral("p%1.jpg").arg(i), fixture(64, 48));
    addPhotos(photos);
    chooseFolder(m_out);
    m_form->SpinEdit1->setValue(32);

    // Each step of the bar: its position and maximum, the outputs already
    // written, and the window's state.
    QStringList steps;
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value > 0)
            steps += QStringLiteral("%1/%2 written %3 %4")
                         .arg(value)
                         .arg(m_form->ProgressBar1->maximum())
                         .arg(entriesOf(m_out).size())
                         .arg(stateOf(*m_form) == kRunning ? "running" : stateOf(*m_form));
    });
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    // The controls switch before the worker gets going.
    QCOMPARE(stateOf(*m_form), kRunning);
    QVERIFY(waitUntil([&] { return !m_form->IsConverting(); }, 60000));
    // Position n + 1 once entry n has begun, before its file is written.
    QCOMPARE(steps, QStringList({"1/4 written 0 running", "2/4 written 1 running",
                                 "3/4 written 2 running", "4/4 written 3 running"}));
    QCOMPARE(entriesOf(m_out).size(), 4);
    QCOMPARE(stateOf(*m_form), kIdle);

    // A second run right away: the bar starts again from 0.
    steps.clear();
    QVERIFY(convert());
    QCOMPARE(steps.size(), 4);
    QVERIFY(steps.first().startsWith("1/4 written 4"));
}

void TestConversionRun::emptyList()
{
    chooseFolder(m_out);
    QString stateAtReport;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        stateAtReport = stateOf(*m_form);
    };
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    QCOMPARE(stateOf(*m_form), kRunning);
    QVERIFY(waitUntil([&] { return !m_form->IsConverting(); }, 60000));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.first().text, kDone);
    QCOMPARE(m_dialogs->messages.first().icon, ui::UserDialogs::Icon::Information);
    // The idle state is back before the message shows.
    QCOMPARE(stateAtReport, kIdle);
    QCOMPARE(stateOf(*m_form), kIdle);
    QVERIFY(entriesOf(m_out).isEmpty());
}

void TestConversionRun::missingFolderChangesNothing()
{
    addPhotos({testkit::writeJpeg(m_in, "a.jpg", fixture(40, 30))});
    const QStringList before = everyControl(*m_form);
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &m = m_dialogs->messages.first();
    QCOMPARE(m.caption, QStringLiteral("提示"));
    QCOMPARE(m.text, kNoFolder);
    QCOMPARE(m.icon, ui::UserDialogs::Icon::Error);
    QVERIFY(!m_form->IsConverting());
    QCOMPARE(everyControl(*m_form), before);
    QVERIFY(entriesOf(m_out).isEmpty());
}

// Sorting the list during a run: each position is read when the run reaches
// it, so the entries follow the new order.
void TestConversionRun::entriesAreReadWhenReached()
{
    addPhotos({testkit::writeJpeg(m_in, "b.jpg", fixture(40, 30)),
               testkit::writeJpeg(m_in, "a.jpg", fixture(40, 30)),
               testkit::writeJpeg(m_in, "c.jpg", fixture(40, 30))});
    chooseFolder(m_out);
    m_form->SpinEdit1->setValue(20);
    QVERIFY(m_form->CheckBox2->isEnabled());
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1)
            m_form->CheckBox2->click();
    });
    QVERIFY(convert());
    QCOMPARE(entriesOf(m_out), QStringList({"0_a.jpg", "1_b.jpg", "2_c.jpg"}));
}

void TestConversionRun::stopAfterAnEntry()
{
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos += testkit::writeJpeg(m_in, QStringLiteral("p%1.jpg").arg(i), fixture(64, 48));
    addPhotos(photos);
    chooseFolder(m_out);
    m_form->SpinEdit1->setValue(32);
    // "停止转换" pressed and answered with Yes once entry 1 has begun.
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 2) {
            m_dialogs->answers.enqueue(true);
            QTest::mouseClick(m_form->SpeedButton10, Qt::LeftButton);
        }
    });
    QVERIFY(convert());
    QCOMPARE(m_dialogs->questions, QStringList{kStopQuestion});
    // The entry in hand is still written, no later one.
    QCOMPARE(entriesOf(m_out), QStringList({"0_p0.jpg", "1_p1.jpg"}));
    QCOMPARE(Image::load(m_out + "/1_p1.jpg").size(), QSize(32, 24));
    QCOMPARE(m_form->ProgressBar1->value(), 2);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages.first().text.startsWith(kDone));
    QCOMPARE(stateOf(*m_form), kIdle);
}

void TestConversionRun::stopAnsweredNo()
{
    QStringList photos;
    for (int i = 0; i < 3; ++i)
        photos += testkit::writeJpeg(m_in, QStringLiteral("p%1.jpg").arg(i), fixture(64, 48));
    addPhotos(photos);
    chooseFolder(m_out);
    m_form->SpinEdit1->setValue(32);
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value == 1) {
            m_dialogs->answers.enqueue(false);
            QTest::mouseClick(m_form->SpeedButton10, Qt::LeftButton);
        }
    });
    QVERIFY(convert());
    QCOMPARE(m_dialogs->questions, QStringList{kStopQuestion});
    QCOMPARE(entriesOf(m_out), QStringList({"0_p0.jpg", "1_p1.jpg", "2_p2.jpg"}));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.first().text, kDone);
}

void TestConversionRun::failuresAreReported()
{
    const QString good = testkit::writeJpeg(m_in, "good.jpg", fixture(64, 48));
    const QString spoilt = testkit::writeJpeg(m_in, "spoilt.jpg", fixture(64, 48));
    const QString gone = testkit::writeJpeg(m_in, "gone.jpg", fixture(64, 48));
    addPhotos({good, spoilt, gone, good});
    chooseFolder(m_out);
    // Changed after they were listed.
    testkit::writeFile(m_in, "spoilt.jpg", "no longer a photo");
    QVERIFY(QFile::remove(gone));
    QVERIFY(convert());

    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &m = m_dialogs->messages.first();
    QCOMPARE(m.icon, ui::UserDialogs::Icon::Information);
    QCOMPARE(m.text, kDone + QStringLiteral("\n\n有 2 张图片未能转换。"));
    QCOMPARE(m.details, QDir::toNativeSeparators(spoilt) + "：无法识别的图片\n" +
                            QDir::toNativeSeparators(gone) + "：无法读取：文件或目录不存在");
    QCOMPARE(entriesOf(m_out), QStringList({"0_good.jpg", "3_good.jpg"}));
    QCOMPARE(stateOf(*m_form), kIdle);
}

void TestConversionRun::unwritableFolderIsReported()
{
    const QString folder = m_dir->filePath("removed");
    QVERIFY(QDir().mkpath(folder));
    addPhotos({testkit::writeJpeg(m_in, "a.jpg", fixture(64, 48)),
               testkit::writeJpeg(m_in, "b.jpg", fixture(64, 48))});
    chooseFolder(folder);
    // The folder went away after it was chosen.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(convert());
    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &m = m_dialogs->messages.first();
    QCOMPARE(m.text, kDone + QStringLiteral("\n\n有 2 张图片未能转换。"));
    const QString native = QDir::toNativeSeparators(folder);
    QCOMPARE(m.details, QDir::toNativeSeparators(m_in + "/a.jpg") + "：无法写入：文件或目录不存在（" + native +
                            QDir::separator() + "0_a.jpg）\n" +
                            QDir::toNativeSeparators(m_in + "/b.jpg") + "：无法写入：文件或目录不存在（" + native +
                            QDir::separator() + "1_b.jpg）");
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(stateOf(*m_form), kIdle);
}

// Scheme 2 with the custom text "trip" names entry 0's output trip_0.JPG,
// which is that very photo: it must not be overwritten.
void TestConversionRun::listedPhotoSurvives()
{
    const QString trip0 = testkit::writeJpeg(m_out, "trip_0.JPG", fixture(80, 60));
    const QByteArray original = readAll(trip0);
    addPhotos({trip0, testkit::writeJpeg(m_in, "b.jpg", fixture(64, 48))});
    chooseFolder(m_out);
    m_form->ComboBox2->setCurrentIndex(2);
    typeText(m_form->Edit2, QStringLiteral("trip"));
    m_form->SpinEdit1->setValue(32);
    QVERIFY(convert());
    QCOMPARE(readAll(trip0), original);
    QCOMPARE(Image::load(m_out + "/trip_1.JPG").size(), QSize(32, 24));
    QCOMPARE(entriesOf(m_out), QStringList({"trip_0.JPG", "trip_1.JPG"}));
    const ScriptedDialogs::Message &m = m_dialogs->messages.first();
    QCOMPARE(m.text, kDone + QStringLiteral("\n\n有 1 张图片未能转换。"));
    QVERIFY2(m.details.contains("会覆盖列表中的原图"), qPrintable(m.details));
}

void TestConversionRun::existingOutputSurvivesAFailedSave()
{
#ifdef Q_OS_UNIX
    const QByteArray old(200, 'k');
    const QString existing = testkit::writeFile(m_out, "0_big.jpg", old);
    addPhotos({testkit::writeJpeg(m_in, "big.jpg", fixture(400, 300))});
    chooseFolder(m_out);
    m_form->RadioButton3->click();
    m_form->SpinEdit3->setValue(100);
    m_form->TrackBar1->setValue(95);
    {
        // The new file cannot grow past 4 KB, as on a full disk.
        const converttest::FileSizeLimit limit(4096);
        QVERIFY(limit.isActive());
        QVERIFY(convert());
    }
    QCOMPARE(readAll(existing), old);
    // No temporary file is left behind.
    QCOMPARE(entriesOf(m_out), QStringList{"0_big.jpg"});
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages.first().details.contains("无法写入"));
#else
    QSKIP("needs a file size limit");
#endif
}

void TestConversionRun::sizeFieldIsClampedAtStart_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed"); // by keys, with the focus in the field
    QTest::addColumn<int>("used");   // the number the run reads
    QTest::addColumn<QSize>("size"); // of a 300 x 200 photo
    QTest::newRow("rule 1 emptied") << "RadioButton1"
                                    << "SpinEdit1"
                                    << "" << true << 1 << QSize(1, 1);
    QTest::newRow("rule 1 empty text") << "RadioButton1"
                                       << "SpinEdit1"
                                       << "" << false << 1 << QSize(1, 1);
    QTest::newRow("rule 2 zero") << "RadioButton2"
                                 << "SpinEdit2"
                                 << "0" << true << 1 << QSize(1, 1);
    QTest::newRow("rule 3 zero percent") << "RadioButton3"
                                         << "SpinEdit3"
                                         << "00" << true << 1 << QSize(3, 2);
    QTest::newRow("rule 4 width zero") << "RadioButton4"
                                       << "SpinEdit4"
                                       << "0" << false << 1 << QSize(1, 600);
    QTest::newRow("rule 4 height emptied") << "RadioButton4"
                                           << "SpinEdit5"
                                           << "" << true << 1 << QSize(800, 1);
}

void TestConversionRun::sizeFieldIsClampedAtStart()
{
    QFETCH(QString, radio);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(int, used);
    QFETCH(QSize, size);
    addPhotos({testkit::writeJpeg(m_in, "a.jpg", fixture(300, 200))});
    chooseFolder(m_out);
    m_form->findChild<QRadioButton *>(radio)->click();
    auto *spin = m_form->findChild<QSpinBox *>(field);
    auto *edit = spin->findChild<QLineEdit *>();
    if (typed) {
        // Still in the field when "执行转换" is pressed (it takes no focus).
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
        QVERIFY(spin->hasFocus());
    } else {
        // A text the field's own checks never saw.
        edit->setText(text);
    }
    QCOMPARE(spin->cleanText(), text);
    QVERIFY(convert());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.first().text, kDone);
    QCOMPARE(Image::load(m_out + "/0_a.jpg").size(), size);
    // The field shows the number the run used.
    QCOMPARE(spin->value(), used);
    QCOMPARE(spin->cleanText(), QString::number(used));
    QCOMPARE(stateOf(*m_form), kIdle);
}

void TestConversionRun::closeBoxDuringARun()
{
    QStringList photos;
    for (int i = 0; i < 5; ++i)
        photos += testkit::writeJpeg(m_in, QStringLiteral("p%1.jpg").arg(i), fixture(320, 240));
    addPhotos(photos);
    chooseFolder(m_out);
    bool closedAtOnce = true;
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        // The worker waits for this thread now: the window must not wait for
        // it in turn, so it stays open for the moment.
        if (value == 1)
            closedAtOnce = m_form->close();
    });
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !m_form->isVisible(); }, 60000));
    QVERIFY(!closedAtOnce);
    QVERIFY(!m_form->IsConverting());
    QCOMPARE(stateOf(*m_form), kIdle);
    // No completion message; the entry in hand is whole, nothing after it.
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(entriesOf(m_out), QStringList{"0_p0.jpg"});
    QCOMPARE(Image::load(m_out + "/0_p0.jpg").size(), QSize(800, 600));
}

// At program exit the window may go away mid-run: the worker ends after the
// file in hand and nothing touches the gone window.
void TestConversionRun::destroyingTheWindowDuringARun()
{
    const QString photo = testkit::writeJpeg(m_in, "p.jpg", fixture(320, 240));
    addPhotos(QStringList(40, photo));
    chooseFolder(m_out);
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return m_form->ProgressBar1->value() >= 2; }, 60000));
    m_form.reset();
    QCoreApplication::processEvents();
    QVERIFY(m_dialogs->messages.isEmpty());
    const QStringList written = entriesOf(m_out);
    QVERIFY(written.size() < 40);
    for (const QString &name : written)
        QCOMPARE(Image::load(m_out + u'/' + name).size(), QSize(800, 600));
}

void TestConversionRun::searchAndRunExcludeEachOther()
{
    TForm1 &f = *m_form;
    const QString searched = m_dir->filePath("searched");
    QVERIFY(QDir().mkpath(searched));
    testkit::writeJpeg(searched, "a.jpg", fixture(64, 48));
    testkit::writeFile(searched, "b.jpg", "not a photo");
    testkit::writeJpeg(searched, "c.jpg", fixture(64, 48));
    chooseFolder(m_out);

    // A search: its message about the bad file comes while it runs.
    bool runButtonOff = false;
    bool runStarted = true;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        runButtonOff = f.IsSearching() && !f.SpeedButton7->isEnabled();
        f.SpeedButton7Click();
        runStarted = f.IsConverting();
    };
    m_dialogs->folderAnswers.enqueue(searched);
    QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !f.IsSearching(); }));
    QVERIFY(runButtonOff);
    QVERIFY(!runStarted);
    QCOMPARE(f.ListView1->count(), 2);
    m_dialogs->onMessage = nullptr;
    m_dialogs->messages.clear();

    // A run: the search button is off and refuses.
    bool searchButtonOff = false;
    bool searchStarted = true;
    connect(f.ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value != 1)
            return;
        searchButtonOff = !f.SpeedButton2->isEnabled();
        m_dialogs->folderAnswers.enqueue(searched);
        f.SpeedButton2Click();
        searchStarted = f.IsSearching();
    });
    QVERIFY(convert());
    QVERIFY(searchButtonOff);
    QVERIFY(!searchStarted);
    QCOMPARE(f.ListView1->count(), 2);
    QCOMPARE(entriesOf(m_out).size(), 2);
    QCOMPARE(stateOf(f), kIdle);
}

QTEST_MAIN(TestConversionRun)
#include "test_conversion_run.moc"
