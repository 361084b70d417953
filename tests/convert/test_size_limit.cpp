// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/size_limit.h"
#include "fixture_jpeg.h"
#include "imaging/encoders.h"
#include "imaging/image.h"

#include <QTest>

#include <cmath>

using namespace convert;

namespace {

// An encoder whose output at quality q is sizes[q] bytes.
struct FakeEncoder {
    QList<qint64> sizes;
    QList<int> asked;

    QByteArray operator()(int q)
    {
        asked.append(q);
        return QByteArray(qsizetype(sizes.at(q)), 'x');
    }
};

// What JPEG sizes do: slow growth, then steep towards 100.
QList<qint64> jpegLikeSizes()
{
    QList<qint64> sizes;
    // Each step up adds at least 600 bytes, so no two qualities tie and a limit has one right
    // answer. Sample values: sizes[10] is 26000, sizes[50] 54687, sizes[100] 380000.
    for (int q = 0; q <= 100; ++q)
        sizes.append(qint64(20000 + 600 * q + 300000 * std::pow(q / 100.0, 6)));
    return sizes;
}

} // namespace

class TestSizeLimit : public QObject {
    Q_OBJECT
private slots:
    void highestQualityThatFits_data();
    void highestQualityThatFits();
    void realEncoder_data();
    void realEncoder();
    void failedEncodeEndsTheSearch();
};

void TestSizeLimit::highestQualityThatFits_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("overSize");

    const QList<qint64> sizes = jpegLikeSizes();
    QTest::newRow("fits at once") << 75 << sizes[75] << 75 << false;
    // A limit of 0 means unlimited, so the set quality comes back although no output could fit in
    // 0 bytes.
    QTest::newRow("no limit") << 95 << qint64(0) << 95 << false;
    // sizes[90] is 233432. A limit of 233431 shuts 90 out by a single byte, while the row for 75
    // shows that a size equal to the limit still fits.
    QTest::newRow("one below") << 90 << sizes[90] - 1 << 89 << false;
    QTest::newRow("the middle") << 95 << sizes[50] << 50 << false;
    // sizes[63] is 76557 and sizes[64] is over 600 more, so a limit of 76558 must settle on 63.
    QTest::newRow("between two qualities") << 95 << sizes[63] + 1 << 63 << false;
    QTest::newRow("exactly the lowest") << 100 << sizes[10] << 10 << false;
    QTest::newRow("just above the lowest") << 100 << sizes[11] - 1 << 10 << false;
    QTest::newRow("not even at 10") << 75 << sizes[10] - 1 << 10 << true;
    // A set quality under 10 is its own floor: the search must not go up to 10, and 5 is returned
    // with overSize set.
    QTest::newRow("set below 10 and too large") << 5 << sizes[5] - 1 << 5 << true;
    QTest::newRow("set at 11") << 11 << sizes[10] << 10 << false;
}

void TestSizeLimit::highestQualityThatFits()
{
    QFETCH(int, quality);
    QFETCH(qint64, limit);
    QFETCH(bool, overSize);

    FakeEncoder fake{jpegLikeSizes(), {}};
    // The lambda captures by reference so that the calls land in this fake's asked list; passing
    // the functor itself could leave them in a copy.
    const LimitedEncoding found = EncodeWithinLimit([&](int q) { return fake(q); }, quality, limit);
    QTEST(found.quality, "expected");
    QCOMPARE(found.overSize, overSize);
    QCOMPARE(found.bytes.size(), fake.sizes.at(found.quality));
    QCOMPARE(found.encodes, fake.asked.size());
    // Few encodes: the set quality, the lowest, then a search that narrows
    // at least by half every second step.
    QVERIFY2(found.encodes <= 2 + 2 * int(std::ceil(std::log2(std::max(2, quality - 10)))),
             qPrintable(QString::number(found.encodes)));
}

void TestSizeLimit::realEncoder_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<double>("share"); // of the set quality's size
    QTest::newRow("95, a half") << 95 << 0.5;
    QTest::newRow("90, a fifth") << 90 << 0.2;
    QTest::newRow("75, nine tenths") << 75 << 0.9;
    QTest::newRow("100, a third") << 100 << 0.33;
}

// On a real photo's pixels the quality found fits and one more does not.
void TestSizeLimit::realEncoder()
{
    QFETCH(int, quality);
    QFETCH(double, share);

    const imaging::Image photo = imaging::Image::fromQImage(testkit::noisyPhoto(320, 240));
    const auto encode = [&](int q) { return imaging::encodeJpeg(photo, q); };
    // The share is below 1, so the set quality misses the limit and a lower one has to be found.
    const qint64 limit = qint64(encode(quality).size() * share);
    const LimitedEncoding found = EncodeWithinLimit(encode, quality, limit);
    QVERIFY(!found.overSize);
    QVERIFY(found.quality < quality);
    QVERIFY(found.bytes.size() <= limit);
    QCOMPARE(found.bytes, encode(found.quality));
    QVERIFY2(encode(found.quality + 1).size() > limit, qPrintable(QString::number(found.quality)));
    qInfo("quality %d for %lld bytes in %d encodes", found.quality, limit, found.encodes);
}

// Quality 80 gives 1000 bytes against a limit of 500, then the lowest quality, 10, gives nothing.
// Empty bytes mean failure, not a tiny file that fits, so the search stops after two calls and
// overSize stays false.
void TestSizeLimit::failedEncodeEndsTheSearch()
{
    int calls = 0;
    const LimitedEncoding found = EncodeWithinLimit(
        [&](int q) {
            ++calls;
            return q == 10 ? QByteArray() : QByteArray(1000, 'x');
        },
        80, 500);
    QVERIFY(found.bytes.isEmpty());
    QVERIFY(!found.overSize);
    QCOMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(TestSizeLimit)
#include "test_size_limit.moc"
