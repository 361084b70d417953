#pragma once

#include "imaging/jpeg_header.h"

#include <QSize>
#include <QtGlobal>

namespace imaging {

// Most memory one decode may take: 1 GiB, or a quarter of the machine's
// memory where that is less. A file whose decode would need more is refused
// as too large rather than left to exhaust memory (a 150-byte progressive
// file can claim a frame whose coefficients alone take gigabytes).
[[nodiscard]] qint64 decodeMemoryBudget();
// Replaces the budget (0 restores the default); for tests and benchmarks.
void setDecodeMemoryBudget(qint64 bytes);

// What a JPEG decode produces.
enum class DecodeOutput {
    Rgb32,  // one 4-byte pixel per output pixel
    Planes, // each component at its own sampling, one byte per sample
};

// Peak bytes a decode of `header`'s stream at 1/denominator allocates: the
// stream held in memory (twice, for the copies a careful decode makes), the
// whole coefficient buffer libjpeg keeps for a multi-scan stream whatever the
// scale, the output and the decoder's working rows.
[[nodiscard]] qint64 jpegDecodeMemory(const JpegHeader &header, qint64 streamBytes, int denominator,
                                      DecodeOutput output);

// Whether `codedBytes` (from the first scan to the end) can hold the frame
// at all: a Huffman-coded stream spends at least one bit on every block of
// every component. Arithmetic coding has no such floor and always passes.
[[nodiscard]] bool codedDataCanHoldFrame(const JpegHeader &header, qint64 codedBytes);

// Frames of at least this many blocks (some 20 megapixels of 4:2:0) are
// refused when their data cannot hold them: decoding such a claim would cost
// memory and time for a picture that is almost all missing. Smaller frames
// decode as far as their data goes, which costs little.
inline constexpr qint64 kCheckedFrameBlocks = qint64(1) << 20;
[[nodiscard]] bool dataTooShortForFrame(const JpegHeader &header, qint64 codedBytes);

} // namespace imaging
