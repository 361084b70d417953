// SPDX-License-Identifier: GPL-3.0-or-later
// The flat fields of the editor's dialogs: the spin field's typing, arrows
// and limits as wired to the widget, and their flat look.
#include "ui/flat_combo_box.h"
#include "ui/flat_spin_edit.h"
#include "ui/form_controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <memory>

using ui::FlatSpinEditInteger;

namespace {

// Drives the flat fields with simulated keys and clicks, and checks the text, number and border
// they end up with. Each spin test builds a fresh SpinWindow, so no state passes between them.
// Those that type or click call showActive first, because focus decides where keys go and when
// limits apply. Arrow clicks are aimed through centreOf, which asks the style where the button is.
// The look test has its own window and compares grabbed pixels with this colour, which it also
// gives to the fields.
const QColor kBorder(62, 158, 255);

// A window with a spin field limited to 1..1000, stepping by 10, and a
// second field to move the focus to.
struct SpinWindow {
    SpinWindow()
    {
        // The window owns both fields and deletes them with itself, so the pointers are good for
        // as long as this struct lives.
        spin = new FlatSpinEditInteger(&window);
        spin->setGeometry(10, 10, 105, 22);
        spin->setMinValue(1);
        spin->setMaxValue(1000);
        spin->setIncrement(10);
        spin->setValue(500);
        other = new QLineEdit(&window);
        other->setGeometry(10, 40, 105, 22);
        window.resize(200, 80);
    }
    // False when the window system does not activate the window in time; the focus checks would
    // mean nothing then, so tests verify the result.
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
    void type(const QString &keys)
    {
        spin->setFocus(Qt::MouseFocusReason);
        // With everything selected, the first key accepted replaces the old text, so the keys need
        // not reckon with the 500 set at the start.
        spin->selectAll();
        QTest::keyClicks(spin, keys);
    }

    QWidget window;
    FlatSpinEditInteger *spin;
    QLineEdit *other;
};

// Rebuilds the option a framed spin box with up and down arrows would give its style, so the point
// follows the style in use and not fixed coordinates.
QPoint centreOf(FlatSpinEditInteger *spin, QStyle::SubControl part)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.frame = true;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, part, spin).center();
}

} // namespace

class TestFlatControls : public QObject {
    Q_OBJECT
private slots:
    void typingTakesDigitsAndSigns();
    void textReadAsTyped();
    void arrowsStepWithinLimits();
    void leavingForAnotherControlLimits();
    void closingTheWindowKeepsTheTypedNumber();
    void valueFromCodeIsLimitedUnlessLimitsAreEqual();
    void flatLook();
};

void TestFlatControls::typingTakesDigitsAndSigns()
{
    SpinWindow w;
    QVERIFY(w.showActive());
    w.type(QStringLiteral("1a2 -.b"));
    // Letters, the space and the point are dropped; digits and the minus stay, even where the
    // minus makes no number.
    QCOMPARE(w.spin->text(), QStringLiteral("12-"));
}

void TestFlatControls::textReadAsTyped()
{
    SpinWindow w;
    QVERIFY(w.showActive());
    w.type(QStringLiteral("1200"));
    // Typing alone does not apply the maximum of 1000; that waits until the focus moves to another
    // control.
    QCOMPARE(w.spin->value(), 1200);
    w.type(QStringLiteral("-"));
    QCOMPARE(w.spin->value(), 1); // the minimum
}

void TestFlatControls::arrowsStepWithinLimits()
{
    SpinWindow w;
    QVERIFY(w.showActive());
    w.spin->setValue(985);
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, centreOf(w.spin, QStyle::SC_SpinBoxUp));
    // 985 + 10 fits. The next step would reach 1005 and stops at 1000, and from there the Up key
    // changes nothing.
    QCOMPARE(w.spin->text(), QStringLiteral("995"));
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, centreOf(w.spin, QStyle::SC_SpinBoxUp));
    QCOMPARE(w.spin->text(), QStringLiteral("1000"));
    QTest::keyClick(w.spin, Qt::Key_Up);
    QCOMPARE(w.spin->text(), QStringLiteral("1000"));
    QTest::mouseClick(w.spin, Qt::LeftButton, {}, centreOf(w.spin, QStyle::SC_SpinBoxDown));
    QCOMPARE(w.spin->text(), QStringLiteral("990"));
    w.spin->setValue(5);
    QTest::keyClick(w.spin, Qt::Key_Down);
    // 5 - 10 is below the minimum, so the step ends at 1.
    QCOMPARE(w.spin->text(), QStringLiteral("1"));
}

void TestFlatControls::leavingForAnotherControlLimits()
{
    SpinWindow w;
    QVERIFY(w.showActive());
    w.type(QStringLiteral("1200"));
    QCOMPARE(w.spin->text(), QStringLiteral("1200"));
    // Sent to whichever widget holds the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.spin->text(), QStringLiteral("1000"));

    w.type(QStringLiteral("0"));
    // The second way out, a focus change without a key, this time at the lower limit: 0 becomes 1.
    w.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(w.spin->text(), QStringLiteral("1"));
}

void TestFlatControls::closingTheWindowKeepsTheTypedNumber()
{
    // The owner of a closing dialog reads the number as typed.
    SpinWindow w;
    QVERIFY(w.showActive());
    w.type(QStringLiteral("1200"));
    // Hiding takes the focus away too, but not to another control, so the limits must not be
    // applied here.
    w.window.hide();
    QCOMPARE(w.spin->text(), QStringLiteral("1200"));
    QCOMPARE(w.spin->value(), 1200);
}

void TestFlatControls::valueFromCodeIsLimitedUnlessLimitsAreEqual()
{
    SpinWindow w;
    // No window is shown: values set from code are limited at once, without any focus change.
    w.spin->setValue(5000);
    QCOMPARE(w.spin->text(), QStringLiteral("1000"));
    w.spin->setValue(-3);
    QCOMPARE(w.spin->text(), QStringLiteral("1"));
    // Changing the limits leaves the text alone.
    w.spin->setMaxValue(1);
    QCOMPARE(w.spin->text(), QStringLiteral("1"));
    // Both limits are now 1, which switches limiting off, so 0 stays although it is below the
    // minimum.
    w.spin->setValue(0);
    QCOMPARE(w.spin->text(), QStringLiteral("0"));
}

void TestFlatControls::flatLook()
{
    QWidget window;
    auto *spin = new FlatSpinEditInteger(&window);
    spin->setGeometry(0, 0, 105, 22);
    spin->setColours({Qt::white, kBorder});
    spin->setValue(0);
    auto *list = new ui::FlatComboBox(&window);
    list->setGeometry(0, 30, 89, 22);
    list->setColours({Qt::white, kBorder});
    list->addItems({QStringLiteral("宽度")});
    QLineEdit *edit = ui::flatEdit(&window, "edit", QRect(0, 60, 41, 20), kBorder);
    window.resize(120, 90);
    window.show();
    // Waits until the window is on screen, so the fields are grabbed laid out and painted.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (QWidget *field : {static_cast<QWidget *>(spin), static_cast<QWidget *>(list),
                           static_cast<QWidget *>(edit)}) {
        const QImage face = field->grab().toImage();
        // The last column and row, so 105 pixels of width end at 104.
        const int w = face.width() - 1;
        const int h = face.height() - 1;
        // One point on each edge: left, top, right and bottom. The top and bottom ones sit a
        // quarter of the way along, away from the buttons at the right.
        for (const QPoint edgePoint : {QPoint(0, h / 2), QPoint(w / 4, 0), QPoint(w, h / 2),
                                       QPoint(w / 4, h)})
            QCOMPARE(face.pixelColor(edgePoint), kBorder);
        // Inside the border the face is white (left of any text).
        QCOMPARE(face.pixelColor(1, h / 2), QColor(Qt::white));
    }
}

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order declared.
QTEST_MAIN(TestFlatControls)
#include "test_flat_controls.moc"
