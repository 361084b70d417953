// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_catcher.h"
#include "app/app_windows.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "fixture_jpeg.h"
#include "info/preview_panel.h"
#include "platform/web_address.h"
#include "scripted_dialogs.h"
#include "test_helpers.h"
#include "window_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

using namespace app;

using namespace testkit;

namespace {

// Collects the captions from the top row down, so a comparison with the result checks the order of
// the list as well as its contents.
QStringList listedPaths(const TForm1 &form)
{
    QStringList result;
    for (int row = 0; row < form.ListView1->count(); ++row)
        result.append(form.ListView1->caption(row));
    return result;
}

// Asks the model for the display text, not the painted view. Column 1 is the picture size, such as
// "8×8", and column 2 the file length, such as "1 K".
QString subItem(const TForm1 &form, int row, int column)
{
    const FileListModel *model = form.ListView1->listModel();
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// Delivers one wheel event to the middle of the target. sendEvent returns after the event has been
// handled, so a test can check the selection on the next line. By Qt's convention 120 is one notch
// up and -120 one notch down.
void sendWheel(QWidget *target, int angle)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The pixel distance is left empty, so the angle is the one measure of movement the receiver
    // gets.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

} // namespace

// Drives the main window through its real buttons, with scripted answers in place of the user's. A
// test starts with a new form and new dialogs, but the folder and the address catcher last for the
// whole run. A file written by one test is therefore still there for the next, and "missing.jpg"
// must stay a name that no test writes.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowFrame();
    void controlPlaces_data();
    void controlPlaces();
    void captions_data();
    void captions();
    void startingValues();
    void listSettings();
    void qualitySliderShowsInEdit5();
    void windowStatesSwitchButtonsAndPanels();

    void extensionTest_data();
    void extensionTest();
    void lengthBoundaries_data();
    void lengthBoundaries();
    void sizeAndLengthTexts();
    void repeatsWithoutTheOption();
    void repeatsWithTheOption();
    void repeatIsDroppedBeforeItIsRead();
    void caseDifferingPathsAreBothKept();
    void sortedInsertion();
    void tickingSortsAtOnceAndKeepsRepeats();
    void lastEntrySelectedAfterAdding();
    void undecodableFileMessage();
    void removeEntry();
    void removeOnlyEntryEmptiesPreview();
    void clearList();

    void wheelWithoutSelection();
    void wheelAtFirstAndLast();
    void wheelMovesOneEntryPerEvent_data();
    void wheelMovesOneEntryPerEvent();

    void exitRuleAsksFirst();
    void makerLinksOpenTheAddress();
    void helpButtonShowsHelpModally();
    void startUpCreatesFiveWindows();

private:
    void addFiles(const QStringList &paths);
    QString jpeg(const QString &name, int width = 16, int height = 12);

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Declared after m_dialogs and so destroyed before it, the same order cleanup keeps.
    std::unique_ptr<TForm1> m_form;
    AddressCatcher m_addresses;
};

// Runs once, before the first init, so the locale is in place before a form is built. The sorting
// tests expect a, b, C, d, which depends on it.
void TestMainWindow::initTestCase()
{
    // The sorted order follows the user's locale; pin one that differs from
    // byte order.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The dialogs are made before the form and outlive it, so a question the form asks at any time in
// its life meets a scripted answer.
void TestMainWindow::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The catcher is shared by the tests, so addresses noted by an earlier one must go before
    // makerLinksOpenTheAddress counts them.
    m_addresses.opened.clear();
}

// QtTest calls this after a failed test too, so a failure does not hand its form or its unused
// answers to the next test.
void TestMainWindow::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
}

// The answer is queued before the click because the click runs the whole addition before it
// returns. One call stands for one use of the file dialog, so two calls with one path each are two
// additions, not one batch of two.
void TestMainWindow::addFiles(const QStringList &paths)
{
    m_dialogs->openAnswers.enqueue(paths);
    QTest::mouseClick(m_form->SpeedButton1, Qt::LeftButton);
}

// Writes a small valid JPEG into the shared folder and returns its path. The same name gives the
// same path, which the tests for repeats rely on.
QString TestMainWindow::jpeg(const QString &name, int width, int height)
{
    JpegRecipe fixture;
    fixture.width = width;
    fixture.height = height;
    return writeJpeg(m_dir.path(), name, fixture);
}

void TestMainWindow::windowFrame()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("岚舸JPEG文件批量缩放器  1.20"));
    QCOMPARE(m_form->size(), QSize(792, 532));
    // Equal smallest and largest sizes are what make the window fixed.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(m_form->font().pixelSize(), 14);
}

// The object name is also the name of the data row, so a failure names the control. Rectangles are
// relative to the parent given beside them: Image2 at (1, 1) and 118 wide leaves a border of one
// pixel inside the 120 of Panel2.
void TestMainWindow::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("place");
    auto row = [](const char *name, const char *parent, QRect place) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place;
    };
    row("GroupBox1", "Form1", {0, 0, 792, 280});
    row("ListView1", "GroupBox1", {10, 16, 639, 233});
    row("SpeedButton1", "GroupBox1", {672, 16, 97, 33});
    row("SpeedButton2", "GroupBox1", {672, 56, 97, 33});
    // Same rectangle as SpeedButton2: the two buttons take turns in one place, and this one starts
    // hidden. SpeedButton7 and SpeedButton10 share a place in the same way.
    row("SpeedButton9", "GroupBox1", {672, 56, 97, 33});
    row("SpeedButton4", "GroupBox1", {672, 107, 97, 33});
    row("SpeedButton5", "GroupBox1", {672, 150, 97, 33});
    row("SpeedButton8", "GroupBox1", {672, 206, 97, 33});
    row("Bevel1", "GroupBox1", {664, 96, 113, 2});
    row("Bevel2", "GroupBox1", {664, 192, 113, 2});
    row("Label1", "GroupBox1", {16, 256, 210, 14});
    // Lies within Label1, which runs from 16 to 226 across while this field runs from 122 to 209.
    // The wide gap in the label's caption leaves room for it.
    row("FlatEdit1", "GroupBox1", {122, 253, 87, 20});
    row("Bevel6", "GroupBox1", {246, 254, 2, 20});
    row("Bevel7", "GroupBox1", {646, 252, 2, 20});
    row("GroupBox2", "Form1", {423, 280, 369, 209});
    row("SpinEdit1", "GroupBox2", {264, 20, 60, 23});
    row("ComboBox1", "GroupBox2", {200, 52, 63, 22});
    row("SpinEdit2", "GroupBox2", {264, 52, 60, 23});
    row("SpinEdit3", "GroupBox2", {264, 84, 60, 23});
    row("SpinEdit4", "GroupBox2", {264, 116, 60, 23});
    row("SpinEdit5", "GroupBox2", {264, 148, 60, 23});
    row("TrackBar1", "GroupBox2", {80, 179, 193, 20});
    row("Edit5", "GroupBox2", {280, 178, 41, 22});
    row("GroupBox3", "Form1", {0, 280, 417, 137});
    row("Panel2", "GroupBox3", {5, 10, 120, 120});
    row("Image2", "Panel2", {1, 1, 118, 118});
    row("GroupBox4", "Form1", {0, 418, 417, 119});
    row("Edit1", "GroupBox4", {104, 17, 241, 22});
    row("Panel1", "GroupBox4", {352, 15, 52, 25});
    row("SpeedButton6", "Panel1", {0, 0, 52, 25});
    row("ComboBox2", "GroupBox4", {104, 48, 145, 22});
    row("Edit2", "GroupBox4", {304, 48, 105, 22});
    row("ProgressBar1", "GroupBox4", {16, 87, 385, 16});
    row("Label16", "GroupBox4", {16, 88, 385, 14});
    row("Bevel12", "GroupBox4", {8, 80, 401, 30});
    // Covers the area of the progress bar, Label16 and Bevel12, so the panel and those three must
    // not be shown together. windowStatesSwitchButtonsAndPanels checks the exchange.
    row("Panel3", "GroupBox4", {8, 72, 400, 44});
    row("Image1", "Panel3", {3, 9, 32, 32});
    row("GroupBox6", "Form1", {424, 488, 369, 50});
    row("SpeedButton7", "GroupBox6", {16, 12, 105, 33});
    row("SpeedButton10", "GroupBox6", {16, 12, 105, 33});
    row("Bevel3", "GroupBox6", {240, 13, 2, 30});
    row("SpeedButton3", "GroupBox6", {256, 12, 97, 33});
}

// The parent is compared before the rectangle, since the same numbers under another parent would
// be another place. findChild searches all levels below the form, so nested controls such as
// Image2 are found by name alone.
void TestMainWindow::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, place);
    auto *control = m_form->findChild<QWidget *>(name);
    // Ends the test here when the name is unknown; the next lines would otherwise follow a null
    // pointer.
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), place);
}

// Gives the position without the size, as many of these are plain labels whose extent follows the
// font.
void TestMainWindow::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    auto row = [](const char *name, const char *text, QPoint place) {
        // The captions hold Chinese text and must be read as UTF-8; the object names are plain
        // ASCII.
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << place;
    };
    row("SpeedButton1", "选择文件", {672, 16});
    row("SpeedButton2", "选择目录", {672, 56});
    row("SpeedButton9", "停止搜索", {672, 56});
    row("SpeedButton4", "移出列表", {672, 107});
    row("SpeedButton5", "清空列表", {672, 150});
    row("SpeedButton8", "简易帮助", {672, 206});
    // The run of spaces is part of the expected text, because FlatEdit1 sits over it.
    row("Label1", "待缩放文件数量              个", {16, 256});
    row("CheckBox2", "添加文件时消除重复文件 (会影响添加速度)", {264, 256});
    row("RadioButton1", "图片高或宽之间的大者等于所设值", {8, 24});
    row("RadioButton2", "强制高(或宽）等于所设值", {8, 56});
    row("RadioButton3", "按原图片比例缩放", {8, 88});
    row("RadioButton4", "强制转换成这种格式", {8, 120});
    row("Label3", "像素", {336, 24});
    row("Label12", "像素", {333, 56});
    row("Label14", "原图的", {216, 88});
    row("Label2", "%", {344, 88});
    row("Label4", "宽度", {232, 120});
    row("Label5", "高度", {232, 152});
    row("Label6", "像素", {333, 120});
    row("Label7", "像素", {333, 152});
    row("Label24", "画面质量", {16, 184});
    row("Panel2", "图片预览", {5, 10});
    // This is the text for no photo at all. Removing the last entry has to bring it back, see
    // removeOnlyEntryEmptiesPreview.
    row("Label13", "图片尺寸：(无)", {136, 19});
    row("Label18", "相机：", {136, 40});
    row("Label19", "光圈：", {136, 64});
    row("Label20", "快门：", {280, 64});
    row("Label21", "焦距：", {136, 88});
    row("Label22", "ISO ：", {280, 88});
    row("Label23", "拍摄时间：", {136, 112});
    row("Label8", "新图片保存到 ", {16, 23});
    row("SpeedButton6", "目录", {0, 0});
    row("Label15", "新图片文件名", {16, 52});
    row("Label17", "自定义", {256, 52});
    row("Label9", "dirivid", {48, 10});
    row("SpeedButton7", "执行转换", {16, 12});
    row("SpeedButton10", "停止转换", {16, 12});
    row("SpeedButton3", "结束退出", {256, 12});
}

void TestMainWindow::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    QWidget *control = m_form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // Read through Qt's property system, so labels, buttons, tick boxes and Panel2 need no casts.
    // A control without a text property gives an empty string, which fails because no expected
    // caption is empty.
    const QVariant shown = control->property("text");
    QCOMPARE(shown.toString(), text);
    QCOMPARE(control->pos(), place);
}

// Looks at the form just as init left it. isHidden is used for the parts that take turns, since it
// tells whether the control itself was hidden and does not depend on its parents being shown.
void TestMainWindow::startingValues()
{
    TForm1 &f = *m_form;
    // Empty, not "0": the count is first written when the list changes. After a removal down to
    // nothing it does read "0".
    QCOMPARE(f.FlatEdit1->text(), QString());
    QVERIFY(f.FlatEdit1->isReadOnly());
    // alignment() also carries the vertical flag, which the mask takes away before the comparison.
    QCOMPARE(f.FlatEdit1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QVERIFY(!f.CheckBox2->isChecked());
    QVERIFY(f.RadioButton1->isChecked());

    // Holds what differs between the number fields; the smallest value, 1, and the alignment are
    // the same for all five and are checked in the loop.
    struct Spin {
        QSpinBox *box;
        int value, step, maximum;
        bool enabled;
    };
    // Just SpinEdit1 is enabled, in line with RadioButton1 being the chosen rule. SpinEdit3 is the
    // percentage and stops at 999, and SpinEdit2 steps by 1 where the others step by 10.
    for (const Spin &s :
         {Spin{f.SpinEdit1, 800, 10, 99999, true}, Spin{f.SpinEdit2, 800, 1, 99999, false},
          Spin{f.SpinEdit3, 50, 10, 999, false}, Spin{f.SpinEdit4, 800, 10, 99999, false},
          Spin{f.SpinEdit5, 600, 10, 99999, false}}) {
        QCOMPARE(s.box->value(), s.value);
        QCOMPARE(s.box->singleStep(), s.step);
        QCOMPARE(s.box->minimum(), 1);
        QCOMPARE(s.box->maximum(), s.maximum);
        QCOMPARE(s.box->isEnabled(), s.enabled);
        QCOMPARE(s.box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // The Active group is named because four of the fields are disabled, and without a group
        // the palette would answer with the colour for their current state.
        QCOMPARE(s.box->palette().color(QPalette::Active, QPalette::Text), QColor(209, 3, 50));
    }
    QVERIFY(!f.ComboBox1->isEnabled());
    QCOMPARE(f.ComboBox1->count(), 2);
    QCOMPARE(f.ComboBox1->itemText(0), QStringLiteral("宽度"));
    QCOMPARE(f.ComboBox1->itemText(1), QStringLiteral("高度"));
    QCOMPARE(f.ComboBox1->currentIndex(), 0);

    QCOMPARE(f.TrackBar1->minimum(), 0);
    QCOMPARE(f.TrackBar1->maximum(), 100);
    QCOMPARE(f.TrackBar1->value(), 75);
    QCOMPARE(f.TrackBar1->singleStep(), 5);
    QCOMPARE(f.Edit5->text(), QStringLiteral("75"));
    QVERIFY(f.Edit5->isReadOnly());
    QCOMPARE(f.Edit5->palette().color(QPalette::Base), QColor(255, 255, 202));

    QCOMPARE(f.ComboBox2->count(), 3);
    // The space at the end belongs to the text here and in the next entry; the third entry has
    // none.
    QCOMPARE(f.ComboBox2->itemText(0), QStringLiteral("序号 ＋ 原图片名 "));
    QCOMPARE(f.ComboBox2->itemText(1), QStringLiteral("序号 ＋ 转换日期 "));
    QCOMPARE(f.ComboBox2->itemText(2), QStringLiteral("自定义名 ＋ 序号"));
    QCOMPARE(f.ComboBox2->currentIndex(), 0);
    QVERIFY(f.Edit1->isReadOnly());
    QCOMPARE(f.Edit1->text(), QString());
    // The field for a custom name and its label are off while the first naming choice is current.
    QVERIFY(!f.Label17->isEnabled());
    QVERIFY(!f.Edit2->isEnabled());
    QCOMPARE(f.Edit2->maxLength(), 250);

    // No conversion is running yet, so the progress parts are hidden and Panel3 has their place.
    QVERIFY(f.ProgressBar1->isHidden());
    QVERIFY(f.Label16->isHidden());
    QVERIFY(f.Bevel12->isHidden());
    QVERIFY(!f.Panel3->isHidden());
    QVERIFY(f.SpeedButton9->isHidden());
    QVERIFY(f.SpeedButton10->isHidden());
    QCOMPARE(f.Label11->toolTip(), platform::MakerWebAddress);
    // The address as it stands, clear of the credit line beside it.
    QCOMPARE(f.Label11->text(), platform::MakerWebAddress);
    // Measured with the label's own font, since the width of the address depends on the font in
    // use: the label's left edge plus the text width may reach Label10 but not pass it.
    QVERIFY(f.Label11->x() +
                f.Label11->fontMetrics().horizontalAdvance(platform::MakerWebAddress) <=
            f.Label10->x());
    QVERIFY(f.Label10->text().startsWith(QStringLiteral("程序设计：")));
    QVERIFY(f.Label10->text().endsWith(QStringLiteral("2008.12")));
    QVERIFY(!f.Image1->pixmap().isNull());

    // The list type is spelt out because the controls are of different classes, from which the
    // loop could not deduce one common type.
    for (QWidget *hand :
         std::initializer_list<QWidget *>{f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.Image1,
                                          f.Label9, f.Label11, f.GroupBox3->Image2})
        QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(f.GroupBox3->Image2->toolTip(), QStringLiteral("点击观看大图"));
    QCOMPARE(f.GroupBox3->Panel2->font().pixelSize(), 21);
    // findChildren also returns hidden buttons, so SpeedButton9 and SpeedButton10 must have their
    // pictures from the start.
    for (QToolButton *button : f.findChildren<QToolButton *>())
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
}

void TestMainWindow::listSettings()
{
    FileListView *list = m_form->ListView1;
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->verticalHeader()->defaultSectionSize(), 20);
    QCOMPARE(list->horizontalHeader()->sectionSize(0), 300);
    QCOMPARE(list->horizontalHeader()->sectionSize(1), 150);
    QCOMPARE(list->horizontalHeader()->sectionSize(2), 150);
    // Qt paints with the Inactive colours once the window loses activation. Equal highlights keep
    // the selected row as easy to see then as before.
    const QPalette pal = list->palette();
    QCOMPARE(pal.color(QPalette::Inactive, QPalette::Highlight),
             pal.color(QPalette::Active, QPalette::Highlight));
    // Row height holds for real rows too.
    addFiles({jpeg("row.jpg")});
    // The section size above is a default, which a row with contents could still override, so a
    // listed file is measured as well.
    QCOMPARE(list->rowHeight(0), 20);
}

// One key press moves the slider by its single step, 75 + 5 = 80. The value set from code then
// shows that the field follows any change of the slider, not just the keyboard, down to the lowest
// value 0.
void TestMainWindow::qualitySliderShowsInEdit5()
{
    m_form->TrackBar1->setFocus();
    QTest::keyClick(m_form->TrackBar1, Qt::Key_Right);
    QCOMPARE(m_form->TrackBar1->value(), 80);
    QCOMPARE(m_form->Edit5->text(), QStringLiteral("80"));
    m_form->TrackBar1->setValue(0);
    QCOMPARE(m_form->Edit5->text(), QStringLiteral("0"));
}

// Calls the two state methods directly, without a conversion, so what they switch can be checked
// with an empty list.
void TestMainWindow::windowStatesSwitchButtonsAndPanels()
{
    TForm1 &f = *m_form;
    f.EnterConversionState(7);
    for (QToolButton *b :
         {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5})
        QVERIFY(!b->isEnabled());
    // Switched off but still shown, unlike SpeedButton7, which gives way to SpeedButton10 during a
    // conversion.
    QVERIFY(!f.SpeedButton2->isHidden());
    QVERIFY(f.SpeedButton7->isHidden());
    QVERIFY(!f.SpeedButton10->isHidden());
    QVERIFY(!f.ProgressBar1->isHidden());
    // The number given to EnterConversionState becomes the end of the bar, so one step of the bar
    // stands for one of the 7 files.
    QCOMPARE(f.ProgressBar1->maximum(), 7);
    QCOMPARE(f.ProgressBar1->value(), 0);
    QVERIFY(f.Panel3->isHidden());
    // Disabling a group box disables the controls in it, so the size rules and the output settings
    // cannot change during the run.
    QVERIFY(!f.GroupBox2->isEnabled());
    QVERIFY(!f.GroupBox4->isEnabled());
    // The list, the tick box and the help button stay usable while files are converted.
    QVERIFY(f.ListView1->isEnabled());
    QVERIFY(f.CheckBox2->isEnabled());
    QVERIFY(f.SpeedButton8->isEnabled());

    f.LeaveConversionState();
    for (QToolButton *b : {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4,
                           f.SpeedButton5, f.SpeedButton7})
        QVERIFY(b->isEnabled());
    QVERIFY(!f.SpeedButton7->isHidden());
    QVERIFY(f.SpeedButton10->isHidden());
    QVERIFY(f.ProgressBar1->isHidden());
    QVERIFY(!f.Panel3->isHidden());
    QVERIFY(f.GroupBox2->isEnabled());
    QVERIFY(f.GroupBox4->isEnabled());
    // Only the first rule's field is enabled again.
    QVERIFY(f.SpinEdit1->isEnabled());
    // Enabling a group again does not enable a child that was disabled on its own account, so the
    // fields of the rules not chosen must still be off.
    QVERIFY(!f.SpinEdit2->isEnabled());
}

void TestMainWindow::extensionTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("JPG") << "photo.JPG" << true;
    QTest::newRow("jpg") << "photo.jpg" << true;
    QTest::newRow("Jpeg") << "photo.Jpeg" << true;
    QTest::newRow("jpeg") << "photo.jpeg" << true;
    QTest::newRow("jpe") << "photo.jpe" << false;
    QTest::newRow("jfif") << "photo.jfif" << false;
    QTest::newRow("png") << "photo.png" << false;
}

// A name that is refused drops out silently: no message, and the count field stays empty because
// nothing was listed.
void TestMainWindow::extensionTest()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    // Every file is a good JPEG: only the name decides.
    QTemporaryDir dir;
    JpegRecipe fixture;
    // The folder is new for this row. Names such as photo.JPG and photo.jpg would be one file in a
    // shared folder on a file system that ignores case.
    const QString path = writeJpeg(dir.path(), name, fixture);
    addFiles({path});
    QCOMPARE(m_form->ListView1->count(), listed ? 1 : 0);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_form->FlatEdit1->text(), listed ? QStringLiteral("1") : QString());
}

// The length is divided by 1024 and rounded down: 1023 gives 0, 1024 gives 1, and 2047 still gives
// 1.
void TestMainWindow::lengthBoundaries_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1023 bytes") << 1023 << "0 K";
    QTest::newRow("1024 bytes") << 1024 << "1 K";
    QTest::newRow("2047 bytes") << 2047 << "1 K";
}

void TestMainWindow::lengthBoundaries()
{
    QFETCH(int, length);
    QFETCH(QString, shown);
    // A small JPEG padded after its end marker to the exact length.
    JpegRecipe fixture;
    fixture.width = 8;
    fixture.height = 8;
    fixture.quality = 50;
    QByteArray bytes = makeJpeg(fixture);
    // The picture has to fit into the shortest length, 1023 bytes, or the number of padding bytes
    // below would be negative. The 8×8 size and low quality keep it small.
    QVERIFY(bytes.size() <= length);
    // A JPEG decoder stops at the end marker, so the zeros change the length of the file but not
    // its picture.
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    const QString path = writeFile(m_dir.path(), QStringLiteral("len%1.jpg").arg(length), bytes);
    addFiles({path});
    QCOMPARE(m_form->ListView1->count(), 1);
    QCOMPARE(subItem(*m_form, 0, 1), QStringLiteral("8×8"));
    QCOMPARE(subItem(*m_form, 0, 2), shown);
}

// Chinese characters in both the folder and the file name must come through the dialog, the
// decoding and the list unchanged.
void TestMainWindow::sizeAndLengthTexts()
{
    const QString folder = m_dir.filePath(QStringLiteral("中文目录"));
    QVERIFY(QDir().mkpath(folder));
    JpegRecipe fixture;
    fixture.width = 320;
    fixture.height = 240;
    const QString path = writeJpeg(folder, QStringLiteral("假日照片.jpg"), fixture);
    addFiles({path});
    QCOMPARE(listedPaths(*m_form), QStringList({path}));
    QCOMPARE(subItem(*m_form, 0, 1), QString::fromUtf8("320×240"));
    // Worked out from the file on disk, because the length the encoder produces is not fixed.
    QCOMPARE(subItem(*m_form, 0, 2), QStringLiteral("%1 K").arg(QFileInfo(path).size() / 1024));
    QCOMPARE(m_dialogs->openFilters, QStringList({QStringLiteral("JPEG文件(*.jpg,*.jpeg)")}));
    // A name typed without an extension gets JPG.
    QCOMPARE(m_dialogs->openSuffixes, QStringList({QStringLiteral("JPG")}));
}

// The tick box starts off, so the same path added twice gives two entries and both count.
void TestMainWindow::repeatsWithoutTheOption()
{
    const QString path = jpeg("same.jpg");
    addFiles({path});
    addFiles({path});
    QCOMPARE(listedPaths(*m_form), QStringList({path, path}));
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("2"));
}

void TestMainWindow::repeatsWithTheOption()
{
    m_form->CheckBox2->click();
    const QString path = jpeg("same.jpg");
    addFiles({path, jpeg("other.jpg")});
    addFiles({path});
    // Three paths were offered and two are listed: the repeat is dropped across separate
    // additions, and without a message.
    QCOMPARE(m_form->ListView1->count(), 2);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("2"));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestMainWindow::repeatIsDroppedBeforeItIsRead()
{
    m_form->CheckBox2->click();
    const QString path = jpeg("changed.jpg");
    addFiles({path});
    // Spoilt after it was listed: a second addition is a repeat and drops
    // out before the file is read, so there is no message.
    writeFile(m_dir.path(), "changed.jpg", "no longer a JPEG");
    addFiles({path});
    QCOMPARE(m_form->ListView1->count(), 1);
    // This is the check that matters. The count would be 1 even if the file had been read, since a
    // spoilt file is not listed, but reading it would have raised a message.
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestMainWindow::caseDifferingPathsAreBothKept()
{
    m_form->CheckBox2->click();
    const QString lower = jpeg("photo.jpg");
    const QString upper = jpeg("Photo.jpg");
    // Four paths of which two differ: the second pair repeats the first exactly and is dropped,
    // while paths that differ in case alone count as different files.
    addFiles({lower, upper, lower, upper});
    QCOMPARE(m_form->ListView1->count(), 2);
    QVERIFY(listedPaths(*m_form).contains(lower));
    QVERIFY(listedPaths(*m_form).contains(upper));
}

void TestMainWindow::sortedInsertion()
{
    m_form->CheckBox2->click();
    const QString b = jpeg("b.jpg"), a = jpeg("a.jpg"), c = jpeg("C.jpg"), d = jpeg("d.jpg");
    addFiles({b, d});
    // The second batch has to go in front of and between the entries already there, so adding at
    // the end or sorting just the new batch would fail.
    addFiles({c, a});
    // Locale order, not byte order (which would put C first).
    QCOMPARE(listedPaths(*m_form), QStringList({a, b, c, d}));
}

// The option removes repeats among new additions, not those already listed: b, a, b, C becomes a,
// b, b, C with all four entries kept.
void TestMainWindow::tickingSortsAtOnceAndKeepsRepeats()
{
    const QString b = jpeg("b.jpg"), a = jpeg("a.jpg"), c = jpeg("C.jpg"), z = jpeg("0.jpg");
    addFiles({b, a, b, c});
    QCOMPARE(listedPaths(*m_form), QStringList({b, a, b, c}));
    // Row 3 holds C.jpg, which is also last in the sorted order, so the selected row number is the
    // same after the sort.
    m_form->ListView1->selectRow(3);
    m_form->CheckBox2->click();
    QCOMPARE(listedPaths(*m_form), QStringList({a, b, b, c}));
    // The selection stays with its entry.
    QCOMPARE(m_form->ListView1->selectedRow(), 3);
    // Turning the option off keeps the order reached so far. From then on files go to the end:
    // 0.jpg would sort first but lands last.
    m_form->CheckBox2->click();
    addFiles({z});
    QCOMPARE(listedPaths(*m_form), QStringList({a, b, b, c, z}));
}

void TestMainWindow::lastEntrySelectedAfterAdding()
{
    QSignalSpy selections(m_form->ListView1, &FileListView::selectionChangedTo);
    addFiles({jpeg("1.jpg"), jpeg("2.jpg"), jpeg("3.jpg")});
    QCOMPARE(m_form->ListView1->selectedRow(), 2);
    // Three files give one signal, so the selection moves once after the whole batch and the
    // preview is not made to follow each file in turn.
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.last().first().toInt(), 2);
    // With sorting on, the last row in list order, not the newest entry.
    m_form->CheckBox2->click();
    addFiles({jpeg("0.jpg")});
    QCOMPARE(m_form->ListView1->selectedRow(), 3);
    QVERIFY(m_form->ListView1->caption(3).endsWith("3.jpg"));

    // The selection moves to the last row without scrolling the list there.
    m_form->CheckBox2->click();
    // The option was turned off just above; with it on, the 40 equal paths would shrink to a
    // single entry and the list would be too short to scroll.
    addFiles(QStringList(40, jpeg("many.jpg")));
    QScrollBar *bar = m_form->ListView1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    addFiles({jpeg("4.jpg")});
    // 4 + 40 + 1 entries make 45, so row 44 is selected while the bar stays at the top.
    QCOMPARE(m_form->ListView1->selectedRow(), m_form->ListView1->count() - 1);
    QCOMPARE(bar->value(), 0);
}

void TestMainWindow::undecodableFileMessage()
{
    addFiles({jpeg("good.jpg")});
    const QString bad = writeFile(m_dir.path(), QStringLiteral("坏.jpg"), "not a JPEG at all");
    const QString missing = m_dir.filePath("missing.jpg");
    addFiles({bad, missing});
    // One message for each bad file, in the order they were chosen. A missing file gets the same
    // text as one that is not a JPEG, and the entry listed earlier stays.
    QCOMPARE(m_dialogs->messages.size(), 2);
    const ScriptedDialogs::Message &m = m_dialogs->messages.first();
    QCOMPARE(m.caption, QStringLiteral("错误"));
    QCOMPARE(m.icon, ui::UserDialogs::Icon::Error);
    QCOMPARE(m.text, bad + kLineBreak + kUndecodable);
    QCOMPARE(m_dialogs->messages.last().text, missing + kLineBreak + kUndecodable);
    QCOMPARE(m_form->ListView1->count(), 1);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("1"));

    // A file refused for the memory its decode would take says so.
    JpegRecipe progressive;
    progressive.progressive = true;
    progressive.colour = JpegRecipe::Colour::Rgb444;
    // The frame header claims 16000×16000 while the data stays that of a small picture. A
    // progressive JPEG needs its coefficients for the whole picture in memory, here 16000 × 16000
    // × 3 = 768 million, so the refusal has to come from the header.
    QByteArray huge = withFrameSize(makeJpeg(progressive), 16000, 16000);
    huge.append(QByteArray(4 << 20, '\0'));
    const QString large = writeFile(m_dir.path(), QStringLiteral("huge.jpg"), huge);
    addFiles({large});
    QCOMPARE(m_dialogs->messages.size(), 3);
    QCOMPARE(m_dialogs->messages.last().text,
             large + kLineBreak + QStringLiteral("图片太大，无法处理"));
    QCOMPARE(m_form->ListView1->count(), 1);
}

// After a removal the selection keeps its row number, or takes the last row if that number is
// gone: from a, b, c with row 1 selected, first b goes and then c, which leaves a selected in row
// 0.
void TestMainWindow::removeEntry()
{
    const QString a = jpeg("a.jpg"), b = jpeg("b.jpg"), c = jpeg("c.jpg");
    // Nothing selected: nothing happens.
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    addFiles({a, b, c});
    m_form->ListView1->selectRow(1);
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    QCOMPARE(listedPaths(*m_form), QStringList({a, c}));
    // The entry that moved into the place is selected.
    QCOMPARE(m_form->ListView1->selectedRow(), 1);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("2"));
    // Removing the last entry selects the new last one.
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    QCOMPARE(listedPaths(*m_form), QStringList({a}));
    QCOMPARE(m_form->ListView1->selectedRow(), 0);
    // Removing a single entry asks nothing, unlike clearing the list.
    QVERIFY(m_dialogs->questions.isEmpty());
    // Row -1 takes the selection away, so the button has nothing to act on although the list is
    // not empty.
    m_form->ListView1->selectRow(-1);
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    QCOMPARE(m_form->ListView1->count(), 1);
}

void TestMainWindow::removeOnlyEntryEmptiesPreview()
{
    addFiles({jpeg("only.jpg")});
    info::PreviewGroup *preview = m_form->GroupBox3;
    // As if the preview had shown the photo.
    preview->SetPanelSize(120, 90);
    // Set by hand, so the test need not wait for a preview to load, and different from the empty
    // state, so that the reset can be seen.
    preview->Label13->setText("图片尺寸：16×12 (缩略图:120×90)");
    preview->Label18->setText("相机：X");
    QTest::mouseClick(m_form->SpeedButton4, Qt::LeftButton);
    QCOMPARE(m_form->ListView1->count(), 0);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("0"));
    // These are the starting sizes from controlPlaces_data: the panel must return to its full
    // square and not keep the 120×90 of the last photo.
    QCOMPARE(preview->Panel2->size(), QSize(120, 120));
    QCOMPARE(preview->Image2->geometry(), QRect(1, 1, 118, 118));
    QCOMPARE(preview->Label13->text(), QStringLiteral("图片尺寸：(无)"));
    QCOMPARE(preview->Label18->text(), QStringLiteral("相机："));
}

void TestMainWindow::clearList()
{
    // An empty list asks nothing.
    QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
    QVERIFY(m_dialogs->questions.isEmpty());
    // Clearing an empty list does not even write the count, so the field is still empty and not
    // "0".
    QCOMPARE(m_form->FlatEdit1->text(), QString());

    addFiles({jpeg("a.jpg"), jpeg("b.jpg")});
    // The answer must be waiting before the click, because the question is asked and answered
    // inside it. No leaves both entries in place.
    m_dialogs->answers.enqueue(false);
    QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
    QCOMPARE(m_dialogs->questions, QStringList({QStringLiteral("你确定要清空列表中的内容吗？")}));
    QCOMPARE(m_form->ListView1->count(), 2);

    // A leftover text in the preview, to show that clearing the list empties the preview too.
    m_form->GroupBox3->Label23->setText("拍摄时间：2008:12:05");
    m_dialogs->answers.enqueue(true);
    QTest::mouseClick(m_form->SpeedButton5, Qt::LeftButton);
    QCOMPARE(m_form->ListView1->count(), 0);
    QCOMPARE(m_form->FlatEdit1->text(), QStringLiteral("0"));
    QCOMPARE(m_form->GroupBox3->Label23->text(), QStringLiteral("拍摄时间："));
}

void TestMainWindow::wheelWithoutSelection()
{
    const QString path = jpeg("many.jpg");
    // 60 rows of 20 pixels make 1200, far more than the 233 of the list's height, so the bar has
    // room to move and a wrong scroll would show.
    addFiles(QStringList(60, path));
    FileListView *list = m_form->ListView1;
    list->selectRow(-1);
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(10);
    // The wheel can arrive over the rows, the scroll bar or the header, and these are separate
    // widgets that receive their own events. With nothing selected, none of them may scroll the
    // list or select a row.
    for (QWidget *target : {list->viewport(), static_cast<QWidget *>(bar),
                            static_cast<QWidget *>(list->horizontalHeader()->viewport())}) {
        sendWheel(target, -120);
        sendWheel(target, 120);
        sendWheel(target, -360);
    }
    QCOMPARE(bar->value(), 10);
    QCOMPARE(list->selectedRow(), -1);
}

// The selection stops at both ends and does not wrap round. The step back after each stop shows
// that the wheel still works there.
void TestMainWindow::wheelAtFirstAndLast()
{
    const QString path = jpeg("many.jpg");
    addFiles(QStringList(30, path));
    FileListView *list = m_form->ListView1;
    list->selectRow(0);
    sendWheel(list->viewport(), 120); // away from the user: up
    QCOMPARE(list->selectedRow(), 0);
    sendWheel(list->viewport(), -120);
    QCOMPARE(list->selectedRow(), 1);

    list->selectRow(29);
    sendWheel(list->viewport(), -120); // towards the user: down
    QCOMPARE(list->selectedRow(), 29);
    sendWheel(list->viewport(), 120);
    QCOMPARE(list->selectedRow(), 28);
}

// The direction counts, not the distance: from row 10, an angle of -360 goes to 11 and not 13, and
// even -15 is a full step. An angle of 0 has no direction and leaves the row alone.
void TestMainWindow::wheelMovesOneEntryPerEvent_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("expectedRow");
    QTest::newRow("one notch down") << -120 << 11;
    QTest::newRow("three notches down") << -360 << 11;
    QTest::newRow("fine step down") << -15 << 11;
    QTest::newRow("one notch up") << 120 << 9;
    QTest::newRow("five notches up") << 600 << 9;
    QTest::newRow("no distance") << 0 << 10;
}

void TestMainWindow::wheelMovesOneEntryPerEvent()
{
    QFETCH(int, angle);
    QFETCH(int, expectedRow);
    addFiles(QStringList(40, jpeg("many.jpg")));
    FileListView *list = m_form->ListView1;
    list->selectRow(10);
    QSignalSpy selections(list, &FileListView::selectionChangedTo);
    for (QWidget *target : {list->viewport(), static_cast<QWidget *>(list->verticalScrollBar()),
                            static_cast<QWidget *>(list->horizontalHeader()->viewport())}) {
        list->selectRow(10);
        // Cleared after the row is put back to 10, since that selection may raise the signal
        // itself and would be mistaken for the wheel's.
        selections.clear();
        sendWheel(target, angle);
        QCOMPARE(list->selectedRow(), expectedRow);
        // The move raises the selection event the preview follows.
        QCOMPARE(selections.isEmpty(), expectedRow == 10);
    }
    // The selection is scrolled into view, as the arrow keys do.
    list->selectRow(39);
    // Puts row 38, at 38 × 20 = 760 pixels down, out of sight, so it can be visible afterwards
    // only if the wheel step scrolls to it.
    list->verticalScrollBar()->setValue(0);
    sendWheel(list->viewport(), 120);
    QCOMPARE(list->selectedRow(), 38);
    QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->model()->index(38, 0))));
}

// Both answers are tried on the same form. No must leave the window open, and without a further
// message; yes closes it.
void TestMainWindow::exitRuleAsksFirst()
{
    m_dialogs->answers.enqueue(false);
    QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
    QCOMPARE(m_dialogs->questions, QStringList({QStringLiteral("你确定要退出吗？")}));
    QVERIFY(m_form->isVisible());
    QVERIFY(m_dialogs->messages.isEmpty());

    m_dialogs->answers.enqueue(true);
    QTest::mouseClick(m_form->SpeedButton3, Qt::LeftButton);
    QVERIFY(!m_form->isVisible());
}

void TestMainWindow::makerLinksOpenTheAddress()
{
    for (QWidget *link :
         std::initializer_list<QWidget *>{m_form->Image1, m_form->Label9, m_form->Label11})
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
    // Three clicks give three equal entries, so a link that did nothing or opened the address
    // twice would change the list.
    QCOMPARE(m_addresses.opened, QList<QUrl>(3, QUrl::fromUserInput(platform::MakerWebAddress)));
}

void TestMainWindow::helpButtonShowsHelpModally()
{
    // A local object with the form as its parent. It goes at the end of the test, before cleanup
    // deletes the form, and so leaves the form's children in time not to be deleted twice.
    ThelpDlg help(m_form.get());
    m_form->setCompanions(&help, nullptr);
    bool wasModal = false;
    // Set before the click, because the click does not return until the help is closed. The timer
    // runs meanwhile, notes the state and presses the help's own button; without it the test would
    // wait for good.
    QTimer::singleShot(0, &help, [&] {
        wasModal = help.isVisible() && help.isModal();
        QTest::mouseClick(help.SpeedButton1, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->SpeedButton8, Qt::LeftButton);
    // The click returned: the modal showing has ended.
    QVERIFY(wasModal);
    QVERIFY(!help.isVisible());
}

// Builds a second set of windows beside m_form. Creating them must not show the main window or the
// help; that is left to the caller.
void TestMainWindow::startUpCreatesFiveWindows()
{
    AppWindows windows;
    // Checks the pointers before the lines below read names through them.
    QVERIFY(windows.Form1 && windows.helpDlg && windows.showjpgDlg && windows.SetupDlg &&
            windows.selectDlg);
    QCOMPARE(windows.Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(windows.helpDlg->objectName(), QStringLiteral("helpDlg"));
    QVERIFY(!windows.helpDlg->isVisible());
    QVERIFY(!windows.Form1->isVisible());
}

// Supplies main with a QApplication and runs the private slots as tests. The moc file has to be
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
