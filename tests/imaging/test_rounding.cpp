// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/rounding.h"

#include <QTest>

using imaging::RoundHalfEven;

// Feeds RoundHalfEven a table of values and compares each result with the expected double. Ties
// must go to the even neighbour on both sides of zero, so 2.5 gives 2 and -3.5 gives -4.
class TestRounding : public QObject {
    Q_OBJECT
private slots:
    void roundHalfEven_data();
    void roundHalfEven();
};

void TestRounding::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("32.5") << 32.5 << 32.0;
    QTest::newRow("33.5") << 33.5 << 34.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("below a half") << 1587.4999 << 1587.0;
    QTest::newRow("above a half") << 2.5000001 << 3.0;
    QTest::newRow("reciprocal 1.5") << 1.5 << 2.0;
    QTest::newRow("whole") << 250.0 << 250.0;
    // Doubles of this size are 0.5 apart, so the tie is still exact; its neighbours end in 495 and
    // 496, and the even one is expected.
    QTest::newRow("large half") << 4503599627370495.5 << 4503599627370496.0;
}

void TestRounding::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfEven(value), expected);
}

QTEST_APPLESS_MAIN(TestRounding)
#include "test_rounding.moc"
