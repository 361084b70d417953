// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_catcher.h"
#include "app/help_text.h"
#include "app/help_window.h"
#include "platform/web_address.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace app;

// Checks the help window from its fixed layout to its behaviour when shown, clicked, closed and
// shown again. HelpText() is the reference for the wording: some tests search it directly, while
// others compare it with what the text box or the clipboard holds. Each test that needs a window
// builds its own ThelpDlg, so no scroll position or placement carries over from another test.
class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void windowFrame();
    void headingsInOrder();
    void textCoversEveryPoint_data();
    void textCoversEveryPoint();
    void textCanBeCopiedNotChanged();
    void keepsItsScrollPosition();
    void buttons();
    void centredOnTheScreen();
};

void TestHelpWindow::windowFrame()
{
    // The window is never shown here, so all these values must be in place once the constructor
    // has run.
    ThelpDlg help;
    QCOMPARE(help.windowTitle(), QStringLiteral("岚舸JPEG文件批量缩放器 简易帮助"));
    QCOMPARE(help.size(), QSize(790, 542));
    // Equal minimum and maximum sizes keep the user from resizing the window, which the fixed
    // positions below rely on.
    QCOMPARE(help.minimumSize(), help.maximumSize());
    QVERIFY(!(help.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(help.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(help.palette().color(QPalette::Window), QColor(166, 202, 240));
    // The text box ends at 8 + 777 = 785 across and 48 + 449 = 497 down, inside the 790 wide
    // window and above the buttons that start at 504.
    QCOMPARE(help.RichEdit1->geometry(), QRect(8, 48, 777, 449));
    QCOMPARE(help.RichEdit1->palette().color(QPalette::Base), QColor(255, 255, 225));
    // pixelSize() gives -1 for a font set in points, so the sizes must be set in pixels.
    QCOMPARE(help.RichEdit1->font().pixelSize(), 16);
    QCOMPARE(help.Label2->text(), QStringLiteral("JPEG文件批量缩放器"));
    QCOMPARE(help.Label2->font().pixelSize(), 29);
    QCOMPARE(help.Label2->palette().color(QPalette::WindowText), QColor(0, 64, 64));
    // The trailing space is part of the text compared.
    QCOMPARE(help.Label3->text(), QStringLiteral("(版本1.20) "));
    QCOMPARE(help.Label1->text(), QStringLiteral("dirivid "));
    QCOMPARE(help.Image1->geometry(), QRect(17, 505, 32, 32));
    QCOMPARE(help.SpeedButton1->geometry(), QRect(680, 504, 97, 30));
    QCOMPARE(help.SpeedButton1->text(), QStringLiteral("知道了"));
    QCOMPARE(help.SpeedButton2->geometry(), QRect(200, 504, 161, 30));
    QVERIFY(help.SpeedButton2->font().underline());
    // The address as it stands, whole within the button.
    QCOMPARE(help.SpeedButton2->text(), platform::MakerWebAddress);
    // The 161 is the button's width from the geometry above; taking off 8 leaves the address at
    // most 153 pixels.
    QVERIFY(help.SpeedButton2->fontMetrics().horizontalAdvance(platform::MakerWebAddress) <=
            161 - 8);
    QCOMPARE(help.SpeedButton2->palette().color(QPalette::ButtonText), QColor(46, 79, 175));
}

void TestHelpWindow::headingsInOrder()
{
    const QStringList lines = HelpText().split(u'\n');
    // indexOf on a string list matches whole lines, so the leading spaces and the kind of colon
    // count. The last heading ends in a plain ASCII colon, unlike the others.
    const QStringList headings = {"    作者感言：",     "岚舸JPEG批量缩放器功能简介：",
                                  "使用说明：",         "(一)各按钮功能：",
                                  "(二)转换参数设置：", "(三)图片预览：",
                                  "(四)对照片的剪辑:"};
    qsizetype from = 0;
    for (const QString &heading : headings) {
        const qsizetype at = lines.indexOf(heading, from);
        QVERIFY2(at >= 0, qPrintable(heading));
        // The next search starts past the line just found, so a heading that occurs only earlier
        // in the text gives -1 and fails by name.
        from = at + 1;
    }
    QVERIFY(lines.size() >= 70);
    ThelpDlg help;
    QCOMPARE(help.RichEdit1->toPlainText(), HelpText());
}

void TestHelpWindow::textCoversEveryPoint_data()
{
    QTest::addColumn<QString>("phrase");
    // Each phrase serves both as the row's name and as its data, so a failure names the missing
    // phrase. It must match the help text character for character, including the line break and
    // indent inside the 1000*500 example.
    for (const char *phrase : {"GDI+",
                               "选择文件",
                               "选择目录",
                               "停止搜索",
                               "移出列表",
                               "并不删除文件本身",
                               "清空列表",
                               "简易帮助",
                               "执行转换",
                               "停止转换",
                               "结束退出",
                               "请先停止线程",
                               "文件名都相同",
                               "添加速度会变慢",
                               "序号 ＋ 原图片名",
                               "序号 ＋ 转换日期",
                               "自定义名 ＋ 序号",
                               "1000*500的图片变为\n         800*400",
                               "500*1000的图片变为400*800",
                               "400*200",
                               "图片会变形",
                               "1到100",
                               "低于30",
                               "75左右",
                               "相机型号",
                               "光圈",
                               "快门",
                               "焦距",
                               "ISO",
                               "拍摄时间",
                               "正常",
                               "旋转90度",
                               "不会改变文件本身",
                               "截图",
                               "流动的虚线",
                               "保存选区中的图像",
                               "选区按原图比例保存",
                               "选区按自定义尺寸保存",
                               "16:10",
                               "宽屏",
                               "锁定选区比例",
                               "桌面背景",
                               "居中",
                               "平铺",
                               "拉伸",
                               "还原",
                               "箭头",
                               "程序设计："})
        QTest::newRow(phrase) << QString::fromUtf8(phrase);
}

void TestHelpWindow::textCoversEveryPoint()
{
    QFETCH(QString, phrase);
    QVERIFY(HelpText().contains(phrase));
}

void TestHelpWindow::textCanBeCopiedNotChanged()
{
    ThelpDlg help;
    help.show();
    // Focus and key presses are sent only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QPlainTextEdit *text = help.RichEdit1;
    text->setFocus();
    // In a box that accepted typing, three letters and one Backspace would still leave ab behind,
    // so the keys cannot cancel each other out.
    QTest::keyClicks(text, "abc");
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(text->toPlainText(), HelpText());
    // Read-only text must still allow selection from the keyboard, or nothing would reach the
    // clipboard.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), HelpText());
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text->toPlainText(), HelpText());
}

void TestHelpWindow::keepsItsScrollPosition()
{
    ThelpDlg help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar *bar = help.RichEdit1->verticalScrollBar();
    // A scroll bar clamps its value to its range. With a maximum of 20 or less, the position set
    // next would be the end of the text or not 20 at all.
    QVERIFY(bar->maximum() > 20);
    bar->setValue(20);
    // The button must hide the window and not destroy it: the same object, which lives on the
    // stack, is shown again below.
    QTest::mouseClick(help.SpeedButton1, Qt::LeftButton);
    QVERIFY(!help.isVisible());
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(bar->value(), 20);
}

void TestHelpWindow::buttons()
{
    // In place before the click, so that the address is recorded in opened.
    testkit::AddressCatcher catcher;
    ThelpDlg help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QTest::mouseClick(help.SpeedButton2, Qt::LeftButton);
    // The expected value goes through fromUserInput as well, which supplies a scheme if the text
    // has none.
    QCOMPARE(catcher.opened, QList<QUrl>({QUrl::fromUserInput(platform::MakerWebAddress)}));
    QVERIFY(help.isVisible());
    // The logo does nothing.
    QTest::mouseClick(help.Image1, Qt::LeftButton);
    // The count is still 1 from the first click, so the click on the picture has opened nothing.
    QCOMPARE(catcher.opened.size(), 1);
    QTest::mouseClick(help.SpeedButton1, Qt::LeftButton);
    QVERIFY(!help.isVisible());
    // URL handlers are registered per scheme for the whole process, so this one is removed while
    // the catcher still exists.
    QDesktopServices::unsetUrlHandler(QUrl::fromUserInput(platform::MakerWebAddress).scheme());
}

void TestHelpWindow::centredOnTheScreen()
{
    // On the screen's centre, not its owner's, each time it is shown.
    QWidget owner;
    // This puts the owner's centre near 159,109, in the top left corner, so that centring on the
    // owner would give a clearly different place.
    owner.setGeometry(10, 10, 300, 200);
    owner.show();
    ThelpDlg help(&owner);
    for (int round = 0; round < 2; ++round) {
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        // The available area leaves out space reserved for things such as a taskbar. The distance
        // checked against it is the sum of the horizontal and vertical offsets, so 2 pixels each
        // way just passes.
        const QPoint screenCentre = owner.screen()->availableGeometry().center();
        // Within the couple of pixels the offscreen platform shifts every
        // window it places; the main window's centre is far off.
        QVERIFY2((help.geometry().center() - screenCentre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2 on %3,%4")
                                .arg(help.geometry().center().x())
                                .arg(help.geometry().center().y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
        help.close();
        // Moved to the corner while hidden, the window passes the second round only if its place
        // is worked out again on show.
        help.move(0, 0);
    }
}

// Widgets, the clipboard and the screen need a full QApplication, which this macro creates.
QTEST_MAIN(TestHelpWindow)
#include "test_help_window.moc"
