// SPDX-License-Identifier: GPL-3.0-or-later
// The header reader and the stream surgery on top of it: segments up to the
// first scan, the markers after it, the DC-only stream, the decode cost.
#include "fuzz_support.h"

#include "imaging/decode_budget.h"
#include "imaging/jpeg_header.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::setUpOnce();
    const QByteArray input = fuzzing::bytes(data, size);
    imaging::HeaderParse state;
    const imaging::JpegHeader header = imaging::parseJpegHeader(input, &state);
    if (state == imaging::HeaderParse::Complete) {
        (void)imaging::markersFromFirstScan(input, header.firstScan);
        (void)imaging::dcScansOnly(input, header);
        for (int denominator : {1, 8}) {
            (void)imaging::jpegDecodeMemory(header, input.size(), denominator,
                                            imaging::DecodeOutput::Rgb32);
            (void)imaging::jpegDecodeMemory(header, input.size(), denominator,
                                            imaging::DecodeOutput::Planes);
        }
        (void)imaging::codedDataCanHoldFrame(header, input.size() - header.firstScan);
    }
    // The device reader grows its window in steps; it must agree.
    QByteArray copy(input);
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    const imaging::JpegHeader read = imaging::readJpegHeader(device);
    if (read.isValid() != (state == imaging::HeaderParse::Complete && header.isValid()))
        __builtin_trap();
    return 0;
}
