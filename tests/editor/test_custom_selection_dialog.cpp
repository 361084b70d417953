// SPDX-License-Identifier: GPL-3.0-or-later
// The custom selection dialog: its layout, what it offers, and how "确定",
// "放弃" and the close box end it, driven through the dialog seam.
#include "editor/custom_selection_dialog.h"
#include "editor/custom_selection_rules.h"
#include "ui/flat_spin_edit.h"
#include "dialog_checks.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <memory>

using testkit::ScriptedDialogs;
using testkit::typeOver;

namespace {

// Drives the custom selection dialog the way a user would: Prepare sets the limits and starting
// values, run shows the dialog while a callback types and clicks, and the checks afterwards read
// the result code, FAccepted and the recorded messages. The size rule is also tested on its own,
// without the dialog. A fresh fixture is built for each test, so no typed value or tick carries
// over from one to the next. These two texts are shared by the rule's tests and the dialog's
// tests.
const QString kWidthOut = QStringLiteral("你选择的宽度超出了范围!");
const QString kHeightOut = QStringLiteral("你选择的高度超出了范围!");

} // namespace

class TestCustomSelectionDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sizeErrors_data();
    void sizeErrors();

    void frame();
    void controlPlaces_data();
    void controlPlaces();
    void opensWithHalfTheDrawnPhoto();
    void confirmChecksTheTypedSize_data();
    void confirmChecksTheTypedSize();
    void leavingTheWidthFieldLimitsIt();
    void acceptedWithRatioLockKeptForNextTime();
    void cancelAndCloseBoxLeaveItUnaccepted_data();
    void cancelAndCloseBoxLeaveItUnaccepted();

private:
    // Shows the dialog, lets answer act while it is open, and returns the dialog's result code. An
    // empty answer leaves it to be closed unaccepted.
    int run(const std::function<void()> &answer);

    // Owns the dialog and the message recorder. The two raw pointers below are borrowed from it
    // and are valid from init to cleanup.
    std::unique_ptr<testkit::DialogFixture<editor::TselectDlg>> m_fixture;
    ScriptedDialogs *m_dialogs = nullptr;
    editor::TselectDlg *m_dlg = nullptr;
};

// QTest calls this before each data row as well as each plain test, so rows cannot influence one
// another.
void TestCustomSelectionDialog::init()
{
    m_fixture = std::make_unique<testkit::DialogFixture<editor::TselectDlg>>();
    m_dialogs = &m_fixture->dialogs;
    m_dlg = m_fixture->dialog;
    // A photo drawn 1000 x 750.
    m_dlg->Prepare(1000, 750);
}

void TestCustomSelectionDialog::cleanup()
{
    m_fixture.reset();
}

int TestCustomSelectionDialog::run(const std::function<void()> &answer)
{
    return m_fixture->run(answer);
}

// Both ends of the range 1 to the maximum are allowed, and an empty message means the size is
// accepted.
void TestCustomSelectionDialog::sizeErrors_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("message");
    // Maxima 1000 x 750.
    QTest::newRow("inside") << 400 << 300 << QString();
    QTest::newRow("both at the maxima") << 1000 << 750 << QString();
    QTest::newRow("both at 1") << 1 << 1 << QString();
    QTest::newRow("width above") << 1001 << 300 << kWidthOut;
    QTest::newRow("width 0") << 0 << 300 << kWidthOut;
    QTest::newRow("width negative") << -10 << 300 << kWidthOut;
    QTest::newRow("height above") << 400 << 751 << kHeightOut;
    QTest::newRow("height 0") << 400 << 0 << kHeightOut;
    // Both values break the rule, but one message is returned, so the order of the checks matters.
    QTest::newRow("both out: the width first") << 1200 << 0 << kWidthOut;
}

void TestCustomSelectionDialog::sizeErrors()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, message);
    // Each value is followed by its own maximum. These are four plain ints, so swapped arguments
    // would still compile.
    QCOMPARE(editor::CustomSelectionSizeError(width, 1000, height, 750), message);
}

void TestCustomSelectionDialog::frame()
{
    QCOMPARE(m_dlg->objectName(), QStringLiteral("selectDlg"));
    testkit::verifyDialogFrame(*m_dialogs, m_dlg, QStringLiteral("自定义选区"), QSize(326, 133),
                               QColor(181, 231, 255));
    QCOMPARE(m_dlg->GroupBox1->geometry(), m_dlg->rect());
    QCOMPARE(m_dlg->GroupBox1->title(), QString());
}

// The texts "500" and "375" are not fixed captions: they are half of the 1000 x 750 that init
// passes to Prepare.
void TestCustomSelectionDialog::controlPlaces_data()
{
    testkit::addControlColumns();
    const auto row = testkit::addControlRow;
    row("Label1", {24, 30, 0, 0}, "选区宽度 ");
    row("FlatSpinEditInteger1", {96, 26, 105, 22}, "500");
    row("Label2", {24, 64, 0, 0}, "选区高度 ");
    row("FlatSpinEditInteger2", {96, 60, 105, 22}, "375");
    row("SpeedButton1", {248, 19, 65, 30}, "确定");
    row("SpeedButton3", {248, 57, 65, 30}, "放弃");
    row("CheckBox1", {32, 96, 161, 17}, "同时锁定选区比例");
}

void TestCustomSelectionDialog::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    testkit::verifyControl(m_dlg->GroupBox1, name, place, text);
}

void TestCustomSelectionDialog::opensWithHalfTheDrawnPhoto()
{
    QVERIFY(!m_dlg->FAccepted);
    QVERIFY(!m_dlg->CheckBox1->isChecked());
    // The minimum and the step are the same for both fields, while the maxima come from the drawn
    // photo and are checked one by one below.
    for (auto *field : {m_dlg->FlatSpinEditInteger1, m_dlg->FlatSpinEditInteger2}) {
        QCOMPARE(field->minValue(), 1);
        QCOMPARE(field->increment(), 10);
    }
    QCOMPARE(m_dlg->FlatSpinEditInteger1->maxValue(), 1000);
    QCOMPARE(m_dlg->FlatSpinEditInteger2->maxValue(), 750);
    QCOMPARE(m_dlg->selectionWidth(), 500);
    QCOMPARE(m_dlg->selectionHeight(), 375);

    // Odd sizes halve toward zero.
    m_dlg->Prepare(999, 3);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->text(), QStringLiteral("499"));
    QCOMPARE(m_dlg->FlatSpinEditInteger2->text(), QStringLiteral("1"));
}

// The read column holds what selectionWidth and selectionHeight return afterwards. For refused
// sizes it is still the typed number, such as 1200 or -20, so a caller has to look at FAccepted
// before using them.
void TestCustomSelectionDialog::confirmChecksTheTypedSize_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QSize>("read");
    QTest::newRow("inside") << "400" << "300" << QString() << QSize(400, 300);
    QTest::newRow("at the maxima") << "1000" << "750" << QString() << QSize(1000, 750);
    // The button is pressed while 1200 still stands in the field, so the confirm check has to
    // catch what the field's own limit has not corrected.
    QTest::newRow("1200 wide at once") << "1200" << "375" << kWidthOut << QSize(1200, 375);
    QTest::newRow("0 wide") << "0" << "375" << kWidthOut << QSize(0, 375);
    QTest::newRow("negative width") << "-20" << "375" << kWidthOut << QSize(-20, 375);
    QTest::newRow("too high") << "500" << "800" << kHeightOut << QSize(500, 800);
    QTest::newRow("0 high") << "500" << "0" << kHeightOut << QSize(500, 0);
    // Text that is no number reads as the minimum.
    QTest::newRow("lone signs") << "-" << "+" << QString() << QSize(1, 1);
}

void TestCustomSelectionDialog::confirmChecksTheTypedSize()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, message);
    QFETCH(QSize, read);

    // Visibility has to be read inside the callback, right after the click. Once run returns the
    // dialog is closed in either case, and a refusal could not be told from an acceptance.
    bool openAfterPress = false;
    const int result = run([&] {
        typeOver(m_dlg->FlatSpinEditInteger1, width);
        typeOver(m_dlg->FlatSpinEditInteger2, height);
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        openAfterPress = m_dlg->isVisible();
    });

    if (message.isEmpty()) {
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(!openAfterPress);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(m_dlg->FAccepted);
    } else {
        QCOMPARE(m_dialogs->messages.size(), 1);
        const ScriptedDialogs::Message shown = m_dialogs->messages.first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.caption, QStringLiteral("错误"));
        QCOMPARE(shown.icon, ui::UserDialogs::Icon::Error);
        QVERIFY(m_fixture->openAtMessage);
        QVERIFY(openAfterPress);
        QCOMPARE(result, int(QDialog::Rejected)); // closed by its close box afterwards
        QVERIFY(!m_dlg->FAccepted);
        // The typed values stay for correction.
        QCOMPARE(m_dlg->FlatSpinEditInteger1->text(), width);
        QCOMPARE(m_dlg->FlatSpinEditInteger2->text(), height);
    }
    // Checked for accepted and refused sizes alike. The lone signs give 1 x 1 here.
    QCOMPARE(QSize(m_dlg->selectionWidth(), m_dlg->selectionHeight()), read);
}

void TestCustomSelectionDialog::leavingTheWidthFieldLimitsIt()
{
    const int result = run([&] {
        // Leaving a field is a matter of keyboard focus, which Qt gives to widgets in the active
        // window, so the dialog is activated and waited for first.
        QApplication::setActiveWindow(m_dlg);
        // A failed check in here returns from the lambda alone; the checks after run are still
        // carried out.
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        m_dlg->FlatSpinEditInteger1->setFocus(Qt::MouseFocusReason);
        typeOver(m_dlg->FlatSpinEditInteger1, QStringLiteral("1200"));
        // The key goes to whichever widget holds the focus at that moment, not to a control named
        // here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(m_dlg->FlatSpinEditInteger2->hasFocus());
        // Leaving the field cuts 1200 to the maximum of 1000, so the confirm that follows finds a
        // valid size and shows no message.
        QCOMPARE(m_dlg->FlatSpinEditInteger1->text(), QStringLiteral("1000"));
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
    });
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(m_dlg->FAccepted);
    QCOMPARE(m_dlg->selectionWidth(), 1000);
    // The height was never touched and keeps its starting value, 750 / 2.
    QCOMPARE(m_dlg->selectionHeight(), 375);
}

void TestCustomSelectionDialog::acceptedWithRatioLockKeptForNextTime()
{
    // The result code is not kept here; FAccepted below shows that the dialog was confirmed.
    run([&] {
        typeOver(m_dlg->FlatSpinEditInteger1, QStringLiteral("400"));
        typeOver(m_dlg->FlatSpinEditInteger2, QStringLiteral("300"));
        QTest::mouseClick(m_dlg->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
    });
    QVERIFY(m_dlg->FAccepted);
    QCOMPARE(m_dlg->selectionWidth(), 400);
    QCOMPARE(m_dlg->selectionHeight(), 300);
    QVERIFY(m_dlg->lockRatio());

    // The next showing starts afresh but keeps the tick.
    m_dlg->Prepare(600, 400);
    QVERIFY(!m_dlg->FAccepted);
    QVERIFY(m_dlg->lockRatio());
    QCOMPARE(m_dlg->selectionWidth(), 300);
    QCOMPARE(m_dlg->selectionHeight(), 200);
    // Closing without confirming must not drop the tick either.
    QCOMPARE(run({}), int(QDialog::Rejected));
    QVERIFY(!m_dlg->FAccepted);
    QVERIFY(m_dlg->lockRatio());
    QCOMPARE(m_dialogs->dialogsRun, QStringList({"selectDlg", "selectDlg"}));
}

void TestCustomSelectionDialog::cancelAndCloseBoxLeaveItUnaccepted_data()
{
    QTest::addColumn<bool>("pressCancel");
    QTest::newRow("放弃") << true;
    QTest::newRow("close box") << false;
}

void TestCustomSelectionDialog::cancelAndCloseBoxLeaveItUnaccepted()
{
    QFETCH(bool, pressCancel);
    // Starts as true so that the check below fails unless the click really closed the dialog. The
    // close box row does not use it.
    bool openAfterPress = true;
    const int result = run([&] {
        typeOver(m_dlg->FlatSpinEditInteger1, QStringLiteral("400"));
        if (pressCancel) {
            QTest::mouseClick(m_dlg->SpeedButton3, Qt::LeftButton);
            openAfterPress = m_dlg->isVisible();
        }
    });
    if (pressCancel)
        QVERIFY(!openAfterPress);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->FAccepted);
    // Giving up does not go through the size check, so nothing is reported.
    QVERIFY(m_dialogs->messages.isEmpty());
}

// Real widgets are shown here, so the test needs an application object, which this macro creates.
QTEST_MAIN(TestCustomSelectionDialog)
#include "test_custom_selection_dialog.moc"
