// SPDX-License-Identifier: GPL-3.0-or-later
// The matrix-shaper colour route, eight pixels at a time, gives the same bits
// as one at a time: for every colour, at every row length.
#include "imaging/avx2.h"
#include "imaging/matrix_shaper.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace imaging;

class TestMatrixShaper : public QObject {
    Q_OBJECT
private slots:
    void vectorWayMatchesThePortableOne_data();
    void vectorWayMatchesThePortableOne();
};

using Gammas = std::array<float, 3>;
using Matrix = std::array<float, 9>;

namespace {

// Curves of the given gammas and a matrix, with sRGB's encoding on the way
// out (a plain 2.2 here: only the bits of the two ways are compared).
MatrixShaper shaperOf(const Gammas &gammas, const Matrix &matrix)
{
    MatrixShaper shaper;
    for (size_t c = 0; c < 3; ++c)
        for (size_t v = 0; v < 256; ++v)
            shaper.toLight[c][v] = std::pow(float(v) / 255, gammas[c]);
    shaper.matrix = matrix;
    for (int i = 0; i < MatrixShaper::kSteps; ++i)
        shaper.toSrgb[size_t(i)] =
            uchar(std::lround(255 * std::pow(double(i) / (MatrixShaper::kSteps - 1), 1 / 2.2)));
    return shaper;
}

} // namespace

void TestMatrixShaper::vectorWayMatchesThePortableOne_data()
{
    QTest::addColumn<Gammas>("gammas");
    QTest::addColumn<Matrix>("matrix");

    // Adobe RGB's linear light to sRGB's: wider primaries give negative light.
    QTest::newRow("Adobe RGB to sRGB")
        << Gammas{2.2f, 2.2f, 2.2f}
        << Matrix{1.3982f, -0.3982f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -0.0429f, 1.0429f};
    // Each channel its own curve, and sums past 1 and below 0 to clamp.
    QTest::newRow("uneven curves, out of range")
        << Gammas{1.8f, 2.4f, 1.0f}
        << Matrix{1.7f, 0.4f, -0.2f, -0.9f, 0.6f, 0.5f, 0.3f, -1.2f, 1.9f};
}

void TestMatrixShaper::vectorWayMatchesThePortableOne()
{
    if (!detail::hasAvx2())
        QSKIP("no AVX2 on this processor or in this build");
    QFETCH(Gammas, gammas);
    QFETCH(Matrix, matrix);
    const MatrixShaper shaper = shaperOf(gammas, matrix);

    // Every colour, in rows whose lengths leave every remainder of eight.
    constexpr int kColours = 1 << 24;
    std::vector<QRgb> fast(kColours), portable(kColours);
    for (int i = 0; i < kColours; ++i)
        fast[size_t(i)] = portable[size_t(i)] = QRgb(0xFF000000u | quint32(i));
    for (int start = 0, length = 1; start < kColours; start += length, length = length % 4099 + 1) {
        const int width = std::min(length, kColours - start);
        shaper.convertAvx2(fast.data() + start, width);
        shaper.convertPortable(portable.data() + start, width);
    }
    for (int i = 0; i < kColours; ++i) {
        if (fast[size_t(i)] != portable[size_t(i)])
            QFAIL(qPrintable(QStringLiteral("colour %1: %2 by eight, %3 by one")
                                 .arg(i, 6, 16, QLatin1Char('0'))
                                 .arg(fast[size_t(i)], 8, 16, QLatin1Char('0'))
                                 .arg(portable[size_t(i)], 8, 16, QLatin1Char('0'))));
    }
}

QTEST_APPLESS_MAIN(TestMatrixShaper)
#include "test_matrix_shaper.moc"
