// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion runs started from the real main window, dialogs answered by
// script, photos written by the test kit.
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "conversion_cases.h"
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

#include <optional>

using namespace app;

using converttest::CaseFiles;
using converttest::ConversionCase;
using converttest::entriesOf;
using converttest::expectedJpeg;
using converttest::readAll;
using converttest::sorted;
using imaging::Image;
using testkit::ScriptedDialogs;
using testkit::waitUntil;

namespace {

// The whole text of a run without failures, damage or a stop. Comparing for equality therefore
// also rules out the lines added for those.
const QString kDone = QStringLiteral("图片转换完成!");
const QString kStopQuestion = QStringLiteral("你确定要停止正在进行中的图片缩小任务吗？");
const QString kNoFolder = QStringLiteral("请选择新图片的存放目录!");

// Which of the buttons, groups and panels that a run switches are shown and
// enabled, in one comparable line. (The progress bar and the maker's panel
// lie in GroupBox4 and share its enabling.)
QString stateOf(const TForm1 &f)
{
    // isHidden() tells whether the widget itself was hidden, whatever its parents do.
    // isEnabledTo() stops below GroupBox4, so what lies inside is not marked off just because the
    // group is; widgets outside it are judged up to the window.
    QStringList parts;
    for (const QWidget *w : std::initializer_list<const QWidget *>{
             f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5,
             f.SpeedButton7, f.SpeedButton10, f.ProgressBar1, f.Panel3, f.GroupBox2, f.GroupBox4})
        parts += w->objectName() + (w->isHidden() ? ":hidden" : "") +
                 (w->isEnabledTo(f.GroupBox4) ? "" : ":off");
    return parts.join(u' ');
}

// Must name the widgets in the order of the list in stateOf(), since the two are compared as whole
// lines.
const QString kIdle =
    QStringLiteral("SpeedButton1 SpeedButton2 SpeedButton3 SpeedButton4 SpeedButton5 SpeedButton7 "
                   "SpeedButton10:hidden ProgressBar1:hidden Panel3 GroupBox2 GroupBox4");
// While a run lasts, the stop button SpeedButton10 takes the place of SpeedButton7 and the
// progress bar that of Panel3.
const QString kRunning = QStringLiteral(
    "SpeedButton1:off SpeedButton2:off SpeedButton3:off SpeedButton4:off SpeedButton5:off "
    "SpeedButton7:hidden SpeedButton10 ProgressBar1 Panel3:hidden GroupBox2:off GroupBox4:off");

// Every control of the window with what a user could see change about it.
QStringList everyControl(const TForm1 &f)
{
    // Walks the whole tree of children and skips widgets without a name, which could not be told
    // apart in the result.
    QStringList result;
    for (const QWidget *w : f.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        // isEnabled() takes the parents into account here, unlike in stateOf(), because a user
        // sees a field in a disabled group as off.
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
    // Sends each character as the text of an unknown key, since there is no key code for a
    // character such as 旅.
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

// Works the real window by mouse and keys and reads the result from the output folder, the
// controls and the recorded dialogs. Progress bar changes serve as the hook for acting at a known
// point of a run.
class TestConversionRun : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sharedCases_data();
    void sharedCases();
    void namingSchemes_data();
    void namingSchemes();
    void runningStateAndProgress();
    void missingFolderChangesNothing();
    void entriesAreReadWhenReached();
    void stopAnsweredNo();
    void sizeFieldIsClampedAtStart_data();
    void sizeFieldIsClampedAtStart();
    void closeBoxDuringARun();
    void destroyingTheWindowDuringARun();
    void searchAndRunExcludeEachOther();

private:
    void addPhotos(const QStringList &paths);
    void chooseFolder(const QString &folder);
    void chooseRule(const convert::SizeRule &rule);
    // Presses "执行转换" and waits until the worker has ended.
    bool convert();

    // Members are destroyed from the last to the first: the window goes before the dialogs that
    // answer it and before the folder its worker writes to.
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
    // Set up before the window, so that a dialog opened from the start on is answered by the
    // script.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    m_form->activateWindow();
    // The keyboard focus that some tests depend on is only given to an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Takes things down in the opposite order of init(). A test may have destroyed the window already;
// resetting an empty pointer does nothing.
void TestConversionRun::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

// The answer has to be queued before the click, because the dialog asks for it while the click is
// being handled.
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

// Also true when the click started no run, since the window is then not converting either. Callers
// therefore check the messages or the files as well.
bool TestConversionRun::convert()
{
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    return waitUntil([&] { return !m_form->IsConverting(); }, 60000);
}

// Clicks the radio button first and then fills in the fields of that rule. `First` is a number in
// most rules but the index in ComboBox1 for OneSide, where `Second` holds the number.
void TestConversionRun::chooseRule(const convert::SizeRule &rule)
{
    using convert::SizeMode;
    switch (rule.Mode) {
    case SizeMode::LongerSide:
        m_form->RadioButton1->click();
        m_form->SpinEdit1->setValue(rule.First);
        break;
    case SizeMode::OneSide:
        m_form->RadioButton2->click();
        m_form->ComboBox1->setCurrentIndex(rule.First);
        m_form->SpinEdit2->setValue(rule.Second);
        break;
    case SizeMode::Percent:
        m_form->RadioButton3->click();
        m_form->SpinEdit3->setValue(rule.First);
        break;
    case SizeMode::ExactSize:
        m_form->RadioButton4->click();
        m_form->SpinEdit4->setValue(rule.First);
        m_form->SpinEdit5->setValue(rule.Second);
        break;
    default:
        // Marks the test as failed but only leaves this function; the caller goes on.
        QFAIL("the window has no such rule");
    }
}

void TestConversionRun::sharedCases_data()
{
    converttest::addConversionCases();
}

// The cases the job is held to as well, run by the window's buttons; the
// controls' states and the stop question are checked for each.
void TestConversionRun::sharedCases()
{
    QFETCH(ConversionCase, conversionCase);
    const ConversionCase &c = conversionCase;
    CaseFiles files(c, m_dir->filePath(QStringLiteral("case")));
    QCOMPARE(files.listed().size(), c.photos.size());
    // An empty case leaves the list as the new window has it, without opening the file dialog.
    if (!c.photos.isEmpty())
        addPhotos(files.listed());
    QCOMPARE(m_form->ListView1->count(), int(c.photos.size()));
    chooseFolder(files.outputFolder());
    chooseRule(c.rule);
    m_form->TrackBar1->setValue(c.quality);
    m_form->ComboBox2->setCurrentIndex(c.scheme);
    typeText(m_form->Edit2, c.custom);
    // Must follow addPhotos(), so that the window has listed the files before they change.
    QVERIFY(files.changeAfterListing());
    // "停止转换" pressed and answered with Yes once that entry has begun.
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        // The check for more than 0 keeps a case without a stop from matching when the bar is set
        // back to 0.
        if (c.stopAtStep > 0 && value == c.stopAtStep) {
            // Queued first, because the question is asked and answered within the click on the
            // next line.
            m_dialogs->answers.enqueue(true);
            QTest::mouseClick(m_form->SpeedButton10, Qt::LeftButton);
        }
    });
    QString stateAtReport;
    // Notes the state at the moment the message appears. Looking only afterwards could not tell
    // whether the controls were switched back before or after it.
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        stateAtReport = stateOf(*m_form);
    };
    {
#ifdef Q_OS_UNIX
        // Covers the run only: the object is gone again when the block ends, before the outcome
        // files are checked.
        std::optional<converttest::FileSizeLimit> limit;
        if (c.fileSizeLimit > 0) {
            limit.emplace(rlim_t(c.fileSizeLimit));
            QVERIFY(limit->isActive());
        }
#else
        if (c.fileSizeLimit > 0)
            QSKIP("needs a file size limit");
#endif
        // Nothing between the click and the next check handles events, so the running state must
        // have been set by the click itself.
        QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
        // The controls switch before the worker gets going.
        QCOMPARE(stateOf(*m_form), kRunning);
        QVERIFY(waitUntil([&] { return !m_form->IsConverting(); }, 60000));
    }
    QCOMPARE(m_dialogs->messages.size(), 1);
    const ScriptedDialogs::Message &report = m_dialogs->messages.first();
    files.checkOutcome(report.text, report.details);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(report.caption, QStringLiteral("提示"));
    QCOMPARE(report.icon, ui::UserDialogs::Icon::Information);
    // The idle state is back before the message shows.
    QCOMPARE(stateAtReport, kIdle);
    QCOMPARE(stateOf(*m_form), kIdle);
    // The question belongs to the stop button: it is asked once in a stopped case and not at all
    // in the others.
    QCOMPARE(m_dialogs->questions, c.stopAtStep > 0 ? QStringList{kStopQuestion} : QStringList());
    // The bar is not set back at the end. A run stopped at step 2 leaves it at 2.
    QCOMPARE(m_form->ProgressBar1->value(), c.reached());
}

void TestConversionRun::namingSchemes_data()
{
    // Built with the same function, today's date and the system locale, so the expected names fit
    // whatever day and region the test runs in.
    const QString date = convert::DateText(QDate::currentDate(), QLocale::system());
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QStringList>("names");
    // The names stand in the order of the photos, which the test needs to match each output with
    // its photo's size. This scheme keeps the photo's own name and extension.
    QTest::newRow("number and name") << 0 << "" << QStringList{"0_a.jpg", "1_a.jpg"};
    QTest::newRow("number and date")
        << 1 << "" << QStringList{"0_" + date + ".JPG", "1_" + date + ".JPG"};
    // Without the photo's name the extension is .JPG, although the photos end in .jpg. The next
    // row keeps the underscore when the custom text is empty.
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
    // Both are called a.jpg, so only the number can keep the second output from replacing the
    // first. One is wide and one is tall, which shows which is which.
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
    // Both grow by 800 / 40 = 20: 40 x 30 becomes 800 x 600 and 30 x 40 becomes 600 x 800.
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
    // Runs inside the bar's change, so the files counted are those written before this entry. A
    // state other than the running one is written out in full, which makes a failed comparison
    // readable.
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
    // The second run writes the same four names again, so its first step already finds 4 files in
    // the folder.
    QVERIFY(convert());
    QCOMPARE(steps.size(), 4);
    QVERIFY(steps.first().startsWith("1/4 written 4"));
}

void TestConversionRun::missingFolderChangesNothing()
{
    addPhotos({testkit::writeJpeg(m_in, "a.jpg", fixture(40, 30))});
    // Taken with a photo in the list but no folder chosen, so the folder is the only thing the run
    // lacks. Compared again after the message to show that no control changed.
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
    // A click on a disabled box would do nothing, and the test would then fail for the wrong
    // reason.
    QVERIFY(m_form->CheckBox2->isEnabled());
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        // The bar reaches 1 before entry 0 is read, so the sorted order applies from the first
        // entry on: b, a, c is written as a, b, c. The box stays usable during a run.
        if (value == 1)
            m_form->CheckBox2->click();
    });
    QVERIFY(convert());
    QCOMPARE(entriesOf(m_out), QStringList({"0_a.jpg", "1_b.jpg", "2_c.jpg"}));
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
        // Asks once, at the first entry. After the answer No the run must go through all three
        // photos and end with the plain message.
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

void TestConversionRun::sizeFieldIsClampedAtStart_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed"); // by keys, with the focus in the field
    QTest::addColumn<int>("used");   // the number the run reads
    QTest::addColumn<QSize>("size"); // of a 300 x 200 photo
    // A longer side of 1 would make the 300 x 200 photo 1 x 0.67; the shorter side still comes out
    // as 1, not 0.
    QTest::newRow("rule 1 emptied") << "RadioButton1"
                                    << "SpinEdit1"
                                    << "" << true << 1 << QSize(1, 1);
    QTest::newRow("rule 1 empty text") << "RadioButton1"
                                       << "SpinEdit1"
                                       << "" << false << 1 << QSize(1, 1);
    QTest::newRow("rule 2 zero") << "RadioButton2"
                                 << "SpinEdit2"
                                 << "0" << true << 1 << QSize(1, 1);
    // Two zeros are a text the field can hold but not a number in range. It counts as 1 percent,
    // and 300 x 200 becomes 3 x 2.
    QTest::newRow("rule 3 zero percent") << "RadioButton3"
                                         << "SpinEdit3"
                                         << "00" << true << 1 << QSize(3, 2);
    // Only the emptied or zero field is raised to 1. The other keeps the window's starting value,
    // 600 for the height here and 800 for the width in the next row.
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
    // The spin box's inner text field. Setting its text directly gets round the checks that typing
    // goes through.
    auto *edit = spin->findChild<QLineEdit *>();
    if (typed) {
        // Still in the field when "执行转换" is pressed (it takes no focus).
        spin->setFocus();
        // Selects and deletes the old text first, so that the field holds just what the row gives,
        // which may be nothing.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
        QVERIFY(spin->hasFocus());
    } else {
        // A text the field's own checks never saw.
        edit->setText(text);
    }
    // Makes sure the bad text is still there before the run starts; if it had been corrected
    // earlier, the test would show nothing about the start.
    QCOMPARE(spin->cleanText(), text);
    QVERIFY(convert());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.first().text, kDone);
    QCOMPARE(Image::load(m_out + "/0_a.jpg").size(), size);
    // The field shows the number the run used.
    QCOMPARE(spin->value(), used);
    // value() alone could be right while the field still shows the old text, so the text is
    // compared too.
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
    // Starts true so that the check below also fails if the bar never reached 1 and close() was
    // not called.
    bool closedAtOnce = true;
    connect(m_form->ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        // The worker waits for this thread now: the window must not wait for
        // it in turn, so it stays open for the moment.
        if (value == 1)
            closedAtOnce = m_form->close();
    });
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    // close() only asks for the end here. The window disappears later, once the run is over, so
    // the wait is for that and not for the converting flag.
    QVERIFY(waitUntil([&] { return !m_form->isVisible(); }, 60000));
    QVERIFY(!closedAtOnce);
    QVERIFY(!m_form->IsConverting());
    QCOMPARE(stateOf(*m_form), kIdle);
    // No completion message; the entry in hand is whole, nothing after it.
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(entriesOf(m_out), QStringList{"0_p0.jpg"});
    // Entry 0 was in hand when the window was closed. At the starting rule of 800 its 320 x 240
    // grow by 2.5 to 800 x 600, so the file was finished and not cut off.
    QCOMPARE(Image::load(m_out + "/0_p0.jpg").size(), QSize(800, 600));
}

// At program exit the window may go away mid-run: the worker ends after the
// file in hand and nothing touches the gone window.
void TestConversionRun::destroyingTheWindowDuringARun()
{
    const QString photo = testkit::writeJpeg(m_in, "p.jpg", fixture(320, 240));
    // The same photo forty times gives forty outputs, since each name starts with its position.
    // That is long enough for the window to go away in the middle.
    addPhotos(QStringList(40, photo));
    chooseFolder(m_out);
    QTest::mouseClick(m_form->SpeedButton7, Qt::LeftButton);
    // At position 2 the first file is written and the second entry has begun, so the worker is in
    // the middle of its work.
    QVERIFY(waitUntil([&] { return m_form->ProgressBar1->value() >= 2; }, 60000));
    m_form.reset();
    // Gives calls that were still waiting for this thread the chance to arrive; one that touched
    // the destroyed window would show up here.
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
    // Has the extension of a photo but cannot be read as one. That brings up the message from
    // which the test acts while the search is still running.
    testkit::writeFile(searched, "b.jpg", "not a photo");
    testkit::writeJpeg(searched, "c.jpg", fixture(64, 48));
    chooseFolder(m_out);

    // A search: its message about the bad file comes while it runs.
    bool runButtonOff = false;
    // Both flags start with the value that fails, so the test cannot pass if the message does not
    // come.
    bool runStarted = true;
    m_dialogs->onMessage = [&](const ScriptedDialogs::Message &) {
        // A click on a disabled button is ignored, so the handler is called directly on the next
        // line: it has to refuse by itself and not rely on the button.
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
    // The run below ends with a message as well, and this handler would then try to start another
    // run from it.
    m_dialogs->onMessage = nullptr;
    m_dialogs->messages.clear();

    // A run: the search button is off and refuses.
    bool searchButtonOff = false;
    bool searchStarted = true;
    connect(f.ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
        if (value != 1)
            return;
        searchButtonOff = !f.SpeedButton2->isEnabled();
        // With a folder ready, a search that did start would find photos. The refusal is therefore
        // not just a dialog without an answer.
        m_dialogs->folderAnswers.enqueue(searched);
        f.SpeedButton2Click();
        searchStarted = f.IsSearching();
    });
    QVERIFY(convert());
    QVERIFY(searchButtonOff);
    QVERIFY(!searchStarted);
    // Still the two photos of the first search. A second one would have added to the list or
    // changed it.
    QCOMPARE(f.ListView1->count(), 2);
    QCOMPARE(entriesOf(m_out).size(), 2);
    QCOMPARE(stateOf(f), kIdle);
}

// Runs with a full QApplication, which the window and its widgets need.
QTEST_MAIN(TestConversionRun)
#include "test_conversion_run.moc"
