#include "imaging/decode_budget.h"

#include <algorithm>
#include <atomic>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace imaging {

namespace {

constexpr qint64 kMaxBudget = qint64(1) << 30;

std::atomic<qint64> budgetOverride{0};

qint64 physicalMemory()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status))
        return qint64(status.ullTotalPhys);
#elif defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * qint64(pageSize);
#endif
    return 0;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

qint64 roundUp(qint64 a, qint64 b)
{
    return ceilDiv(a, b) * b;
}

int maxOf(const int (&factors)[4], int count)
{
    return *std::max_element(factors, factors + count);
}

} // namespace

qint64 decodeMemoryBudget()
{
    if (const qint64 set = budgetOverride.load(); set > 0)
        return set;
    static const qint64 budget = [] {
        const qint64 memory = physicalMemory();
        return memory > 0 ? std::min(kMaxBudget, memory / 4) : kMaxBudget;
    }();
    return budget;
}

void setDecodeMemoryBudget(qint64 bytes)
{
    budgetOverride = std::max<qint64>(0, bytes);
}

qint64 jpegDecodeMemory(const JpegHeader &header, qint64 streamBytes, int denominator,
                        DecodeOutput output)
{
    if (!header.isValid() || denominator < 1)
        return 0;
    const int n = std::clamp(header.components, 1, 4);
    const int maxH = maxOf(header.samplingH, n), maxV = maxOf(header.samplingV, n);
    if (maxH < 1 || maxV < 1)
        return 0;
    const qint64 outWidth = ceilDiv(header.width, denominator);
    const qint64 outHeight = ceilDiv(header.height, denominator);

    qint64 coefficients = 0, planes = 0;
    for (int i = 0; i < n; ++i) {
        const int h = std::max(1, header.samplingH[i]), v = std::max(1, header.samplingV[i]);
        // libjpeg's component size in blocks, padded to whole MCUs; a block
        // is 64 16-bit coefficients.
        const qint64 blocksWide = roundUp(ceilDiv(qint64(header.width) * h, 8 * maxH), h);
        const qint64 blocksHigh = roundUp(ceilDiv(qint64(header.height) * v, 8 * maxV), v);
        coefficients += blocksWide * blocksHigh * 128;
        planes += ceilDiv(outWidth * h, maxH) * ceilDiv(outHeight * v, maxV);
    }
    const qint64 pixels = output == DecodeOutput::Rgb32 ? outWidth * outHeight * 4 : planes;
    // Context rows of every component, upsampling and colour conversion:
    // a few MCU rows across the output width.
    const qint64 workingRows = roundUp(outWidth, 8 * maxH) * 16 * maxV * n * 2;
    return 2 * std::max<qint64>(0, streamBytes) + (header.multiScan() ? coefficients : 0) + pixels +
           workingRows;
}

namespace {

// Blocks of all components together, without the padding to whole MCUs.
qint64 frameBlocks(const JpegHeader &header)
{
    const int n = std::clamp(header.components, 1, 4);
    const int maxH = maxOf(header.samplingH, n), maxV = maxOf(header.samplingV, n);
    if (maxH < 1 || maxV < 1)
        return 0;
    qint64 blocks = 0;
    for (int i = 0; i < n; ++i) {
        const qint64 width = ceilDiv(qint64(header.width) * header.samplingH[i], maxH);
        const qint64 height = ceilDiv(qint64(header.height) * header.samplingV[i], maxV);
        blocks += ceilDiv(width, 8) * ceilDiv(height, 8);
    }
    return blocks;
}

} // namespace

bool codedDataCanHoldFrame(const JpegHeader &header, qint64 codedBytes)
{
    if (!header.isValid())
        return false;
    return header.arithmetic || codedBytes * 8 >= frameBlocks(header);
}

bool dataTooShortForFrame(const JpegHeader &header, qint64 codedBytes)
{
    return header.isValid() && frameBlocks(header) >= kCheckedFrameBlocks &&
           !codedDataCanHoldFrame(header, codedBytes);
}

} // namespace imaging
