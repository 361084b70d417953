// SPDX-License-Identifier: GPL-3.0-or-later
// The custom-size save dialog: its layout and look, what Prepare sets, the
// file button, the quality slider, and what the editor reads afterwards,
// driven through the dialog seam.
#include "editor/custom_size_save_dialog.h"
#include "editor/custom_size_texts.h"
#include "ui/flat_combo_box.h"
#include "ui/flat_spin_edit.h"
#include "dialog_checks.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "widget_helpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <memory>

using testkit::ScriptedDialogs;
using testkit::typeOver;

namespace {

// The exact colour look() expects at the edge columns of the flat fields. It is compared with
// single pixels, so a blended or slightly different shade fails.
const QColor kFlatBorder(62, 158, 255);

} // namespace

// Each test function, and each data row of one, starts from a dialog freshly prepared by init().
// Tests that need it open hand a lambda to run(); the lambda plays the user, and the test then
// checks what the dialog still reports after closing, which is how the editor reads it. File
// choices are queued in saveAnswers before the file button is pressed.
class TestCustomSizeSaveDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sizeText();
    void blankFileNames_data();
    void blankFileNames();

    void frame();
    void controlPlaces_data();
    void controlPlaces();
    void look();
    void sizeLineReadsAroundItsFields();
    void prepareResetsTheChoices();
    void fileButtonFillsTheField();
    void confirmNeedsAFileName_data();
    void confirmNeedsAFileName();
    void sliderSetsTheQuality();
    void numberReadAsTyped_data();
    void numberReadAsTyped();
    void cancelAndCloseBoxSaveNothing_data();
    void cancelAndCloseBoxSaveNothing();

private:
    // Lets `answer` act as the user while the dialog is open and returns the dialog's result code,
    // QDialog::Accepted or QDialog::Rejected.
    int run(const std::function<void()> &answer);

    // The two raw pointers below are taken from this fixture in init(), so they may be used only
    // between init() and cleanup().
    std::unique_ptr<testkit::DialogFixture<editor::TSetupDlg>> m_fixture;
    ScriptedDialogs *m_dialogs = nullptr;
    editor::TSetupDlg *m_dlg = nullptr;
};

// The numbers given to Prepare follow from the photo being 5 times as large as it is drawn (4000 /
// 800): 200 x 100 on screen covers 1000 x 500 photo pixels. The first number is the drawn width,
// with which the number field starts.
void TestCustomSizeSaveDialog::init()
{
    m_fixture = std::make_unique<testkit::DialogFixture<editor::TSetupDlg>>();
    m_dialogs = &m_fixture->dialogs;
    m_dlg = m_fixture->dialog;
    // A 200 x 100 selection of a 4000 x 3000 photo drawn 800 x 600.
    m_dlg->Prepare(200, 1000, 500);
}

void TestCustomSizeSaveDialog::cleanup()
{
    m_fixture.reset();
}

int TestCustomSizeSaveDialog::run(const std::function<void()> &answer)
{
    return m_fixture->run(answer);
}

void TestCustomSizeSaveDialog::sizeText()
{
    QCOMPARE(editor::MaxUndistortedSizeText(1000, 500), QStringLiteral("最大不失真尺寸: 1000×500"));
    // A cut of nothing is written out like another size, with no special text.
    QCOMPARE(editor::MaxUndistortedSizeText(0, 0), QStringLiteral("最大不失真尺寸: 0×0"));
}

// Blank means more than empty: spaces, tabs, line breaks, control characters and the ideographic
// space count as nothing. An ordinary character makes the text a name, whatever blanks surround
// it.
void TestCustomSizeSaveDialog::blankFileNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    // A hex escape runs on through the hex digits after it, so each one here has to be ended by a
    // backslash or the closing quote.
    QTest::newRow("control characters") << "\t\r\n\x01\x7f" << true;
    QTest::newRow("ideographic blank") << QStringLiteral("\u3000") << true;
    QTest::newRow("a name") << "/tmp/a.JPG" << false;
    QTest::newRow("a name between blanks") << "  a.JPG " << false;
}

void TestCustomSizeSaveDialog::blankFileNames()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(editor::IsBlankFileName(text), blank);
}

void TestCustomSizeSaveDialog::frame()
{
    QCOMPARE(m_dlg->objectName(), QStringLiteral("SetupDlg"));
    testkit::verifyDialogFrame(*m_dialogs, m_dlg, QStringLiteral("保存设置"), QSize(384, 177),
                               QColor(181, 231, 255));
    // The group box fills the dialog from its top left corner, so places inside the box are also
    // dialog coordinates. look() needs this when it picks pixels from a picture of the whole
    // dialog.
    QCOMPARE(m_dlg->GroupBox1->geometry(), m_dlg->rect());
    QCOMPARE(m_dlg->GroupBox1->title(), QString());
}

// QtTest calls a data function before init(), so the rows hold literals and must not read m_dlg.
// Some texts depend on init() all the same: 200 and 1000×500 come from its Prepare call, and 75 is
// the starting quality.
void TestCustomSizeSaveDialog::controlPlaces_data()
{
    testkit::addControlColumns();
    const auto row = testkit::addControlRow;
    row("Label1", {16, 24, 0, 0}, "保存文件名 ");
    row("Edit1", {96, 21, 217, 20}, "");
    row("SpeedButton1", {320, 18, 57, 25}, "文件");
    // The runs of blanks are part of the layout, as the list and the number field lie over them.
    // Changing their number moves = and 像素; sizeLineReadsAroundItsFields() measures the result.
    row("Label2", {56, 56, 308, 14}, "图像               =                   像素 ");
    row("FlatComboBox1", {96, 52, 89, 22}, "");
    row("FlatSpinEditInteger1", {208, 52, 105, 22}, "200");
    row("Label3", {28, 92, 0, 0}, "画面质量");
    row("TrackBar1", {88, 88, 233, 23}, "");
    row("FlatEdit1", {328, 88, 41, 20}, "75");
    row("Bevel1", {8, 128, 369, 2}, "");
    row("Label4", {16, 144, 0, 0}, "最大不失真尺寸: 1000×500");
    row("Bevel2", {224, 136, 2, 30}, "");
    row("SpeedButton2", {232, 136, 65, 30}, "确定");
    row("SpeedButton3", {312, 136, 65, 30}, "放弃");
}

void TestCustomSizeSaveDialog::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    testkit::verifyControl(m_dlg->GroupBox1, name, place, text);
}

void TestCustomSizeSaveDialog::look()
{
    // The order matters: 宽度 comes first and is selected after Prepare, so one Down key reaches 高度,
    // as later tests assume.
    QCOMPARE(m_dlg->FlatComboBox1->count(), 2);
    QCOMPARE(m_dlg->FlatComboBox1->itemText(0), QStringLiteral("宽度"));
    QCOMPARE(m_dlg->FlatComboBox1->itemText(1), QStringLiteral("高度"));
    QVERIFY(!m_dlg->FlatComboBox1->isEditable());
    // Read-only stops typing but not setText(), which is how confirmNeedsAFileName() puts in names
    // that the file button would not give.
    QVERIFY(m_dlg->Edit1->isReadOnly());
    QVERIFY(!m_dlg->FlatEdit1->isReadOnly());
    // The mask drops the vertical part of the alignment, which would otherwise make the comparison
    // fail.
    QCOMPARE(m_dlg->FlatEdit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(m_dlg->TrackBar1->minimum(), 1);
    QCOMPARE(m_dlg->TrackBar1->maximum(), 100);
    QCOMPARE(m_dlg->Label4->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The flat fields' borders, seen in the drawn dialog: the left edge of
    // each, half-way down.
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    // The picture holds the dialog with its children. Its pixels match dialog coordinates only at
    // a device pixel ratio of 1; on a scaled display the positions below would miss the borders.
    const QImage drawn = m_dlg->grab().toImage();
    // The casts give the braced list a single element type, which pointers to different widget
    // classes would not.
    for (QWidget *field : {static_cast<QWidget *>(m_dlg->Edit1),
                           static_cast<QWidget *>(m_dlg->FlatComboBox1),
                           static_cast<QWidget *>(m_dlg->FlatSpinEditInteger1),
                           static_cast<QWidget *>(m_dlg->FlatEdit1)}) {
        const QRect place = field->geometry();
        QCOMPARE(drawn.pixelColor(place.left(), place.center().y()), kFlatBorder);
        // QRect::right() is the last column inside the field, not the one after it: for Edit1 96 +
        // 217 - 1 = 312.
        QCOMPARE(drawn.pixelColor(place.right(), place.center().y()), kFlatBorder);
        // White directly beside the border means that it is one pixel wide on the left.
        QCOMPARE(drawn.pixelColor(place.left() + 1, place.center().y()), QColor(Qt::white));
    }
}

// Whether the line reads properly depends on the width of its text in the font in use, so the
// parts of Label2 are measured and compared with the edges of the two fields lying over it.
void TestCustomSizeSaveDialog::sizeLineReadsAroundItsFields()
{
    // 图像 left of the list, = between the list and the number, 像素 right
    // of the number: the two runs of blanks lie under the two fields.
    const QString text = m_dlg->Label2->text();
    const QFontMetrics metrics = m_dlg->Label2->fontMetrics();
    const int left = m_dlg->Label2->x();
    // Takes the width of the text before `part` and adds the label's own x. A part that is not in
    // the text would be placed at its end, because indexOf() gives -1 and left(-1) returns the
    // whole string.
    auto startOf = [&](const QString &part) {
        return left + metrics.horizontalAdvance(text.left(text.indexOf(part)));
    };
    auto endOf = [&](const QString &part) {
        return startOf(part) + metrics.horizontalAdvance(part);
    };
    const QRect list = m_dlg->FlatComboBox1->geometry();
    const QRect number = m_dlg->FlatSpinEditInteger1->geometry();
    // The measured position goes into the message, since it changes with the font and the bare
    // condition would not show by how much it failed.
    QVERIFY2(endOf(QStringLiteral("图像")) <= list.left(), qPrintable(QString::number(endOf("图像"))));
    // left() + width() is the first column to the right of the list, 96 + 89 = 185. The = must
    // start there or later and, by the next check, end by 208, where the number field begins.
    QVERIFY2(startOf(QStringLiteral("=")) >= list.left() + list.width(),
             qPrintable(QString::number(startOf("="))));
    QVERIFY2(endOf(QStringLiteral("=")) <= number.left(), qPrintable(QString::number(endOf("="))));
    QVERIFY2(startOf(QStringLiteral("像素")) >= number.left() + number.width(),
             qPrintable(QString::number(startOf("像素"))));
    // The label has to be wide enough for its text, or 像素 would be cut off; its right end is 56 +
    // 308 = 364.
    QVERIFY(endOf(QStringLiteral("像素")) <= left + m_dlg->Label2->width());
}

// Checks one dialog through three uses: as init() left it, after a confirmed use that changed its
// fields, and after a cancelled use that changed only the quality text.
void TestCustomSizeSaveDialog::prepareResetsTheChoices()
{
    QVERIFY(!m_dlg->FConfirmed);
    QCOMPARE(m_dlg->FlatComboBox1->currentText(), QStringLiteral("宽度"));
    QVERIFY(m_dlg->byWidth());
    QCOMPARE(m_dlg->Edit1->text(), QString());
    QCOMPARE(m_dlg->quality(), 75);
    QCOMPARE(m_dlg->FlatEdit1->text(), QStringLiteral("75"));
    QCOMPARE(m_dlg->typedLength(), 200);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->minValue(), 1);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->maxValue(), 10000);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->increment(), 10);

    // A confirmed use with everything changed, then the next Prepare.
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/cut.JPG"));
    run([&] {
        // Without a chosen file the press on SpeedButton2 below would be refused and FConfirmed
        // could not become true.
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        QTest::keyClick(m_dlg->FlatComboBox1, Qt::Key_Down);
        m_dlg->TrackBar1->setValue(30);
        // This must come after the slider is set. Moving the slider writes 30 into the field,
        // which would wipe out a 90 typed earlier.
        typeOver(m_dlg->FlatEdit1, QStringLiteral("90"));
        typeOver(m_dlg->FlatSpinEditInteger1, QStringLiteral("250"));
        QTest::mouseClick(m_dlg->SpeedButton2, Qt::LeftButton);
    });
    QVERIFY(m_dlg->FConfirmed);
    QVERIFY(!m_dlg->byWidth());

    // The same dialog object is prepared again, so anything left over from the confirmed use would
    // show in the checks below.
    m_dlg->Prepare(0, 4, 3);
    QVERIFY(!m_dlg->FConfirmed);
    QVERIFY(m_dlg->byWidth());
    QCOMPARE(m_dlg->Edit1->text(), QString());
    QCOMPARE(m_dlg->quality(), 75);
    QCOMPARE(m_dlg->FlatEdit1->text(), QStringLiteral("75"));
    QCOMPARE(m_dlg->FlatSpinEditInteger1->text(), QStringLiteral("1")); // brought into 1..10000
    QCOMPARE(m_dlg->Label4->text(), QStringLiteral("最大不失真尺寸: 4×3"));

    // The upper limit applies to the number handed to Prepare. A number typed by the user is not
    // cut this way, as numberReadAsTyped() shows.
    m_dlg->Prepare(20000, 4, 3);
    QCOMPARE(m_dlg->FlatSpinEditInteger1->text(), QStringLiteral("10000"));

    // Typed over a slider left at 75: the text survives to the next showing,
    // and the slider alone still counts.
    run([&] {
        typeOver(m_dlg->FlatEdit1, QStringLiteral("90"));
        QTest::mouseClick(m_dlg->SpeedButton3, Qt::LeftButton);
    });
    m_dlg->Prepare(200, 1000, 500);
    // A slider sends valueChanged only when its value really changes. After the confirmed use it
    // went from 30 back to 75 and the text came along; here it already stands at 75, so nothing
    // rewrites the typed 90.
    QCOMPARE(m_dlg->FlatEdit1->text(), QStringLiteral("90"));
    QCOMPARE(m_dlg->quality(), 75);
}

// Each press uses up one queued answer, and the scripted dialogs record the filter, suffix and
// name it was offered. An empty answer leaves the field as it was.
void TestCustomSizeSaveDialog::fileButtonFillsTheField()
{
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/photo")); // typed without extension
    m_dialogs->saveAnswers.enqueue(QString());                        // cancelled
    run([&] {
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        // A comparison that fails in here returns from the lambda only. The failure is recorded,
        // but the test function goes on after run().
        QCOMPARE(m_dlg->Edit1->text(), QStringLiteral("/tmp/out/photo.JPG"));
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        QCOMPARE(m_dlg->Edit1->text(), QStringLiteral("/tmp/out/photo.JPG"));
    });
    QCOMPARE(m_dialogs->saveFilters, QStringList({"*.JPG", "*.JPG"}));
    QCOMPARE(m_dialogs->saveSuffixes, QStringList({"JPG", "JPG"}));
    // The second press is offered the name with its extension added, not the answer as it was
    // typed.
    QCOMPARE(m_dialogs->saveSelectedNames, QStringList({"", "/tmp/out/photo.JPG"}));

    // The name chosen last is offered again at the next use, though the
    // field starts empty.
    m_dlg->Prepare(200, 1000, 500);
    QCOMPARE(m_dlg->Edit1->text(), QString());
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/other.jpeg"));
    run([&] { QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton); });
    QCOMPARE(m_dialogs->saveSelectedNames.last(), QStringLiteral("/tmp/out/photo.JPG"));
    // A name that already has an extension, here .jpeg, gets no second one.
    QCOMPARE(m_dlg->Edit1->text(), QStringLiteral("/tmp/out/other.jpeg"));
}

void TestCustomSizeSaveDialog::confirmNeedsAFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("a tab and a line break") << "\t\n" << true;
    QTest::newRow("a name between blanks, kept as it is") << " /tmp/a.JPG " << false;
}

void TestCustomSizeSaveDialog::confirmNeedsAFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    bool openAfterPress = false;
    const int result = run([&] {
        m_dlg->Edit1->setText(name);
        QTest::mouseClick(m_dlg->SpeedButton2, Qt::LeftButton);
        // Has to be read inside the lambda, because by the time run() returns the dialog has ended
        // in both cases.
        openAfterPress = m_dlg->isVisible();
    });
    if (refused) {
        QCOMPARE(m_dialogs->messages.size(), 1);
        const ScriptedDialogs::Message shown = m_dialogs->messages.first();
        QCOMPARE(shown.text, QStringLiteral("请选择文件名!"));
        QCOMPARE(shown.caption, QStringLiteral("提示"));
        QCOMPARE(shown.icon, ui::UserDialogs::Icon::Error);
        QVERIFY(m_fixture->openAtMessage);
        QVERIFY(openAfterPress);
        QVERIFY(!m_dlg->FConfirmed);
        // The refused press leaves the dialog open without a result, so run() reports Rejected
        // once it ends.
        QCOMPARE(result, int(QDialog::Rejected));
    } else {
        QVERIFY(m_dialogs->messages.isEmpty());
        QVERIFY(!openAfterPress);
        QVERIFY(m_dlg->FConfirmed);
        QCOMPARE(result, int(QDialog::Accepted));
        // Blanks are ignored only when deciding whether there is a name; the name itself keeps
        // them.
        QCOMPARE(m_dlg->fileName(), name);
    }
}

// The link between slider and field goes one way: moving the slider rewrites the text, while
// typing leaves the slider alone. So the field can show 90 while quality() gives 30.
void TestCustomSizeSaveDialog::sliderSetsTheQuality()
{
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/cut.JPG"));
    run([&] {
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        m_dlg->TrackBar1->setFocus();
        m_dlg->TrackBar1->setValue(32);
        // Two presses take 32 to 31 and then 30, so one arrow key moves the quality by 1.
        QTest::keyClick(m_dlg->TrackBar1, Qt::Key_Left);
        QTest::keyClick(m_dlg->TrackBar1, Qt::Key_Left);
        QCOMPARE(m_dlg->FlatEdit1->text(), QStringLiteral("30"));
        // Typing into the field shown beside changes nothing that counts.
        typeOver(m_dlg->FlatEdit1, QStringLiteral("90"));
        QCOMPARE(m_dlg->FlatEdit1->text(), QStringLiteral("90"));
        QCOMPARE(m_dlg->TrackBar1->value(), 30);
        QTest::mouseClick(m_dlg->SpeedButton2, Qt::LeftButton);
    });
    QVERIFY(m_dlg->FConfirmed);
    QCOMPARE(m_dlg->quality(), 30);
}

// The limits 1 to 10000 do not apply to what is typed: 0 and 20000 reach the editor unchanged. One
// Down press selects 高度, so byWidth is false in the rows with sideKeys 1.
void TestCustomSizeSaveDialog::numberReadAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sideKeys"); // Down presses on the side list
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("byWidth");
    QTest::newRow("250 high") << "250" << 1 << 250 << false;
    QTest::newRow("2000 wide: more than the cut") << "2000" << 0 << 2000 << true;
    QTest::newRow("above the maximum") << "20000" << 0 << 20000 << true;
    QTest::newRow("0") << "0" << 0 << 0 << true;
    // With no digits there is nothing to read and the length falls back to 1. A typed 0 is a
    // number and gets no such fallback.
    QTest::newRow("lone sign reads as 1") << "-" << 0 << 1 << true;
    QTest::newRow("empty reads as 1") << "" << 0 << 1 << true;
    QTest::newRow("plus sign") << "+500" << 1 << 500 << false;
}

void TestCustomSizeSaveDialog::numberReadAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, sideKeys);
    QFETCH(int, length);
    QFETCH(bool, byWidth);
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/cut"));
    run([&] {
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        for (int i = 0; i < sideKeys; ++i)
            QTest::keyClick(m_dlg->FlatComboBox1, Qt::Key_Down);
        // Typed with the focus in the field, as a user does. The buttons take
        // no focus, and the dialog closing must not bring the number within
        // the limits before the editor reads it.
        QApplication::setActiveWindow(m_dlg);
        // Only a widget in the active window can have the focus, so the window must be active
        // before setFocus() and the typing. Otherwise closing would take no focus from the field
        // and the case would not be tried.
        QVERIFY(QTest::qWaitForWindowActive(m_dlg));
        m_dlg->FlatSpinEditInteger1->setFocus(Qt::MouseFocusReason);
        typeOver(m_dlg->FlatSpinEditInteger1, typed);
        QTest::mouseClick(m_dlg->SpeedButton2, Qt::LeftButton);
        // Confirming normally hides the dialog, which satisfies the second half. Were it still
        // visible, the press must at least not have taken the focus from the field.
        QVERIFY(m_dlg->FlatSpinEditInteger1->hasFocus() || !m_dlg->isVisible());
    });
    QVERIFY(m_dlg->FConfirmed);
    // The queued answer was /tmp/out/cut, so the extension was added on the way into the field.
    QCOMPARE(m_dlg->fileName(), QStringLiteral("/tmp/out/cut.JPG"));
    QCOMPARE(m_dlg->typedLength(), length);
    QCOMPARE(m_dlg->byWidth(), byWidth);
    QCOMPARE(m_dlg->quality(), 75);
}

void TestCustomSizeSaveDialog::cancelAndCloseBoxSaveNothing_data()
{
    QTest::addColumn<bool>("pressCancel");
    QTest::newRow("放弃") << true;
    QTest::newRow("close box") << false;
}

// A file is chosen first, so that only the way of leaving can keep FConfirmed false. In the close
// box row the lambda returns with the dialog open and leaves the closing to run().
void TestCustomSizeSaveDialog::cancelAndCloseBoxSaveNothing()
{
    QFETCH(bool, pressCancel);
    m_dialogs->saveAnswers.enqueue(QStringLiteral("/tmp/out/cut.JPG"));
    bool openAfterPress = true;
    const int result = run([&] {
        QTest::mouseClick(m_dlg->SpeedButton1, Qt::LeftButton);
        if (pressCancel) {
            QTest::mouseClick(m_dlg->SpeedButton3, Qt::LeftButton);
            openAfterPress = m_dlg->isVisible();
        }
    });
    // In the close box row openAfterPress is never assigned and keeps its initial true, so it says
    // nothing there.
    if (pressCancel)
        QVERIFY(!openAfterPress);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!m_dlg->FConfirmed);
    QVERIFY(m_dialogs->messages.isEmpty());
}

// Widgets need the QApplication this macro creates. The include below brings in the moc code,
// needed here because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestCustomSizeSaveDialog)
#include "test_custom_size_save_dialog.moc"
