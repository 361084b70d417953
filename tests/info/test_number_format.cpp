// SPDX-License-Identifier: GPL-3.0-or-later
#include "info/number_format.h"

#include <QTest>

using namespace info;

// Runs FormatFixed on a table of values and numbers of decimals and compares the text exactly,
// including trailing zeros. Halves are rounded away from zero as seen in the decimal form, and
// values that are not finite give an empty string.
class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void formatFixed_data();
    void formatFixed();
};

void TestNumberFormat::formatFixed_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("f 2.8") << 2.8 << 1 << "2.8";
    QTest::newRow("f 4.0") << 4.0 << 1 << "4.0";
    QTest::newRow("18.50 mm") << 18.5 << 2 << "18.50";
    QTest::newRow("8.00") << 8.0 << 2 << "8.00";
    QTest::newRow("1.50 from 1.5") << 1.5 << 2 << "1.50";
    QTest::newRow("72 DPI") << 72.0 << 0 << "72";
    QTest::newRow("2/3") << 2.0 / 3.0 << 2 << "0.67";
    QTest::newRow("-1/3") << -1.0 / 3.0 << 2 << "-0.33";
    // Halves go away from zero, also in "0".
    QTest::newRow("0.5 to 1") << 0.5 << 0 << "1";
    QTest::newRow("2.5 to 3") << 2.5 << 0 << "3";
    QTest::newRow("-2.5 to -3") << -2.5 << 0 << "-3";
    // 0.125 is exact in binary, so this is a true tie; rounding to even would give 0.12.
    QTest::newRow("0.125") << 0.125 << 2 << "0.13";
    QTest::newRow("-0.125") << -0.125 << 2 << "-0.13";
    // Not exact in binary (2.67499999...): rounded as the decimal 2.675 it
    // stands for, as a person reading the value would.
    QTest::newRow("2.675") << 2.675 << 2 << "2.68";
    QTest::newRow("1.005") << 1.005 << 2 << "1.01";
    // The double nearest to 0.15 lies slightly below it, so rounding the binary value would give
    // 0.1.
    QTest::newRow("0.15") << 0.15 << 1 << "0.2";
    // Keeps the decimal rounding from being too generous: this value really is below the half and
    // must go down.
    QTest::newRow("just below a half") << 2.6749999 << 2 << "2.67";
    // A carry through every digit.
    QTest::newRow("9.995") << 9.995 << 2 << "10.00";
    QTest::newRow("99.96") << 99.96 << 1 << "100.0";
    QTest::newRow("999.5") << 999.5 << 0 << "1000";
    // No "-0.00" for a negative that rounds to zero, none for -0.0 either.
    QTest::newRow("-0.001") << -0.001 << 2 << "0.00";
    QTest::newRow("-0.0") << -0.0 << 2 << "0.00";
    QTest::newRow("zero") << 0.0 << 2 << "0.00";
    QTest::newRow("small") << 1e-20 << 2 << "0.00";
    QTest::newRow("large") << 2147483647.0 << 0 << "2147483647";
    // Beyond the range of a 64-bit integer, so the digits cannot come from a conversion to one.
    QTest::newRow("huge") << 1e20 << 1 << "100000000000000000000.0";
    QTest::newRow("nan") << qQNaN() << 2 << "";
    QTest::newRow("infinity") << qInf() << 2 << "";
}

void TestNumberFormat::formatFixed()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(FormatFixed(value, decimals), expected);
}

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_number_format.moc"
