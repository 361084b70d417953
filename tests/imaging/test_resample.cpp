// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler's filter and its inner loops, below the drawing layer.
#include "imaging/resample.h"
#include "imaging/resample_filter.h"
#include "imaging/resample_kernels.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace imaging;

namespace {

// A reference in plain floating point, separate from the code under test. It is 1 at 0 and 0 from
// distance 3 outwards; at 1.5 it is sinc(1.5) * sinc(0.5) = -0.212 * 0.637, about -0.135, so
// weights can be negative.
double lanczos3(double x)
{
    const auto sinc = [](double t) {
        // The limit at 0 is written out because the formula would give 0/0 there.
        return t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
    };
    return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

} // namespace

class TestResample : public QObject {
    Q_OBJECT
private slots:
    void highQualityFilterIsLanczos3_data();
    void highQualityFilterIsLanczos3();
    void pairedTableAveragesNeighbours_data();
    void pairedTableAveragesNeighbours();
    void vectorKernelsMatchThePortableOnes();
    void mappedResampleWritesEverySample();
    void unusableMappingsAreRefused();
};

void TestResample::highQualityFilterIsLanczos3_data()
{
    // Step is the distance in source samples between two outputs; origin is the source position of
    // output 0. All rows keep the filter's reach inside the 200 samples: the widest spans about
    // 21.5 to 72.7, so edge handling plays no part here.
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("origin");
    QTest::newRow("enlarged 2x, between samples") << 0.5 << 20.25;
    QTest::newRow("same scale, off the grid") << 1.0 << 20.5;
    QTest::newRow("reduced 3x, widened") << 3.0 << 30.0;
    QTest::newRow("reduced 6.4x, widened") << 6.4 << 40.7;
}

// Each weight is Lanczos-3 at the tap's distance, in units of the source
// sample when enlarging and of the target sample when reducing, normalised
// to sum to one: the filter every high-quality draw uses.
void TestResample::highQualityFilterIsLanczos3()
{
    QFETCH(double, step);
    QFETCH(double, origin);
    const int size = 200;
    const FilterTable table = buildFilterTable(size, origin, step, 3, ResampleFilter::Lanczos3);
    // Below a step of 1 the filter keeps its width of three source samples either side. Above it
    // the width grows with the step: 6.4 reaches 19.2 samples.
    const double scale = std::max(step, 1.0);
    for (int i = 0; i < 3; ++i) {
        const double centre = origin + i * step;
        // Summed over the whole line rather than the table's window, so a window that is too
        // narrow cannot hide behind its own normalisation. Samples out of reach add 0.
        double sum = 0;
        for (int j = 0; j < size; ++j)
            sum += lanczos3((j - centre) / scale);
        // Each weight rounded, the remainder of the rounding given to the
        // largest so they sum to exactly one.
        int total = 0, largest = 0;
        for (int k = 0; k < table.taps; ++k) {
            // The weights lie output after output, table.taps for each. The indices are widened
            // before multiplying so the product is not formed in int.
            const int weight = table.weights[size_t(i) * size_t(table.taps) + size_t(k)];
            largest = std::max(largest, weight);
            total += weight;
        }
        // The sum must be exact, since a flat area would otherwise drift in brightness.
        QCOMPARE(total, 1 << kWeightBits);
        for (int k = 0; k < table.taps; ++k) {
            // Tap 0 of output i sits on source sample first[i], and the others follow one by one.
            const int j = table.first[size_t(i)] + k;
            const int weight = table.weights[size_t(i) * size_t(table.taps) + size_t(k)];
            const double expected = lanczos3((j - centre) / scale) / sum * (1 << kWeightBits);
            // Plain rounding is off by at most 0.5, with 0.01 for floating-point error. The
            // largest weight may carry up to 0.5 from every tap. On a tie both get the wide limit,
            // as the table does not tell which one took the remainder.
            const double tolerance = weight == largest ? 0.5 * table.taps + 1 : 0.51;
            QVERIFY2(
                std::abs(weight - expected) <= tolerance,
                qPrintable(
                    QStringLiteral("tap %1: %2, expected %3").arg(j).arg(weight).arg(expected)));
        }
        // Every source sample within three target samples contributes.
        QVERIFY(table.first[size_t(i)] <= int(std::floor(centre - 3 * scale)) + 1);
        // For step 3 and centre 30 the reach is 21 to 39, so first may be at most 22 and first +
        // taps at least 39. The samples at exactly 21 and 39 have weight 0 and may be left out.
        QVERIFY(table.first[size_t(i)] + table.taps >= int(std::ceil(centre + 3 * scale)));
    }
}

void TestResample::pairedTableAveragesNeighbours_data()
{
    QTest::addColumn<double>("step");
    // The number of outputs in the plain table; the paired one has half as many, rounded up.
    QTest::addColumn<int>("fullCount");
    QTest::newRow("reduced 3.2x, even") << 3.2 << 20;
    QTest::newRow("reduced 3.2x, odd") << 3.2 << 21;
    QTest::newRow("one to one, odd") << 1.0 << 7;
    // A single output is also the odd last one, so it is paired with itself at once.
    QTest::newRow("one output") << 6.4 << 1;
}

// Output i of the paired table is the mean of outputs 2i and 2i + 1 of the
// plain table; an odd last output is paired with itself.
void TestResample::pairedTableAveragesNeighbours()
{
    QFETCH(double, step);
    QFETCH(int, fullCount);
    // For 20 outputs at 3.2 this gives 64 + 1 = 65 samples.
    const int size = int(std::ceil(fullCount * step)) + 1;
    // Centres the outputs on the source: 1.1 for a step of 3.2 and 0 for a step of 1. The first
    // windows reach below sample 0, so unlike the test above this one covers the edges too.
    const double origin = 0.5 * step - 0.5;
    const auto filter = ResampleFilter::Lanczos3;
    const FilterTable full = buildFilterTable(size, origin, step, fullCount, filter);
    const FilterTable paired = buildPairedFilterTable(size, origin, step, fullCount, filter);
    QCOMPARE(int(paired.first.size()), (fullCount + 1) / 2);
    // Looks a weight up by source sample, because the two tables may start at different samples
    // and have different tap counts. Outside an output's window the weight is 0.
    const auto weightAt = [](const FilterTable &table, int output, int sample) {
        const int k = sample - table.first[size_t(output)];
        return k >= 0 && k < table.taps
                   ? table.weights[size_t(output) * size_t(table.taps) + size_t(k)]
                   : 0;
    };
    for (int i = 0; i < int(paired.first.size()); ++i) {
        // With 21 plain outputs, paired output 10 gets a = 20 and b = min(21, 20) = 20.
        const int a = 2 * i, b = std::min(2 * i + 1, fullCount - 1);
        int total = 0, largest = 0;
        // A pass of its own, because the tolerance below needs the largest weight before the first
        // comparison.
        for (int j = 0; j < size; ++j)
            largest = std::max(largest, weightAt(paired, i, j));
        for (int j = 0; j < size; ++j) {
            const int weight = weightAt(paired, i, j);
            // Dividing by 2.0 keeps the half when the two weights add up to an odd number.
            const double expected = (weightAt(full, a, j) + weightAt(full, b, j)) / 2.0;
            // Both round from the same exact weights; the remainders of the
            // rounding go to the largest tap.
            const double tolerance = weight == largest ? 0.5 * full.taps + 1 : 1.0;
            QVERIFY2(std::abs(weight - expected) <= tolerance,
                     qPrintable(QStringLiteral("output %1, sample %2: %3, expected %4")
                                    .arg(i)
                                    .arg(j)
                                    .arg(weight)
                                    .arg(expected)));
            total += weight;
        }
        // Only samples 0 to size - 1 were added, so the weights inside the source alone must make
        // up the full sum.
        QCOMPARE(total, 1 << kWeightBits);
    }
}

void TestResample::vectorKernelsMatchThePortableOnes()
{
    // The check has to come first: running AVX2 instructions on a processor without them would end
    // the program.
    if (!detail::hasAvx2())
        QSKIP("no AVX2 on this processor or in this build");
    // A fixed seed repeats the same samples on every run, so a failure can be reproduced.
    QRandomGenerator random(11);
    // Real weights, from enlargements (few taps) to large reductions (many),
    // over random samples.
    for (const double step : {0.3, 1.0, 1.7, 3.2, 6.4, 11.3}) {
        // One output in the middle of 1000 samples. Even at step 11.3 the reach is about 34
        // samples, so the window stays clear of both ends.
        const FilterTable table = buildFilterTable(1000, 500.3, step, 1, ResampleFilter::Lanczos3);
        const int taps = table.taps;
        const std::vector<int16_t> &weights = table.weights;
        // Lengths just below, at and above 16, plus 1 and 2561 = 160 * 16 + 1, so that leftover
        // samples after whole vector blocks are tested as well.
        for (const int length : {1, 15, 16, 17, 100, 2561}) {
            // Created at its final size, and each row is resized before its pointer is taken, so
            // the pointers stay valid.
            std::vector<std::vector<uchar>> rows(static_cast<size_t>(taps));
            std::vector<const uchar *> pointers;
            for (int k = 0; k < taps; ++k) {
                rows[size_t(k)].resize(size_t(length));
                for (uchar &sample : rows[size_t(k)])
                    sample = uchar(random.bounded(256));
                pointers.push_back(rows[size_t(k)].data());
            }
            std::vector<int16_t> fast(static_cast<size_t>(length)),
                portable(static_cast<size_t>(length));
            detail::verticalPassAvx2(pointers.data(), weights.data(), taps, length, fast.data());
            detail::verticalPassPortable(pointers.data(), weights.data(), taps, length,
                                         portable.data());
            // Equality is exact: both kernels must round and saturate alike, or the picture would
            // depend on the processor.
            QVERIFY2(
                fast == portable,
                qPrintable(QStringLiteral("vertical, step %1, %2 samples").arg(step).arg(length)));
        }
    }
    for (const double step : {0.3, 1.7, 3.2, 6.4}) {
        // Not a multiple of 8 or 16, so whole blocks of outputs leave a remainder.
        const int count = 103;
        const FilterTable table =
            buildFilterTable(1000, 0.5, step, count, ResampleFilter::Lanczos3);
        // Tap counts padded to whole groups, as the resampler does.
        const int taps =
            (table.taps + detail::kTapGroup - 1) / detail::kTapGroup * detail::kTapGroup;
        // Zero-filled, so the padding taps add nothing. Rows are then copied one at a time because
        // their spacing changes from table.taps to taps.
        std::vector<int16_t> weights(size_t(count) * size_t(taps), 0);
        for (int x = 0; x < count; ++x)
            std::copy_n(table.weights.data() + size_t(x) * size_t(table.taps), table.taps,
                        weights.data() + size_t(x) * size_t(taps));
        // Intermediate samples: 8 bits with 6 fraction bits, overshoot included.
        std::vector<int16_t> line(static_cast<size_t>(1000 + taps));
        // The extra samples at the end are filled too: padded taps may read there, and their zero
        // weights must cancel whatever they find.
        for (int16_t &sample : line)
            sample = int16_t(random.bounded(-4000, 20000));
        // Shared by both kernels. Padding adds taps only at the end of a row, so the first samples
        // stay right.
        const std::vector<int> &first = table.first;
        std::vector<uchar> fast(static_cast<size_t>(count)), portable(static_cast<size_t>(count));
        detail::horizontalPassPlaneAvx2(line.data(), first.data(), weights.data(), taps, count,
                                        fast.data());
        detail::horizontalPassPlanePortable(line.data(), first.data(), weights.data(), taps, count,
                                            portable.data());
        QVERIFY2(fast == portable, qPrintable(QStringLiteral("horizontal, step %1").arg(step)));
    }
}

void TestResample::mappedResampleWritesEverySample()
{
    // A plane reduced 3x with the origin of a centred mapping: flat stays
    // flat, and a ramp stays a ramp through the sample centres.
    std::vector<uchar> source(static_cast<size_t>(90 * 30));
    // Rows are identical, with values from 0 to 178, so the ramp fits in a byte without wrapping.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 90; ++x)
            source[size_t(y * 90 + x)] = uchar(x * 2);
    }
    std::vector<uchar> target(static_cast<size_t>(30 * 10), 0);
    // The origin is 0.5 * 3 - 0.5 = 1, the middle of the first three source samples, in both
    // directions.
    QVERIFY(resampleMapped({source.data(), 90, 30, 90, 1}, {target.data(), 30, 10, 30, 1},
                           {1.0, 3.0}, {1.0, 3.0}, ResampleFilter::Lanczos3));
    // Top and bottom rows are included: all source rows are equal, so the vertical pass must not
    // change anything. Target x = 4 is centred on source 13, which gives 26.
    for (int y = 0; y < 10; ++y) {
        // Away from the edges, where the ramp is not repeated.
        for (int x = 4; x < 26; ++x)
            QVERIFY2(
                std::abs(target[size_t(y * 30 + x)] - (3 * x + 1) * 2) <= 1,
                qPrintable(
                    QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(target[size_t(y * 30 + x)])));
    }
}

void TestResample::unusableMappingsAreRefused()
{
    // Source and target start with different values, so a write to the target by a refused call
    // would show.
    std::vector<uchar> source(100, 7), target(25, 0);
    const ConstPixelView from{source.data(), 10, 10, 10, 1};
    const PixelView to{target.data(), 5, 5, 5, 1};
    const auto filter = ResampleFilter::Lanczos3;
    // A step of 0, then a negative step, then an origin that is not a number.
    QVERIFY(!resampleMapped(from, to, {0, 0}, {0, 2}, filter));
    QVERIFY(!resampleMapped(from, to, {0, -1}, {0, 2}, filter));
    QVERIFY(!resampleMapped(from, to, {std::nan(""), 2}, {0, 2}, filter));
    // The target has 4 where the source has 1, so the layouts do not match.
    QVERIFY(!resampleMapped(from, {target.data(), 5, 5, 5, 4}, {0, 2}, {0, 2}, filter));
    // A row stride of 5 is shorter than the 10 samples in a row.
    QVERIFY(!resampleMapped({source.data(), 10, 10, 5, 1}, to, {0, 2}, {0, 2}, filter));
    // A refusal must come before the first write.
    QVERIFY(std::all_of(target.begin(), target.end(), [](uchar v) { return v == 0; }));
    // The same views with a usable mapping succeed, so the refusals above were due to the changed
    // arguments. Weights that sum to exactly one keep a flat 7 at 7.
    QVERIFY(resampleMapped(from, to, {0.5, 2}, {0.5, 2}, filter));
    QVERIFY(std::all_of(target.begin(), target.end(), [](uchar v) { return v == 7; }));
}

QTEST_GUILESS_MAIN(TestResample)
#include "test_resample.moc"
