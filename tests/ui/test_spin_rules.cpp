// SPDX-License-Identifier: GPL-3.0-or-later
// How an integer spin field reads, limits and steps its text.
#include "ui/spin_rules.h"

#include <QTest>

#include <climits>

using namespace ui;

// Pins down the number rules of a spin field through plain function calls, with no widget
// involved. Each check is paired with a slot of the same name ending in _data; Qt Test runs that
// one first to fill a table, then runs the check once per row, fetching columns by name and type.
// The tables follow a value from accepted key, to text read as a number, to limits, then to arrow
// steps and the text left behind, where reading and limiting are combined.
class TestSpinRules : public QObject {
    Q_OBJECT
private slots:
    void typedKeys_data();
    void typedKeys();
    void readAsTyped_data();
    void readAsTyped();
    void limits_data();
    void limits();
    void arrows_data();
    void arrows();
    void leaving_data();
    void leaving();
};

void TestSpinRules::typedKeys_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << QChar(u'0') << true;
    QTest::newRow("9") << QChar(u'9') << true;
    QTest::newRow("+") << QChar(u'+') << true;
    QTest::newRow("-") << QChar(u'-') << true;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("blank") << QChar(u' ') << false;
    QTest::newRow("point") << QChar(u'.') << false;
    // A digit by Unicode's rules, so a test such as QChar::isDigit would let it through; just the
    // ASCII digits may pass.
    QTest::newRow("full-width digit") << QChar(u'５') << false;
}

void TestSpinRules::typedKeys()
{
    QFETCH(QChar, key);
    QFETCH(bool, accepted);
    QCOMPARE(IsSpinFieldChar(key), accepted);
}

void TestSpinRules::readAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "500" << 1 << 500;
    // Reading applies no limits: 1200 stays 1200, and the 0 in the next row stays below its
    // minimum of 1.
    QTest::newRow("above any maximum") << "1200" << 1 << 1200;
    QTest::newRow("zero") << "0" << 1 << 0;
    QTest::newRow("plus sign") << "+250" << 1 << 250;
    QTest::newRow("minus sign") << "-5" << 1 << -5;
    QTest::newRow("leading zeros") << "007" << 1 << 7;
    // Text that is no number reads as the minimum passed in, not as 0.
    QTest::newRow("empty") << "" << 1 << 1;
    QTest::newRow("lone minus") << "-" << 1 << 1;
    // A minimum of 7 shows that the fallback follows the argument and is not a fixed 1.
    QTest::newRow("lone plus") << "+" << 7 << 7;
    QTest::newRow("two signs") << "--5" << 1 << 1;
    QTest::newRow("sign inside") << "1-2" << 1 << 1;
    // One misplaced character spoils the whole text: the leading 5 is not salvaged.
    QTest::newRow("trailing sign") << "5+" << 1 << 1;
    QTest::newRow("letter") << "12a" << 3 << 3;
    QTest::newRow("int maximum") << "2147483647" << 1 << INT_MAX;
    QTest::newRow("int minimum") << "-2147483648" << 1 << INT_MIN;
    // A long run of digits is too large, never the minimum.
    QTest::newRow("beyond int") << "99999999999999999999999" << 1 << INT_MAX;
    QTest::newRow("beyond int, negative") << "-2147483649" << 1 << INT_MIN;
}

void TestSpinRules::readAsTyped()
{
    QFETCH(QString, text);
    QFETCH(int, minimum);
    QFETCH(int, expected);
    QCOMPARE(SpinTextValue(text, minimum), expected);
}

void TestSpinRules::limits_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << qint64(500) << 1 << 1000 << 500;
    QTest::newRow("at the maximum") << qint64(1000) << 1 << 1000 << 1000;
    QTest::newRow("above") << qint64(1200) << 1 << 1000 << 1000;
    QTest::newRow("below") << qint64(0) << 1 << 1000 << 1;
    // Equal limits switch limiting off, so 0 stays 0 even though it is under 1.
    QTest::newRow("equal limits: none") << qint64(0) << 1 << 1 << 0;
    QTest::newRow("equal limits, large") << qint64(50) << 1 << 1 << 50;
    // With crossed limits just one bound acts and its result is not checked against the other: 0
    // is below 1 and gives 1, while 5 is above 0 and gives 0.
    QTest::newRow("maximum under minimum, small") << qint64(0) << 1 << 0 << 1;
    QTest::newRow("maximum under minimum, large") << qint64(5) << 1 << 0 << 0;
    // The cast comes before the addition, which would overflow in int. Even without limits the
    // result must stop at INT_MAX.
    QTest::newRow("beyond int without limits") << qint64(INT_MAX) + 10 << 0 << 0 << INT_MAX;
}

void TestSpinRules::limits()
{
    QFETCH(qint64, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, expected);
    QCOMPARE(ClampSpinValue(value, minimum, maximum), expected);
}

void TestSpinRules::arrows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    // Limits 1..1000 throughout.
    QTest::newRow("up") << "500" << 10 << 510;
    QTest::newRow("down") << "500" << -10 << 490;
    QTest::newRow("up to the maximum") << "995" << 10 << 1000;
    QTest::newRow("down to the minimum") << "5" << -10 << 1;
    // The step is taken from the typed value and limited afterwards: 1200 - 10 = 1190, then 1000.
    // Limiting first would give 990.
    QTest::newRow("from above the maximum") << "1200" << -10 << 1000;
    // A lone sign reads as the minimum, so the step gives 1 + 10 = 11.
    QTest::newRow("from a non-number") << "-" << 10 << 11;
    // The text reads as INT_MAX, so adding 10 needs a type wider than int to reach the maximum and
    // not wrap.
    QTest::newRow("from a huge number") << "99999999999" << 10 << 1000;
}

void TestSpinRules::arrows()
{
    QFETCH(QString, text);
    QFETCH(int, delta);
    QFETCH(int, expected);
    QCOMPARE(SteppedSpinValue(text, delta, 1, 1000), expected);
}

void TestSpinRules::leaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Limits 1..1000 throughout.
    QTest::newRow("inside") << "500" << "500";
    QTest::newRow("above") << "1200" << "1000";
    QTest::newRow("zero") << "0" << "1";
    QTest::newRow("negative") << "-5" << "1";
    QTest::newRow("empty shows what it reads as") << "" << "1";
    QTest::newRow("lone sign") << "-" << "1";
    // The text is rebuilt from the number, so a value within the limits still loses its plus sign.
    QTest::newRow("plus sign") << "+50" << "50";
}

void TestSpinRules::leaving()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SpinTextOnLeave(text, 1, 1000), expected);
}

QTEST_APPLESS_MAIN(TestSpinRules)
#include "test_spin_rules.moc"
