// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/jpeg_header.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace imaging {

// Most memory the decodes of the whole process may take at once: 1 GiB, or a
// quarter of the memory the process may use where that is less (the limit
// of its control group, cgroup v2 memory.max or v1 memory.limit_in_bytes,
// where it has one, otherwise the machine's memory). The environment
// variable JPEGBATCH_DECODE_BUDGET_MB sets it in MiB instead. A file whose
// decode alone would need more is refused as too large rather than left to
// exhaust memory (a 150-byte progressive file can claim a frame whose
// coefficients alone take gigabytes); decodes that fit wait for each other
// (see DecodeReservation).
[[nodiscard]] qint64 decodeMemoryBudget();
// Replaces the budget (0 restores the default); for tests and benchmarks.
void setDecodeMemoryBudget(qint64 bytes);

// The memory limit of the control group this process runs in, 0 when there
// is none. `root` is where the cgroup file systems are mounted and
// `selfCgroup` the text of /proc/self/cgroup; a limit set on a parent group
// counts too.
[[nodiscard]] qint64 cgroupMemoryLimit(const QString &root, const QByteArray &selfCgroup);

// A share of the budget held while one decode runs. The constructor waits
// until the holders leave room for `bytes`, first come first served; a
// request the budget could never hold is not granted at once. Small requests
// (a thumbnail's) are granted at once, so that no thread that must answer
// quickly waits behind a large decode. On a thread that holds a
// ConversionReservation the decode takes its room from that one: counted
// once, never waited for (a thread that holds memory must not wait for more).
class DecodeReservation {
public:
    explicit DecodeReservation(qint64 bytes);
    ~DecodeReservation();
    DecodeReservation(const DecodeReservation &) = delete;
    DecodeReservation &operator=(const DecodeReservation &) = delete;

    [[nodiscard]] bool granted() const { return m_granted; }

private:
    qint64 m_bytes = 0; // counted by this one
    bool m_granted = false;
};

// The share of one photo's conversion: every large buffer it holds at once
// (the decode, the decoded picture, the new bitmap, its colour conversion
// and its encoding; see conversionMemory), from before the decode until the
// new file is written. The constructor waits as DecodeReservation's does,
// except that a request is granted whenever nothing but finished outputs
// (see keepOnly) holds the budget, so that the run that must write those
// first never waits for itself. While it lives on the thread that made it,
// that thread's decodes take their room from it.
class ConversionReservation {
public:
    explicit ConversionReservation(qint64 bytes);
    ~ConversionReservation();
    ConversionReservation(const ConversionReservation &) = delete;
    ConversionReservation &operator=(const ConversionReservation &) = delete;

    [[nodiscard]] bool granted() const { return m_granted; }
    [[nodiscard]] qint64 bytes() const { return m_bytes; }

    // The conversion is done: only `bytes` (the encoded file, waiting to be
    // written) are held from now on, and this thread's decodes no longer
    // take room from it.
    void keepOnly(qint64 bytes);

private:
    qint64 m_bytes = 0;
    bool m_granted = false;
    bool m_finished = false;
};

// Peak bytes of one photo's conversion from a JPEG stream decoded at
// 1/denominator into a new bitmap of `output` pixels: the decode (see
// jpegDecodeMemory; the bitmap's pixels are not touched yet); the decoded
// picture (twice when it is turned) while it is drawn; and the bitmap, its
// planes and its encoding (`subsampledOutput`: 4:2:0 chroma) once the
// picture is gone.
[[nodiscard]] qint64 conversionMemory(const JpegHeader &header, qint64 streamBytes,
                                      int denominator, QSize output, bool turned,
                                      bool subsampledOutput);

// The DCT reduction (1, 2, 4 or 8) a conversion decodes at within `budget`:
// `preferred` when its conversionMemory fits, otherwise the first coarser
// one whose picture still covers `output` (stored orientation, which
// `turned` does not change) and fits; 0 when none does.
[[nodiscard]] int reductionWithinBudget(const JpegHeader &header, qint64 streamBytes,
                                        int preferred, QSize output, bool turned,
                                        bool subsampledOutput, qint64 budget);

// Bytes the reservations hold now, and the most they held at once since the
// last reset; for tests and benchmarks.
[[nodiscard]] qint64 decodeMemoryInUse();
[[nodiscard]] qint64 peakDecodeMemoryInUse();
void resetPeakDecodeMemory();
// Large requests waiting for room now; for tests.
[[nodiscard]] int reservationsWaiting();

// Requests up to this size never wait.
inline constexpr qint64 kSmallDecodeBytes = 8 * 1024 * 1024;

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

// The decoder's work for a stream: over every scan, the blocks of the
// components the scan holds. A baseline stream is one pass over its frame; a
// progressive one as cameras and editors write it some five to ten.
[[nodiscard]] qint64 scanWork(const QByteArray &data, const JpegHeader &header);
// Whether that work is far beyond any camera's or editor's: more than 32
// passes over the frame, once it is more than a quick decode anyway. A
// progressive file of a few hundred scans over a large frame costs a minute
// of processor time and is refused.
inline constexpr qint64 kFreeScanWork = qint64(1) << 24;
inline constexpr int kMaxPassesOverFrame = 32;
[[nodiscard]] bool tooMuchScanWork(const QByteArray &data, const JpegHeader &header);

} // namespace imaging
